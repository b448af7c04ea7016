// Event delivery of a Window.  Events reach the procedure one at a time: an event
// raised while the procedure is still handling another one (a button pressed from
// the handler, a tab selected) waits in `pending` and follows when the handler
// returns, so a handler never runs inside itself.
#include "window_p.h"

#include "paintedcontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

namespace dorvel::platform::screen {

int Window::Impl::modifiers(Qt::KeyboardModifiers m)
{
    int k = 0;
    if (m & Qt::ShiftModifier)
        k |= keys::Shift;
    if (m & Qt::ControlModifier)
        k |= keys::Ctrl;
    if (m & Qt::AltModifier)
        k |= keys::Alt;
    return k;
}

namespace {
int keyCodeOf(const QKeyEvent *e)
{
    int k = 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        k = keys::Enter;
        break;
    case Qt::Key_Escape:
        k = keys::Esc;
        break;
    case Qt::Key_Tab:
        k = keys::Tab;
        break;
    case Qt::Key_Backtab:
        k = keys::Tab | keys::Shift;
        break;
    case Qt::Key_Left:
        k = keys::Left;
        break;
    case Qt::Key_Up:
        k = keys::Up;
        break;
    case Qt::Key_Right:
        k = keys::Right;
        break;
    case Qt::Key_Down:
        k = keys::Down;
        break;
    case Qt::Key_Delete:
        k = keys::Delete;
        break;
    default:
        if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12)
            k = 0x70 + (e->key() - Qt::Key_F1);
        else if (e->key() >= 0x20 && e->key() < 0x7F)
            k = e->key();
        break;
    }
    return k ? (k | Window::Impl::modifiers(e->modifiers())) : 0;
}
} // namespace

bool Window::Impl::alerted(const Ctl *c, int key) const
{
    const std::vector<int> &v = c ? c->alerts : windowAlerts;
    return std::find(v.begin(), v.end(), key) != v.end();
}

void Window::Impl::noteMouse(QWidget *from, const QPoint &localPx)
{
    QPoint p;
    if (from == client)
        p = localPx;
    else if (from->parentWidget() == client)
        p = from->pos() + localPx;
    else if (client->isAncestorOf(from))
        p = from->mapTo(client, localPx);
    else
        p = client->mapFromGlobal(from->mapToGlobal(localPx));
    lastMousePxX = p.x();
    lastMousePxY = p.y();
    const Ctl *c = nullptr;
    if (auto *painted = dynamic_cast<PaintedControl *>(from))
        c = painted->control();
    lastMouseX = duX(c, p.x());
    lastMouseY = duY(c, p.y());
}

void Window::Impl::raiseAt(EventType type, int control, int key, QWidget *from, const QPoint &localPx)
{
    noteMouse(from, localPx);
    raise(type, control, key, {}, true);
}

void Window::Impl::raise(EventType type, int control, int key, const QPoint &, bool)
{
    Event e;
    e.type = type;
    e.control = control;
    e.keyCode = key;
    e.mouseX = lastMouseX;
    e.mouseY = lastMouseY;
    e.modifiers = modifiers(QApplication::queryKeyboardModifiers());
    deliver(e);
}

void Window::Impl::deliver(const Event &e)
{
    if (!handler)
        return;
    if (dispatching) {
        pending.push_back(e);
        return;
    }
    dispatching = true;
    Event ev = e;
    for (;;) {
        const Event saved = current;
        current = ev;
        auto h = handler; // the handler may replace itself
        h(current);
        current = saved;
        if (pending.empty())
            break;
        ev = pending.front();
        pending.pop_front();
    }
    dispatching = false;
}

void Window::Impl::hookWidget(QWidget *w)
{
    if (dynamic_cast<PaintedControl *>(w))
        return; // painted controls handle their own mouse
    w->installEventFilter(this);
    for (QWidget *child : w->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool Window::Impl::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        // A key on an open drop list, combo or menu is that popup's own: Esc closes
        // the popup only, Enter chooses its item.  (A drop list closes its popup on
        // the key's shortcut check, before the key itself arrives.)
        if (auto *w = qobject_cast<QWidget *>(o);
            QApplication::activePopupWidget() || (w && w->window()->windowType() == Qt::Popup))
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        const int key = keyCodeOf(ke);
        if (!key)
            return false;
        lastKey = key;
        const int focus = q->focus();
        // With nothing focused the key belongs to the control it was sent to.
        const int at = focus ? focus : numberOf(o);
        if (at != focus && alerted(ctl(at), key)) {
            raise(EventType::AlertKey, at, key, {}, false);
            return true;
        }
        if (alerted(ctl(focus), key) || alerted(nullptr, key)) {
            raise(EventType::AlertKey, focus, key, {}, false);
            return true;
        }
        if (key == keys::Esc && top) {
            top->close();
            return true;
        }
        if (key == keys::Enter) {
            for (auto &c : ctls)
                if (c && c->isDefault && c->widget && c->widget->isVisible() && c->widget->isEnabled()) {
                    static_cast<QAbstractButton *>(c->widget)->click();
                    return true;
                }
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        auto *w = qobject_cast<QWidget *>(o);
        if (w && me->button() == Qt::RightButton) {
            noteMouse(w, me->position().toPoint());
            const int key = keys::MouseRight | modifiers(me->modifiers());
            lastKey = key;
            if (alerted(nullptr, key)) {
                raise(EventType::AlertKey, numberOf(o), key, {}, false);
                return true;
            }
        } else if (w) {
            noteMouse(w, me->position().toPoint());
            lastKey = keys::MouseLeft | modifiers(me->modifiers());
        }
        return false;
    }
    case QEvent::Wheel: {
        // The wheel with a modifier is an alerted key when the window asks for it
        // (Ctrl + wheel to zoom); without one it scrolls as always.
        auto *we = static_cast<QWheelEvent *>(e);
        auto *w = qobject_cast<QWidget *>(o);
        const int mods = modifiers(we->modifiers());
        if (!w || !mods || we->angleDelta().y() == 0)
            return false;
        const int key = (we->angleDelta().y() > 0 ? keys::WheelUp : keys::WheelDown) | mods;
        if (!alerted(nullptr, key))
            return false;
        noteMouse(w, we->position().toPoint());
        lastKey = key;
        raise(EventType::AlertKey, numberOf(o), key, {}, false);
        return true;
    }
    case QEvent::Enter:
    case QEvent::FocusIn:
        if (statusBar)
            if (Ctl *c = ctl(numberOf(o)))
                if (!c->status.isEmpty())
                    statusBar->showMessage(c->status);
        return false;
    default:
        return false;
    }
}

// --- the Window side -------------------------------------------------------
const Event &Window::event() const
{
    return d->current;
}
int Window::keyCode() const
{
    return d->lastKey;
}
int Window::mouseX() const
{
    return d->lastMouseX;
}
int Window::mouseY() const
{
    return d->lastMouseY;
}
QPoint Window::mousePixel() const
{
    return {d->lastMousePxX, d->lastMousePxY};
}

void Window::alert(int key)
{
    if (std::find(d->windowAlerts.begin(), d->windowAlerts.end(), key) == d->windowAlerts.end())
        d->windowAlerts.push_back(key);
}

void Window::post(EventType type, int control)
{
    Impl *impl = d.get();
    QTimer::singleShot(0, impl,
                       [impl, type, control] { impl->raise(type, control, impl->lastKey, {}, false); });
}

} // namespace dorvel::platform::screen
