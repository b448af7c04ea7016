// Control properties of a Window: geometry in dialog units, texts, fonts,
// colours, run-time creation and destruction, sheets and lists.
#include "window_p.h"

#include "paintedcontrol.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace dorvel::platform::screen {

namespace {
// A tab's area: its sheet's rectangle below the tab bar, in dialog units.
struct TabArea {
    // Position and size in the same units as the x, y, w and h of a Ctl, so x() to height() can
    // hand them out in their place.
    int x, y, w, h;
};
// Worked out from the sheet at each call, so the area follows whenever the sheet moves or changes
// size. A tab whose parent number finds no control gets an empty area.
TabArea tabArea(const Window::Impl &d, const Ctl &tab)
{
    const Ctl *sheet = d.ctl(tab.parent);
    if (!sheet)
        return {0, 0, 0, 0};
    // Height of the tab bar in dialog units for a sheet that has no widget to ask.
    int bar = 14;
    if (sheet->widget) {
        auto *tabs = static_cast<QTabWidget *>(sheet->widget);
        bar = d.units.fromPixelsY(tabs->tabBar()->sizeHint().height()) + 1;
    }
    // A sheet at 10, 20 of 200 by 100 with a bar of 14 gives 12, 34 and 196 by 84: two units off
    // at the left, right and bottom, and the bar at the top.
    return {sheet->x + 2, sheet->y + bar, sheet->w - 4, sheet->h - bar - 2};
}
} // namespace

// The new control starts hidden, so the caller can give it geometry, text and font before
// setHidden(n, false) shows it. A parent number that finds no control becomes 0.
int Window::create(ControlKind kind, int parent)
{
    ControlDescription s;
    s.kind = kind;
    s.parent = d->ctl(parent) ? parent : 0;
    s.hidden = true;
    if (kind == ControlKind::Region)
        s.color = -1;
    // Numbers only count up here and destroy() gives none back, so a number kept by a caller after
    // destroy() does not come to mean a later control made here.
    const int n = d->nextNumber++;
    Ctl &c = d->add(s, n);
    // The parent's zoom anchor is taken over only after add(), so away from 100 % the font and the
    // pixels have to be worked out again with it. At 100 % the anchor has no effect and this is
    // skipped.
    if (const Ctl *p = d->ctl(s.parent); p && p->anchor) {
        c.anchor = p->anchor;
        if (d->zoom != 100) {
            d->applyFont(c);
            d->place(c);
        }
    }
    return n;
}

// Takes the control apart from the leaves up: children first, then the numbers other controls keep
// of it, then canvas and widget, and its record last. An unknown number is ignored.
void Window::destroy(int n)
{
    Ctl *c = d->ctl(n);
    if (!c)
        return;
    // Goes over a copy, because each child destroyed erases its own number from c->children
    // further down.
    for (int ch : std::vector<int>(c->children))
        destroy(ch);
    if (Ctl *p = d->ctl(c->parent)) {
        auto &v = p->children;
        v.erase(std::remove(v.begin(), v.end(), n), v.end());
    }
    // The control it is clipped to lists it as well; a number left there would point at an empty
    // slot.
    if (Ctl *to = d->ctl(c->clip)) {
        auto &v = to->clippedToThis;
        v.erase(std::remove(v.begin(), v.end(), n), v.end());
    }
    // Controls drawn on this canvas hold a pointer to it, so they must let go before it is
    // deleted.
    if (c->canvas) {
        // Its band's controls paint themselves again.
        for (auto &k : d->ctls)
            if (k && k->painted && k->painted->canvas() == c->canvas)
                k->painted->setCanvas(nullptr);
        d->canvases.erase(std::remove(d->canvases.begin(), d->canvases.end(), c->canvas), d->canvases.end());
        delete c->canvas;
        c->canvas = nullptr;
    }
    if (c->widget) {
        // During a hold the control's area has to be gathered before its widget is hidden and
        // gone.
        d->noteHeld(*c);
        c->widget->hide();
        if (c->painted) {
            // The widget may be delivering the mouse action that led here.
            c->painted->detach();
            // The widget lives on until the event loop deletes it, while its Ctl is freed a few
            // lines below; that is why detach() has to come before.
            c->widget->deleteLater();
        } else {
            delete c->widget;
        }
    }
    // The slot is emptied but stays in the list, because control numbers are indexes into it.
    // Loops over ctls therefore test each entry for null, and c must not be used from here on.
    d->ctls[n].reset();
    --d->live;
    d->scheduleExtent();
}

bool Window::exists(int n) const
{
    return d->ctl(n) != nullptr;
}
// An unknown number also answers String, so exists() is the way to tell the two apart.
ControlKind Window::kind(int n) const
{
    const Ctl *c = d->ctl(n);
    return c ? c->kind : ControlKind::String;
}
// 0 stands both for a control without a parent and for a number that finds no control.
int Window::parentOf(int n) const
{
    const Ctl *c = d->ctl(n);
    return c ? c->parent : 0;
}
int Window::controlCount() const
{
    return d->live;
}

// The focus widget is the application's, so it may belong to another window; it counts only if it
// is this window's top widget or lies inside it. Otherwise the answer is 0.
int Window::focus() const
{
    QWidget *f = QApplication::focusWidget();
    if (!f || !d->top || (f != d->top && !d->top->isAncestorOf(f)))
        return 0;
    return d->numberOf(f);
}

// A tab is brought to the front of its sheet instead of getting the keyboard focus.
void Window::select(int n)
{
    if (Ctl *c = d->ctl(n)) {
        if (c->kind == ControlKind::Tab) {
            selectTab(c->parent, n);
            return;
        }
        if (c->widget)
            c->widget->setFocus(Qt::OtherFocusReason);
    }
}

// Walks Qt's focus chain to the next widget that takes Tab and is visible and enabled. The chain
// is a ring, so the walk ends at the starting widget at the latest, which then keeps the focus.
void Window::selectNext()
{
    if (QWidget *f = QApplication::focusWidget())
        if (QWidget *next = f->nextInFocusChain()) {
            QWidget *w = next;
            while (w != f && (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()))
                w = w->nextInFocusChain();
            w->setFocus(Qt::TabFocusReason);
        }
}

// Goes through click(), so the button's signals are sent as for a real click and a disabled button
// does nothing. Controls that are not buttons fail the cast and are ignored.
void Window::press(int n)
{
    if (Ctl *c = d->ctl(n))
        if (auto *b = qobject_cast<QAbstractButton *>(c->widget))
            b->click();
}

// Looks up the parameter n and leaves the getter with ret if there is no such control; afterwards
// c is declared and not null. The enclosing method must name its parameter n.
#define CTL_OR(ret)                                                                                          \
    const Ctl *c = d->ctl(n);                                                                                \
    if (!c)                                                                                                  \
        return ret;

// A tab's own geometry fields are not used: this and the next three getters take its area from the
// sheet.
int Window::x(int n) const
{
    CTL_OR(0)
    return c->kind == ControlKind::Tab ? tabArea(*d, *c).x : c->x;
}
int Window::y(int n) const
{
    CTL_OR(0)
    return c->kind == ControlKind::Tab ? tabArea(*d, *c).y : c->y;
}
int Window::width(int n) const
{
    CTL_OR(0)
    return c->kind == ControlKind::Tab ? tabArea(*d, *c).w : c->w;
}
int Window::height(int n) const
{
    CTL_OR(0)
    return c->kind == ControlKind::Tab ? tabArea(*d, *c).h : c->h;
}

// Tabs are refused because their area comes from the sheet. An unchanged geometry ends here too,
// so setting the same values repeatedly costs no placing.
void Window::setGeometry(int n, int x, int y, int w, int h)
{
    Ctl *c = d->ctl(n);
    if (!c || c->kind == ControlKind::Tab)
        return;
    if (c->x == x && c->y == y && c->w == w && c->h == h)
        return;
    c->x = x;
    c->y = y;
    c->w = w;
    c->h = h;
    // For a control that follows, the base taken by follow() moves along with a geometry set here;
    // otherwise it would still describe the old place.
    if (c->follow) {
        c->baseX = x;
        c->baseY = y;
        c->baseW = w;
        c->baseH = h;
    }
    d->place(*c);
}
// The four single setters pass the other three values on unchanged, so the tab and no-change tests
// of setGeometry() hold for them too.
void Window::setX(int n, int v)
{
    if (const Ctl *c = d->ctl(n))
        setGeometry(n, v, c->y, c->w, c->h);
}
void Window::setY(int n, int v)
{
    if (const Ctl *c = d->ctl(n))
        setGeometry(n, c->x, v, c->w, c->h);
}
void Window::setWidth(int n, int v)
{
    if (const Ctl *c = d->ctl(n))
        setGeometry(n, c->x, c->y, v, c->h);
}
void Window::setHeight(int n, int v)
{
    if (const Ctl *c = d->ctl(n))
        setGeometry(n, c->x, c->y, c->w, v);
}

QString Window::text(int n) const
{
    CTL_OR({})
    return c->text;
}

// The text is kept in the Ctl for text() and then brought to the screen by kind: Qt's own tabs,
// labels and buttons are handed the string, the rest are repainted.
void Window::setText(int n, const QString &t)
{
    Ctl *c = d->ctl(n);
    if (!c || c->text == t)
        return;
    c->text = t;
    switch (c->kind) {
    case ControlKind::Tab:
        if (Ctl *s = d->ctl(c->parent)) {
            auto *tabs = static_cast<QTabWidget *>(s->widget);
            // The page is found by the control number stored on it as a property, since a tab's
            // number says nothing of its position in the sheet.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->property("dorvelNumber").toInt() == n)
                    tabs->setTabText(i, t);
        }
        break;
    case ControlKind::Prompt:
        static_cast<QLabel *>(c->widget)->setText(t);
        break;
    case ControlKind::Button:
    case ControlKind::CheckBox:
        static_cast<QAbstractButton *>(c->widget)->setText(t);
        break;
    default:
        // A String is placed again for a new text just as setFont() does for a new font, before it
        // is repainted.
        if (c->kind == ControlKind::String)
            d->place(*c);
        d->repaint(*c);
        break;
    }
}

QString Window::tip(int n) const
{
    CTL_OR({})
    return c->tip;
}
void Window::setTip(int n, const QString &t)
{
    // The widget's tooltip is always its tip and further line: the same tip set
    // again changes nothing.
    Ctl *c = d->ctl(n);
    if (!c || c->tip == t)
        return;
    c->tip = t;
    d->showTip(*c);
}
// Kept apart from the tip, so either part can change without the caller having to know the other.
void Window::setTipDetail(int n, const QString &detail)
{
    Ctl *c = d->ctl(n);
    if (!c || c->tipDetail == detail)
        return;
    c->tipDetail = detail;
    d->showTip(*c);
}
// Only stored with the control; the status bar itself is written by showStatus().
void Window::setStatusText(int n, const QString &t)
{
    if (Ctl *c = d->ctl(n))
        c->status = t;
}
// A message already showing is not sent again. Without a timeout it stays until it is replaced or
// cleared.
void Window::showStatus(const QString &t)
{
    if (d->statusBar && d->statusBar->currentMessage() != t)
        d->statusBar->showMessage(t);
}

// This is the control's own flag, which can be off while the control lies on a tab that is not in
// front. An unknown number counts as hidden.
bool Window::hidden(int n) const
{
    CTL_OR(true)
    return c->hidden;
}

void Window::setHidden(int n, bool h)
{
    Ctl *c = d->ctl(n);
    if (!c || c->hidden == h)
        return;
    c->hidden = h;
    if (c->kind == ControlKind::Tab) {
        if (Ctl *s = d->ctl(c->parent)) {
            auto *tabs = static_cast<QTabWidget *>(s->widget);
            // Hiding the current tab makes Qt bring another one forward; the flag marks that
            // change as the program's own and not the user's.
            d->suppressSelection = true;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->property("dorvelNumber").toInt() == n)
                    tabs->setTabVisible(i, !h);
            d->suppressSelection = false;
            // Another page may be in front now, so visibility is worked out from the sheet down.
            d->refreshVisibility(*s);
        }
        return;
    }
    d->refreshVisibility(*c);
    d->scheduleExtent();
}

bool Window::enabled(int n) const
{
    CTL_OR(false)
    return c->enabled;
}
void Window::setEnabled(int n, bool e)
{
    Ctl *c = d->ctl(n);
    if (!c)
        return;
    c->enabled = e;
    if (c->widget)
        c->widget->setEnabled(e);
    d->noteHeld(*c); // Qt repaints the others itself
}

FontDescription Window::font(int n) const
{
    CTL_OR({})
    return c->font;
}
// The setters for typeface, size, colour and style copy the font, change one member and come here,
// so one comparison decides whether anything is done. The font is applied before a String is
// placed with it.
void Window::setFont(int n, const FontDescription &f)
{
    Ctl *c = d->ctl(n);
    if (!c || c->font == f)
        return;
    c->font = f;
    d->applyFont(*c);
    if (c->kind == ControlKind::String)
        d->place(*c);
    d->repaint(*c);
}
void Window::setTypeface(int n, const QString &t)
{
    if (Ctl *c = d->ctl(n)) {
        FontDescription f = c->font;
        // Trimmed before the comparison, so a name padded with blanks equals the plain one and
        // causes no repaint.
        f.typeface = t.trimmed();
        setFont(n, f);
    }
}
void Window::setFontSize(int n, int s)
{
    if (Ctl *c = d->ctl(n)) {
        FontDescription f = c->font;
        f.size = s;
        setFont(n, f);
    }
}
void Window::setFontColor(int n, int col)
{
    if (Ctl *c = d->ctl(n)) {
        FontDescription f = c->font;
        f.color = col;
        setFont(n, f);
    }
}
void Window::setFontStyle(int n, int st)
{
    if (Ctl *c = d->ctl(n)) {
        FontDescription f = c->font;
        f.style = st;
        setFont(n, f);
    }
}

int Window::color(int n) const
{
    CTL_OR(-1)
    return c->color;
}
void Window::setColor(int n, int col)
{
    Ctl *c = d->ctl(n);
    if (!c || c->color == col)
        return;
    c->color = col;
    d->repaint(*c);
}
int Window::fill(int n) const
{
    CTL_OR(-1)
    return c->fill;
}
void Window::setFill(int n, int col)
{
    Ctl *c = d->ctl(n);
    if (!c || c->fill == col)
        return;
    c->fill = col;
    // The opaque state is renewed once the new fill is stored and before the repaint. Widgets that
    // are not PaintedControl fail the cast and are only repainted.
    if (auto *p = dynamic_cast<PaintedControl *>(c->widget))
        p->refreshOpaque();
    d->repaint(*c);
}
bool Window::transparent(int n) const
{
    CTL_OR(false)
    return c->transparent;
}
void Window::setTransparent(int n, bool on)
{
    if (Ctl *c = d->ctl(n); c && c->transparent != on) {
        c->transparent = on;
        d->repaint(*c);
    }
}
int Window::lineWidth(int n) const
{
    CTL_OR(0)
    return c->lineWidth;
}
// Unlike a colour, a new line width goes through place() as well as a repaint.
void Window::setLineWidth(int n, int w)
{
    Ctl *c = d->ctl(n);
    if (!c || c->lineWidth == w)
        return;
    c->lineWidth = w;
    d->place(*c);
    d->repaint(*c);
}
Align Window::alignment(int n) const
{
    CTL_OR(Align::None)
    return c->align;
}
int Window::alignOffset(int n) const
{
    CTL_OR(0)
    return c->offset;
}
bool Window::centredVertically(int n) const
{
    CTL_OR(false)
    return c->middle;
}
void Window::setCentredVertically(int n, bool on)
{
    if (Ctl *c = d->ctl(n); c && c->middle != on) {
        c->middle = on;
        d->repaint(*c);
    }
}
void Window::setAlignment(int n, Align a, int offset)
{
    if (Ctl *c = d->ctl(n); c && (c->align != a || c->offset != offset)) {
        c->align = a;
        c->offset = offset;
        d->repaint(*c);
    }
}
QString Window::imageFile(int n) const
{
    CTL_OR({})
    return c->image;
}
void Window::setImageFile(int n, const QString &f)
{
    if (Ctl *c = d->ctl(n); c && c->image != f) {
        c->image = f;
        d->repaint(*c);
    }
}
// display() runs for an empty binding too, so the control is brought up to date when its binding
// is taken away. Only a real binding is noted as bound.
void Window::setUse(int n, Binding use)
{
    if (Ctl *c = d->ctl(n)) {
        c->use = std::move(use);
        if (c->use)
            d->noteBound(n);
        display(n);
    }
}
// With mouse tracking on, Qt reports mouse moves over the widget even when no button is held.
void Window::setImmediate(int n, bool on)
{
    if (Ctl *c = d->ctl(n)) {
        c->immediate = on;
        if (c->widget)
            c->widget->setMouseTracking(on);
    }
}
bool Window::immediate(int n) const
{
    CTL_OR(false)
    return c->immediate;
}
// A key already in the list is not added twice; keys keep the order in which they were first
// given.
void Window::alert(int n, int key)
{
    if (Ctl *c = d->ctl(n))
        if (std::find(c->alerts.begin(), c->alerts.end(), key) == c->alerts.end())
            c->alerts.push_back(key);
}

// --- sheets and lists --------------------------------------------------------
int Window::selectedTab(int sheet) const
{
    const Ctl *c = d->ctl(sheet);
    if (!c || c->kind != ControlKind::Sheet)
        return 0;
    auto *tabs = static_cast<QTabWidget *>(c->widget);
    return tabs->currentWidget() ? tabs->currentWidget()->property("dorvelNumber").toInt() : 0;
}

// A tab number not found in this sheet leaves the current page as it is. The flag is up during the
// switch, so it does not pass for a choice of the user.
void Window::selectTab(int sheet, int tab)
{
    Ctl *c = d->ctl(sheet);
    if (!c || c->kind != ControlKind::Sheet)
        return;
    auto *tabs = static_cast<QTabWidget *>(c->widget);
    d->suppressSelection = true;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->property("dorvelNumber").toInt() == tab)
            tabs->setCurrentIndex(i);
    d->suppressSelection = false;
    d->refreshVisibility(*c);
}

// Counts from 1 and includes hidden tabs: with the first tab hidden, the second still answers 2.
int Window::tabIndex(int tab) const
{
    const Ctl *c = d->ctl(tab);
    if (!c || c->kind != ControlKind::Tab)
        return 0;
    const Ctl *s = d->ctl(c->parent);
    auto *tabs = static_cast<QTabWidget *>(s->widget);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->property("dorvelNumber").toInt() == tab)
            return i + 1;
    return 0;
}

// Replaces all rows and keeps the current row by its number, not by its content.
void Window::setListRows(int list, const std::vector<QStringList> &rows)
{
    Ctl *c = d->ctl(list);
    if (!c || c->kind != ControlKind::List)
        return;
    auto *l = static_cast<QTreeWidget *>(c->widget);
    // Has to be read before clear(), which leaves no current item.
    const int keep = listSelection(list);
    // The rollback restores the earlier value at each way out. setListSelection() below nests its
    // own, which puts back true, so the flag holds to the end.
    const QScopedValueRollback quiet(d->suppressSelection, true);
    l->clear();
    // Alignment and indent come from the window's design. A list without an entry there keeps its
    // texts as given.
    const ControlDescription *spec0 = nullptr;
    for (const ControlDescription &s : d->design.controls)
        if (s.number == list)
            spec0 = &s;
    QList<QTreeWidgetItem *> items;
    items.reserve(int(rows.size()));
    for (const QStringList &r : rows) {
        auto *it = new QTreeWidgetItem(r);
        if (spec0)
            for (int i = 0; i < int(spec0->columns.size()) && i < r.size(); ++i) {
                const ListColumn &col = spec0->columns[size_t(i)];
                it->setTextAlignment(i, col.align == Align::Right ? Qt::AlignRight | Qt::AlignVCenter
                                                                  : Qt::AlignLeft | Qt::AlignVCenter);
                // Half the indent becomes blanks, at least one: 5 gives two, 1 gives one. In a
                // right-aligned column they go behind the text, to hold it off the right edge.
                if (col.indent > 0) {
                    const QString pad(std::max(1, col.indent / 2), QLatin1Char(' '));
                    it->setText(i, col.align == Align::Right ? r[i] + pad : pad + r[i]);
                }
            }
        items << it;
    }
    l->addTopLevelItems(items);
    // With row 5 current and three rows now, row 3 is chosen; with none current, 0 becomes row 1.
    // An empty list is left out because clamp needs a lower bound no greater than the upper.
    if (!rows.empty())
        setListSelection(list, std::clamp(keep, 1, int(rows.size())));
}

// Gives the current row counted from 1, or 0 without one; listSelections() gives the marked rows.
int Window::listSelection(int list) const
{
    const Ctl *c = d->ctl(list);
    if (!c || c->kind != ControlKind::List)
        return 0;
    auto *l = static_cast<QTreeWidget *>(c->widget);
    QTreeWidgetItem *it = l->currentItem();
    return it ? l->indexOfTopLevelItem(it) + 1 : 0;
}

// Qt answers null for an index outside the list, so row 0 or one past the end changes nothing.
void Window::setListSelection(int list, int row)
{
    Ctl *c = d->ctl(list);
    if (!c || c->kind != ControlKind::List)
        return;
    auto *l = static_cast<QTreeWidget *>(c->widget);
    const QScopedValueRollback quiet(d->suppressSelection, true);
    if (QTreeWidgetItem *it = l->topLevelItem(row - 1))
        l->setCurrentItem(it);
}

// Rows come in list order, counted from 1, whatever the order in which they were marked.
std::vector<int> Window::listSelections(int list) const
{
    std::vector<int> out;
    const Ctl *c = d->ctl(list);
    if (!c || c->kind != ControlKind::List)
        return out;
    auto *l = static_cast<QTreeWidget *>(c->widget);
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->isSelected())
            out.push_back(i + 1);
    return out;
}

void Window::setListSelections(int list, const std::vector<int> &rows)
{
    Ctl *c = d->ctl(list);
    if (!c || c->kind != ControlKind::List)
        return;
    auto *l = static_cast<QTreeWidget *>(c->widget);
    const QScopedValueRollback quiet(d->suppressSelection, true);
    l->clearSelection();
    bool primera = true;
    for (int row : rows)
        if (QTreeWidgetItem *it = l->topLevelItem(row - 1)) {
            // The first row that exists becomes the current one, which listSelection() then
            // reports. NoUpdate moves only the current item, so marking is left to setSelected()
            // alone.
            if (primera)
                l->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
            it->setSelected(true);
            primera = false;
        }
}

int Window::listCount(int list) const
{
    const Ctl *c = d->ctl(list);
    if (!c || c->kind != ControlKind::List)
        return 0;
    return static_cast<QTreeWidget *>(c->widget)->topLevelItemCount();
}

// The present geometry becomes the base. Later calls of setGeometry() renew it as long as how is
// not 0.
void Window::follow(int n, int how)
{
    if (Ctl *c = d->ctl(n)) {
        c->follow = how;
        c->baseX = c->x;
        c->baseY = c->y;
        c->baseW = c->w;
        c->baseH = c->h;
    }
}

QWidget *Window::widget() const
{
    return d->top;
}
// For a tab this is its page inside the sheet's QTabWidget, found by number; null if there is
// none.
QWidget *Window::widget(int n) const
{
    const Ctl *c = d->ctl(n);
    if (!c)
        return nullptr;
    if (c->kind == ControlKind::Tab) {
        const Ctl *s = d->ctl(c->parent);
        auto *tabs = static_cast<QTabWidget *>(s->widget);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->property("dorvelNumber").toInt() == n)
                return tabs->widget(i);
        return nullptr;
    }
    return c->widget;
}
// Without a control there is no zoom anchor, so this is the plain conversion plus the window's
// origin.
int Window::pixelX(int x) const
{
    return d->insidePxX(nullptr, x);
}
int Window::pixelY(int y) const
{
    return d->insidePxY(nullptr, y);
}
// Held, the painted controls of the client ask Qt for no repaint of their own: a
// widget asking for one is weighed by Qt against every sibling above it, so a
// step that changes most of a band's controls would cost the square of their
// number.  What they change is gathered as one rectangle of the client instead,
// which redraw() repaints at once; every other widget repaints as it always does.
// With nothing held a redraw does nothing more: every property change already
// repaints the widgets it touches (and Qt what a moved widget uncovers), and
// repainting the whole client area on every mouse event of a drag would cost a
// full window per event.
void Window::holdPaint()
{
    // Holds do not nest: a second call changes nothing and the first redraw() ends the hold.
    if (d->held || !d->client)
        return;
    d->held = true;
    d->heldArea = QRect();
    // Only direct children of the client are held. Those whose updates are already off are left
    // out, so redraw() does not switch them on.
    for (QObject *o : d->client->children())
        if (auto *p = dynamic_cast<PaintedControl *>(o); p && p->updatesEnabled()) {
            // The attribute is set directly, because setUpdatesEnabled(true) would later ask for a
            // repaint of the whole widget. The list holds QPointers, as a control may be destroyed
            // during the hold.
            p->setAttribute(Qt::WA_UpdatesDisabled, true);
            d->heldWidgets.emplace_back(p);
        }
}

void Window::redraw()
{
    if (!d->held)
        return;
    d->held = false;
    const QRect area = d->heldArea;
    d->heldArea = QRect();
    // The area is in client coordinates while update() takes the widget's own, hence the shift:
    // for a widget at 30, 40 an overlap starting at 35, 45 becomes 5, 5.
    for (const QPointer<PaintedControl> &w : d->heldWidgets) {
        // Skips widgets destroyed during the hold, and those on a canvas, whose updates stay off
        // because the canvas draws them.
        if (!w || w->canvas())
            continue;
        w->setAttribute(Qt::WA_UpdatesDisabled, false);
        // Qt repaints no opaque child of a widget asked for a repaint (the band
        // box): it is asked for its own part.
        if (w->testAttribute(Qt::WA_OpaquePaintEvent) && w->isVisible())
            if (const QRect part = area & w->geometry(); !part.isEmpty())
                w->update(part.translated(-w->pos()));
    }
    d->heldWidgets.clear();
    if (d->client && !area.isEmpty())
        d->client->update(area);
}

// Lets the band's canvas paint the control. Both must be painted children of the client with the
// same parent control; any other band, such as a number that finds none, puts the control back to
// painting itself.
void Window::drawOnBand(int control, int band)
{
    Ctl *c = d->ctl(control);
    if (!c || !c->painted || c->painted->parentWidget() != d->client)
        return;
    Ctl *b = d->ctl(band);
    if (!b || !b->painted || b->painted->parentWidget() != d->client || b == c || b->parent != c->parent) {
        d->noteHeld(*c);
        c->painted->setCanvas(nullptr);
        return;
    }
    // A reference to the live list, so the position tests below see the canvas once it has been
    // made and moved.
    const QObjectList &kids = d->client->children(); // bottom to top
    if (!b->canvas) {
        // Just above the box, under everything made after it.
        b->canvas = new BandCanvas(d->client);
        // A new child starts on top. It is put under the first widget above the box; if there is
        // none, it is already in the right place.
        for (qsizetype i = kids.indexOf(b->widget) + 1; i < kids.size(); ++i)
            if (auto *above = qobject_cast<QWidget *>(kids[i]); above && above != b->canvas) {
                b->canvas->stackUnder(above);
                break;
            }
        // A child made after its parent was shown stays hidden until told otherwise, so it takes
        // over the state of the box.
        b->canvas->setVisible(!b->widget->isHidden());
        d->canvases.push_back(b->canvas);
    }
    // Only what lies above the canvas can be drawn by it in its place.
    if (kids.indexOf(c->widget) < kids.indexOf(b->canvas))
        return;
    c->painted->setCanvas(b->canvas);
    d->noteHeld(*c);
}

} // namespace dorvel::platform::screen
