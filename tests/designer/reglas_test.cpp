// The frame of the band area through the real widgets: the buttons in sight on
// every tab, the window as large as the screen allows, the rulers shading the
// current control, the band markers under their band's controls and cut to it,
// and the outline of the control a popup command will act on.
#include "designer/listadosupd.h"
#include "disenador.h"
#include "import/procesotxa.h"
#include "modal.h"
#include "store.h"
#include "testsupport.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using dorvel::test::Disenador;

namespace {

// Whether the whole of a widget shows in its top-level window: no part of it cut
// off by the scrolled area or the window's edge.
bool enteroALaVista(QWidget *k)
{
    if (!k || !k->isVisible())
        return false;
    const QRect enTop(k->mapTo(k->window(), QPoint(0, 0)), k->size());
    return k->visibleRegion() == QRegion(k->rect()) && k->window()->rect().contains(enTop);
}

// The columns (or rows) of a ruler strip that carry the mark's tint, between a and b.
int tenidas(QWidget *regla, bool horizontal, int a, int b)
{
    const QImage img = regla->grab().toImage();
    int n = 0;
    for (int i = a; i < b; ++i) {
        const QPoint p = horizontal ? QPoint(i, 1) : QPoint(1, i);
        const QColor c = img.rect().contains(p) ? img.pixelColor(p) : QColor();
        if (c.isValid() && c.blue() - c.red() > 25) // the mark's blue over the grey scale
            ++n;
    }
    return n;
}

QWidget *regla(platform::screen::Window &w, const char *nombre)
{
    return w.widget()->findChild<QWidget *>(QString::fromLatin1(nombre));
}

} // namespace

using Reglas = dorvel::test::StoreTest;

TEST_F(Reglas, AceptarAndCancelarStayInSightOnEveryTabAndTheWindowIsAsLargeAsTheScreen)
{
    import::OBSERVADOR quiet;
    import::PROCESOTXA(s.dic, quiet).EJECUTO(test::samplePath(QStringLiteral("clientes.txa")));
    s.choose("LClientes");
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    QApplication::processEvents();
    auto &w = d.window();
    const QSize pantalla = w.widget()->screen()->availableGeometry().size();
    EXPECT_EQ(w.widget()->frameGeometry().size(), pantalla);
    const int tabs[] = {reporte::tab(1), reporte::tab(5), reporte::TAB22, reporte::TAB23};
    auto *bar = static_cast<QTabWidget *>(w.widget(reporte::SHEETAREA))->tabBar();
    for (int t : tabs) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.tabIndex(t) - 1).center());
        QApplication::processEvents();
        ASSERT_EQ(w.selectedTab(reporte::SHEETAREA), t);
        for (int b : {int(reporte::OKBUTTON), int(reporte::CANCELBUTTON)})
            EXPECT_TRUE(enteroALaVista(w.widget(b))) << w.text(t).toStdString() << " button " << b;
        // The full page is taller than the band area's view: that area scrolls.
        if (t == reporte::TAB22) {
            test::shot(*w.widget(), QStringLiteral("pagina_completa_botones"));
            QWidget *caja = w.widget(reporte::BOXTAB22);
            EXPECT_GT(caja->parentWidget()->height(), caja->parentWidget()->parentWidget()->height());
        }
    }
    w.close();
}

TEST(ReglasDisenador, TheRulersShadeTheCurrentControlAtAnyZoomAndFollowItsDrag)
{
    Disenador t;
    t.control("A", "T", 1800, 360, 1800, 180);
    t.open();
    auto &w = t.w();
    QWidget *arriba = regla(w, "topRuler"), *izquierda = regla(w, "leftRuler");
    ASSERT_NE(arriba, nullptr);
    ASSERT_NE(izquierda, nullptr);
    // Where the region's widget lies on a strip, in the strip's own pixels.
    auto enRegla = [&](QWidget *regla, int region) {
        QWidget *k = w.widget(region);
        const QPoint a = regla->mapFrom(w.widget(), k->mapTo(w.widget(), QPoint(0, 0)));
        return QRect(a, k->size());
    };
    EXPECT_EQ(tenidas(arriba, true, 0, arriba->width()), 0) << "nothing current, nothing shaded";
    for (int zoom : {100, 300}) {
        t.d->pongoZoom(zoom, false);
        const int r = t.region("A");
        t.raton().click(r);
        QApplication::processEvents();
        const QRect x = enRegla(arriba, r), y = enRegla(izquierda, r);
        EXPECT_GE(tenidas(arriba, true, x.left() + 2, x.right() - 1), (x.width() - 3) / 2) << zoom;
        EXPECT_EQ(tenidas(arriba, true, x.left() - 12, x.left() - 2), 0) << zoom;
        EXPECT_EQ(tenidas(arriba, true, x.right() + 3, x.right() + 12), 0) << zoom;
        EXPECT_GE(tenidas(izquierda, false, y.top() + 1, y.bottom()), 1) << zoom;
        EXPECT_EQ(tenidas(izquierda, false, y.bottom() + 3, y.bottom() + 12), 0) << zoom;
    }
    // While dragged, the shade is where the outline is.
    t.d->pongoZoom(100, false);
    const int r = t.region("A");
    auto raton = t.raton();
    const int mx = w.x(r) + 2, my = w.y(r) + 2;
    raton.press(r, mx, my);
    raton.move(r, mx + 20, my);
    raton.move(r, mx + 40, my);
    QApplication::processEvents();
    const QRect x = enRegla(arriba, r);
    EXPECT_GE(tenidas(arriba, true, x.left() + 2, x.right() - 1), (x.width() - 3) / 2);
    raton.release(r, mx + 40, my);
    w.close();
}

// A detail marker loaded after a control of its band, and stored four times as
// wide as the band.
TEST_F(Reglas, ABandMarkerLiesUnderItsBandsControlsAndIsCutToTheBand)
{
    s.report("LMarca");
    s.band("LMarca", "Report", "R", 11000, 7200);
    s.band("LMarca", "DETALLE", "D", 1800, 7200);
    s.control("LMarca", "DETALLE", "V", 360, 360, 1800, 360, "?CAMPO", "?CAMPO");
    const int32_t marca = s.control("LMarca", "DETALLE", "D", 0, 0, 4 * 7200, 1800, "DETALLE");
    s.choose("LMarca");
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    QApplication::processEvents();
    auto &w = d.window();
    store::QControlesEntry campo{}, marcador{};
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i) {
        const auto &e = s.ws.QCONTROLES.at(i);
        (e.IDLISTADOFINAL == marca ? marcador : campo) = e;
    }
    ASSERT_NE(campo.REGION, 0);
    ASSERT_NE(marcador.REGION, 0);
    QWidget *k = w.widget(campo.REGION);
    // What the mouse finds at the control's middle is the control's own region.
    const QPoint medio = k->geometry().center();
    EXPECT_EQ(k->parentWidget()->childAt(medio), k);
    // The marker keeps its units but shows no further than its band.
    const QRect caja = w.widget(reporte::BOXTAB1)->geometry();
    for (int c : {int(marcador.CONTROL), int(marcador.REGION)})
        EXPECT_TRUE(caja.contains(w.widget(c)->geometry())) << c;
    EXPECT_EQ(w.width(marcador.REGION), 4 * 7200 / 18);
    EXPECT_LT(k->parentWidget()->width(), caja.right() + 4 * caja.width() / 2)
        << "the band area does not grow";
    QTest::mouseClick(w.widget(reporte::OKBUTTON), Qt::LeftButton);
    ASSERT_TRUE(d.saved());
    for (const auto &row : s.controls(QStringLiteral("LMarca")))
        if (row.IDLISTADOFINAL == marca)
            EXPECT_EQ(row.LARGO, 4 * 7200) << "stored as it was";
}

TEST(ReglasDisenador, BeforeThePopupMenuOpensTheControlItsCommandsActOnIsOutlined)
{
    Disenador t;
    t.control("A", "T", 360, 540, 1800, 180);
    t.control("B", "T", 900, 1080, 1800, 180);
    t.open();
    auto &w = t.w();
    const int a = t.region("A");
    t.raton().click(a);
    t.raton().click(t.region("B"));
    // The mouse passes over A last, then the menu opens over the empty band.
    t.raton().move(a, w.x(a) + 3, w.y(a) + 3);
    int contorno = -1;
    QRect rect, region;
    bool visible = false;
    QTimer::singleShot(0, [&] {
        contorno = t.d->objetivoDelMenu();
        test::shot(*w.widget(), QStringLiteral("contorno_del_menu"));
        if (contorno > 0 && w.exists(contorno)) {
            rect = w.widget(contorno)->geometry();
            visible = w.widget(contorno)->isVisible();
        }
        region = w.widget(t.region("A"))->geometry();
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        QTest::keyClick(m, Qt::Key_Escape);
    });
    const int box = reporte::BOXTAB1;
    QTest::mouseClick(w.widget(box), Qt::RightButton, {},
                      t.raton().at(box, w.x(box) + w.width(box) - 3, w.y(box) + w.height(box) - 3));
    ASSERT_GT(contorno, 0) << "an outline shows while the menu is open";
    EXPECT_TRUE(visible);
    EXPECT_TRUE(rect.contains(region)) << "around A, the control looked at last";
    EXPECT_FALSE(rect.contains(w.widget(t.region("B"))->geometry()));
    EXPECT_FALSE(w.exists(contorno)) << "and goes when the menu closes";
    EXPECT_EQ(t.d->objetivoDelMenu(), 0);
    EXPECT_EQ(t.entry("A").OCULTA, 0);
    w.close();
}

// A control taken on another tab is no popup command's: "Borrar Control"
// from an empty spot of this tab hides nothing.
TEST(ReglasDisenador, BorrarControlFromAnEmptySpotLeavesAControlOfAnotherTab)
{
    Disenador t;
    t.control("A", "T", 360, 540, 1800, 180);
    t.open();
    auto &w = t.w();
    const int a = t.region("A");
    t.raton().click(a);
    t.tab(2);
    const int box = reporte::boxOf(2);
    // Clear of the band's marker, at its top-left corner.
    test::elijoDelMenu(t.raton(), box, w.x(box) + w.width(box) - 3, w.y(box) + w.height(box) - 3,
                       QStringLiteral("Borrar Control"));
    EXPECT_EQ(t.entry("A").OCULTA, 0);
    EXPECT_EQ(t.entry("A").REGION, a);
    w.close();
}

// A mark moved from one control to another repaints only the stretches it leaves
// and takes: what the strips show then is what they show painted whole.
TEST(ReglasDisenador, AMovedMarkLeavesTheRulersAsPaintedWhole)
{
    Disenador t;
    t.control("A", "T", 360, 180, 1800, 180);
    t.control("B", "T", 4500, 1260, 900, 180);
    t.open();
    auto &w = t.w();
    // The strip as the window shows it on the screen (what its partial repaints
    // left), and as it paints whole; only the part inside the screen is shown.
    auto parte = [&](QWidget *regla) {
        const QRect pantalla = w.widget()->screen()->geometry().translated(-regla->mapToGlobal(QPoint(0, 0)));
        return pantalla & regla->rect();
    };
    auto enPantalla = [&](QWidget *regla) {
        const QImage ventana = w.widget()->screen()->grabWindow(w.widget()->winId()).toImage();
        const QPoint en = regla->mapTo(w.widget(), QPoint(0, 0));
        return ventana.copy(parte(regla).translated(en)).convertToFormat(QImage::Format_RGB32);
    };
    auto entera = [&](QWidget *regla) {
        return regla->grab().toImage().copy(parte(regla)).convertToFormat(QImage::Format_RGB32);
    };
    for (const char *c : {"A", "B", "A"}) {
        SCOPED_TRACE(c);
        t.raton().click(t.region(QString::fromLatin1(c)));
        QApplication::processEvents();
        for (const char *nombre : {"topRuler", "leftRuler"}) {
            QWidget *r = regla(w, nombre);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(enPantalla(r), entera(r)) << nombre;
        }
    }
    w.close();
}
