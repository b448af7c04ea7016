#include "fonttext.h"

#include <QHash>

namespace dorvel::platform::screen {

namespace {

const QHash<QString, int> &colorNames()
{
    static const QHash<QString, int> names{
        {QStringLiteral("none"), colors::None}, {QStringLiteral("black"), 0x000000},
        {QStringLiteral("maroon"), 0x000080},   {QStringLiteral("green"), 0x008000},
        {QStringLiteral("olive"), 0x008080},    {QStringLiteral("navy"), 0x800000},
        {QStringLiteral("purple"), 0x800080},   {QStringLiteral("teal"), 0x808000},
        {QStringLiteral("gray"), 0x808080},     {QStringLiteral("silver"), 0xC0C0C0},
        {QStringLiteral("red"), 0x0000FF},      {QStringLiteral("lime"), 0x00FF00},
        {QStringLiteral("yellow"), 0x00FFFF},   {QStringLiteral("blue"), 0xFF0000},
        {QStringLiteral("fuschia"), 0xFF00FF},  {QStringLiteral("fuchsia"), 0xFF00FF},
        {QStringLiteral("aqua"), 0xFFFF00},     {QStringLiteral("white"), 0xFFFFFF},
    };
    return names;
}

const QHash<QString, int> &styleNames()
{
    static const QHash<QString, int> names{
        {QStringLiteral("thin"), 100},
        {QStringLiteral("regular"), 400},
        {QStringLiteral("normal"), 400},
        {QStringLiteral("bold"), 700},
        {QStringLiteral("weight"), 400},
        {QStringLiteral("italic"), fontstyle::Italic},
        {QStringLiteral("underline"), fontstyle::Underline},
        {QStringLiteral("strikeout"), fontstyle::Strikeout},
    };
    return names;
}

bool number(const QString &t, int &out)
{
    bool ok = false;
    QString s = t.trimmed();
    int base = 10;
    if (s.endsWith(QLatin1Char('h'), Qt::CaseInsensitive)) {
        s.chop(1);
        base = 16;
    }
    const qlonglong v = s.toLongLong(&ok, base);
    if (ok)
        out = static_cast<int>(v);
    return ok;
}

} // namespace

int colorFromText(const QString &text, int fallback)
{
    const QString t = text.trimmed();
    int n = 0;
    if (t.isEmpty())
        return fallback;
    if (number(t, n))
        return n;
    const int colon = t.indexOf(QLatin1Char(':'));
    const QString name = (colon >= 0 ? t.mid(colon + 1) : t).trimmed().toLower();
    return colorNames().value(name, fallback);
}

int styleFromText(const QString &text)
{
    const QString t = text.trimmed();
    int n = 0;
    if (t.isEmpty())
        return 0;
    if (number(t, n))
        return n;
    int style = 0;
    int weight = 0;
    for (const QString &part : t.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        const int colon = p.indexOf(QLatin1Char(':'));
        const QString name = (colon >= 0 ? p.mid(colon + 1) : p).trimmed().toLower();
        if (number(name, n)) {
            style |= n;
            continue;
        }
        const int v = styleNames().value(name, 0);
        if (v > 0 && v < 0x1000)
            weight = v;
        else
            style |= v;
    }
    return style | weight;
}

} // namespace dorvel::platform::screen
