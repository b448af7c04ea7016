#pragma once
// A progress line on the terminal for long runs of the command line: one line on
// standard error, rewritten in place (carriage return, then the rest of the line
// erased), at most ten times a second; nothing at all when standard error is not a
// terminal (a pipe, a file, a test).  clear() erases the line before other output
// and at the end, so the lines printed around it stay whole.
#include <QElapsedTimer>
#include <QString>

class QIODevice;

namespace dorvel::platform {

class TerminalProgress {
  public:
    // On standard error, shown only when it is a terminal.
    TerminalProgress();
    // On `device`, shown when `shown`; redrawn at most every `intervalMs`.
    TerminalProgress(QIODevice *device, bool shown, int intervalMs = 100);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    bool shown() const { return m_shown; }
    // Shows `text` (the first time and after clear() at once, else when the interval
    // has passed since the last redraw).
    void update(const QString &text);
    // Erases the line if one is showing.
    void clear();

  private:
    void write(const QByteArray &bytes);
    QIODevice *m_device = nullptr;
    bool m_ownDevice = false;
    bool m_shown = false;
    bool m_showing = false;
    int m_interval = 100;
    QElapsedTimer m_last;
};

} // namespace dorvel::platform
