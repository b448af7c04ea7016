#include "cursores.h"

#include "platform/settings.h"

#include <QDir>

namespace dorvel::designer {

QString cursorManoRed()
{
    const QString carpeta = platform::Settings::instance()
                                .value(QStringLiteral("Cursores"), QStringLiteral("CarpetaRed"))
                                .toString();
    if (carpeta.trimmed().isEmpty())
        return QStringLiteral("@hand");
    return QDir(carpeta.trimmed()).filePath(QStringLiteral("Hand.cur"));
}

} // namespace dorvel::designer
