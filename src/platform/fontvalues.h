#pragma once
// Colours and font styles written as text, read as numbers: the one reader for the
// screen (the designer draws with it) and the report engine (which prints with it),
// so that a control looks on screen as it prints.
//
// A colour is a number, decimal or hexadecimal with a closing H ("255", "0FF0000H"),
// blue-green-red with red in the low byte, or an equate COLOR:name (letter case
// ignored), the named colours and the usual look of the system colours
// (COLOR:BTNFACE, COLOR:WINDOWTEXT ...).  A number with the top bit set names a
// system colour by its index and reads as the usual text colour, black.  Blank,
// unknown text, COLOR:NONE and negative numbers give no colour.
//
// A style is a number or a sum of equates FONT:name joined by "+": the weight in its
// low 12 bits (FONT:thin 100 ... FONT:regular 400, FONT:semibold 600, FONT:bold 700
// ... FONT:heavy 900), FONT:italic 1000H, FONT:underline 2000H, FONT:strikeout 4000H.
// FONT:weight names the weight part itself (the mask 0FFFH), not a weight: as a term
// of a style it adds nothing, and a style without a weight is drawn regular.  Blank
// text, or any unknown term, gives no style.
#include <QString>
#include <optional>

namespace dorvel::platform {

namespace fontstyle {
inline constexpr int Regular = 400;
inline constexpr int Normal = Regular;
inline constexpr int Bold = 700;
inline constexpr int WeightMask = 0xFFF; // FONT:weight
inline constexpr int Italic = 0x1000;
inline constexpr int Underline = 0x2000;
inline constexpr int Strikeout = 0x4000;
} // namespace fontstyle

// The colour as a blue-green-red number (0 to FFFFFFH); empty for no colour.
std::optional<int> colourValue(const QString &text);
// The style number; empty for no style.
std::optional<int> styleValue(const QString &text);

} // namespace dorvel::platform
