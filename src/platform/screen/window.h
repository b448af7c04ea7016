#pragma once
// A window of the program, built from its description.  Controls are addressed by
// number: the declared numbers of the description, and numbers given at run time by
// create(), which hands out the next free number above every number used so far
// (never one given before, so a stale number never names a newer control).
//
// Every position and size goes in and comes out in dialog units; the window turns
// them into pixels from its own font (4 horizontal units per average character
// width, 8 vertical units per character height) and keeps the units themselves, so
// what is set is what is read back.  Mouse positions come back in the same units.
//
// Controls whose parent is a tab are visible only while that tab is selected; a
// control's own hidden flag is kept apart from that, so selecting a tab never shows
// a control that was hidden.
#include "description.h"
#include "event.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace dorvel::platform::screen {

class Window {
  public:
    explicit Window(const WindowDescription &design);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // --- life ---------------------------------------------------------------
    // Shows the window as a tool window and returns at once.
    void open();
    // Shows the window and disables the owner until this window closes.
    void openOwned(Window &owner);
    // Shows the window modally and returns when it has closed.  With an owner it
    // is a dialog of the owner's window: above it, centred on it.
    void run(Window *owner = nullptr);
    // Closes the window (the onClosed callback runs once).
    void close();
    bool isOpen() const;
    void onEvent(std::function<void(const Event &)> handler);
    void onClosed(std::function<void()> handler);
    void setTitle(const QString &title);

    // --- values -------------------------------------------------------------
    void display(); // every bound control shows its variable
    void display(int control);
    void update(); // every bound control's value goes into its variable
    void update(int control);

    // --- the current event --------------------------------------------------
    const Event &event() const;
    int keyCode() const; // code of the last key or button action
    int mouseX() const;  // of the last mouse action, dialog units
    int mouseY() const;
    // Window-wide alerted keys (mouse buttons included).
    void alert(int key);
    // Posts an event to the window's own procedure, after the current one.
    void post(EventType type, int control = 0);

    // --- controls -----------------------------------------------------------
    int create(ControlKind kind, int parent = 0); // hidden until unhidden
    void destroy(int control);
    bool exists(int control) const;
    ControlKind kind(int control) const;
    int parentOf(int control) const;
    int focus() const;        // number of the control with the focus, 0 if none
    void select(int control); // gives the focus to a control
    void selectNext();        // moves the focus on, as the Tab key does
    void press(int control);  // presses a button as a click would

    int x(int control) const;
    int y(int control) const;
    int width(int control) const;
    int height(int control) const;
    void setX(int control, int x);
    void setY(int control, int y);
    void setWidth(int control, int w);
    void setHeight(int control, int h);
    void setGeometry(int control, int x, int y, int w, int h);

    QString text(int control) const;
    void setText(int control, const QString &text);
    QString tip(int control) const;
    void setTip(int control, const QString &tip);
    // A further line shown under the tip, kept when the tip is set again (the tip
    // itself, tip(), stays as set).
    void setTipDetail(int control, const QString &detail);
    void setStatusText(int control, const QString &text);
    // The window's status line (a window described with statusBar), until the next.
    void showStatus(const QString &text);
    bool hidden(int control) const;
    void setHidden(int control, bool hidden);
    void unhide(int control) { setHidden(control, false); }
    bool enabled(int control) const;
    void setEnabled(int control, bool enabled);

    FontDescription font(int control) const;
    void setFont(int control, const FontDescription &font);
    void setTypeface(int control, const QString &typeface);
    void setFontSize(int control, int size);
    void setFontColor(int control, int color);
    void setFontStyle(int control, int style);

    int color(int control) const; // border or line colour, -1 none
    void setColor(int control, int color);
    int fill(int control) const; // -1 none
    void setFill(int control, int color);
    bool transparent(int control) const;
    void setTransparent(int control, bool on);
    int lineWidth(int control) const; // in pixels
    void setLineWidth(int control, int width);
    Align alignment(int control) const;
    int alignOffset(int control) const; // dialog units
    void setAlignment(int control, Align align, int offset = 0);
    // A string's text centred between its top and bottom instead of at its top.
    bool centredVertically(int control) const;
    void setCentredVertically(int control, bool on);
    // A dotted grid on a box, `step` dialog units apart (0 = none); drawn at least
    // 6 pixels apart (every second, fifth or tenth line when closer).
    void setGrid(int control, double step);
    double grid(int control) const;
    QString imageFile(int control) const;
    void setImageFile(int control, const QString &file);
    void setUse(int control, Binding use);
    // Immediate mouse events: down, up, move, in and out reach the procedure at once.
    void setImmediate(int control, bool on);
    bool immediate(int control) const;
    void alert(int control, int key);

    // --- sheets and lists ---------------------------------------------------
    int selectedTab(int sheet) const;   // number of the tab control
    void selectTab(int sheet, int tab); // no NewSelection event
    int tabIndex(int tab) const;        // 1-based place of a tab on its sheet
    // setListRows and setListSelection raise no NewSelection; the user's choice of a row does.
    void setListRows(int list, const std::vector<QStringList> &rows);
    int listSelection(int list) const; // 1-based, 0 none
    void setListSelection(int list, int row);
    int listCount(int list) const;
    // A list described with multiSelect: the rows chosen, 1-based, top to bottom, and
    // choosing them (the first becomes the current row); no NewSelection.
    std::vector<int> listSelections(int list) const;
    void setListSelections(int list, const std::vector<int> &rows);

    // --- the resize manager -------------------------------------------------
    // How a control follows the window when it is resized: the anchored edges keep
    // their distance to the window's right and bottom.
    enum Follow { Fixed = 0, MoveX = 1, MoveY = 2, GrowX = 4, GrowY = 8 };
    void follow(int control, int how);

    // --- for drawing and tests ----------------------------------------------
    QWidget *widget() const;            // the top-level widget
    QWidget *widget(int control) const; // the widget that shows a control
    // Pixel point of the client area that lies inside dialog unit (x, y).
    int pixelX(int x) const;
    int pixelY(int y) const;
    int controlCount() const; // controls that exist
    void redraw();
    // The painted controls ask for no repaint of their own until the next
    // redraw(), which then repaints at once the rectangle of all they changed:
    // for a change that reaches most of a window's controls, where asking for
    // each one's repaint costs more than painting them all once.
    void holdPaint();
    // A painted control of the client is drawn, at its place in the stacking order,
    // by one widget laid over the box `band` (made with the band's first control)
    // in one pass with every other control so given, not by a paint of its own:
    // a change to it repaints its rectangle there.  Its widget stays what is
    // placed, shown, hit and asked for its font and tip.  For the controls made
    // after the box and on its tab; 0 draws it by itself again.
    void drawOnBand(int control, int band);

    // --- zoom (zoom.cpp) ----------------------------------------------------
    // A control with an anchor is drawn zoomed around the anchor's top-left corner
    // (the anchor may be the control itself); its dialog units stay as set, and
    // mouse positions over it come back in them.  A tab's anchor goes to every
    // control created on the tab afterwards.  0 = never zoomed.
    void setZoomAnchor(int control, int anchor);
    int zoomAnchor(int control) const;
    void setZoom(int percent); // for every anchored control; 100 draws them as any other
    int zoom() const;
    // The client pixel inside dialog unit x (y) of a control's space.
    int pixelX(int control, int x) const;
    int pixelY(int control, int y) const;
    // Where a point of a control's space is in the scrolled view (pixels), and
    // scrolling so that it is at `view` again (after a zoom, around the mouse).
    QPoint viewPoint(int control, int x, int y) const;
    // The dialog units of a control's space that hold a client pixel.
    QPoint unitsAt(int control, QPoint px) const;
    void keepInView(int control, int x, int y, QPoint view);
    void ensureVisible(int control);
    // The last mouse action in pixels of the client area.
    QPoint mousePixel() const;

    // --- stacking and clipping (layout.cpp) ---------------------------------
    // `control` goes just above `floor` in the stacking order, under every control
    // made after the floor, so it hides none of them.
    void stackAbove(int control, int floor);
    // `control` is shown cut to control `to`'s rectangle; its dialog units stay as
    // set (0 = not cut).
    void setClip(int control, int to);

    // --- the footer (layout.cpp) --------------------------------------------
    // A strip along the bottom of the window, under the scrolled area, `height`
    // dialog units high: what is put there stays in sight however the rest scrolls.
    // A control put there counts its y from the strip's top and its x from the
    // strip's left edge, or, put there `fromRight`, as the distance of its left
    // edge from the strip's right edge.
    void setFooter(int height);
    void putInFooter(int control, bool fromRight = false);

    // --- rulers (rulers.cpp) ------------------------------------------------
    // Rulers along the top and the left of the scrolled area, measuring control
    // `box`'s space from its top-left corner, `perUnit` measure units per dialog
    // unit, labelled `unit`.  They follow the zoom and the scroll, and shade the
    // extent set by setRulerMark (dialog units of the box's space; a width or
    // height below 0 shades nothing).  box 0 takes them away.
    void setRulers(int box, double perUnit, const QString &unit);
    void setRulerMark(int x, int y, int w, int h);

    class Impl;

  private:
    std::unique_ptr<Impl> d;
};

} // namespace dorvel::platform::screen
