// Orphans in the designer: not drawn, left alone by "Aceptar", listed in "Controles
// huérfanos" to be deleted or to give their layout to a control; and "Restaurar".
#include "designer/cargocolacontroles.h"
#include "designer/controlesupd.h"
#include "designer/huerfanos.h"
#include "disenador.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::DisenadorTest;

namespace {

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
    auto f = fila(s, id);
    ASSERT_TRUE(f);
    f->IDSECCION = -1;
    f->X = x;
    s.rewrite(*f);
}

using HuerfanosDisenador = DisenadorTest;

TEST_F(HuerfanosDisenador, AnOrphanIsNotDrawnAndAceptarLeavesIt)
{
    t.control("?A", "T", 180, 180, 400, 166);
    const int32_t viejo = t.control("?VIEJO", "T", 360, 360, 400, 166);
    huerfano(t.s, viejo, 999);
    const auto antes = fila(t.s, viejo);
    t.open();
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
    t.d->huerfanosBorrados().push_back(viejo);
    ASSERT_TRUE(t.d->aceptar());
    EXPECT_FALSE(fila(t.s, viejo));
}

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
    int posicion(int32_t id)
    {
        for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i)
            if (s.ws.QCONTROLES.at(i).IDLISTADOFINAL == id)
                return i;
        return 0;
    }
    int32_t cabecera = 0, detalle = 0, viejo = 0;
    std::vector<int32_t> borrados;
};

TEST_F(Huerfanos, TheListPutsAnOrphansLayoutOnAControlOfItsBandOnly)
{
    designer::HuerfanosCons h(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    h.open();
    ASSERT_EQ(h.lista().size(), 1);
    EXPECT_EQ(h.lista()[0].USE, "?VIEJO");
    h.window().setListSelection(designer::huerfanos::LISTAHUERFANOS, 1);

    // A control of another band does not take it (a message says so).
    h.window().setListSelection(designer::huerfanos::LISTACONTROLES, posicion(detalle));
    QTimer::singleShot(0, [] {
        if (auto *m = QApplication::activeModalWidget())
            m->close();
    });
    h.pongoDiseno();
    EXPECT_EQ(h.lista().size(), 1);
    EXPECT_EQ(s.ws.QCONTROLES.at(posicion(detalle)).POSICIONX, 10);

    h.window().setListSelection(designer::huerfanos::LISTACONTROLES, posicion(cabecera));
    h.pongoDiseno();
    const store::QControlesEntry &e = s.ws.QCONTROLES.at(posicion(cabecera));
    EXPECT_EQ(e.POSICIONX, 1234);
    EXPECT_EQ(e.POSICIONY, 6);
    EXPECT_EQ(e.LARGO, 700);
    EXPECT_EQ(e.TEXTO, "Nuevo"); // its own text stays
    EXPECT_TRUE(h.lista().isEmpty());
    EXPECT_EQ(borrados, std::vector<int32_t>{viejo});
    EXPECT_EQ(h.cambiadas(), QList<int>{posicion(cabecera)});
    EXPECT_EQ(fila(s, viejo)->IDSECCION, -1) << "nothing is written before the design is accepted";
}

TEST_F(Huerfanos, BorrarTakesTheOrphanOffTheList)
{
    designer::HuerfanosCons h(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    h.open();
    h.window().setListSelection(designer::huerfanos::LISTAHUERFANOS, 1);
    h.borro();
    EXPECT_TRUE(h.lista().isEmpty());
    EXPECT_EQ(borrados, std::vector<int32_t>{viejo});
    // Opened again in the same design, it no longer lists it.
    designer::HuerfanosCons otra(s.dic, "LPrueba", s.ws.QCONTROLES, borrados);
    EXPECT_TRUE(otra.lista().isEmpty());
}

TEST_F(Huerfanos, RestaurarPutsBackWhatTheDeclarationGives)
{
    auto f = fila(s, cabecera);
    f->LINE = "STRING('Titulo'),AT(30,40,500,200),USE(?NUEVO),FONT('Arial',9,,),CENTER";
    s.rewrite(*f);
    designer::CARGOCOLACONTROLES(s.dic, s.ws, "LPrueba");
    const int p = posicion(cabecera);
    s.ws.QCONTROLES.get(p);
    s.ws.QCONT.REGION = 77;
    s.ws.QCONTROLES.put();
    designer::ControlesUPD d(s.ws.QCONTROLES, 77);
    d.setDeclaracion([&](int32_t id, store::DvlicoRecord &r) {
        auto leida = fila(s, id);
        if (leida)
            r = *leida;
        return bool(leida);
    });
    d.open();
    d.restauro();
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

} // namespace
