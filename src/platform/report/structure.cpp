#include "platform/report/structure.h"

#include "platform/report/declaration.h"
#include "platform/report/txasection.h"

namespace dorvel::platform::report {

bool isBand(ItemKind k)
{
    return k == ItemKind::Form || k == ItemKind::Header || k == ItemKind::Detail || k == ItemKind::Footer;
}

int Structure::findBand(const QString &nameIn) const
{
    const QString name = nameIn.trimmed();
    for (const Item &it : items) {
        if (!isBand(it.kind))
            continue;
        if (it.use.compare(name, Qt::CaseInsensitive) == 0 ||
            it.label.compare(name, Qt::CaseInsensitive) == 0)
            return it.number;
    }
    return -1;
}

namespace {

int number(const Argument &a, bool *has)
{
    bool ok = false;
    const long long v = parseNumber(a.value, &ok);
    *has = ok;
    return ok ? int(qBound<long long>(-2147483647LL, v, 2147483647LL)) : 0;
}

// PAPER(name or code[, width, height]): a user-defined paper gives its width and
// height in thousandths of an inch, whatever the report's measure.
QSize declaredPaper(const Attribute &a)
{
    const QString kind = a.arg(0).value.trimmed().toUpper();
    if (kind == QLatin1String("PAPER:USER") || kind == QString::number(UserPaper)) {
        bool hasW = false, hasH = false;
        const int w = number(a.arg(1), &hasW), h = number(a.arg(2), &hasH);
        if (hasW && hasH && w > 0 && h > 0)
            return QSize(int(toTenthsOfMillimetre(w, Measure::Thous)),
                         int(toTenthsOfMillimetre(h, Measure::Thous)));
        return QSize();
    }
    return paperSize(kind);
}

void readAt(const Declaration &d, Item &it)
{
    const Attribute *at = d.find(QStringLiteral("AT"));
    if (!at)
        return;
    it.x = number(at->arg(0), &it.hasX);
    it.y = number(at->arg(1), &it.hasY);
    it.width = number(at->arg(2), &it.hasWidth);
    it.height = number(at->arg(3), &it.hasHeight);
}

void readFont(const Attribute &font, FontParts &parts)
{
    parts.typeface = font.arg(0).value.trimmed();
    bool has = false;
    parts.size = qMax(0, number(font.arg(1), &has));
    QColor c;
    if (colourFromText(font.arg(2).value, &c))
        parts.color = c;
    int style = 0;
    if (styleFromText(font.arg(3).value, &style))
        parts.style = style;
}

ItemKind kindOf(const QString &keyword)
{
    static const struct {
        const char *name;
        ItemKind kind;
    } kinds[] = {
        {"FORM", ItemKind::Form},     {"HEADER", ItemKind::Header}, {"DETAIL", ItemKind::Detail},
        {"FOOTER", ItemKind::Footer}, {"BREAK", ItemKind::Break},   {"STRING", ItemKind::String},
        {"TEXT", ItemKind::TextBox},  {"BOX", ItemKind::Box},       {"LINE", ItemKind::Line},
        {"IMAGE", ItemKind::Image},
    };
    for (const auto &k : kinds)
        if (keyword == QLatin1String(k.name))
            return k.kind;
    return ItemKind::Other;
}

// Structures that close with their own END.
bool opensStructure(const QString &keyword)
{
    static const char *const structures[] = {"FORM",   "HEADER", "DETAIL", "FOOTER", "BREAK", "GROUP",
                                             "OPTION", "SHEET",  "TAB",    "MENU",   "OLE"};
    for (const char *s : structures)
        if (keyword == QLatin1String(s))
            return true;
    return false;
}

const char *const totalAttributes[] = {"SUM", "CNT", "AVE", "MIN", "MAX", "TALLY", "RESET", "PAGE"};
const char *const bandFlowAttributes[] = {"PAGEBEFORE", "PAGEAFTER", "WITHNEXT",
                                          "WITHPRIOR",  "ALONE",     "ABSOLUTE"};

void readControlAttributes(const Declaration &d, Item &it, QStringList &notes)
{
    readAt(d, it);
    QStringList totals;
    for (const Attribute &a : d.attrs) {
        const QString &n = a.name;
        if (n == QLatin1String("USE"))
            it.use = a.arg(0).value.trimmed().toUpper();
        else if (n == QLatin1String("FONT"))
            readFont(a, it.font);
        else if (n == QLatin1String("LEFT") || n == QLatin1String("RIGHT") || n == QLatin1String("CENTER") ||
                 n == QLatin1String("DECIMAL")) {
            it.alignment = n == QLatin1String("LEFT")     ? Alignment::Left
                           : n == QLatin1String("RIGHT")  ? Alignment::Right
                           : n == QLatin1String("CENTER") ? Alignment::Center
                                                          : Alignment::Decimal;
            bool has = false;
            it.offset = number(a.arg(0), &has);
        } else if (n == QLatin1String("HIDE"))
            it.hidden = true;
        else if (n == QLatin1String("TRN"))
            it.transparent = true;
        else if (n == QLatin1String("PAGENO"))
            it.pageNumber = true;
        else if (n == QLatin1String("COLOR")) {
            QColor c;
            if (colourFromText(a.arg(0).value, &c))
                it.color = c;
        } else if (n == QLatin1String("FILL")) {
            QColor c;
            if (colourFromText(a.arg(0).value, &c))
                it.fill = c;
        } else if (n == QLatin1String("LINEWIDTH")) {
            bool has = false;
            it.lineWidth = qMax(0, number(a.arg(0), &has));
        } else {
            for (const char *t : totalAttributes)
                if (n == QLatin1String(t))
                    totals << n;
            for (const char *t : bandFlowAttributes)
                if (n == QLatin1String(t))
                    notes << QStringLiteral("línea %1: %2 no se aplica").arg(it.line).arg(n);
        }
    }
    if (!totals.isEmpty())
        notes << QStringLiteral("línea %1: %2 de %3 no se calcula; el control imprime su variable")
                     .arg(it.line)
                     .arg(totals.join(u'+'), it.use.isEmpty() ? it.keyword : it.use);
}

} // namespace

Structure buildStructure(const QList<SourceLine> &declarations, QString *error)
{
    Structure s;
    std::vector<int> open; // numbers of the structures not yet closed by END (bands, BREAK, GROUP ...)
    bool haveReport = false;
    for (const SourceLine &src : declarations) {
        const Declaration d = parseDeclaration(src.text);
        if (d.keyword().isEmpty())
            continue;
        if (!d.error.isEmpty())
            s.notes << QStringLiteral("línea %1: %2; se leyó hasta allí").arg(src.line).arg(d.error);
        if (!haveReport) {
            if (d.keyword() != QLatin1String("REPORT"))
                continue; // comments, anything before the REPORT line
            haveReport = true;
            Item rep;
            rep.kind = ItemKind::Report;
            rep.keyword = d.keyword();
            rep.label = d.label;
            rep.line = src.line;
            s.title = d.head.arg(0).value;
            readAt(d, rep);
            for (const Attribute &a : d.attrs) {
                Measure m;
                if (!a.hasParens && measureFromName(a.name, &m))
                    s.measure = m;
                else if (a.name == QLatin1String("FONT"))
                    readFont(a, rep.font);
                else if (a.name == QLatin1String("PAPER"))
                    s.paper = declaredPaper(a);
                else if (a.name == QLatin1String("LANDSCAPE"))
                    s.landscape = true;
                else if (a.name == QLatin1String("USE"))
                    rep.use = a.arg(0).value.trimmed().toUpper();
            }
            s.items.push_back(rep);
            continue;
        }
        if (d.isEnd()) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        Item it;
        it.number = s.count();
        it.keyword = d.keyword();
        it.label = d.label;
        it.kind = kindOf(d.keyword());
        it.line = src.line;
        const Argument headArg = d.head.arg(0);
        if (it.kind == ItemKind::String) {
            it.text = headArg.quoted ? headArg.value : headArg.raw;
            it.constant = headArg.quoted;
        } else if (it.kind == ItemKind::Image)
            it.imageFile = headArg.value.trimmed();
        readControlAttributes(d, it, s.notes);
        if (it.isPicture())
            it.picture = Picture::parse(it.text);
        for (int o : open)
            if (s.items[o].kind == ItemKind::Break)
                it.grouped = isBand(it.kind);
        if (!isBand(it.kind)) {
            for (auto o = open.rbegin(); o != open.rend(); ++o)
                if (isBand(s.items[*o].kind)) {
                    it.band = *o;
                    break;
                }
        }
        if (it.kind == ItemKind::Other)
            s.notes << QStringLiteral("línea %1: %2 no se imprime").arg(src.line).arg(d.keyword());
        else if (!isBand(it.kind) && it.kind != ItemKind::Break && it.band < 0)
            s.notes << QStringLiteral("línea %1: %2 fuera de toda banda no se imprime")
                           .arg(src.line)
                           .arg(d.keyword());
        else if (it.kind == ItemKind::Break)
            s.notes << QStringLiteral("línea %1: BREAK %2 imprime sus bandas sin cortes de grupo")
                           .arg(src.line)
                           .arg(d.head.arg(0).value);
        s.items.push_back(it);
        if (opensStructure(it.keyword))
            open.push_back(it.number);
    }
    if (!haveReport && error)
        *error = QStringLiteral("no hay declaración REPORT");
    return s;
}

} // namespace dorvel::platform::report
