#pragma once
// The rulers of a Window (inside of window.cpp's layer; see rulers.cpp).
#include "window.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace dorvel::platform::screen {

class RulerStrip;

class Rulers : public QObject {
  public:
    explicit Rulers(Window::Impl *d);
    ~Rulers() override;
    void set(int box, double perUnit, const QString &unit);
    void mark(int x, int y, int w, int h);
    void layout();  // the strips in the scroll area's margins
    void refresh(); // both strips painted anew
    void paint(QWidget *on, Qt::Orientation o, const QRect &clip);
    int box = 0;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override;

  private:
    int pixel(Qt::Orientation o, int du) const; // where a unit of the box's space falls on a strip
    QRect stretch(Qt::Orientation o, int start, int size) const; // a marked extent's part of a strip
    // The ticks and numbers of a strip, drawn once on a clear picture of the whole
    // strip and drawn again only when what they depend on changes.
    struct Ticks {
        QPixmap picture;
        QSize size;
        int origin = 0;
        double pxPerUnit = 0;
        QColor ink, dark;
        qreal ratio = 0;
    };
    const QPixmap &ticks(QWidget *on, Qt::Orientation o, int origin, double pxPerUnit);
    Ticks m_ticks[2]; // horizontal, vertical
    Window::Impl *m_d;
    double m_perUnit = 0;
    QString m_unit;
    int m_mx = 0, m_my = 0, m_mw = -1, m_mh = -1;
    QFont m_font;
    int m_thickness = 0;
    RulerStrip *m_top = nullptr, *m_left = nullptr, *m_corner = nullptr;
};

} // namespace dorvel::platform::screen
