// Orphans in the designer: not drawn, left alone by "Aceptar", listed in "Controles
// huérfanos" to be deleted or to give their layout to a control; and "Restaurar".
#include "designer/cargocolacontroles.h"
#include "designer/controlesupd.h"
#include "designer/huerfanos.h"
#include "disenador.h"
#include "store/historial.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::DisenadorTest;

namespace {

// Looks the row up by id among the stored controls and returns a copy, so a row read earlier keeps
// its values after a later rewrite. An id no longer in the store gives an empty optional, which is
// how the deletion test knows the row has gone.
std::optional<store::DvlicoRecord> fila(const test::Store &s, int32_t id)
{
    for (const auto &f : s.controls())
        if (f.IDLISTADOFINAL == id)
            return f;
    return std::nullopt;
}

// Makes the row an orphan of the last import, with the layout the user gave it.
void huerfano(test::Store &s, int32_t id, int16_t x)
{
    // The row must already be stored. The assert leaves this helper but not the test that called
    // it, so a wrong id shows up as a failure here and the caller runs on.
    auto f = fila(s, id);
    ASSERT_TRUE(f);
    // An IDSECCION of -1 marks the orphan. The band name stays in the row, and the window uses it
    // to find the controls that may take the layout.
    f->IDSECCION = -1;
    f->X = x;
    s.rewrite(*f);
}

using HuerfanosDisenador = DisenadorTest;

TEST_F(HuerfanosDisenador, AnOrphanIsNotDrawnAndAceptarLeavesIt)
{
    t.control("?A", "T", 180, 180, 400, 166);
    const int32_t viejo = t.control("?VIEJO", "T", 360, 360, 400, 166);
    // 999 differs from the 360 the control was created with, so a save that rebuilt the row from
    // its first layout would show in X.
    huerfano(t.s, viejo, 999);
    const auto antes = fila(t.s, viejo);
    t.open();
    // Queue positions run from 1 to records() inclusive, so a zero-based loop would miss the last
    // entry.
    for (int i = 1; i <= t.s.ws.QCONTROLES.records(); ++i)
        EXPECT_NE(t.s.ws.QCONTROLES.at(i).IDLISTADOFINAL, viejo);
    ASSERT_TRUE(t.d->aceptar());
    const auto despues = fila(t.s, viejo);
    ASSERT_TRUE(despues);
    EXPECT_EQ(despues->IDSECCION, -1);
    EXPECT_EQ(despues->X, 999);
}

TEST_F(HuerfanosDisenador, AnOrphanChosenForDeletionGoesOnAceptarOnly)
{
    t.control("?A", "T", 180, 180, 400, 166);
    const int32_t viejo = t.control("?VIEJO", "T", 360, 360, 400, 166);
    huerfano(t.s, viejo, 999);
    t.open();
    // Stands in for the window's "Borrar": the id joins the designer's pending deletions, and the
    // row stays in the store until aceptar() carries them out.
    t.d->huerfanosBorrados().push_back(viejo);
    ASSERT_TRUE(t.d->aceptar());
    EXPECT_FALSE(fila(t.s, viejo));
    // The save's version holds the rows as it left them: the orphan gone, the rest as stored.
    store::Historial h(t.s.dic);
    const QList<store::VersionListado> vs = h.versiones(QStringLiteral("LMarcas"));
    ASSERT_FALSE(vs.isEmpty());
    store::FilasDeListado v;
    ASSERT_TRUE(h.leo(QStringLiteral("LMarcas"), vs.front().version, v));
    EXPECT_TRUE(v == h.actuales(QStringLiteral("LMarcas")));
    // The version must hold as many controls as the store does now. Had it been taken before the
    // orphan was deleted, it would have one more.
    EXPECT_EQ(v.controles.size(), t.s.controls().size());
}

// One report with a live control in each of two bands and an orphan in HEADER. The orphan is
// marked before the queue is loaded, so the queue is built from rows that already carry the mark;
// a test that changes rows afterwards has to load it again.
class Huerfanos : public dorvel::test::StoreTest {
  protected:
    void SetUp() override
    {
        s.report("LPrueba");
        s.band("LPrueba", "Report", "R", 9000, 7000);
        s.band("LPrueba", "HEADER", "H", 1000);
        s.band("LPrueba", "DETALLE", "D", 200);
        cabecera = s.control("LPrueba", "HEADER", "T", 100, 50, 400, 166, "?NUEVO", "Nuevo");
        detalle = s.control("LPrueba", "DETALLE", "V", 10, 20, 300, 166, "CLI:INTERNO", "@n5");
        viejo = s.control("LPrueba", "HEADER", "T", 5, 6, 700, 180, "?VIEJO", "Viejo");
        huerfano(s, viejo, 1234);
        designer::CARGOCOLACONTROLES(s.dic, s.ws, "LPrueba");
    }
    // Finds where a control stands in the queue by its stored id. Positions start at 1, so 0 means
    // the control is not there.
    int posicion(int32_t id)
    {
        for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i)
            if (s.ws.QCONTROLES.at(i).IDLISTADOFINAL == id)
                return i;
        return 0;
    }
    int32_t cabecera = 0, detalle = 0, viejo = 0;
    // Deletions pending in this design. The windows write to it and a test can hand the same
    // vector to a second window, which then leaves out the orphans already dealt with.
    std::vector<int32_t> borrados;
};

TEST_F(Huerfanos, TheListPutsAnOrphansLayoutOnAControlOfItsBandOnly)
{
    using namespace designer::huerfanos;
    designer::HuerfanosCons h(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    h.open();
    ASSERT_EQ(h.lista().size(), 1);
    EXPECT_EQ(h.lista()[0].USE, "?VIEJO");
    EXPECT_EQ(h.window().listSelection(LISTAHUERFANOS), 1);
    // Only the controls of the orphan's band are offered.
    EXPECT_EQ(h.window().listCount(LISTACONTROLES), 1);
    EXPECT_EQ(h.window().text(TITULOCONTROLES),
              "Controles de la sección HEADER que pueden tomar el diseño de ?VIEJO:");

    // None chosen below: a message says what to do.
    h.window().setListRows(LISTACONTROLES, {});
    // The message runs its own event loop inside pongoDiseno(), so the closing has to be queued
    // before the call; otherwise the test would wait on the message for good.
    QTimer::singleShot(0, [] {
        if (auto *m = QApplication::activeModalWidget())
            m->close();
    });
    h.pongoDiseno();
    EXPECT_EQ(h.lista().size(), 1);

    // A new window, since the first one had its lower list emptied by hand. Both work on the same
    // queue and the same pending deletions.
    designer::HuerfanosCons otra(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    otra.open();
    otra.window().setListSelection(LISTACONTROLES, 1);
    otra.pongoDiseno();
    // The layout comes from the orphan's row: created at 5,6 with a width of 700, then moved to x
    // 1234 by the fixture. The control itself started at 100,50 with a width of 400.
    const store::QControlesEntry &e = s.ws.QCONTROLES.at(posicion(cabecera));
    EXPECT_EQ(e.POSICIONX, 1234);
    EXPECT_EQ(e.POSICIONY, 6);
    EXPECT_EQ(e.LARGO, 700);
    EXPECT_EQ(e.TEXTO, "Nuevo"); // its own text stays
    EXPECT_EQ(s.ws.QCONTROLES.at(posicion(detalle)).POSICIONX, 10);
    EXPECT_TRUE(otra.lista().isEmpty());
    EXPECT_EQ(borrados, std::vector<int32_t>{viejo});
    // cambiadas() gives queue positions, not stored ids, so the id has to go through posicion()
    // before comparing.
    EXPECT_EQ(otra.cambiadas(), QList<int>{posicion(cabecera)});
    EXPECT_EQ(fila(s, viejo)->IDSECCION, -1) << "nothing is written before the design is accepted";
}

TEST_F(Huerfanos, ChoosingAnotherOrphanOffersTheControlsOfItsBand)
{
    using namespace designer::huerfanos;
    // A second orphan, this one in DETALLE at x 77. The fixture loaded the queue before this row
    // existed, hence the reload that follows.
    huerfano(s, s.control("LPrueba", "DETALLE", "T", 7, 8, 300, 166, "?OTRO", "Otro"), 77);
    designer::CARGOCOLACONTROLES(s.dic, s.ws, "LPrueba");
    designer::HuerfanosCons h(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    h.open();
    ASSERT_EQ(h.lista().size(), 2);
    ASSERT_EQ(h.lista()[0].USE, "?OTRO"); // DETALLE sorts before HEADER
    EXPECT_EQ(h.window().listCount(LISTACONTROLES), 1);
    EXPECT_EQ(h.window().text(TITULOCONTROLES),
              "Controles de la sección DETALLE que pueden tomar el diseño de ?OTRO:");

    // The user clicks the orphan of the header.
    auto *lista = static_cast<QTreeWidget *>(h.window().widget(LISTAHUERFANOS));
    // Qt counts tree items from 0 while the window counts list rows from 1: item 1 here is the row
    // that listSelection reports as 2.
    const QRect fila2 = lista->visualItemRect(lista->topLevelItem(1));
    // Item views take mouse events on their viewport, and visualItemRect gives coordinates in it,
    // so the click goes there and not to the tree widget itself.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila2.center());
    EXPECT_EQ(h.window().listSelection(LISTAHUERFANOS), 2);
    EXPECT_EQ(h.window().text(TITULOCONTROLES),
              "Controles de la sección HEADER que pueden tomar el diseño de ?VIEJO:");
    h.window().setListSelection(LISTACONTROLES, 1);
    h.pongoDiseno();
    // The layout went to the header's control, and the detail's control keeps its x of 10 although
    // its band was the one offered first.
    EXPECT_EQ(s.ws.QCONTROLES.at(posicion(cabecera)).POSICIONX, 1234);
    EXPECT_EQ(s.ws.QCONTROLES.at(posicion(detalle)).POSICIONX, 10);
}

TEST_F(Huerfanos, BorrarTakesTheOrphanOffTheList)
{
    designer::HuerfanosCons h(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    h.open();
    h.window().setListSelection(designer::huerfanos::LISTAHUERFANOS, 1);
    h.borro();
    // borro() takes the orphan off the open list at once and adds its id to the pending deletions.
    // With the list empty, the help text changes and both buttons are switched off.
    EXPECT_TRUE(h.lista().isEmpty());
    EXPECT_EQ(borrados, std::vector<int32_t>{viejo});
    EXPECT_EQ(h.window().text(designer::huerfanos::AYUDA), "Este listado no tiene controles huérfanos.");
    EXPECT_FALSE(h.window().enabled(designer::huerfanos::BORRAR));
    EXPECT_FALSE(h.window().enabled(designer::huerfanos::PONER));
    // Opened again in the same design, it no longer lists it.
    designer::HuerfanosCons otra(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    EXPECT_TRUE(otra.lista().isEmpty());
}

TEST_F(Huerfanos, RestaurarPutsBackWhatTheDeclarationGives)
{
    auto f = fila(s, cabecera);
    // Only the declaration text changes; the row's own position stays at 100,50. What comes from
    // the declaration can then be told apart from what the row already had.
    f->LINE = "STRING('Titulo'),AT(30,40,500,200),USE(?NUEVO),FONT('Arial',9,,),CENTER";
    s.rewrite(*f);
    designer::CARGOCOLACONTROLES(s.dic, s.ws, "LPrueba");
    const int p = posicion(cabecera);
    // get() copies the entry into the QCONT buffer and put() writes the buffer back. The region
    // number set between them is how ControlesUPD finds its entry, so 77 has to match the number
    // passed to it.
    s.ws.QCONTROLES.get(p);
    s.ws.QCONT.REGION = 77;
    s.ws.QCONTROLES.put();
    designer::ControlesUPD d(s.ws.QCONTROLES, 77);
    // The window asks for the row through this function, by stored id. False means the row is
    // gone, and then r is left untouched.
    d.setDeclaracion([&](int32_t id, store::DvlicoRecord &r) {
        auto leida = fila(s, id);
        if (leida)
            r = *leida;
        return bool(leida);
    });
    d.open();
    d.restauro();
    // AT(30,40,500,200) gives x 30, y 40 and width 500. These values are in the QCONT buffer; the
    // queue entry still has x 100 until aceptar() writes the buffer to it.
    EXPECT_EQ(s.ws.QCONT.POSICIONX, 30);
    EXPECT_EQ(s.ws.QCONT.POSICIONY, 40);
    EXPECT_EQ(s.ws.QCONT.LARGO, 500);
    EXPECT_EQ(s.ws.QCONT.TEXTO, "Titulo");
    EXPECT_EQ(s.ws.QCONT.LETRA, "Arial");
    EXPECT_EQ(s.ws.QCONT.ALINEADO, "CENTER");
    EXPECT_EQ(s.ws.QCONTROLES.at(p).POSICIONX, 100) << "the entry changes on Aceptar only";
    d.aceptar();
    EXPECT_EQ(s.ws.QCONTROLES.at(p).POSICIONX, 30);
}

// The sample export re-imported after the application dropped a rule of the header
// and renamed the date prompt of the footer: the window lists both orphans, with the
// controls of the report below; "Propiedades" of a control offers "Restaurar".
TEST(HuerfanosMuestra, AReimportedSampleShowsItsOrphansAndTheControlsThatCanTakeThem)
{
    test::Store s;
    QFile f(test::samplePath(QStringLiteral("clientes.txa")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString txa = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(s.importTxa(s.file("v1.txa", txa.toUtf8())).exito());
    const qsizetype desde = txa.indexOf(QStringLiteral("NAME LClientes"));
    // The search starts at the report's name, so an equal line earlier in the export is passed
    // over. The assert below also catches a text that is not found, since -1 is not greater than
    // desde.
    const qsizetype raya = txa.indexOf(QStringLiteral("LINE,AT(5,26,195,0),USE(?LINE1)"), desde);
    ASSERT_GT(raya, desde);
    // Cuts the whole line with its closing newline. With newlines at 10 and 50 it removes 40
    // characters from 11, that is 11 to 50, and the next line moves up into its place.
    txa.remove(txa.lastIndexOf(QLatin1Char('\n'), raya) + 1,
               txa.indexOf(QLatin1Char('\n'), raya) - txa.lastIndexOf(QLatin1Char('\n'), raya));
    const qsizetype fecha = txa.indexOf(QStringLiteral("USE(?REPORTDATEPROMPT)"), desde);
    ASSERT_GT(fecha, desde);
    // 22 is the length of USE(?REPORTDATEPROMPT), so exactly that text is replaced and the rest of
    // the declaration stays.
    txa.replace(fecha, 22, QStringLiteral("USE(?FECHA)"));
    // Importing the changed text over the first import is what makes the orphans: the two controls
    // it no longer names stay in the store.
    ASSERT_TRUE(s.importTxa(s.file("v2.txa", txa.toUtf8())).exito());

    designer::CARGOCOLACONTROLES(s.dic, s.ws, "LClientes");
    std::vector<int32_t> borrados;
    designer::HuerfanosCons h(s.dic, "LClientes", s.ws.QCONTROLES, borrados);
    h.open();
    QApplication::processEvents();
    test::shot(*h.window().widget(), "huerfanos");
    ASSERT_EQ(h.lista().size(), 2);
    QStringList usos;
    for (const auto &o : h.lista())
        usos << o.NOMBRESECCION.clip() + " " + o.USE.clip();
    // Sorted so that this comparison does not depend on the order of the list, which is checked on
    // its own below.
    usos.sort();
    EXPECT_EQ(usos, (QStringList{"FOOTER ?REPORTDATEPROMPT", "HEADER ?LINE1"}));
    // The renamed prompt, with the orphan's text, is offered first.
    ASSERT_EQ(h.lista()[0].USE, "?REPORTDATEPROMPT");
    auto *abajo = static_cast<QTreeWidget *>(h.window().widget(designer::huerfanos::LISTACONTROLES));
    ASSERT_GT(h.window().listSelection(designer::huerfanos::LISTACONTROLES), 0);
    EXPECT_EQ(abajo->currentItem()->text(0).trimmed(), "?FECHA");

    // "Propiedades" of the renamed prompt, moved by the user.
    int posicion = 0;
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i)
        if (s.ws.QCONTROLES.at(i).NOMBRE == "?FECHA")
            posicion = i;
    ASSERT_GT(posicion, 0);
    // Gives the entry a region number for the window to find it by, and an x of 9 as if the user
    // had moved it. "Restaurar" must bring the 3 of the declaration back.
    s.ws.QCONTROLES.get(posicion);
    s.ws.QCONT.REGION = 77;
    s.ws.QCONT.POSICIONX = 9;
    s.ws.QCONTROLES.put();
    designer::ControlesUPD d(s.ws.QCONTROLES, 77);
    d.setDeclaracion([&](int32_t id, store::DvlicoRecord &r) {
        for (const auto &c : s.controls())
            if (c.IDLISTADOFINAL == id) {
                r = c;
                return true;
            }
        return false;
    });
    d.open();
    d.window().selectTab(designer::propiedades::SHEET, designer::propiedades::TABPOSICION);
    QApplication::processEvents();
    test::shot(*d.window().widget(), "propiedades");
    EXPECT_TRUE(d.window().enabled(designer::propiedades::BTNRESTAURAR));
    d.restauro();
    QApplication::processEvents();
    test::shot(*d.window().widget(), "propiedades-restaurado");
    EXPECT_EQ(s.ws.QCONT.POSICIONX, 3);
    d.cancelar();
}

} // namespace
