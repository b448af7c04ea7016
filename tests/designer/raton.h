#pragma once
// The mouse on the designer's real widgets: presses, moves and releases at points
// given in the window's dialog units, sent to a control's widget as Qt delivers
// them (the pressed widget keeps the mouse until the release).
#include "platform/screen/window.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace dorvel::test {

struct Raton {
    platform::screen::Window &w;

    // The pixel of control c's widget that lies in window dialog unit (x, y).
    QPoint at(int c, int x, int y) const
    {
        QWidget *k = w.widget(c);
        return k->mapFrom(k->parentWidget(), QPoint(w.pixelX(x), w.pixelY(y)));
    }
    void press(int c, int x, int y, Qt::KeyboardModifiers mods = {}) const
    {
        QTest::mousePress(w.widget(c), Qt::LeftButton, mods, at(c, x, y));
    }
    void move(int c, int x, int y) const { QTest::mouseMove(w.widget(c), at(c, x, y)); }
    void release(int c, int x, int y, Qt::KeyboardModifiers mods = {}) const
    {
        QTest::mouseRelease(w.widget(c), Qt::LeftButton, mods, at(c, x, y));
    }
    // A click in the middle of control c.
    void click(int c, Qt::KeyboardModifiers mods = {}) const
    {
        const int x = w.x(c) + w.width(c) / 2, y = w.y(c) + w.height(c) / 2;
        press(c, x, y, mods);
        release(c, x, y, mods);
    }
    // Press in the middle of c, move by (dx, dy) in `steps` moves, release there.
    void drag(int c, int dx, int dy, int steps = 2) const
    {
        const int x = w.x(c) + w.width(c) / 2, y = w.y(c) + w.height(c) / 2;
        QWidget *k = w.widget(c);
        QTest::mousePress(k, Qt::LeftButton, {}, at(c, x, y));
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(k, k->mapFrom(k->parentWidget(), QPoint(w.pixelX(x + dx * i / steps),
                                                                     w.pixelY(y + dy * i / steps))));
        QTest::mouseRelease(k, Qt::LeftButton, {},
                            k->mapFrom(k->parentWidget(), QPoint(w.pixelX(x + dx), w.pixelY(y + dy))));
    }
};

} // namespace dorvel::test
