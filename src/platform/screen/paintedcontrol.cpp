#include "paintedcontrol.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTransform>
#include <climits>
#include <cmath>

namespace dorvel::platform::screen {

QColor platformColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

PaintedControl::PaintedControl(Window::Impl *owner, Ctl *ctl, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_ctl(ctl)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    refreshOpaque();
}

// Not opaque: a region or a string laid over another control must let it show (a
// widget marked as having no background counts as opaque and hides what lies under
// it).  A filled box paints every pixel of its rectangle: what lies under it (the
// page, the sheet's frame) is not painted when a control over it changes.
void PaintedControl::refreshOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent,
                 m_ctl && !m_canvas && m_ctl->kind == ControlKind::Box && m_ctl->fill >= 0);
}

void PaintedControl::detach()
{
    if (m_canvas)
        static_cast<BandCanvas *>(m_canvas)->controlsChanged();
    m_ctl = nullptr;
    m_canvas = nullptr;
}

// Qt sends no paint to a widget whose updates are off, nor weighs it as opaque
// against what lies under it: the canvas under it paints its pixels instead.
void PaintedControl::setCanvas(QWidget *canvas)
{
    if (canvas == m_canvas)
        return;
    for (QWidget *k : {m_canvas, canvas})
        if (k)
            static_cast<BandCanvas *>(k)->controlsChanged();
    m_canvas = canvas;
    setAttribute(Qt::WA_UpdatesDisabled, canvas != nullptr);
    refreshOpaque();
    if (!canvas)
        update();
}

int PaintedControl::penMargin() const
{
    return m_ctl && m_ctl->kind == ControlKind::Line ? (penWidth() + 1) / 2 : 0;
}

int PaintedControl::penWidth() const
{
    return m_ctl ? qMax(1, m_owner->scaled(*m_ctl, m_ctl->lineWidth)) : 1;
}

QFont PaintedControl::textFont() const
{
    QFont f = font();
    if (!m_ctl || m_ctl->h <= 0)
        return f;
    const int room = m_owner->pxY(*m_ctl, m_ctl->y + m_ctl->h) - m_owner->pxY(*m_ctl, m_ctl->y);
    // Measured once for a font and a room: every paint asks again.
    if (room == m_fitRoom && f == m_fitFrom)
        return m_fitted;
    m_fitRoom = room;
    m_fitFrom = f;
    // The pixel size is measured once for every control of the same font and room.
    auto &fits = m_owner->fittedSizes;
    auto at = fits.constFind({f, room});
    if (at == fits.cend()) {
        if (fits.size() >= Window::Impl::measuresMax)
            fits.clear();
        Window::Impl::FittedSize fit;
        QFont g = f;
        fit.line = QFontMetrics(g).height();
        if (fit.line > room) {
            const int px = g.pixelSize() > 0 ? g.pixelSize() : QFontInfo(g).pixelSize();
            int fitted = std::max(7, px * room / fit.line);
            g.setPixelSize(fitted);
            while (fitted > 7 && QFontMetrics(g).height() > room)
                g.setPixelSize(--fitted);
            fit.size = fitted;
            fit.line = QFontMetrics(g).height();
        }
        at = fits.insert({f, room}, fit);
    }
    if (at->size > 0)
        f.setPixelSize(at->size);
    m_fitted = f;
    m_fitLine = at->line;
    return f;
}

int PaintedControl::textLineHeight() const
{
    if (!m_ctl || m_ctl->h <= 0)
        return QFontMetrics(font()).height();
    (void)textFont(); // fits the font and measures its line, or finds them measured
    return m_fitLine;
}

void PaintedControl::refreshImage()
{
    if (!m_ctl || m_pixmapFile == m_ctl->image)
        return;
    m_pixmapFile = m_ctl->image;
    m_pixmap = QPixmap();
    if (!m_pixmapFile.trimmed().isEmpty()) {
        QImageReader reader(m_pixmapFile.trimmed());
        const QImage img = reader.read();
        if (!img.isNull())
            m_pixmap = QPixmap::fromImage(img);
    }
}

// Drawn by a canvas, the widget is still painted when it is grabbed by itself.
void PaintedControl::paintEvent(QPaintEvent *e)
{
    if (!m_ctl)
        return;
    QPainter p(this);
    paintOn(p, e->rect());
}

void PaintedControl::paintOn(QPainter &p, const QRect &clip)
{
    const Ctl &c = *m_ctl;
    const QRect r = rect();
    switch (c.kind) {
    case ControlKind::Region:
        if (c.fill >= 0)
            p.fillRect(r, platformColor(c.fill));
        if (c.color >= 0)
            paintFrame(p, r, platformColor(c.color));
        break;
    case ControlKind::Box: {
        if (c.fill >= 0)
            p.fillRect(r, platformColor(c.fill));
        if (c.grid > 0)
            paintGrid(p, clip);
        if (c.color >= 0) {
            const int lw = penWidth();
            // A one-pixel pen round the rectangle sets the same pixels as its frame's
            // four strips, which the raster engine fills many times faster than it
            // strokes the outline.
            if (lw == 1 && !p.testRenderHint(QPainter::Antialiasing)) {
                paintFrame(p, r, platformColor(c.color));
                break;
            }
            p.setPen(QPen(platformColor(c.color), lw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            const int h = lw / 2;
            p.drawRect(r.adjusted(h, h, -(lw - h), -(lw - h)));
        }
        break;
    }
    case ControlKind::Line: {
        const int m = penMargin();
        const int lw = penWidth();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(platformColor(c.color < 0 ? 0 : c.color), lw, Qt::SolidLine, Qt::FlatCap));
        // The widget spans the normalised rectangle plus the pen; the line runs
        // from the control's start corner to its opposite corner.
        const int w = m_owner->pxX(c, c.x + c.w) - m_owner->pxX(c, c.x);
        const int h = m_owner->pxY(c, c.y + c.h) - m_owner->pxY(c, c.y);
        const QPoint a(m + (w < 0 ? -w : 0), m + (h < 0 ? -h : 0));
        p.drawLine(a, a + QPoint(w, h));
        break;
    }
    case ControlKind::Image:
        paintImage(p);
        break;
    default:
        paintString(p);
        break;
    }
}

// A frame one pixel wide along the inside of r, as a pen of one pixel draws the
// rectangle's outline, filled as four strips: quicker than stroking it.
void PaintedControl::paintFrame(QPainter &p, const QRect &r, const QColor &color)
{
    if (r.width() < 3 || r.height() < 3) {
        p.setPen(QPen(color, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    const QRect strips[] = {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                            QRect(r.left(), r.top() + 1, 1, r.height() - 2),
                            QRect(r.right(), r.top() + 1, 1, r.height() - 2)};
    for (const QRect &s : strips)
        p.fillRect(s, color);
}

// Dots at the grid's crossings, only in the part being painted.
void PaintedControl::paintGrid(QPainter &p, const QRect &clip)
{
    const Ctl &c = *m_ctl;
    const double ux = double(m_owner->pxX(c, c.x + 1000) - m_owner->pxX(c, c.x)) / 1000.0;
    const double uy = double(m_owner->pxY(c, c.y + 1000) - m_owner->pxY(c, c.y)) / 1000.0;
    double sx = c.grid * ux, sy = c.grid * uy;
    if (sx <= 0 || sy <= 0)
        return;
    int k = 1;
    for (int m : {2, 5, 10, 20, 50, 100})
        if (std::min(sx, sy) * k < 6)
            k = m;
    sx *= k;
    sy *= k;
    QVector<QPoint> dots;
    const int i0 = std::max(1, int(clip.left() / sx)), i1 = int(clip.right() / sx) + 1;
    const int j0 = std::max(1, int(clip.top() / sy)), j1 = int(clip.bottom() / sy) + 1;
    dots.reserve(std::max(0, (i1 - i0 + 1) * (j1 - j0 + 1)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            dots.append(QPoint(int(i * sx), int(j * sy)));
    p.setPen(QPen(QColor(0xB4, 0xBC, 0xC8), 1));
    p.drawPoints(dots.constData(), int(dots.size()));
}

namespace {

// Whether text whose glyphs cover at most `ink` (as the font measures it at a
// whole pixel) stays inside `r` when drawn at ink's place.  A glyph drawn at a
// fraction of a pixel may reach one pixel further right, or down and up when
// its line starts between two rows.
bool inside(const QRectF &ink, const QRect &r)
{
    const bool between = ink.top() != std::floor(ink.top());
    const int left = int(std::floor(ink.left())), right = int(std::ceil(ink.right())) + 1;
    const int top = int(std::floor(ink.top())) - between, bottom = int(std::ceil(ink.bottom())) + between;
    return left >= r.left() && top >= r.top() && right <= r.left() + r.width() &&
           bottom <= r.top() + r.height();
}

} // namespace

void PaintedControl::paintString(QPainter &p)
{
    const Ctl &c = *m_ctl;
    if (!c.transparent && c.fill >= 0)
        p.fillRect(rect(), platformColor(c.fill));
    const QFont f = textFont();
    p.setFont(f);
    p.setPen(c.font.color >= 0 ? platformColor(c.font.color) : palette().color(QPalette::WindowText));
    // The text is laid out once for its font, as one line: a paint only places it.
    if (m_laidText != c.text || m_laidFont != f) {
        m_laidText = c.text;
        m_laidFont = f;
        auto &laidTexts = m_owner->laidTexts;
        auto at = laidTexts.constFind({c.text, f});
        if (at == laidTexts.cend()) {
            if (laidTexts.size() >= Window::Impl::measuresMax)
                laidTexts.clear();
            Window::Impl::LaidText t;
            QString line = c.text;
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            t.laid.setText(line);
            t.laid.setTextFormat(Qt::PlainText);
            t.laid.setTextWidth(-1);
            t.laid.prepare(QTransform(), f);
            // Placed by its advance and line height, as a text drawn in a rectangle is.
            const QFontMetricsF fm(f);
            t.size = QSizeF(fm.horizontalAdvance(line), fm.height());
            t.ink = fm.boundingRect(line).translated(0, fm.ascent());
            at = laidTexts.insert({c.text, f}, t);
        }
        m_laid = at->laid;
        m_laidSize = at->size;
        m_laidInk = at->ink;
    }
    const QSizeF size = m_laidSize;
    QRectF r = rect();
    const int off = m_owner->pxX(c, c.x + c.offset) - m_owner->pxX(c, c.x);
    qreal x = r.left();
    switch (c.align) {
    case Align::Right:
    case Align::Decimal:
        x = r.right() - off - size.width(); // a QRectF ends at its left plus its width
        break;
    case Align::Center:
        x = r.left() + off + (r.width() - size.width()) / 2;
        break;
    case Align::Left:
        x = r.left() + off;
        break;
    case Align::None:
        break;
    }
    const qreal y = c.middle ? r.top() + (r.height() - size.height()) / 2 : r.top();
    // Cut to the rectangle only when a glyph may reach past it: text drawn
    // through a painter's clip costs more than the text itself.  An underline or a
    // strike-out runs the whole advance, blanks too, past the glyphs' ink: that
    // text is always cut.
    if (f.underline() || f.strikeOut() || f.overline() || !inside(m_laidInk.translated(x, y), rect()))
        p.setClipRect(rect());
    p.drawStaticText(QPointF(x, y), m_laid);
}

void PaintedControl::paintImage(QPainter &p)
{
    refreshImage();
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (!m_pixmap.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_pixmap);
        return;
    }
    // No picture to show: a light placeholder with the file's name.
    p.fillRect(r, QColor(0xF2, 0xF2, 0xF2));
    p.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 1, Qt::DashLine));
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
    const QString name = m_ctl->image.trimmed().section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (!name.isEmpty()) {
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.setFont(font());
        p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, name);
    }
}

BandCanvas::BandCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Never resized as the client grows and shrinks: a resize would repaint it whole.
    setGeometry(0, 0, 1 << 22, 1 << 22);
}

void BandCanvas::paintEvent(QPaintEvent *e)
{
    const QRect bound = e->rect();
    QPainter p(this);
    const QPainter::RenderHints hints = p.renderHints();
    if (m_stale) {
        m_drawn.clear();
        const QObjectList &kids = parentWidget()->children(); // bottom to top
        for (qsizetype i = kids.indexOf(this) + 1; i < kids.size(); ++i)
            if (auto *k = dynamic_cast<PaintedControl *>(kids[i]); k && k->canvas() == this)
                m_drawn.push_back(k);
        m_stale = false;
    }
    for (PaintedControl *k : m_drawn) {
        if (!k->control() || k->isHidden())
            continue;
        const QRect g = k->geometry();
        if (!g.intersects(bound))
            continue;
        // As a painter on the widget itself starts: at its corner, cut to it.  A
        // string cuts itself to it where its glyphs may pass it, and a region only
        // fills strips inside it.
        const ControlKind kind = k->control()->kind;
        p.setTransform(QTransform::fromTranslate(g.x(), g.y()));
        if (kind == ControlKind::Line || kind == ControlKind::Image || kind == ControlKind::Box)
            p.setClipRect(QRect(QPoint(0, 0), g.size()));
        else if (p.hasClipping())
            p.setClipping(false);
        if (p.renderHints() != hints) {
            p.setRenderHints(~hints, false);
            p.setRenderHints(hints, true);
        }
        k->paintOn(p, bound.intersected(g).translated(-g.topLeft()));
    }
}

void PaintedControl::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (!m_ctl)
        return;
    m_owner->noteMouse(this, e->position().toPoint());
    m_lastMove = e->globalPosition().toPoint();
    const int mods = Window::Impl::modifiers(e->modifiers());
    const int button = e->button() == Qt::RightButton    ? keys::MouseRight
                       : e->button() == Qt::MiddleButton ? keys::MouseCenter
                                                         : keys::MouseLeft;
    const int key = button | mods;
    m_owner->lastKey = key;
    if (m_ctl->immediate)
        m_owner->raiseAt(EventType::MouseDown, m_ctl->number, key, this, e->position().toPoint());
    if (!m_ctl)
        return;
    if (m_owner->alerted(m_ctl, key) || (button != keys::MouseLeft && m_owner->alerted(nullptr, key)))
        m_owner->raiseAt(EventType::AlertKey, m_ctl->number, key, this, e->position().toPoint());
    else if (button == keys::MouseLeft && (m_ctl->kind == ControlKind::Region || m_ctl->immediate))
        m_owner->raiseAt(EventType::Accepted, m_ctl->number, key, this, e->position().toPoint());
}

void PaintedControl::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (!m_ctl)
        return;
    m_owner->noteMouse(this, e->position().toPoint());
    if (m_ctl->immediate)
        m_owner->raiseAt(EventType::MouseUp, m_ctl->number, m_owner->lastKey, this, e->position().toPoint());
}

void PaintedControl::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_ctl)
        return;
    const QPoint at = e->position().toPoint();
    m_owner->noteMouse(this, at);
    // Compared on the screen: a region dragged along under the mouse keeps the
    // same local position while the mouse moves.
    const QPoint onScreen = e->globalPosition().toPoint();
    if (!m_ctl->immediate || onScreen == m_lastMove)
        return;
    m_lastMove = onScreen;
    m_owner->raiseAt(EventType::MouseMove, m_ctl->number, m_owner->lastKey, this, at);
}

void PaintedControl::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (!m_ctl)
        return;
    m_owner->noteMouse(this, e->position().toPoint());
    const int mods = Window::Impl::modifiers(e->modifiers());
    const int key = (e->button() == Qt::RightButton ? keys::MouseRight2 : keys::MouseLeft2) | mods;
    m_owner->lastKey = key;
    if (m_owner->alerted(m_ctl, key) || m_owner->alerted(nullptr, key))
        m_owner->raiseAt(EventType::AlertKey, m_ctl->number, key, this, e->position().toPoint());
    else
        mousePressEvent(e);
}

// A widget drawn by its band's canvas has no paint of its own to ask for and no
// layout whose sizes its font could change: the window repaints the canvas where
// a new font is drawn (Window::setFont).  Qt's own answer to a font change, an
// update and a layout request posted to the client, is left out for it.
void PaintedControl::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange && m_canvas)
        return;
    QWidget::changeEvent(e);
}

void PaintedControl::enterEvent(QEnterEvent *e)
{
    if (!m_ctl)
        return;
    if (m_ctl->immediate)
        m_owner->raiseAt(EventType::MouseIn, m_ctl->number, m_owner->lastKey, this, e->position().toPoint());
    if (m_owner->statusBar && !m_ctl->status.isEmpty())
        m_owner->statusBar->showMessage(m_ctl->status);
}

void PaintedControl::leaveEvent(QEvent *)
{
    m_lastMove = QPoint(INT_MIN, INT_MIN);
    if (m_ctl && m_ctl->immediate)
        m_owner->raise(EventType::MouseOut, m_ctl->number, m_owner->lastKey, {}, false);
}

} // namespace dorvel::platform::screen
