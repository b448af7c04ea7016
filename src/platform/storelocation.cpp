#include "platform/storelocation.h"

#include "platform/datafolder.h"
#include "platform/settings.h"

#include <mutex>

namespace dorvel::platform {

namespace {
std::mutex g_mutex;
QString g_location;
} // namespace

QString storeLocation()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_location.isEmpty())
            return g_location;
    }
    const QString server = Settings::instance()
                               .value(QStringLiteral("Almacen"), QStringLiteral("Servidor"))
                               .toString()
                               .trimmed();
    return server.isEmpty() ? dataFolder() : server;
}

void setStoreLocation(const QString &location)
{
    std::lock_guard lock(g_mutex);
    g_location = location;
}

} // namespace dorvel::platform
