// "Vista previa" in the designer (the layout as it is being edited, nothing written)
// and in the report list (the stored layout).
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "designer/vistaprevia.h"
#include "platform/datafolder.h"
#include "platform/report/previewwindow.h"
#include "platform/report/reportjob.h"
#include "reports/vistaprevia.h"
#include "store.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

using namespace dorvel;
namespace report = platform::report;

namespace {

// The declaration order matters here: the tests find a control by its place in this list, so a
// line added above the client's string shifts the number that CLIENTE holds.
const QStringList FACTURAS = {
    "[PROCEDURE]",
    "NAME Facturas",
    "[REPORT]",
    "Report REPORT('Facturas'),AT(13,46,190,213),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),MM",
    "  HEADER,AT(13,15,190,28),USE(?Header)",
    "    STRING('Factura de venta'),AT(50,3,89,8),FONT(,16,,FONT:bold),CENTER,USE(?Titulo)",
    "  END",
    "Detail DETAIL,AT(,,190,7),USE(?Detail)",
    "    STRING(@s30),AT(18,1,76,5),USE(FAC:CLIENTE)",
    "    STRING(@n-12.2),AT(147,1,38,5),RIGHT,USE(FAC:IMPORTE)",
    "  END",
    "END",
    "[END]",
};
constexpr int CLIENTE = 4; // 0 report, 1 header, 2 title, 3 detail, 4 client, 5 amount

// The preview windows open now.
std::vector<report::PreviewWindow *> vistas()
{
    // topLevelWidgets also lists hidden windows, so the visibility test keeps out a preview that
    // was closed but still exists. The result is a copied list, which lets a caller close windows
    // while walking it.
    std::vector<report::PreviewWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<report::PreviewWindow *>(w); p && p->isVisible())
            out.push_back(p);
    return out;
}

// Waits, turn after turn of the event loop, for the preview the worker makes: the
// one that was not open before.
report::PreviewWindow *esperoVista()
{
    // Windows already open at this moment are excluded, so call this right after the action that
    // starts a preview, with no event processing in between. Earlier previews may stay open.
    const auto antes = vistas();
    // The bound turns a preview that does not come into a null result, which the callers assert
    // on, instead of a hang.
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        for (report::PreviewWindow *v : vistas())
            if (std::find(antes.begin(), antes.end(), v) == antes.end())
                return v;
        QApplication::processEvents(QEventLoop::AllEvents);
        // Gives the worker thread a chance to run between turns; otherwise this loop could spend
        // its turns before the preview is ready.
        QThread::yieldCurrentThread();
    }
    return nullptr;
}

// Left edge of the control's first printed item on the first page, or -1 when it printed nothing
// there. The preview must have at least one page.
double xDe(const report::PreviewWindow &v, int control)
{
    const auto items = v.pages().front().itemsOf(control);
    return items.empty() ? -1 : items.front()->rect.x();
}

class VistaPrevia : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A failed import is fatal here, so the test body does not run against an empty store.
        ASSERT_TRUE(s.importTxa(s.txa(FACTURAS)).exito());
        platform::setDataFolder(s.folder());
    }
    void TearDown() override
    {
        // Previews are top-level windows that outlive a test body cut short by a failed assertion;
        // closing them here keeps them out of the next test.
        for (report::PreviewWindow *v : vistas())
            v->close();
        QApplication::processEvents();
    }
    test::Store s;
};

// Measures the client's position in a preview of the stored layout, moves the control in the
// working set alone, and expects the designer's previews to show the difference while the store's
// dump stays the same.
TEST_F(VistaPrevia, TheDesignersUnsavedMoveShowsInItsPreviewAndIsNotWritten)
{
    s.choose("Facturas");
    designer::LISTADOSUPD d(s.dic, s.ws);
    d.open();
    QApplication::processEvents();
    // Taken after the designer has opened, so the comparison at the end covers the move and the
    // previews, not the opening.
    const QStringList antes = s.dump();

    // The stored layout, as the list's preview shows it.
    designer::ABROVISTAPREVIA(s.location(), "Facturas");
    report::PreviewWindow *guardada = esperoVista();
    ASSERT_NE(guardada, nullptr);
    const double x0 = xDe(*guardada, CLIENTE);
    ASSERT_GE(x0, 0);

    // A move in the working set, as a drag leaves it: 10 mm to the right.
    s.ws.QCONTROLES.clearBuffer();
    // Queue positions start at 1. Each get loads an entry into the QCONT buffer, and put writes
    // the changed buffer back to the entry just read, so the change must come between the two.
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i) {
        s.ws.QCONTROLES.get(i);
        if (s.ws.QCONT.NOMBRE.clip() == QLatin1String("FAC:CLIENTE")) {
            s.ws.QCONT.POSICIONX += 10;
            s.ws.QCONTROLES.put();
            break;
        }
    }
    // The stored preview is still open, but esperoVista passes over it and returns the window this
    // click produces.
    QTest::mouseClick(d.window().widget(designer::reporte::BTNVISTAPREVIA), Qt::LeftButton);
    report::PreviewWindow *editada = esperoVista();
    ASSERT_NE(editada, nullptr);
    // The report is declared in MM, so adding 10 to POSICIONX must show as exactly 10 more than
    // the stored position.
    EXPECT_DOUBLE_EQ(xDe(*editada, CLIENTE), x0 + 10);
    EXPECT_TRUE(editada->statusText().contains(QStringLiteral("sin guardar")))
        << editada->statusText().toStdString();
    EXPECT_TRUE(editada->windowTitle().contains(QStringLiteral("Facturas")));
    // Ctrl+P is the same command.
    QTest::keyClick(d.window().widget(), Qt::Key_P, Qt::ControlModifier);
    report::PreviewWindow *otra = esperoVista();
    ASSERT_NE(otra, nullptr);
    EXPECT_DOUBLE_EQ(xDe(*otra, CLIENTE), x0 + 10);

    otra->close();
    editada->close();
    QApplication::processEvents();
    // Compared after the previews have closed and their events have run, so a write made on
    // closing would show up too.
    EXPECT_EQ(s.dump(), antes) << test::Store::changed(antes, s.dump()).join('\n').toStdString();
    EXPECT_TRUE(d.window().widget()->isVisible()) << "the designer stays open";
}

// The same report reached from the list: its status must mention sample data but not unsaved
// changes, since no designer is editing it.
TEST_F(VistaPrevia, TheListsButtonShowsTheSelectedReportWithItsStoredLayout)
{
    designer::LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    ASSERT_EQ(abm.names(), QStringList{"Facturas"});
    // List rows count from 1, and the button previews the selected row, so the selection comes
    // before the click.
    w.setListSelection(designer::listados::LIST, 1);
    QTest::mouseClick(w.widget(designer::listados::PREVIEW), Qt::LeftButton);
    report::PreviewWindow *v = esperoVista();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pages().size(), 2u);
    EXPECT_TRUE(v->statusText().contains(QStringLiteral("datos de muestra")));
    EXPECT_FALSE(v->statusText().contains(QStringLiteral("sin guardar")));
    w.close();
}

} // namespace
