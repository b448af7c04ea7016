#pragma once
// A page as a display list: what is drawn where, in the report's measure, in the
// order it is drawn (form first, then header, detail bands, footer).  Every
// output (preview, printer, PDF, PNG) paints these lists with paintPage().
#include "platform/report/fontdesc.h"
#include "platform/report/structure.h"
#include "platform/report/units.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace dorvel::platform::report {

struct DrawItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    int control = 0; // the number of the control that drew it
    QRectF rect;     // for a line: from topLeft() to bottomRight()
    QString text;
    ResolvedFont font;
    Alignment alignment = Alignment::Left;
    double offset = 0;
    bool wrap = false;    // a text box: the text wraps inside rect
    double lineWidth = 0; // in the measure; 0 = the thinnest line
    QColor pen = Qt::black;
    std::optional<QColor> fill;
    QString imagePath; // resolved path; empty = no picture declared
    // An image's text, when set, is shown in its frame if the picture cannot be.
};

struct Page {
    int number = 1;
    Measure measure = Measure::Thous;
    QSizeF size; // as printed (landscape already turned), in the measure
    bool landscape = false;
    QSize paperTenthsMm; // the paper, portrait, tenths of a millimetre
    std::vector<DrawItem> items;

    // The items a control drew on this page.
    std::vector<const DrawItem *> itemsOf(int control) const;
};

} // namespace dorvel::platform::report
