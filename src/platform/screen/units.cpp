/*
 * Derives the pixel bases for dialog units from a font's metrics.
 */
#include "units.h"

#include <QFont>
#include <QFontMetrics>

namespace dorvel::platform::screen {

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetrics fm(font);
    const int avg =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // 52 letters over 26 is twice the average width, so 338 gives 13, halved and rounded to 7.
    m_baseX = qMax(4, (avg / 26 + 1) / 2);
    m_baseY = qMax(8, fm.height());
}

} // namespace dorvel::platform::screen
