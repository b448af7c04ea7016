// Page and band rows.
#include "store.h"

#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::Store;

using Bandas = dorvel::test::StoreTest;
using Paginas = dorvel::test::StoreTest;

namespace {

// Wraps the declarations as the report of one procedure. The name on the NAME line is the one the
// stored rows are looked up by.
QStringList seccion(const QStringList &declaraciones, const QString &nombre = QStringLiteral("Rep"))
{
    return QStringList{"[PROCEDURE]", "NAME " + nombre, "[REPORT]"} + declaraciones + QStringList{"[END]"};
}

// One REPORT declaration and the page row it must give: unit, paper, size and landscape flag.
struct Pagina {
    const char *linea;
    const char *medida, *papel;
    int largo, alto, apaizado;
};

// googletest finds this overload by argument-dependent lookup and shows a failing case by its
// declaration instead of the struct's bytes.
void PrintTo(const Pagina &c, std::ostream *os)
{
    *os << c.linea;
}

class PaginaDe : public ::testing::TestWithParam<Pagina> {};

// Each case needs a store of its own: all of them import a report named Rep, and a second import
// would keep the first page row.
TEST_P(PaginaDe, UnitPaperAndSize)
{
    const Pagina &c = GetParam();
    Store s;
    ASSERT_TRUE(s.importTxa(s.txa(seccion({QString::fromLatin1(c.linea)}))).exito());
    const auto p = s.page(QStringLiteral("Rep"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->MEDIDA.clip(), QString::fromLatin1(c.medida));
    EXPECT_EQ(p->PAPEL.clip(), QString::fromLatin1(c.papel));
    EXPECT_EQ(p->LARGO, c.largo);
    EXPECT_EQ(p->ALTO, c.alto);
    EXPECT_EQ(p->APAIZADO, c.apaizado);
}

// Adjacent literals join, so a case starting with REP has the AT size 6000 by 9000; that pair in
// the expected values means the AT size was kept.
#define REP "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),"
// The size comes from paper and unit together: A4 gives 8250 by 11688 in THOUS and 210 by 297 in
// MM. With CUSTOM, no paper or no unit, and for A3 in MM, the AT size stays. MMReport with no unit
// attribute gives MM, while the font name MMArial beside THOUS leaves THOUS. PAPEL keeps 20
// characters, which cuts PAPER:FANFOLD_STD_GERMAN to PAPER:FANFOLD_STD_GE.
INSTANTIATE_TEST_SUITE_P(
    Casos, PaginaDe,
    ::testing::Values(
        Pagina{REP "PAPER(PAPER:A4),FONT('Arial',10,,),THOUS", "THOUS", "PAPER:A4", 8250, 11688, 0},
        Pagina{REP "PAPER(PAPER:A4),FONT('Arial',10,,),MM", "MM", "PAPER:A4", 210, 297, 0},
        Pagina{REP "PAPER(PAPER:A4),FONT('Arial',10,,),POINTS", "POINTS", "PAPER:A4", 593, 841, 0},
        Pagina{REP "PAPER(PAPER:LETTER),POINTS", "POINTS", "PAPER:LETTER", 611, 791, 0},
        Pagina{REP "PAPER(PAPER:LEGAL),MM", "MM", "PAPER:LEGAL", 216, 356, 0},
        Pagina{REP "PAPER(PAPER:LETTER),MM", "MM", "PAPER:LETTER", 216, 279, 0},
        Pagina{REP "PAPER(PAPER:A3),MM", "MM", "PAPER:A3", 6000, 9000, 0},
        Pagina{REP "PAPER(PAPER:ENV_B6),THOUS,LANDSCAPE", "THOUS", "PAPER:ENV_B6", 6929, 4921, 1},
        Pagina{REP "PAPER(PAPER:FANFOLD_US),THOUS", "THOUS", "PAPER:FANFOLD_US", 4875, 11000, 0},
        Pagina{REP "PAPER(PAPER:FANFOLD_STD_GERMAN),THOUS", "THOUS", "PAPER:FANFOLD_STD_GE", 8500, 12000, 0},
        Pagina{REP "PAPER(PAPER:A4),FONT('Arial',10,,)", "", "PAPER:A4", 6000, 9000, 0},
        Pagina{REP "FONT('Arial',10,,),THOUS", "THOUS", "", 6000, 9000, 0},
        Pagina{REP "PAPER(PAPER:CUSTOM),THOUS", "THOUS", "PAPER:CUSTOM", 6000, 9000, 0},
        Pagina{REP "PAPER(PAPER:A4),THOUS,FONT('MMArial',8,,)", "THOUS", "PAPER:A4", 8250, 11688, 0},
        Pagina{"MMReport REPORT,AT(1,2,3,4),PAPER(PAPER:A4)", "MM", "PAPER:A4", 210, 297, 0},
        Pagina{"Report  REPORT,AT(1,2,3,4),PAPER(PAPER:A4),THOUS", "THOUS", "PAPER:A4", 8250, 11688, 0},
        Pagina{"REPORT,AT(1,2,3,4),LANDSCAPE", "", "", 3, 4, 1}));
#undef REP

TEST_F(Paginas, PageRowTakesPositionAndFont)
{
    const QString txa = s.txa(
        seccion({"Report REPORT,AT(1000,1500,6000,9000),FONT('Arial',10,COLOR:Black,FONT:bold),THOUS"}));
    ASSERT_TRUE(s.importTxa(txa).exito());
    const auto p = s.page(QStringLiteral("Rep"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->X, 1000);
    EXPECT_EQ(p->Y, 1500);
    EXPECT_EQ(p->LETRA, "Arial");
    EXPECT_EQ(p->CUERPO, 10);
    EXPECT_EQ(p->COLOR, "COLOR:Black");
    EXPECT_EQ(p->ESTILO, "FONT:bold");
    EXPECT_EQ(p->NOMBRE, "");
    EXPECT_EQ(p->LINE, "Report REPORT,AT(1000,1500,6000,9000),FONT('Arial',10,COLOR:Black,FONT:bold),THOUS");
}

// The second file names the same report with another position, paper, unit and orientation and a
// moved HEADER. The dump taken between the imports must still match, so rows already stored win
// over the new declarations.
TEST_F(Paginas, ASecondImportKeepsThePageAndBandRows)
{
    ASSERT_TRUE(
        s.importTxa(s.txa(seccion({"Report REPORT,AT(1,2,3,4),PAPER(PAPER:A4),MM", "HEADER,AT(0,0,10,10)"})))
            .exito());
    const QStringList antes = s.dump();
    ASSERT_TRUE(s.importTxa(s.txa(seccion({"Report REPORT,AT(5,6,7,8),PAPER(PAPER:A3),THOUS,LANDSCAPE",
                                           "HEADER,AT(9,9,99,99)"}),
                                  "otra.txa"))
                    .exito());
    EXPECT_EQ(s.dump(), antes);
}

// A band declaration can do two things: add a band row and change the band that later controls
// belong to. The two lists below check these apart, because the second HEADER does only the
// latter.
TEST_F(Bandas, EachBandRowAndTheCurrentBand)
{
    ASSERT_TRUE(s.importTxa(s.txa(seccion({
                                "Report REPORT,AT(1,2,3,4),FONT('Arial',8,,),MM",
                                "HEADER,AT(0,0,200,20),FONT('Arial',9,,FONT:bold),USE(?Pagina)",
                                "STRING('a'),USE(?A)",
                                "Grupo   DETAIL,AT(,,200,5),USE(?Grupo)",
                                "STRING('b'),USE(?B)",
                                "HEADER,AT(0,0,200,10),USE(?Grupo2)",
                                "STRING('c'),USE(?C)",
                                "DETAIL,AT(,,200,6),USE(?SinNombre)",
                                "FOOTER,AT(0,270,200,8),USE(?Pie)",
                                "FORM,AT(0,0,210,297),USE(?Forma)",
                                "STRING('d'),USE(?D)",
                            })))
                    .exito());

    QStringList bandas;
    // The loop variable hides the fixture's s only inside the body; the range expression still
    // means the store. The refused HEADER uses up no number, so the unnamed DETAIL is 4. Blank AT
    // positions read as 0, and Grupo, which has no FONT, stores a blank one instead of the page's
    // Arial.
    for (const auto &s : s.bands())
        bandas << QStringLiteral("%1 %2 %3 %4,%5,%6,%7 %8")
                      .arg(s.IDSECCION)
                      .arg(s.TIPOSECCION.clip(), s.NOMBRESECCION.clip())
                      .arg(s.X)
                      .arg(s.Y)
                      .arg(s.LARGO)
                      .arg(s.ALTO)
                      .arg(s.LETRA.clip());
    // The second HEADER is refused (same name); "DETAIL,..." without blank gets a blank name.
    EXPECT_EQ(bandas,
              (QStringList{"1 R Report 1,2,3,4 Arial", "2 H HEADER 0,0,200,20 Arial", "3 D Grupo 0,0,200,5 ",
                           "4 D  0,0,200,6 ", "5 P FOOTER 0,270,200,8 ", "6 F FORM 0,0,210,297 "}));

    // Each entry is the control's USE, then the type letter and name of its band. The refused
    // HEADER still becomes current, so ?Grupo2 and ?C go to HEADER. The FORM's own control ?Forma
    // is filed under the FOOTER before it, and only ?D, which follows, is under FORM.
    QStringList actual;
    for (const auto &c : s.controls())
        actual << c.USE.clip() + QLatin1Char(' ') + c.TIPOSECCION.clip() + c.NOMBRESECCION.clip();
    EXPECT_EQ(actual,
              (QStringList{"?Pagina HHEADER", "?A HHEADER", "?Grupo DGrupo", "?B DGrupo", "?Grupo2 HHEADER",
                           "?C HHEADER", "?SinNombre D", "?Pie PFOOTER", "?Forma PFOOTER", "?D FFORM"}));
}

// Both reports go into one store, so Dos would start at 3 if the numbers ran on from the two bands
// of Uno.
TEST_F(Bandas, NumbersRestartForEveryReport)
{
    ASSERT_TRUE(
        s.importTxa(s.txa(seccion({"Report REPORT,AT(1,2,3,4)", "HEADER,AT(0,0,1,1)"}, "Uno"))).exito());
    ASSERT_TRUE(
        s.importTxa(s.txa(seccion({"Report REPORT,AT(1,2,3,4)", "FOOTER,AT(0,0,1,1)"}, "Dos"), "dos.txa"))
            .exito());
    const auto dos = s.bands(QStringLiteral("Dos"));
    // ASSERT, since the lines below index both rows.
    ASSERT_EQ(dos.size(), 2);
    EXPECT_EQ(dos[0].IDSECCION, 1);
    EXPECT_EQ(dos[1].IDSECCION, 2);
}

} // namespace
