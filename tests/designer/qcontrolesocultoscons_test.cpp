// The window "Controles Disponibles" on a working set primed by hand, driven
// through its real list and button.
#include "designer/qcontrolesocultoscons.h"
#include "platform/errors.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using namespace dorvel::designer::ocultos;

namespace {

// At 31 characters, this name tests that a band is still matched when the entry cannot hold its
// name in full.
const QString LARGA = QStringLiteral("DETALLE DE LOS CLIENTES ACTIVOS");

// Builds the queue the tests share. Positions matter: 33 is third, and the hidden HEADER rows 31
// and 34 have others between them. Entries 32 and 38 are visible, and 37 has its band in lower
// case, so none of these three belongs in the HEADER list.
store::QControles primeQueue()
{
    struct Entrada {
        int32_t id;
        QString banda;
        uint8_t oculta;
        const char *nombre, *variable;
    } entradas[] = {
        {31, "HEADER", 1, "?STR1", "Nombre"},      {32, "HEADER", 0, "?STR3", "Teléfono"},
        {33, "DETALLE", 1, "CLI:INTERNO", "@n_7"}, {34, "HEADER", 1, "?STR2", "Dirección"},
        {35, "FOOTER", 1, "?LINE1", ""},           {36, LARGA, 1, "CLI:ACTIVO", "@s1"},
        {37, "header", 1, "?STR4", "Otro"},        {38, "HEADER", 0, "HEADER", ""},
    };
    store::QControles q;
    for (const Entrada &e : entradas) {
        // Empties the buffer so that no field of the previous entry leaks into the next.
        q.clearBuffer();
        q.buffer.IDLISTADOFINAL = e.id;
        q.buffer.NOMBRESECCION = e.banda;
        q.buffer.OCULTA = e.oculta;
        q.buffer.NOMBRE = e.nombre;
        q.buffer.VARIABLE = e.variable;
        q.buffer.TEXTO = e.variable;
        q.buffer.TIPOCONTROL = "T";
        q.add();
    }
    return q;
}

// The list comes from the window's own controls, so the tests call this after `open()`. The cast
// gives null if the control is not a tree.
QTreeWidget *list(QControlesOcultosCons &p)
{
    return qobject_cast<QTreeWidget *>(p.window().widget(LIST));
}

// Joins the trimmed cells of each row, so that a row compares as one string such as
// "31|?STR1|Nombre".
QStringList rowsOf(QTreeWidget *t)
{
    QStringList rows;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->topLevelItem(i)->text(c).trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Rows count from 1 here and from 0 in Qt, hence the subtraction. The point is in viewport
// coordinates, which is why the clicks go to `viewport()` and not to the tree.
QPoint rowPoint(QTreeWidget *t, int row)
{
    return t->visualItemRect(t->topLevelItem(row - 1)).center();
}

// A double click as the platform delivers it: press, release, double click, release.
void doubleClick(QTreeWidget *t, int row)
{
    const QPoint at = rowPoint(t, row);
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Each band is opened on its own queue. Trailing spaces in the band name make no difference, but
// case does: "HEADER   " finds 31 and 34, while 37, filed under "header", stays out.
TEST(QControlesOcultosCons, ListsOnlyTheHiddenControlsOfItsBandInQueueOrder)
{
    struct Case {
        QString banda;
        QStringList rows;
    } cases[] = {
        {"HEADER", {"31|?STR1|Nombre", "34|?STR2|Dirección"}},
        {"HEADER   ", {"31|?STR1|Nombre", "34|?STR2|Dirección"}},
        {"DETALLE", {"33|CLI:INTERNO|@n_7"}},
        {LARGA, {"36|CLI:ACTIVO|@s1"}}, // band names longer than an entry holds
        {"FORM", {}},
    };
    for (const Case &c : cases) {
        const store::QControles q = primeQueue();
        QControlesOcultosCons p(q, c.banda);
        p.open();
        QTreeWidget *t = list(p);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(rowsOf(t), c.rows) << c.banda.toStdString();
        // The record count behind the list must agree with the rows shown, including zero for
        // FORM.
        EXPECT_EQ(p.lista().records(), c.rows.size());
        QStringList heads;
        for (int i = 0; i < t->columnCount(); ++i) {
            heads << t->headerItem()->text(i);
            // The mask drops the vertical part of the alignment, leaving only the horizontal flag
            // to compare.
            EXPECT_EQ(t->headerItem()->textAlignment(i) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            EXPECT_EQ(t->header()->sectionResizeMode(i), QHeaderView::Interactive);
        }
        EXPECT_EQ(heads, (QStringList{"Control", "Nombre", "variable"}));
        if (!c.rows.isEmpty()) {
            // Only the cells of the first column are right aligned, and an empty list has no item
            // to ask.
            EXPECT_EQ(t->topLevelItem(0)->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        }
        p.window().close();
    }
}

// All three ways pick the second HEADER row, so each must return 34 rather than the first row's
// 31.
TEST(QControlesOcultosCons, ChoosingARowReturnsItsIdentifier)
{
    struct Case {
        const char *how;
        std::function<void(QControlesOcultosCons &, QTreeWidget *)> choose;
    } cases[] = {
        {"&Aceptar",
         [](QControlesOcultosCons &p, QTreeWidget *t) {
             QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rowPoint(t, 2));
             QTest::mouseClick(p.window().widget(OKBUTTON), Qt::LeftButton);
         }},
        {"double click", [](QControlesOcultosCons &, QTreeWidget *t) { doubleClick(t, 2); }},
        {"Enter",
         [](QControlesOcultosCons &, QTreeWidget *t) {
             // A single Down has to land on row 2, which requires the list to open with row 1
             // current.
             QTest::keyClick(t, Qt::Key_Down);
             QTest::keyClick(t, Qt::Key_Return);
         }},
    };
    for (const Case &c : cases) {
        const store::QControles q = primeQueue();
        QControlesOcultosCons p(q, QStringLiteral("HEADER"));
        bool closed = false;
        p.open([&closed] { closed = true; });
        c.choose(p, list(p));
        // The window is closed and the result set as soon as the choice is made, before more
        // events are processed.
        EXPECT_FALSE(p.window().isOpen()) << c.how;
        EXPECT_EQ(p.result(), 34) << c.how;
        // The callback may arrive on a later turn of the event loop, so the test waits for it
        // instead of checking at once.
        EXPECT_TRUE(QTest::qWaitFor([&closed] { return closed; })) << c.how;
    }
}

// Zero stands for no choice. Pressing the button on the empty FORM list must close the window too,
// with the same result.
TEST(QControlesOcultosCons, ClosingAnyOtherWayReturnsZeroAndTouchesNothing)
{
    struct Case {
        const char *how;
        QString banda;
        std::function<void(QControlesOcultosCons &)> close;
    } cases[] = {
        {"close box", "HEADER", [](QControlesOcultosCons &p) { p.window().widget()->close(); }},
        {"Esc", "HEADER", [](QControlesOcultosCons &p) { QTest::keyClick(list(p), Qt::Key_Escape); }},
        {"&Aceptar on an empty list", "FORM",
         [](QControlesOcultosCons &p) { QTest::mouseClick(p.window().widget(OKBUTTON), Qt::LeftButton); }},
    };
    for (const Case &c : cases) {
        store::QControles q = primeQueue();
        // Places the queue on entry 33, so that a picker which moved the pointer or refilled the
        // buffer while listing would be noticed.
        q.get(3);
        QControlesOcultosCons p(q, c.banda);
        p.open();
        c.close(p);
        EXPECT_FALSE(p.window().isOpen()) << c.how;
        EXPECT_EQ(p.result(), 0) << c.how;
        EXPECT_EQ(q.pointer(), 3) << c.how;
        EXPECT_EQ(q.buffer.IDLISTADOFINAL, 33) << c.how;
        // A newly built queue serves as the reference for the hidden flags.
        for (int i = 1; i <= q.records(); ++i)
            EXPECT_EQ(q.at(i).OCULTA, primeQueue().at(i).OCULTA) << c.how;
    }
}

TEST(QControlesOcultosCons, ResizingGrowsTheListAndKeepsTheButtonInTheCorner)
{
    const store::QControles q = primeQueue();
    QControlesOcultosCons p(q, QStringLiteral("HEADER"));
    p.open();
    auto &w = p.window();
    QWidget *top = w.widget();
    const QSize opening = top->size();
    // The opening size is also the smallest, so the window can only grow; the maximum must differ
    // or it could not be resized.
    EXPECT_EQ(top->minimumSize(), opening);
    EXPECT_NE(top->maximumSize(), opening);
    const int listW = w.width(LIST), listH = w.height(LIST), bx = w.x(OKBUTTON), by = w.y(OKBUTTON);
    top->resize(opening.width() + 120, opening.height() + 80);
    // Pending events are handled before measuring, so that the controls have taken their new
    // places.
    QApplication::processEvents();
    const int dx = w.width(LIST) - listW, dy = w.height(LIST) - listH;
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    // The button moves by exactly what the list gains, which keeps the gaps to the window's edges.
    EXPECT_EQ(w.x(OKBUTTON) - bx, dx);
    EXPECT_EQ(w.y(OKBUTTON) - by, dy);
    // The panel opens 250 wide and widens with the list.
    EXPECT_EQ(w.width(PANEL), 250 + dx);
    w.close();
}

TEST(QControlesOcultosCons, TheDesignerWaitsForTheChoiceWhileItIsRegistered)
{
    const store::QControles q = primeQueue();
    QString durante;
    // Queued before the call below, which does not return until the window closes; the timer
    // therefore fires inside its loop.
    QTimer::singleShot(0, [&durante] {
        QWidget *m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Controles Disponibles"));
        // Read while the window is open, because the name must be registered only for that time.
        durante = platform::ErrorManager::instance().currentProcedure();
        auto *t = m->findChild<QTreeWidget *>();
        ASSERT_NE(t, nullptr);
        // Row 1 of DETALLE is entry 33, the value the call returns.
        doubleClick(t, 1);
    });
    EXPECT_EQ(QCONTROLESOCULTOSCONS(q, QStringLiteral("DETALLE")), 33);
    EXPECT_EQ(durante, QStringLiteral("QControlesOcultosCons"));
    // After the return the procedure must no longer be the current one.
    EXPECT_NE(platform::ErrorManager::instance().currentProcedure(), QStringLiteral("QControlesOcultosCons"));
}
