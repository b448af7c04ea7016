// Controls outside their band: the band area reaches them, and "Traer a la vista"
// puts them back inside it.
#include "disenador.h"
#include "modal.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Disenador;

TEST(Vista, AControlAtANegativePlaceLiesInTheWindowAndCanBeTaken)
{
    struct Case {
        int16_t x, y;
    } cases[] = {{-1800, 180}, {360, -900}, {-3000, -1500}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        Disenador t;
        t.control("A", "T", k.x, k.y, 900, 180);
        t.control("B", "T", 900, 360, 900, 180);
        t.open();
        QApplication::processEvents();
        auto &w = t.w();
        const int r = t.region("A");
        const QRect g = w.widget(r)->geometry();
        EXPECT_GE(g.left(), 0);
        EXPECT_GE(g.top(), 0);
        t.raton().click(r);
        EXPECT_EQ(t.d->loc().REGION, r);
        EXPECT_EQ(t.entry("A").POSICIONX, k.x) << "taking it moves nothing";
        EXPECT_EQ(t.entry("A").POSICIONY, k.y);
        // The other control keeps its place against the band's box.
        const int b = t.region("B");
        EXPECT_EQ(w.x(b), w.x(designer::reporte::BOXTAB1) + 50);
        EXPECT_EQ(w.widget(b)->x() - w.widget(designer::reporte::BOXTAB1)->x(),
                  w.pixelX(w.x(b)) - w.pixelX(w.x(designer::reporte::BOXTAB1)));
    }
}

TEST(Vista, TraerALaVistaPutsTheControlBackInsideItsBand)
{
    struct Case {
        int16_t x, y;
        int32_t wantX, wantY;
    } cases[] = {
        {-1800, 180, 0, 180},     // left of the band
        {360, -900, 360, 0},      // above it
        {7000, 1700, 6300, 1620}, // past its right and bottom edges (7200 × 1800)
        {360, 180, 360, 180},     // inside: stays
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        Disenador t;
        t.control("A", "T", k.x, k.y, 900, 180);
        t.open();
        const int r = t.region("A");
        test::elijoDelMenu(t.raton(), r, t.w().x(r) + 1, t.w().y(r) + 1, QStringLiteral("Traer a la vista"));
        const store::QControlesEntry e = t.entry("A");
        EXPECT_EQ(e.POSICIONX, k.wantX);
        EXPECT_EQ(e.POSICIONY, k.wantY);
        EXPECT_EQ(t.d->loc().REGION, e.REGION);
        EXPECT_EQ(t.controlitos().size(), 8u);
    }
}
