#include "fonttext.h"

namespace dorvel::platform::screen {

int colorFromText(const QString &text, int fallback)
{
    return colourValue(text).value_or(fallback);
}

int styleFromText(const QString &text)
{
    return styleValue(text).value_or(0);
}

} // namespace dorvel::platform::screen
