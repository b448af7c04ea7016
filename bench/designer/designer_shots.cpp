// Imports a TXA file into a fresh data folder and saves pictures of the report
// list and of the designer on one report: its band tabs, the full page and the
// page settings, then at work on the first band (a multiple selection, a move
// and a resize in progress).
//   designer_shots FILE.TXA REPORT OUTDIR
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "import/procesotxa.h"
#include "platform/files/context.h"
#include "store/dictionary.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <vector>

using namespace dorvel;

namespace {

void shoot(QWidget *w, const QString &file)
{
    QApplication::processEvents();
    w->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// The pixel of control c's widget in window dialog unit (x, y).
QPoint at(platform::screen::Window &w, int c, int x, int y)
{
    QWidget *k = w.widget(c);
    return k->mapFrom(k->parentWidget(), QPoint(w.pixelX(c, x), w.pixelY(c, y)));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: designer_shots FILE.TXA REPORT OUTDIR\n");
        return 2;
    }
    const QString txa = QString::fromLocal8Bit(argv[1]), report = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    platform::files::Context ctx(dir.path());
    store::Dictionary dic(ctx);
    import::OBSERVADOR quiet;
    import::PROCESOTXA(dic, quiet).EJECUTO(txa);

    store::WorkingSet ws;
    designer::LISTADOSABM abm(dic, ws);
    abm.open();
    auto &list = abm.window();
    const int row = int(abm.names().indexOf(report)) + 1;
    list.setListSelection(designer::listados::LIST, row);
    shoot(list.widget(), out.filePath(QStringLiteral("listados.png")));
    QTest::mouseClick(list.widget(designer::listados::CHANGE), Qt::LeftButton);
    if (!abm.designer()) {
        std::fprintf(stderr, "report %s not found\n", qPrintable(report));
        return 1;
    }
    auto &w = abm.designer()->window();
    w.widget()->showNormal(); // it opens maximised: the same picture on any screen
    w.widget()->resize(1100, 700);
    auto *tabs = static_cast<QTabWidget *>(w.widget(designer::reporte::SHEETAREA));
    for (int n = 1; n <= 3; ++n) {
        if (w.hidden(designer::reporte::tab(n)))
            break;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(w.tabIndex(designer::reporte::tab(n)) - 1).center());
        shoot(w.widget(), out.filePath(QStringLiteral("designer_tab%1.png").arg(n)));
    }
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(w.tabIndex(designer::reporte::TAB22) - 1).center());
    shoot(w.widget(), out.filePath(QStringLiteral("designer_pagina.png")));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(w.tabIndex(designer::reporte::TAB23) - 1).center());
    shoot(w.widget(), out.filePath(QStringLiteral("designer_general.png")));

    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(w.tabIndex(designer::reporte::tab(1)) - 1).center());
    QApplication::processEvents();
    designer::LISTADOSUPD &d = *abm.designer();
    // The constant texts of the first band, in the order they were loaded.
    std::vector<int> regiones;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        const auto &e = ws.QCONTROLES.at(i);
        if (e.TAB == designer::reporte::tab(1) && e.TIPOCONTROL == "T" && e.REGION)
            regiones.push_back(e.REGION);
    }
    if (regiones.size() < 4) {
        std::fprintf(stderr, "the first band has fewer than four texts\n");
        return 1;
    }
    auto click = [&](int r, Qt::KeyboardModifiers mods) {
        const QPoint p = at(w, r, w.x(r) + w.width(r) / 2, w.y(r) + w.height(r) / 2);
        QTest::mousePress(w.widget(r), Qt::LeftButton, mods, p);
        QTest::mouseRelease(w.widget(r), Qt::LeftButton, mods, p);
    };
    click(regiones[0], {});
    click(regiones[1], Qt::ControlModifier);
    click(regiones[2], Qt::ControlModifier);
    shoot(w.widget(), out.filePath(QStringLiteral("seleccion_multiple.png")));

    // A move in progress: pressed on the fourth text, dragged, not yet released.
    const int r = regiones[3];
    const int mx = w.x(r) + 4, my = w.y(r) + 2;
    QWidget *k = w.widget(r);
    QTest::mousePress(k, Qt::LeftButton, {}, at(w, r, mx, my));
    for (int paso = 1; paso <= 4; ++paso)
        QTest::mouseMove(k, at(w, r, mx + 8 * paso, my + 3 * paso));
    shoot(w.widget(), out.filePath(QStringLiteral("arrastre_en_curso.png")));
    QTest::mouseRelease(k, Qt::LeftButton, {}, at(w, r, mx + 32, my + 12));
    shoot(w.widget(), out.filePath(QStringLiteral("arrastre_soltado.png")));

    // A resize in progress by the bottom-right handle.
    const int h = d.controlitos().at(6).CONTROLITO;
    const int hx = w.x(h) + 1, hy = w.y(h) + 1;
    QWidget *hk = w.widget(h);
    QTest::mousePress(hk, Qt::LeftButton, {}, at(w, h, hx, hy));
    for (int paso = 1; paso <= 3; ++paso)
        QTest::mouseMove(hk, at(w, h, hx + 10 * paso, hy + 3 * paso));
    shoot(w.widget(), out.filePath(QStringLiteral("tamanio_en_curso.png")));
    QTest::mouseRelease(hk, Qt::LeftButton, {}, at(w, h, hx + 30, hy + 9));

    // Guides: the second text dragged until its top lines up with the first's, at
    // 100 % and at 300 % (the grid shown, the status line following the drag).
    auto guias = [&](const QString &file) {
        std::vector<int> ahora; // the regions as they are now (a move re-creates them)
        for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
            const auto &e = ws.QCONTROLES.at(i);
            if (e.TAB == designer::reporte::tab(1) && e.TIPOCONTROL == "T" && e.REGION)
                ahora.push_back(e.REGION);
        }
        const int g = ahora[1], ref = ahora[0];
        w.ensureVisible(g); // at 300 % the band is wider than the window
        QApplication::processEvents();
        const int gx = w.x(g) + 2, gy = w.y(g) + 2;
        QWidget *gk = w.widget(g);
        QTest::mousePress(gk, Qt::LeftButton, {}, at(w, g, gx, gy));
        const int dy = w.y(ref) - w.y(g);
        for (int paso = 1; paso <= 4; ++paso)
            QTest::mouseMove(gk, at(w, g, gx + 3 * paso, gy + dy * paso / 4));
        shoot(w.widget(), out.filePath(file));
        QTest::mouseRelease(gk, Qt::LeftButton, {}, at(w, g, gx, gy));
        QApplication::processEvents();
    };
    guias(QStringLiteral("guias_100.png"));
    d.pongoZoom(300, false);
    QApplication::processEvents();
    guias(QStringLiteral("guias_300.png"));
    d.pongoZoom(100, false);
    return 0;
}
