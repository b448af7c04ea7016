#include "platform/files/context_p.h"

#include "platform/datafolder.h"
#include "platform/files/errors.h"
#include "platform/files/filecore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <sqlite3.h>

namespace dorvel::platform::files {

QString errorDescription(int code)
{
    switch (code) {
    case NoError:
        return QStringLiteral("Sin error");
    case FileNotFound:
        return QStringLiteral("Archivo no encontrado");
    case PathNotFound:
        return QStringLiteral("Carpeta no encontrada");
    case AccessDenied:
        return QStringLiteral("Acceso denegado");
    case FileIsLocked:
        return QStringLiteral("El archivo está bloqueado por otro proceso");
    case RecordNotAvailable:
        return QStringLiteral("Registro no disponible");
    case RecordNotFound:
        return QStringLiteral("Registro no encontrado");
    case DuplicateKey:
        return QStringLiteral("Clave duplicada");
    case InvalidFile:
        return QStringLiteral("El archivo no es un archivo de datos válido");
    default:
        return QStringLiteral("Error del sistema de archivos");
    }
}

int codeOf(const QSqlError &e)
{
    const QString native = e.nativeErrorCode();
    bool ok = false;
    const int rc = native.toInt(&ok);
    if (!ok)
        return FileSystemError;
    return codeOfResult(rc);
}

int codeOfResult(int rc)
{
    switch (rc & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return FileIsLocked;
    case 19: // SQLITE_CONSTRAINT
        return DuplicateKey;
    case 26: // SQLITE_NOTADB
    case 11: // SQLITE_CORRUPT
        return InvalidFile;
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 23: // SQLITE_AUTH
        return AccessDenied;
    case 14: // SQLITE_CANTOPEN
        return FileNotFound;
    default:
        return FileSystemError;
    }
}

QString textOf(const QSqlError &e)
{
    bool ok = false;
    const int rc = e.nativeErrorCode().toInt(&ok);
    if (ok && (rc & 0xff) == 13) // SQLITE_FULL
        return QStringLiteral("el disco está lleno: no queda lugar para grabar");
    return e.text();
}

QSqlQuery *Context::Impl::statement(const QString &sql)
{
    auto it = statements.find(sql);
    if (it == statements.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            error = textOf(q.lastError());
            return nullptr;
        }
        it = statements.insert(sql, q);
    }
    return &it.value();
}

sqlite3 *Context::Impl::rawHandle()
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

sqlite3_stmt *Context::Impl::rawStatement(const QString &sql)
{
    auto it = rawStatements.find(sql);
    if (it != rawStatements.end())
        return it.value();
    sqlite3 *h = rawHandle();
    if (!h)
        return nullptr;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(h));
        errorCode = codeOfResult(sqlite3_errcode(h));
        sqlite3_finalize(st);
        return nullptr;
    }
    rawStatements.insert(sql, st);
    return st;
}

void Context::Impl::clearStatements()
{
    statements.clear();
    for (sqlite3_stmt *st : std::as_const(rawStatements))
        sqlite3_finalize(st);
    rawStatements.clear();
}

bool Context::Impl::exec(const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        error = textOf(q.lastError());
        errorCode = codeOf(q.lastError());
        return false;
    }
    return true;
}

QString busyStoreText(const QString &dataDir)
{
    return QStringLiteral("El almacén está ocupado por otro proceso: no se pudo grabar nada en %1 durante %2 "
                          "segundos. Vuelva a intentarlo cuando ese proceso termine.")
        .arg(dataDir)
        .arg(LockTimeoutMs / 1000);
}

bool Context::Impl::beginImmediate()
{
    if (!turn)
        turn = std::make_unique<WriteTurn>(QDir(dataDir).filePath(QStringLiteral(".dorvel-turnos")));
    QElapsedTimer clock;
    clock.start();
    // Behind the writers that are waiting already.
    while (turn->othersWaiting() && clock.elapsed() < LockTimeoutMs)
        QThread::usleep(500);
    // The wait is ours, in short steps, so that a lock let go is taken at once.
    exec(QStringLiteral("PRAGMA busy_timeout=0"));
    bool begun = false;
    for (;;) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            begun = true;
            break;
        }
        const int code = codeOf(q.lastError());
        if (code != FileIsLocked) {
            error = textOf(q.lastError());
            errorCode = code;
            break;
        }
        if (clock.elapsed() >= LockTimeoutMs) {
            error = busyStoreText(dataDir);
            errorCode = FileIsLocked;
            break;
        }
        turn->startWaiting();
        QThread::usleep(500);
    }
    turn->stopWaiting();
    exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(LockTimeoutMs));
    if (begun)
        errorCode = NoError;
    return begun;
}

bool Context::Impl::commit()
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("COMMIT")))
        return true;
    error = textOf(q.lastError());
    errorCode = codeOf(q.lastError());
    if (errorCode == FileIsLocked)
        error = busyStoreText(dataDir);
    q = QSqlQuery();
    rollback();
    return false;
}

void Context::Impl::rollback()
{
    // After some failures (a full disk, an I/O error) SQLite has rolled back already.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("ROLLBACK")) && error.isEmpty())
        error = textOf(q.lastError());
}

Context::Context(const QString &dataDir) : d(std::make_unique<Impl>())
{
    d->dataDir = QDir(dataDir.isEmpty() ? defaultDataDir() : dataDir).absolutePath();
    d->connectionName = QStringLiteral("dorvel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Context::~Context()
{
    if (d->opened) {
        while (d->batchDepth > 0) {
            d->batchDepth = 1;
            rollbackBatch();
        }
        d->clearStatements();
        d->db.close();
    }
    d->db = QSqlDatabase();
    if (QSqlDatabase::contains(d->connectionName))
        QSqlDatabase::removeDatabase(d->connectionName);
}

QString Context::defaultDataDir()
{
    return platform::dataFolder();
}

QString Context::dataDir() const
{
    return d->dataDir;
}

QString Context::pathOf(const QString &baseName) const
{
    return QDir(d->dataDir).filePath(baseName + QStringLiteral(".sqlite"));
}

QString Context::lastError() const
{
    return d->error;
}

int Context::lastErrorCode() const
{
    return d->errorCode;
}

int Context::open()
{
    if (d->opened)
        return NoError;
    d->errorCode = NoError;
    const QFileInfo dir(d->dataDir);
    if (!dir.exists() || !dir.isDir()) {
        d->error = QStringLiteral("La carpeta de datos %1 no existe").arg(d->dataDir);
        return PathNotFound;
    }
    d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connectionName);
    d->db.setDatabaseName(pathOf(QStringLiteral("DVListNombres")));
    d->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockTimeoutMs));
    if (!d->db.open()) {
        d->error = QStringLiteral("No se puede abrir %1: %2")
                       .arg(pathOf(QStringLiteral("DVListNombres")), d->db.lastError().text());
        return codeOf(d->db.lastError()) == FileSystemError ? AccessDenied : codeOf(d->db.lastError());
    }
    // A file that is not a database only shows itself on first read.
    QSqlQuery probe(d->db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"))) {
        d->error =
            QStringLiteral("%1: %2").arg(pathOf(QStringLiteral("DVListNombres")), probe.lastError().text());
        const int code = codeOf(probe.lastError());
        probe = QSqlQuery();
        d->db.close();
        return code;
    }
    probe = QSqlQuery();
    d->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    d->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    d->opened = true;
    d->attached << QStringLiteral("main");
    for (const QString &base : {QStringLiteral("DVListSectores"), QStringLiteral("DVListComponentes")}) {
        if (attach(base, true).isEmpty()) {
            const QString err = d->error;
            const int code = d->errorCode == FileIsLocked ? FileIsLocked : InvalidFile;
            d->clearStatements();
            d->db.close();
            d->opened = false;
            d->attached.clear();
            d->error = err;
            return code;
        }
    }
    return NoError;
}

QString Context::attach(const QString &baseName, bool create)
{
    if (baseName.compare(QStringLiteral("DVListNombres"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("main");
    if (d->attached.contains(baseName))
        return baseName;
    if (!d->opened && open() != NoError)
        return {};
    if (d->attached.contains(baseName))
        return baseName;
    const QString path = pathOf(baseName);
    if (!create && !QFileInfo::exists(path)) {
        d->error = QStringLiteral("El archivo %1 no existe").arg(path);
        return {};
    }
    if (d->batchDepth > 0) {
        d->error = QStringLiteral("No se puede abrir %1 dentro de una transacción").arg(path);
        return {};
    }
    d->errorCode = NoError;
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(baseName));
    q.addBindValue(path);
    if (!q.exec()) {
        d->error = QStringLiteral("No se puede abrir %1: %2").arg(path, q.lastError().text());
        return {};
    }
    QSqlQuery probe(d->db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(baseName))) {
        d->errorCode = codeOf(probe.lastError());
        d->error = d->errorCode == FileIsLocked
                       ? busyStoreText(d->dataDir)
                       : QStringLiteral("%1: %2").arg(path, probe.lastError().text());
        probe = QSqlQuery();
        QSqlQuery detach(d->db);
        detach.exec(QStringLiteral("DETACH DATABASE \"%1\"").arg(baseName));
        return {};
    }
    probe.finish();
    // A file left in WAL mode by another tool would commit apart from the others.
    QSqlQuery journal(d->db);
    journal.exec(QStringLiteral("PRAGMA \"%1\".journal_mode=DELETE").arg(baseName));
    journal.finish();
    d->attached << baseName;
    return baseName;
}

bool Context::beginBatch()
{
    if (open() != NoError)
        return false;
    if (d->batchDepth > 0) {
        ++d->batchDepth;
        return true;
    }
    // Layout files are opened (and created) before the transaction starts, so that
    // a rolled-back batch never takes a freshly created table with it.
    for (FileCore *f : d->files)
        if (f->definition().createWhenMissing && f->open() != NoError)
            return false;
    ++d->batchDepth;
    d->batchFailed = false;
    if (!d->beginImmediate()) {
        d->batchDepth = 0;
        return false;
    }
    return true;
}

bool Context::commitBatch()
{
    if (d->batchDepth == 0)
        return false;
    if (--d->batchDepth > 0)
        return true;
    if (d->batchFailed) {
        d->rollback();
        return false;
    }
    return d->commit();
}

void Context::rollbackBatch()
{
    if (d->batchDepth == 0)
        return;
    if (--d->batchDepth > 0) {
        d->batchFailed = true; // the outer batch can no longer commit
        return;
    }
    d->rollback();
}

bool Context::inBatch() const
{
    return d->batchDepth > 0;
}

} // namespace dorvel::platform::files
