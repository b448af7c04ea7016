#include "platform/report/report.h"

#include "platform/report/txasection.h"

#include <algorithm>

namespace dorvel::platform::report {

std::vector<const DrawItem *> Page::itemsOf(int control) const
{
    std::vector<const DrawItem *> out;
    for (const DrawItem &d : items)
        if (d.control == control)
            out.push_back(&d);
    return out;
}

Report::Report(Structure structure) : m_s(std::move(structure))
{
    m_children.resize(m_s.items.size());
    for (const Item &it : m_s.items) {
        if (it.band >= 0)
            m_children[size_t(it.band)].push_back(it.number);
        if (it.grouped)
            continue;
        if (it.kind == ItemKind::Form && m_form < 0)
            m_form = it.number;
        else if (it.kind == ItemKind::Header && m_header < 0)
            m_header = it.number;
        else if (it.kind == ItemKind::Footer && m_footer < 0)
            m_footer = it.number;
    }
    m_paper = m_s.paper.isValid() ? m_s.paper : paperSize(QStringLiteral("PAPER:A4"));
    m_landscape = m_s.landscape;
}

Report Report::fromTxa(const QString &txaText, const QString &procedure, QString *error)
{
    const QList<SourceLine> section = reportSection(txaText, procedure);
    if (section.isEmpty()) {
        if (error)
            *error = QStringLiteral("no hay listado %1").arg(procedure);
        return Report();
    }
    QString buildError;
    Structure s = buildStructure(section, &buildError);
    if (!buildError.isEmpty()) {
        if (error)
            *error = buildError;
        return Report();
    }
    return Report(std::move(s));
}

void Report::setX(int n, int v)
{
    if (Item *it = edit(n)) {
        it->x = v;
        it->hasX = true;
    }
}

void Report::setY(int n, int v)
{
    if (Item *it = edit(n)) {
        it->y = v;
        it->hasY = true;
    }
}

void Report::setWidth(int n, int v)
{
    if (Item *it = edit(n)) {
        it->width = v;
        it->hasWidth = true;
    }
}

void Report::setHeight(int n, int v)
{
    if (Item *it = edit(n)) {
        it->height = v;
        it->hasHeight = true;
    }
}

void Report::setText(int n, const QString &text)
{
    Item *it = edit(n);
    if (!it)
        return;
    if (it->kind == ItemKind::Image) {
        it->imageFile = text.trimmed();
    } else if (it->kind == ItemKind::String || it->kind == ItemKind::TextBox) {
        // As with the text property of a string: a text starting with '@' is its new picture.
        it->text = text;
        it->constant = false;
        it->picture = it->isPicture() ? Picture::parse(text) : Picture();
    }
}

void Report::setLineWidth(int n, int width)
{
    Item *it = edit(n);
    if (it && width > 0 && (it->kind == ItemKind::Box || it->kind == ItemKind::Line))
        it->lineWidth = width;
}

void Report::setTypeface(int n, const QString &typeface)
{
    Item *it = edit(n);
    if (it && !typeface.trimmed().isEmpty())
        it->font.typeface = typeface.trimmed();
}

void Report::setFontSize(int n, int points)
{
    Item *it = edit(n);
    if (it && points > 0)
        it->font.size = points;
}

void Report::setFontColor(int n, const QString &colour)
{
    Item *it = edit(n);
    QColor c;
    if (it && colourFromText(colour, &c))
        it->font.color = c;
}

void Report::setFontStyle(int n, const QString &style)
{
    Item *it = edit(n);
    int v = 0;
    if (it && styleFromText(style, &v))
        it->font.style = v;
}

void Report::setHidden(int n, bool hidden)
{
    if (Item *it = edit(n))
        it->hidden = hidden;
}

void Report::setAlignment(int n, Alignment a, int offset)
{
    if (Item *it = edit(n)) {
        it->alignment = a;
        it->offset = offset;
    }
}

void Report::setPaperHeight(long long tenthsMm)
{
    if (tenthsMm > 0)
        m_paper.setHeight(int(std::min(tenthsMm, MaxPaperTenthsMm)));
    m_paperKind = UserPaper;
}

void Report::setPaperWidth(long long tenthsMm)
{
    if (tenthsMm > 0)
        m_paper.setWidth(int(std::min(tenthsMm, MaxPaperTenthsMm)));
    m_paperKind = UserPaper;
}

void Report::setValue(const QString &use, const QVariant &value)
{
    m_values.insert(use.trimmed().toUpper(), value);
}

} // namespace dorvel::platform::report
