#include "platform/report/fontdesc.h"

#include <QStringList>

namespace dorvel::platform::report {

ResolvedFont ResolvedFont::with(const FontParts &parts) const
{
    ResolvedFont f = *this;
    if (!parts.typeface.isEmpty())
        f.typeface = parts.typeface;
    if (parts.size > 0)
        f.size = parts.size;
    if (parts.color)
        f.color = *parts.color;
    if (parts.style)
        f.style = *parts.style;
    return f;
}

bool colourFromText(const QString &text, QColor *out)
{
    const std::optional<int> bgr = colourValue(text);
    if (!bgr)
        return false;
    *out = QColor(*bgr & 0xFF, (*bgr >> 8) & 0xFF, (*bgr >> 16) & 0xFF);
    return true;
}

bool styleFromText(const QString &text, int *out)
{
    const std::optional<int> style = styleValue(text);
    if (!style)
        return false;
    *out = *style;
    return true;
}

} // namespace dorvel::platform::report
