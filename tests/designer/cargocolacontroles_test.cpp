// Loading a report's control rows into the working set.
#include "designer/cargocolacontroles.h"
#include "store.h"

#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Store;

using CargoColaControles = dorvel::test::StoreTest;

TEST_F(CargoColaControles, EntriesInBandOrderWithBandKindsAndDetailWidth)
{
    s.report("LPrueba");
    s.band("LPrueba", "Report", "R", 9000, 7000);
    s.band("LPrueba", "HEADER", "H", 1000);
    s.band("LPrueba", "DETALLE", "D", 200);
    const int32_t det = s.control("LPrueba", "DETALLE", "D", 0, 0, 0, 200, "DETALLE");
    const int32_t hdr = s.control("LPrueba", "HEADER", "T", 100, 50, 400, 166, "?STR1", "INTERNO");
    const QString largo = QString(60, QLatin1Char('x'));
    const int32_t var = s.control("LPrueba", "DETALLE", "V", 10, 20, 300, 166, "CLI:INTERNO", largo);
    s.control("LPrueba", "SINBANDA", "T", 1, 1, 1, 1, "?X", "x");

    const int32_t ancho = designer::CARGOCOLACONTROLES(s.dic, s.ws, "LPrueba");
    EXPECT_EQ(ancho, 7000);
    auto &q = s.ws.QCONTROLES;
    ASSERT_EQ(q.records(), 4);
    const int32_t order[] = {det, var, hdr};
    for (int i = 0; i < 3; ++i) {
        q.get(i + 1);
        EXPECT_EQ(s.ws.QCONT.IDLISTADOFINAL, order[i]) << "grouped by band name, then table order";
        EXPECT_EQ(s.ws.QCONT.TIPO, "R");
        EXPECT_EQ(s.ws.QCONT.CONTROL, 0);
    }
    q.get(1);
    EXPECT_EQ(s.ws.QCONT.LARGO, 7000) << "a detail band without width takes the report's";
    EXPECT_EQ(s.ws.QCONT.TIPOSECCION, "D");
    q.get(2);
    EXPECT_EQ(s.ws.QCONT.TEXTO.clip(), largo);
    EXPECT_EQ(s.ws.QCONT.VARIABLE.clip(), largo.left(50));
    EXPECT_EQ(s.ws.QCONT.NOMBRE, "CLI:INTERNO");
    q.get(4);
    EXPECT_EQ(s.ws.QCONT.NOMBRESECCION, "SINBANDA");
    EXPECT_TRUE(s.ws.QCONT.TIPOSECCION.isBlank()) << "no band row: blank band kind";
}

TEST_F(CargoColaControles, StopsAtANameThatDiffersOnlyInCase)
{
    s.report("LPrueba");
    s.control("LPrueba", "A", "T", 0, 0, 0, 0, "?A");
    s.control("LPRUEBA", "B", "T", 0, 0, 0, 0, "?B");
    s.control("LPrueba", "C", "T", 0, 0, 0, 0, "?C");
    designer::CARGOCOLACONTROLES(s.dic, s.ws, "LPrueba");
    ASSERT_EQ(s.ws.QCONTROLES.records(), 1);
    s.ws.QCONTROLES.get(1);
    EXPECT_EQ(s.ws.QCONT.NOMBRE, "?A");
}

TEST_F(CargoColaControles, ReportWithoutControlsGivesAnEmptyWorkingSet)
{
    s.report("LVacio");
    s.ws.QCONTROLES.add(); // left over from an earlier opening
    EXPECT_EQ(designer::CARGOCOLACONTROLES(s.dic, s.ws, "LVacio"), 0);
    EXPECT_EQ(s.ws.QCONTROLES.records(), 0);
}
