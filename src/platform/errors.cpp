#include "platform/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

namespace dorvel::platform {

namespace {
thread_local HeldMessages *innermostHold = nullptr;
} // namespace

HeldMessages::HeldMessages() : m_outer(innermostHold)
{
    innermostHold = this;
}

HeldMessages::~HeldMessages()
{
    innermostHold = m_outer;
    for (const QString &text : std::as_const(m_held))
        ErrorManager::instance().message(text);
}

ErrorManager &ErrorManager::instance()
{
    static ErrorManager manager;
    return manager;
}

ErrorManager::ErrorManager()
{
    useStandardError();
}

void ErrorManager::setSink(Sink sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

void ErrorManager::useStandardError()
{
    setSink([](const QString &procedure, const QString &text) {
        const QString line = procedure.isEmpty() ? text : procedure + QStringLiteral(": ") + text;
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    });
}

void ErrorManager::useMessageBoxes()
{
    setSink([](const QString &procedure, const QString &text) {
        auto show = [procedure, text] {
            QMessageBox box(QMessageBox::Warning, procedure.isEmpty() ? QStringLiteral("Dorvel") : procedure,
                            text, QMessageBox::Ok, QApplication::activeWindow());
            box.exec();
        };
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            show();
        else
            QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
    });
}

void ErrorManager::message(const QString &text)
{
    if (innermostHold) {
        innermostHold->m_held.append(text);
        return;
    }
    Sink sink;
    QString procedure;
    {
        std::lock_guard lock(m_mutex);
        sink = m_sink;
        procedure = m_procedures.isEmpty() ? QString() : m_procedures.last();
    }
    if (sink)
        sink(procedure, text);
}

void ErrorManager::pushProcedure(const QString &name)
{
    std::lock_guard lock(m_mutex);
    m_procedures.append(name);
}

void ErrorManager::popProcedure(const QString &name)
{
    std::lock_guard lock(m_mutex);
    const qsizetype i = m_procedures.lastIndexOf(name);
    if (i >= 0)
        m_procedures.removeAt(i);
}

QString ErrorManager::currentProcedure() const
{
    std::lock_guard lock(m_mutex);
    return m_procedures.isEmpty() ? QString() : m_procedures.last();
}

} // namespace dorvel::platform
