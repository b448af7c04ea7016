// Where a control's widget lies besides its place: the stacking order, a cut to
// another control's rectangle, and the footer strip under the scrolled area.
//
// - stackAbove moves a widget down the stacking order to just above another
//   (QWidget::stackUnder on the widget that lay above that one), so what was made
//   after it is drawn over it and takes the mouse first.
// - A clipped control keeps its dialog units; its widget is the part of its pixel
//   rectangle inside the clip control's, so it neither sticks out of it nor grows
//   the scrolled area.  Placing the clip control places its clipped controls anew
//   (each control keeps the numbers of those cut to it, so placing one that clips
//   nothing costs nothing however many controls the window has).
// - The footer is a plain widget in the top-level layout between the scrolled area
//   and the status line; its controls are placed in it in unzoomed dialog units,
//   and placed again whenever it is resized (those from its right edge move).
#include "paintedcontrol.h"
#include "window_p.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace dorvel::platform::screen {

namespace {
class Footer : public QWidget {
  public:
    Footer(Window::Impl *d, QWidget *parent) : QWidget(parent), m_d(d) {}

  protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        for (auto &c : m_d->ctls)
            if (c && c->footer == 2)
                m_d->placeInFooter(*c);
    }
    void paintEvent(QPaintEvent *) override
    {
        // A thin rule parts the strip from the scrolled area above it.
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
    }

  private:
    Window::Impl *m_d;
};
} // namespace

QRect Window::Impl::clipped(const Ctl &c, QRect r) const
{
    const Ctl *to = ctl(c.clip);
    if (!to || to->footer)
        return r;
    const QRect area(QPoint(pxX(*to, to->x), pxY(*to, to->y)),
                     QPoint(pxX(*to, to->x + to->w) - 1, pxY(*to, to->y + to->h) - 1));
    const QRect cut = r.intersected(area);
    // Wholly outside: an empty rectangle where it would start, so it shows nothing.
    return cut.isValid() ? cut : QRect(r.topLeft(), QSize(0, 0));
}

void Window::Impl::placeClippedTo(const Ctl &to)
{
    for (int n : to.clippedToThis)
        if (Ctl *c = ctl(n); c && c->clip == to.number)
            place(*c);
}

void Window::Impl::placeInFooter(Ctl &c)
{
    if (!footer || !c.widget)
        return;
    const int w = units.toPixelsX(c.w), h = units.toPixelsY(c.h);
    const int x = c.footer == 2 ? footer->width() - units.toPixelsX(c.x) : units.toPixelsX(c.x);
    c.widget->setGeometry(x, units.toPixelsY(c.y), w, h);
}

void Window::stackAbove(int control, int floor)
{
    Ctl *c = d->ctl(control);
    const Ctl *f = d->ctl(floor);
    if (!c || !f || !c->widget || !f->widget || c->widget->parentWidget() != f->widget->parentWidget())
        return;
    // Drawn by the floor's canvas, it goes above the canvas; else under it, as
    // under every control made after the floor.
    QWidget *floorWidget =
        f->canvas && c->painted && c->painted->canvas() == f->canvas ? f->canvas : f->widget;
    const QObjectList &kids = f->widget->parentWidget()->children(); // bottom to top
    for (qsizetype i = kids.indexOf(floorWidget) + 1; i < kids.size(); ++i) {
        auto *above = qobject_cast<QWidget *>(kids[i]);
        if (!above)
            continue;
        if (above != c->widget) {
            c->widget->stackUnder(above);
            if (c->painted && c->painted->canvas())
                static_cast<BandCanvas *>(c->painted->canvas())->controlsChanged();
            d->noteHeld(*c); // Qt repaints the others itself
        }
        return;
    }
}

void Window::setClip(int control, int to)
{
    if (Ctl *c = d->ctl(control)) {
        const int now = d->ctl(to) && to != control ? to : 0;
        if (now != c->clip) {
            if (Ctl *old = d->ctl(c->clip))
                old->clippedToThis.erase(
                    std::remove(old->clippedToThis.begin(), old->clippedToThis.end(), control),
                    old->clippedToThis.end());
            if (Ctl *target = d->ctl(now))
                target->clippedToThis.push_back(control);
            c->clip = now;
        }
        d->place(*c);
    }
}

void Window::setFooter(int height)
{
    if (!d->top || height <= 0 || d->footer)
        return;
    auto *layout = static_cast<QBoxLayout *>(d->top->layout());
    d->footer = new Footer(d.get(), d->top);
    d->footer->setFont(d->font);
    const int px = d->units.toPixelsY(height);
    d->footer->setFixedHeight(px);
    layout->insertWidget(layout->indexOf(d->scroll) + 1, d->footer);
    // The window grows by the strip, so the scrolled area keeps its room.
    d->top->setMinimumHeight(d->top->minimumHeight() + px);
    d->top->resize(d->top->width(), d->top->height() + px);
}

void Window::putInFooter(int control, bool fromRight)
{
    Ctl *c = d->ctl(control);
    if (!c || !c->widget || !d->footer || c->parent != 0)
        return;
    c->footer = fromRight ? 2 : 1;
    c->widget->setParent(d->footer);
    d->placeInFooter(*c);
    c->widget->setVisible(d->shownNow(*c));
    d->scheduleExtent();
}

} // namespace dorvel::platform::screen
