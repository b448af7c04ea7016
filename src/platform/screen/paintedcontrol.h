#pragma once
// The controls the window draws itself: strings, boxes, lines, images and the
// transparent mouse regions.  One light widget class serves all of them, so a band
// of a thousand controls is quick to build, and the widget only paints what its
// control's properties say.  Mouse actions are handed to the window's Impl.
//
// A procedure may destroy the very control whose mouse action it is handling (a
// region re-created when a drag ends).  Window::destroy() then detaches the widget
// from its control and deletes it later, once Qt has finished delivering the
// action; a detached widget paints nothing and raises no more events.
#include "window_p.h"

#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <vector>

namespace dorvel::platform::screen {

class PaintedControl : public QWidget {
  public:
    PaintedControl(Window::Impl *owner, Ctl *ctl, QWidget *parent);
    void refreshImage();
    // Marks the widget opaque when its control paints its whole rectangle.
    void refreshOpaque();
    // Cuts the widget off its control (which is about to go).
    void detach();
    const Ctl *control() const { return m_ctl; }
    // Pixels the drawing of a line reaches beyond its rectangle on each side.
    int penMargin() const;
    // The pen of a line or box, in pixels at the control's zoom.
    int penWidth() const;
    // The font a string's text is drawn in: the control's font, made smaller when
    // its line is higher than the control's rectangle (never below 7 pixels), so the
    // text keeps within the rectangle that its region frames and other controls
    // are laid out against.
    QFont textFont() const;
    // The height of a line of textFont().
    int textLineHeight() const;
    // The band's canvas that draws this control (Window::drawOnBand), or null when
    // the widget paints itself.  Drawn by a canvas, the widget asks Qt for no
    // paint of its own and is never opaque.
    QWidget *canvas() const { return m_canvas; }
    void setCanvas(QWidget *canvas);
    // Draws the control on p, whose origin is the widget's top-left corner; `clip`
    // is the part asked for, in the widget's pixels.
    void paintOn(QPainter &p, const QRect &clip);

  protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

  private:
    void paintString(QPainter &p);
    void paintImage(QPainter &p);
    void paintGrid(QPainter &p, const QRect &clip);
    static void paintFrame(QPainter &p, const QRect &r, const QColor &color);
    Window::Impl *m_owner;
    Ctl *m_ctl;
    QWidget *m_canvas = nullptr;
    QPixmap m_pixmap;
    QString m_pixmapFile;
    QPoint m_lastMove{INT_MIN, INT_MIN}; // global position of the last move raised
    // textFont(): the font fitted last, from which font and into how many pixels.
    mutable QFont m_fitted, m_fitFrom;
    mutable int m_fitRoom = -1;
    mutable int m_fitLine = 0; // the height of a line of m_fitted
    // paintString(): the text laid out, and the text and font it was laid out for.
    QStaticText m_laid;
    QString m_laidText;
    QFont m_laidFont;
    QSizeF m_laidSize;
    QRectF m_laidInk;
};

// Laid over a band's box, as large as any client, drawing in one pass the painted
// controls given to it that lie above it, each at its place in the stacking order
// and cut to its widget's rectangle, as each would paint itself.  It takes no
// mouse action: those go to the controls' widgets.
class BandCanvas : public QWidget {
  public:
    explicit BandCanvas(QWidget *parent);
    // A control was given to it or taken from it, or moved in the stacking order.
    void controlsChanged() { m_stale = true; }

  protected:
    void paintEvent(QPaintEvent *e) override;

  private:
    // Its controls, bottom to top, found again among the client's widgets when stale.
    std::vector<PaintedControl *> m_drawn;
    bool m_stale = true;
};

QColor platformColor(int value);

} // namespace dorvel::platform::screen
