#pragma once
// Turns at the write lock of a store, among writers of any process.
//
// SQLite's own wait for a busy write lock polls with growing sleeps (up to a tenth
// of a second).  A writer that commits and begins again at once, as a long import
// does several times a second, takes the lock back long before a waiting writer's
// next poll: the waiter loses every race until its timeout, although the store
// keeps moving.  So writers take turns, through a queue file beside the store that
// holds no data, only locks of the operating system (flock):
//   - a writer that finds the write lock taken says so by holding a shared lock on
//     the queue file while it waits, and lets it go as soon as it has the lock;
//   - a writer about to take the write lock first waits, for as long as anyone says
//     they are waiting (an exclusive try on the queue file fails): it goes behind
//     them, and the writer that just committed lets the waiters in.
// Invariants: a writer holding the write lock never waits on the queue, so the
// queue cannot dead-lock; a waiter that dies loses its lock with its process; each
// WriteTurn has a descriptor of its own, so two contexts of one process queue like
// two processes.  Where the queue file cannot be made (a read-only folder) or the
// system has no flock, writers fall back on the plain busy wait.
#include <QString>

namespace dorvel::platform::files {

class WriteTurn {
  public:
    explicit WriteTurn(QString queuePath);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    // Another writer is waiting for the write lock.
    bool othersWaiting();
    // Says that this writer waits, until stopWaiting().
    void startWaiting();
    void stopWaiting();

  private:
    bool ensureOpen();
    QString m_path;
    int m_fd = -1;
    bool m_failed = false;
    bool m_waiting = false;
};

} // namespace dorvel::platform::files
