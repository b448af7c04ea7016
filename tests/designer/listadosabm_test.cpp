// The report list: listing, opening the designer, deleting a whole layout.
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "modal.h"
#include "raton.h"
#include "store.h"

#include "platform/storechanges.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using dorvel::test::Store;

using ListadosAbm = dorvel::test::StoreTest;

namespace {
// Gives each report a page row, two bands and two controls. One name is the beginning of the
// other, so a search by partial name would mix them up.
void twoReports(Store &s)
{
    for (const char *name : {"LClientes", "LClientesMM"}) {
        s.report(name);
        s.band(name, "Report", "R", 9000, 7000);
        s.band(name, "HEADER", "H", 1000);
        s.control(name, "HEADER", "H", 0, 0, 7000, 1000, "HEADER");
        s.control(name, "HEADER", "T", 10, 10, 500, 166, "?S1", name);
    }
}
// Two report lists open on the same store, as two "Editar Listados" give.
struct ConDosListados : Store {
    // Fills the store in its constructor, so the reports are there before a member declared after
    // it in DosListas is built.
    ConDosListados() { twoReports(*this); }
};
// The order of the members matters: the store and the second working set are built before the
// lists that use them, and destroyed after them.
struct DosListas {
    ConDosListados s;
    // Each list works on its own queues, while both share the dictionary and so the same tables.
    store::WorkingSet otroWs;
    LISTADOSABM a{s.dic, s.ws}, b{s.dic, otroWs};
    DosListas()
    {
        a.open();
        b.open();
    }
};
} // namespace

TEST_F(ListadosAbm, CambiarOpensTheDesignerOnTheSelectedReportAndBlocksTheList)
{
    twoReports(s);
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    EXPECT_EQ(abm.names(), (QStringList{QStringLiteral("LClientes"), QStringLiteral("LClientesMM")}));
    // List rows count from 1, so 2 is LClientesMM, the second name in the list.
    w.setListSelection(listados::LIST, 2);
    QTest::mouseClick(w.widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(abm.designer(), nullptr);
    EXPECT_EQ(abm.designer()->nombreListado(), "LClientesMM");
    EXPECT_EQ(store::GLO.NOMBRELISTADO, "LClientesMM");
    EXPECT_FALSE(w.widget()->isEnabled()) << "the list waits for the designer";
    // Another report name in the global does not move the open designer.
    store::GLO.NOMBRELISTADO = "LClientes";
    EXPECT_EQ(abm.designer()->nombreListado(), "LClientesMM");
    QTest::mouseClick(abm.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
    // The click on "Cancelar" does not finish the job by itself: the events have to run before the
    // list drops its designer and is enabled again.
    QApplication::processEvents();
    EXPECT_EQ(abm.designer(), nullptr);
    EXPECT_TRUE(w.widget()->isEnabled());
    EXPECT_EQ(s.ws.GlobalResponse, store::RequestCancelled);
}

// A list closed, with its store, before the event loop deletes the designer it
// closed: the designer goes with the list, while the store is still open.
TEST(ListadosAbmCierre, AListGoneBeforeTheEventLoopTakesItsClosedDesignerWithIt)
{
    {
        // Locals go in reverse order, so the list is destroyed before the store at the end of this
        // block. That is the order under test.
        ConDosListados s;
        LISTADOSABM abm(s.dic, s.ws);
        abm.open();
        abm.window().setListSelection(listados::LIST, 1);
        QTest::mouseClick(abm.window().widget(listados::CHANGE), Qt::LeftButton);
        ASSERT_NE(abm.designer(), nullptr);
        QTest::mouseClick(abm.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
        QApplication::processEvents(); // the designer closes and its deletion is posted
        EXPECT_EQ(abm.designer(), nullptr);
    }
    QApplication::processEvents(); // nothing left to run on the closed store
}

TEST_F(ListadosAbm, BorrarDeletesTheReportWithItsBandsAndControlsWithoutAsking)
{
    twoReports(s);
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    w.setListSelection(listados::LIST, 1);
    // No answer to a message is prepared here, so a question on "Borrar" would hold the click and
    // the test with it.
    QTest::mouseClick(w.widget(listados::DELETE), Qt::LeftButton);
    EXPECT_EQ(abm.names(), QStringList{QStringLiteral("LClientesMM")});
    EXPECT_EQ(w.listCount(listados::LIST), 1);
    // The bars around the name keep the rows of LClientesMM from matching.
    for (const QString &row : s.dump())
        EXPECT_FALSE(row.contains(QStringLiteral("|LClientes|"))) << row.toStdString();
    // What is left of LClientesMM: its page row, two bands and two controls.
    EXPECT_EQ(s.dump().size(), 1 + 2 + 2);
    QTest::mouseClick(w.widget(listados::CLOSE), Qt::LeftButton);
    EXPECT_FALSE(w.isOpen());
}

TEST_F(ListadosAbm, MarksLeftInAClosedDesignerDoNotMarkControlsOfTheNextOne)
{
    s.report("LTres");
    // A and B are 900 by 180 and C is 1800 by 360. If marks from the first designer survived,
    // "Mismo Tamaño" on C would give A and B the size of C.
    s.band("LTres", "HEADER", "H", 1000);
    s.control("LTres", "HEADER", "H", 0, 0, 7000, 1000, "HEADER");
    s.control("LTres", "HEADER", "T", 90, 90, 900, 180, "?A", "A");
    s.control("LTres", "HEADER", "T", 90, 450, 900, 180, "?B", "B");
    s.control("LTres", "HEADER", "T", 1800, 90, 1800, 360, "?C", "C");
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    // Finds a control by name each time it is called, because region numbers can change when the
    // designer is opened again. It returns a copy, or an empty entry if the name is not in the
    // queue.
    auto region = [&](const char *use) {
        for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i)
            if (s.ws.QCONTROLES.at(i).NOMBRE.clip() == QLatin1String(use))
                return s.ws.QCONTROLES.at(i);
        return store::QControlesEntry{};
    };

    w.setListSelection(listados::LIST, 1);
    QTest::mouseClick(w.widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(abm.designer(), nullptr);
    {
        const test::Raton raton{abm.designer()->window()};
        raton.click(region("?A").REGION);
        // With Ctrl the click adds to the marks, so the designer is closed with both A and B
        // marked.
        raton.click(region("?B").REGION, Qt::ControlModifier);
    }
    QTest::mouseClick(abm.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
    QApplication::processEvents();

    // The same report again: only C is marked, "Mismo Tamaño" has nothing to size.
    QTest::mouseClick(w.widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(abm.designer(), nullptr);
    const test::Raton raton{abm.designer()->window()};
    const int c = region("?C").REGION;
    // Ctrl again, so that marks left over would join C instead of being replaced by a plain click.
    raton.click(c, Qt::ControlModifier);
    auto &dw = abm.designer()->window();
    test::elijoDelMenu(raton, c, dw.x(c) + 2, dw.y(c) + 2, QStringLiteral("Mismo Tamaño"));
    for (const char *use : {"?A", "?B"}) {
        EXPECT_EQ(region(use).LARGO, 900) << use;
        EXPECT_EQ(region(use).ALTO, 180) << use;
    }
    QTest::mouseClick(dw.widget(reporte::CANCELBUTTON), Qt::LeftButton);
    QApplication::processEvents();
}

TEST_F(ListadosAbm, AReportOpenInADesignerIsNeitherOpenedAgainNorDeletedFromAnotherList)
{
    DosListas t;
    LISTADOSABM &a = t.a, &b = t.b;
    a.window().setListSelection(listados::LIST, 1);
    QTest::mouseClick(a.window().widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(a.designer(), nullptr);

    QStringList avisos;
    // Has to be called before each click that brings up a message: the message holds the click
    // until it is closed, so its answer must be waiting. The text is kept for the checks below.
    auto leo = [&avisos] {
        test::whenModal([&avisos](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            ASSERT_NE(box, nullptr);
            avisos << box->text();
            box->accept();
        });
    };
    b.window().setListSelection(listados::LIST, 1);
    leo();
    QTest::mouseClick(b.window().widget(listados::CHANGE), Qt::LeftButton);
    EXPECT_EQ(b.designer(), nullptr);
    leo();
    QTest::mouseClick(b.window().widget(listados::DELETE), Qt::LeftButton);
    // Both names are still listed, and two messages were read: one for "Cambiar" and one for
    // "Borrar".
    EXPECT_EQ(b.names().size(), 2) << "nothing deleted";
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("LClientes")));

    // The other report opens; once the first designer has closed, so does this one.
    b.window().setListSelection(listados::LIST, 2);
    QTest::mouseClick(b.window().widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(b.designer(), nullptr);
    QTest::mouseClick(b.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
    // The first list's designer on LClientes closes here. After the events run, list b can open
    // that report, which it was refused above.
    QTest::mouseClick(a.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
    QApplication::processEvents();
    b.window().setListSelection(listados::LIST, 1);
    QTest::mouseClick(b.window().widget(listados::CHANGE), Qt::LeftButton);
    EXPECT_NE(b.designer(), nullptr);
    QTest::mouseClick(b.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
    QApplication::processEvents();
}

TEST_F(ListadosAbm, AReportDeletedInOneListLeavesTheOtherLists)
{
    DosListas t;
    LISTADOSABM &a = t.a, &b = t.b;
    // The second list stands on row 2. When row 1 is deleted from the other list, the same report
    // becomes row 1, and the selection has to follow the report and not the number.
    b.window().setListSelection(listados::LIST, 2);
    a.window().setListSelection(listados::LIST, 1);
    QTest::mouseClick(a.window().widget(listados::DELETE), Qt::LeftButton);
    EXPECT_EQ(b.names(), QStringList{QStringLiteral("LClientesMM")});
    EXPECT_EQ(b.window().listCount(listados::LIST), 1);
    EXPECT_EQ(b.window().listSelection(listados::LIST), 1) << "the selected report stays selected";
}

// A store-change notice while a designer is open makes the list read every page
// row again; "Aceptar" still writes the page settings on the designer's report.
TEST_F(ListadosAbm, ANoticeWhileTheDesignerIsOpenLeavesItsSaveOnItsOwnReport)
{
    twoReports(s);
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    abm.window().setListSelection(listados::LIST, 1);
    QTest::mouseClick(abm.window().widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(abm.designer(), nullptr);
    auto &w = abm.designer()->window();
    w.selectTab(reporte::SHEETAREA, reporte::TAB23);
    auto *x = qobject_cast<QLineEdit *>(w.widget(reporte::ENTRYX));
    ASSERT_NE(x, nullptr);
    // The new x is in the entry field but not yet in the store when the notice arrives. The notice
    // must neither lose it nor send it to another report.
    x->setText(QStringLiteral("123"));
    platform::announceStoreChanged();
    QTest::mouseClick(w.widget(reporte::OKBUTTON), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s.page(QStringLiteral("LClientes"))->X, 123);
    EXPECT_EQ(s.page(QStringLiteral("LClientesMM"))->X, 0) << "the last row the list read is left alone";
}
