/*
 * Queues writers with flock on one descriptor per object, opened at first need and kept until
 * destruction. A waiter holds a shared lock, which other waiters can hold too but which makes an
 * exclusive try on another descriptor fail. Without flock, nobody is seen as waiting and the
 * waiting calls do nothing.
 */
#include "platform/files/writeturn.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#define DORVEL_HAVE_FLOCK 1
#endif

namespace dorvel::platform::files {

WriteTurn::WriteTurn(QString queuePath) : m_path(std::move(queuePath)) {}

WriteTurn::~WriteTurn()
{
#ifdef DORVEL_HAVE_FLOCK
    if (m_fd >= 0)
        ::close(m_fd); // also lets go of its lock
#endif
}

bool WriteTurn::ensureOpen()
{
#ifdef DORVEL_HAVE_FLOCK
    if (m_fd >= 0)
        return true;
    if (m_failed)
        return false;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // flock needs only a descriptor, so a file opened for reading alone still serves.
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    m_failed = m_fd < 0;
    return !m_failed;
#else
    return false;
#endif
}

bool WriteTurn::othersWaiting()
{
#ifdef DORVEL_HAVE_FLOCK
    // A probe on the same descriptor would convert and then drop this writer's own shared lock.
    if (m_waiting || !ensureOpen())
        return false;
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return errno == EWOULDBLOCK;
    ::flock(m_fd, LOCK_UN);
    return false;
#else
    return false;
#endif
}

void WriteTurn::startWaiting()
{
#ifdef DORVEL_HAVE_FLOCK
    if (m_waiting || !ensureOpen())
        return;
    // Only another writer's momentary exclusive try can hold this up.
    int rc;
    do
        rc = ::flock(m_fd, LOCK_SH);
    while (rc != 0 && errno == EINTR);
    m_waiting = rc == 0;
#endif
}

void WriteTurn::stopWaiting()
{
#ifdef DORVEL_HAVE_FLOCK
    if (!m_waiting)
        return;
    ::flock(m_fd, LOCK_UN);
    m_waiting = false;
#endif
}

} // namespace dorvel::platform::files
