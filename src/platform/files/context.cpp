#include "platform/files/context_p.h"

#include "platform/datafolder.h"
#include "platform/debugout.h"
#include "platform/files/dialect.h"
#include "platform/files/errors.h"
#include "platform/files/filecore.h"
#include "platform/storelocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>
#include <utility>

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
    case DiskError:
        return QStringLiteral("Error de lectura o escritura del disco");
    case DiskFull:
        return QStringLiteral("El disco está lleno");
    case ConnectionLost:
        return QStringLiteral("Se perdió la conexión con el servidor");
    default:
        return QStringLiteral("Error del sistema de archivos");
    }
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
    case 10: // SQLITE_IOERR, whatever the step (read, write, sync, lock)
        return DiskError;
    case 13: // SQLITE_FULL
        return DiskFull;
    default:
        return FileSystemError;
    }
}

QString remedyOf(int code)
{
    switch (code) {
    case DiskFull:
        return QStringLiteral("Libere lugar en el disco y vuelva a intentarlo.");
    case DiskError:
    case FileSystemError:
        return QStringLiteral(
            "Vuelva a intentarlo; si vuelve a fallar, revise el disco de la carpeta de datos.");
    case ConnectionLost:
        return QStringLiteral("Vuelva a intentarlo cuando el servidor responda: el programa se vuelve a "
                              "conectar solo.");
    case InvalidFile:
        return QStringLiteral("Reponga el archivo desde una copia de seguridad.");
    case AccessDenied:
        return QStringLiteral("Revise los permisos de la carpeta de datos.");
    case FileNotFound:
    case PathNotFound:
        return QStringLiteral("Revise que la carpeta de datos exista y se pueda leer.");
    default: // a busy store's text says what to do; the others are no failure of the store
        return {};
    }
}

QString storeFailureMessage(const QString &what, const QString &kept, int code, const QString &cause)
{
    QStringList parts;
    for (QString s : {what, kept, cause, remedyOf(code)}) {
        s = s.trimmed();
        while (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s.isEmpty())
            continue;
        s[0] = s[0].toUpper();
        parts << s;
    }
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

QString Context::Impl::storeWhere() const
{
    return address.isServer()
               ? QStringLiteral("el %1").arg(address.display())
               : QStringLiteral("el almacén de listados en %1").arg(QDir::toNativeSeparators(dataDir));
}

QString Context::Impl::fileWhere(const QString &baseName) const
{
    if (address.isServer())
        return QStringLiteral("la tabla %1 del %2").arg(baseName, address.display());
    return QStringLiteral("el archivo %1")
        .arg(QDir::toNativeSeparators(QDir(dataDir).filePath(baseName + QStringLiteral(".sqlite"))));
}

QString Context::Impl::failure(int code, bool writing, const QString &where, const QString &engineText) const
{
    trace(QStringLiteral("Falla del almacén (%1) en %2: %3").arg(code).arg(where, engineText));
    const QString detail =
        engineText.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(engineText.trimmed());
    switch (code) {
    case FileIsLocked:
        return busyStoreText(address.isServer() ? address.display() : dataDir);
    case ConnectionLost:
        return QStringLiteral("Se perdió la conexión con el %1").arg(address.display());
    case DiskFull:
        return QStringLiteral("No se pudo grabar en %1: el disco está lleno: no queda lugar para grabar")
            .arg(where);
    case DiskError:
        return writing ? QStringLiteral("No se pudo grabar en %1: el disco falló al escribir").arg(where)
                       : QStringLiteral("No se pudo leer %1: el disco falló al leer").arg(where);
    case InvalidFile:
        return address.isServer()
                   ? QStringLiteral("%1 no es como la espera este programa%2").arg(where, detail)
                   : QStringLiteral(
                         "%1 no es un archivo de datos válido: está dañado o no es de este programa")
                         .arg(where);
    case AccessDenied:
        return writing ? QStringLiteral("No hay permiso para grabar en %1").arg(where)
                       : QStringLiteral("No hay permiso para leer %1").arg(where);
    case FileNotFound:
        return QStringLiteral("No se pudo abrir %1%2").arg(where, detail);
    default: // no words of ours for it: the engine's are kept
        return writing ? QStringLiteral("No se pudo grabar en %1%2").arg(where, detail)
                       : QStringLiteral("No se pudo leer %1%2").arg(where, detail);
    }
}

QString Context::Impl::failure(const QSqlError &e, int code, bool writing, const QString &where) const
{
    // The engine's own words, without the driver's ("Unable to fetch row").
    QString engine = e.databaseText().trimmed();
    if (engine.isEmpty())
        engine = e.text().trimmed();
    if (!e.nativeErrorCode().isEmpty())
        engine += QStringLiteral(", código %1").arg(e.nativeErrorCode());
    return failure(code, writing, where, engine);
}

void Context::Impl::failed(const QSqlError &e, bool writing, const QString &where)
{
    errorCode = codeOf(e);
    error = failure(e, errorCode, writing, where.isEmpty() ? storeWhere() : where);
}

int Context::Impl::settle()
{
    if (!inFlight)
        return NoError;
    FileCore *f = std::exchange(inFlight, nullptr);
    return f->landSent();
}

QSqlQuery *Context::Impl::statement(const QString &sql)
{
    if (inFlight && settle() != NoError)
        return nullptr;
    auto it = statements.find(sql);
    if (it == statements.end()) {
        QSqlQuery q(db);
        // The server driver reads a forward-only result row by row, and one such
        // read at a time per connection; whole results (a chunk at most) are safer.
        q.setForwardOnly(!address.isServer());
        if (!q.prepare(sql)) {
            failed(q.lastError(), false);
            return nullptr;
        }
        it = statements.insert(sql, q);
    }
    return &it.value();
}

sqlite3 *Context::Impl::rawHandle()
{
    if (rawFoundMade == rawGeneration)
        return rawFound;
    if (!db.isOpen())
        return nullptr;
    rawFound = nullptr;
    rawFoundMade = rawGeneration;
    if (db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    rawFound = *static_cast<sqlite3 *const *>(h.data());
    return rawFound;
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
        errorCode = codeOfResult(sqlite3_errcode(h));
        error = failure(errorCode, false, storeWhere(),
                        QStringLiteral("%1, código %2")
                            .arg(QString::fromUtf8(sqlite3_errmsg(h)))
                            .arg(sqlite3_extended_errcode(h)));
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
    ++rawGeneration;
}

bool Context::Impl::exec(const QString &sql, const QString &where)
{
    if (inFlight && settle() != NoError)
        return false;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        failed(q.lastError(), true, where);
        return false;
    }
    return true;
}

QString busyStoreText(const QString &where)
{
    return QStringLiteral("El almacén está ocupado por otro proceso: no se pudo grabar nada en %1 durante %2 "
                          "segundos. Vuelva a intentarlo cuando ese proceso termine.")
        .arg(where)
        .arg(LockTimeoutMs / 1000);
}

bool Context::Impl::beginImmediate()
{
    return dialect->beginWrite(*this);
}

bool Context::Impl::commit(const QString &where)
{
    if (settle() != NoError) {
        rollback();
        return false;
    }
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("COMMIT")))
        return true;
    failed(q.lastError(), true, where);
    q = QSqlQuery();
    rollback();
    return false;
}

void Context::Impl::rollback()
{
    if (inFlight) {
        // Rows sent and not answered are answered first; a refusal of theirs is told
        // by their file, and the failure that led here stays the one set.
        const QString kept = error;
        const int keptCode = errorCode;
        (void)settle();
        error = kept;
        errorCode = keptCode;
    }
    // After some failures (a full disk, an I/O error, a failed COMMIT) SQLite has
    // rolled back already: a ROLLBACK then only fails ("no transaction is active").
    sqlite3 *h = rawHandle();
    if (!h || !sqlite3_get_autocommit(h)) {
        // What failed is told by the step that failed; a rollback that fails after it
        // is no news to the user and goes to the trace only.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("ROLLBACK")))
            trace(QStringLiteral("ROLLBACK: %1").arg(q.lastError().text()));
    }
    // A journal that SQLite could not finish writing (the disk filled up under it) is
    // left hot, to be played back by the next reader of its file: read every file now,
    // so the journal is played back and removed at once and nothing stays behind.
    if (h)
        for (const QString &schema : attached) {
            QSqlQuery lee(db);
            lee.exec(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(schema));
        }
}

Context::Impl::Impl() = default;
Context::Impl::~Impl() = default;

int Context::Impl::codeOf(const QSqlError &e)
{
    const int code = dialect->codeOf(e);
    if (opened && dialect->connectionLost(*this, e)) {
        broken = true;
        return ConnectionLost;
    }
    return code;
}

void Context::Impl::closeConnection()
{
    (void)settle(); // a lost connection answers at once
    clearStatements();
    db.close();
    opened = false;
    broken = false;
    batchDepth = 0;
    attached.clear();
    for (FileCore *f : files)
        f->close();
}

Context::Context(const QString &location) : d(std::make_unique<Impl>())
{
    const QString where = location.isEmpty() ? defaultLocation() : location;
    d->location = where;
    if (!StoreAddress::parse(where, &d->address, &d->addressError)) {
        d->address = StoreAddress();
        d->address.kind = StoreAddress::Server;
    }
    d->dialect = d->address.isServer() ? makeServerDialect() : makeSqliteDialect();
    d->dataDir = d->address.isServer() ? QDir(defaultDataDir()).absolutePath() : d->address.folder;
    d->connectionName = QStringLiteral("dorvel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Context::~Context()
{
    if (d->opened) {
        while (d->batchDepth > 0) {
            d->batchDepth = 1;
            rollbackBatch();
        }
        (void)d->settle();
        d->clearStatements();
        d->db.close();
    }
    d->db = QSqlDatabase();
    if (QSqlDatabase::contains(d->connectionName))
        QSqlDatabase::removeDatabase(d->connectionName);
}

QString Context::defaultLocation()
{
    return platform::storeLocation();
}

QString Context::defaultDataDir()
{
    return platform::dataFolder();
}

const StoreAddress &Context::address() const
{
    return d->address;
}

bool Context::isServer() const
{
    return d->address.isServer();
}

QString Context::describe() const
{
    return d->address.display();
}

QString Context::location() const
{
    return d->location;
}

QDateTime Context::now()
{
    if (open() != NoError)
        return {};
    return d->dialect->storeTime(*d);
}

bool Context::hasFile(const QString &baseName, const QString &table)
{
    return d->dialect->hasFile(*d, baseName, table);
}

void Context::setCreateSchema(bool create)
{
    d->createSchema = create;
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
    if (d->opened && d->broken && d->batchDepth == 0)
        d->closeConnection(); // a lost server connection is made again
    if (d->opened)
        return NoError;
    d->errorCode = NoError;
    if (!d->addressError.isEmpty()) {
        d->error = d->addressError;
        return PathNotFound;
    }
    const int rc = d->dialect->connect(*d);
    if (rc == NoError)
        d->opened = true;
    return rc;
}

QString Context::attach(const QString &baseName, bool create)
{
    if (!d->opened && open() != NoError)
        return {};
    return d->dialect->attach(*d, baseName, create);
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
        if (f->definition().createWhenMissing && f->open() != NoError && !f->definition().optional) {
            // The batch fails for the file's reason, told as the file tells it.
            d->errorCode = f->errorCode();
            d->error = f->errorText();
            return false;
        }
    ++d->batchDepth;
    ++d->batchSerial;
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
    // Rows a file holds back go first (deferInserts(), put()); the first failure is
    // the batch's own (on a server, every statement after it would fail for it).
    for (FileCore *f : d->files) {
        if (d->batchFailed)
            break;
        if (f->flushInserts() != NoError) {
            d->error = f->errorText();
            d->errorCode = f->errorCode();
            d->batchFailed = true;
        }
    }
    if (d->batchFailed) {
        for (FileCore *f : d->files)
            f->dropDeferred();
        d->rollback();
        d->toldSent.clear();
        return false;
    }
    const bool committed = d->commit();
    for (FileCore *f : d->files) // stored or undone: no later row is checked against them
        f->dropDeferred();
    d->toldSent.clear(); // a refusal of rows sent ahead is told once per batch
    return committed;
}

void Context::rollbackBatch()
{
    if (d->batchDepth == 0)
        return;
    if (--d->batchDepth > 0) {
        d->batchFailed = true; // the outer batch can no longer commit
        return;
    }
    for (FileCore *f : d->files)
        f->dropDeferred();
    d->rollback();
    d->toldSent.clear();
}

bool Context::inBatch() const
{
    return d->batchDepth > 0;
}

quint64 Context::batchNumber() const
{
    return d->batchSerial;
}

bool Context::othersWaiting()
{
    return d->turn && d->turn->othersWaiting();
}

} // namespace dorvel::platform::files
