// Where a control's dialog units fall in the client area's pixels: the window's
// origin and, for a control drawn zoomed, the zoom around its anchor.
//
// - The origin (originX, originY, pixels) is 0 until a control lies left of or
//   above the client area; then the whole content moves right or down by as much
//   (updateExtent), so that control can be scrolled to and taken with the mouse.
//   It is only changed while no mouse button is held, so nothing jumps in a drag.
// - A control with a zoom anchor (Ctl::anchor, set by setZoomAnchor) keeps its
//   dialog units; only its pixels change: the anchor's top-left corner stays where
//   it is at 100 %, and every unit from there is zoom / 100 as many pixels.  Mouse
//   positions over such a control come back in the same space, so a drag of one
//   unit on the screen is one unit whatever the zoom (finer to point at, never a
//   different value).  At 100 % the zoomed mapping is not used at all: every pixel
//   is the one the plain dialog-unit conversion gives.
// - Fonts, line widths and alignment offsets of a zoomed control scale with it.
#include "paintedcontrol.h"
#include "window_p.h"

#include <QScrollArea>
#include <QScrollBar>

namespace dorvel::platform::screen {

namespace {
int floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}
int ceilDiv(long long a, long long b)
{
    return -floorDiv(-a, b);
}
} // namespace

const Ctl *Window::Impl::zoomAnchor(const Ctl &c) const
{
    if (zoom == 100 || c.anchor == 0)
        return nullptr;
    return ctl(c.anchor);
}

int Window::Impl::pxX(const Ctl &c, int du) const
{
    if (const Ctl *a = zoomAnchor(c))
        return units.toPixelsX(a->x) + originX + floorDiv((long long)(du - a->x) * units.baseX() * zoom, 400);
    return units.toPixelsX(du) + originX;
}

int Window::Impl::pxY(const Ctl &c, int du) const
{
    if (const Ctl *a = zoomAnchor(c))
        return units.toPixelsY(a->y) + originY + floorDiv((long long)(du - a->y) * units.baseY() * zoom, 800);
    return units.toPixelsY(du) + originY;
}

int Window::Impl::insidePxX(const Ctl *c, int du) const
{
    if (const Ctl *a = c ? zoomAnchor(*c) : nullptr)
        return units.toPixelsX(a->x) + originX + ceilDiv((long long)(du - a->x) * units.baseX() * zoom, 400);
    return units.insideX(du) + originX;
}

int Window::Impl::insidePxY(const Ctl *c, int du) const
{
    if (const Ctl *a = c ? zoomAnchor(*c) : nullptr)
        return units.toPixelsY(a->y) + originY + ceilDiv((long long)(du - a->y) * units.baseY() * zoom, 800);
    return units.insideY(du) + originY;
}

int Window::Impl::duX(const Ctl *c, int px) const
{
    if (const Ctl *a = c ? zoomAnchor(*c) : nullptr)
        return a->x + floorDiv((long long)(px - units.toPixelsX(a->x) - originX) * 400,
                               (long long)units.baseX() * zoom);
    return units.fromPixelsX(px - originX);
}

int Window::Impl::duY(const Ctl *c, int px) const
{
    if (const Ctl *a = c ? zoomAnchor(*c) : nullptr)
        return a->y + floorDiv((long long)(px - units.toPixelsY(a->y) - originY) * 800,
                               (long long)units.baseY() * zoom);
    return units.fromPixelsY(px - originY);
}

int Window::Impl::scaled(const Ctl &c, int px) const
{
    return zoomAnchor(c) ? px * zoom / 100 : px;
}

void Window::Impl::placeAll()
{
    for (auto &c : ctls)
        if (c && c->widget) {
            if (c->anchor)
                applyFont(*c);
            place(*c);
        }
}

// --- the Window side -------------------------------------------------------
void Window::setZoomAnchor(int n, int anchor)
{
    Ctl *c = d->ctl(n);
    const int now = d->ctl(anchor) ? anchor : 0;
    if (!c || c->anchor == now)
        return;
    c->anchor = now;
    // At 100 % an anchor changes no pixel (zoomAnchor() is not used then).
    if (d->zoom == 100)
        return;
    d->applyFont(*c);
    d->place(*c);
}

int Window::zoomAnchor(int n) const
{
    const Ctl *c = d->ctl(n);
    return c ? c->anchor : 0;
}

void Window::setZoom(int percent)
{
    percent = std::clamp(percent, 25, 800);
    if (percent == d->zoom)
        return;
    d->zoom = percent;
    d->placeAll();
    d->updateExtent();
}

int Window::zoom() const
{
    return d->zoom;
}

int Window::pixelX(int control, int x) const
{
    return d->insidePxX(d->ctl(control), x);
}

int Window::pixelY(int control, int y) const
{
    return d->insidePxY(d->ctl(control), y);
}

QPoint Window::unitsAt(int control, QPoint px) const
{
    const Ctl *c = d->ctl(control);
    return {d->duX(c, px.x()), d->duY(c, px.y())};
}

QPoint Window::viewPoint(int control, int x, int y) const
{
    const QPoint p(d->insidePxX(d->ctl(control), x), d->insidePxY(d->ctl(control), y));
    if (!d->scroll)
        return p;
    return p - QPoint(d->scroll->horizontalScrollBar()->value(), d->scroll->verticalScrollBar()->value());
}

void Window::keepInView(int control, int x, int y, QPoint view)
{
    if (!d->scroll)
        return;
    d->updateExtent();
    const QPoint p(d->insidePxX(d->ctl(control), x), d->insidePxY(d->ctl(control), y));
    d->scroll->horizontalScrollBar()->setValue(p.x() - view.x());
    d->scroll->verticalScrollBar()->setValue(p.y() - view.y());
}

void Window::setGrid(int n, double step)
{
    if (Ctl *c = d->ctl(n)) {
        if (c->grid == step)
            return;
        c->grid = step;
        d->repaint(*c);
    }
}

double Window::grid(int n) const
{
    const Ctl *c = d->ctl(n);
    return c ? c->grid : 0;
}

void Window::ensureVisible(int control)
{
    const Ctl *c = d->ctl(control);
    if (!c || !c->widget || !d->scroll)
        return;
    d->updateExtent();
    d->scroll->ensureWidgetVisible(c->widget, 20, 20);
}

} // namespace dorvel::platform::screen
