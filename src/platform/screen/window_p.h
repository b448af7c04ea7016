#pragma once
// Inside of a Window: the control table and the widgets that show it.
//
// Invariants:
// - ctls[n] is null or the control numbered n; nextNumber is above every number
//   ever used, so create() never hands out a number twice.
// - A control's geometry in dialog units (x, y, w, h) is the truth; its widget's
//   pixel geometry is derived from it by place(), never read back.
// - A control's widget is visible exactly when shownNow(n): its own hidden flag is
//   off and, for a control on a tab, that tab is the selected one of a visible sheet.
// - Every widget of the window lives in `client`, the scrolled content area, but
//   those put in the footer (putInFooter), which live in `footer` under it; the
//   order of creation is the stacking order, so a region made after its control
//   lies on top of it and catches its mouse (stackAbove moves one down).
#include "units.h"
#include "window.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QStaticText>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

class QStatusBar;
class QTabWidget;

namespace dorvel::platform::screen {

class BandCanvas;
class PaintedControl;
class Rulers;

// The scrolled area, with room along its top and left for the rulers.
class ScrollArea : public QScrollArea {
  public:
    using QAbstractScrollArea::setViewportMargins;
    using QScrollArea::QScrollArea;
};

struct Ctl {
    ControlKind kind = ControlKind::String;
    int number = 0;
    int parent = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool hidden = false;
    bool enabled = true;
    QString text, tip, status, image;
    QString tipDetail; // a further line under the tip (setTipDetail)
    FontDescription font;
    int color = -1, fill = -1;
    bool transparent = false;
    int lineWidth = 1;
    Align align = Align::None;
    bool middle = false; // text centred between top and bottom (else at the top)
    int offset = 0;
    Binding use;
    bool immediate = false;
    bool numeric = false;
    int maxChars = 0; // entries: at most this many characters (0 = free)
    bool isDefault = false;
    std::vector<int> alerts;
    std::vector<int> children; // tabs of a sheet, controls on a tab
    double grid = 0;           // a box's dotted grid, its step in dialog units (0 = none)
    int anchor = 0;            // drawn zoomed around this control's corner (0 = never zoomed)
    int clip = 0;              // shown cut to this control's rectangle (0 = not cut)
    int footer = 0;            // in the footer: 1 placed from its left edge, 2 from its right
    QWidget *widget = nullptr;
    QWidget *page = nullptr;           // a tab's page on its sheet
    PaintedControl *painted = nullptr; // when drawn by the window itself
    BandCanvas *canvas = nullptr;      // a box's: what draws the controls of its band (drawOnBand)
    std::vector<int> clippedToThis;    // the controls cut to this one's rectangle (setClip)
    // resize manager
    int follow = 0;
    int baseX = 0, baseY = 0, baseW = 0, baseH = 0;
    QStringList items;
};

class Window::Impl : public QObject {
  public:
    Impl(Window *q, const WindowDescription &design);
    ~Impl() override;

    Window *q;
    WindowDescription design;
    DialogUnits units;
    QFont font;
    QPointer<QWidget> top;
    QWidget *client = nullptr;
    ScrollArea *scroll = nullptr;
    QWidget *footer = nullptr; // the strip under the scrolled area (setFooter)
    Rulers *rulers = nullptr;
    QStatusBar *statusBar = nullptr;
    std::vector<std::unique_ptr<Ctl>> ctls;
    std::vector<int> bound; // numbers of the controls with a variable, ascending (some may be gone)
    int nextNumber = 1;
    int live = 0;

    std::function<void(const Event &)> handler;
    std::function<void()> closedHandler;
    Event current;
    int lastKey = 0;
    int lastMouseX = 0, lastMouseY = 0;
    std::vector<int> windowAlerts;
    std::deque<Event> pending;
    bool dispatching = false;
    bool closing = false;
    bool closeRequested = false;
    bool opened = false;
    bool suppressSelection = false;
    bool extentPending = false;
    QPointer<QWidget> owner;
    int designedWpx = 0, designedHpx = 0;
    int zoom = 100;                         // percent, for the controls with a zoom anchor
    int originX = 0, originY = 0;           // pixels the content lies right of and below the client's corner
    int lastMousePxX = 0, lastMousePxY = 0; // the last mouse action, client pixels
    bool resizeSeen = false;
    // holdPaint(): the painted controls held, and the client's pixels they changed.
    bool held = false;
    std::vector<QPointer<PaintedControl>> heldWidgets;
    QRect heldArea;
    // The strings' texts laid out for painting, by text and font, shared by every
    // painted control: a font put back (an undo, a redo, a zoom gone back to)
    // finds its layouts made.  Each of these stores is let go whole when it grows
    // past measuresMax.
    struct LaidText {
        QStaticText laid;
        QSizeF size; // its advance and line height
        QRectF ink;  // the pixels its glyphs may cover, from its top-left corner
    };
    QHash<std::pair<QString, QFont>, LaidText> laidTexts;
    static constexpr qsizetype measuresMax = 8192;
    // The pixel size a string's font is made to so that its line fits a room of
    // so many pixels (0: it fits as it is), and the height of a line of the font
    // so fitted, by font and room (PaintedControl::textFont).
    struct FittedSize {
        int size = 0;
        int line = 0;
    };
    QHash<std::pair<QFont, int>, FittedSize> fittedSizes;
    std::vector<QObject *> canvases; // the bands' canvases (drawOnBand)

    bool isCanvas(const QObject *o) const
    {
        return std::find(canvases.begin(), canvases.end(), o) != canvases.end();
    }

    Ctl *ctl(int n) const { return n > 0 && n < int(ctls.size()) ? ctls[n].get() : nullptr; }
    Ctl &add(const ControlDescription &design, int number);
    QWidget *makeWidget(Ctl &c);
    void place(Ctl &c);
    void placeChildren(Ctl &c);
    void noteBound(int number);
    bool shownNow(const Ctl &c) const;
    void refreshVisibility(Ctl &c);
    void refreshTree(Ctl &c);
    void applyFont(Ctl &c);
    void showTip(Ctl &c); // the tip with its further line, as the widget's tooltip
    // A control's look changed: its widget is repainted, or its rectangle noted
    // while painting is held, or repainted on the canvas that draws it (noteHeld
    // notes or repaints the rectangle of a held or canvas-drawn control only, and
    // never asks a widget for a paint of its own).
    // isHeld: a widget of the client that asks Qt for no paint of its own, held
    // by holdPaint() or drawn by a band's canvas.
    bool isHeld(const Ctl &c) const;
    void repaint(Ctl &c);
    void noteHeld(const Ctl &c);
    void noteArea(const Ctl &c, const QRect &r); // for a held control

    QFont qfontOf(const FontDescription &f) const;
    int numberOf(QObject *o) const;
    void scheduleExtent();
    void updateExtent();
    void applyFollow();
    void settleScrollBars();   // after the window is first shown
    void relayoutScrollBars(); // a bar's range changed: laid out when it is to come or go
    // zoom.cpp: dialog units to client pixels and back, in a control's space.
    const Ctl *zoomAnchor(const Ctl &c) const;
    int pxX(const Ctl &c, int du) const;
    int pxY(const Ctl &c, int du) const;
    int insidePxX(const Ctl *c, int du) const;
    int insidePxY(const Ctl *c, int du) const;
    int duX(const Ctl *c, int px) const;
    int duY(const Ctl *c, int px) const;
    int scaled(const Ctl &c, int px) const; // a size in pixels at the control's zoom
    void placeAll();
    // layout.cpp: a control's pixel rectangle cut to its clip; the footer's controls.
    QRect clipped(const Ctl &c, QRect r) const;
    void placeInFooter(Ctl &c);
    void placeClippedTo(const Ctl &to);

    // events
    void deliver(const Event &e);
    void raise(EventType type, int control, int key, const QPoint &clientPx, bool withMouse);
    void raiseAt(EventType type, int control, int key, QWidget *from, const QPoint &localPx);
    void noteMouse(QWidget *from, const QPoint &localPx);
    bool alerted(const Ctl *c, int key) const;
    bool eventFilter(QObject *o, QEvent *e) override;
    void hookWidget(QWidget *w);
    void finishClose();
    static int modifiers(Qt::KeyboardModifiers m);
    void valueChanged(int number, bool accepted);
};

} // namespace dorvel::platform::screen
