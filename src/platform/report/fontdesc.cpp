#include "platform/report/fontdesc.h"

#include "platform/report/declaration.h"

#include <QStringList>

namespace dorvel::platform::report {

namespace {

QColor fromBgr(long long v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// COLOR:xxx equates, as blue-green-red values; system colours as their usual look.
bool colourEquate(const QString &name, long long *bgr)
{
    struct Equate {
        const char *name;
        long long bgr;
    };
    static const Equate equates[] = {
        {"BLACK", 0x000000},   {"MAROON", 0x000080},     {"GREEN", 0x008000},    {"OLIVE", 0x008080},
        {"NAVY", 0x800000},    {"PURPLE", 0x800080},     {"TEAL", 0x808000},     {"GRAY", 0x808080},
        {"GREY", 0x808080},    {"SILVER", 0xC0C0C0},     {"RED", 0x0000FF},      {"LIME", 0x00FF00},
        {"YELLOW", 0x00FFFF},  {"BLUE", 0xFF0000},       {"FUCHSIA", 0xFF00FF},  {"AQUA", 0xFFFF00},
        {"WHITE", 0xFFFFFF},   {"WINDOWTEXT", 0x000000}, {"WINDOW", 0xFFFFFF},   {"BTNFACE", 0xC0C0C0},
        {"BTNTEXT", 0x000000}, {"BTNSHADOW", 0x808080},  {"GRAYTEXT", 0x808080}, {"CAPTIONTEXT", 0x000000},
    };
    QString n = name.trimmed().toUpper();
    if (!n.startsWith(QLatin1String("COLOR:")))
        return false;
    n = n.mid(6);
    for (const Equate &e : equates)
        if (n == QLatin1String(e.name)) {
            *bgr = e.bgr;
            return true;
        }
    return false;
}

bool styleEquate(const QString &name, int *value)
{
    struct Equate {
        const char *name;
        int value;
    };
    static const Equate equates[] = {
        {"THIN", 100},
        {"EXTRALIGHT", 200},
        {"LIGHT", 300},
        {"REGULAR", 400},
        {"NORMAL", 400},
        {"MEDIUM", 500},
        {"SEMIBOLD", 600},
        {"BOLD", 700},
        {"EXTRABOLD", 800},
        {"HEAVY", 900},
        {"WEIGHT", 0},
        {"ITALIC", fontstyle::Italic},
        {"UNDERLINE", fontstyle::Underline},
        {"STRIKEOUT", fontstyle::Strikeout},
    };
    QString n = name.trimmed().toUpper();
    if (!n.startsWith(QLatin1String("FONT:")))
        return false;
    n = n.mid(5);
    for (const Equate &e : equates)
        if (n == QLatin1String(e.name)) {
            *value = e.value;
            return true;
        }
    return false;
}

} // namespace

ResolvedFont ResolvedFont::with(const FontParts &parts) const
{
    ResolvedFont f = *this;
    if (!parts.typeface.isEmpty())
        f.typeface = parts.typeface;
    if (parts.size > 0)
        f.size = parts.size;
    if (parts.color)
        f.color = *parts.color;
    if (parts.style)
        f.style = *parts.style;
    return f;
}

bool colourFromText(const QString &text, QColor *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    long long v = parseNumber(t, &ok);
    if (!ok && !colourEquate(t, &v))
        return false;
    if (v < 0)
        return false; // COLOR:NONE and other "no colour" values
    if (v & 0x80000000LL) {
        // a system colour index: show it as the usual text colour
        v = 0;
    }
    *out = fromBgr(v);
    return true;
}

bool styleFromText(const QString &text, int *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int total = 0;
    for (const QString &term : t.split(u'+')) {
        bool ok = false;
        int v = int(parseNumber(term, &ok));
        if (!ok && !styleEquate(term, &v))
            return false;
        total += v;
    }
    if (total < 0)
        return false;
    *out = total;
    return true;
}

} // namespace dorvel::platform::report
