#pragma once
// A data context: the connection through which one tool (one thread) reaches the
// keyed files of the store: a data folder of SQLite files, or a database on a
// PostgreSQL server (storeaddress.h says how each is named; dialect.h what differs).
//
// The context opens lazily.  In a folder, its connection's main database is
// DVListNombres.sqlite and the other layout files are attached to it when it opens,
// so that a save or a cascading delete spanning files is one transaction (the
// rollback journal makes a commit across attached files atomic; WAL would not).  On
// a server all files are tables of one database, whose schema `dorvel store create`
// makes (a context never creates it).  Files that must already exist (the customer
// table) are attached on first use, never created.  A context belongs to the thread
// that created it; other threads make their own.
//
// Batches: beginBatch() starts one write transaction that takes the store's write
// lock up front (BEGIN IMMEDIATE in a folder, an advisory transaction lock on a
// server), so no reader-to-writer upgrade can dead-lock and numbers taken as the
// highest + 1 stay free until the commit; writes made until commitBatch() land
// together or, after rollbackBatch(), not at all.  Batches nest; only the outermost
// one commits.
//
// Writers take turns at the store: in a folder through a queue file (writeturn.h),
// a writer that has to wait being let in at the next commit of the one holding the
// lock; on a server through its lock queue.  Either waits at most the lock timeout
// (10 seconds) while nothing lets go; then beginBatch() fails with FileIsLocked and
// a message that says the store is busy.
#include "platform/files/storeaddress.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace dorvel::platform::files {

class Context {
  public:
    // location: a data folder, or a server URL (postgresql://...).
    explicit Context(const QString &location = defaultLocation());
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    // The store chosen for the program (--store, [Almacen] Servidor, else the data folder).
    static QString defaultLocation();
    static QString defaultDataDir();
    // The data folder: the store's folder, or for a server the program's data folder
    // (where Dorvel.INI and the images of image controls are).
    QString dataDir() const;
    // Full path of a file of the data folder by its base name (".sqlite" added).
    QString pathOf(const QString &baseName) const;

    const StoreAddress &address() const;
    bool isServer() const;
    // Which store this is, for people: "carpeta /datos", "servidor postgresql://...".
    QString describe() const;
    // The location the context was made with (a folder or a URL), for another
    // context on the same store.
    QString location() const;
    // The store's clock, in UTC (the server's on a server); invalid on failure
    // (lastError() says why).
    QDateTime now();
    // Whether a file exists in the store (without creating it).
    bool hasFile(const QString &baseName, const QString &table);
    // Lets opening a file create its missing table on a server too (dorvel store create).
    void setCreateSchema(bool create);

    // Opens the connection (and the layout files) if not open yet; 0 or an error code.
    [[nodiscard]] int open();
    QString lastError() const;
    // The error code of the last failed step (a begin or commit of a batch, a statement;
    // 0 after a batch has begun).  lastError() says it in the user's words, naming the
    // file or the store (see storeFailureMessage() in errors.h).
    int lastErrorCode() const;

    // Attaches a file by base name; returns its schema name or an empty string (error set).
    QString attach(const QString &baseName, bool create);

    [[nodiscard]] bool beginBatch();
    [[nodiscard]] bool commitBatch();
    void rollbackBatch();
    bool inBatch() const;
    // The outermost batches begun so far: what a reader found inside a batch, which
    // holds the store's write lock, stays so while the batch is open and this number
    // the same, but for the writes of this context itself.
    quint64 batchNumber() const;
    // Whether another writer waits for the store's write lock, as far as the store
    // tells (a folder's turn queue); a long batch commits early to let it in.
    bool othersWaiting();

    // For the platform's file managers only.
    struct Impl;
    Impl &impl() { return *d; }

  private:
    std::unique_ptr<Impl> d;
};

// Runs a batch for the lifetime of the object; rolls back unless commit() is called.
class Batch {
  public:
    explicit Batch(Context &ctx) : m_ctx(ctx), m_open(ctx.beginBatch()) {}
    ~Batch()
    {
        if (m_open)
            m_ctx.rollbackBatch();
    }
    bool isOpen() const { return m_open; }
    [[nodiscard]] bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_ctx.commitBatch();
    }
    // Ends the batch writing nothing (before a message waits on the user, so no
    // lock is held meanwhile).
    void rollback()
    {
        if (m_open)
            m_ctx.rollbackBatch();
        m_open = false;
    }

  private:
    Context &m_ctx;
    bool m_open;
};

} // namespace dorvel::platform::files
