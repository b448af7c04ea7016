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

QSize paperSize(const QString &name)
{
    struct Paper {
        const char *name;
        int width, height;
    };
    static const Paper papers[] = {
        {"LETTER", 2159, 2794},
        {"LETTERSMALL", 2159, 2794},
        {"TABLOID", 2794, 4318},
        {"LEDGER", 4318, 2794},
        {"LEGAL", 2159, 3556},
        {"STATEMENT", 1397, 2159},
        {"EXECUTIVE", 1842, 2667},
        {"A3", 2970, 4200},
        {"A4", 2100, 2970},
        {"A4SMALL", 2100, 2970},
        {"A5", 1480, 2100},
        {"B4", 2500, 3540},
        {"B5", 1820, 2570},
        {"FOLIO", 2159, 3302},
        {"QUARTO", 2150, 2750},
        {"10X14", 2540, 3556},
        {"11X17", 2794, 4318},
        {"NOTE", 2159, 2794},
        {"ENV_9", 984, 2254},
        {"ENV_10", 1048, 2413},
        {"ENV_11", 1143, 2635},
        {"ENV_12", 1207, 2794},
        {"ENV_14", 1270, 2921},
        {"ENV_DL", 1100, 2200},
        {"ENV_C5", 1620, 2290},
        {"ENV_C3", 3240, 4580},
        {"ENV_C4", 2290, 3240},
        {"ENV_C6", 1140, 1620},
        {"ENV_C65", 1140, 2290},
        {"ENV_B4", 2500, 3530},
        {"ENV_B5", 1760, 2500},
        {"ENV_B6", 1760, 1250},
        {"ENV_ITALY", 1100, 2300},
        {"ENV_MONARCH", 984, 1905},
        {"ENV_PERSONAL", 921, 1651},
        {"FANFOLD_US", 3778, 2794},
        {"FANFOLD_STD_GERMAN", 2159, 3048},
        {"FANFOLD_LGL_GERMAN", 2159, 3302},
    };
    QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1String("PAPER:")))
        n = n.mid(6);
    // A paper code as the printer settings number them: the table is in their
    // order, 1 to 23 and 27 to 41 (24 to 26 are sheets the table leaves out).
    bool numeric = false;
    const int code = n.toInt(&numeric);
    if (numeric) {
        const int index = code <= 23 ? code - 1 : code - 4;
        if (code >= 1 && code != 24 && code != 25 && code != 26 && index < int(std::size(papers)))
            return QSize(papers[index].width, papers[index].height);
        return QSize();
    }
    for (const Paper &p : papers)
        if (n == QLatin1String(p.name))
            return QSize(p.width, p.height);
    return QSize();
}

} // namespace dorvel::platform::report
