#include "platform/terminalprogress.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace dorvel::platform {

TerminalProgress::TerminalProgress()
{
    m_shown = ::isatty(STDERR_FILENO) == 1;
    if (!m_shown)
        return;
    auto *f = new QFile;
    if (!f->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        delete f;
        m_shown = false;
        return;
    }
    m_device = f;
    m_ownDevice = true;
}

TerminalProgress::TerminalProgress(QIODevice *device, bool shown, int intervalMs)
    : m_device(device), m_shown(shown && device), m_interval(intervalMs)
{
}

TerminalProgress::~TerminalProgress()
{
    clear();
    if (m_ownDevice)
        delete m_device;
}

void TerminalProgress::update(const QString &text)
{
    if (!m_shown)
        return;
    if (m_showing && m_last.isValid() && m_last.elapsed() < m_interval)
        return;
    std::fflush(stderr);
    write("\r" + text.toLocal8Bit() + "\x1b[K");
    m_showing = true;
    m_last.start();
}

void TerminalProgress::clear()
{
    if (!m_showing)
        return;
    write("\r\x1b[K");
    m_showing = false;
}

void TerminalProgress::write(const QByteArray &bytes)
{
    m_device->write(bytes);
    if (auto *f = qobject_cast<QFile *>(m_device))
        f->flush();
}

} // namespace dorvel::platform
