// The declaration text of every report section, kept in DVLISTFUENTES by the import.
#include "store.h"

#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

using namespace dorvel;
using dorvel::test::Store;

namespace {

namespace files = platform::files;

// Opens a Context of its own for each lookup, so it reads what the store holds at that moment and
// not a record left over from an earlier step. The report name is the one key field set before the
// fetch on KEY01. Every result other than NoError gives nullopt, so a caller can't tell a missing
// row from a failed read.
std::optional<store::DvlifuRecord> fuente(const Store &a, const QString &nombre)
{
    files::Context ctx(a.location());
    store::Dictionary dic(ctx);
    dic.DVLISTFUENTES.clear();
    dic.DVLIFU.NOMBRELISTADO = nombre;
    if (dic.DVLISTFUENTES.fetch(dic.DVLIFU.KEY01) != files::NoError)
        return std::nullopt;
    return dic.DVLIFU;
}

// The trailing numbers count from 1 and are what LINEAS is checked against, so inserting or moving
// an entry changes the expected lists. The list index is one less: entry 20 is EXPORTACION[19].
const QStringList EXPORTACION = {
    "[PROCEDURE]",                                                             // 1
    "NAME Facturas",                                                           // 2
    "[REPORT]",                                                                // 3
    "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),FONT('Arial',10,,),THOUS", // 4
    "  HEADER,AT(1000,500,6000,1000),USE(?Header)",                            // 5
    "    STRING('Factura ' &|",                                                // 6
    "      'de venta'),AT(2000,100,3000,250),USE(?String1)",                   // 7
    "  END",                                                                   // 8
    "Detail DETAIL,AT(,,6000,250),USE(?Detail)",                               // 9
    "    STRING(@s40),AT(100,0,3000,200), |",                                  // 10
    "      USE(FAC:CLIENTE)",                                                  // 11
    "  END",                                                                   // 12
    "END",                                                                     // 13
    "[END]",                                                                   // 14
    "[PROCEDURE]",                                                             // 15
    "NAME Personal",                                                           // 16
    "[REPORT]",                                                                // 17
    "Report REPORT,AT(10,10,190,270),MM",                                      // 18
    "Detail DETAIL,AT(,,190,6),USE(?Detail)",                                  // 19
    "    STRING(@s30),AT(0,0,60,5),USE(PER:NOMBRE)",                           // 20
    "  END",                                                                   // 21
    "END",                                                                     // 22
};

TEST(Fuentes, EveryReportKeepsItsSectionJoinedWithTheLineEachDeclarationBeganOn)
{
    Store a;
    const QString path = a.txa(EXPORTACION);
    ASSERT_TRUE(a.importTxa(path).exito());

    const auto facturas = fuente(a, QStringLiteral("FACTURAS")); // looked up as the other keys are
    ASSERT_TRUE(facturas);
    // A continued declaration becomes one line: the bar goes, the outer blanks go and the pieces
    // meet with one blank. Entries 6 and 7 give "STRING('Factura ' & 'de venta'),AT(...", with the
    // quotes and the ampersand kept. END lines stay in this text too, although the scanner gives
    // no declaration for them.
    EXPECT_EQ(facturas->SECCION,
              QStringLiteral("Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),FONT('Arial',10,,),THOUS\n"
                             "HEADER,AT(1000,500,6000,1000),USE(?Header)\n"
                             "STRING('Factura ' & 'de venta'),AT(2000,100,3000,250),USE(?String1)\n"
                             "END\n"
                             "Detail DETAIL,AT(,,6000,250),USE(?Detail)\n"
                             "STRING(@s40),AT(100,0,3000,200), USE(FAC:CLIENTE)\n"
                             "END\n"
                             "END"));
    // One number for each line of SECCION, in the same order. 7 and 11 are absent because those
    // lines continue the declarations begun on 6 and 10.
    EXPECT_EQ(facturas->LINEAS, QStringLiteral("4,5,6,8,9,10,12,13"));
    EXPECT_EQ(facturas->ARCHIVO.clip(), path);
    EXPECT_EQ(facturas->IMPORTADO.clip().size(), 19);

    // The last section ends with the file, without "[END]".
    const auto personal = fuente(a, QStringLiteral("Personal"));
    ASSERT_TRUE(personal);
    // Entries 18 to 22 hold no continuation, so five lines of export give five lines of text.
    EXPECT_EQ(personal->SECCION.split(u'\n').size(), 5);
    EXPECT_EQ(personal->LINEAS, QStringLiteral("18,19,20,21,22"));
    // The table has a file of its own in the store's folder only when the store is not on a
    // server.
    if (!Store::onServer()) {
        EXPECT_TRUE(QFileInfo::exists(a.folder() + QStringLiteral("/DVListFuentes.sqlite")));
    }
}

TEST(Fuentes, AReimportReplacesTheTextAndTheDeleteOfTheReportTakesIt)
{
    Store a;
    ASSERT_TRUE(a.importTxa(a.txa(EXPORTACION)).exito());
    QStringList cambiada = EXPORTACION;
    // Index 19 is the entry marked 20; the width goes from 60 to 80 and nothing else changes.
    cambiada[19] = "    STRING(@s30),AT(0,0,80,5),USE(PER:NOMBRE)";
    // The second export has another file name, so ARCHIVO can show which import wrote the row
    // last.
    ASSERT_TRUE(a.importTxa(a.txa(cambiada, QStringLiteral("nueva.txa"))).exito());
    const auto personal = fuente(a, QStringLiteral("Personal"));
    ASSERT_TRUE(personal);
    // The new width must be there and the old one gone, since text added after the old section
    // would pass the first check alone.
    EXPECT_TRUE(personal->SECCION.contains(QStringLiteral("AT(0,0,80,5)")));
    EXPECT_FALSE(personal->SECCION.contains(QStringLiteral("AT(0,0,60,5)")));
    EXPECT_TRUE(personal->ARCHIVO.clip().endsWith(QStringLiteral("nueva.txa")));

    {
        // The block closes this Context before the lookups below open theirs. deleteReport is
        // given no name, so the fetch has to load the report's record into DVLINO first.
        files::Context ctx(a.location());
        store::Dictionary dic(ctx);
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = "Personal";
        ASSERT_EQ(dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01), files::NoError);
        ASSERT_EQ(dic.deleteReport(false), files::NoError);
    }
    EXPECT_FALSE(fuente(a, QStringLiteral("Personal")));
    // The other report of the same export must outlive the delete.
    EXPECT_TRUE(fuente(a, QStringLiteral("Facturas")));
}

} // namespace
