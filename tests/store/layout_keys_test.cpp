// Keys, auto-numbering and the cascading delete of the layout store.
#include "platform/errors.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"
#include "storetest.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace dorvel;
using namespace dorvel::platform::files;

namespace {
// Each test starts with a fresh store of the kind given by the parameter and one dictionary on it.
// The add helpers pass back the result code and leave the stored row in the record buffers, where
// tests read the numbers an insert has assigned. Whatever reaches the error manager is collected
// in messages.
class LayoutStore : public ::testing::TestWithParam<test::Tienda> {
  protected:
    std::unique_ptr<test::TiendaDePrueba> tienda;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<store::Dictionary> dic;
    QStringList messages;

    // The sink is set before the context is built, so errors raised while the store opens are
    // collected too.
    void SetUp() override
    {
        DORVEL_NECESITO_TIENDA(GetParam());
        tienda = std::make_unique<test::TiendaDePrueba>(GetParam());
        platform::ErrorManager::instance().setSink(
            [this](const QString &, const QString &t) { messages << t; });
        ctx = std::make_unique<Context>(tienda->ubicacion());
        dic = std::make_unique<store::Dictionary>(*ctx);
    }
    // The dictionary works on the context, so it goes first. The sink captures this and has to be
    // replaced before the fixture is destroyed.
    void TearDown() override
    {
        dic.reset();
        ctx.reset();
        platform::ErrorManager::instance().useStandardError();
    }
    // clear() drops what the previous row left in the buffer, so only the name is carried into the
    // new row. On success the report stays in DVLINO, ready for deleteReport().
    int addReport(const QString &name)
    {
        dic->DVLISTNOMBRES.clear();
        dic->DVLINO.NOMBRELISTADO = name;
        return dic->DVLISTNOMBRES.tryInsert();
    }
    // IDSECCION is left for the insert to assign. No report row is needed first: several tests
    // store bands without one.
    int addBand(const QString &report, const QString &band)
    {
        dic->DVLISTSECTORES.clear();
        dic->DVLISE.NOMBRELISTADO = report;
        dic->DVLISE.NOMBRESECCION = band;
        return dic->DVLISTSECTORES.tryInsert();
    }
    // The row number IDLISTADOFINAL is left for the insert to assign; CONTROL is the caller's own
    // number.
    int addControl(const QString &report, const QString &band, int control)
    {
        dic->DVLISTCOMPONENTES.clear();
        dic->DVLICO.NOMBRELISTADO = report;
        dic->DVLICO.NOMBRESECCION = band;
        dic->DVLICO.CONTROL = control;
        return dic->DVLISTCOMPONENTES.tryInsert();
    }
};
} // namespace

TEST_P(LayoutStore, SecondBandWithTheSameNameInAnyCaseIsRefusedWithoutAMessage)
{
    ASSERT_EQ(addBand("LClientes", "HEADER"), NoError);
    EXPECT_EQ(addBand("lclientes", "Header"), DuplicateKey);
    // The refused insert must leave no row behind.
    EXPECT_EQ(dic->DVLISTSECTORES.records(), 1);
    EXPECT_TRUE(messages.isEmpty());
    // The form that shows the error does show it, naming the key.
    dic->DVLISTSECTORES.clear();
    dic->DVLISE.NOMBRELISTADO = "LCLIENTES";
    dic->DVLISE.NOMBRESECCION = "header";
    EXPECT_EQ(dic->DVLISTSECTORES.insert(), DuplicateKey);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("DVLISE:Key01"));
}

// Names that differ only in case share one sequence: A takes 1 to 3, B starts again at 1, and "a"
// goes on with 4.
TEST_P(LayoutStore, BandNumbersRestartAtOneForEveryReportAlsoAfterDeleteAndReimport)
{
    for (const char *band : {"Report", "HEADER", "Detail"})
        ASSERT_EQ(addBand("A", band), NoError);
    ASSERT_EQ(addBand("B", "Report"), NoError);
    EXPECT_EQ(dic->DVLISE.IDSECCION, 1);
    ASSERT_EQ(addBand("a", "FOOTER"), NoError);
    EXPECT_EQ(dic->DVLISE.IDSECCION, 4);

    // The bands were stored without a report row, so one is added now to give deleteReport()
    // something to work on. Once the cascade has removed all four bands of A, numbering begins at
    // 1 again.
    ASSERT_EQ(addReport("A"), NoError);
    ASSERT_EQ(dic->deleteReport(), NoError);
    ASSERT_EQ(addBand("A", "Report"), NoError);
    EXPECT_EQ(dic->DVLISE.IDSECCION, 1);
}

// Row numbers run through the whole table while CONTROL is checked within a report: 101 is
// accepted in A and in B, which get rows 1 and 2. In "a" it is refused although the band differs.
TEST_P(LayoutStore, ControlRowsAreNumberedHighestPlusOneAndControlIsUniquePerReport)
{
    ASSERT_EQ(addControl("A", "HEADER", 101), NoError);
    ASSERT_EQ(addControl("B", "HEADER", 101), NoError);
    EXPECT_EQ(dic->DVLICO.IDLISTADOFINAL, 2);
    EXPECT_EQ(addControl("a", "DETAIL", 101), DuplicateKey);
    // A primed number is kept.
    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.IDLISTADOFINAL = 50;
    dic->DVLICO.NOMBRELISTADO = "A";
    ASSERT_EQ(dic->DVLISTCOMPONENTES.tryInsert(), NoError);
    // The next number follows the highest one stored, 50, and not the count of rows, so it is 51.
    ASSERT_EQ(addControl("A", "HEADER", 102), NoError);
    EXPECT_EQ(dic->DVLICO.IDLISTADOFINAL, 51);
}

TEST_P(LayoutStore, KeyedReadsFollowKeyOrderIgnoringCaseAndStopWhereAsked)
{
    ASSERT_EQ(addControl("LClientes", "HEADER", 1), NoError);
    ASSERT_EQ(addControl("LClientes", "detail", 2), NoError);
    ASSERT_EQ(addControl("LClientesMM", "DETAIL", 3), NoError);
    ASSERT_EQ(addControl("lclientes", "Detail", 4), NoError);
    ASSERT_EQ(addControl("LClientes", "", 5), NoError);

    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.NOMBRELISTADO = "LCLIENTES";
    // Only the report name is primed and the band is blank after clear(), so reading starts ahead
    // of the report's first band.
    ASSERT_EQ(dic->DVLISTCOMPONENTES.set(dic->DVLICO.KEY04), NoError);
    QList<int> seen;
    // The key does not end with the report: LClientesMM sorts right behind it, and the loop has to
    // check the name itself.
    while (dic->DVLISTCOMPONENTES.next() == NoError &&
           dic->DVLICO.NOMBRELISTADO.clip().toUpper() == "LCLIENTES")
        seen << dic->DVLICO.CONTROL;
    // The blank band comes first (5), then both spellings of detail in row order (2, 4), then
    // HEADER (1).
    EXPECT_EQ(seen, (QList<int>{5, 2, 4, 1}));

    // Fetch by a unique key, then read backwards from the end of a key.
    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.NOMBRELISTADO = "lclientesmm";
    dic->DVLICO.CONTROL = 3;
    ASSERT_EQ(dic->DVLISTCOMPONENTES.fetch(dic->DVLICO.KEY05), NoError);
    EXPECT_EQ(dic->DVLICO.NOMBRESECCION.clip(), "DETAIL");
    // setAll() ignores the primed values and takes in the whole key, so the first previous()
    // returns the last row, number 5.
    ASSERT_EQ(dic->DVLISTCOMPONENTES.setAll(dic->DVLICO.KEY01), NoError);
    ASSERT_EQ(dic->DVLISTCOMPONENTES.previous(), NoError);
    EXPECT_EQ(dic->DVLICO.IDLISTADOFINAL, 5);
    dic->DVLICO.CONTROL = 7;
    // Updating the row in hand must not lose the place in the key: the next previous() still has
    // to reach row 4.
    ASSERT_EQ(dic->DVLISTCOMPONENTES.update(), NoError);
    ASSERT_EQ(dic->DVLISTCOMPONENTES.previous(), NoError);
    EXPECT_EQ(dic->DVLICO.IDLISTADOFINAL, 4);
    // Row 5 is read again from the store, which shows that the 7 was written and not just left in
    // the buffer.
    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.IDLISTADOFINAL = 5;
    ASSERT_EQ(dic->DVLISTCOMPONENTES.fetch(dic->DVLICO.KEY01), NoError);
    EXPECT_EQ(dic->DVLICO.CONTROL, 7);
    dic->DVLICO.IDLISTADOFINAL = 99;
    EXPECT_EQ(dic->DVLISTCOMPONENTES.fetch(dic->DVLICO.KEY01), RecordNotFound);
}

TEST_P(LayoutStore, FieldsAreCutToTheirWidthAndClampedNeverWrapped)
{
    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.NOMBRELISTADO = QString(80, 'n');
    // Plain 16-bit wrapping would give -25536 here and -4464 for -70000; clamping gives the
    // nearest limit instead.
    dic->DVLICO.X = toShort(40000);
    dic->DVLICO.Y = toShort(-70000);
    ASSERT_EQ(dic->DVLISTCOMPONENTES.insert(), NoError);
    // The buffer is emptied and the row fetched again, so the checks see what was stored.
    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.IDLISTADOFINAL = 1;
    ASSERT_EQ(dic->DVLISTCOMPONENTES.fetch(dic->DVLICO.KEY01), NoError);
    EXPECT_EQ(dic->DVLICO.NOMBRELISTADO.clip().size(), 50);
    EXPECT_EQ(dic->DVLICO.X, 32767);
    EXPECT_EQ(dic->DVLICO.Y, -32768);

    // A cut never leaves half of a character outside the basic plane behind.
    Text<3> corto = QStringLiteral("ab\U0001F600");
    // The emoji takes two UTF-16 units, making four in all. A plain cut at three would keep a lone
    // surrogate, so the whole character is dropped.
    EXPECT_EQ(corto.clip(), QStringLiteral("ab"));
}

// With 2147483647 taken, highest plus one no longer fits in 32 bits. The insert has to fail and
// must not wrap to a negative number or reuse one.
TEST_P(LayoutStore, AControlNumberPastTheLargestLongIsRefused)
{
    dic->DVLISTCOMPONENTES.clear();
    dic->DVLICO.NOMBRELISTADO = "L";
    dic->DVLICO.IDLISTADOFINAL = std::numeric_limits<int32_t>::max();
    ASSERT_EQ(dic->DVLISTCOMPONENTES.insert(), NoError);
    EXPECT_NE(addControl("L", "HEADER", 2), NoError);
    EXPECT_EQ(dic->DVLISTCOMPONENTES.records(), 1);
}

TEST_P(LayoutStore, ARowAnotherContextDeletedIsNotTakenForTheRowThatGotItsPlace)
{
    ASSERT_EQ(addReport("VIEJO"), NoError);
    addBand("VIEJO", "HEADER");
    dic->DVLISTNOMBRES.clear();
    dic->DVLINO.NOMBRELISTADO = "VIEJO";
    // This context now holds VIEJO as its current row, and keeps it while the block below replaces
    // that row in the store.
    ASSERT_EQ(dic->DVLISTNOMBRES.fetch(dic->DVLINO.KEY01), NoError);
    {
        // Another tool deletes the report and stores a new one, which SQLite
        // gives the freed row number (and a server may give the freed row address).
        Context other(tienda->ubicacion());
        store::Dictionary otra(other);
        otra.DVLISTNOMBRES.clear();
        otra.DVLINO.NOMBRELISTADO = "VIEJO";
        ASSERT_EQ(otra.DVLISTNOMBRES.fetch(otra.DVLINO.KEY01), NoError);
        ASSERT_EQ(otra.deleteReport(), NoError);
        otra.DVLISTNOMBRES.clear();
        otra.DVLINO.NOMBRELISTADO = "NUEVO";
        ASSERT_EQ(otra.DVLISTNOMBRES.tryInsert(), NoError);
        otra.DVLISTSECTORES.clear();
        otra.DVLISE.NOMBRELISTADO = "NUEVO";
        otra.DVLISE.NOMBRESECCION = "HEADER";
        ASSERT_EQ(otra.DVLISTSECTORES.tryInsert(), NoError);
    }
    // Going by the row's place alone, this update would write 1234 into NUEVO, and the delete
    // after it would take NUEVO and its band away.
    dic->DVLINO.LARGO = 1234;
    EXPECT_EQ(dic->DVLISTNOMBRES.tryUpdate(), RecordNotAvailable);
    EXPECT_EQ(dic->deleteReport(), RecordNotAvailable);

    dic->DVLISTNOMBRES.clear();
    dic->DVLINO.NOMBRELISTADO = "NUEVO";
    ASSERT_EQ(dic->DVLISTNOMBRES.fetch(dic->DVLINO.KEY01), NoError);
    // A length of 0 shows that the stale update did not reach the new report.
    EXPECT_EQ(dic->DVLINO.LARGO, 0);
    EXPECT_EQ(dic->DVLISTSECTORES.records(), 1) << "the new report keeps its band";
}

// The report, its bands and its control are each spelled in a different case, so a cascade that
// compared names exactly would leave rows behind. Otro must keep one row in each table.
TEST_P(LayoutStore, DeletingAReportRemovesItsBandsAndControlsFoundIgnoringCase)
{
    ASSERT_EQ(addReport("LClientes"), NoError);
    ASSERT_EQ(addReport("Otro"), NoError);
    addBand("lclientes", "HEADER");
    addBand("LCLIENTES", "DETAIL");
    addBand("Otro", "HEADER");
    addControl("lClientes", "HEADER", 1);
    addControl("Otro", "HEADER", 1);

    dic->DVLISTNOMBRES.clear();
    dic->DVLINO.NOMBRELISTADO = "LCLIENTES";
    ASSERT_EQ(dic->DVLISTNOMBRES.fetch(dic->DVLINO.KEY01), NoError);
    ASSERT_EQ(dic->deleteReport(), NoError);
    EXPECT_EQ(dic->DVLISTNOMBRES.records(), 1);
    EXPECT_EQ(dic->DVLISTSECTORES.records(), 1);
    EXPECT_EQ(dic->DVLISTCOMPONENTES.records(), 1);
}

TEST_P(LayoutStore, AFailedCascadingDeleteLeavesEverythingAsItWas)
{
    ASSERT_EQ(addReport("LClientes"), NoError);
    addBand("LClientes", "HEADER");
    addControl("LClientes", "HEADER", 1);
    addControl("LClientes", "HEADER", 2);
    // Another program guards the control rows with a trigger that refuses deletes.
    if (tienda->esServidor()) {
        // Only control 2 is refused. RETURN OLD lets the other deletes go ahead, since a null
        // result from a BEFORE trigger would silently skip the row.
        ASSERT_TRUE(tienda->sql("CREATE FUNCTION guard() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                "IF OLD.\"CONTROL\" = 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; "
                                "END $$"));
        ASSERT_TRUE(tienda->sql("CREATE TRIGGER guard BEFORE DELETE ON \"DVLISTCOMPONENTES\" FOR EACH ROW "
                                "EXECUTE FUNCTION guard()"));
    } else {
        {
            // The inner block makes the database handle and the query go out of scope before
            // removeDatabase(), which Qt requires of a connection that is being removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "guard");
            db.setDatabaseName(QDir(tienda->carpeta()).filePath("DVListComponentes.sqlite"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // In SQLite, ABORT undoes the failing statement but keeps the transaction open, so
            // restoring rows deleted by earlier statements is left to deleteReport().
            ASSERT_TRUE(q.exec("CREATE TRIGGER guard BEFORE DELETE ON DVLISTCOMPONENTES WHEN old.CONTROL = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        QSqlDatabase::removeDatabase("guard");
    }

    dic->DVLISTNOMBRES.clear();
    dic->DVLINO.NOMBRELISTADO = "LClientes";
    ASSERT_EQ(dic->DVLISTNOMBRES.fetch(dic->DVLINO.KEY01), NoError);
    EXPECT_NE(dic->deleteReport(), NoError);
    // A failure inside the cascade is reported once, not once per table.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(dic->DVLISTNOMBRES.records(), 1);
    EXPECT_EQ(dic->DVLISTSECTORES.records(), 1);
    EXPECT_EQ(dic->DVLISTCOMPONENTES.records(), 2);
}

// Every test above runs against both kinds of store, so an expectation has to hold for SQLite and
// for the server alike.
INSTANTIATE_TEST_SUITE_P(Almacenes, LayoutStore,
                         ::testing::Values(test::Tienda::Carpeta, test::Tienda::Servidor),
                         test::nombreTienda);
