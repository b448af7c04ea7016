/*
 * Turns the text of a colour or a style into a number. Both readers try a plain number first and
 * then a name in their own table of equates, so an empty result from the first step leads to the
 * second, and an empty result from both means the text is unknown. A colour is one such term,
 * while a style adds up several.
 */
#include "platform/fontvalues.h"

#include <QStringList>

namespace dorvel::platform {

namespace {

// "255", "-1", "0FF0000H" (a hexadecimal number starts with a digit and ends in H).
std::optional<long long> number(const QString &textIn)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    long long v = 0;
    // The leading digit is required, so "10H" is 16 but "FFH" is no number; the H must be cut off
    // before the conversion.
    if (text.size() > 1 && (text.back() == u'H' || text.back() == u'h') && text.at(0).isDigit())
        v = text.chopped(1).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// The value of an equate `prefix`name, letter case ignored.
template <class Equate, size_t N>
std::optional<long long> equate(const QString &text, QLatin1StringView prefix, const Equate (&equates)[N])
{
    // Names are compared in capitals, so the prefix and the table entries must be written in
    // capitals.
    const QString t = text.trimmed().toUpper();
    if (!t.startsWith(prefix))
        return std::nullopt;
    const QString name = t.mid(prefix.size());
    for (const Equate &e : equates)
        if (name == QLatin1StringView(e.name))
            return e.value;
    return std::nullopt;
}

struct Equate {
    const char *name;
    long long value;
};

// Blue-green-red; the system colours as their usual look.
constexpr Equate colourEquates[] = {
    {"BLACK", 0x000000},   {"MAROON", 0x000080},     {"GREEN", 0x008000},    {"OLIVE", 0x008080},
    {"NAVY", 0x800000},    {"PURPLE", 0x800080},     {"TEAL", 0x808000},     {"GRAY", 0x808080},
    {"GREY", 0x808080},    {"SILVER", 0xC0C0C0},     {"RED", 0x0000FF},      {"LIME", 0x00FF00},
    {"YELLOW", 0x00FFFF},  {"BLUE", 0xFF0000},       {"FUCHSIA", 0xFF00FF},  {"AQUA", 0xFFFF00},
    {"WHITE", 0xFFFFFF},   {"WINDOWTEXT", 0x000000}, {"WINDOW", 0xFFFFFF},   {"BTNFACE", 0xC0C0C0},
    {"BTNTEXT", 0x000000}, {"BTNSHADOW", 0x808080},  {"GRAYTEXT", 0x808080}, {"CAPTIONTEXT", 0x000000},
};

constexpr Equate styleEquates[] = {
    {"THIN", 100},
    {"EXTRALIGHT", 200},
    {"LIGHT", 300},
    {"REGULAR", fontstyle::Regular},
    {"NORMAL", fontstyle::Regular},
    {"MEDIUM", 500},
    {"SEMIBOLD", 600},
    {"BOLD", fontstyle::Bold},
    {"EXTRABOLD", 800},
    {"HEAVY", 900},
    {"WEIGHT", 0}, // the weight part itself: adds no weight
    {"ITALIC", fontstyle::Italic},
    {"UNDERLINE", fontstyle::Underline},
    {"STRIKEOUT", fontstyle::Strikeout},
};

} // namespace

std::optional<int> colourValue(const QString &text)
{
    std::optional<long long> v = number(text);
    if (!v)
        v = equate(text, QLatin1StringView("COLOR:"), colourEquates);
    if (!v || *v < 0)
        return std::nullopt; // unknown, COLOR:NONE and the other "no colour" values
    // The value is still a long long here: 80000005H stays positive and gets this far, while as a
    // 32-bit int it would be negative.
    if (*v & 0x80000000LL)
        return 0; // a system colour by its index: the usual text colour
    return int(*v & 0xFFFFFF);
}

std::optional<int> styleValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    long long total = 0;
    for (const QString &term : text.split(u'+')) {
        std::optional<long long> v = number(term);
        if (!v)
            v = equate(term, QLatin1StringView("FONT:"), styleEquates);
        // An empty term counts as unknown, so "FONT:bold+" gives no style.
        if (!v)
            return std::nullopt;
        // "FONT:bold+FONT:italic" gives 700 + 4096 = 4796, the weight and the italic bit side by
        // side.
        total += *v;
    }
    if (total < 0 || total > 0x7FFFFFFF)
        return std::nullopt;
    return int(total);
}

} // namespace dorvel::platform
