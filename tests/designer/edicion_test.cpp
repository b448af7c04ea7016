// The designer's editing layer through the real mouse and keyboard: zoom, undo and
// redo, the keys, the grid, the rubber band and distributing.  The designer is in
// thousandths of an inch (D = 18): one dialog unit is 18 stored units.
#include "designer/creocontrolitos.h"
#include "designer/edicion.h"
#include "disenador.h"
#include "modal.h"
#include "platform/screen/fonttext.h"
#include "platform/settings.h"
#include "store/dictionary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>
#include <functional>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::screen;
using dorvel::test::Disenador;

namespace {

// Every test keeps its settings in a folder of its own.
class Edicion : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // The folder is a member, so it exists before SetUp runs and is deleted with the fixture after
    // TearDown. Designers opened one after another in the same test share this settings file,
    // which matters to the tests that expect a zoom to be kept; two tests share nothing.
    void SetUp() override { platform::Settings::instance().open(dir.filePath(QStringLiteral("Dorvel.INI"))); }
    // Closed here, while the folder still exists, because the destructor of QTemporaryDir removes
    // the folder and what is in it.
    void TearDown() override { platform::Settings::instance().close(); }
};

// The pixel of control c's widget in dialog unit (x, y) of c's own space.
QPoint at(Window &w, int c, int x, int y)
{
    QWidget *k = w.widget(c);
    // pixelX and pixelY give a place in the parent's pixels, while QTest wants one in the widget's
    // own, so the parent's point is mapped down. Callers can therefore pass the same dialog units
    // at any zoom.
    return k->mapFrom(k->parentWidget(), QPoint(w.pixelX(c, x), w.pixelY(c, y)));
}

// Press in control c at (x, y), move by (dx, dy) in two moves, release there.
void drag(Window &w, int c, int x, int y, int dx, int dy, Qt::KeyboardModifiers mods = {})
{
    // The widget is looked up once and gets the whole gesture, so it has to outlive the press and
    // the moves. The point is worked out again for each event: if the widget follows the mouse,
    // its own coordinates shift, and a point computed beforehand would miss the intended place.
    QWidget *k = w.widget(c);
    QTest::mousePress(k, Qt::LeftButton, mods, at(w, c, x, y));
    // Half the way in whole units, so 7 goes to 3 and then to 7. With dx and dy both 0 the moves
    // stay on the spot and the gesture is a plain click, which the rubber band test uses.
    // mouseMove takes no modifiers, so mods reach the designer with the press and the release.
    QTest::mouseMove(k, at(w, c, x + dx / 2, y + dy / 2));
    QTest::mouseMove(k, at(w, c, x + dx, y + dy));
    QTest::mouseRelease(k, Qt::LeftButton, mods, at(w, c, x + dx, y + dy));
    QApplication::processEvents();
}

void key(Disenador &t, Qt::Key k, Qt::KeyboardModifiers mods = {})
{
    // The key goes straight to the sheet's widget, so a test need not care which widget has the
    // focus after a click on a button or a combo box.
    QTest::keyClick(t.w().widget(designer::reporte::SHEETAREA), k, mods);
    QApplication::processEvents();
}

// The report font set to the application's family at 14 points, through its button.
void fuenteDeCatorce(Disenador &t)
{
    // Set up before the click that opens the dialog. The QFontDialog is a child inside the dialog
    // that pops up, so the font is set on the child and the outer dialog is the one accepted.
    test::whenModal([](QWidget *f) {
        f->findChild<QFontDialog *>()->setCurrentFont(QFont(QApplication::font().family(), 14));
        qobject_cast<QDialog *>(f)->accept();
    });
    qobject_cast<QPushButton *>(t.w().widget(designer::reporte::BTNFUENTE))->click();
}

// Right click on control c and choose `texto`; a message it raises is answered.
QString elijo(Disenador &t, int c, const QString &texto)
{
    QString mensaje;
    // Two nested timers: the inner one is queued when the outer one fires, so the look for a
    // message box comes a turn of the event loop later. Both write to or capture locals by
    // reference and so have to fire before this function returns.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // The text is read before accept(), which closes the box. With no message box up,
                // mensaje stays empty, and callers take an empty result to mean that the command
                // went through without complaint.
                mensaje = box->text();
                box->accept();
            }
        });
    });
    // One unit in from the corner, so that the click falls inside the control and not on the edge
    // of a neighbour.
    test::elijoDelMenu(t.raton(), c, t.w().x(c) + 1, t.w().y(c) + 1, texto);
    return mensaje;
}

// Every field of every entry the user can change, and the page settings.
QStringList estado(Disenador &t)
{
    QStringList out;
    // Working-set records count from 1. The numbers of the screen controls, CONTROL and REGION,
    // are left out of the text on purpose: an undo that leaves an entry under other screen numbers
    // still has to compare equal.
    const auto &q = t.s.ws.QCONTROLES;
    for (int i = 1; i <= q.records(); ++i) {
        const auto &e = q.at(i);
        // The three texts go in through one arg() call, which replaces its markers in a single
        // pass. Passed one by one, a TEXTO that itself held "%8" would be filled in by the next
        // call.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(e.NOMBRE.clip())
                   .arg(e.POSICIONX)
                   .arg(e.POSICIONY)
                   .arg(e.LARGO)
                   .arg(e.ALTO)
                   .arg(e.OCULTA)
                   .arg(e.TEXTO.clip(), e.ALINEADO.clip(), e.LETRA.clip());
    }
    const auto &n = t.d->pagina();
    out << QStringLiteral("page %1 %2 %3 %4 %5")
               .arg(n.LARGO)
               .arg(n.ALTO)
               .arg(n.PAPEL.clip())
               .arg(n.APAIZADO)
               .arg(n.X);
    return out;
}

} // namespace

// Mouse distances are given in dialog units, so the same drag covers four times the pixels at 400
// as at 100 and still has to store the same numbers. The run at 100 is the yardstick for the
// others.
TEST_F(Edicion, ADragAtAnyZoomStoresWhatTheSameDragStoresAt100)
{
    struct Resultado {
        int32_t x, y, largo, alto;
    };
    auto hago = [](int zoom) {
        Disenador t;
        t.control("A", "T", 1000, 180, 1800, 180);
        t.open();
        auto &w = t.w();
        // Set after open() and before anything is measured, since the drag turns units into pixels
        // at the zoom then in force.
        t.d->pongoZoom(zoom, false);
        QApplication::processEvents();
        int r = t.region("A");
        drag(w, r, w.x(r) + 3, w.y(r) + 2, 10, 4);
        r = t.region("A");
        // Then the right handle, 7 units to the right.
        const int h = t.controlitos()[2];
        drag(w, h, w.x(h) + 1, w.y(h) + 1, 7, 0);
        // A copy, and the result holds plain numbers, because the designer and its store are gone
        // once the lambda returns.
        const store::QControlesEntry e = t.entry("A");
        return Resultado{e.POSICIONX, e.POSICIONY, e.LARGO, e.ALTO};
    };
    const Resultado cien = hago(100);
    // The yardstick is itself checked against fixed numbers, or one mistake shared by all zooms
    // would pass. 1188 is 66 × 18: the drop lands on a whole dialog unit, so X moves by 188 and
    // not by 10 × 18 = 180. The width does grow by exactly 7 × 18 = 126, to 1926.
    EXPECT_EQ(cien.x, 1188);
    EXPECT_EQ(cien.largo, 1800 + 7 * 18);
    for (int z : {50, 200, 300, 400}) {
        SCOPED_TRACE(z);
        const Resultado r = hago(z);
        EXPECT_EQ(r.x, cien.x);
        EXPECT_EQ(r.y, cien.y);
        EXPECT_EQ(r.largo, cien.largo);
        EXPECT_EQ(r.alto, cien.alto);
    }
}

// Pixel sizes must scale with the zoom while positions in dialog units stay as they were; the rest
// of the designer counts in those units. The second block then looks for the zoom in a new
// designer.
TEST_F(Edicion, ZoomDrawsTheBandLargerKeepsUnitsAndIsKeptPerReport)
{
    {
        Disenador t;
        t.control("A", "T", 1800, 180, 1800, 180);
        t.open();
        auto &w = t.w();
        const int r = t.region("A");
        // Baselines at 100: two widths in pixels, which are expected to grow, and in du a position
        // in dialog units, which is not.
        const int ancho = w.widget(r)->width(), caja = w.widget(designer::reporte::BOXTAB1)->width();
        const int du = w.x(r);
        key(t, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(t.d->zoom(), 125);
        // Ctrl and = must zoom in as Ctrl and + does, since on many keyboards the plus is the
        // shifted = key. The steps seen here are 25 each way: 100, 125, 150 and back to 125.
        key(t, Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(t.d->zoom(), 150);
        key(t, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(t.d->zoom(), 125);
        t.d->pongoZoom(400, false);
        EXPECT_EQ(w.x(r), du) << "units stay";
        // A width rounded to whole pixels at 100 can be off by up to one, and that error is
        // multiplied by 4 as well; hence the tolerance of 4.
        EXPECT_NEAR(w.widget(r)->width(), ancho * 4, 4);
        EXPECT_NEAR(w.widget(designer::reporte::BOXTAB1)->width(), caja * 4, 4);
        EXPECT_GE(w.widget(designer::reporte::SHEETAREA)->height(),
                  w.widget(designer::reporte::BOXTAB1)->height());
        EXPECT_EQ(qobject_cast<QComboBox *>(w.widget(designer::edicion::DROPZOOM))->currentText(),
                  QStringLiteral("400 %"));
        // The font grows with it.
        EXPECT_NEAR(w.widget(t.entry("A").CONTROL)->font().pointSizeF(), 4 * 8, 0.5);
        // Closed before the next block opens its own designer. That one has a new Store, so the
        // 400 it starts with cannot come from the rows of this one.
        w.close();
    }
    {
        Disenador t;
        t.control("A", "T", 1800, 180, 1800, 180);
        t.open();
        EXPECT_EQ(t.d->zoom(), 400) << "kept for the report";
        key(t, Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(t.d->zoom(), 100);
    }
}

// Each case makes one kind of change in a new designer, and the same checks follow: undo by key,
// redo by key, undo by button, then "Aceptar". The working set is compared through estado(), and
// the stored rows through the store's dump.
TEST_F(Edicion, UndoPutsBackEveryFieldRedoTheChangeAndAceptarAfterUndoingAllWritesNothing)
{
    struct Caso {
        const char *que;
        std::function<void(Disenador &)> hago;
        // How many history steps the change has to make, and so how often the checks below undo
        // and redo. A step covers whatever one gesture changes: the properties case alters three
        // fields and counts as 1, two key presses count as 2.
        int pasos;
    } casos[] = {
        {"move", [](Disenador &t) { t.raton().drag(t.region("A"), 10, 3); }, 1},
        {"resize",
         [](Disenador &t) {
             // The click comes first because the handles belong to the current control; without
             // one, controlitos() would have no sixth element to drag.
             t.raton().click(t.region("A"));
             t.raton().drag(t.controlitos()[5], 6, 4);
         },
         1},
        {"align",
         [](Disenador &t) {
             t.raton().click(t.region("A"));
             t.raton().click(t.region("B"), Qt::ControlModifier);
             elijo(t, t.region("B"), QStringLiteral("Alinear Izquierda"));
         },
         1},
        {"hide", [](Disenador &t) { elijo(t, t.region("A"), QStringLiteral("Borrar Control")); }, 1},
        {"properties",
         [](Disenador &t) {
             // Stands in for the properties form: the designer calls this in place of the dialog,
             // and it edits the entry as the form would. The entry is found by the current
             // control's region through key 3, and it is changed only if that lookup returns 0.
             t.d->onLLAMOFORM([&t] {
                 auto &q = t.s.ws.QCONTROLES;
                 q.clearBuffer();
                 q.buffer.REGION = t.d->loc().REGION;
                 if (q.get({3}) == 0) {
                     q.buffer.TEXTO = "Otro texto";
                     q.buffer.ALINEADO = "RIGHT";
                     q.buffer.LARGO = 999;
                     q.put();
                 }
             });
             t.raton().click(t.region("A"));
             QTest::mouseDClick(
                 t.w().widget(t.region("A")), Qt::LeftButton, {},
                 t.raton().at(t.region("A"), t.w().x(t.region("A")) + 2, t.w().y(t.region("A")) + 2));
         },
         1},
        {"page",
         [](Disenador &t) {
             auto *papel = qobject_cast<QComboBox *>(t.w().widget(designer::reporte::DROPPAPEL));
             papel->setCurrentIndex(papel->findText(QStringLiteral("PAPER:LEGAL")));
             // Setting the index from code does not raise activated(), which Qt keeps for a choice
             // made by the user, so it is emitted by hand for the designer to take the new paper.
             emit papel->activated(papel->currentIndex());
         },
         1},
        {"keys",
         [](Disenador &t) {
             t.raton().click(t.region("A"));
             key(t, Qt::Key_Right);
             key(t, Qt::Key_Down, Qt::ShiftModifier);
         },
         2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        Disenador t;
        t.control("A", "T", 1800, 360, 1800, 180);
        t.control("B", "T", 3600, 900, 1800, 180);
        // Two snapshots at two levels: guardado holds the stored rows before the designer opens,
        // antes the working set once it has loaded them. Undo is measured against antes, and
        // saving against guardado.
        const QStringList guardado = t.s.dump();
        t.open();
        const QStringList antes = estado(t);
        c.hago(t);
        QApplication::processEvents();
        const QStringList despues = estado(t);
        // Without a real change the comparisons after undo would hold trivially. A change that
        // fails to happen must stop the case here.
        ASSERT_NE(despues, antes);
        QUndoStack *h = t.d->historia();
        // count() keeps its value while steps are undone, as QUndoStack moves its index and holds
        // on to the steps for redo. It is read here, before the first undo.
        ASSERT_EQ(h->count(), c.pasos);
        for (int i = 0; i < c.pasos; ++i)
            key(t, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(estado(t), antes);
        for (int i = 0; i < c.pasos; ++i)
            key(t, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(estado(t), despues);
        // The buttons do the same.
        for (int i = 0; i < c.pasos; ++i)
            QTest::mouseClick(t.w().widget(designer::edicion::BTNDESHACER), Qt::LeftButton);
        EXPECT_EQ(estado(t), antes);
        EXPECT_FALSE(t.w().enabled(designer::edicion::BTNDESHACER));
        // Saved with everything undone. "Aceptar" must still report the designer as saved and yet
        // leave the rows under test as they were.
        QTest::mouseClick(t.w().widget(designer::reporte::OKBUTTON), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(t.d->saved());
        // The control rows and the page row as they were (the band rows are
        // rewritten from their markers by every "Aceptar").
        QStringList cambiadas = test::Store::changed(guardado, t.s.dump());
        // mid(2) steps over the two characters in front of each dumped row. What remains begins
        // with the table's mark, and the rows marked SE are dropped from the comparison.
        cambiadas.erase(
            std::remove_if(cambiadas.begin(), cambiadas.end(),
                           [](const QString &l) { return l.mid(2).startsWith(QLatin1String("SE|")); }),
            cambiadas.end());
        EXPECT_EQ(cambiadas, QStringList());
    }
}

// The control clicked last, B, is the current one, with A marked beside it. The numbers tell apart
// which keys work on all marked controls and which on the current one.
TEST_F(Edicion, ArrowsMoveByOneUnitShiftByAGridStepCtrlShiftResizes)
{
    Disenador t;
    t.control("A", "T", 1800, 360, 1800, 180);
    t.control("B", "T", 3600, 900, 1800, 180);
    t.open();
    t.raton().click(t.region("A"));
    t.raton().click(t.region("B"), Qt::ControlModifier);
    key(t, Qt::Key_Right);
    // One dialog unit: 1800 + 18.
    EXPECT_EQ(t.entry("A").POSICIONX, 1818);
    EXPECT_EQ(t.entry("B").POSICIONX, 3618) << "every marked control";
    key(t, Qt::Key_Left, Qt::ShiftModifier);
    // A step of 50 stored units from where the control stands, 1818 − 50 = 1768. It is not a jump
    // to the nearest grid line, since 1768 is no multiple of 50.
    EXPECT_EQ(t.entry("A").POSICIONX, 1768) << "a grid step of 1/20 inch";
    key(t, Qt::Key_Up);
    EXPECT_EQ(t.entry("A").POSICIONY, 342);
    key(t, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(t.entry("B").LARGO, 1818) << "the current control only";
    EXPECT_EQ(t.entry("A").LARGO, 1800);
    key(t, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(t.entry("B").ALTO, 198);
    // Read before Delete is pressed, so it counts the five arrow presses. They did not merge,
    // although they follow one another on the same controls.
    EXPECT_EQ(t.d->historia()->count(), 5) << "each key one step";
    // The screen follows at once.
    EXPECT_EQ(t.w().x(t.region("B")), t.w().x(designer::reporte::BOXTAB1) + (3568 / 18));
    key(t, Qt::Key_Delete);
    // Deleting hides: the entry stays in the working set with OCULTA at 1 and gives up its screen
    // region, which is what lets an undo bring it back.
    EXPECT_EQ(t.entry("B").OCULTA, 1);
    EXPECT_EQ(t.entry("B").REGION, 0);
}

TEST_F(Edicion, CtrlAMarksTheBandsControlsOnlyAndTabWalksThemInPositionOrder)
{
    Disenador t;
    t.control("C", "T", 360, 900, 900, 180);
    t.control("A", "T", 3600, 180, 900, 180);
    t.control("B", "T", 360, 180, 900, 180);
    // Same X and Y as B but on another band, so it would turn up among the marks or in the Tab
    // order if the band were not looked at.
    t.control("D", "T", 360, 180, 900, 180, QStringLiteral("DETALLE"));
    t.open();
    t.raton().click(t.region("A"));
    key(t, Qt::Key_A, Qt::ControlModifier);
    std::vector<int32_t> marcadas;
    for (const auto &m : t.marcas())
        marcadas.push_back(m.codigo);
    // Both lists are sorted, as the order in which Ctrl+A marks the controls is not what is being
    // tested.
    std::sort(marcadas.begin(), marcadas.end());
    std::vector<int32_t> banda{t.region("A"), t.region("B"), t.region("C"), t.region("HEADER")};
    // An entry without a region on screen gives 0, which can never be among the marks, so zeros
    // are taken out of the expected list. This lets the header's own entry count if it has a
    // region.
    banda.erase(std::remove(banda.begin(), banda.end(), 0), banda.end());
    std::sort(banda.begin(), banda.end());
    EXPECT_EQ(marcadas, banda);
    // Marking all keeps the current control current. The Tab walk below starts from it.
    EXPECT_EQ(t.d->loc().REGION, t.region("A"));
    // Position order: B (180, 360), A (180, 3600), C (900, 360); then round again.
    for (const char *siguiente : {"C", "B", "A", "C"}) {
        key(t, Qt::Key_Tab);
        EXPECT_EQ(t.d->loc().REGION, t.region(QString::fromLatin1(siguiente))) << siguiente;
    }
    // Qt reports Shift+Tab as Key_Backtab, so that is the key sent. From C, the end of the walk
    // above, one step back is A.
    key(t, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(t.d->loc().REGION, t.region("A"));
}

// The grid is 50 stored units, 1/20 inch, while the mouse moves in units of 18. Snapping therefore
// has to work on the stored value: 1188 lies 38 above 1150 and 12 below 1200, and so becomes 1200,
// which no multiple of 18 would give.
TEST_F(Edicion, SnappingLandsOnTheGridInStoredUnitsAndAltSnapsNothing)
{
    struct Caso {
        bool ajustar;
        Qt::KeyboardModifiers mods;
        int32_t x;
    } casos[] = {
        {false, {}, 1188},             // (210 - 144) × 18 as always
        {true, {}, 1200},              // the nearest 1/20 inch
        {true, Qt::AltModifier, 1188}, // Alt: no snapping
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.ajustar << " " << int(c.mods));
        Disenador t;
        t.control("X", "T", 1000, 180, 3600, 180);
        t.open();
        auto &w = t.w();
        // Snapping is off in a designer with new settings, as the first case shows, so one click
        // turns it on. The click has to come before the drag.
        if (c.ajustar)
            QTest::mouseClick(w.widget(designer::edicion::CHKAJUSTAR), Qt::LeftButton, {}, QPoint(6, 6));
        const int r = t.region("X");
        // Pressed at unit 200 across, well inside the wide control, and moved right by 10. The
        // vertical move is 0, yet with snapping on Y is still taken to the grid: 180 is nearer to
        // 200 than to 150.
        drag(w, r, 200, w.y(r) + 2, 10, 0, c.mods);
        EXPECT_EQ(t.entry("X").POSICIONX, c.x);
        if (c.ajustar && !(c.mods & Qt::AltModifier))
            EXPECT_EQ(t.entry("X").POSICIONY, 200) << "Y 180 lands on 200";
        // A resize lands its moved edge on the grid too.
        const int h = t.controlitos()[2];
        drag(w, h, w.x(h) + 1, w.y(h) + 1, 3, 0, c.mods);
        // The snapped thing is the edge being moved, X + LARGO, and not the width, so the
        // remainder is taken of the sum. Without snapping the width grows by 3 × 18 = 54.
        const store::QControlesEntry e = t.entry("X");
        if (c.ajustar && !(c.mods & Qt::AltModifier))
            EXPECT_EQ((e.POSICIONX + e.LARGO) % 50, 0);
        else
            EXPECT_EQ(e.LARGO, 3600 + 3 * 18);
    }
}

// In dialog units A begins at 20, 10 from the box, B at 100, 10 and C at 200, 50. The first band
// runs from 2, 2 to 112, 22, so it covers A whole, cuts into B's first 12 units and stays clear of
// C: touching is enough to be marked.
TEST_F(Edicion, TheRubberBandMarksWhatItTouchesAndCtrlKeepsTheMarks)
{
    Disenador t;
    t.control("A", "T", 360, 180, 900, 180);
    t.control("B", "T", 1800, 180, 900, 180);
    t.control("C", "T", 3600, 900, 900, 180);
    t.open();
    auto &w = t.w();
    const int caja = designer::reporte::BOXTAB1;
    const int bx = w.x(caja), by = w.y(caja);
    // From an empty spot above-left of A across A and B (not C).
    drag(w, caja, bx + 2, by + 2, 1800 / 18 + 10, 20);
    std::vector<int32_t> marcadas;
    for (const auto &m : t.marcas())
        marcadas.push_back(m.codigo);
    // Compared without sorting: the marks come in the order A, B, and the last of them becomes the
    // current control, with the eight handles round it.
    EXPECT_EQ(marcadas, (std::vector<int32_t>{t.region("A"), t.region("B")}));
    EXPECT_EQ(t.d->loc().REGION, t.region("B")) << "the last one touched";
    EXPECT_EQ(t.controlitos().size(), 8u);
    EXPECT_EQ(w.color(t.region("B")), colors::Blue);
    // With Ctrl, around C alone: A and B stay marked.
    drag(w, caja, bx + 3600 / 18 - 2, by + 900 / 18 - 2, 10, 6, Qt::ControlModifier);
    EXPECT_EQ(t.marcas().size(), 3u);
    EXPECT_EQ(t.d->loc().REGION, t.region("C"));
    // A plain click on empty area clears the marks.
    drag(w, caja, bx + 300, by + 80, 0, 0);
    EXPECT_TRUE(t.marcas().empty());
    EXPECT_EQ(t.d->historia()->count(), 0) << "selecting changes nothing stored";
}

TEST_F(Edicion, DistributeGivesEqualGapsWithTheRemainderToTheLast)
{
    // 10 / 3 gives 3 with 1 left over, and the last gap takes it: 3, 3, 4. The gaps must add up to
    // the total, or the last control would have to move.
    EXPECT_EQ(designer::repartoHuecos(10, 3), (std::vector<int32_t>{3, 3, 4}));
    // Controls that overlap leave a negative total. The division rounds down, so −7 over 2 gives
    // −4 and the last gap gets −3. C++ division, which rounds toward zero, would give −3 first.
    EXPECT_EQ(designer::repartoHuecos(-7, 2), (std::vector<int32_t>{-4, -3}));
    Disenador t;
    t.control("A", "T", 100, 180, 500, 180);
    t.control("B", "T", 1000, 400, 700, 180);
    t.control("C", "T", 3000, 900, 300, 180);
    t.control("D", "T", 5000, 1260, 400, 180);
    t.open();
    // Marked in the order D, B, A, C, which is not their order across the band. The result must
    // follow position, with the outermost two, A and D, staying put.
    t.raton().click(t.region("D"));
    t.raton().click(t.region("B"), Qt::ControlModifier);
    t.raton().click(t.region("A"), Qt::ControlModifier);
    t.raton().click(t.region("C"), Qt::ControlModifier);
    // An empty answer: the command found enough to work with and raised no message.
    EXPECT_EQ(elijo(t, t.region("C"), QStringLiteral("Distribuir horizontalmente")), QString());
    // From A's right edge (600) to D's left edge (5000): 4400 − 700 − 300 = 3400 in 3 gaps.
    EXPECT_EQ(t.entry("A").POSICIONX, 100);
    EXPECT_EQ(t.entry("B").POSICIONX, 600 + 1133);
    EXPECT_EQ(t.entry("C").POSICIONX, 600 + 1133 + 700 + 1133);
    EXPECT_EQ(t.entry("D").POSICIONX, 5000);
    EXPECT_EQ(5000 - (t.entry("C").POSICIONX + 300), 1134) << "the remainder in the last gap";
    // The command clears the marks, which is why the controls are marked again for the next one.
    EXPECT_TRUE(t.marcas().empty());
    // Vertically, then the same width and height as the current one, then centred.
    for (const char *c : {"A", "B", "D"})
        t.raton().click(t.region(c), Qt::ControlModifier);
    t.raton().click(t.region("C"), Qt::ControlModifier);
    elijo(t, t.region("C"), QStringLiteral("Distribuir verticalmente"));
    // Equal gaps above and below B. A ends at 360 and D starts at 1260, so 900 − 180 − 180 = 540
    // is shared by three gaps of 180. B then goes to 540 and C belongs at 900, where it already
    // was.
    EXPECT_EQ(t.entry("B").POSICIONY - (180 + 180), t.entry("C").POSICIONY - (t.entry("B").POSICIONY + 180));
    t.raton().click(t.region("A"));
    t.raton().click(t.region("C"), Qt::ControlModifier);
    elijo(t, t.region("C"), QStringLiteral("Mismo ancho"));
    // A takes the width of the current control, C, which was clicked last and is 300 wide.
    EXPECT_EQ(t.entry("A").LARGO, 300);
    t.raton().click(t.region("A"));
    elijo(t, t.region("A"), QStringLiteral("Centrar horizontalmente"));
    // Centred within the band's 7200, using the width A was just given: 3450. With its first width
    // of 500 it would be 3350.
    EXPECT_EQ(t.entry("A").POSICIONX, (7200 - 300) / 2);
    elijo(t, t.region("A"), QStringLiteral("Centrar verticalmente"));
    EXPECT_EQ(t.entry("A").POSICIONY, (1800 - 180) / 2);
}

TEST_F(Edicion, CommandsWithoutACurrentControlShowTheAlignmentsMessage)
{
    Disenador t;
    t.control("A", "T", 100, 180, 500, 180);
    t.open();
    for (const char *c : {"Distribuir horizontalmente", "Mismo ancho", "Centrar verticalmente"}) {
        SCOPED_TRACE(c);
        // The alignment command's own message serves as the expected text, so the test does not
        // depend on its wording. The menu is opened on the band's box with nothing clicked before,
        // hence without a current control.
        const QString alinear = elijo(t, designer::reporte::BOXTAB1, QStringLiteral("Alinear Izquierda"));
        // Needed for the next check to mean anything, since two commands that both raised no
        // message would also compare equal.
        EXPECT_FALSE(alinear.isEmpty());
        EXPECT_EQ(elijo(t, designer::reporte::BOXTAB1, QString::fromUtf8(c)), alinear);
    }
}

TEST_F(Edicion, TheStatusLineShowsTheCurrentControlInTheReportsMeasure)
{
    Disenador t;
    t.control("A", "T", 1250, 500, 2000, 180);
    t.open();
    t.raton().click(t.region("A"));
    // This local hides the function estado() above for the rest of the test.
    const QString estado = t.w().widget()->findChild<QStatusBar *>()->currentMessage();
    EXPECT_TRUE(
        estado.contains(QStringLiteral("A    X: 1,25 in    Y: 0,50 in    Ancho: 2,00 in    Alto: 0,18 in")))
        << estado.toStdString();
    // Called directly for the other measures. Inches are stored in thousandths, so 1250 shows as
    // 1,25, but for MM and POINTS the number is already the measure: 12 shows as 12,00. The sign
    // is kept.
    EXPECT_EQ(designer::enMedida(QStringLiteral("MM"), 12), QStringLiteral("12,00 mm"));
    EXPECT_EQ(designer::enMedida(QStringLiteral("POINTS"), -3), QStringLiteral("-3,00 pt"));
}

TEST_F(Edicion, EachControlsTipShowsItsUseNameAndDeclaredText)
{
    Disenador t;
    // Written through the store's own control(), since the fixture's takes no declared text, and
    // before open(), which is when the entries are loaded.
    t.s.control("LMarcas", "HEADER", "T", 100, 180, 500, 180, "?TITULO", "Listado de clientes");
    t.open();
    const int r = t.region("?TITULO");
    const QString tip = t.w().widget(r)->toolTip();
    EXPECT_EQ(tip, QStringLiteral("Texto: ?TITULO\n?TITULO: Listado de clientes"));
    // The window keeps the short tip apart from what Qt shows; the second line is added to the
    // widget's tip alone.
    EXPECT_EQ(t.w().tip(r), QStringLiteral("Texto: ?TITULO")) << "the tip itself as before";
}

namespace {

// How the designer draws every entry on the header's tab: its control and region
// placed from the band box in pixels, shown or not, with its text, font,
// alignment and pen; with `colores`, the region's border colour (the marks').
// Entries without screen controls say so.
QStringList dibujo(Disenador &t, bool colores = true)
{
    auto &w = t.w();
    // Places are measured from the corner of the band's box, so two designers whose sheet lies
    // elsewhere in the window still give the same text. This takes the box and the controls to
    // share a parent, as geometry() is relative to it.
    const QPoint caja = w.widget(designer::reporte::BOXTAB1)->geometry().topLeft();
    auto lugar = [&](int c) {
        // Both the real pixels and the dialog units go in. A widget left at its old pixels while
        // its units were updated, or the reverse, shows up as a difference.
        const QRect g = w.widget(c)->geometry().translated(-caja);
        return QStringLiteral("%1,%2 %3x%4 (%5,%6 %7x%8) %9")
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height())
            .arg(w.x(c) - w.x(designer::reporte::BOXTAB1))
            .arg(w.y(c) - w.y(designer::reporte::BOXTAB1))
            .arg(w.width(c))
            .arg(w.height(c))
            .arg(w.widget(c)->isVisible() && !w.hidden(c) ? QStringLiteral("visible")
                                                          : QStringLiteral("oculto"));
    };
    QStringList out;
    const auto &q = t.s.ws.QCONTROLES;
    for (int i = 1; i <= q.records(); ++i) {
        const auto &e = q.at(i);
        // A hidden entry still adds a line, so the lists keep one line for each entry and a
        // control that vanished or came back is seen as a change.
        if (!e.CONTROL || !e.REGION) {
            out << e.NOMBRE.clip() + QStringLiteral(" sin controles");
            continue;
        }
        // The font the widget really uses and the description the window holds for it are both
        // written out, so that neither can be changed without the other.
        const QFont f = w.widget(e.CONTROL)->font();
        const FontDescription fd = w.font(e.CONTROL);
        out << QStringLiteral(
                   "%1 control %2 '%3' %4 %5 %6 %7 [%8 %9 %10] alineado %11+%12 %13 linea %14; region %15 "
                   "color %16")
                   .arg(e.NOMBRE.clip(), lugar(e.CONTROL), w.text(e.CONTROL), f.family())
                   .arg(f.pointSizeF())
                   .arg(f.weight())
                   .arg(f.italic())
                   .arg(fd.size)
                   .arg(fd.style)
                   .arg(fd.color)
                   .arg(int(w.alignment(e.CONTROL)))
                   .arg(w.alignOffset(e.CONTROL))
                   .arg(w.centredVertically(e.CONTROL))
                   .arg(w.lineWidth(e.CONTROL))
                   .arg(lugar(e.REGION))
                   .arg(colores ? w.color(e.REGION) : 0);
    }
    return out;
}

} // namespace

// Undo and redo move the controls they change where they are instead of making
// them again: after any mix of steps, undone and redone, every control is drawn
// exactly where and as a designer opened afresh on the same entries draws it, and
// the grab handles frame the current control.
TEST_F(Edicion, UndoAndRedoLeaveTheControlsAsAFreshOpenDrawsThem)
{
    Disenador t;
    t.control("A", "T", 1800, 360, 1800, 180);
    t.control("B", "V", 3600, 900, 1800, 180);
    t.control("C", "B", 360, 1080, 1440, 540);
    t.control("D", "L", 360, 1620, 3600, 0);
    t.control("E", "T", 5400, 180, 900, 180);
    t.open();
    auto &w = t.w();
    const QStringList alAbrir = dibujo(t);
    // What each step drew when it was made.
    std::vector<QStringList> hechos{dibujo(t, false)};
    auto paso = [&](const char *que, std::function<void()> hago) {
        SCOPED_TRACE(que);
        const int antes = t.d->historia()->count();
        hago();
        QApplication::processEvents();
        // Exactly one step, or the index into hechos and the position in the history would drift
        // apart and the loops below would compare the wrong drawings.
        EXPECT_EQ(t.d->historia()->count(), antes + 1);
        hechos.push_back(dibujo(t, false));
    };
    paso("move", [&] { t.raton().drag(t.region("A"), 10, 3); });
    paso("resize", [&] {
        t.raton().click(t.region("B"));
        t.raton().drag(t.controlitos()[5], 6, 4);
    });
    paso("align", [&] {
        t.raton().click(t.region("E"));
        t.raton().click(t.region("A"), Qt::ControlModifier);
        elijo(t, t.region("A"), QStringLiteral("Alinear Izquierda"));
    });
    paso("properties", [&] {
        // "Propiedades": a longer text and, with "Fuente", a larger bold font.
        QFont fuente(QApplication::font().family(), 12);
        fuente.setBold(true);
        // Two handlers, one inside the other: the outer gets the properties dialog, and sets up
        // the inner one just before it presses "Fuente", which opens the font dialog on top.
        test::whenModal([&](QWidget *dlg) {
            // The fields are told apart by what they hold at that moment: the text shows E, and
            // the offset 0.
            for (QLineEdit *l : dlg->findChildren<QLineEdit *>())
                if (l->isVisible() && l->text() == QStringLiteral("E"))
                    l->setText(QStringLiteral("Otro texto largo"));
                else if (l->isVisible() && l->text() == QStringLiteral("0"))
                    l->setText(QStringLiteral("6")); // the offset
            for (QComboBox *b : dlg->findChildren<QComboBox *>())
                if (b->isVisible())
                    b->setCurrentIndex(b->findText(QStringLiteral("RIGHT")));
            test::whenModal([&](QWidget *f) {
                f->findChild<QFontDialog *>()->setCurrentFont(fuente);
                qobject_cast<QDialog *>(f)->accept();
            });
            test::pulso(dlg, QStringLiteral("Fuente"));
            test::pulso(dlg, QStringLiteral("Aceptar"));
        });
        const int r = t.region("E");
        t.raton().click(r);
        QTest::mouseDClick(w.widget(r), Qt::LeftButton, {}, t.raton().at(r, w.x(r) + 2, w.y(r) + 2));
        // Checks that the dialog took effect. The step would count even if a single one of these
        // had been changed.
        EXPECT_EQ(w.text(t.entry("E").CONTROL), QStringLiteral("Otro texto largo"));
        EXPECT_EQ(w.alignment(t.entry("E").CONTROL), Align::Right);
        EXPECT_EQ(w.alignOffset(t.entry("E").CONTROL), 6);
    });
    paso("line", [&] { t.raton().drag(t.region("D"), 4, -2); });
    paso("box", [&] {
        t.raton().click(t.region("C"));
        t.raton().drag(t.controlitos()[2], 5, 0);
    });
    paso("arrows", [&] {
        t.raton().click(t.region("A"));
        t.raton().click(t.region("C"), Qt::ControlModifier);
        key(t, Qt::Key_Right);
    });
    paso("hide", [&] {
        t.raton().click(t.region("B"));
        key(t, Qt::Key_Delete);
    });
    paso("show again", [&] {
        // Set up before the menu is used, as the choice "Agregar Variable" opens the picker that
        // this answers.
        test::whenModal([](QWidget *picker) {
            auto *lista = picker->findChild<QTreeWidget *>();
            lista->setCurrentItem(lista->topLevelItem(0));
            test::pulso(picker, QStringLiteral("&Aceptar"));
        });
        test::elijoDelMenu(t.raton(), designer::reporte::BOXTAB1, w.x(designer::reporte::BOXTAB1) + 300,
                           w.y(designer::reporte::BOXTAB1) + 60, QStringLiteral("Agregar Variable"));
    });
    paso("hide E", [&] {
        t.raton().click(t.region("E"));
        key(t, Qt::Key_Delete);
    });
    const int pasos = t.d->historia()->count();

    // The handles of the current control frame it, wherever it is.
    auto manijas = [&] {
        const int r = t.d->loc().REGION;
        const std::vector<int> h = t.controlitos();
        // Right after a control has been hidden nothing need be current, and then there must be no
        // handles left on the screen.
        if (!r) {
            EXPECT_TRUE(h.empty());
            return;
        }
        ASSERT_EQ(h.size(), 8u);
        for (int n = 1; n <= 8; ++n) {
            // The expected place comes from the same function for any control, applied to the
            // region as it now stands. Handles are numbered from 1, the vector from 0.
            const designer::LugarControlito l =
                designer::lugarControlito(n, w.x(r), w.y(r), w.width(r), w.height(r));
            EXPECT_EQ(QPoint(w.x(h[size_t(n - 1)]), w.y(h[size_t(n - 1)])), QPoint(l.x, l.y))
                << "handle " << n;
            EXPECT_EQ(t.d->controlitos().at(n).REGION, r);
            EXPECT_FALSE(w.hidden(h[size_t(n - 1)]));
        }
    };
    // Each undo draws what the step before it drew, each redo what the step drew.
    for (int i = pasos; i > 0; --i) {
        // Undoing step i has to show what step i − 1 left, down to the opening state in entry 0.
        key(t, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(dibujo(t, false), hechos[size_t(i - 1)]) << "undo to step " << i - 1;
        manijas();
    }
    // Compared with colours this time: once all is undone, no region may keep the border colour of
    // a mark.
    EXPECT_EQ(dibujo(t), alAbrir) << "all undone";
    for (int i = 1; i <= pasos; ++i) {
        key(t, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(dibujo(t, false), hechos[size_t(i)]) << "redo of step " << i;
        manijas();
    }
    // Ten steps were made, so four undos and one redo leave the first seven in force. What is
    // saved below is thus a state in the middle of the history, with steps still waiting to be
    // redone.
    for (int i = 0; i < 4; ++i)
        key(t, Qt::Key_Z, Qt::ControlModifier);
    key(t, Qt::Key_Y, Qt::ControlModifier);
    manijas();
    const QStringList trasDeshacer = dibujo(t);
    ASSERT_NE(trasDeshacer, alAbrir);

    QTest::mouseClick(w.widget(designer::reporte::OKBUTTON), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(t.d->saved());
    // Opens on the same store, so it draws from the rows that "Aceptar" has just written.
    t.open();
    EXPECT_EQ(dibujo(t), trasDeshacer);
}

// The pixels in which two images of one size differ: how many, and in donde the
// rectangle round them.
int pixelesDistintos(const QImage &a, const QImage &b, QRect &donde)
{
    // Both images must have the same size, as a's width and height bound the loops for b too;
    // callers check that first.
    int distintos = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++distintos;
                // Grows the rectangle to take in this pixel. An empty QRect joined with another
                // gives the other, so donde must come in empty. Differences at 3, 4 and 10, 6 give
                // 3, 4 with a size of 8 × 3.
                donde |= QRect(x, y, 1, 1);
            }
    return distintos;
}

// What the offscreen screen holds of the designer, painted part by part as the
// steps asked, is what the window draws when painted whole: nothing stale.
void sinRestos(Disenador &t, const char *que)
{
    QWidget *top = t.w().widget();
    // Several rounds, because handling a posted event, such as a layout or an update, can post
    // further ones. A grab taken too early would find painting still pending.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    // The first image is read back from the screen, the second is painted anew from the widgets,
    // so anything a partial repaint missed differs. Both are brought to one pixel format, or equal
    // colours might compare as different.
    const QImage a = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // An ASSERT leaves this function and not the calling test, which goes on with its next step.
    ASSERT_EQ(a.size(), b.size()) << que;
    QRect donde;
    const int distintos = pixelesDistintos(a, b, donde);
    EXPECT_EQ(distintos, 0) << que << ": stale pixels in " << donde.x() << "," << donde.y() << " "
                            << donde.width() << "x" << donde.height();
}

// What the screen holds after each step, undo and redo is what the window draws
// when painted whole: a step that moves, restyles or resizes only what it changes
// leaves no outline, handle, text or frame edge behind.
TEST_F(Edicion, UndoAndRedoLeaveNothingStaleOnScreen)
{
    Disenador t;
    t.control("A", "T", 1800, 360, 1800, 180);
    t.control("B", "V", 3600, 900, 1800, 180);
    t.control("C", "B", 360, 1080, 1440, 540);
    t.control("D", "L", 360, 1620, 3600, 0);
    t.open();
    auto &w = t.w();
    auto igual = [&](const char *que) { sinRestos(t, que); };
    igual("opened");
    auto *papel = qobject_cast<QComboBox *>(w.widget(designer::reporte::DROPPAPEL));
    auto eligoPapel = [&](const QString &nombre) {
        const int i = papel->findText(nombre);
        // findText gives −1 for an unknown name, and choosing that would empty the combo box
        // instead of changing the paper.
        ASSERT_GE(i, 0) << qPrintable(nombre);
        papel->setCurrentIndex(i);
        emit papel->activated(i);
    };
    // The steps run in this order on one designer, each starting from what the one before left.
    // Regions and handles are asked for inside the lambdas, when the step runs.
    std::vector<std::pair<const char *, std::function<void()>>> pasos{
        {"move", [&] { t.raton().drag(t.region("A"), 10, 3); }},
        {"resize",
         [&] {
             t.raton().click(t.region("B"));
             t.raton().drag(t.controlitos()[5], 6, 4);
         }},
        {"paper", [&] { eligoPapel(QStringLiteral("PAPER:LEGAL")); }},
        {"narrower paper", [&] { eligoPapel(QStringLiteral("PAPER:A4")); }},
        {"landscape", [&] { qobject_cast<QCheckBox *>(w.widget(designer::reporte::CHKAPAIZADO))->click(); }},
        {"report font", [&] { fuenteDeCatorce(t); }},
        {"arrows past the band",
         [&] {
             t.raton().click(t.region("A"));
             // Twelve key presses are twelve chances for the history to grow, so the loops that
             // follow check for more steps than before and take their number from the stack, not
             // from the length of this list.
             for (int i = 0; i < 12; ++i)
                 key(t, Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"hide",
         [&] {
             t.raton().click(t.region("C"));
             key(t, Qt::Key_Delete);
         }},
    };
    for (auto &[que, hago] : pasos) {
        const int antes = t.d->historia()->count();
        hago();
        ASSERT_GT(t.d->historia()->count(), antes) << que;
        igual(que);
    }
    const int n = t.d->historia()->count();
    for (int i = 0; i < n; ++i) {
        key(t, Qt::Key_Z, Qt::ControlModifier);
        igual("undo");
    }
    for (int i = 0; i < n; ++i) {
        key(t, Qt::Key_Y, Qt::ControlModifier);
        igual("redo");
    }
}

// A step on most of a band's controls (the report font, the marked controls moved
// by an arrow) paints them all at once, and what it leaves on the screen is still
// what the window draws whole, after the step, its undo and its redo.
TEST_F(Edicion, AStepOnManyControlsLeavesNothingStaleOnScreen)
{
    Disenador t;
    // Five columns 1440 apart and eight rows 270 apart, T and V by turns. C7, for one, is a V at X
    // 360 + 2 × 1440 = 3240 and Y 180 + 270 = 450.
    for (int i = 0; i < 40; ++i)
        t.control(QStringLiteral("C%1").arg(i), i % 2 ? "V" : "T", 360 + (i % 5) * 1440, 180 + (i / 5) * 270,
                  1260, 180);
    t.control("CAJA", "B", 360, 2520, 1440, 360);
    t.control("LINEA", "L", 2160, 2700, 3600, 0);
    t.open();
    sinRestos(t, "opened");
    std::vector<std::pair<const char *, std::function<void()>>> pasos{
        {"report font", [&] { fuenteDeCatorce(t); }},
        {"all marked, moved down",
         [&] {
             // The click gives the sheet a current control on this band before Ctrl+A marks the
             // rest. The step after this one marks nothing itself and relies on these marks still
             // standing.
             t.raton().click(t.region("C7"));
             key(t, Qt::Key_A, Qt::ControlModifier);
             for (int i = 0; i < 3; ++i)
                 key(t, Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"all marked, moved right", [&] { key(t, Qt::Key_Right, Qt::ShiftModifier); }},
    };
    for (auto &[que, hago] : pasos) {
        const int antes = t.d->historia()->count();
        hago();
        ASSERT_GT(t.d->historia()->count(), antes) << que;
        sinRestos(t, que);
    }
    const int n = t.d->historia()->count();
    for (int i = 0; i < n; ++i) {
        key(t, Qt::Key_Z, Qt::ControlModifier);
        sinRestos(t, "undo");
    }
    for (int i = 0; i < n; ++i) {
        key(t, Qt::Key_Y, Qt::ControlModifier);
        sinRestos(t, "redo");
    }
}

// After a series of steps, undos and redos, and steps made after undoing, the
// screen shows the band exactly as a designer opened afresh on the entries saved
// then draws it, pixel for pixel, at 100 % and at 300 %.
TEST_F(Edicion, AfterStepsAndUndosTheScreenShowsWhatAFreshOpenDraws)
{
    // The two passes share the settings file, and the zoom is kept there for the report, so each
    // pass sets its own instead of trusting the one it opens with.
    for (const int zoom : {100, 300}) {
        SCOPED_TRACE(zoom);
        Disenador t;
        t.control("A", "T", 1800, 360, 1800, 180);
        t.control("B", "V", 3600, 900, 1800, 180);
        t.control("C", "B", 360, 1080, 1440, 540);
        t.control("D", "L", 360, 1620, 3600, 0);
        t.control("E", "T", 5400, 180, 900, 180);
        t.open();
        t.d->pongoZoom(zoom, false);
        QApplication::processEvents();
        auto &w = t.w();
        auto *papel = qobject_cast<QComboBox *>(w.widget(designer::reporte::DROPPAPEL));
        auto eligoPapel = [&](const QString &nombre) {
            const int i = papel->findText(nombre);
            ASSERT_GE(i, 0) << qPrintable(nombre);
            papel->setCurrentIndex(i);
            emit papel->activated(i);
        };
        auto deshago = [&] { key(t, Qt::Key_Z, Qt::ControlModifier); };
        auto rehago = [&] { key(t, Qt::Key_Y, Qt::ControlModifier); };
        t.raton().drag(t.region("A"), 10, 3);
        t.raton().click(t.region("B"));
        t.raton().drag(t.controlitos()[5], 6, 4);
        eligoPapel(QStringLiteral("PAPER:LEGAL"));
        // Leaves the paper step undone on the stack. The font step that comes next is pushed in
        // its place, and the paper can no longer be redone.
        deshago();
        fuenteDeCatorce(t);
        QApplication::processEvents();
        t.raton().click(t.region("E"));
        t.raton().click(t.region("A"), Qt::ControlModifier);
        elijo(t, t.region("A"), QStringLiteral("Alinear Izquierda"));
        // Two undos take back the alignment and the font, and one redo restores the font. The
        // alignment is then still waiting when the box is dragged, and that new step drops it.
        deshago();
        deshago(); // the report font
        rehago();
        t.raton().drag(t.region("C"), -4, 6); // after undoing: the redo goes
        test::whenModal([&](QWidget *dlg) {
            for (QLineEdit *l : dlg->findChildren<QLineEdit *>())
                if (l->isVisible() && l->text() == QStringLiteral("E"))
                    l->setText(QStringLiteral("Otro texto largo"));
            for (QComboBox *b : dlg->findChildren<QComboBox *>())
                if (b->isVisible())
                    b->setCurrentIndex(b->findText(QStringLiteral("CENTER")));
            test::pulso(dlg, QStringLiteral("Aceptar"));
        });
        const int e = t.region("E");
        t.raton().click(e);
        QTest::mouseDClick(w.widget(e), Qt::LeftButton, {}, t.raton().at(e, w.x(e) + 2, w.y(e) + 2));
        QApplication::processEvents();
        t.raton().click(t.region("A"));
        t.raton().click(t.region("D"), Qt::ControlModifier);
        // Applies to both marked controls, A and the line D, so a text and a line are moved
        // together.
        for (int i = 0; i < 3; ++i)
            key(t, Qt::Key_Down, Qt::ShiftModifier);
        t.raton().click(t.region("B"));
        key(t, Qt::Key_Delete);
        eligoPapel(QStringLiteral("PAPER:A4"));
        deshago();
        deshago(); // B shown again
        rehago();
        t.raton().drag(t.region("E"), -3, 2);
        deshago();
        // Move, resize, font, move, properties, arrows, hide, move E (undone); the
        // two papers and the alignment undone and dropped by the step after them.
        ASSERT_EQ(t.d->historia()->count(), 9);
        ASSERT_EQ(t.d->historia()->index(), 8);

        // The marks and handles go with a click on an empty spot of the band; the
        // band is looked at from its start.
        const int caja = designer::reporte::BOXTAB1;
        const QPoint vacio(w.x(caja) + 2, w.y(caja) + 2);
        QTest::mouseClick(w.widget(caja), Qt::LeftButton, {}, t.raton().at(caja, vacio.x(), vacio.y()));
        // What the screen holds of the sheet, looked at from its start.
        auto pantalla = [&] {
            // Looked up on each call and not taken from w, because the lambda is used once before
            // and once after the designer is opened again.
            Window &v = t.w(); // the designer open at the time
            QWidget *top = v.widget();
            for (QScrollArea *s : top->findChildren<QScrollArea *>()) {
                // Selecting and dragging may have scrolled the sheet, above all at 300 %, while a
                // designer just opened shows its start. Both pictures must show the same part.
                s->horizontalScrollBar()->setValue(0);
                s->verticalScrollBar()->setValue(0);
            }
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::sendPostedEvents();
                QApplication::processEvents();
            }
            QWidget *hoja = v.widget(designer::reporte::SHEETAREA);
            // At a large zoom the sheet can be bigger than the window, and the grab holds no more
            // than the window, so the rectangle is cut to what lies inside it.
            const QRect r = QRect(hoja->mapTo(top, QPoint(0, 0)), hoja->size()) & top->rect();
            return top->screen()
                ->grabWindow(top->winId())
                .toImage()
                .copy(r)
                .convertToFormat(QImage::Format_RGB32);
        };
        // Taken before "Aceptar", while the designer still shows the result of its own partial
        // repaints.
        const QImage editado = pantalla();
        QTest::mouseClick(w.widget(designer::reporte::OKBUTTON), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(t.d->saved());
        t.open();
        // The new designer must come up at the same zoom by itself; at another one the two
        // pictures could not be compared.
        ASSERT_EQ(t.d->zoom(), zoom);
        const QImage fresco = pantalla();
        // Required by pixelesDistintos, which walks both images with the first one's size.
        ASSERT_EQ(editado.size(), fresco.size());
        QRect donde;
        const int distintos = pixelesDistintos(editado, fresco, donde);
        EXPECT_EQ(distintos, 0) << "pixels unlike a fresh open's in " << donde.x() << "," << donde.y() << " "
                                << donde.width() << "x" << donde.height();
    }
}
