#pragma once
// A report structure: the report, its bands and their controls, numbered as the
// report engine addresses them.  The report itself is item 0; every band and
// control that follows is numbered 1, 2, 3 … in declaration order, bands counted
// like controls (BREAK structures and controls the engine does not print take a
// number too, so that the numbers stay those of the declaration).
//
// Positions and sizes are in the report's measure.  Band positions: the form,
// header and footer are placed on the page; detail bands flow down the body area
// (the report's own AT) and their x is counted from the body's left edge.
// Control positions are counted from their band's top left corner.
#include "platform/report/fontdesc.h"
#include "platform/report/picture.h"
#include "platform/report/units.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace dorvel::platform::report {

enum class ItemKind { Report, Form, Header, Detail, Footer, Break, String, TextBox, Box, Line, Image, Other };

enum class Alignment { Left, Right, Center, Decimal };

bool isBand(ItemKind k);

struct Item {
    int number = 0;
    ItemKind kind = ItemKind::Other;
    QString keyword;      // as declared: "STRING", "DETAIL", "CHECK"
    QString label;        // "Detail" in «Detail DETAIL,...»
    QString use;          // "?DETAIL", "CLI:INTERNO", upper-cased
    int band = -1;        // number of the band holding a control; -1 for bands
    bool grouped = false; // a band inside a BREAK: a group header or footer
    int line = 0;         // source line of the declaration

    // geometry in the report's measure; a part not declared is 0 with has* false
    int x = 0, y = 0, width = 0, height = 0;
    bool hasX = false, hasY = false, hasWidth = false, hasHeight = false;

    FontParts font;
    Alignment alignment = Alignment::Left;
    int offset = 0;
    bool hidden = false;

    QString text;    // constant text, or a picture (starts with '@')
    Picture picture; // read from `text` when it is a picture
    QString imageFile;
    bool pageNumber = false;     // PAGENO
    int lineWidth = 0;           // 0 = the thinnest line
    std::optional<QColor> color; // line or border colour; background of a string
    std::optional<QColor> fill;  // box fill
    bool transparent = false;    // TRN

    bool constant = false; // declared as a quoted text: never a picture

    bool isPicture() const { return !constant && text.startsWith(u'@'); }
};

struct Structure {
    std::vector<Item> items; // items[n].number == n; items[0] is the report
    QString title;           // REPORT('title')
    Measure measure = Measure::Thous;
    QSize paper; // declared paper (portrait), tenths of a millimetre
    bool landscape = false;
    QStringList notes; // what was read but is not printed, one line each

    int count() const { return int(items.size()); }
    bool valid(int n) const { return n >= 0 && n < count(); }
    // The band with this use name ("?DETAIL1") or label ("Detail1"), case-insensitive; -1 if none.
    int findBand(const QString &name) const;
};

// Builds the structure from the declarations of one REPORT section.  error gets
// a text when the section holds no REPORT declaration.
struct SourceLine;
Structure buildStructure(const QList<SourceLine> &declarations, QString *error);

} // namespace dorvel::platform::report
