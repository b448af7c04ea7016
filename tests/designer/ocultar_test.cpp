// Hiding, re-showing and editing controls in the designer through the real popup
// menu, the real "Controles Disponibles" and "Propiedades" windows and the mouse.
#include "designer/controlesupd.h"
#include "designer/qcontrolesocultoscons.h"
#include "disenador.h"
#include "modal.h"
#include "platform/screen/fonttext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::screen;
using dorvel::test::Disenador;
using dorvel::test::pulso;
using dorvel::test::whenModal;

namespace {

// Right click at window point (x, y) on control c and choose the item `texto`.
void elijo(Disenador &t, int c, int x, int y, const QString &texto)
{
    // The menu runs its own event loop inside the click, so the helper queues the choice of
    // `texto` before it sends the right click.
    test::elijoDelMenu(t.raton(), c, x, y, texto);
}
// Clicks one pixel inside the top left corner of c, so c must exist and its place is read at the
// moment of the call.
void elijo(Disenador &t, int c, const QString &texto)
{
    elijo(t, c, t.w().x(c) + 1, t.w().y(c) + 1, texto);
}

// The stored row of a control.
store::DvlicoRecord fila(Disenador &t, int32_t id)
{
    // Clearing first keeps fields of an earlier row out of the key; the fetch then fills the whole
    // buffer by identifier. A miss is recorded with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    t.s.dic.DVLISTCOMPONENTES.clear();
    t.s.dic.DVLICO.IDLISTADOFINAL = id;
    EXPECT_EQ(t.s.dic.DVLISTCOMPONENTES.fetch(t.s.dic.DVLICO.KEY01), 0);
    return t.s.dic.DVLICO;
}

// Marks a stored control as hidden directly in its row. The tests call it before `open()`, so that
// the designer starts with the control already hidden.
void ocultoGuardado(Disenador &t, int32_t id)
{
    fila(t, id);
    t.s.dic.DVLICO.OCULTA = 1;
    ASSERT_EQ(t.s.dic.DVLISTCOMPONENTES.tryUpdate(), 0);
}

// The rows "Controles Disponibles" lists, as the user sees them.
QStringList filas(QWidget *picker)
{
    QStringList out;
    auto *list = picker->findChild<QTreeWidget *>();
    // The test on `list` makes a window without a tree yield an empty list instead of a crash.
    // Column 1 holds the name, trimmed of padding.
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(1).trimmed();
    return out;
}

// Finds an entry field by the text it shows now, as the fields are not addressed by name. The
// first visible match wins, so `valor` should be unique among the visible fields; without a match
// the result is null.
QLineEdit *entrada(QWidget *dialogo, const QString &valor)
{
    for (QLineEdit *e : dialogo->findChildren<QLineEdit *>())
        if (e->isVisible() && e->text() == valor)
            return e;
    return nullptr;
}

} // namespace

using Ocultar = dorvel::test::DisenadorTest;

// The hidden state goes through two stages: the menu changes the designer's entry and takes the
// control off the window, and only the OK button carries it to the stored row.
TEST_F(Ocultar, BorrarControlHidesAndAceptarStoresItHiddenWithItsPlaceAndSize)
{
    const int32_t a = t.control("A", "T", 360, 540, 1800, 180);
    t.control("B", "T", 360, 1080, 1800, 180);
    t.open();
    auto &w = t.w();
    // Both numbers are kept now, because hiding sets the entry's REGION to 0 and the test still
    // has to ask whether the old controls exist.
    const int region = t.region("A"), control = t.entry("A").CONTROL;
    t.raton().click(region);
    ASSERT_FALSE(t.controlitos().empty());
    elijo(t, region, QStringLiteral("Borrar Control"));

    EXPECT_FALSE(w.exists(region));
    EXPECT_FALSE(w.exists(control));
    EXPECT_EQ(t.entry("A").OCULTA, 1);
    EXPECT_EQ(t.entry("A").REGION, 0);
    EXPECT_TRUE(t.controlitos().empty());
    EXPECT_TRUE(t.marcas().empty());
    // The neighbour in the same band must stay drawn.
    EXPECT_NE(t.entry("B").REGION, 0);

    QTest::mouseClick(w.widget(designer::reporte::OKBUTTON), Qt::LeftButton);
    ASSERT_TRUE(t.d->saved());
    const store::DvlicoRecord r = fila(t, a);
    EXPECT_EQ(r.OCULTA, 1);
    // Place and size must survive hiding, with the same four values that were given when the
    // control was created.
    EXPECT_EQ(r.X, 360);
    EXPECT_EQ(r.Y, 540);
    EXPECT_EQ(r.LARGO, 1800);
    EXPECT_EQ(r.ALTO, 180);
}

// The menu opens on a handle rather than on a region, so the designer has to work out which
// control is meant. B was the last region passed over, yet A, the owner of the handle, must be
// hidden.
TEST_F(Ocultar, BorrarControlAfterAGrabHandleActsOnTheCurrentControl)
{
    t.control("A", "T", 360, 540, 1800, 180);
    t.control("B", "T", 360, 1080, 1800, 180);
    t.open();
    auto &w = t.w();
    const int a = t.region("A"), b = t.region("B");
    t.raton().click(a);
    // The mouse passes over B, then over a handle of A, where the menu opens.
    t.raton().move(b, w.x(b) + 3, w.y(b) + 3);
    // The handles exist only once A has been clicked, so the number is read here and not earlier.
    const int handle = t.controlitos().at(0);
    t.raton().move(handle, w.x(handle) + 1, w.y(handle) + 1);
    elijo(t, handle, QStringLiteral("Borrar Control"));
    EXPECT_EQ(t.entry("A").OCULTA, 1);
    EXPECT_EQ(t.entry("B").OCULTA, 0);
    EXPECT_TRUE(w.exists(b));
}

// Redrawing gives controls new region numbers, so a remembered old number would no longer lead to
// A. The test aligns first and then opens the menu where no control lies under the mouse.
TEST_F(Ocultar, BorrarControlFindsTheControlLookedAtLastAlsoAfterItWasRedrawn)
{
    t.control("A", "T", 360, 540, 1800, 180);
    t.control("B", "T", 900, 1080, 1800, 180);
    t.open();
    auto &w = t.w();
    const int a = t.region("A"), b = t.region("B");
    t.raton().click(a);
    // Ctrl adds B to the selection that the plain click on A began, which gives the alignment two
    // controls to work on.
    t.raton().click(b, Qt::ControlModifier);
    // Aligning draws both anew, on new regions.
    elijo(t, a, QStringLiteral("Alinear Izquierda"));
    // Guards the premise: if A kept its region, the rest would pass without testing a redraw.
    ASSERT_NE(t.region("A"), a);
    // The menu opened over the empty band, where no control raises an event.
    const int box = designer::reporte::BOXTAB1;
    // Three pixels inside the bottom right corner of the band, away from A and B, which sit near
    // its top left.
    elijo(t, box, w.x(box) + w.width(box) - 3, w.y(box) + w.height(box) - 3,
          QStringLiteral("Borrar Control"));
    EXPECT_EQ(t.entry("A").OCULTA, 1);
    EXPECT_EQ(t.entry("B").OCULTA, 0);
}

// OTRA is hidden as well, but in the band DETALLE, so it must be missing from a picker opened on
// the header band.
TEST_F(Ocultar, AgregarVariableListsTheBandsHiddenControlsAndShowsTheChosenOneAtTheMouse)
{
    t.control("A", "T", 360, 540, 1800, 180);
    t.control("B", "T", 360, 1080, 1800, 180);
    ocultoGuardado(t, t.control("OTRA", "T", 0, 0, 900, 180, QStringLiteral("DETALLE")));
    t.open();
    auto &w = t.w();
    elijo(t, t.region("A"), QStringLiteral("Borrar Control"));
    elijo(t, t.region("B"), QStringLiteral("Borrar Control"));

    // Right click on the empty band at (200, 60), choose A in the picker.
    const int box = designer::reporte::BOXTAB1;
    QStringList listados;
    QWidget *duenio = nullptr;
    // Queued before the menu is opened. While only the popup is up there is no modal window, so
    // the answer keeps waiting until the picker appears. Capturing locals by reference works
    // because `elijo` returns only after the picker has closed.
    whenModal([&](QWidget *picker) {
        listados = filas(picker);
        duenio = picker->parentWidget();
        auto *list = picker->findChild<QTreeWidget *>();
        // Row 0 is A, the first of the two names checked below.
        list->setCurrentItem(list->topLevelItem(0));
        pulso(picker, QStringLiteral("&Aceptar"));
    });
    elijo(t, box, 200, 60, QStringLiteral("Agregar Variable"));
    EXPECT_EQ(listados, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(duenio, w.widget()->window());

    const store::QControlesEntry e = t.entry("A");
    EXPECT_EQ(e.OCULTA, 0);
    // The new place is measured from the band's corner at 18 units per pixel. If the band began at
    // window x 10, the click at 200 would give (200 - 10) * 18 = 3420.
    EXPECT_EQ(e.POSICIONX, (200 - w.x(box)) * 18);
    EXPECT_EQ(e.POSICIONY, (60 - w.y(box)) * 18);
    ASSERT_NE(e.REGION, 0);
    EXPECT_EQ(w.x(e.REGION), 200);
    EXPECT_EQ(w.y(e.REGION), 60);
    EXPECT_FALSE(w.hidden(e.CONTROL));
    // The control shown again also becomes the current one and the only one marked, with the
    // handles attached to its new region.
    EXPECT_EQ(t.d->loc().REGION, e.REGION);
    ASSERT_EQ(t.marcas().size(), 1u);
    EXPECT_EQ(t.marcas()[0].codigo, e.REGION);
    EXPECT_EQ(t.d->controlitos().at(1).REGION, e.REGION);
    EXPECT_EQ(t.entry("B").OCULTA, 1);
}

TEST_F(Ocultar, ThePickerClosedWithoutAChoiceChangesNothing)
{
    const struct {
        const char *how;
        std::function<void(QWidget *)> close;
    } cases[] = {
        {"Esc", [](QWidget *p) { QTest::keyClick(p->findChild<QTreeWidget *>(), Qt::Key_Escape); }},
        {"close box", [](QWidget *p) { p->close(); }},
    };
    for (const auto &c : cases) {
        // A fresh designer for each way of closing, so that nothing carries over from the case
        // before.
        Disenador t;
        t.control("A", "T", 360, 540, 1800, 180);
        t.open();
        elijo(t, t.region("A"), QStringLiteral("Borrar Control"));
        // Copied after hiding and before the picker opens, so the comparison covers the picker
        // alone.
        const store::QControlesEntry antes = t.entry("A");
        const int controles = t.w().controlCount();
        whenModal(c.close);
        elijo(t, designer::reporte::BOXTAB1, 200, 60, QStringLiteral("Agregar Variable"));
        const store::QControlesEntry despues = t.entry("A");
        for (int f = 1; f <= 25; ++f)
            EXPECT_TRUE(store::QControlesEntry::sameField(f, antes, despues)) << c.how << " field " << f;
        // An equal count shows that no control was drawn for the abandoned choice.
        EXPECT_EQ(t.w().controlCount(), controles) << c.how;
    }
}

TEST_F(Ocultar, DoubleClickEditsTheTextWhichShowsAtOnceAndIsSaved)
{
    const int32_t a = t.control("A", "T", 360, 540, 1800, 180, QStringLiteral("HEADER"));
    t.open();
    auto &w = t.w();
    const int region = t.region("A");
    // Worked out up front, since the region is replaced once the text is accepted.
    const int x = w.x(region) + 3, y = w.y(region) + 3;
    // The first click of the pair, sent at the same point as the double click that follows it.
    t.raton().press(region, x, y);
    t.raton().release(region, x, y);
    QWidget *duenio = nullptr;
    whenModal([&](QWidget *d) {
        duenio = d->parentWidget();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Propiedades"));
        QLineEdit *texto = entrada(d, QStringLiteral("A"));
        ASSERT_NE(texto, nullptr);
        texto->setText(QStringLiteral("Nuevo título"));
        pulso(d, QStringLiteral("Aceptar"));
    });
    // The dialog runs inside this call, so the edit is complete when it returns.
    QTest::mouseDClick(w.widget(region), Qt::LeftButton, {}, t.raton().at(region, x, y));
    EXPECT_EQ(duenio, w.widget()->window());

    const store::QControlesEntry e = t.entry("A");
    EXPECT_EQ(e.TEXTO.clip(), QStringLiteral("Nuevo título"));
    EXPECT_EQ(w.text(e.CONTROL), QStringLiteral("Nuevo título"));
    // Accepting draws the control anew: the old region is gone, and the current control and the
    // handles must point to the new one.
    EXPECT_FALSE(w.exists(region));
    EXPECT_EQ(t.d->loc().REGION, e.REGION);
    EXPECT_EQ(t.d->controlitos().at(1).REGION, e.REGION);
    QTest::mouseClick(w.widget(designer::reporte::OKBUTTON), Qt::LeftButton);
    // The text edited as TEXTO in the entry is stored in the row's PICTURE.
    EXPECT_EQ(fila(t, a).PICTURE.clip(), QStringLiteral("Nuevo título"));
}

// Hiding through the check box must end in the same state as the menu's Borrar Control: flag set,
// region 0 and no handles left.
TEST_F(Ocultar, OcultarControlInThePropertiesTakesTheControlOffTheScreenAtOnce)
{
    t.control("A", "T", 360, 540, 1800, 180);
    t.open();
    auto &w = t.w();
    const int region = t.region("A");
    t.raton().click(region);
    whenModal([](QWidget *d) {
        QTest::mouseClick(d->findChild<QCheckBox *>(), Qt::LeftButton);
        pulso(d, QStringLiteral("Aceptar"));
    });
    elijo(t, region, QStringLiteral("Modificar"));
    EXPECT_EQ(t.entry("A").OCULTA, 1);
    EXPECT_FALSE(w.exists(region));
    EXPECT_EQ(t.entry("A").REGION, 0);
    EXPECT_TRUE(t.controlitos().empty());
}

TEST_F(Ocultar, CancelarAfterTypingAndFuenteLeavesTheEntryAsItWas)
{
    t.control("A", "T", 360, 540, 1800, 180);
    t.open();
    const int region = t.region("A");
    t.raton().click(region);
    const store::QControlesEntry antes = t.entry("A");
    whenModal([](QWidget *d) {
        entrada(d, QStringLiteral("A"))->setText(QStringLiteral("otro"));
        // The inner call records Propiedades as the modal window already up, so it answers only
        // the font dialog opened next. It has to be queued before Fuente is pressed, because that
        // press returns only after the font dialog closes.
        whenModal([](QWidget *fuente) { qobject_cast<QDialog *>(fuente)->accept(); });
        pulso(d, QStringLiteral("Fuente"));
        // Both the typed text and the accepted font must be dropped here.
        pulso(d, QStringLiteral("Cancelar"));
    });
    elijo(t, region, QStringLiteral("Modificar"));
    const store::QControlesEntry despues = t.entry("A");
    for (int f = 4; f <= 25; ++f) // the control and its region (1 to 3) are drawn anew
        EXPECT_TRUE(store::QControlesEntry::sameField(f, antes, despues)) << "field " << f;
    EXPECT_EQ(antes.IDLISTADOFINAL, despues.IDLISTADOFINAL);
    EXPECT_EQ(t.w().text(despues.CONTROL), QStringLiteral("A"));
}

TEST_F(Ocultar, DetailMarkerShowsOnlyItsPositionAndRedrawsItsBandLeavingHiddenControlsOff)
{
    t.control("V1", "V", 360, 0, 1800, 180, QStringLiteral("DETALLE"));
    // V2 is hidden before opening, to show that redrawing the band does not bring it back.
    ocultoGuardado(t, t.control("V2", "V", 360, 300, 1800, 180, QStringLiteral("DETALLE")));
    t.open();
    t.tab(2);
    auto &w = t.w();
    const int marcador = t.region("DETALLE"), v1 = t.region("V1");
    ASSERT_NE(marcador, 0);
    ASSERT_NE(v1, 0);
    t.raton().click(marcador);
    QStringList pestanias;
    whenModal([&](QWidget *d) {
        auto *tabs = d->findChild<QTabWidget *>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                pestanias << tabs->tabText(i);
        // The height field is found by its current value, 900.
        entrada(d, QStringLiteral("900"))->setText(QStringLiteral("1260"));
        pulso(d, QStringLiteral("Aceptar"));
    });
    elijo(t, marcador, QStringLiteral("Modificar"));
    EXPECT_EQ(pestanias, QStringList{QStringLiteral("Posicion")});
    EXPECT_EQ(t.entry("DETALLE").ALTO, 1260);
    // 1260 units at 18 per pixel are 70 pixels.
    EXPECT_EQ(w.height(t.entry("DETALLE").CONTROL), 70);
    EXPECT_NE(t.region("V1"), v1) << "the band's controls are drawn again";
    EXPECT_TRUE(w.exists(t.region("V1")));
    EXPECT_EQ(t.entry("V2").REGION, 0);
    // The marker is redrawn too, so the current control must follow it to its new region.
    EXPECT_EQ(t.d->loc().REGION, t.region("DETALLE"));
}
