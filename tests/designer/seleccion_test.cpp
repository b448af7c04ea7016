// Selecting controls in the designer with the real mouse: marks, border colours,
// grab handles and their cursors, the right click and the double click.
#include "designer/creocontrolitos.h"
#include "disenador.h"
#include "platform/screen/cursors.h"
#include "platform/screen/fonttext.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::screen;
using dorvel::test::Disenador;
using dorvel::test::Marca;

namespace {

// Three strings of the header: A at (100, 50) 41 × 10, B at (100, 80) and C at
// (100, 110), both 100 × 10.
void tres(Disenador &t)
{
    t.control("A", "T", t.storedX(100), t.storedY(50), 738, 180);
    t.control("B", "T", t.storedX(100), t.storedY(80), 1800, 180);
    t.control("C", "T", t.storedX(100), t.storedY(110), 1800, 180);
    t.open();
}

} // namespace

using Seleccion = dorvel::test::DisenadorTest;

TEST_F(Seleccion, ClickThenCtrlClicksMarkInOrderWithBlackBordersAndTheCurrentBlue)
{
    tres(t);
    auto &w = t.w();
    const auto raton = t.raton();
    const int a = t.region("A"), b = t.region("B"), c = t.region("C");
    raton.click(a);
    raton.click(b, Qt::ControlModifier);
    raton.click(c, Qt::ControlModifier);
    EXPECT_EQ(t.marcas(), (std::vector<Marca>{{a, 1}, {b, 2}, {c, 3}}));
    EXPECT_EQ(w.color(a), colors::Black);
    EXPECT_EQ(w.color(b), colors::Black);
    EXPECT_EQ(w.color(c), colors::Blue);
    EXPECT_EQ(t.d->loc().REGION, c);
    EXPECT_EQ(t.d->loc().CONTROL, t.entry("C").CONTROL);
    ASSERT_EQ(t.d->controlitos().records(), designer::cantidadControlitos);
    for (int i = 1; i <= designer::cantidadControlitos; ++i)
        EXPECT_EQ(t.d->controlitos().at(i).REGION, c) << "handle " << i;

    // Marked already: not added again, the order does not advance; it becomes current.
    raton.click(b, Qt::ControlModifier);
    EXPECT_EQ(t.marcas(), (std::vector<Marca>{{a, 1}, {b, 2}, {c, 3}}));
    EXPECT_EQ(t.d->loc().NUMERO, 3);
    EXPECT_EQ(w.color(b), colors::Blue);
    EXPECT_EQ(w.color(c), colors::Black);

    // A plain click: the others go back to silver, B is the only mark.
    raton.click(b);
    EXPECT_EQ(t.marcas(), (std::vector<Marca>{{b, 4}}));
    EXPECT_EQ(w.color(a), colors::Silver);
    EXPECT_EQ(w.color(c), colors::Silver);
    EXPECT_EQ(w.color(b), colors::Silver) << "marked alone";
    EXPECT_EQ(t.d->loc().REGION, b);
}

TEST_F(Seleccion, HandlesSitAtTheirEightPlacesWithTheirCursors)
{
    tres(t);
    auto &w = t.w();
    const int a = t.region("A");
    ASSERT_EQ(w.x(a), 100);
    ASSERT_EQ(w.y(a), 50);
    ASSERT_EQ(w.width(a), 41);
    ASSERT_EQ(w.height(a), 10);
    t.raton().click(a);
    struct Lugar {
        int x, y;
        const char *cursor;
    } lugares[] = {{119, 58, "sizever"},  {119, 49, "sizever"},  {140, 54, "sizehor"},
                   {99, 54, "sizehor"},   {99, 58, "sizebdiag"}, {140, 58, "sizefdiag"},
                   {99, 49, "sizefdiag"}, {140, 49, "sizebdiag"}};
    const std::vector<int> h = t.controlitos();
    ASSERT_EQ(h.size(), 8u);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(w.kind(h[n]), ControlKind::Region);
        EXPECT_EQ(w.x(h[n]), lugares[n].x);
        EXPECT_EQ(w.y(h[n]), lugares[n].y);
        EXPECT_EQ(w.width(h[n]), 3);
        EXPECT_EQ(w.height(h[n]), 3);
        EXPECT_EQ(w.color(h[n]), colors::Red);
        EXPECT_EQ(w.fill(h[n]), colors::Red);
        EXPECT_FALSE(w.hidden(h[n]));
        // The mouse passing over the handle, no button held.
        t.raton().move(h[n], lugares[n].x + 1, lugares[n].y + 1);
        EXPECT_EQ(cursorShapeOf(currentCursor()), QString::fromUtf8(lugares[n].cursor));
    }
    // A press on another control takes the handles along.
    t.raton().click(t.region("B"));
    for (int old : h)
        EXPECT_FALSE(w.exists(old));
    EXPECT_EQ(t.controlitos().size(), 8u);
    EXPECT_EQ(w.x(t.controlitos()[2]), 199);
}

TEST_F(Seleccion, PressArmsAMoveWithTheMoveCursorAndTheOffsetToTheStoredPlace)
{
    t.control("X", "T", 1000, 180, 3600, 180);
    t.open();
    const int r = t.region("X");
    ASSERT_LT(t.w().x(r), 200);
    t.raton().press(r, 200, t.w().y(r) + 2);
    EXPECT_EQ(t.d->arrastre().MARCO, 1);
    EXPECT_EQ(t.d->arrastre().CLICKPOSX, 200);
    EXPECT_EQ(t.d->arrastre().CLICKPOSY, t.w().y(r) + 2);
    EXPECT_EQ(t.d->arrastre().DIFX, -144) << "1000 / 18 - 200 = -144.44...";
    EXPECT_EQ(t.d->arrastre().DIFY, 10 - (t.w().y(r) + 2)) << "180 / 18 - mouse Y";
    EXPECT_EQ(cursorShapeOf(currentCursor()), QStringLiteral("sizeall"));
    t.raton().release(r, 200, t.w().y(r) + 2);
    EXPECT_EQ(t.d->arrastre().MARCO, 0);
}

TEST_F(Seleccion, EventsOnWhatIsNoSelectionRegionMarkNothing)
{
    tres(t);
    auto &w = t.w();
    // The band's box and a grab handle.
    QTest::mouseClick(w.widget(designer::reporte::BOXTAB1), Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_TRUE(t.marcas().empty());
    EXPECT_EQ(t.d->loc().REGION, 0);
    const int a = t.region("A");
    t.raton().click(a);
    t.raton().click(t.controlitos()[5]);
    EXPECT_EQ(t.marcas(), (std::vector<Marca>{{a, 1}}));
    EXPECT_EQ(t.d->loc().REGION, a);
}

TEST_F(Seleccion, DoubleClickOpensThePropertiesOfTheControlAndNothingWithoutACurrentOne)
{
    tres(t);
    int abiertos = 0;
    int32_t actual = 0;
    t.d->onLLAMOFORM([&] {
        ++abiertos;
        actual = t.d->loc().REGION;
    });
    const int b = t.region("B");
    // Nothing current yet: a double click alone does nothing.
    QTest::mouseDClick(t.w().widget(b), Qt::LeftButton, {}, t.raton().at(b, 120, 84));
    EXPECT_EQ(abiertos, 0);
    // As the system delivers it: a click, then the double click.
    t.raton().click(t.region("A"));
    t.raton().press(b, 120, 84);
    t.raton().release(b, 120, 84);
    QTest::mouseDClick(t.w().widget(b), Qt::LeftButton, {}, t.raton().at(b, 120, 84));
    EXPECT_EQ(abiertos, 1);
    EXPECT_EQ(actual, b);
    EXPECT_EQ(cursorShapeOf(currentCursor()), QStringLiteral("arrow"));
}

TEST_F(Seleccion, RightClickMakesAnUnmarkedControlCurrentAndKeepsAMultipleSelection)
{
    tres(t);
    auto &w = t.w();
    const int a = t.region("A"), b = t.region("B"), c = t.region("C");
    auto rightClick = [&](int region) {
        QStringList items;
        QTimer::singleShot(0, [&items] {
            if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *act : m->actions())
                    items << act->text();
                m->close();
            }
        });
        QTest::mouseClick(w.widget(region), Qt::RightButton, {},
                          t.raton().at(region, w.x(region) + 5, w.y(region) + 5));
        return items;
    };
    t.raton().click(a);
    t.raton().click(b, Qt::ControlModifier);
    // On a marked control: the selection stays as it is, B current.
    const QStringList items = rightClick(a);
    EXPECT_TRUE(items.contains(QStringLiteral("Alinear Abajo")));
    EXPECT_TRUE(items.contains(QStringLiteral("Mismo Tamaño")));
    EXPECT_EQ(t.marcas().size(), 2u);
    EXPECT_EQ(t.d->loc().REGION, b);
    EXPECT_EQ(w.color(a), colors::Black);
    // On one that is not marked: it becomes current, marked alone.
    rightClick(c);
    EXPECT_EQ(t.d->loc().REGION, c);
    EXPECT_EQ(t.marcas().size(), 1u);
    EXPECT_EQ(t.marcas()[0].codigo, c);
    EXPECT_EQ(w.color(a), colors::Silver);
    EXPECT_EQ(w.color(b), colors::Silver);
    EXPECT_EQ(t.d->controlitos().at(1).REGION, c);
}
