#pragma once
// Faults injected under the store: an SQLite VFS that wraps the default one, is made
// the process default (Qt's SQLite driver links the same system libsqlite3, so every
// connection the program opens goes through it), and fails one chosen operation.
//
// Kinds: the Nth write or sync or lock from arm() on fails once with an I/O error
// (the next operations succeed, as after a passing fault); DiskFull: from the Nth
// write on, every write that would grow a file fails with SQLITE_FULL until disarm(),
// as on a full disk where pages already on it can still be rewritten.
// Every operation is counted from arm() whether a fault is armed or not, so a run
// with nothing armed tells how many write points an operation has.
#include <QString>
#include <QStringList>

namespace dorvel::test {

enum class Fault { None, Write, Sync, Lock, DiskFull };

const char *faultName(Fault kind);

class FaultVfs {
  public:
    // Registers the wrapping VFS as the default (once per process).
    static void install();
    // Counts from zero and fails the nth (1-based) operation of kind; None counts only.
    static void arm(Fault kind, int nth);
    // No more faults; the disk has room again.
    static void disarm();
    // Operations of kind (Write, Sync or Lock) since arm().
    static int count(Fault kind);
    // Whether the armed fault has fired.
    static bool fired();
};

// Every row of every table of every store file (*.sqlite) in dir, read through the
// SQLite C API: "file|table|report|col=value|..." in row order, where report is the
// row's NOMBRELISTADO (empty for tables without one) and the time a report was
// imported (IMPORTADO), a version was written (CUANDO) and a version's declaration
// text (FUENTE) show as "*".  A file whose last write was cut
// is recovered on the way (its hot journal rolled back), as the next open does.
QStringList storeRows(const QString &dir);

// PRAGMA integrity_check of every store file in dir: empty when all answer "ok",
// else what they answered.
QString storeIntegrity(const QString &dir);

// Store files in dir that still have a rollback journal beside them.
QStringList leftJournals(const QString &dir);

} // namespace dorvel::test
