#include "window_p.h"

#include "paintedcontrol.h"
#include "platform/toolwindow.h"
#include "rulers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace dorvel::platform::screen {

namespace {

// A sheet of tabs that grows or shrinks (its width follows the page's) keeps its
// pages' contents where they are: only the part uncovered is painted, and the
// strips along its old and new right and bottom edges, where its frame is drawn.
// (Qt's own sheet paints itself whole on every resize, and with it every control
// of the shown tab.)
class Sheet : public QTabWidget {
  public:
    explicit Sheet(QWidget *parent) : QTabWidget(parent)
    {
        setAttribute(Qt::WA_StaticContents);
        if (auto *stack = findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly))
            stack->setAttribute(Qt::WA_StaticContents);
    }

  protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // The tab bar and the page area are laid out anew; the whole repaint Qt
        // asks for on the way is left out, and what changed is asked for instead.
        const bool sinPintar = testAttribute(Qt::WA_UpdatesDisabled);
        setAttribute(Qt::WA_UpdatesDisabled, true);
        QTabWidget::resizeEvent(e);
        setAttribute(Qt::WA_UpdatesDisabled, sinPintar);
        const QSize a = e->oldSize(), b = e->size();
        if (!a.isValid()) {
            update();
            return;
        }
        constexpr int franja = 12; // pixels each side of an edge: the frame and its shadow
        if (a.width() != b.width()) {
            const int x = std::min(a.width(), b.width()) - franja;
            update(QRect(x, 0, std::abs(a.width() - b.width()) + 2 * franja, b.height()));
        }
        if (a.height() != b.height()) {
            const int y = std::min(a.height(), b.height()) - franja;
            update(QRect(0, y, b.width(), std::abs(a.height() - b.height()) + 2 * franja));
        }
    }
};

// A scroll bar that repaints on a change of its range, page or value only when
// that changes what it draws: the client grows or shrinks by a few pixels as a
// control is moved past its edge, which most often leaves the slider where it was.
class ScrollBar : public QScrollBar {
  public:
    ScrollBar(Qt::Orientation o, QWidget *parent) : QScrollBar(o, parent) {}

  protected:
    void sliderChange(SliderChange change) override
    {
        if (m_painted && look() == *m_painted)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *e) override
    {
        m_painted = look();
        QScrollBar::paintEvent(e);
    }

  private:
    // What a paint draws: where the slider is, and whether an end is reached.
    struct Look {
        QRect rect, slider;
        QStyle::State state;
        QStyle::SubControls active;
        bool empty, atStart, atEnd;
        bool operator==(const Look &o) const
        {
            return rect == o.rect && slider == o.slider && state == o.state && active == o.active &&
                   empty == o.empty && atStart == o.atStart && atEnd == o.atEnd;
        }
    };
    Look look() const
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect slider =
            style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        return {opt.rect,
                slider,
                opt.state,
                opt.activeSubControls,
                opt.minimum == opt.maximum,
                opt.sliderValue == opt.minimum,
                opt.sliderValue == opt.maximum};
    }
    std::optional<Look> m_painted;
};

// The top-level widget: hands close requests and resizes to the window.
class TopWidget : public QWidget {
  public:
    explicit TopWidget(Window::Impl *d) : m_d(d) {}
    Window::Impl *m_d;

  protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (m_d->closing) {
            e->accept();
            return;
        }
        if (!m_d->handler) {
            m_d->closing = true;
            e->accept();
            m_d->finishClose();
            return;
        }
        m_d->closeRequested = false;
        m_d->raise(EventType::CloseWindow, 0, m_d->lastKey, {}, false);
        if (m_d->closing)
            e->accept();
        else
            e->ignore();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        m_d->applyFollow();
    }
};

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Right:
    case Align::Decimal:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// ---------------------------------------------------------------------------
Window::Impl::Impl(Window *qq, const WindowDescription &s) : q(qq), design(s)
{
    font = qfontOf(design.font);
    if (design.font.typeface.isEmpty())
        font = QApplication::font();
    units = DialogUnits(font);

    auto *t = new TopWidget(this);
    top = t;
    t->setWindowTitle(design.title);
    t->setFont(font);
    auto *layout = new QVBoxLayout(t);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll = new ScrollArea(t);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, scroll));
    scroll->setVerticalScrollBar(new ScrollBar(Qt::Vertical, scroll));
    // Qt lays the scrolled area out again on every change of a bar's range, and
    // that lifts both bars above the rulers, which repaints them whole: once per
    // arrow key that moves a control past the edge.  Laid out only when a bar is
    // to come or go, what is shown is the same.
    for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        if (QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), scroll, SLOT(_q_showOrHideScrollBars())))
            QObject::connect(
                bar, &QScrollBar::rangeChanged, scroll, [this] { relayoutScrollBars(); },
                Qt::QueuedConnection);
    client = new QWidget;
    // The content keeps its place when the area grows or shrinks (it grows to hold
    // a control beyond its edge): only the part uncovered is painted, not the whole.
    client->setAttribute(Qt::WA_StaticContents);
    client->setFont(font);
    designedWpx = units.toPixelsX(design.width);
    designedHpx = units.toPixelsY(design.height);
    client->resize(designedWpx, designedHpx);
    scroll->setWidget(client);
    layout->addWidget(scroll);
    if (design.statusBar) {
        statusBar = new QStatusBar(t);
        statusBar->setSizeGripEnabled(design.resizable);
        layout->addWidget(statusBar);
    }
    t->installEventFilter(this);
    client->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);

    int highest = 0;
    for (const ControlDescription &c : design.controls)
        highest = std::max(highest, c.number);
    ctls.resize(highest + 1);
    nextNumber = highest + 1;
    for (const ControlDescription &c : design.controls)
        add(c, c.number);
    // Sheets show their first visible tab.
    for (auto &c : ctls)
        if (c && c->kind == ControlKind::Sheet)
            refreshTree(*c);
    for (auto &c : ctls)
        if (c && c->parent == 0)
            refreshVisibility(*c);

    const int sbH = statusBar ? statusBar->sizeHint().height() : 0;
    t->resize(designedWpx, designedHpx + sbH);
    if (!design.resizable)
        t->setFixedSize(t->size());
    else if (design.fillScreen)
        t->setMinimumSize(t->size() * 3 / 5); // the content scrolls; the screen may be small
    else
        t->setMinimumSize(t->size());
}

Window::Impl::~Impl()
{
    if (top) {
        QWidget *w = top;
        top = nullptr;
        delete w;
    }
}

QFont Window::Impl::qfontOf(const FontDescription &f) const
{
    QFont qf = top ? font : QApplication::font();
    if (!f.typeface.trimmed().isEmpty())
        qf.setFamily(f.typeface.trimmed());
    if (f.size > 0)
        qf.setPointSize(f.size);
    const int weight = f.style & 0xFFF;
    if (weight > 0)
        qf.setWeight(QFont::Weight(qBound(100, weight, 900)));
    else
        qf.setWeight(QFont::Normal);
    qf.setItalic(f.style & 0x1000);
    qf.setUnderline(f.style & 0x2000);
    qf.setStrikeOut(f.style & 0x4000);
    return qf;
}

Ctl &Window::Impl::add(const ControlDescription &s, int number)
{
    if (number >= int(ctls.size()))
        ctls.resize(number + 1);
    auto c = std::make_unique<Ctl>();
    c->kind = s.kind;
    c->number = number;
    c->parent = s.parent;
    c->x = s.x;
    c->y = s.y;
    c->w = s.w;
    c->h = s.h;
    c->hidden = s.hidden;
    c->text = s.text;
    c->tip = s.tip;
    c->status = s.status;
    c->font = s.font;
    c->color = s.color;
    c->fill = s.fill;
    c->use = s.use;
    c->numeric = s.numeric || s.use.numeric;
    c->maxChars = s.maxChars;
    c->isDefault = s.isDefault;
    c->align = s.align;
    c->items = s.items;
    Ctl &ref = *c;
    ctls[number] = std::move(c);
    if (ref.use)
        noteBound(number);
    ++live;
    if (Ctl *p = ctl(ref.parent))
        p->children.push_back(number);
    ref.widget = makeWidget(ref);
    if (ref.widget) {
        if (!ref.tip.isEmpty())
            ref.widget->setToolTip(ref.tip);
        applyFont(ref);
        hookWidget(ref.widget);
        place(ref);
    }
    return ref;
}

QWidget *Window::Impl::makeWidget(Ctl &c)
{
    QWidget *w = nullptr;
    const int n = c.number;
    switch (c.kind) {
    case ControlKind::Tab: {
        Ctl *sheet = ctl(c.parent);
        if (!sheet || sheet->kind != ControlKind::Sheet)
            return nullptr;
        auto *tabs = static_cast<QTabWidget *>(sheet->widget);
        auto *page = new QWidget;
        page->setAttribute(Qt::WA_StaticContents); // see Sheet
        suppressSelection = true;
        tabs->addTab(page, c.text);
        suppressSelection = false;
        if (c.hidden)
            tabs->setTabVisible(tabs->count() - 1, false);
        page->setProperty("dorvelNumber", n);
        c.page = page;
        return nullptr; // a tab is drawn by its sheet
    }
    case ControlKind::Sheet: {
        auto *tabs = new Sheet(client);
        tabs->setUsesScrollButtons(true);
        QObject::connect(tabs, &QTabWidget::currentChanged, this, [this, n](int) {
            if (Ctl *s = ctl(n))
                refreshTree(*s);
            if (!suppressSelection)
                raise(EventType::NewSelection, n, lastKey, {}, false);
        });
        w = tabs;
        break;
    }
    case ControlKind::Prompt: {
        auto *l = new QLabel(c.text, client);
        l->setTextFormat(Qt::PlainText);
        w = l;
        break;
    }
    case ControlKind::Entry: {
        auto *e = new QLineEdit(client);
        if (c.maxChars > 0)
            e->setMaxLength(c.maxChars);
        if (c.numeric) {
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
            e->setAlignment(Qt::AlignRight);
        }
        QObject::connect(e, &QLineEdit::editingFinished, this, [this, n] { valueChanged(n, true); });
        w = e;
        break;
    }
    case ControlKind::Text: {
        auto *e = new QPlainTextEdit(client);
        w = e;
        break;
    }
    case ControlKind::CheckBox: {
        auto *b = new QCheckBox(c.text, client);
        QObject::connect(b, &QCheckBox::clicked, this, [this, n] { valueChanged(n, true); });
        w = b;
        break;
    }
    case ControlKind::Button: {
        auto *b = new QPushButton(c.text, client);
        b->setAutoDefault(false);
        b->setDefault(c.isDefault);
        QObject::connect(b, &QPushButton::clicked, this,
                         [this, n] { raise(EventType::Accepted, n, lastKey, {}, false); });
        w = b;
        break;
    }
    case ControlKind::DropList: {
        auto *b = new QComboBox(client);
        b->addItems(c.items);
        QObject::connect(b, &QComboBox::activated, this, [this, n](int) { valueChanged(n, true); });
        w = b;
        break;
    }
    case ControlKind::List: {
        auto *l = new QTreeWidget(client);
        l->setRootIsDecorated(false);
        l->setUniformRowHeights(true);
        l->setAlternatingRowColors(true);
        l->setAllColumnsShowFocus(true);
        QStringList heads;
        const ControlDescription *spec0 = nullptr;
        for (const ControlDescription &s : design.controls)
            if (s.number == n)
                spec0 = &s;
        const bool varias = spec0 && spec0->multiSelect;
        l->setSelectionMode(varias ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
        const std::vector<ListColumn> cols = spec0 ? spec0->columns : std::vector<ListColumn>{ListColumn{}};
        l->setColumnCount(int(cols.size()));
        for (size_t i = 0; i < cols.size(); ++i)
            heads << cols[i].heading;
        l->setHeaderLabels(heads);
        for (size_t i = 0; i < cols.size(); ++i) {
            l->headerItem()->setTextAlignment(int(i), qtAlign(cols[i].headingAlign));
            l->setColumnWidth(int(i), units.toPixelsX(cols[i].width));
            l->header()->setSectionResizeMode(int(i), cols[i].resizable ? QHeaderView::Interactive
                                                                        : QHeaderView::Fixed);
        }
        l->setProperty("dorvelColumns", QVariant::fromValue(int(cols.size())));
        l->header()->setStretchLastSection(true);
        QObject::connect(l, &QTreeWidget::itemActivated, this, [this, n](QTreeWidgetItem *, int) {
            raise(EventType::Accepted, n, lastKey, {}, false);
        });
        if (varias)
            QObject::connect(l, &QTreeWidget::itemSelectionChanged, this, [this, n] {
                if (!suppressSelection)
                    raise(EventType::NewSelection, n, lastKey, {}, false);
            });
        else
            QObject::connect(l, &QTreeWidget::currentItemChanged, this,
                             [this, n](QTreeWidgetItem *it, QTreeWidgetItem *) {
                                 if (it && !suppressSelection)
                                     raise(EventType::NewSelection, n, lastKey, {}, false);
                             });
        w = l;
        break;
    }
    case ControlKind::Panel: {
        auto *f = new QFrame(client);
        f->setFrameShape(QFrame::StyledPanel);
        f->setFrameShadow(QFrame::Sunken);
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = f;
        break;
    }
    default: {
        auto *p = new PaintedControl(this, &c, client);
        c.painted = p;
        if (c.kind == ControlKind::Region)
            c.transparent = true;
        w = p;
        break;
    }
    }
    if (w) {
        // A painted control knows its own number (numberOf).
        if (!c.painted)
            w->setProperty("dorvelNumber", n);
        w->setEnabled(c.enabled);
    }
    return w;
}

bool Window::Impl::shownNow(const Ctl &c) const
{
    if (c.hidden)
        return false;
    const Ctl *p = ctl(c.parent);
    if (!p)
        return true;
    if (p->kind == ControlKind::Tab) {
        const Ctl *sheet = ctl(p->parent);
        if (!sheet || p->hidden || !shownNow(*sheet))
            return false;
        auto *tabs = static_cast<QTabWidget *>(sheet->widget);
        return tabs && p->page && tabs->currentWidget() == p->page;
    }
    return shownNow(*p);
}

void Window::Impl::refreshVisibility(Ctl &c)
{
    if (c.widget) {
        const bool on = shownNow(c);
        if (c.widget->isHidden() == on) {
            noteHeld(c);
            c.widget->setVisible(on);
            if (c.canvas)
                c.canvas->setVisible(on);
            if (rulers && c.number == rulers->box)
                rulers->refresh();
            scheduleExtent();
        }
    }
    for (int ch : c.children)
        if (Ctl *k = ctl(ch))
            refreshVisibility(*k);
}

void Window::Impl::refreshTree(Ctl &c)
{
    refreshVisibility(c);
}

void Window::Impl::applyFont(Ctl &c)
{
    if (!c.widget)
        return;
    const bool own = !c.font.typeface.trimmed().isEmpty() || c.font.size > 0 || c.font.style != 0;
    QFont f = own ? qfontOf(c.font) : font;
    if (zoomAnchor(c)) {
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * zoom / 100);
        else if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, f.pixelSize() * zoom / 100));
    }
    // A painted control draws with whatever font its widget has: one that already
    // has this one (a region, inheriting the window's) is not given it again.
    if (!c.painted || c.widget->font() != f) {
        c.widget->setFont(f);
        noteHeld(c);
    }
    if (c.font.color >= 0 && !c.painted) {
        QPalette pal = c.widget->palette();
        pal.setColor(QPalette::WindowText, platformColor(c.font.color));
        pal.setColor(QPalette::Text, platformColor(c.font.color));
        c.widget->setPalette(pal);
    }
}

bool Window::Impl::isHeld(const Ctl &c) const
{
    return c.painted && c.widget->parentWidget() == client &&
           (c.painted->canvas() || (held && !c.widget->updatesEnabled()));
}

void Window::Impl::noteArea(const Ctl &c, const QRect &r)
{
    if (held)
        heldArea |= r;
    else if (QWidget *canvas = c.painted->canvas())
        canvas->update(r);
}

void Window::Impl::noteHeld(const Ctl &c)
{
    if (c.widget && isHeld(c))
        noteArea(c, c.widget->geometry());
}

void Window::Impl::repaint(Ctl &c)
{
    if (!c.widget)
        return;
    if (isHeld(c))
        noteArea(c, c.widget->geometry());
    else
        c.widget->update();
}

void Window::Impl::showTip(Ctl &c)
{
    if (!c.widget)
        return;
    const QString &d = c.tipDetail;
    const QString tip = c.tip.isEmpty() ? d : d.isEmpty() ? c.tip : c.tip + QLatin1Char('\n') + d;
    if (c.widget->toolTip() != tip)
        c.widget->setToolTip(tip);
}

void Window::Impl::place(Ctl &c)
{
    if (c.kind == ControlKind::Tab) {
        placeChildren(c);
        return;
    }
    if (!c.widget)
        return;
    if (c.footer) {
        placeInFooter(c);
        return;
    }
    const QRect antes = c.widget->geometry();
    int x0 = pxX(c, c.x), y0 = pxY(c, c.y);
    int x1 = pxX(c, c.x + c.w), y1 = pxY(c, c.y + c.h);
    if (c.kind == ControlKind::Line) {
        const int m = c.painted ? c.painted->penMargin() : 1;
        QRect r =
            QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
        r.adjust(-m, -m, m, m);
        c.widget->setGeometry(r);
    } else {
        int h = std::max(0, y1 - y0);
        // A string lower than its font still shows its whole line of text; its
        // rectangle in dialog units stays as set.
        if (c.kind == ControlKind::String && c.painted && !c.text.isEmpty())
            h = std::max(h, c.painted->textLineHeight());
        c.widget->setGeometry(clipped(c, QRect(x0, y0, std::max(0, x1 - x0), h)));
    }
    placeClippedTo(c);
    if (c.widget->geometry() == antes)
        return; // placed where it was: nothing to measure again
    if (isHeld(c))
        noteArea(c, antes | c.widget->geometry());
    if (rulers && c.number == rulers->box)
        rulers->refresh();
    scheduleExtent();
}

void Window::Impl::placeChildren(Ctl &) {}

void Window::Impl::noteBound(int number)
{
    const auto at = std::lower_bound(bound.begin(), bound.end(), number);
    if (at == bound.end() || *at != number)
        bound.insert(at, number);
}

void Window::Impl::scheduleExtent()
{
    if (extentPending)
        return;
    extentPending = true;
    QTimer::singleShot(0, this, [this] { updateExtent(); });
}

void Window::Impl::updateExtent()
{
    extentPending = false;
    // The host that framed the window may have deleted it (and its controls) since.
    if (!top)
        return;
    // The client area is the designed one, grown to hold a control that lies
    // beyond it, with a margin of 5 units past that control.  A control inside the
    // designed area, however near its edge, never grows it.
    // A control left of or above the client area moves the whole content right or
    // down by as much (and 5 units more), so that it can be reached; not while a
    // mouse button is held, so nothing moves under a drag.
    const int margin = units.toPixelsX(5);
    // One pass over the shown controls, their edges taken from the content's
    // corner (moving the content moves every one of them alike).
    // The shown widgets of the client are the shown controls' (a control in the
    // footer is the footer's), however many numbers were ever handed out.
    int left = 0, topmost = 0, farRight = 0, farBottom = 0;
    for (QObject *o : client->children()) {
        if (!o->isWidgetType() || !static_cast<QWidget *>(o)->isVisibleTo(client) || isCanvas(o))
            continue;
        const QRect g = static_cast<QWidget *>(o)->geometry();
        left = std::min(left, g.left() - originX);
        topmost = std::min(topmost, g.top() - originY);
        farRight = std::max(farRight, g.right() + 1 - originX);
        farBottom = std::max(farBottom, g.bottom() + 1 - originY);
    }
    const int wantX = left < 0 ? -left + margin : 0, wantY = topmost < 0 ? -topmost + margin : 0;
    if ((wantX != originX || wantY != originY) && QApplication::mouseButtons() == Qt::NoButton) {
        originX = wantX;
        originY = wantY;
        placeAll();
        extentPending = false;
    }
    int right = designedWpx + originX, bottom = designedHpx + originY;
    if (farRight > designedWpx)
        right = std::max(right, farRight + originX + margin);
    if (farBottom > designedHpx)
        bottom = std::max(bottom, farBottom + originY + margin);
    if (client->width() != right || client->height() != bottom)
        client->resize(right, bottom);
}

void Window::Impl::relayoutScrollBars()
{
    const bool transient = scroll->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, scroll);
    for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()}) {
        const Qt::ScrollBarPolicy policy = bar->orientation() == Qt::Horizontal
                                               ? scroll->horizontalScrollBarPolicy()
                                               : scroll->verticalScrollBarPolicy();
        const bool wanted = bar->minimum() < bar->maximum() && !bar->sizeHint().isEmpty();
        // Its strip is shown exactly when the last layout wanted the bar.
        const bool shown = bar->parentWidget() && bar->parentWidget()->isVisibleTo(scroll);
        if (transient || (policy == Qt::ScrollBarAsNeeded && wanted != shown)) {
            QEvent relayout(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(scroll, &relayout);
            return;
        }
    }
}

void Window::Impl::settleScrollBars()
{
    // The scroll bars were laid out while the window was hidden and still at its
    // first size, when the client did not fit; laid out again now that it is shown
    // at its own size, the bars it needs no more go.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll, &relayout);
}

void Window::Impl::applyFollow()
{
    if (!design.resizable || !scroll)
        return;
    const QSize vp = scroll->viewport()->size();
    const int dx = std::max(0, units.fromPixelsX(vp.width()) - design.width);
    const int dy = std::max(0, units.fromPixelsY(vp.height()) - design.height);
    bool any = false;
    for (auto &c : ctls) {
        if (!c || !c->follow)
            continue;
        any = true;
        c->x = c->baseX + ((c->follow & MoveX) ? dx : 0);
        c->y = c->baseY + ((c->follow & MoveY) ? dy : 0);
        c->w = c->baseW + ((c->follow & GrowX) ? dx : 0);
        c->h = c->baseH + ((c->follow & GrowY) ? dy : 0);
        place(*c);
    }
    if (opened && (any || resizeSeen)) {
        resizeSeen = true;
        raise(EventType::Resized, 0, lastKey, {}, false);
    }
}

int Window::Impl::numberOf(QObject *o) const
{
    for (; o; o = o->parent()) {
        if (o == client || o == top)
            return 0;
        if (auto *p = dynamic_cast<PaintedControl *>(o))
            return p->control() ? p->control()->number : 0;
        const QVariant v = o->property("dorvelNumber");
        if (v.isValid())
            return v.toInt();
    }
    return 0;
}

void Window::Impl::valueChanged(int number, bool accepted)
{
    q->update(number);
    if (accepted)
        raise(EventType::Accepted, number, lastKey, {}, false);
}

void Window::Impl::finishClose()
{
    opened = false;
    if (owner) {
        owner->setEnabled(true);
        owner = nullptr;
    }
    if (closedHandler) {
        auto h = closedHandler;
        QTimer::singleShot(0, this, [h] { h(); });
    }
}

// ---------------------------------------------------------------------------
Window::Window(const WindowDescription &design) : d(std::make_unique<Impl>(this, design))
{
    display();
}
Window::~Window() = default;

void Window::open()
{
    d->opened = true;
    d->closing = false;
    if (d->design.fillScreen && d->design.resizable) {
        // As large as the screen allows: a frame that hosts the window grows to the
        // screen and gives it its whole area; alone it is maximised.
        d->top->setProperty(platform::fillsScreen, true);
        if (!platform::hasToolWindowHost()) {
            d->top->showMaximized();
            d->applyFollow();
            post(EventType::OpenWindow);
            return;
        }
    }
    platform::showToolWindow(d->top);
    d->top->show();
    d->settleScrollBars();
    d->applyFollow();
    post(EventType::OpenWindow);
}

void Window::openOwned(Window &owner)
{
    d->owner = owner.d->top;
    if (d->owner)
        d->owner->setEnabled(false);
    open();
}

void Window::run(Window *owner)
{
    d->opened = true;
    d->closing = false;
    QWidget *over = owner && owner->d->top ? owner->d->top->window() : nullptr;
    if (over && d->top->parentWidget() != over) {
        // A dialog of the owner's window: it stays above it and is centred on it.
        d->top->setParent(over, d->top->windowFlags() | Qt::Dialog);
    }
    d->top->setWindowModality(Qt::ApplicationModal);
    if (over) {
        // Centred on the owner itself, which may be a sub-window inside the frame.
        QWidget *ownerWidget = owner->d->top;
        const QPoint centre = ownerWidget->mapToGlobal(ownerWidget->rect().center());
        const QSize me = d->top->frameGeometry().size();
        d->top->move(centre - QPoint(me.width() / 2, me.height() / 2));
    }
    d->top->show();
    d->settleScrollBars();
    post(EventType::OpenWindow);
    QEventLoop loop;
    auto prev = d->closedHandler;
    bool done = false;
    d->closedHandler = [&loop, &done, prev] {
        done = true;
        loop.quit();
        if (prev)
            prev();
    };
    if (d->opened)
        loop.exec();
    (void)done;
    d->closedHandler = prev;
}

void Window::close()
{
    if (d->closing)
        return;
    d->closing = true;
    QWidget *t = d->top;
    if (t) {
        // The host that framed a tool window closes its frame when the window closes.
        t->close();
        t->hide();
    }
    d->finishClose();
}

bool Window::isOpen() const
{
    return d->opened;
}
void Window::onEvent(std::function<void(const Event &)> handler)
{
    d->handler = std::move(handler);
}
void Window::onClosed(std::function<void()> handler)
{
    d->closedHandler = std::move(handler);
}
void Window::setTitle(const QString &title)
{
    if (d->top)
        d->top->setWindowTitle(title);
}

void Window::display()
{
    for (int n : d->bound)
        display(n);
}

void Window::display(int n)
{
    Ctl *c = d->ctl(n);
    if (!c || !c->use || !c->widget)
        return;
    const QString v = c->use.get();
    switch (c->kind) {
    case ControlKind::Entry: {
        auto *e = static_cast<QLineEdit *>(c->widget);
        if (e->text() != v)
            e->setText(v);
        break;
    }
    case ControlKind::Text: {
        auto *e = static_cast<QPlainTextEdit *>(c->widget);
        if (e->toPlainText() != v)
            e->setPlainText(v);
        break;
    }
    case ControlKind::CheckBox:
        static_cast<QCheckBox *>(c->widget)->setChecked(v.trimmed().toInt() != 0);
        break;
    case ControlKind::DropList: {
        auto *b = static_cast<QComboBox *>(c->widget);
        const int i = b->findText(v.trimmed());
        b->setCurrentIndex(i);
        break;
    }
    default:
        break;
    }
}

void Window::update()
{
    for (int n : d->bound)
        update(n);
}

void Window::update(int n)
{
    Ctl *c = d->ctl(n);
    if (!c || !c->use || !c->use.set || !c->widget)
        return;
    switch (c->kind) {
    case ControlKind::Entry:
        c->use.set(static_cast<QLineEdit *>(c->widget)->text());
        break;
    case ControlKind::Text:
        c->use.set(static_cast<QPlainTextEdit *>(c->widget)->toPlainText());
        break;
    case ControlKind::CheckBox:
        c->use.set(static_cast<QCheckBox *>(c->widget)->isChecked() ? QStringLiteral("1")
                                                                    : QStringLiteral("0"));
        break;
    case ControlKind::DropList: {
        auto *b = static_cast<QComboBox *>(c->widget);
        if (b->currentIndex() >= 0)
            c->use.set(b->currentText());
        break;
    }
    default:
        break;
    }
}

} // namespace dorvel::platform::screen
