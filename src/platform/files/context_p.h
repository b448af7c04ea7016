#pragma once
// Private part of Context, shared by the file managers of this folder.
#include "platform/files/context.h"
#include "platform/files/writeturn.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace dorvel::platform::files {

class Dialect;

struct Context::Impl {
    Impl();
    ~Impl();
    StoreAddress address;
    QString addressError; // set when the location could not be read
    std::unique_ptr<Dialect> dialect;
    bool createSchema = false;
    bool broken = false; // the server connection was lost; reopened on the next open()
    QString dataDir;
    QString connectionName;
    QSqlDatabase db;
    bool opened = false;
    QString error;
    int batchDepth = 0;
    bool batchFailed = false;
    QStringList attached; // schema names in use
    QHash<QString, QSqlQuery> statements;
    QList<class FileCore *> files; // the file managers built on this context
    std::unique_ptr<WriteTurn> turn;
    int errorCode = 0; // of the last failed transaction step (begin, commit)

    // Returns a prepared statement for sql, prepared once per context.
    QSqlQuery *statement(const QString &sql);
    // The SQLite handle under the connection, for the hot statements that bind their
    // values straight through it; null when the connection is not SQLite's (then the
    // generic statement() path serves).
    sqlite3 *rawHandle();
    // A statement of the handle, prepared once per context; null with error set.
    sqlite3_stmt *rawStatement(const QString &sql);
    // Finalizes every prepared statement (before the connection closes).
    void clearStatements();
    QHash<QString, sqlite3_stmt *> rawStatements;
    bool exec(const QString &sql);
    // Starts a write transaction holding the store's write lock (the dialect's
    // beginWrite()), waiting at most the lock timeout; false with error and
    // errorCode set (FileIsLocked after the timeout).
    bool beginImmediate();
    // Commits; on failure rolls back what SQLite has not rolled back itself and
    // keeps the commit's own error.
    bool commit();
    // Rolls back, if a transaction is still open; the error set stays as it is.
    void rollback();
    // Maps a Qt SQL error to a file-layer code (and notes a lost connection).
    int codeOf(const QSqlError &e);
    void closeConnection();
};

// How long a writer waits for another to let go of the store, in milliseconds.
constexpr int LockTimeoutMs = 10000;

// The message for a store that stayed busy past the lock timeout.
QString busyStoreText(const QString &dataDir);

// Maps an SQLite result code to a file-layer code.
int codeOfResult(int rc);
// The text of a Qt SQL error for a message: the driver's own, but a full disk is
// said in words of this program.
QString textOf(const class QSqlError &e);

} // namespace dorvel::platform::files
