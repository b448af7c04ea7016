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

// Paper size (width × height, portrait) in tenths of a millimetre for a name as
// written in PAPER(...): "PAPER:A4", "PAPER:LETTER" ...; an invalid size when the
// name is not known.
QSize paperSize(const QString &name);

} // namespace dorvel::platform::report
