// The folder store: one SQLite file per keyed file, attached to one connection.
#include "platform/files/context_p.h"
#include "platform/files/dialect.h"
#include "platform/files/errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace dorvel::platform::files {

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The page cache of each file, in KiB (SQLite's own is 2 MiB).  A long batch writes
// rows all over the components' five indexes: with the small cache it spilled
// changed pages to the file before its commit, a journal sync first each time, many
// times a second.  Only the pages a file has used are held: a small file keeps a
// small cache.
constexpr int cacheKib = 8192;

QString cacheSql(const QString &schema)
{
    return QStringLiteral("PRAGMA %1.cache_size=-%2").arg(quoted(schema)).arg(cacheKib);
}

class SqliteDialect final : public Dialect {
  public:
    int connect(Context::Impl &d) override;
    QString attach(Context::Impl &d, const QString &baseName, bool create) override;
    bool hasFile(Context::Impl &d, const QString &baseName, const QString &) override
    {
        return QFileInfo::exists(QDir(d.dataDir).filePath(baseName + QStringLiteral(".sqlite")));
    }
    int tableExists(Context::Impl &d, const QString &schema, const QString &table) override;
    bool createsOnOpen(const Context::Impl &) const override { return true; }
    QString qualifiedTable(const QString &schema, const QString &table) const override
    {
        return quoted(schema) + QLatin1Char('.') + quoted(table);
    }
    QStringList createSql(const QString &schema, const FileDef &def, const QSet<QString> &caseless,
                          const QStringList &keyConditions) const override;
    bool beginWrite(Context::Impl &d) override;
    int codeOf(const QSqlError &e) const override;
    QString keyColumn(const QString &quotedName, bool) const override { return quotedName; }
    QString keyParam(bool) const override { return QStringLiteral("?"); }
    QString addressColumn() const override { return QStringLiteral("rowid"); }
    QString addressName() const override { return QStringLiteral("rowid"); }
    QString addressParam() const override { return QStringLiteral("?"); }
    bool addressMoves() const override { return false; }
    bool tiesByPrimaryKey() const override { return false; }
    QString insertTail() const override { return {}; }
    QString updateTail() const override { return {}; }
    bool failureAbortsTransaction() const override { return false; }
    int chunkRows(int base, int) const override { return base; }
    bool sendsRowsTogether() const override { return false; }
    bool connectionLost(Context::Impl &, const QSqlError &) override { return false; }
    QDateTime storeTime(Context::Impl &) override { return QDateTime::currentDateTimeUtc(); }
};

QString pathOf(const Context::Impl &d, const QString &baseName)
{
    return QDir(d.dataDir).filePath(baseName + QStringLiteral(".sqlite"));
}

int SqliteDialect::codeOf(const QSqlError &e) const
{
    const QString native = e.nativeErrorCode();
    bool ok = false;
    const int rc = native.toInt(&ok);
    return ok ? codeOfResult(rc) : FileSystemError;
}

int SqliteDialect::connect(Context::Impl &d)
{
    const QFileInfo dir(d.dataDir);
    if (!dir.exists() || !dir.isDir()) {
        d.error = QStringLiteral("La carpeta de datos %1 no existe").arg(d.dataDir);
        return PathNotFound;
    }
    const QString main = pathOf(d, QStringLiteral("DVListNombres"));
    d.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d.connectionName);
    d.db.setDatabaseName(main);
    d.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockTimeoutMs));
    if (!d.db.open()) {
        const int code = codeOf(d.db.lastError());
        d.errorCode = code == FileSystemError ? AccessDenied : code;
        d.error =
            d.failure(d.db.lastError(), d.errorCode, false, d.fileWhere(QStringLiteral("DVListNombres")));
        return d.errorCode;
    }
    // A file that is not a database only shows itself on first read.
    QSqlQuery probe(d.db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"))) {
        d.failed(probe.lastError(), false, d.fileWhere(QStringLiteral("DVListNombres")));
        const int code = d.errorCode;
        probe = QSqlQuery();
        d.clearStatements();
        d.db.close();
        return code;
    }
    probe = QSqlQuery();
    d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    d.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    d.exec(cacheSql(QStringLiteral("main")));
    d.opened = true; // attach() below runs on the open connection
    d.attached << QStringLiteral("main");
    for (const QString &base : {QStringLiteral("DVListSectores"), QStringLiteral("DVListComponentes")}) {
        if (attach(d, base, true).isEmpty()) {
            const QString err = d.error;
            const int code = d.errorCode != NoError ? d.errorCode : InvalidFile;
            d.clearStatements();
            d.db.close();
            d.opened = false;
            d.attached.clear();
            d.error = err;
            return code;
        }
    }
    return NoError;
}

QString SqliteDialect::attach(Context::Impl &d, const QString &baseName, bool create)
{
    if (baseName.compare(QStringLiteral("DVListNombres"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("main");
    if (d.attached.contains(baseName))
        return baseName;
    const QString path = pathOf(d, baseName);
    if (!create && !QFileInfo::exists(path)) {
        d.error = QStringLiteral("El archivo %1 no existe").arg(path);
        d.errorCode = FileNotFound;
        return {};
    }
    if (d.batchDepth > 0) {
        d.error = QStringLiteral("No se puede abrir %1 dentro de una transacción").arg(path);
        d.errorCode = FileSystemError;
        return {};
    }
    d.errorCode = NoError;
    QSqlQuery q(d.db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(baseName));
    q.addBindValue(path);
    if (!q.exec()) {
        d.failed(q.lastError(), false, d.fileWhere(baseName));
        return {};
    }
    QSqlQuery probe(d.db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(baseName))) {
        d.failed(probe.lastError(), false, d.fileWhere(baseName));
        probe = QSqlQuery();
        QSqlQuery detach(d.db);
        detach.exec(QStringLiteral("DETACH DATABASE \"%1\"").arg(baseName));
        return {};
    }
    probe.finish();
    // A file left in WAL mode by another tool would commit apart from the others.
    QSqlQuery journal(d.db);
    journal.exec(QStringLiteral("PRAGMA \"%1\".journal_mode=DELETE").arg(baseName));
    journal.finish();
    journal.exec(cacheSql(baseName));
    journal.finish();
    d.attached << baseName;
    return baseName;
}

int SqliteDialect::tableExists(Context::Impl &d, const QString &schema, const QString &table)
{
    QSqlQuery q(d.db);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?")
                  .arg(quoted(schema)));
    q.addBindValue(table);
    d.errorCode = NoError;
    if (!q.exec() || !q.next()) {
        d.failed(q.lastError(), false,
                 d.fileWhere(schema == QLatin1String("main") ? QStringLiteral("DVListNombres") : schema));
        return -1;
    }
    const bool exists = q.value(0).toInt() > 0;
    q.finish(); // an open read would keep another context from creating the file
    return exists ? 1 : 0;
}

// Writers take turns through a queue file beside the store (writeturn.h): one that
// has to wait is queued there and polls the write lock in short steps, and one about
// to begin first lets every waiter in, so a writer that commits and begins again at
// once cannot keep the lock from the others.
bool SqliteDialect::beginWrite(Context::Impl &d)
{
    if (!d.turn)
        d.turn = std::make_unique<WriteTurn>(QDir(d.dataDir).filePath(QStringLiteral(".dorvel-turnos")));
    QElapsedTimer clock;
    clock.start();
    // Behind the writers that are waiting already.
    while (d.turn->othersWaiting() && clock.elapsed() < LockTimeoutMs)
        QThread::usleep(500);
    // The wait is ours, in short steps, so that a lock let go is taken at once.
    d.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    bool begun = false;
    for (;;) {
        QSqlQuery q(d.db);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            begun = true;
            break;
        }
        const int code = codeOf(q.lastError());
        if (code != FileIsLocked) {
            d.failed(q.lastError(), true);
            break;
        }
        if (clock.elapsed() >= LockTimeoutMs) {
            d.error = busyStoreText(d.dataDir);
            d.errorCode = FileIsLocked;
            break;
        }
        d.turn->startWaiting();
        QThread::usleep(500);
    }
    d.turn->stopWaiting();
    d.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(LockTimeoutMs));
    if (begun)
        d.errorCode = NoError;
    return begun;
}

QStringList SqliteDialect::createSql(const QString &schema, const FileDef &def, const QSet<QString> &caseless,
                                     const QStringList &keyConditions) const
{
    QStringList cols;
    for (const FieldDef &f : def.fields) {
        QString col = quoted(f.name);
        const bool text = f.kind == FieldKind::Text || f.kind == FieldKind::Memo ||
                          f.kind == FieldKind::Date || f.kind == FieldKind::Decimal;
        col += text ? QStringLiteral(" TEXT NOT NULL DEFAULT ''")
                    : QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
        if (caseless.contains(f.name))
            col += QStringLiteral(" COLLATE NOCASE");
        cols << col;
    }
    QStringList ddl;
    ddl << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
               .arg(qualifiedTable(schema, def.table), cols.join(QStringLiteral(", ")));
    for (int k = 0; k < def.keys.size(); ++k) {
        const KeyDef &key = def.keys[k];
        QStringList parts;
        for (const QString &c : key.fields)
            parts << quoted(c);
        ddl << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5) WHERE %6")
                   .arg(key.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(schema),
                        quoted(def.table + QLatin1Char('_') + key.label), quoted(def.table),
                        parts.join(QLatin1Char(',')), keyConditions[k]);
    }
    return ddl;
}

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

} // namespace dorvel::platform::files
