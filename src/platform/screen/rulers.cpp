// Rulers along the top and the left of the scrolled area.
//
// They lie in the scroll area's margins, outside what scrolls, so they never
// cover a control and stay in sight at any scroll.  Each paints only its own
// strip, from the box's pixel corner as the zoom and the scroll put it: ticks
// every `minor` measure units (the smallest of 1, 2, 5 × 10^k at least 5 pixels
// apart), numbered every `major` (at least 40 pixels apart), and the marked
// extent shaded.  The ticks and numbers are drawn once on a clear picture of the
// strip and again only when the scale, the scroll or the strip's size changes; a
// paint lays the shade and that picture; a drag that moves the mark repaints the
// two stretches only.
#include "rulers.h"

#include "window_p.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace dorvel::platform::screen {

namespace {
constexpr int menorSeparacion = 5;  // pixels between minor ticks, at least
constexpr int mayorSeparacion = 40; // pixels between numbered ticks, at least

// The smallest of 1, 2, 5 × 10^k measure units that is at least `px` pixels long.
double stepFor(double pxPerUnit, double px)
{
    if (pxPerUnit <= 0)
        return 0;
    double s = std::pow(10.0, std::floor(std::log10(px / pxPerUnit)));
    for (;;) {
        for (double m : {1.0, 2.0, 5.0})
            if (m * s * pxPerUnit >= px)
                return m * s;
        s *= 10;
    }
}

QString numberText(double v)
{
    if (std::abs(v) < 1e-9)
        v = 0;
    return QString::number(v, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}
} // namespace

class RulerStrip : public QWidget {
  public:
    RulerStrip(Rulers *r, Qt::Orientation o, QWidget *parent) : QWidget(parent), m_r(r), m_o(o)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    // Each stretch asked for is painted alone: a mark that moved far repaints the
    // two places, not the whole strip between them.
    void paintEvent(QPaintEvent *e) override
    {
        for (const QRect &r : e->region())
            m_r->paint(this, m_o, r);
    }

  private:
    Rulers *m_r;
    Qt::Orientation m_o;
};

Rulers::Rulers(Window::Impl *d) : QObject(d), m_d(d)
{
    m_font = d->font;
    m_font.setPointSizeF(std::max(6.0, d->font.pointSizeF() - 1));
    const QFontMetrics fm(m_font);
    m_thickness = fm.height() + 6;
    m_top = new RulerStrip(this, Qt::Horizontal, d->scroll);
    m_left = new RulerStrip(this, Qt::Vertical, d->scroll);
    m_corner = new RulerStrip(this, Qt::Orientation(0), d->scroll);
    m_top->setObjectName(QStringLiteral("topRuler"));
    m_left->setObjectName(QStringLiteral("leftRuler"));
    for (QWidget *w : {m_top, m_left, m_corner})
        w->setFont(m_font);
    d->scroll->viewport()->installEventFilter(this);
    connect(d->scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Rulers::refresh);
    connect(d->scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &Rulers::refresh);
}

// The strips are the scroll area's children and go with the window's widgets.
Rulers::~Rulers() = default;

void Rulers::set(int b, double perUnit, const QString &unit)
{
    // Set again as they are (every redraw of a band does): nothing to lay out or paint.
    if (b == box && perUnit == m_perUnit && unit == m_unit && m_top->isHidden() == (box == 0))
        return;
    box = b;
    m_perUnit = perUnit;
    m_unit = unit;
    const int t = box ? m_thickness : 0;
    m_d->scroll->setViewportMargins(t, t, 0, 0);
    for (QWidget *w : {m_top, m_left, m_corner})
        w->setVisible(box != 0);
    layout();
    refresh();
}

void Rulers::mark(int x, int y, int w, int h)
{
    if (x == m_mx && y == m_my && w == m_mw && h == m_mh)
        return;
    // Only the stretches under the old and the new mark are painted again.
    const QRect antes[] = {stretch(Qt::Horizontal, m_mx, m_mw), stretch(Qt::Vertical, m_my, m_mh)};
    m_mx = x;
    m_my = y;
    m_mw = w;
    m_mh = h;
    if (!box)
        return;
    m_top->update(antes[0]);
    m_top->update(stretch(Qt::Horizontal, m_mx, m_mw));
    m_left->update(antes[1]);
    m_left->update(stretch(Qt::Vertical, m_my, m_mh));
}

int Rulers::pixel(Qt::Orientation o, int du) const
{
    const Ctl *b = m_d->ctl(box);
    if (!b)
        return 0;
    const bool h = o == Qt::Horizontal;
    return (h ? m_d->client->x() : m_d->client->y()) + (h ? m_d->pxX(*b, du) : m_d->pxY(*b, du));
}

QRect Rulers::stretch(Qt::Orientation o, int start, int size) const
{
    if (size < 0 || !m_d->ctl(box))
        return {};
    // The shaded extent and its two edge lines, across the strip.
    const int a = pixel(o, start), z = std::max(pixel(o, start + size), a + 1);
    return o == Qt::Horizontal ? QRect(a - 1, 0, z - a + 3, m_thickness)
                               : QRect(0, a - 1, m_thickness, z - a + 3);
}

void Rulers::layout()
{
    const QRect vg = m_d->scroll->viewport()->geometry();
    const int t = m_thickness;
    m_top->setGeometry(vg.left(), vg.top() - t, vg.width(), t);
    m_left->setGeometry(vg.left() - t, vg.top(), t, vg.height());
    m_corner->setGeometry(vg.left() - t, vg.top() - t, t, t);
}

void Rulers::refresh()
{
    if (!box)
        return;
    m_top->update();
    m_left->update();
}

bool Rulers::eventFilter(QObject *, QEvent *e)
{
    if (e->type() == QEvent::Resize)
        layout();
    return false;
}

void Rulers::paint(QWidget *on, Qt::Orientation o, const QRect &clip)
{
    QPainter p(on);
    // Only inside `clip`: a later stretch of the same repaint must not cover what
    // an earlier one drew (the shade is drawn before the ticks).
    p.setClipRect(clip);
    const QPalette &pal = on->palette();
    p.fillRect(clip, pal.color(QPalette::Window).lighter(104));
    p.setPen(pal.color(QPalette::Mid));
    const QRect r = on->rect();
    if (o == Qt::Horizontal)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    else if (o == Qt::Vertical)
        p.drawLine(r.topRight(), r.bottomRight());
    else {
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r.adjusted(1, 1, -2, -2), Qt::AlignCenter, m_unit);
        return;
    }
    const Ctl *b = m_d->ctl(box);
    if (!b || !b->widget || !b->widget->isVisibleTo(m_d->client) || m_perUnit <= 0)
        return;
    const bool h = o == Qt::Horizontal;
    // Pixels of the strip where dialog unit `du` of the box's space falls.
    auto at = [&](int du) { return pixel(o, du); };
    const int origin = at(h ? b->x : b->y);
    const double pxPerDu = double(at((h ? b->x : b->y) + 1000) - origin) / 1000.0;
    const double pxPerUnit = pxPerDu / m_perUnit;
    if (pxPerUnit <= 0)
        return;

    // The marked extent.
    const int mStart = h ? m_mx : m_my, mSize = h ? m_mw : m_mh;
    if (mSize >= 0) {
        const int a = at(mStart), z = std::max(at(mStart + mSize), a + 1);
        const QColor tint(0xCC, 0xE0, 0xF6);
        p.fillRect(h ? QRect(a, 0, z - a, r.height() - 1) : QRect(0, a, r.width() - 1, z - a), tint);
        p.setPen(QColor(0x30, 0x70, 0xC0));
        if (h) {
            p.drawLine(a, 0, a, r.height() - 2);
            p.drawLine(z, 0, z, r.height() - 2);
        } else {
            p.drawLine(0, a, r.width() - 2, a);
            p.drawLine(0, z, r.width() - 2, z);
        }
    }

    p.drawPixmap(QPoint(), ticks(on, o, origin, pxPerUnit));
}

const QPixmap &Rulers::ticks(QWidget *on, Qt::Orientation o, int origin, double pxPerUnit)
{
    Ticks &k = m_ticks[o == Qt::Horizontal ? 0 : 1];
    const QPalette &pal = on->palette();
    const QColor ink = pal.color(QPalette::WindowText), dark = pal.color(QPalette::Dark);
    const qreal ratio = on->devicePixelRatioF();
    if (!k.picture.isNull() && k.size == on->size() && k.origin == origin && k.pxPerUnit == pxPerUnit &&
        k.ink == ink && k.dark == dark && k.ratio == ratio)
        return k.picture;
    k.size = on->size();
    k.origin = origin;
    k.pxPerUnit = pxPerUnit;
    k.ink = ink;
    k.dark = dark;
    k.ratio = ratio;
    k.picture = QPixmap(k.size * ratio);
    k.picture.setDevicePixelRatio(ratio);
    k.picture.fill(Qt::transparent);
    QPainter p(&k.picture);
    const bool h = o == Qt::Horizontal;
    const QRect r = on->rect();
    const double major = stepFor(pxPerUnit, mayorSeparacion);
    double minor = major;
    for (double f : {0.5, 0.2, 0.1})
        if (major * f * pxPerUnit >= menorSeparacion)
            minor = major * f;
    const int porMayor = int(std::lround(major / minor));
    const int length = h ? r.height() : r.width();
    const int lo = h ? r.left() : r.top(), hi = h ? r.right() : r.bottom();
    // Ticks whose labels may reach into the strip: one major step before it.
    const long long i0 = (long long)std::floor((lo - origin - major * pxPerUnit) / (minor * pxPerUnit));
    const long long i1 = (long long)std::ceil((hi - origin) / (minor * pxPerUnit));
    const QFontMetrics fm(m_font);
    p.setFont(m_font);
    for (long long i = i0; i <= i1; ++i) {
        const int pos = origin + int(std::lround(double(i) * minor * pxPerUnit));
        const bool mayor = i % porMayor == 0;
        const bool medio = !mayor && porMayor % 2 == 0 && (2 * i) % porMayor == 0;
        const int tick = mayor ? length - 2 : medio ? length / 2 : length / 4;
        p.setPen(mayor ? ink : dark);
        if (h)
            p.drawLine(pos, length - 1 - tick, pos, length - 2);
        else
            p.drawLine(length - 1 - tick, pos, length - 2, pos);
        if (!mayor)
            continue;
        const QString text = numberText(double(i) * minor);
        p.setPen(ink);
        if (h) {
            p.drawText(pos + 2, fm.ascent() + 1, text);
        } else {
            p.save();
            p.translate(fm.ascent() + 1, pos + 2 + fm.horizontalAdvance(text));
            p.rotate(-90);
            p.drawText(0, 0, text);
            p.restore();
        }
    }
    return k.picture;
}

// --- the Window side -------------------------------------------------------
void Window::setRulers(int box, double perUnit, const QString &unit)
{
    if (!d->scroll)
        return;
    if (!d->rulers) {
        if (!box)
            return;
        d->rulers = new Rulers(d.get());
    }
    d->rulers->set(d->ctl(box) ? box : 0, perUnit, unit);
}

void Window::setRulerMark(int x, int y, int w, int h)
{
    if (d->rulers)
        d->rulers->mark(x, y, w, h);
}

} // namespace dorvel::platform::screen
