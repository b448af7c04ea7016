#include "platform/report/paint.h"

#include "platform/report/imagestore.h"

#include "platform/debugout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>
#include <QSet>

namespace dorvel::platform::report {

namespace {

// A face the system does not have is drawn in its substitute; the trace names the
// substitute once per face.
void noteSubstitute(const QFont &font, const QString &typeface)
{
    static QMutex mutex;
    static QSet<QString> named;
    {
        QMutexLocker lock(&mutex);
        if (named.contains(typeface))
            return;
        named.insert(typeface);
    }
    if (typeface.isEmpty() || QFontDatabase::hasFamily(typeface))
        return;
    trace(QStringLiteral("La letra %1 no está en el sistema; se dibuja con %2")
              .arg(typeface, QFontInfo(font).family()));
}

QFont toQFont(const ResolvedFont &f, double pixelsPerPoint)
{
    QFont font(f.typeface);
    noteSubstitute(font, f.typeface);
    font.setPixelSize(std::max(1, int(f.size * pixelsPerPoint + 0.5)));
    const int weight = f.style & fontstyle::WeightMask;
    font.setWeight(QFont::Weight(qBound(100, weight == 0 ? fontstyle::Regular : weight, 900)));
    font.setItalic(f.style & fontstyle::Italic);
    font.setUnderline(f.style & fontstyle::Underline);
    font.setStrikeOut(f.style & fontstyle::Strikeout);
    return font;
}

class PagePainter {
  public:
    PagePainter(QPainter &p, const Page &page, const QRectF &target)
        : m_p(p), m_origin(target.topLeft()),
          m_scale(page.size.width() > 0 ? target.width() / page.size.width() : 1.0)
    {
        const double devicePerInch = unitsPerInch(page.measure) * m_scale;
        m_pixelsPerPoint = devicePerInch / 72.0;
        m_thinLine = devicePerInch * 0.2 / 25.4; // 0.2 mm
    }

    void paint(const Page &page)
    {
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing, true);
        m_p.setRenderHint(QPainter::TextAntialiasing, true);
        m_p.fillRect(QRectF(m_origin, page.size * m_scale), Qt::white);
        for (const DrawItem &d : page.items) {
            switch (d.kind) {
            case DrawItem::Kind::Text:
                text(d);
                break;
            case DrawItem::Kind::Line:
                line(d);
                break;
            case DrawItem::Kind::Box:
                box(d);
                break;
            case DrawItem::Kind::Image:
                image(d);
                break;
            }
        }
        m_p.restore();
    }

  private:
    QPointF map(QPointF pt) const { return m_origin + pt * m_scale; }
    QRectF map(const QRectF &r) const { return QRectF(map(r.topLeft()), r.size() * m_scale); }

    QPen pen(const DrawItem &d) const
    {
        QPen pen(d.pen);
        pen.setWidthF(d.lineWidth > 0 ? d.lineWidth * m_scale : m_thinLine);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    void useFont(const ResolvedFont &f)
    {
        if (m_haveFont && f == m_font)
            return;
        m_font = f;
        m_haveFont = true;
        m_p.setFont(toQFont(f, m_pixelsPerPoint));
    }

    void text(const DrawItem &d)
    {
        if (d.text.isEmpty() && !d.fill)
            return;
        QRectF r = map(d.rect);
        if (d.fill)
            m_p.fillRect(r, *d.fill);
        if (d.text.isEmpty())
            return;
        useFont(d.font);
        m_p.setPen(d.font.color);
        const double offset = d.offset * m_scale;
        int flags = Qt::AlignTop;
        switch (d.alignment) {
        case Alignment::Left:
            flags |= Qt::AlignLeft;
            r.setLeft(r.left() + offset);
            break;
        case Alignment::Right:
            flags |= Qt::AlignRight;
            r.setRight(r.right() - offset);
            break;
        case Alignment::Decimal: {
            // the decimal point sits `offset` from the right edge; the decimals run past it
            flags |= Qt::AlignRight;
            const qsizetype point = d.text.lastIndexOf(u'.');
            const double tail =
                point < 0 ? 0 : QFontMetricsF(m_p.font()).horizontalAdvance(d.text.mid(point));
            r.setRight(r.right() - offset + tail);
            break;
        }
        case Alignment::Center:
            flags |= Qt::AlignHCenter;
            r.translate(offset, 0);
            break;
        }
        if (d.wrap) {
            m_p.drawText(r, flags | Qt::TextWordWrap, d.text);
            return;
        }
        if (r.width() <= 0) {
            // no width declared: the text takes the room it needs
            m_p.drawText(QRectF(r.topLeft(), QSizeF(1e6, 1e6)), Qt::AlignTop | Qt::AlignLeft, d.text);
            return;
        }
        // the box is as wide as declared; descenders may reach below a tight height
        r.setHeight(std::max(r.height(), m_font.size * m_pixelsPerPoint * 1.6));
        m_p.drawText(r, flags | Qt::TextSingleLine, d.text);
    }

    void line(const DrawItem &d)
    {
        m_p.setPen(pen(d));
        m_p.drawLine(map(d.rect.topLeft()), map(d.rect.bottomRight()));
    }

    void box(const DrawItem &d)
    {
        m_p.setPen(pen(d));
        m_p.setBrush(d.fill ? QBrush(*d.fill) : QBrush(Qt::NoBrush));
        m_p.drawRect(map(d.rect));
        m_p.setBrush(Qt::NoBrush);
    }

    void image(const DrawItem &d)
    {
        if (d.imagePath.isEmpty() && d.text.isEmpty())
            return; // no picture declared or stored: nothing to show
        const QRectF r = map(d.rect);
        const auto img = d.imagePath.isEmpty() ? nullptr : loadImage(d.imagePath);
        if (img && img->isValid()) {
            img->draw(m_p, r);
            m_haveFont = false; // an SVG may change the painter's font
            return;
        }
        QPen frame(QColor(150, 150, 150));
        frame.setWidthF(m_thinLine);
        m_p.setPen(frame);
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(r);
        if (d.text.isEmpty())
            return;
        // the placeholder names the file it could not show
        ResolvedFont small;
        small.size = 7;
        small.color = QColor(110, 110, 110);
        useFont(small);
        m_p.setPen(small.color);
        m_p.drawLine(r.topLeft(), r.bottomRight());
        m_p.drawLine(r.topRight(), r.bottomLeft());
        const QFontMetricsF fm(m_p.font());
        const QString name = fm.elidedText(d.text, Qt::ElideMiddle, std::max(1.0, r.width() - 4));
        const QRectF label = QRectF(r.left(), r.center().y() - fm.height() / 2, r.width(), fm.height());
        m_p.fillRect(label.adjusted(r.width() / 2 - fm.horizontalAdvance(name) / 2 - 2, 0,
                                    -(r.width() / 2 - fm.horizontalAdvance(name) / 2 - 2), 0),
                     Qt::white);
        m_p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, name);
    }

    QPainter &m_p;
    QPointF m_origin;
    double m_scale;
    double m_pixelsPerPoint = 1;
    double m_thinLine = 1;
    ResolvedFont m_font;
    bool m_haveFont = false;
};

} // namespace

void paintPage(QPainter &painter, const Page &page, const QRectF &target)
{
    PagePainter(painter, page, target).paint(page);
}

QPageLayout pageLayoutOf(const Page &page)
{
    const QPageSize size(QSizeF(page.paperTenthsMm.width() / 10.0, page.paperTenthsMm.height() / 10.0),
                         QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace dorvel::platform::report
