#pragma once
// The error manager: one object for the process through which every procedure
// reports errors to the user.  Windows register their procedure name while they are
// open so that a message can name the procedure that raised it.  Where the message
// goes is a sink: a message box in the frame, standard error on the command line,
// a list for tests.  Messages raised on a worker thread are handed to the sink on
// the thread that installed it.
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

namespace dorvel::platform {

class ErrorManager {
  public:
    using Sink = std::function<void(const QString &procedure, const QString &text)>;

    static ErrorManager &instance();

    // Installs where messages go; the default writes to standard error.
    void setSink(Sink sink);
    // Sends messages to standard error (command line mode).
    void useStandardError();
    // Shows messages in a message box (GUI mode).
    void useMessageBoxes();

    // Reports one error.  Blocks a worker thread until the GUI has shown it.
    void message(const QString &text);

    // The procedure stack: "Main", "ListadosABM", ...
    void pushProcedure(const QString &name);
    void popProcedure(const QString &name);
    QString currentProcedure() const;

  private:
    ErrorManager();
    mutable std::mutex m_mutex;
    Sink m_sink;
    QStringList m_procedures;
};

// Holds the messages raised on this thread while it lives.  An operation that tells
// the user of its own failure in one message (an import, the designer's save, a
// delete) holds what the parts beneath it report on the way (the file layer tells
// a failed open or read itself), so that one fault is not told twice.  Once the
// operation has told the user (told()), what was held goes no further; otherwise it
// is passed on when the object goes, so a message the operation did not tell is
// never lost.  Holds nest; a message goes to the innermost one.
class HeldMessages {
  public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // What has been held so far.
    const QStringList &held() const { return m_held; }
    // The operation has told the user of the failure: drop what was held.
    void told() { m_held.clear(); }

  private:
    friend class ErrorManager;
    QStringList m_held;
    HeldMessages *m_outer;
};

// Registers a procedure name with the error manager for the lifetime of the object.
class ProcedureScope {
  public:
    explicit ProcedureScope(QString name) : m_name(std::move(name))
    {
        ErrorManager::instance().pushProcedure(m_name);
    }
    ~ProcedureScope() { ErrorManager::instance().popProcedure(m_name); }
    ProcedureScope(const ProcedureScope &) = delete;
    ProcedureScope &operator=(const ProcedureScope &) = delete;

  private:
    QString m_name;
};

} // namespace dorvel::platform
