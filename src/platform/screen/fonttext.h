#pragma once
// Colours and font styles handed over as text, read as numbers by the platform's
// one reader (platform/fontvalues.h), the report engine's too, so that a control is
// drawn as it prints.  A text that gives no colour reads as `fallback`, one that
// gives no style as 0 (drawn regular).
#include "platform/fontvalues.h"

#include <QString>

namespace dorvel::platform::screen {

// Platform colour numbers hold red in the low byte: 0x0000FF is red, 0xFF0000 blue.
namespace colors {
constexpr int None = -1;
constexpr int Black = 0x000000;
constexpr int Red = 0x0000FF;
constexpr int Blue = 0xFF0000;
constexpr int White = 0xFFFFFF;
constexpr int Silver = 0xC0C0C0;
constexpr int Gray = 0x808080;
} // namespace colors

namespace fontstyle = platform::fontstyle;

int colorFromText(const QString &text, int fallback = colors::Black);
int styleFromText(const QString &text);

} // namespace dorvel::platform::screen
