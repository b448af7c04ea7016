#include "platform/report/units.h"

#include <iterator>

#include <cmath>

namespace dorvel::platform::report {

bool measureFromName(const QString &name, Measure *out)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("THOUS"))
        *out = Measure::Thous;
    else if (n == QLatin1String("MM"))
        *out = Measure::Millimetres;
    else if (n == QLatin1String("POINTS"))
        *out = Measure::Points;
    else
        return false;
    return true;
}

double unitsPerInch(Measure m)
{
    switch (m) {
    case Measure::Thous:
        return 1000.0;
    case Measure::Millimetres:
        return 25.4;
    case Measure::Points:
        return 72.0;
    }
    return 1000.0;
}

long long toTenthsOfMillimetre(long long value, Measure m)
{
    switch (m) {
    case Measure::Millimetres:
        return value * 10;
    case Measure::Thous: // 1 thou = 0.254 tenths of a millimetre
        return (value * 254 + (value >= 0 ? 500 : -500)) / 1000;
    case Measure::Points: // 1 point = 254/72 tenths of a millimetre
        return (value * 254 + (value >= 0 ? 36 : -36)) / 72;
    }
    return value;
}

double fromTenthsOfMillimetre(double tenths, Measure m)
{
    return tenths / 254.0 * unitsPerInch(m);
}

namespace {

// Width and height in thousandths of an inch.  The three sheets share 10000 by 10000
// and ENV_B6 is wider than high: that is how the printer drivers report them.
constexpr Paper papers[] = {
    {"PAPER:LETTER", 8500, 11000, true, true},
    {"PAPER:LETTERSMALL", 8500, 11000, false, true},
    {"PAPER:TABLOID", 11000, 17000, false, true},
    {"PAPER:LEDGER", 17000, 11000, false, true},
    {"PAPER:LEGAL", 8500, 14000, true, true},
    {"PAPER:STATEMENT", 5500, 8500, false, true},
    {"PAPER:EXECUTIVE", 7250, 10500, false, true},
    {"PAPER:A3", 11688, 16500, false, true},
    {"PAPER:A4", 8250, 11688, true, true},
    {"PAPER:A4SMALL", 8250, 11688, false, true},
    {"PAPER:A5", 5844, 8250, false, true},
    {"PAPER:B4", 9842, 13937, false, true},
    {"PAPER:B5", 7165, 10118, false, true},
    {"PAPER:FOLIO", 8500, 13000, false, true},
    {"PAPER:QUARTO", 8464, 10826, false, true},
    {"PAPER:10X14", 10000, 14000, false, true},
    {"PAPER:11X17", 11000, 17000, false, true},
    {"PAPER:NOTE", 8500, 11000, false, true},
    {"PAPER:ENV_9", 3875, 8875, false, true},
    {"PAPER:ENV_10", 4125, 9500, false, true},
    {"PAPER:ENV_11", 4500, 10375, false, true},
    {"PAPER:ENV_12", 4500, 11000, false, true},
    {"PAPER:ENV_14", 5000, 11500, false, true},
    {"PAPER:CSHEET", 10000, 10000, false, false},
    {"PAPER:DSHEET", 10000, 10000, false, false},
    {"PAPER:ESHEET", 10000, 10000, false, false},
    {"PAPER:ENV_DL", 4330, 8660, false, true},
    {"PAPER:ENV_C5", 6377, 9015, false, true},
    {"PAPER:ENV_C3", 12755, 18031, false, true},
    {"PAPER:ENV_C4", 9015, 12755, false, true},
    {"PAPER:ENV_C6", 4488, 6377, false, true},
    {"PAPER:ENV_C65", 4488, 9015, false, true},
    {"PAPER:ENV_B4", 9842, 13897, false, true},
    {"PAPER:ENV_B5", 6929, 9842, false, true},
    {"PAPER:ENV_B6", 6929, 4921, false, true},
    {"PAPER:ENV_ITALY", 4330, 9055, false, true},
    {"PAPER:ENV_MONARCH", 3875, 7500, false, true},
    {"PAPER:ENV_PERSONAL", 3625, 6500, false, true},
    {"PAPER:FANFOLD_US", 4875, 11000, false, true},
    {"PAPER:FANFOLD_STD_GERMAN", 8500, 12000, false, true},
    {"PAPER:FANFOLD_LGL_GERMAN", 8500, 13000, false, true},
};

// Thousandths of an inch in the measure, as the layout store keeps page sizes.
int fromThous(int thous, Measure m)
{
    switch (m) {
    case Measure::Thous:
        return thous;
    case Measure::Points: // ÷ 13.88888889, truncated toward zero
        return int(static_cast<long long>(thous) * 100000000 / 1388888889);
    case Measure::Millimetres: // × 0.0254, rounded to the nearest
        return int((static_cast<long long>(thous) * 254 + (thous >= 0 ? 5000 : -5000)) / 10000);
    }
    return thous;
}

} // namespace

const Paper *paperNamed(const QString &name)
{
    for (const Paper &p : papers)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

bool paperSizeIn(const Paper &paper, Measure m, int *width, int *height)
{
    if (m == Measure::Millimetres && !paper.millimetreSize)
        return false;
    *width = fromThous(paper.widthThous, m);
    *height = fromThous(paper.heightThous, m);
    return true;
}

QSize paperSize(const QString &name)
{
    QString n = name.trimmed().toUpper();
    if (!n.startsWith(QLatin1String("PAPER:")))
        n.prepend(QLatin1String("PAPER:"));
    // A paper code as the printer settings number them: the table is in their order.
    bool numeric = false;
    const int code = n.mid(6).toInt(&numeric);
    const Paper *p = nullptr;
    if (numeric)
        p = code >= 1 && code <= int(std::size(papers)) ? &papers[code - 1] : nullptr;
    else
        p = paperNamed(n);
    if (!p || !p->printable)
        return QSize();
    return QSize(int(toTenthsOfMillimetre(p->widthThous, Measure::Thous)),
                 int(toTenthsOfMillimetre(p->heightThous, Measure::Thous)));
}

} // namespace dorvel::platform::report
