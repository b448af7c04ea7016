#pragma once
// The report's measure and the paper.  Positions and sizes of a report are in its
// own measure (thousandths of an inch, millimetres or points); the printer takes a
// user-defined paper in tenths of a millimetre.
#include <QSize>
#include <QString>

namespace dorvel::platform::report {

enum class Measure { Thous, Millimetres, Points };

// "THOUS", "MM", "POINTS" (blank or anything else: false).
bool measureFromName(const QString &name, Measure *out);
// How many units of the measure make an inch.
double unitsPerInch(Measure m);
// A length in the measure as tenths of a millimetre, rounded to the nearest.
long long toTenthsOfMillimetre(long long value, Measure m);
// Tenths of a millimetre back into the measure (not rounded).
double fromTenthsOfMillimetre(double tenths, Measure m);

// The user-defined paper code of the printer settings.
inline constexpr int UserPaper = 256;

// The papers, the one table every part takes paper sizes from (the import, the
// designer's page settings and the engine): width and height of the page in
// thousandths of an inch, listed in the order of the printer settings' paper codes
// (code n is entry n, 1 to 41).
struct Paper {
    const char *name;    // as written in PAPER(...): "PAPER:A4"
    int widthThous;      // portrait width, thousandths of an inch
    int heightThous;     // portrait height, thousandths of an inch
    bool millimetreSize; // has a size in millimetres (A4, Legal, Letter)
    bool printable;      // a size a printer takes (the three sheets are not)
};

// The paper named exactly `name` ("PAPER:A4", the whole name, letter case as
// written); null when there is none.
const Paper *paperNamed(const QString &name);

// A paper's page size in a report measure, as the layout store keeps it: in
// thousandths of an inch as listed; in points converted from them, each side
// divided by 13.88888889 and truncated toward zero (Letter is 611 × 791); in
// millimetres rounded to the nearest, only for a paper with a millimetre size
// (Letter is 216 × 279).  False, and the sizes untouched, when the paper has no
// size in the measure.
bool paperSizeIn(const Paper &paper, Measure m, int *width, int *height);

// Paper size (width × height, portrait) in tenths of a millimetre for a name as
// written in PAPER(...): "PAPER:A4", "A4", a paper code "9" (letter case and blanks
// around it ignored); an invalid size when the name is not a printable paper.
QSize paperSize(const QString &name);

} // namespace dorvel::platform::report
