// Control rows: numbering, kinds, defaults and the merge with an earlier import.
#include "store.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Store;

using Componentes = dorvel::test::StoreTest;
using Reimportacion = dorvel::test::StoreTest;

namespace {

// Imports short exports and checks the control rows they leave: index, control and region numbers,
// kind and default sizes, and how a later import is matched with rows already stored. This helper
// wraps declarations in a procedure with one report section, s.txa() writes the lines to a file,
// s.importTxa() reads it and s.controls() returns the rows. The tests of a second import change a
// row through s.rewrite(), as the designer would, and import again. Where nothing may change, they
// compare whole dumps taken before and after, so the first dump must follow the rewrite.
QStringList seccion(const QStringList &declaraciones, const QString &nombre = QStringLiteral("Rep"))
{
    return QStringList{"[PROCEDURE]", "NAME " + nombre, "[REPORT]"} + declaraciones + QStringList{"[END]"};
}

// The REPORT line and the BOX have no USE and make no row, which leaves three controls: ?Header,
// ?String1 and CLI:RAZONSOCIAL. Other tests change this list by position, so the order of its
// lines matters.
const QStringList PRIMERO = {
    "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),FONT('Arial',10,,),THOUS",
    "  HEADER,AT(1000,500,6000,1000),USE(?Header)",
    "    STRING('Listado'),AT(2000,100,3000,250),USE(?String1),CENTER",
    "    STRING(@s40),AT(100,300,3000,200),USE(CLI:RAZONSOCIAL)",
    "    BOX,AT(0,0,6000,1000)",
    "  END",
    "END",
};

TEST_F(Componentes, NumbersOnlyDeclarationsWithAUse)
{
    ASSERT_TRUE(s.importTxa(s.txa(seccion(PRIMERO))).exito());
    const auto filas = s.controls();
    ASSERT_EQ(filas.size(), 3);
    // Index, CONTROL and REGION of each row. A declaration uses up two numbers, one for each of
    // the last two. The REPORT line takes 101 and 102 though it makes no row, so ?Header starts at
    // 103; it takes no index, so ?Header has 0.
    const int numeros[][3] = {{0, 103, 104}, {1, 105, 106}, {2, 107, 108}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(filas[i].IDSECCION, numeros[i][0]);
        EXPECT_EQ(filas[i].CONTROL, numeros[i][1]);
        EXPECT_EQ(filas[i].REGION, numeros[i][2]);
        EXPECT_EQ(filas[i].NOMBRELISTADO, "Rep");
        EXPECT_EQ(filas[i].TIPOSECCION, "H");
        EXPECT_EQ(filas[i].SECTOR, "H");
        EXPECT_EQ(filas[i].NOMBRESECCION, "HEADER");
        // Row keys count up from 1 in the order the rows are stored.
        EXPECT_EQ(filas[i].IDLISTADOFINAL, i + 1);
    }
    EXPECT_EQ(filas[0].TIPODATO, "H");
    // A STRING with quoted text is kind T; one with a picture such as @s40 is kind V.
    EXPECT_EQ(filas[1].TIPODATO, "T");
    EXPECT_EQ(filas[2].TIPODATO, "V");
}

struct Caso {
    const char *linea;
    const char *tipo; // "" when no row is made
    // Expected LARGO, ALTO and OCULTA; not looked at when no row is made.
    int largo, alto, oculta;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Caso. Failures
// then show the declaration instead of raw bytes.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.linea;
}

class Clase : public ::testing::TestWithParam<Caso> {};

TEST_P(Clase, KindDefaultsAndHidden)
{
    const Caso &c = GetParam();
    // The fixture holds no store, so each case opens its own and starts with no rows.
    Store s;
    ASSERT_TRUE(s.importTxa(s.txa(seccion({QString::fromLatin1(c.linea)}))).exito());
    const auto filas = s.controls();
    if (!*c.tipo) {
        EXPECT_TRUE(filas.isEmpty());
        // With no row there is nothing to index below.
        return;
    }
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].TIPODATO.clip(), QString::fromLatin1(c.tipo));
    EXPECT_EQ(filas[0].LARGO, c.largo);
    EXPECT_EQ(filas[0].ALTO, c.alto);
    EXPECT_EQ(filas[0].OCULTA, c.oculta);
}

// Blank sizes take defaults, so AT(100,0,,) gives 400 by 166, while a LINE keeps the zeros written
// for it. HIDE hides a box only together with TRN. A label in front costs a BOX its row but not a
// STRING, and REPORT() makes a row without a USE.
INSTANTIATE_TEST_SUITE_P(Casos, Clase,
                         ::testing::Values(Caso{"STRING(@D6),AT(100,0,,),USE(CLI:FECHAALTA)", "V", 400, 166,
                                                0},
                                           Caso{"LINE,AT(0,0,7500,0),USE(?Line1)", "L", 7500, 0, 0},
                                           Caso{"LINE,AT(0,0,0,0),USE(?Line2)", "L", 0, 0, 0},
                                           Caso{"STRING('Total:'),AT(1,2,3,4),USE(?String3)", "T", 3, 4, 0},
                                           Caso{"BOX,AT(1,2,3,4),USE(?Box1),HIDE", "B", 3, 4, 0},
                                           Caso{"BOX,AT(1,2,3,4),USE(?Box1),HIDE,TRN", "B", 3, 4, 1},
                                           Caso{"Total STRING(@N10.2),AT(1,2,3,4),USE(?Tot)", "V", 3, 4, 0},
                                           Caso{"Box1 BOX,AT(1,2,3,4),USE(?Box1)", "", 0, 0, 0},
                                           Caso{"IMAGE('logo.bmp'),AT(1,2,3,4),USE(?Image1)", "I", 3, 4, 0},
                                           Caso{"TEXT,AT(1,2,3,4),USE(CLI:OBSERVACIONES)", "O", 3, 4, 0},
                                           Caso{"FOOTER,AT(1,2,3,4),USE(?Footer)", "P", 3, 4, 0},
                                           Caso{"FORM,AT(1,2,3,4),USE(?Form)", "F", 3, 4, 0},
                                           Caso{"Grupo DETAIL,AT(1,2,3,4),USE(?Grupo)", "D", 3, 4, 0},
                                           Caso{"Rep REPORT(),AT(1,2,3,4)", "R", 3, 4, 0},
                                           Caso{"PROGRESS,AT(1,2,3,4),USE(?P)", "", 0, 0, 0}));

TEST_F(Componentes, ALabelledBoxTakesAnIndexButNoRow)
{
    ASSERT_TRUE(s.importTxa(s.txa(seccion({"Box1 BOX,AT(1,2,3,4),USE(?Box1)", "BOX,AT(1,2,3,4),USE(?Box2)"})))
                    .exito());
    const auto filas = s.controls();
    ASSERT_EQ(filas.size(), 1);
    // The labelled box used up index 0 and numbers 101 and 102, so ?Box2 gets index 1 and CONTROL
    // 103.
    EXPECT_EQ(filas[0].USE, "?Box2");
    EXPECT_EQ(filas[0].IDSECCION, 1);
    EXPECT_EQ(filas[0].CONTROL, 103);
}

TEST_F(Componentes, TheIndexRestartsAtEveryReportSectionButControlNumbersRunOn)
{
    const QStringList txa = seccion({"BOX,AT(1,2,3,4),USE(?A)", "BOX,AT(1,2,3,4),USE(?B)"}, "Uno") +
                            seccion({"BOX,AT(1,2,3,4),USE(?C)"}, "Dos");
    ASSERT_TRUE(s.importTxa(s.txa(txa)).exito());
    const auto filas = s.controls();
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[2].NOMBRELISTADO, "Dos");
    EXPECT_EQ(filas[2].IDSECCION, 0);
    // ?A took 101 and 102, ?B took 103 and 104, so ?C gets 105 although its index starts again at
    // 0.
    EXPECT_EQ(filas[2].CONTROL, 105);
}

TEST_F(Reimportacion, KeepsWhatTheDesignerChanged)
{
    const QString txa = s.txa(seccion(PRIMERO));
    ASSERT_TRUE(s.importTxa(txa).exito());
    auto movida = s.controls().at(2);
    movida.X = 4321;
    movida.Y = -5;
    movida.LARGO = 999;
    movida.PICTURE = "@s20";
    movida.LETRA = "Courier New";
    movida.OCULTA = 1;
    movida.ALINEADO = "CENTER";
    movida.TIPOSECCION = "D"; // the designer rewrites the band of a control it moved
    s.rewrite(movida);
    // Taken after the rewrite, so the designer's values are what the second import must leave
    // alone.
    const QStringList antes = s.dump();

    const import::RESUMEN res = s.importTxa(txa);
    ASSERT_TRUE(res.exito());
    // All three still match, the moved one included, so a match cannot depend on position, size,
    // picture, font or band.
    EXPECT_EQ(res.coincidentes, 3);
    EXPECT_EQ(res.agregados, 0);
    EXPECT_EQ(s.dump(), antes);
}

TEST_F(Reimportacion, SetsTheIndexAgainWhenDeclarationsMove)
{
    ASSERT_TRUE(s.importTxa(s.txa(seccion(PRIMERO))).exito());
    // A new control in front of the others moves every index by one.
    QStringList segundo = PRIMERO;
    // Position 2 is just after HEADER, so the new box gets index 1 while ?String1 goes from 1 to 2
    // and CLI:RAZONSOCIAL from 2 to 3.
    segundo.insert(2, "    BOX,AT(1,1,1,1),USE(?Nuevo)");
    ASSERT_TRUE(s.importTxa(s.txa(seccion(segundo), "segundo.txa")).exito());
    const auto filas = s.controls();
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[0].IDSECCION, 0);
    EXPECT_EQ(filas[1].IDSECCION, 2);
    EXPECT_EQ(filas[2].IDSECCION, 3);
    EXPECT_EQ(filas[1].CONTROL, 105); // matched rows keep their numbers
    // Rows come back in the order they were stored, not by index, so the new control is last.
    EXPECT_EQ(filas[3].USE, "?Nuevo");
    EXPECT_EQ(filas[3].IDSECCION, 1);
}

TEST_F(Reimportacion, ARenamedControlIsANewRowWithTheControlNumberRaised)
{
    ASSERT_TRUE(s.importTxa(s.txa(seccion(PRIMERO))).exito());
    QStringList cambiado = PRIMERO;
    // Another USE name means another control, even with the same picture and place.
    cambiado[3] = "    STRING(@s40),AT(100,300,2500,200),USE(CLI:DOMICILIO)";
    test::Recorder r;
    ASSERT_TRUE(s.importTxa(s.txa(seccion(cambiado), "cambiado.txa"), &r).exito());
    const auto filas = s.controls();
    ASSERT_EQ(filas.size(), 4);
    EXPECT_EQ(filas[2].LARGO, 3000); // the earlier row stays as it was, an orphan
    EXPECT_EQ(filas[2].CONTROL, 107);
    // An index of -1 marks a row that the latest export no longer declares.
    EXPECT_EQ(filas[2].IDSECCION, -1);
    EXPECT_EQ(filas[3].LARGO, 2500);
    // The new control would get 107, still held by the orphan, so it takes its region number plus
    // 1000: 108 + 1000 = 1108. REGION itself is not raised.
    EXPECT_EQ(filas[3].CONTROL, 1108);
    EXPECT_EQ(filas[3].REGION, 108);
    EXPECT_EQ(filas[3].IDSECCION, 2);
    EXPECT_TRUE(r.avisos.isEmpty());
}

// A new control whose number and number + 1000 are both held by earlier rows.
struct Numeracion {
    // Also the suffix of the test's name, so only letters, digits and underscores will do.
    const char *nombre;
    QList<QStringList> exportaciones;     // imported in turn
    QList<QPair<QString, int32_t>> antes; // control numbers set by hand after the first import
    int32_t control;                      // the new ?Z's number; 0 when it cannot be stored
};

void PrintTo(const Numeracion &n, std::ostream *os)
{
    *os << n.nombre;
}

class NumeroOcupado : public ::testing::TestWithParam<Numeracion> {};

TEST_P(NumeroOcupado, TakesOneAboveTheReportsHighestOrIsReported)
{
    const Numeracion &n = GetParam();
    Store s;
    // One recorder serves all the imports of a case, so the warnings checked at the end are those
    // of the whole run, while res keeps only the last import's outcome.
    test::Recorder r;
    import::RESUMEN res;
    for (qsizetype i = 0; i < n.exportaciones.size(); ++i) {
        res = s.importTxa(s.txa(seccion(n.exportaciones[i]), QStringLiteral("v%1.txa").arg(i)), &r);
        ASSERT_TRUE(res.exito());
        // The numbers are set by hand once, after the first import, so that the next one finds
        // them taken.
        if (i == 0)
            for (auto fila : s.controls())
                for (const auto &[uso, control] : n.antes)
                    if (fila.USE.clip() == uso) {
                        fila.CONTROL = control;
                        s.rewrite(fila);
                    }
    }
    const auto filas = s.controls();
    const auto z = std::find_if(filas.begin(), filas.end(), [](const auto &f) { return f.USE == "?Z"; });
    if (n.control == 0) {
        EXPECT_EQ(z, filas.end());
        EXPECT_EQ(r.avisos, QStringList{"Agregando componentes 0"});
        EXPECT_EQ(res.rechazados, 1);
        // Must leave here: z is the end iterator and the checks below read through it.
        return;
    }
    ASSERT_NE(z, filas.end());
    EXPECT_EQ(z->CONTROL, n.control);
    // ?Z is declared first in its export, so it has index 0 and region 102 whatever CONTROL it
    // ends up with.
    EXPECT_EQ(z->REGION, 102);
    EXPECT_EQ(z->IDSECCION, 0);
    EXPECT_TRUE(r.avisos.isEmpty());
    EXPECT_EQ(res.rechazados, 0);
}

// Boxes that differ in both AT and USE, so no two of them can be taken for each other.
const QString a = "BOX,AT(1,1,1,1),USE(?A)", b = "BOX,AT(2,2,2,2),USE(?B)", c = "BOX,AT(3,3,3,3),USE(?C)",
              n = "BOX,AT(4,4,4,4),USE(?N)", z = "BOX,AT(9,9,9,9),USE(?Z)";

// In the last case ?Z finds 101 held by ?A and 1102 by ?B. The highest number is ?C's 2147483647,
// the largest an int32_t holds, so there is none above it and the row is rejected.
INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroOcupado,
    ::testing::Values(
        // ?N, inserted first, finds 101 held by ?A and takes 1102; ?Z, inserted first
        // in the next export, finds 101 and 1102 held and takes 1103.
        Numeracion{"TwoInsertionsAtTheSamePlace", {{a, b}, {n, a, b}, {z, n, a, b}}, {}, 1103},
        // ?Z finds 101 held by ?A (an orphan now) and 1102 held by ?B.
        Numeracion{"ANumberSetByHand", {{a, b}, {z, b}}, {{"?B", 1102}}, 1103},
        // One above the highest is no number either.
        Numeracion{"NoNumberAboveTheHighest", {{a, b, c}, {z, b, c}}, {{"?B", 1102}, {"?C", 2147483647}}, 0}),
    [](const auto &i) { return std::string(i.param.nombre); });

TEST_F(Reimportacion, EqualDeclarationsOfAReportEachKeepTheirRow)
{
    const QString txa =
        s.txa(seccion({"HEADER,AT(0,0,10,10),USE(?H)", "LINE,AT(1,2,195,0),USE(?Raya)",
                       "Detail DETAIL,AT(,,10,10),USE(?D)", "LINE,AT(1,2,195,0),USE(?Raya)"}));
    ASSERT_TRUE(s.importTxa(txa).exito());
    auto segunda = s.controls().at(3);
    // Makes sure this is the second of the two equal lines, the one in the detail band.
    ASSERT_EQ(segunda.IDSECCION, 3);
    segunda.Y = 7; // the designer moves the rule of the detail band
    s.rewrite(segunda);
    const QStringList antes = s.dump();
    const import::RESUMEN r = s.importTxa(txa);
    EXPECT_EQ(r.coincidentes, 4);
    // If the two equal lines were matched crosswise, their indexes 1 and 3 would change places and
    // the dumps would differ.
    EXPECT_EQ(s.dump(), antes);
}

TEST_F(Reimportacion, AReportTwiceInOneFileIsStoredTwice)
{
    const QStringList una = seccion({"BOX,AT(1,1,1,1),USE(?A)"}, "Doble");
    ASSERT_TRUE(s.importTxa(s.txa(una + una)).exito());
    const auto filas = s.controls();
    // The second section does not match the row the first one has just added, though name and
    // declaration are equal; it gets its own row and the next number, 103.
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0].CONTROL, 101);
    EXPECT_EQ(filas[1].CONTROL, 103);
}

// What one section of a report does to its earlier rows holds for the report's later
// sections in the same run: a row taken stays taken, and a row that only the first
// section left out is no orphan once the second one declares it.
TEST_F(Reimportacion, AReportInTwoSectionsIsMatchedAcrossBoth)
{
    // Only the STRING in the first section depends on the title; the box ?B in the second stays
    // the same in each export.
    const auto dos = [](const char *titulo) {
        return seccion({QStringLiteral("STRING('%1'),AT(1,1,1,1),USE(?A)").arg(QLatin1String(titulo))},
                       "Doble") +
               seccion({"BOX,AT(2,2,2,2),USE(?B)"}, "Doble");
    };
    ASSERT_TRUE(s.importTxa(s.txa(dos("Uno"))).exito());
    auto filas = s.controls();
    ASSERT_EQ(filas.size(), 2);
    filas[0].X = 50; // the user moved ?A
    s.rewrite(filas[0]);

    const import::RESUMEN r = s.importTxa(s.txa(dos("Dos"), "v2.txa"));
    ASSERT_TRUE(r.exito());
    const auto despues = s.controls();
    ASSERT_EQ(despues.size(), 2);
    // The same key shows that the row was updated, not replaced: it takes the new text in LINE and
    // keeps the user's X of 50.
    EXPECT_EQ(despues[0].IDLISTADOFINAL, filas[0].IDLISTADOFINAL);
    EXPECT_EQ(despues[0].LINE, "STRING('Dos'),AT(1,1,1,1),USE(?A)");
    EXPECT_EQ(despues[0].X, 50);
    EXPECT_EQ(despues[0].IDSECCION, 0);
    EXPECT_EQ(despues[1].IDLISTADOFINAL, filas[1].IDLISTADOFINAL);
    // ?A and ?B both have index 0, since each is the first declaration of its own section.
    EXPECT_EQ(despues[1].IDSECCION, 0);
    // Both sections carry the name Doble, so they share one entry in the detail.
    ASSERT_EQ(r.detalle.size(), 1);
    const import::RESUMENLISTADO &d = r.detalle[0];
    EXPECT_EQ(d.nuevos, 0);
    // ?A counts as kept, because its declaration changed on a row the user had edited; ?B counts
    // as unchanged.
    EXPECT_EQ(d.conservados, 1);
    EXPECT_EQ(d.sinCambios, 1);
    // ?B is not in the first section, yet it counts neither as an orphan there nor as recovered by
    // the second.
    EXPECT_EQ(d.huerfanos, 0);
    EXPECT_EQ(d.recuperados, 0);
    EXPECT_TRUE(d.listaHuerfanos.isEmpty());

    // The same export again changes nothing.
    const QStringList antes = s.dump();
    const import::RESUMEN otra = s.importTxa(s.txa(dos("Dos"), "v2b.txa"));
    EXPECT_EQ(s.dump(), antes);
    ASSERT_EQ(otra.detalle.size(), 1);
    // The stored LINE of ?A now equals the export's, so it counts as unchanged too, even with X
    // still at 50.
    EXPECT_EQ(otra.detalle[0].sinCambios, 2);
    EXPECT_EQ(otra.huerfanos(), 0);
}

} // namespace
