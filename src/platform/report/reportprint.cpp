// Printing an open report: pages, the body area and where each band goes.
//
// A page is open from the first band printed on it until the next band does not
// fit (or close()).  Opening a page draws the form and the page header; closing
// it draws the footer with the page's number and hands the page to the sink.
// m_cursor is the top of the free part of the body area.  A band taller than the
// whole body area is printed alone on its page rather than never.
#include "platform/report/report.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

namespace dorvel::platform::report {

namespace {

QRectF rectOf(double x, double y, const Item &c)
{
    return QRectF(x + c.x, y + c.y, c.width, c.height);
}

} // namespace

void Report::open(PageSink sink)
{
    m_sink = std::move(sink);
    m_kept.clear();
    m_open = true;
    m_pageOpen = false;
    m_pageNumber = 0;
    m_reportFont = ResolvedFont().with(m_s.items.empty() ? FontParts{} : m_s.items[0].font);
}

int Report::bandHeight(const Item &band) const
{
    if (band.hasHeight && band.height > 0)
        return band.height;
    int h = 0;
    for (int c : m_children[size_t(band.number)]) {
        const Item &it = m_s.items[size_t(c)];
        h = std::max(h, it.y + std::max(it.height, 0));
    }
    return h;
}

QString Report::imagePath(const QString &file) const
{
    if (file.isEmpty())
        return QString();
    if (QFileInfo(file).isAbsolute() || m_imageFolder.isEmpty())
        return file;
    return QDir(m_imageFolder).filePath(file);
}

void Report::startPage()
{
    ++m_pageNumber;
    m_page = Page();
    m_page.number = m_pageNumber;
    m_page.measure = m_s.measure;
    m_page.landscape = m_landscape;
    m_page.paperTenthsMm = m_paper;
    const double w = fromTenthsOfMillimetre(m_paper.width(), m_s.measure);
    const double h = fromTenthsOfMillimetre(m_paper.height(), m_s.measure);
    m_page.size = m_landscape ? QSizeF(h, w) : QSizeF(w, h);
    m_pageOpen = true;
    m_reportFont = ResolvedFont().with(m_s.items[0].font);
    const Item &body = m_s.items[0];
    m_cursor = body.hasY ? body.y : 0;
    if (m_form >= 0 && !m_s.items[size_t(m_form)].hidden) {
        const Item &f = m_s.items[size_t(m_form)];
        placeBand(f, f.x, f.y);
    }
    if (m_header >= 0 && !m_s.items[size_t(m_header)].hidden) {
        const Item &hd = m_s.items[size_t(m_header)];
        placeBand(hd, hd.x, hd.y);
    }
}

void Report::finishPage()
{
    if (!m_pageOpen)
        return;
    if (m_footer >= 0 && !m_s.items[size_t(m_footer)].hidden) {
        const Item &f = m_s.items[size_t(m_footer)];
        placeBand(f, f.x, f.y);
    }
    m_pageOpen = false;
    if (m_sink)
        m_sink(std::move(m_page));
    else
        m_kept.push_back(std::move(m_page));
    m_page = Page();
}

bool Report::print(const QString &band)
{
    return print(m_s.findBand(band));
}

bool Report::print(int n)
{
    const Item *band = item(n);
    if (!band || !isBand(band->kind))
        return false;
    if (!m_open)
        open();
    if (band->hidden)
        return true;
    const Item &body = m_s.items[0];
    const double bodyTop = body.hasY ? body.y : 0;
    if (!m_pageOpen)
        startPage();
    // The body ends where it was declared to, and never below the paper (a page
    // turned to landscape would otherwise print its last rows off the sheet).
    const double bodyBottom =
        std::min(body.hasHeight && body.height > 0 ? bodyTop + body.height : m_page.size.height(),
                 m_page.size.height());
    const int h = bandHeight(*band);
    if (m_cursor + h > bodyBottom && m_cursor > bodyTop) {
        finishPage();
        startPage();
    }
    placeBand(*band, (body.hasX ? body.x : 0) + band->x, m_cursor);
    m_cursor += h;
    return true;
}

bool Report::breaksPage(int n) const
{
    const Item *band = item(n);
    if (!band || !isBand(band->kind) || band->hidden)
        return false;
    if (!m_pageOpen)
        return m_pageNumber > 0;
    const Item &body = m_s.items[0];
    const double bodyTop = body.hasY ? body.y : 0;
    const double bodyBottom =
        std::min(body.hasHeight && body.height > 0 ? bodyTop + body.height : m_page.size.height(),
                 m_page.size.height());
    return m_cursor + bandHeight(*band) > bodyBottom && m_cursor > bodyTop;
}

void Report::close()
{
    if (!m_open)
        return;
    if (!m_pageOpen && m_pageNumber == 0)
        startPage();
    finishPage();
    m_open = false;
    m_sink = nullptr;
}

void Report::placeBand(const Item &band, double x, double y)
{
    const ResolvedFont bandFont = m_reportFont.with(band.font);
    for (int c : m_children[size_t(band.number)]) {
        const Item &it = m_s.items[size_t(c)];
        if (!it.hidden)
            placeControl(it, bandFont, x, y);
    }
}

void Report::placeControl(const Item &c, const ResolvedFont &bandFont, double x, double y)
{
    DrawItem d;
    d.control = c.number;
    d.rect = rectOf(x, y, c);
    switch (c.kind) {
    case ItemKind::String:
    case ItemKind::TextBox: {
        d.kind = DrawItem::Kind::Text;
        d.font = bandFont.with(c.font);
        d.alignment = c.alignment;
        d.offset = c.offset;
        d.wrap = c.kind == ItemKind::TextBox;
        if (c.pageNumber)
            d.text = c.isPicture() ? c.picture.format(m_pageNumber) : QString::number(m_pageNumber);
        else if (c.isPicture() || c.kind == ItemKind::TextBox)
            d.text = c.picture.format(m_values.value(c.use));
        else
            d.text = c.text;
        if (c.color && !c.transparent)
            d.fill = c.color;
        break;
    }
    case ItemKind::Box:
        d.kind = DrawItem::Kind::Box;
        d.lineWidth = c.lineWidth;
        d.pen = c.color.value_or(QColor(Qt::black));
        d.fill = c.fill;
        break;
    case ItemKind::Line:
        d.kind = DrawItem::Kind::Line;
        d.lineWidth = c.lineWidth;
        d.pen = c.color.value_or(QColor(Qt::black));
        break;
    case ItemKind::Image:
        d.kind = DrawItem::Kind::Image;
        d.imagePath = imagePath(c.imageFile);
        if (m_nameMissingImages)
            d.text = c.imageFile; // shown in its frame when the file cannot be
        break;
    default:
        return;
    }
    m_page.items.push_back(std::move(d));
}

} // namespace dorvel::platform::report
