/*
 * Checks the scanner that turns the lines of an export into report declarations. Lines go in one
 * at a time through TOMOLINEA, whose result says whether a section opened or closed, a name was
 * read or a declaration is complete in LINEA. After a complete one the caller takes LINEA and
 * calls TERMINODECLARACION before the next line. The report name and an unfinished declaration
 * live in the scanner between calls, so the order of the lines matters. One table of cases drives
 * two tests: one compares the declarations, the other compares the scanner with miroLinea.
 */
#include "import/lectortxa.h"

#include <QStringList>
#include <gtest/gtest.h>

using dorvel::import::LECTORTXA;

namespace {

// Feeds lines to a scanner; returns each complete declaration as "name|declaration".
QStringList declaraciones(const QStringList &lineas, LECTORTXA *lector = nullptr)
{
    LECTORTXA propio;
    LECTORTXA &l = lector ? *lector : propio;
    QStringList out;
    for (const QString &linea : lineas) {
        // Section starts, section ends and names come back as other steps and are passed over
        // here. A declaration still open when the lines run out is not returned.
        if (l.TOMOLINEA(linea) == LECTORTXA::DECLARACION) {
            // The name is read when the declaration completes, not when it begins. One opened
            // under A and finished under B is therefore listed as "B|...".
            out << l.NOMBRELISTADO.clip() + QLatin1Char('|') + l.LINEA;
            l.TERMINODECLARACION();
        }
    }
    return out;
}

// An expected entry is "name|declaration", so one that starts with the bar has a blank name.
struct Caso {
    const char *nombre;
    QStringList lineas;
    QStringList esperado;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the bytes of the
// struct.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

class Lector : public ::testing::TestWithParam<Caso> {};

TEST_P(Lector, GivesTheDeclarations)
{
    EXPECT_EQ(declaraciones(GetParam().lineas), GetParam().esperado);
}

// A scanner that only looks at the lines (the look ahead of the import) says the same
// of sections and names as the one that joins the declarations, line for line.
TEST_P(Lector, ALookAtTheLinesFindsTheSameSectionsAndNames)
{
    // Each scanner carries state from line to line, so the two ways of reading need an object
    // each.
    LECTORTXA lee, mira;
    for (const QString &linea : GetParam().lineas) {
        LECTORTXA::PASO paso = lee.TOMOLINEA(linea);
        if (paso == LECTORTXA::DECLARACION) {
            lee.TERMINODECLARACION();
            // miroLinea answers NADA where TOMOLINEA completes a declaration, so that step is
            // mapped before comparing. The other steps must agree as they are.
            paso = LECTORTXA::NADA;
        }
        EXPECT_EQ(mira.miroLinea(linea), paso) << linea.toStdString();
        EXPECT_EQ(mira.NOMBRELISTADO.clip(), lee.NOMBRELISTADO.clip()) << linea.toStdString();
        EXPECT_EQ(mira.ENDECLARACION, lee.ENDECLARACION) << linea.toStdString();
    }
}

// Blanks before a final bar go when the next piece is joined: "AT(0,0,100,20),  |" and
// "USE(CLI:X),TRN" give "AT(0,0,100,20),USE(CLI:X),TRN". A text split with "&|" loses the inner
// quotes and the ampersand if the next line starts with a quote: 'Listado ', 'de ' and 'clientes'
// become 'Listado de clientes'. If it doesn't, the ampersand stays. "ENDING,USE(?E)" is skipped as
// an END line because the first three letters decide.
INSTANTIATE_TEST_SUITE_P(
    Casos, Lector,
    ::testing::Values(
        Caso{"the example section",
             {"[PROCEDURE]", "NAME LClientes", "[REPORT]",
              "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),THOUS",
              "  HEADER,AT(1000,500,6000,1000),USE(?Header)",
              "    STRING('Listado de Clientes'),AT(2000,100,3000,250),USE(?String1),CENTER", "  END",
              "Detail DETAIL,AT(,,6000,250),USE(?Detail)", "    STRING(@s40),AT(100,0,3000,200), |",
              "      USE(CLI:RAZONSOCIAL)", "  END", "END", "[END]"},
             {"LClientes|Report "
              "REPORT,AT(1000,1500,6000,9000),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),THOUS",
              "LClientes|HEADER,AT(1000,500,6000,1000),USE(?Header)",
              "LClientes|STRING('Listado de Clientes'),AT(2000,100,3000,250),USE(?String1),CENTER",
              "LClientes|Detail DETAIL,AT(,,6000,250),USE(?Detail)",
              "LClientes|STRING(@s40),AT(100,0,3000,200),USE(CLI:RAZONSOCIAL)"}},
        Caso{"outside a section nothing is a declaration",
             {"[PROCEDURE]", "NAME Main", "[WINDOW]", "Win WINDOW('x'),AT(0,0,10,10)",
              "  BUTTON('OK'),USE(?OK)"},
             {}},
        Caso{"a continuation mark after two blanks; only a final bar continues",
             {"[REPORT]", "STRING(@s20),AT(0,0,100,20),  |", "USE(CLI:X),TRN", "Report REPORT,AT(1,2,3,4),MM",
              "HEADER,USE(?H)"},
             {"|STRING(@s20),AT(0,0,100,20),USE(CLI:X),TRN", "|Report REPORT,AT(1,2,3,4),MM",
              "|HEADER,USE(?H)"}},
        Caso{"a quoted text split over lines keeps its blanks",
             {"[REPORT]", "   STRING('Ora Razon ' &|", "     'Social'),AT(174,20,30,4),USE(?T5)",
              "STRING('Listado ' &|", "'de ' &|", "'clientes'),AT(1,1,1,1)"},
             {"|STRING('Ora Razon Social'),AT(174,20,30,4),USE(?T5)",
              "|STRING('Listado de clientes'),AT(1,1,1,1)"}},
        Caso{"a split text followed by something other than a quote is kept as written",
             {"[REPORT]", "STRING('A' &|", "CLIP(x)),USE(?A)"},
             {"|STRING('A' &CLIP(x)),USE(?A)"}},
        Caso{"END lines are ignored inside and outside, whatever follows",
             {"[REPORT]", "  ENDING,USE(?E)", "END", "   END !band", "BOX,USE(?B)", "[END]", "END"},
             {"|BOX,USE(?B)"}},
        Caso{"a section ends at any other section header",
             {"[PROCEDURE]", "NAME R1", "[REPORT]", "BOX,USE(?B)", "[WINDOW]", "BUTTON('x'),USE(?X)",
              "[FORMULA]", "! STRING(@s10),USE(LOC:Y)", "[PROCEDURE]", "NAME W2", "[DATA]",
              "! STRING(@s4),USE(LOC:Z)"},
             {"R1|BOX,USE(?B)"}},
        Caso{"data section headers that start like [REPORT] do not open a section",
             {"[REPORTCONTROLS]", "! STRING(@n-14),USE(LOC:MINIMO),RIGHT(1)"},
             {}},
        Caso{"an empty line inside a section is an empty declaration",
             {"[REPORT]", "BOX,USE(?B)", "", "   ", "[END]"},
             {"|BOX,USE(?B)", "|", "|"}},
        Caso{"a declaration open at [END] is continued in the next section",
             {"[PROCEDURE]", "NAME A", "[REPORT]", "STRING(@s1), |", "[END]", "[PROCEDURE]", "NAME B",
              "[REPORT]", "USE(?S),AT(1,2,3,4)"},
             {"B|STRING(@s1),USE(?S),AT(1,2,3,4)"}},
        Caso{"a name line must directly follow [PROCEDURE]",
             {"[PROCEDURE]", "NAME First", "[PROCEDURE]", "[COMMON]", "NAME Second", "[REPORT]",
              "BOX,USE(?B)"},
             {"First|BOX,USE(?B)"}},
        Caso{"a name starts at the sixth character",
             {"[PROCEDURE]", "NAME  LClientes   ", "[REPORT]", "BOX,USE(?B)"},
             {" LClientes|BOX,USE(?B)"}},
        Caso{
            "a section before any procedure has a blank name", {"[REPORT]", "BOX,USE(?B)"}, {"|BOX,USE(?B)"}},
        Caso{"END lines do not break the name pair",
             {"[PROCEDURE]", "  END", "NAME Kept", "[REPORT]", "BOX,USE(?B)"},
             {"Kept|BOX,USE(?B)"}},
        Caso{"[END] with blanks or alone closes; [END]x closes as a header",
             {"[REPORT]", "BOX,USE(?1)", "[END]   ", "BOX,USE(?2)", "[REPORT]", "BOX,USE(?3)", "[END]x",
              "BOX,USE(?4)"},
             {"|BOX,USE(?1)", "|BOX,USE(?3)"}}));

TEST(LectorLargo, DeclarationIsCutAtTwoThousandCharacters)
{
    QStringList lineas{"[REPORT]", "STRING(@s1),AT(1,1,1,1), |"};
    for (int i = 0; i < 30; ++i)
        lineas << QString(100, QLatin1Char('x')) + QStringLiteral(" |");
    // Having no bar, this line completes the declaration; without it the list would come back
    // empty. Thirty pieces of 100 characters have passed the limit by then, so its USE is lost.
    lineas << QStringLiteral("USE(?Final)");
    const QStringList d = declaraciones(lineas);
    ASSERT_EQ(d.size(), 1);
    // The 1 is the bar that declaraciones puts after the blank name.
    EXPECT_EQ(d[0].size(), 1 + 2000);
    EXPECT_FALSE(d[0].contains(QStringLiteral("USE(")));
}

TEST(LectorLargo, LongLineArrivesWhole)
{
    // The cut also applies to one line without continuation: 24 characters of declaration and 5000
    // of filler leave the 24 and 1976 of the filler.
    const QString larga = QStringLiteral("BOX,AT(1,2,3,4),USE(?B),") + QString(5000, QLatin1Char('y'));
    const QStringList d = declaraciones({"[REPORT]", larga});
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0], QLatin1Char('|') + larga.left(2000));
}

TEST(LectorEstado, MarkersReportSectionsAndKeepTheOpenDeclaration)
{
    LECTORTXA l;
    EXPECT_EQ(l.TOMOLINEA("[REPORT]"), LECTORTXA::INICIO);
    EXPECT_EQ(l.TOMOLINEA("BOX,AT(1,1,1,1), |"), LECTORTXA::NADA);
    EXPECT_TRUE(l.PEGAR);
    // The section closes, but the unfinished declaration and its PEGAR flag are kept for the next
    // section.
    EXPECT_EQ(l.TOMOLINEA("[END]"), LECTORTXA::FIN);
    EXPECT_TRUE(l.PEGAR);
    // The bar is already gone while the blank before it is still there; it is dropped when the
    // next piece is joined.
    EXPECT_EQ(l.LINEA, QStringLiteral("BOX,AT(1,1,1,1), "));
    // FIN answers the [END] that closes an open section; a second one has nothing to close.
    EXPECT_EQ(l.TOMOLINEA("[END]"), LECTORTXA::NADA);
    EXPECT_EQ(l.TOMOLINEA("[PROCEDURE]"), LECTORTXA::NADA);
    EXPECT_EQ(l.TOMOLINEA("NAME X"), LECTORTXA::NOMBRE);
    // The name line does not replace the marker that came before it.
    EXPECT_EQ(l.LINEAANTERIOR, "[PROCEDURE]");
}

} // namespace
