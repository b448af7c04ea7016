#pragma once
// Private part of Context, shared by the file managers of this folder.
#include "platform/files/context.h"
#include "platform/files/writeturn.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

class QSqlError;
struct sqlite3;
struct sqlite3_stmt;

namespace dorvel::platform::files {

class Dialect;

struct Context::Impl {
    Impl();
    ~Impl();
    StoreAddress address;
    QString addressError; // set when the location could not be read
    QString location;     // as given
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
    quint64 batchSerial = 0;             // the outermost batches begun so far
    QHash<QString, quint64> tableWrites; // writes so far, by table (numbers held back, filecore.cpp)
    int holding = 0;                     // file managers holding rows back (deferInserts(), put())
    bool answered = false;               // a file manager took answers to reads asked ahead (askAhead())
    QStringList attached;                // schema names in use
    QHash<QString, QSqlQuery> statements;
    QList<class FileCore *> files; // the file managers built on this context
    std::unique_ptr<WriteTurn> turn;
    // The file whose rows held back are sent and not answered yet (Dialect::sendRows(),
    // one statement at most).  settle() reads the answer before anything else uses the
    // connection: every statement(), exec(), commit, rollback and close, and the
    // dialect's own statements, call it first.
    class FileCore *inFlight = nullptr;
    // NoError when nothing is in flight or the rows went in; else the code of the
    // refusal, with error and errorCode set and the batch failed (the file that sent
    // the rows has told it).
    int settle();
    // The text of the refusal settle() found, told once by the file that sent the rows:
    // a later step of the batch failing for it does not tell it again (forgotten when
    // the batch ends).
    QString toldSent;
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
    // Counts the times clearStatements() finalized them (a statement kept elsewhere is
    // good while the count stays as it was when it was prepared).
    quint64 rawGeneration = 1;
    // rawHandle() as last found while the connection was open, good while rawGeneration
    // stays as it was then (every close of the connection finalizes the statements).
    sqlite3 *rawFound = nullptr;
    quint64 rawFoundMade = 0;
    // Runs sql; false with error and errorCode set (the failure of a write to
    // `where`, the whole store when empty).
    bool exec(const QString &sql, const QString &where = {});
    // Starts a write transaction holding the store's write lock (the dialect's
    // beginWrite()), waiting at most the lock timeout; false with error and
    // errorCode set (FileIsLocked after the timeout).
    bool beginImmediate();
    // Commits; on failure rolls back what SQLite has not rolled back itself and
    // keeps the commit's own error.
    bool commit(const QString &where = {});
    // Rolls back, if a transaction is still open; the error set stays as it is.
    void rollback();
    // Maps a Qt SQL error to a file-layer code (and notes a lost connection).
    int codeOf(const QSqlError &e);
    void closeConnection();

    // What a failed step means, in the user's words ("No se pudo grabar en el archivo
    // /d/DVListComponentes.sqlite: el disco está lleno: no queda lugar para grabar"):
    // `where` names what failed, `writing` says whether the step wrote.  The engine's
    // own text goes to the trace (DORVEL_TRACE=1), and into the sentence, in
    // parentheses, only where no words of ours say what happened.
    QString failure(int code, bool writing, const QString &where, const QString &engineText) const;
    QString failure(const QSqlError &e, int code, bool writing, const QString &where) const;
    // Sets errorCode and error for a failed step (on `where`, the whole store when empty).
    void failed(const QSqlError &e, bool writing, const QString &where = {});
    // What failed, for failure(): the store as a whole ("el almacén de listados en
    // /d"), for a step that is no one file's (a commit), or one file by its base name
    // ("el archivo /d/DVListComponentes.sqlite").
    QString storeWhere() const;
    QString fileWhere(const QString &baseName) const;
};

// How long a writer waits for another to let go of the store, in milliseconds.
constexpr int LockTimeoutMs = 10000;

// The message for a store that stayed busy past the lock timeout.
QString busyStoreText(const QString &dataDir);

// Maps an SQLite result code to a file-layer code.
int codeOfResult(int rc);

} // namespace dorvel::platform::files
