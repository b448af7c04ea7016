// The designer window on a store primed by hand, driven through its real widgets.
#include "designer/listadosupd.h"
#include "modal.h"
#include "platform/errors.h"
#include "raton.h"
#include "store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using namespace dorvel::designer::reporte;
using dorvel::test::Store;

using ListadosUpd = dorvel::test::StoreTest;

namespace {

// LPrueba: a report row, a header, a detail and a footer band, each with controls
// and its own marker row.
void prime(Store &s, const QString &medida = QStringLiteral("THOUS"))
{
    // Builds the page row first, then the bands, then the controls. Bands take height, width, x
    // and y, while controls take x, y, width and height: the header's 1000, 7200, 1000, 500 and
    // its marker's 1000, 500, 7200, 1000 are the same rectangle.
    s.report("LPrueba", medida);
    s.band("LPrueba", "Report", "R", 9000, 7200, 1000, 1000);
    s.band("LPrueba", "HEADER", "H", 1000, 7200, 1000, 500);
    s.band("LPrueba", "DETALLE", "D", 200);
    s.band("LPrueba", "FOOTER", "P", 500, 7200, 1000, 10000);
    s.control("LPrueba", "Report", "R", 1000, 1000, 7200, 9000, "Report");
    s.control("LPrueba", "HEADER", "H", 1000, 500, 7200, 1000, "HEADER");
    s.control("LPrueba", "HEADER", "T", 100, 50, 1000, 166, "?STR1", "INTERNO");
    s.control("LPrueba", "HEADER", "B", 0, 0, 7000, 900, "?BOX1");
    s.control("LPrueba", "HEADER", "I", 5000, 100, 900, 700, "?IMG1");
    s.control("LPrueba", "DETALLE", "D", 0, 0, 0, 200, "DETALLE");
    s.control("LPrueba", "DETALLE", "V", 100, 10, 500, 166, "CLI:INTERNO", "@n_7");
    s.control("LPrueba", "FOOTER", "P", 1000, 10000, 7200, 500, "FOOTER");
    s.control("LPrueba", "FOOTER", "L", 0, 0, 7000, 0, "?LINE1");
    // Makes LPrueba the report the designer opens, by loading its page row. It comes last, once
    // the rows it needs are stored.
    s.choose("LPrueba");
}

// A point near the left edge, on the box itself. A click in the middle of a wide check box can
// fall beyond its label, where it does not toggle.
QPoint checkPoint(QWidget *w)
{
    return QPoint(6, w->height() / 2);
}

// Clicks the real tab bar, so the change of tab runs as it does for a user. tabIndex counts from 1
// and tabRect from 0, hence the subtraction.
void clickTab(LISTADOSUPD &d, int tabControl)
{
    auto *bar = static_cast<QTabWidget *>(d.window().widget(SHEETAREA))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(d.window().tabIndex(tabControl) - 1).center());
}

// Returns the number of the first entry of this kind: its drawn control with field 2, its region
// with another value (the tests pass 3). 0 means the entry exists but has nothing drawn, and -1
// that there is no such entry. The entry found stays in the QCONT buffer, replacing what was
// there.
int entryControl(Store &s, const char *kind, int field = 2)
{
    auto &q = s.ws.QCONTROLES;
    for (int i = 1; i <= q.records(); ++i) {
        q.get(i);
        if (s.ws.QCONT.TIPOCONTROL == kind)
            return field == 2 ? s.ws.QCONT.CONTROL : s.ws.QCONT.REGION;
    }
    return -1;
}

} // namespace

TEST_F(ListadosUpd, BandsGoOnTabsInImportOrderDrawnToScale)
{
    prime(s);
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    const char *names[] = {"HEADER", "DETALLE", "FOOTER"};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(w.text(tab(n)), QString::fromUtf8(names[n - 1]));
        EXPECT_FALSE(w.hidden(tab(n)));
    }
    // The tabs after the last band exist in the window but stay hidden.
    for (int n = 4; n <= 21; ++n)
        EXPECT_TRUE(w.hidden(tab(n))) << "no band, no tab " << n;
    EXPECT_EQ(w.selectedTab(SHEETAREA), tab(1));
    EXPECT_EQ(s.ws.QSECCIONES.records(), 3) << "the report row is no band";
    // A header 1000 high on a report 7200 wide, at 18 thousandths per unit.
    EXPECT_EQ(w.width(boxOf(1)), 400);
    // 1000 / 18 is 55.6, cut to 55: sizes on screen are rounded down.
    EXPECT_EQ(w.height(boxOf(1)), 55);
    EXPECT_EQ(w.y(boxOf(1)), 40);
    EXPECT_EQ(w.text(TAB22), QStringLiteral("Página Completa"));
    // The detail switch shows only on the detail band's tab.
    EXPECT_TRUE(w.hidden(CHKDETALLE1));
    // The switches are numbered one after another, one for each tab, so +1 is the switch of the
    // second tab, where the detail band is.
    EXPECT_FALSE(w.hidden(CHKDETALLE1 + 1));
    EXPECT_TRUE(w.hidden(CHKDETALLE1 + 2));
    // Controls of every band were made on their own tab, markers of page bands not.
    const int texto = entryControl(s, "T");
    EXPECT_EQ(w.parentOf(texto), tab(1));
    // The control sits 100 thousandths from the left of its band, which is 100 / 18 = 5 units
    // inside the box.
    EXPECT_EQ(w.x(texto), w.x(boxOf(1)) + 100 / 18);
    // The header's marker has no control yet. It is made when the full page tab is chosen.
    EXPECT_EQ(entryControl(s, "H"), 0);
    EXPECT_EQ(w.parentOf(entryControl(s, "D")), tab(2));
    EXPECT_EQ(w.text(entryControl(s, "V")), QStringLiteral("CLI:INTERNO"));
}

TEST_F(ListadosUpd, FullPageTabShowsThePageBandMarkers)
{
    prime(s);
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    clickTab(d, TAB22);
    EXPECT_EQ(w.selectedTab(SHEETAREA), TAB22);
    // The page is 8250 by 11688 thousandths, so the box measures 458 by 649.
    EXPECT_EQ(w.width(BOXTAB22), 8250 / 18);
    EXPECT_EQ(w.height(BOXTAB22), 11688 / 18);
    const int header = entryControl(s, "H");
    ASSERT_GT(header, 0);
    EXPECT_EQ(w.parentOf(header), TAB22);
    EXPECT_EQ(w.text(header), QStringLiteral("HEADER"));
    // The marker starts 500 thousandths down the page, so 500 / 18 = 27 units below the top of the
    // box.
    EXPECT_EQ(w.y(header), w.y(BOXTAB22) + 500 / 18);
    EXPECT_EQ(w.text(TAB22), QStringLiteral("Página Completa"));
    // Selected again, the markers are made anew.
    clickTab(d, tab(1));
    clickTab(d, TAB22);
    // The markers are destroyed and made again with new numbers, so a number read before the
    // change of tab must not be kept.
    EXPECT_NE(entryControl(s, "H"), header);
    EXPECT_FALSE(w.exists(header));
}

TEST_F(ListadosUpd, MoreThanTwentyBandsShowTheFirstTwentyAndSaveTheRestUnchanged)
{
    s.report("LMuchas");
    s.band("LMuchas", "Report", "R", 9000, 7000);
    // 23 bands with one control each: 20 get a tab and the last three do not.
    for (int n = 1; n <= 23; ++n) {
        const QString band = QStringLiteral("DET%1").arg(n);
        s.band("LMuchas", band, "D", 300);
        s.control("LMuchas", band, "T", int16_t(n * 10), 0, 500, 166, QStringLiteral("?S%1").arg(n), band);
    }
    s.choose("LMuchas");
    const QStringList before = s.dump();
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    EXPECT_EQ(w.text(tab(20)), QStringLiteral("DET20"));
    EXPECT_TRUE(w.hidden(tab(21)));
    int shown = 0, unshown = 0;
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i) {
        s.ws.QCONTROLES.get(i);
        // Takes the band's number from its name: "DET21" without its first three letters is 21.
        const int n = s.ws.QCONT.NOMBRESECCION.clip().mid(3).toInt();
        (n <= 20 ? shown : unshown) += s.ws.QCONT.CONTROL ? 1 : 0;
        if (n > 20) {
            EXPECT_EQ(s.ws.QCONT.CONTROL, 0);
        }
    }
    EXPECT_EQ(shown, 20);
    QTest::mouseClick(w.widget(OKBUTTON), Qt::LeftButton);
    EXPECT_TRUE(d.saved());
    // The controls without a tab are still in the queue, so the save writes them back as they
    // were. Nothing may differ, the last three bands included.
    EXPECT_EQ(Store::changed(before, s.dump()), QStringList());
}

TEST_F(ListadosUpd, PaperAndLandscapeFollowThePageSettings)
{
    s.report("LForm");
    s.band("LForm", "Report", "R", 9000, 7000);
    s.band("LForm", "FORM", "F", 10000, 7500);
    s.control("LForm", "FORM", "F", 0, 0, 7500, 10000, "FORM");
    s.choose("LForm");
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    clickTab(d, TAB23);
    auto *paper = static_cast<QComboBox *>(w.widget(DROPPAPEL));
    ASSERT_EQ(paper->currentText(), QStringLiteral("PAPER:A4"));
    paper->setFocus();
    // One step down the list goes from A4 to LETTER. Using the keyboard makes the combo box report
    // a choice by the user, which is what the page settings follow.
    QTest::keyClick(paper, Qt::Key_Down);
    EXPECT_EQ(d.pagina().PAPEL, "PAPER:LETTER");
    EXPECT_EQ(d.pagina().LARGO, 8500);
    EXPECT_EQ(d.pagina().ALTO, 11000);
    EXPECT_EQ(static_cast<QLineEdit *>(w.widget(ENTRYLARGO))->text(), QStringLiteral("8500"));

    QWidget *apaizado = w.widget(CHKAPAIZADO);
    QTest::mouseClick(apaizado, Qt::LeftButton, {}, checkPoint(apaizado));
    EXPECT_EQ(d.pagina().APAIZADO, 1);
    EXPECT_EQ(w.width(SHEETAREA), 11000 / 18) << "landscape: the sheet is as wide as the page is high";
    clickTab(d, tab(1));
    // The form band is 7500 wide and 10000 high. Turned, the two change places: 10000 / 18 = 555
    // wide and 7500 / 18 = 416 high.
    EXPECT_EQ(w.width(boxOf(1)), 10000 / 18) << "the form band is turned";
    EXPECT_EQ(w.height(boxOf(1)), 7500 / 18);
    QTest::mouseClick(w.widget(OKBUTTON), Qt::LeftButton);
    // Reads the page row again from the store, so the checks see what was saved.
    s.choose("LForm");
    EXPECT_EQ(s.dic.DVLINO.APAIZADO, 1);
    EXPECT_EQ(s.dic.DVLINO.PAPEL, "PAPER:LETTER");
    // Turning the page leaves the paper's own width at 8500; the turn is kept in APAIZADO and
    // applied when drawing.
    EXPECT_EQ(s.dic.DVLINO.LARGO, 8500);
}

TEST_F(ListadosUpd, PapersComeInTheReportsMeasureAndTheFullPageKeepsItsCaptionWhenTurned)
{
    struct Case {
        const char *medida;
        int32_t largo, alto; // PAPER:A4 chosen from PAPER:LETTER
    } cases[] = {{"MM", 210, 297}, {"POINTS", 593, 841}, {"THOUS", 8250, 11688}};
    for (const Case &c : cases) {
        // A new store for each measure, so no report or page setting passes from one case to the
        // next.
        Store s;
        s.report("LPapel", QString::fromLatin1(c.medida), 216, 279);
        // The record is cleared and its key filled in before the fetch, so the update that follows
        // changes the row just read and not one left in the buffer.
        s.dic.DVLISTNOMBRES.clear();
        s.dic.DVLINO.NOMBRELISTADO = "LPapel";
        ASSERT_EQ(s.dic.DVLISTNOMBRES.fetch(s.dic.DVLINO.KEY01), 0);
        // The report starts on LETTER, so that one step up reaches A4 and the size has to be
        // worked out in the report's measure.
        s.dic.DVLINO.PAPEL = "PAPER:LETTER";
        ASSERT_EQ(s.dic.DVLISTNOMBRES.tryUpdate(), 0);
        s.band("LPapel", "HEADER", "H", 20);
        s.control("LPapel", "HEADER", "H", 0, 0, 200, 20, "HEADER");
        s.choose("LPapel");
        LISTADOSUPD d(s.dic, s.ws);
        d.open();
        auto &w = d.window();
        // The full page is shown once before the paper changes, so its caption and box already
        // exist when the page is turned.
        clickTab(d, TAB22);
        clickTab(d, TAB23);
        auto *paper = static_cast<QComboBox *>(w.widget(DROPPAPEL));
        paper->setFocus();
        QTest::keyClick(paper, Qt::Key_Up);
        ASSERT_EQ(d.pagina().PAPEL, "PAPER:A4") << c.medida;
        EXPECT_EQ(d.pagina().LARGO, c.largo) << c.medida;
        EXPECT_EQ(d.pagina().ALTO, c.alto) << c.medida;
        QWidget *apaizado = w.widget(CHKAPAIZADO);
        QTest::mouseClick(apaizado, Qt::LeftButton, {}, checkPoint(apaizado));
        EXPECT_EQ(w.text(TAB22), QStringLiteral("Página Completa")) << c.medida;
        clickTab(d, TAB22);
        // The box of a turned page is as wide as the paper is high, at the scale of the report's
        // measure. For MM that is the screen size of 297.
        EXPECT_EQ(w.width(BOXTAB22), d.loc().DIVISOR.toScreen(c.alto)) << "turned: " << c.medida;
    }
}

// Choosing again the paper a report was imported with gives the page the import
// gave it, in each measure.
TEST(ListadosUpdPapel, ReChoosingTheImportedPaperKeepsTheImportedPage)
{
    for (const char *medida : {"MM", "POINTS", "THOUS"})
        for (const char *papel : {"PAPER:LETTER", "PAPER:LEGAL", "PAPER:A4"}) {
            Store s;
            const QString nombre = QStringLiteral("LPapel");
            const QString reporte = QStringLiteral("Report REPORT,AT(0,0,100,100),PAPER(%1),%2")
                                        .arg(QLatin1String(papel), QLatin1String(medida));
            ASSERT_TRUE(s.importTxa(s.txa({"[PROCEDURE]", "NAME " + nombre, "[REPORT]", reporte,
                                           "HEADER,AT(0,0,50,20),USE(?HEADER)", "END", "[END]"}))
                            .exito());
            // The page as the import left it, kept to compare with what the designer gives for the
            // same paper.
            const auto importada = s.page(nombre);
            ASSERT_TRUE(importada.has_value());
            s.choose(nombre);
            LISTADOSUPD d(s.dic, s.ws);
            d.open();
            clickTab(d, TAB23);
            auto *paper = static_cast<QComboBox *>(d.window().widget(DROPPAPEL));
            paper->setFocus();
            const int elegido = paper->currentIndex();
            // The neighbour is set from code and the way back is a key press, so the final choice
            // is the user's. From index 0 it goes to 1 and back up; from 2 it goes to 1 and back
            // down.
            paper->setCurrentIndex(elegido == 0 ? 1 : elegido - 1); // a neighbour, then back by the keyboard
            QTest::keyClick(paper, elegido == 0 ? Qt::Key_Up : Qt::Key_Down);
            ASSERT_EQ(paper->currentIndex(), elegido) << papel;
            ASSERT_EQ(d.pagina().PAPEL, QString::fromLatin1(papel));
            EXPECT_EQ(d.pagina().LARGO, importada->LARGO) << medida << " " << papel;
            EXPECT_EQ(d.pagina().ALTO, importada->ALTO) << medida << " " << papel;
        }
}

TEST_F(ListadosUpd, HabilitarBoxesOffHidesTheRegionsOfBoxesAndImages)
{
    prime(s);
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    // With 3 the regions are returned, the parts that catch the mouse, and not the drawn controls.
    const int box = entryControl(s, "B", 3), image = entryControl(s, "I", 3), text = entryControl(s, "T", 3);
    QWidget *sw = w.widget(CHKHABILITARBOXES);
    QTest::mouseClick(sw, Qt::LeftButton, {}, checkPoint(sw));
    EXPECT_EQ(d.loc().HABILITARBOXES, 0);
    EXPECT_TRUE(w.hidden(box));
    EXPECT_TRUE(w.hidden(image));
    EXPECT_FALSE(w.hidden(text));
    EXPECT_FALSE(w.widget(box)->isVisible()) << "a hidden region catches no click";
    // The second click turns the switch on again, and both hidden regions have to come back.
    QTest::mouseClick(sw, Qt::LeftButton, {}, checkPoint(sw));
    EXPECT_FALSE(w.hidden(box));
    EXPECT_TRUE(w.widget(box)->isVisible());
}

TEST_F(ListadosUpd, CancelarLeavesTheThreeTablesAsTheyWere)
{
    prime(s);
    const QStringList before = s.dump();
    LISTADOSUPD d(s.dic, s.ws);
    bool closed = false;
    // Set before opening, so that the closing is noticed whenever it happens.
    d.onClosed([&] { closed = true; });
    d.open();
    // Work done in the designer: a control moved, a band resized, the paper changed.
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i) {
        // Changes each entry through the buffer: get, alter, put. Without the put the change would
        // stay in QCONT and the queue would not have it.
        s.ws.QCONTROLES.get(i);
        s.ws.QCONT.POSICIONX += 360;
        s.ws.QCONT.ALTO += 18;
        s.ws.QCONTROLES.put();
    }
    // Alters the page record in memory without writing it. "Cancelar" must not store it either.
    s.dic.DVLINO.PAPEL = "PAPER:LEGAL";
    QTest::mouseClick(d.window().widget(CANCELBUTTON), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(d.saved());
    EXPECT_EQ(Store::changed(before, s.dump()), QStringList());
    EXPECT_EQ(s.ws.QSECCIONES.records(), 0) << "the bands go when the designer closes";
}

TEST_F(ListadosUpd, AceptarWithoutChangesRewritesIdenticalRowsAndBandsFromMarkers)
{
    prime(s);
    // The header band row differs from its marker: the save copies the marker.
    s.dic.DVLISTSECTORES.clear();
    s.dic.DVLISE.NOMBRELISTADO = "LPrueba";
    s.dic.DVLISE.NOMBRESECCION = "HEADER";
    ASSERT_EQ(s.dic.DVLISTSECTORES.fetch(s.dic.DVLISE.KEY01), 0);
    // Band row and marker now disagree: 1234 against 1000. The save takes the height from the
    // marker, so the row has to go back to 1000.
    s.dic.DVLISE.ALTO = 1234;
    ASSERT_EQ(s.dic.DVLISTSECTORES.update(), 0);
    s.choose("LPrueba");
    const QStringList before = s.dump();
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    QTest::mouseClick(d.window().widget(OKBUTTON), Qt::LeftButton);
    EXPECT_TRUE(d.saved());
    const QStringList diff = Store::changed(before, s.dump());
    // One changed row gives two lines, the row before and the row after. Two lines therefore mean
    // that nothing else was altered.
    ASSERT_EQ(diff.size(), 2) << diff.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(diff[1].contains(QStringLiteral("|HEADER|H|")));
    // Clears the record and fetches again, so the heights and positions checked come from the
    // table and not from the buffer.
    s.dic.DVLISTSECTORES.clear();
    s.dic.DVLISE.NOMBRELISTADO = "LPrueba";
    s.dic.DVLISE.NOMBRESECCION = "HEADER";
    ASSERT_EQ(s.dic.DVLISTSECTORES.fetch(s.dic.DVLISE.KEY01), 0);
    EXPECT_EQ(s.dic.DVLISE.ALTO, 1000);
    EXPECT_EQ(s.dic.DVLISE.X, 1000);
    EXPECT_EQ(s.dic.DVLISE.Y, 500);
}

TEST_F(ListadosUpd, PositionsBeyondTheTableAreClampedWhenSaved)
{
    prime(s);
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &q = s.ws.QCONTROLES;
    // Searches the queue by type: the buffer is cleared, the type filled in, and get() with that
    // field brings the matching entry into QCONT.
    q.clearBuffer();
    s.ws.QCONT.TIPOCONTROL = "T";
    ASSERT_EQ(q.get({store::qcont::TIPOCONTROL}), 0);
    const int32_t id = s.ws.QCONT.IDLISTADOFINAL;
    // The queue holds wider numbers than the table's 16-bit columns. 40000 would not fit and
    // -70000 would not either, so the save stores the nearest limits, 32767 and -32768.
    s.ws.QCONT.POSICIONX = 40000;
    s.ws.QCONT.POSICIONY = -70000;
    q.put();
    ASSERT_TRUE(d.aceptar());
    s.dic.DVLISTCOMPONENTES.clear();
    s.dic.DVLICO.IDLISTADOFINAL = id;
    ASSERT_EQ(s.dic.DVLISTCOMPONENTES.fetch(s.dic.DVLICO.KEY01), 0);
    EXPECT_EQ(s.dic.DVLICO.X, 32767);
    EXPECT_EQ(s.dic.DVLICO.Y, -32768);
}

TEST_F(ListadosUpd, AFailedWriteSavesNothingAndKeepsTheDesignerOpen)
{
    prime(s);
    QStringList messages;
    bool otraEscribe = false;
    // The message is raised during the save, so this code runs at that very moment. It opens the
    // same store a second time and writes to it, which can work only if the failed save no longer
    // holds the tables.
    platform::ErrorManager::instance().setSink([&](const QString &, const QString &t) {
        messages << t;
        // While the user reads the message, another tool can write to the store.
        platform::files::Context otro(s.dir.path());
        store::Dictionary otra(otro);
        otra.DVLISTNOMBRES.clear();
        otra.DVLINO.NOMBRELISTADO = "LOtro";
        // Inserts a row and removes it again, so the comparison of the store before and after is
        // not disturbed.
        otraEscribe = otra.DVLISTNOMBRES.tryInsert() == 0 && otra.DVLISTNOMBRES.remove() == 0;
    });
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &q = s.ws.QCONTROLES;
    for (int i = 1; i <= q.records(); ++i) {
        q.get(i);
        s.ws.QCONT.POSICIONX += 180;
        q.put();
    }
    // The last row of the working set has gone from the table meanwhile.
    q.get(q.records());
    s.dic.DVLISTCOMPONENTES.clear();
    s.dic.DVLICO.IDLISTADOFINAL = s.ws.QCONT.IDLISTADOFINAL;
    ASSERT_EQ(s.dic.DVLISTCOMPONENTES.fetch(s.dic.DVLICO.KEY01), 0);
    // The save will reach this row last, after the others were rewritten. Those writes have to be
    // undone when it fails.
    ASSERT_EQ(s.dic.DVLISTCOMPONENTES.remove(), 0);
    s.choose("LPrueba");
    // Taken after the row was removed, so the comparison shows what the save did and not this
    // preparation.
    const QStringList before = s.dump();

    QTest::mouseClick(d.window().widget(OKBUTTON), Qt::LeftButton);
    // The sink uses variables of this test, so it has to be replaced before they go out of scope.
    platform::ErrorManager::instance().useStandardError();
    EXPECT_FALSE(d.saved());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(otraEscribe);
    EXPECT_TRUE(d.window().isOpen());
    EXPECT_EQ(Store::changed(before, s.dump()), QStringList());
    q.get(1);
    EXPECT_EQ(s.ws.QCONT.CONTROL != 0 || s.ws.QCONT.TIPOCONTROL == "R", true) << "the work is still there";
}

// The server goes away in the middle of "Aceptar": its backend is ended (as an
// administrator or a restart ends it) while the third control row is rewritten.  The
// user reads one message in Spanish, nothing of the save is in the store, the
// designer stays open with its work, and the next "Aceptar" (the connection made
// again) saves it.
TEST(ListadosUpdServidor, TheServerGoneMidSaveWritesNothingAndKeepsTheWork)
{
    // This test ends a server connection, so it applies to a store kept on a server.
    DORVEL_NECESITO_TIENDA(test::Tienda::Servidor);
    Store s(test::Tienda::Servidor);
    prime(s);
    // A sequence keeps its count when a transaction is undone. The third update ends the
    // connection, and the next save goes on from 4, so the cut happens once.
    ASSERT_TRUE(s.tienda.sql(QStringLiteral("CREATE SEQUENCE corte")));
    ASSERT_TRUE(s.tienda.sql(
        QStringLiteral("CREATE FUNCTION corto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF nextval('corte') = 3 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                       "RETURN NEW; END $$")));
    // Fires after each updated control row, so two rows are already written inside the transaction
    // when the connection is ended at the third.
    ASSERT_TRUE(s.tienda.sql(QStringLiteral(
        "CREATE TRIGGER corto AFTER UPDATE ON \"DVLISTCOMPONENTES\" FOR EACH ROW EXECUTE FUNCTION corto()")));
    QStringList messages;
    platform::ErrorManager::instance().setSink([&](const QString &, const QString &t) { messages << t; });
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &q = s.ws.QCONTROLES;
    for (int i = 1; i <= q.records(); ++i) {
        q.get(i);
        s.ws.QCONT.POSICIONX += 180;
        q.put();
    }
    // Taken after the designer's changes to the queue, which are not in the store yet.
    const QStringList before = s.dump();

    QTest::mouseClick(d.window().widget(OKBUTTON), Qt::LeftButton);
    EXPECT_FALSE(d.saved());
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8("conexión con el servidor")))
        << messages[0].toStdString();
    // The server's own English text must not reach the user.
    EXPECT_FALSE(messages[0].contains(QStringLiteral("terminating"))) << messages[0].toStdString();
    EXPECT_TRUE(d.window().isOpen());
    EXPECT_EQ(Store::changed(before, s.dump()), QStringList());

    // The same button again, with no new work done: the designer has to connect again and save the
    // changes it kept.
    QTest::mouseClick(d.window().widget(OKBUTTON), Qt::LeftButton);
    platform::ErrorManager::instance().useStandardError();
    EXPECT_TRUE(d.saved()) << messages.join(QLatin1Char('\n')).toStdString();
    const QStringList diff = Store::changed(before, s.dump());
    // The controls were moved by 180, so this time the save must leave differences in the store.
    EXPECT_FALSE(diff.isEmpty());
}

TEST_F(ListadosUpd, CancelledFontDialogChangesNoControlAndAcceptedOneSetsTextsAndVariables)
{
    prime(s);
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    auto &q = s.ws.QCONTROLES;
    q.clearBuffer();
    s.ws.QCONT.TIPOCONTROL = "T";
    q.get({store::qcont::TIPOCONTROL});
    // Gives one text its own font, different from the report's, so a dialog that changed fonts on
    // "Cancelar" would show.
    s.ws.QCONT.LETRA = "Courier New";
    s.ws.QCONT.CUERPO = 14;
    q.put();
    clickTab(d, TAB23);

    auto answer = [](bool accept) {
        // The dialog holds the click until it is answered, so the answer is put on a timer first.
        // By the time it fires the dialog has to be the active modal window.
        QTimer::singleShot(100, [accept] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Características de la variable"));
            accept ? dlg->accept() : dlg->reject();
        });
    };
    answer(false);
    QTest::mouseClick(w.widget(BTNFUENTE), Qt::LeftButton);
    // The entry is looked up again, because QCONT could still hold the values written above.
    q.clearBuffer();
    s.ws.QCONT.TIPOCONTROL = "T";
    q.get({store::qcont::TIPOCONTROL});
    EXPECT_EQ(s.ws.QCONT.LETRA, "Courier New");
    EXPECT_EQ(s.ws.QCONT.CUERPO, 14);

    // Accepted as it stands, the dialog gives texts and variables the report's own font, so
    // "Courier New" 14 has to go.
    answer(true);
    QTest::mouseClick(w.widget(BTNFUENTE), Qt::LeftButton);
    for (const char *k : {"T", "V"}) {
        q.clearBuffer();
        s.ws.QCONT.TIPOCONTROL = k;
        q.get({store::qcont::TIPOCONTROL});
        EXPECT_EQ(s.ws.QCONT.LETRA, s.dic.DVLINO.LETRA) << k;
        EXPECT_EQ(s.ws.QCONT.CUERPO, s.dic.DVLINO.CUERPO) << k;
        // The control's number is taken from the entry just read: the drawn control is made again
        // with the new font, and an older number could point to nothing.
        EXPECT_EQ(w.font(s.ws.QCONT.CONTROL).size, s.dic.DVLINO.CUERPO) << "re-created with the font";
    }
    q.clearBuffer();
    s.ws.QCONT.TIPOCONTROL = "B";
    q.get({store::qcont::TIPOCONTROL});
    EXPECT_EQ(s.ws.QCONT.LETRA, "Arial") << "boxes keep theirs";
}

TEST_F(ListadosUpd, UnknownMeasureIsDrawnAtTheScaleOfThousandths)
{
    prime(s, QStringLiteral("CM"));
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    // CM has no scale of its own, so the divisor is that of THOUS and the header of 7200 is again
    // 7200 / 18 = 400 wide.
    EXPECT_EQ(d.loc().DIVISOR, Divisor::ofMeasure(QStringLiteral("THOUS")));
    EXPECT_EQ(d.window().width(boxOf(1)), 400);
}

TEST_F(ListadosUpd, ABandNamedLongerThanItsEntryFieldStillShowsItsControls)
{
    // A name of 33 characters. Controls find their tab by band name, so a name cut short on one
    // side would leave them without one.
    const QString banda = QStringLiteral("DETALLE_DE_CLIENTES_POR_LOCALIDAD");
    s.report("LLargo");
    s.band("LLargo", banda, "D", 300);
    s.control("LLargo", banda, "D", 0, 0, 0, 300, banda);
    s.control("LLargo", banda, "V", 100, 10, 500, 166, "CLI:LOCALIDAD", "@s20");
    s.choose("LLargo");
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    const int campo = entryControl(s, "V", 3);
    ASSERT_GT(campo, 0);
    EXPECT_EQ(d.window().parentOf(campo), tab(1));
    EXPECT_TRUE(d.window().widget(campo)->isVisible());
}

TEST_F(ListadosUpd, AReportWithoutBandsOpensOnTheFullPageDrawnToItsSize)
{
    s.report("LVacio");
    // The marker of the page itself, with an empty band name because the report has no bands.
    s.control("LVacio", "", "R", 0, 0, 8250, 11688, "Report");
    s.choose("LVacio");
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    // With no band there is no first tab to select, so the full page is chosen at opening and its
    // markers are made without a click.
    EXPECT_EQ(w.selectedTab(SHEETAREA), TAB22);
    EXPECT_EQ(w.width(BOXTAB22), 8250 / 18);
    EXPECT_EQ(w.height(BOXTAB22), 11688 / 18);
    const int report = entryControl(s, "R");
    ASSERT_GT(report, 0);
    EXPECT_EQ(w.parentOf(report), TAB22);
}

TEST_F(ListadosUpd, EscAndTheCloseBoxAskBeforeDroppingWorkAndNotWhenThereIsNone)
{
    // Unchanged: the close box closes at once.
    {
        Store s;
        prime(s);
        LISTADOSUPD d(s.dic, s.ws);
        d.open();
        int preguntas = 0;
        // Only needed if a question does appear: it is counted and closed, so the test fails on
        // the count instead of waiting.
        QTimer::singleShot(0, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                ++preguntas;
                m->close();
            }
        });
        d.window().widget()->close();
        QApplication::processEvents();
        EXPECT_EQ(preguntas, 0);
        EXPECT_FALSE(d.window().isOpen());
    }
    // A control moved: Esc asks; "No" keeps the designer and the work, "Sí" drops it.
    Store s;
    prime(s);
    const QStringList before = s.dump();
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    const test::Raton raton{w};
    const int r = entryControl(s, "T", 3);
    // Reads the x of the text from the queue each time, so the same function gives the value
    // before and after the drag. -1 means there is no text.
    auto posicion = [&] {
        for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i)
            if (s.ws.QCONTROLES.at(i).TIPOCONTROL == "T")
                return s.ws.QCONTROLES.at(i).POSICIONX;
        return -1;
    };
    const int32_t antes = posicion();
    // Two units inside the region's corner, so the press lands on the region. The drag then goes
    // 10 units to the right, enough to change the stored position.
    const int x = w.x(r) + 2, y = w.y(r) + 2;
    raton.press(r, x, y);
    raton.move(r, x + 10, y);
    raton.release(r, x + 10, y);
    ASSERT_NE(posicion(), antes);
    QString pregunta;
    // Prepares the answer to the next question, and must be called before the action that asks it.
    // The button is found by its role, Yes or No, so the text on it does not matter.
    auto respondo = [&](QMessageBox::StandardButton boton) {
        test::whenModal([&pregunta, boton](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            ASSERT_NE(box, nullptr);
            pregunta = box->text();
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) ==
                    (boton == QMessageBox::Yes ? QMessageBox::YesRole : QMessageBox::NoRole))
                    b->click();
        });
    };
    respondo(QMessageBox::No);
    // Answered "No", the close is refused and the designer stays open with the moved control.
    w.widget()->close();
    EXPECT_TRUE(pregunta.contains(QStringLiteral("LPrueba"))) << pregunta.toStdString();
    EXPECT_TRUE(w.isOpen());
    respondo(QMessageBox::Yes);
    // The same question, reached from the keyboard this time. "Sí" closes the designer without
    // saving.
    QTest::keyClick(w.widget(SHEETAREA), Qt::Key_Escape);
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(d.saved());
    EXPECT_EQ(Store::changed(before, s.dump()), QStringList());
}

TEST_F(ListadosUpd, EscOnTheOpenPaperListClosesTheListOnly)
{
    Store s;
    prime(s);
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    clickTab(d, TAB23);
    auto *papel = qobject_cast<QComboBox *>(w.widget(DROPPAPEL));
    ASSERT_NE(papel, nullptr);
    papel->setFocus();
    papel->showPopup();
    QApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // An open list takes the keys through the widget that has the focus, so Esc is sent there and
    // not to the designer.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w.isOpen());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Closes the window from code, so the test ends without the question that Esc or the close box
    // may bring up.
    w.close();
}
