// Dragging in the designer with the real mouse: moving one or several controls,
// lines and detail band markers, resizing by each of the eight grab handles.
#include "designer/cursores.h"
#include "disenador.h"
#include "platform/screen/cursors.h"
#include "platform/screen/fonttext.h"
#include "platform/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::screen;
using dorvel::test::Disenador;
using dorvel::test::Marca;

using Arrastre = dorvel::test::DisenadorTest;

TEST_F(Arrastre, MoveStoresMousePlusOffsetTimesTheDivisorAtTheRelease)
{
    t.control("X", "T", 1000, 180, 3600, 180);
    t.open();
    auto &w = t.w();
    const int r = t.region("X"), c = t.entry("X").CONTROL;
    const int y = w.y(r) + 2;
    const int cx = w.x(c);
    QWidget *k = w.widget(r);
    QTest::mousePress(k, Qt::LeftButton, {}, t.raton().at(r, 200, y));
    ASSERT_EQ(t.d->arrastre().DIFX, -144);
    // While dragging only the outline follows, at every move: box + mouse + DIFX.
    for (int m : {202, 204, 206, 208, 210}) {
        QTest::mouseMove(k, t.raton().at(r, m, y));
        EXPECT_EQ(w.x(r), w.x(designer::reporte::BOXTAB1) + m - 144) << m;
    }
    EXPECT_EQ(w.color(r), colors::Silver);
    EXPECT_EQ(w.x(c), cx);
    EXPECT_EQ(t.entry("X").POSICIONX, 1000);
    QTest::mouseRelease(k, Qt::LeftButton, {}, t.raton().at(r, 210, y));

    const store::QControlesEntry e = t.entry("X");
    EXPECT_EQ(e.POSICIONX, 1188) << "(210 - 144) × 18";
    EXPECT_EQ(e.POSICIONY, 180);
    EXPECT_FALSE(w.exists(r)) << "re-created at its new place";
    EXPECT_EQ(w.x(e.CONTROL), w.x(designer::reporte::BOXTAB1) + 66);
    EXPECT_EQ(t.d->loc().REGION, e.REGION);
    EXPECT_EQ(t.marcas(), (std::vector<Marca>{{e.REGION, 2}}));
    ASSERT_EQ(t.controlitos().size(), 8u);
    EXPECT_EQ(t.d->controlitos().at(1).REGION, e.REGION);
    EXPECT_EQ(t.d->arrastre().MARCO, 0);
}

TEST_F(Arrastre, PressAndReleaseWithoutMovingChangesNothingAndLeavesTheOnlyMark)
{
    t.control("X", "T", 1000, 190, 3600, 180);
    t.control("Y", "T", 1000, 900, 3600, 180);
    t.open();
    const int x = t.region("X");
    t.raton().click(t.region("Y"));
    t.raton().click(x);
    EXPECT_EQ(t.entry("X").POSICIONX, 1000);
    EXPECT_EQ(t.entry("X").POSICIONY, 190);
    EXPECT_EQ(t.region("X"), x) << "not re-created";
    EXPECT_EQ(t.marcas(), (std::vector<Marca>{{x, 2}}));
}

TEST_F(Arrastre, SeveralMarkedControlsMoveByTheAmountOfTheOneDragged)
{
    struct Case {
        int16_t dragged; // stored X of the control dragged
        int gain;        // what every marked control gains
    } cases[] = {
        {900, 180},  // on the screen grid: 10 units × 18
        {1000, 188}, // 1000 lands on the grid at 1188
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dragged);
        Disenador t;
        t.control("A", "T", 1800, 180, 1800, 180);
        t.control("B", "T", 3600, 720, 1800, 180);
        t.control("C", "T", k.dragged, 1260, 1800, 180);
        t.control("D", "T", 1800, 1620, 1800, 180); // not marked
        t.open();
        const auto raton = t.raton();
        raton.click(t.region("A"));
        raton.click(t.region("B"), Qt::ControlModifier);
        const int c = t.region("C");
        QWidget *w = t.w().widget(c);
        const int y = t.w().y(c) + 3;
        QTest::mousePress(w, Qt::LeftButton, Qt::ControlModifier, raton.at(c, 120, y));
        QTest::mouseMove(w, raton.at(c, 125, y));
        QTest::mouseMove(w, raton.at(c, 130, y));
        QTest::mouseRelease(w, Qt::LeftButton, {}, raton.at(c, 130, y));
        EXPECT_EQ(t.entry("A").POSICIONX, 1800 + k.gain);
        EXPECT_EQ(t.entry("B").POSICIONX, 3600 + k.gain);
        EXPECT_EQ(t.entry("C").POSICIONX, k.dragged + k.gain);
        EXPECT_EQ(t.entry("D").POSICIONX, 1800);
        for (const char *u : {"A", "B", "C"})
            EXPECT_EQ(t.entry(u).POSICIONY % 18, 0) << u << " kept its row";
        EXPECT_TRUE(t.marcas().empty());
        // Handles around the last one moved in mark order.
        EXPECT_EQ(t.d->loc().REGION, t.region("C"));
        EXPECT_EQ(t.d->controlitos().at(1).REGION, t.region("C"));
        EXPECT_EQ(t.w().color(t.region("A")), colors::Silver);
    }
}

TEST_F(Arrastre, ALinesRegionStaysFiveUnitsAboveItAndTheStoredYLeavesThemOut)
{
    t.control("L", "L", 1800, 900, 3600, 0);
    t.open();
    auto &w = t.w();
    const int r = t.region("L"), line = t.entry("L").CONTROL;
    ASSERT_EQ(w.y(r), w.y(line) - 5);
    QWidget *k = w.widget(r);
    const int x = w.x(r) + 20, y = w.y(r) + 4;
    QTest::mousePress(k, Qt::LeftButton, {}, t.raton().at(r, x, y));
    QTest::mouseMove(k, t.raton().at(r, x, y + 10));
    EXPECT_EQ(w.y(r), w.y(line) + 10 - 5);
    QTest::mouseRelease(k, Qt::LeftButton, {}, t.raton().at(r, x, y + 10));
    EXPECT_EQ(t.entry("L").POSICIONY, 900 + 180);
    EXPECT_EQ(t.entry("L").POSICIONX, 1800);
    EXPECT_EQ(w.y(t.region("L")), w.y(t.entry("L").CONTROL) - 5);
}

TEST_F(Arrastre, DetailMarkerDoesNotMoveButItsBottomHandleAddsToItsHeight)
{
    t.open();
    t.tab(2);
    auto &w = t.w();
    const int r = t.region("DETALLE");
    ASSERT_NE(r, 0);
    const int x0 = w.x(r), y0 = w.y(r);
    QWidget *k = w.widget(r);
    QTest::mousePress(k, Qt::LeftButton, {}, t.raton().at(r, x0 + 30, y0 + 10));
    EXPECT_EQ(t.d->arrastre().MARCO, 1);
    QTest::mouseMove(k, t.raton().at(r, x0 + 60, y0 + 20));
    EXPECT_EQ(w.x(r), x0);
    EXPECT_EQ(w.y(r), y0);
    QTest::mouseRelease(k, Qt::LeftButton, {}, t.raton().at(r, x0 + 60, y0 + 20));
    EXPECT_EQ(t.d->arrastre().MARCO, 0);
    EXPECT_EQ(t.entry("DETALLE").POSICIONX, 0);
    EXPECT_EQ(t.entry("DETALLE").POSICIONY, 0);
    EXPECT_EQ(t.region("DETALLE"), r);

    // Handle 1, bottom middle, 5 units down.
    const int h = t.controlitos()[0];
    const int hx = w.x(h) + 1, hy = w.y(h) + 1;
    QWidget *hk = w.widget(h);
    QTest::mousePress(hk, Qt::LeftButton, {}, t.raton().at(h, hx, hy));
    QTest::mouseMove(hk, t.raton().at(h, hx, hy + 5));
    QTest::mouseRelease(hk, Qt::LeftButton, {}, t.raton().at(h, hx, hy + 5));
    EXPECT_EQ(t.entry("DETALLE").ALTO, 900 + 90);
    EXPECT_EQ(w.height(t.region("DETALLE")), 55);
}

TEST_F(Arrastre, EachHandleStretchesTheOutlineThenStoresItsEdges)
{
    // A control stored at 1800, 900, 1800 × 360 (screen 100 × 20); each handle is
    // dragged by (+4, +3) screen units in two moves, 72 and 54 stored units.
    struct Case {
        int n;
        int dx, dy, dw, dh;        // outline change, screen units
        int32_t x, y, largo, alto; // stored after the release
    } cases[] = {
        {1, 0, 0, 0, 3, 1800, 900, 1800, 414},   {2, 0, 3, 0, -3, 1800, 954, 1800, 306},
        {3, 0, 0, 4, 0, 1800, 900, 1872, 360},   {4, 4, 0, -4, 0, 1872, 900, 1728, 360},
        {5, 4, 0, -4, 3, 1872, 900, 1728, 414},  {6, 0, 0, 4, 3, 1800, 900, 1872, 414},
        {7, 4, 3, -4, -3, 1872, 954, 1728, 306}, {8, 0, 3, 4, -3, 1800, 954, 1872, 306},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.n);
        Disenador t;
        t.control("X", "T", 1800, 900, 1800, 360);
        t.open();
        auto &w = t.w();
        const int r = t.region("X"), c = t.entry("X").CONTROL;
        t.raton().click(r);
        const int rx = w.x(r), ry = w.y(r), rw = w.width(r), rh = w.height(r);
        const int h = t.controlitos()[size_t(k.n - 1)];
        QWidget *hk = w.widget(h);
        const int hx = w.x(h) + 1, hy = w.y(h) + 1;
        QTest::mousePress(hk, Qt::LeftButton, {}, t.raton().at(h, hx, hy));
        QTest::mouseMove(hk, t.raton().at(h, hx + 2, hy + 1));
        QTest::mouseMove(hk, t.raton().at(h, hx + 4, hy + 3));
        EXPECT_EQ(w.x(r), rx + k.dx);
        EXPECT_EQ(w.y(r), ry + k.dy);
        EXPECT_EQ(w.width(r), rw + k.dw);
        EXPECT_EQ(w.height(r), rh + k.dh);
        EXPECT_EQ(w.width(c), 100) << "the control waits for the release";
        EXPECT_EQ(t.entry("X").LARGO, 1800);
        // The difference of the last move counts, not where the button comes up.
        QTest::mouseRelease(hk, Qt::LeftButton, {}, t.raton().at(h, hx + 9, hy + 9));
        const store::QControlesEntry e = t.entry("X");
        EXPECT_EQ(e.POSICIONX, k.x);
        EXPECT_EQ(e.POSICIONY, k.y);
        EXPECT_EQ(e.LARGO, k.largo);
        EXPECT_EQ(e.ALTO, k.alto);
        EXPECT_EQ(w.x(e.REGION), rx + k.dx);
        EXPECT_EQ(w.width(e.REGION), rw + k.dw);
        EXPECT_EQ(t.d->loc().REGION, e.REGION);
        EXPECT_EQ(t.d->controlitos().at(1).REGION, e.REGION);
        EXPECT_EQ(t.d->arrastre().MARCOCONTROLITO, 0);
        EXPECT_EQ(cursorShapeOf(currentCursor()), QStringLiteral("hand"));
    }
}

TEST_F(Arrastre, AResizeEndsTheSelectionAndAHandleClickChangesNothing)
{
    t.control("A", "T", 1800, 180, 1800, 180);
    t.control("B", "T", 1800, 900, 1800, 360);
    t.open();
    auto &w = t.w();
    const int a = t.region("A"), b = t.region("B");
    t.raton().click(a);
    t.raton().click(b, Qt::ControlModifier);
    ASSERT_EQ(w.color(a), colors::Black);
    // Pressed and released on the right handle without moving.
    t.raton().click(t.controlitos()[2]);
    EXPECT_EQ(t.entry("B").LARGO, 1800);
    EXPECT_EQ(t.region("B"), b);
    EXPECT_EQ(t.marcas().size(), 2u);
    // Dragged: the marks go, and no border shows a mark any more.
    const int h = t.controlitos()[2];
    QWidget *hk = w.widget(h);
    QTest::mousePress(hk, Qt::LeftButton, {}, t.raton().at(h, w.x(h) + 1, w.y(h) + 1));
    QTest::mouseMove(hk, t.raton().at(h, w.x(h) + 11, w.y(h) + 1));
    QTest::mouseRelease(hk, Qt::LeftButton, {}, t.raton().at(h, w.x(h) + 11, w.y(h) + 1));
    EXPECT_TRUE(t.marcas().empty());
    EXPECT_EQ(w.color(a), colors::Silver);
    EXPECT_EQ(t.entry("B").LARGO, 1800 + 180);
}

TEST_F(Arrastre, AnEdgePastTheOppositeOneStoresANegativeSizeShownAtTheDefaultSize)
{
    t.control("X", "T", 1800, 900, 360, 360);
    t.open();
    auto &w = t.w();
    t.raton().click(t.region("X"));
    const int h = t.controlitos()[2]; // right middle
    QWidget *hk = w.widget(h);
    const int hx = w.x(h) + 1, hy = w.y(h) + 1;
    QTest::mousePress(hk, Qt::LeftButton, {}, t.raton().at(h, hx, hy));
    QTest::mouseMove(hk, t.raton().at(h, hx - 30, hy));
    QTest::mouseRelease(hk, Qt::LeftButton, {}, t.raton().at(h, hx - 30, hy));
    const store::QControlesEntry e = t.entry("X");
    EXPECT_EQ(e.LARGO, 360 - 540);
    EXPECT_EQ(w.width(e.CONTROL), designer::largoPorDefecto);
    EXPECT_EQ(w.width(e.REGION), designer::largoPorDefecto) << "still there to be taken";
}

TEST_F(Arrastre, TheHandAfterAResizeComesFromTheCursorFolderSetting)
{
    QTemporaryDir dir;
    auto &settings = platform::Settings::instance();
    settings.open(dir.filePath(QStringLiteral("Dorvel.INI")));
    settings.setValue(QStringLiteral("Cursores"), QStringLiteral("CarpetaRed"), dir.path());
    Disenador t;
    t.control("X", "T", 1800, 900, 1800, 360);
    t.open();
    auto &w = t.w();
    t.raton().click(t.region("X"));
    const int h = t.controlitos()[0];
    QWidget *hk = w.widget(h);
    QTest::mousePress(hk, Qt::LeftButton, {}, t.raton().at(h, w.x(h) + 1, w.y(h) + 1));
    QTest::mouseMove(hk, t.raton().at(h, w.x(h) + 1, w.y(h) + 3));
    QTest::mouseRelease(hk, Qt::LeftButton, {}, t.raton().at(h, w.x(h) + 1, w.y(h) + 3));
    EXPECT_EQ(currentCursor(), QDir(dir.path()).filePath(QStringLiteral("Hand.cur")));
    settings.close();
}
