#include "platform/debugout.h"

#include <QLoggingCategory>

namespace dorvel::platform {

Q_LOGGING_CATEGORY(lcTrace, "dorvel.trace", QtWarningMsg)

namespace {
bool traceOn()
{
    static const bool on = qEnvironmentVariableIntValue("DORVEL_TRACE") != 0;
    return on;
}
} // namespace

bool tracing()
{
    return traceOn() || lcTrace().isDebugEnabled();
}

void trace(const QString &line)
{
    if (traceOn())
        qCWarning(lcTrace).noquote() << line;
    else
        qCDebug(lcTrace).noquote() << line;
}

} // namespace dorvel::platform
