#pragma once
// Fonts and colours as report declarations and stored layouts write them.
//
// Colour and style texts are read by the platform's one reader
// (platform/fontvalues.h), the designer's too.  Each part of a font that a
// declaration leaves out is taken from the band, and then from the report.
#include "platform/fontvalues.h"

#include <QColor>
#include <QString>
#include <optional>

namespace dorvel::platform::report {

namespace fontstyle = platform::fontstyle;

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
