#pragma once
// Fonts and colours as report declarations and stored layouts write them.
//
// A colour is a number (decimal or hexadecimal with H, blue-green-red as the
// Windows COLORREF) or an equate such as COLOR:Red; a style is a number or a sum
// of equates, FONT:bold+FONT:italic: the weight in its low 12 bits (400 regular,
// 700 bold), 1000H italic, 2000H underline, 4000H strikeout.  Each part of a font
// that a declaration leaves out is taken from the band, and then from the report.
#include <QColor>
#include <QString>
#include <optional>

namespace dorvel::platform::report {

namespace fontstyle {
inline constexpr int Regular = 400;
inline constexpr int Bold = 700;
inline constexpr int WeightMask = 0xFFF;
inline constexpr int Italic = 0x1000;
inline constexpr int Underline = 0x2000;
inline constexpr int Strikeout = 0x4000;
} // namespace fontstyle

// The parts of a font that a declaration (or a later setting) gives; empty = inherited.
struct FontParts {
    QString typeface;
    int size = 0; // points; 0 = inherited
    std::optional<QColor> color;
    std::optional<int> style;
};

// A font with every part known.
struct ResolvedFont {
    QString typeface = QStringLiteral("Arial");
    int size = 10; // points
    QColor color = Qt::black;
    int style = fontstyle::Regular;

    bool operator==(const ResolvedFont &) const = default;
    // Fills the parts that `parts` gives.
    ResolvedFont with(const FontParts &parts) const;
};

// A colour text; false (and *out untouched) for blank, COLOR:NONE or unknown text.
bool colourFromText(const QString &text, QColor *out);
// A style text; false for blank or unknown text.
bool styleFromText(const QString &text, int *out);

} // namespace dorvel::platform::report
