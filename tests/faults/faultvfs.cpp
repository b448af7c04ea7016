/*
 * Puts a counting layer between SQLite and its default VFS so that a test can make one chosen
 * write, sync or lock fail, or make files stop growing. Each opened file is a pair, a wrapper that
 * SQLite sees and the real file behind it; the wrapper's methods number the operation in one
 * shared state, then return an error or forward the call. Install must come before the connections
 * to be tested are opened, and arm just before the operation under test. The store readers at the
 * end also open through the default VFS, so their operations count too and can meet a fault that
 * is still armed.
 */
#include "faultvfs.h"

#include <QDir>
#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace dorvel::test {

namespace {

// Shared by all files opened through the wrapper, so the counts run across databases and journals
// together. The fields are atomic because connections may work on different threads.
struct State {
    std::atomic<int> kind{int(Fault::None)};
    std::atomic<int> nth{0};
    std::atomic<int> writes{0}, syncs{0}, locks{0};
    std::atomic<bool> fired{false};
};
State g;

// Null until install has run, which is also how install knows it has already been done.
sqlite3_vfs *g_real = nullptr;
// SQLite keeps pointers to this and to the method table, so both need static storage.
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// SQLite allocates the memory and handles it as a plain sqlite3_file, so base must stay the first
// member for the casts to hold.
struct File {
    sqlite3_file base;
    sqlite3_file *real; // lives right after this struct
};

// The real methods cast their argument to their own file type, so each forwarded call must pass
// this inner file and not the wrapper.
sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

// Whether the op-th operation of kind is the armed fault.
bool hits(Fault kind, int op)
{
    // Equality makes the fault pass by itself: with nth 3, operations 1 and 2 go through, 3 fails
    // and 4 goes through again. Counters are incremented before the call, so the first operation
    // is 1.
    if (Fault(g.kind.load()) != kind || op != g.nth.load())
        return false;
    g.fired = true;
    return true;
}

int xClose(sqlite3_file *f)
{
    sqlite3_file *r = real(f);
    // A real file without methods was not opened, so there is nothing to close.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    // Counted before any decision, so the number is the same whether or not a fault is armed.
    const int op = ++g.writes;
    // Returns before forwarding, so none of the failed write's bytes reach the file.
    if (hits(Fault::Write, op))
        return SQLITE_IOERR_WRITE;
    // Unlike the other kinds this one persists, hence >= and not equality.
    if (Fault(g.kind.load()) == Fault::DiskFull && op >= g.nth.load()) {
        sqlite3_int64 size = 0;
        real(f)->pMethods->xFileSize(real(f), &size);
        // With a file of 8192 bytes, 4096 bytes at offset 4096 end at 8192 and are written; the
        // same at offset 8192 would end at 12288 and is refused. Only a refusal sets fired, so
        // reaching the nth write is not enough.
        if (off + n > size) {
            g.fired = true;
            return SQLITE_FULL;
        }
    }
    return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    // The increment sits in the argument so that each sync is counted, whichever kind is armed.
    if (hits(Fault::Sync, ++g.syncs))
        return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    // SQLite raises a file lock in steps, and each step counts as one operation. The code returned
    // is an I/O error and not SQLITE_BUSY, so a busy handler does not retry it.
    if (hits(Fault::Lock, ++g.locks))
        return SQLITE_IOERR_LOCK;
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int pg, int sz, int ext, void volatile **p)
{
    return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, p);
}
// Locks on shared memory, which WAL mode uses, are forwarded without being counted as Lock
// operations.
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int del)
{
    return real(f)->pMethods->xShmUnmap(real(f), del);
}
int xFetch(sqlite3_file *f, sqlite3_int64 off, int n, void **p)
{
    return real(f)->pMethods->xFetch(real(f), off, n, p);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 off, void *p)
{
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    // The real file's storage begins just past the wrapper, in the extra bytes that install asks
    // for through szOsFile.
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    // Cleared first so that, if the real open fails without setting it, the test below does not
    // read leftover memory.
    file->real->pMethods = nullptr;
    // The real VFS is passed, not the wrapper, because its xOpen expects its own object.
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls xClose after a failed open if the methods are set, so the wrapper sets them
    // exactly when the real file did.
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}

} // namespace

const char *faultName(Fault kind)
{
    switch (kind) {
    case Fault::Write:
        return "write";
    case Fault::Sync:
        return "sync";
    case Fault::Lock:
        return "lock";
    case Fault::DiskFull:
        return "disk full";
    case Fault::None:
        break;
    }
    return "none";
}

void FaultVfs::install()
{
    // A second run would find the wrapper itself as the default and store it in g_real, and xOpen
    // would then call itself without end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    // Copying keeps the default's other entries, such as deleting and checking for files, so those
    // operations are neither counted nor failed.
    g_vfs = *g_real;
    g_vfs.zName = "dorvel-faults";
    // SQLite allocates this many bytes per file: the wrapper plus whatever the real VFS needs.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = xOpen;
    g_vfs.pNext = nullptr;
    // Version 3 tells SQLite that the shared-memory and fetch entries are present. The order must
    // follow the struct's declaration, since the fields are set by position.
    g_methods = sqlite3_io_methods{3,
                                   xClose,
                                   xRead,
                                   xWrite,
                                   xTruncate,
                                   xSync,
                                   xFileSize,
                                   xLock,
                                   xUnlock,
                                   xCheckReservedLock,
                                   xFileControl,
                                   xSectorSize,
                                   xDeviceCharacteristics,
                                   xShmMap,
                                   xShmLock,
                                   xShmBarrier,
                                   xShmUnmap,
                                   xFetch,
                                   xUnfetch};
    // The 1 makes it the default for connections opened from now on; those already open keep the
    // VFS they started with.
    sqlite3_vfs_register(&g_vfs, 1);
}

void FaultVfs::arm(Fault kind, int nth)
{
    // No fault can match while the counters are being reset; the kind is set last, once nth and
    // the counts are ready.
    g.kind = int(Fault::None);
    g.writes = 0;
    g.syncs = 0;
    g.locks = 0;
    g.fired = false;
    g.nth = nth;
    g.kind = int(kind);
}

void FaultVfs::disarm()
{
    // The counters and the fired flag are left as they are, so they can still be read afterwards.
    g.kind = int(Fault::None);
}

int FaultVfs::count(Fault kind)
{
    switch (kind) {
    case Fault::Write:
    // A full disk is a fault of writes, so it shares their counter.
    case Fault::DiskFull:
        return g.writes;
    case Fault::Sync:
        return g.syncs;
    case Fault::Lock:
        return g.locks;
    case Fault::None:
        break;
    }
    return 0;
}

bool FaultVfs::fired()
{
    // Lets a test raise nth until an armed run ends without a fault, which means that every point
    // has been tried.
    return g.fired;
}

namespace {

// Runs fn on each store file of dir, opened read-write through the C API.
template <class F> void eachStoreFile(const QString &dir, F &&fn)
{
    // Sorted by name so that two listings of the same data compare equal; the pattern leaves out
    // the journals.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        sqlite3 *db = nullptr;
        const QByteArray path = QDir(dir).filePath(name).toUtf8();
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            fn(name, db);
        else
            fn(name, nullptr);
        // A failed open can still leave a handle to release, and closing null does nothing.
        // Statements made by fn must be finalized by now, or the close is refused.
        sqlite3_close(db);
    }
}

// First column of each row, with NULL read as empty text. An SQL error comes back as a single
// "error: ..." row, so callers see it as an unexpected answer and not as an empty result.
QStringList column0(sqlite3 *db, const char *sql)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

} // namespace

QStringList storeRows(const QString &dir)
{
    QStringList out;
    eachStoreFile(dir, [&](const QString &file, sqlite3 *db) {
        // A file that cannot be opened still gives a line, so a comparison of two states notices
        // it.
        if (!db) {
            out << file + QStringLiteral("|cannot open");
            return;
        }
        const QStringList tables =
            column0(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                        "ORDER BY name");
        for (const QString &table : tables) {
            sqlite3_stmt *st = nullptr;
            // A fixed row order is needed because the callers compare whole lists.
            const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                out << file + u'|' + table + QStringLiteral("|error: ") +
                           QString::fromUtf8(sqlite3_errmsg(db));
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                // Filled in when its column comes up, wherever that is in the table, so the line
                // is put together only after all columns are read.
                QString report;
                QStringList cols;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
                    const QString value =
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                    if (name.compare(QLatin1String("NOMBRELISTADO"), Qt::CaseInsensitive) == 0)
                        report = value;
                    // When a report was imported, or a version written, is not part of what
                    // was stored; nor is a version's declaration text, which holds the former.
                    const bool when =
                        name.compare(QLatin1String("IMPORTADO"), Qt::CaseInsensitive) == 0 ||
                        name.compare(QLatin1String("CUANDO"), Qt::CaseInsensitive) == 0 ||
                        (name.compare(QLatin1String("FUENTE"), Qt::CaseInsensitive) == 0 && !value.isEmpty());
                    // The column stays in the line with its value masked: a CUANDO field reads
                    // "CUANDO=*". An empty FUENTE stays empty, so the presence of a text still
                    // shows.
                    cols << name + u'=' + (when ? QStringLiteral("*") : value);
                }
                out << file + u'|' + table + u'|' + report + u'|' + cols.join(u'|');
            }
            sqlite3_finalize(st);
        }
    });
    return out;
}

QString storeIntegrity(const QString &dir)
{
    QStringList bad;
    eachStoreFile(dir, [&](const QString &file, sqlite3 *db) {
        if (!db) {
            bad << file + QStringLiteral(": cannot open");
            return;
        }
        const QStringList answer = column0(db, "PRAGMA integrity_check");
        // A sound database answers with the single row "ok"; otherwise the problem rows are joined
        // into one line for that file.
        if (answer != QStringList{QStringLiteral("ok")})
            bad << file + QStringLiteral(": ") + answer.join(u' ');
    });
    return bad.join(u'\n');
}

QStringList leftJournals(const QString &dir)
{
    // Returns the journals' own file names and opens nothing. Call it before storeRows or
    // storeIntegrity, whose reads can roll back a hot journal and remove it.
    return QDir(dir).entryList({QStringLiteral("*.sqlite-journal")}, QDir::Files, QDir::Name);
}

} // namespace dorvel::test
