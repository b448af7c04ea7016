// What the painted controls show: a region is a one-pixel border in its colour
// over whatever lies below it; a box fills and frames; a hidden control is gone.
#include "platform/screen/fonttext.h"
#include "platform/screen/window.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace dorvel::platform::screen;

namespace {
QRgb rgbOf(int platform)
{
    return qRgb(platform & 0xFF, (platform >> 8) & 0xFF, (platform >> 16) & 0xFF);
}
} // namespace

TEST(ScreenLook, RegionIsABorderWithoutFillOverTheControlBelow)
{
    WindowDescription s;
    s.width = 200;
    s.height = 120;
    s.add(ControlKind::Box, 1, 10, 10, 150, 80).fill = colors::White;
    Window w(s);
    w.open();
    const int box = w.create(ControlKind::Box);
    w.setGeometry(box, 20, 20, 60, 30);
    w.setFill(box, 0x00FFFF); // yellow
    w.unhide(box);
    const int region = w.create(ControlKind::Region);
    w.setGeometry(region, 20, 20, 60, 30);
    w.setColor(region, colors::Blue);
    w.unhide(region);
    QApplication::processEvents();

    QWidget *client = w.widget(1)->parentWidget();
    const QImage img = client->grab().toImage();
    const QRect g = w.widget(region)->geometry();
    EXPECT_EQ(img.pixel(g.topLeft() + QPoint(g.width() / 2, 0)), rgbOf(colors::Blue));
    EXPECT_EQ(img.pixel(g.bottomRight() - QPoint(0, g.height() / 2)), rgbOf(colors::Blue));
    EXPECT_EQ(img.pixel(g.center()), rgbOf(0x00FFFF)) << "no fill: the box below shows through";

    w.setHidden(box, true);
    w.setHidden(region, true);
    QApplication::processEvents();
    const QImage after = client->grab().toImage();
    EXPECT_EQ(after.pixel(g.center()), rgbOf(colors::White));
    EXPECT_EQ(after.pixel(g.topLeft() + QPoint(g.width() / 2, 0)), rgbOf(colors::White));
}

TEST(ScreenLook, LineOfZeroSizeStillHasAWidgetAndALineSpansItsRectangle)
{
    WindowDescription s;
    s.width = 200;
    s.height = 120;
    Window w(s);
    w.open();
    const int line = w.create(ControlKind::Line);
    w.setGeometry(line, 10, 20, 100, 0);
    w.setColor(line, colors::Black);
    w.setLineWidth(line, 2);
    w.unhide(line);
    QApplication::processEvents();
    const QRect g = w.widget(line)->geometry();
    EXPECT_GE(g.width(), w.pixelX(110) - w.pixelX(10));
    EXPECT_GE(g.height(), 2);
    QWidget *client = w.widget(line)->parentWidget();
    const QImage img = client->grab().toImage();
    EXPECT_EQ(img.pixel(QPoint(w.pixelX(60), g.center().y())), qRgb(0, 0, 0));
}
