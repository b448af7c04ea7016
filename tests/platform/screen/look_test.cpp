// What the painted controls show: a region is a one-pixel border in its colour
// over whatever lies below it; a box fills and frames; a hidden control is gone.
#include "platform/screen/fonttext.h"
#include "platform/screen/window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace dorvel::platform::screen;

namespace {
// The platform's colours keep red in the lowest byte, green in the next and blue in the third, so
// 0x00FFFF becomes red 255, green 255, blue 0. The result is opaque, as QImage::pixel gives it for
// an opaque pixel, and the two can be compared directly.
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

    // A control's geometry() counts from its parent widget. Grabbing that parent makes the
    // picture's pixels and the geometry of the controls share one origin, so no offset is needed
    // below.
    QWidget *client = w.widget(1)->parentWidget();
    const QImage img = client->grab().toImage();
    const QRect g = w.widget(region)->geometry();
    EXPECT_EQ(img.pixel(g.topLeft() + QPoint(g.width() / 2, 0)), rgbOf(colors::Blue));
    // QRect::bottomRight() is the last pixel inside the rectangle, not one past it, so this point
    // falls on the right border itself, half way up.
    EXPECT_EQ(img.pixel(g.bottomRight() - QPoint(0, g.height() / 2)), rgbOf(colors::Blue));
    EXPECT_EQ(img.pixel(g.center()), rgbOf(0x00FFFF)) << "no fill: the box below shows through";

    // With both controls hidden, the same two points must show the white of box 1, which proves
    // that neither the fill nor the border leaves anything behind.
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
    // The line has no height in dialog units, but its pen is two pixels thick. The widget must
    // still be at least that high, or there would be nothing to paint on.
    w.setGeometry(line, 10, 20, 100, 0);
    w.setColor(line, colors::Black);
    w.setLineWidth(line, 2);
    w.unhide(line);
    QApplication::processEvents();
    const QRect g = w.widget(line)->geometry();
    // The line runs from 10 to 10 + 100 = 110 units. Converting the two ends and subtracting gives
    // the span in pixels with the same rounding as the drawing, which converting the width alone
    // might not.
    EXPECT_GE(g.width(), w.pixelX(110) - w.pixelX(10));
    EXPECT_GE(g.height(), 2);
    QWidget *client = w.widget(line)->parentWidget();
    const QImage img = client->grab().toImage();
    EXPECT_EQ(img.pixel(QPoint(w.pixelX(60), g.center().y())), qRgb(0, 0, 0));
}

namespace {
// What the offscreen screen holds of a window: painted part by part as it changed.
QImage onScreen(QWidget *top)
{
    // Handling one event can post another, such as a repaint after a move, so a single round could
    // leave work in the queue. The rounds let such follow-up events finish before the screen is
    // read.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    // This reads the pixels already on the screen, unlike QWidget::grab(), which makes the widgets
    // paint again. Both pictures are brought to RGB32 because QImage compares unequal when the
    // formats differ.
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

// The controls drawn in one pass over their band's box look as they do painted
// each by itself, and each change leaves on screen what a whole repaint draws.
TEST(ScreenLook, ControlsDrawnOnTheirBandLookAsEachPaintedByItself)
{
    WindowDescription s;
    s.width = 220;
    s.height = 140;
    s.add(ControlKind::Box, 1, 10, 10, 180, 100).fill = colors::White;
    // One window with the numbers of its four controls, so that a step can be written once and
    // applied to either window.
    struct Band {
        std::unique_ptr<Window> w;
        int text = 0, box = 0, line = 0, region = 0;
    };
    // Builds the same window in both ways. The calls are equal except for drawOnBand, which names
    // box 1 of the description as the band, so a difference between the pictures can come only
    // from the way of drawing. The region at 18,18 of 84 by 14 leaves two units around the text at
    // 20,20 of 80 by 10.
    auto make = [&](bool onBand) {
        Band b{std::make_unique<Window>(s)};
        Window &w = *b.w;
        w.open();
        b.box = w.create(ControlKind::Box);
        w.setGeometry(b.box, 30, 40, 60, 30);
        w.setFill(b.box, 0x00FFFF);
        w.setColor(b.box, colors::Blue);
        b.text = w.create(ControlKind::String);
        w.setGeometry(b.text, 20, 20, 80, 10);
        w.setText(b.text, QStringLiteral("Texto de prueba"));
        b.line = w.create(ControlKind::Line);
        w.setGeometry(b.line, 20, 80, 120, 10);
        w.setLineWidth(b.line, 2);
        b.region = w.create(ControlKind::Region);
        w.setGeometry(b.region, 18, 18, 84, 14);
        w.setColor(b.region, colors::Gray);
        for (int n : {b.box, b.text, b.line, b.region}) {
            if (onBand)
                w.drawOnBand(n, 1);
            w.unhide(n);
        }
        return b;
    };
    Band own = make(false), band = make(true);
    // The steps add up: each one starts from what the steps before it left, in both windows alike.
    // Changing their order changes what is tested. The second step, for instance, lays the text
    // from 40 to 120 across a box that ends at 90, so the later changes of text, font and fill
    // happen where the two overlap.
    const std::vector<std::pair<const char *, std::function<void(Band &)>>> steps{
        {"opened", [](Band &) {}},
        {"moved over the box", [](Band &b) { b.w->setGeometry(b.text, 40, 45, 80, 10); }},
        {"text", [](Band &b) { b.w->setText(b.text, QStringLiteral("Otro")); }},
        {"font",
         [](Band &b) {
             b.w->setFont(b.text, FontDescription{QStringLiteral("Arial"), 14, -1, 700});
         }},
        {"fill", [](Band &b) { b.w->setFill(b.box, colors::White); }},
        {"hidden", [](Band &b) { b.w->setHidden(b.region, true); }},
        {"shown again", [](Band &b) { b.w->setHidden(b.region, false); }},
        {"held",
         [](Band &b) {
             // Two controls move between holdPaint() and redraw(), so the old and new places of
             // both must come out right from one repaint.
             b.w->holdPaint();
             b.w->setGeometry(b.box, 100, 20, 40, 60);
             // The negative height makes the line rise, from 20,100 to 170,80, so its rectangle
             // lies above its starting point.
             b.w->setGeometry(b.line, 20, 100, 150, -20);
             b.w->redraw();
         }},
        {"gone", [](Band &b) { b.w->destroy(b.line); }},
    };
    for (const auto &[what, step] : steps) {
        step(own);
        step(band);
        // The screen is read before the whole window is painted afresh by grab(). The first
        // comparison finds a difference between the two ways of drawing; the second finds places
        // that a change should have repainted and did not.
        const QImage drawn = onScreen(band.w->widget());
        const QImage whole = band.w->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(drawn, onScreen(own.w->widget())) << what;
        EXPECT_EQ(drawn, whole) << what << ": stale pixels";
    }
    // A string drawn by its band keeps its own widget, which still answers for its visibility and
    // font. The 14 is the size set in the "font" step.
    EXPECT_TRUE(band.w->widget(band.text)->isVisible());
    EXPECT_EQ(band.w->widget(band.text)->font().pointSize(), 14);
}

// A string drawn on its band is cut to its rectangle exactly as one painted by
// itself, whatever its alignment, font and room: texts that fit to the pixel,
// that are placed between two pixels, and that run past an edge.
TEST(ScreenLook, StringsOnTheirBandAreCutToTheirRectangleAsPaintedByThemselves)
{
    struct Case {
        const char *text;
        int x, y, w, h;
        Align align;
        int offset;
        FontDescription font;
        bool middle;
    };
    const FontDescription plain{}, large{QStringLiteral("Arial"), 14, -1, 700};
    // The last value of a font joins a number and a flag bit. As 700 is less than 0x1000, the two
    // do not overlap and the result is 4096 + 700 = 4796.
    const FontDescription italic{QStringLiteral("Arial"), 11, -1, 0x1000 | 700};
    // The rectangles stay clear of one another: the first ends at 4 + 10 = 14 and the next starts
    // at 16. Ink that ran past an edge would therefore land on the band's white and show up as a
    // difference.
    const std::vector<Case> cases{
        {"Texto 1", 4, 4, 60, 10, Align::Left, 0, plain, false},
        {"Texto 12", 4, 16, 60, 10, Align::Right, 0, plain, false},
        {"Año Ñandú", 4, 28, 61, 11, Align::Center, 0, plain, true},
        {"Propiedad 7", 4, 42, 70, 9, Align::Decimal, 3, large, false},
        {"Wfjgy|", 4, 54, 23, 8, Align::Left, 0, italic, false},
        {"Wfjgy|", 32, 54, 23, 13, Align::Center, 0, italic, true},
        {"Mucho texto que no cabe", 80, 4, 40, 10, Align::Left, 0, large, false},
        {"Mucho texto que no cabe", 80, 18, 40, 10, Align::Right, 2, plain, false},
        {"Mucho texto que no cabe", 80, 32, 41, 7, Align::Center, 0, italic, true},
        {"Al borde", 80, 46, 31, 10, Align::Left, 1, plain, false},
        {"Al borde", 80, 58, 32, 10, Align::Right, 1, plain, false},
    };
    WindowDescription s;
    s.width = 180;
    s.height = 100;
    s.add(ControlKind::Box, 1, 2, 2, 170, 80).fill = colors::White;
    auto make = [&](bool onBand) {
        auto w = std::make_unique<Window>(s);
        w->open();
        // The band's box takes itself as its zoom anchor and each string below takes the same box,
        // so that box and strings follow setZoom() together.
        w->setZoomAnchor(1, 1);
        for (const Case &c : cases) {
            const int n = w->create(ControlKind::String);
            w->setZoomAnchor(n, 1);
            w->setGeometry(n, c.x, c.y, c.w, c.h);
            w->setText(n, QString::fromUtf8(c.text));
            w->setAlignment(n, c.align, c.offset);
            w->setCentredVertically(n, c.middle);
            w->setFont(n, c.font);
            if (onBand)
                w->drawOnBand(n, 1);
            w->unhide(n);
        }
        return w;
    };
    const std::unique_ptr<Window> own = make(false), band = make(true);
    // The same two windows go through all the zooms, so the larger sizes are reached by a change
    // in an open window, where leftovers of the previous size would show.
    for (int zoom : {100, 150, 300}) {
        for (Window *w : {own.get(), band.get()})
            w->setZoom(zoom);
        const QImage drawn = onScreen(band->widget());
        EXPECT_EQ(drawn, onScreen(own->widget())) << "zoom " << zoom;
        EXPECT_EQ(drawn, band->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "zoom " << zoom;
    }
}

// An underline or a strike-out runs past the glyphs' ink over trailing blanks:
// it is cut at the rectangle as the glyphs are, whatever the rectangle's width.
TEST(ScreenLook, AnUnderlinedStringEndingInBlanksStaysInsideItsRectangle)
{
    WindowDescription s;
    s.width = 140;
    s.height = 390;
    s.add(ControlKind::Box, 1, 2, 2, 130, 380).fill = colors::White;
    // Both styles join 400 with one flag above it, 0x2000 or 0x4000. Each gets a new window, so
    // the strings of one style cannot hide those of the other.
    for (int style : {400 | 0x2000, 400 | 0x4000}) {
        Window w(s);
        w.open();
        std::vector<int> made;
        // Thirty strings, 14 to 43 units wide, stand twelve units apart. The last starts at 4 + 12
        // * 29 = 352 and ends at 362, inside the box that reaches 382. A wider range needs a
        // taller box and window.
        for (int width = 14; width < 44; ++width) { // some end just past the ink
            const int n = w.create(ControlKind::String);
            w.setGeometry(n, 10, 4 + 12 * (width - 14), width, 10);
            w.setText(n, QStringLiteral("Texto   "));
            w.setFont(n, FontDescription{QStringLiteral("Arial"), 14, -1, style});
            w.drawOnBand(n, 1);
            w.unhide(n);
            made.push_back(n);
        }
        const QImage img = onScreen(w.widget());
        for (int n : made) {
            // The picture is of the whole window while a widget's position counts from its parent,
            // hence mapTo().
            const QRect r(w.widget(n)->mapTo(w.widget(), QPoint()), w.widget(n)->size());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.right() + 1; x <= r.right() + 8; ++x)
                    ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255))
                        << "style " << style << ", " << r.width() << " px wide, at " << x << "," << y;
        }
    }
}

// A box's one-pixel border is what a one-pixel pen draws round its rectangle, over
// its fill, whether the box is drawn on its band or painted by itself, at any size
// (down to a box thinner than its border) and at a zoom that falls between pixels.
TEST(ScreenLook, BoxBorderOfOnePixelIsThePenRoundItsRectangle)
{
    // A fill of -1 stands for none: setFill() is then not called and the band's white is expected
    // inside the border.
    struct Case {
        int x, y, w, h, fill;
    };
    const std::vector<Case> cases{{10, 10, 60, 30, colors::White},
                                  {80, 10, 1, 20, -1},
                                  {90, 10, 2, 2, 0x00FFFF},
                                  {10, 50, 3, 3, -1},
                                  {20, 50, 41, 17, 0x00FFFF}};
    WindowDescription s;
    s.width = 180;
    s.height = 100;
    s.add(ControlKind::Box, 1, 2, 2, 170, 80).fill = colors::White;
    for (bool onBand : {false, true}) {
        Window w(s);
        w.open();
        w.setZoomAnchor(1, 1);
        std::vector<int> boxes;
        for (const Case &c : cases) {
            const int n = w.create(ControlKind::Box);
            w.setZoomAnchor(n, 1);
            w.setGeometry(n, c.x, c.y, c.w, c.h);
            w.setColor(n, colors::Blue);
            w.setLineWidth(n, 1);
            if (c.fill >= 0)
                w.setFill(n, c.fill);
            if (onBand)
                w.drawOnBand(n, 1);
            w.unhide(n);
            boxes.push_back(n);
        }
        for (int zoom : {100, 125}) { // the border stays one pixel wide
            w.setZoom(zoom);
            const QImage drawn = onScreen(w.widget());
            // The expected picture starts as a copy of the drawn one and only the boxes are
            // painted over it. The comparison thus judges what lies within the boxes' rectangles,
            // and the rest is equal by construction.
            QImage expected = drawn;
            // geometry() counts from the client area and the picture from the window's corner, so
            // this offset is added to each box.
            const QPoint client = w.widget(1)->parentWidget()->mapTo(w.widget(), QPoint(0, 0));
            QPainter p(&expected);
            for (size_t i = 0; i < cases.size(); ++i) {
                const QRect g = w.widget(boxes[i])->geometry().translated(client);
                // Under a box without fill lies the band's white.
                p.fillRect(g, QColor(rgbOf(cases[i].fill >= 0 ? cases[i].fill : colors::White)));
                p.setPen(QPen(QColor(rgbOf(colors::Blue)), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                // A one-pixel pen covers one column and one row more than the rectangle given to
                // drawRect(). Taking one off each keeps the border inside: for a box 41 pixels
                // wide, a width of 40 covers columns 0 to 40. The miter join keeps the corners
                // square.
                p.drawRect(g.adjusted(0, 0, -1, -1));
            }
            // The painter must be finished before the picture it paints on is compared.
            p.end();
            EXPECT_EQ(drawn, expected) << (onBand ? "on its band" : "by itself") << ", zoom " << zoom;
        }
    }
}
