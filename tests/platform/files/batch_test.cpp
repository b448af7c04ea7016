// The file layer against real SQLite files: schema, batches, corrupt files, two
// contexts at once; batches and concurrent numbering on both kinds of store.
#include "platform/errors.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"
#include "storetest.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <type_traits>

using namespace dorvel;
using namespace dorvel::platform::files;

namespace {
struct CapturedErrors {
    QStringList messages;
    CapturedErrors()
    {
        platform::ErrorManager::instance().setSink(
            [this](const QString &, const QString &text) { messages << text; });
    }
    ~CapturedErrors() { platform::ErrorManager::instance().useStandardError(); }
};

QStringList sqliteList(const QString &path, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql));
        while (q.next())
            out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("inspect");
    return out;
}
} // namespace

TEST(FileLayer, OpeningTheStoreCreatesThePublicSchemaButNeverTheCustomerTable)
{
    QTemporaryDir dir;
    CapturedErrors errors;
    {
        Context ctx(dir.path());
        store::Dictionary dic(ctx);
        ASSERT_EQ(dic.openLayout(), NoError);
        EXPECT_EQ(dic.DVLISTNOMBRES.records(), 0);
        EXPECT_EQ(dic.CLIENTES.open(), FileNotFound);
        EXPECT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages.value(0).contains("clientes"));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("clientes.sqlite")));
    EXPECT_EQ(sqliteList(dir.filePath("DVListComponentes.sqlite"),
                         "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"),
              (QStringList{"DVLISTCOMPONENTES_KEY01", "DVLISTCOMPONENTES_KEY02", "DVLISTCOMPONENTES_KEY03",
                           "DVLISTCOMPONENTES_KEY04", "DVLISTCOMPONENTES_KEY05"}));
    const QStringList cols = sqliteList(dir.filePath("DVListSectores.sqlite"),
                                        "SELECT name FROM pragma_table_info('DVLISTSECTORES')");
    EXPECT_EQ(cols.first(), "IDSECCION");
    EXPECT_EQ(cols.size(), 14);
    EXPECT_EQ(sqliteList(dir.filePath("DVListNombres.sqlite"), "PRAGMA journal_mode"), QStringList{"delete"});
}

TEST(FileLayer, MissingDataFolderAndCorruptFileGiveClearErrors)
{
    QTemporaryDir dir;
    CapturedErrors errors;
    {
        Context ctx(dir.filePath("no-such-folder"));
        store::Dictionary dic(ctx);
        EXPECT_EQ(dic.DVLISTNOMBRES.open(), PathNotFound);
        EXPECT_TRUE(errors.messages.value(0).contains("no-such-folder"));
    }
    errors.messages.clear();
    QFile junk(dir.filePath("DVListComponentes.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    {
        Context ctx(dir.path());
        store::Dictionary dic(ctx);
        EXPECT_EQ(dic.DVLISTCOMPONENTES.open(), InvalidFile);
        // Said as what it is, with the file and what to do.
        EXPECT_TRUE(errors.messages.value(0).contains(
            QString::fromUtf8("DVListComponentes.sqlite no es un archivo de datos válido")))
            << errors.messages.value(0).toStdString();
        EXPECT_TRUE(errors.messages.value(0).contains("copia de seguridad"))
            << errors.messages.value(0).toStdString();
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = "X";
        EXPECT_NE(dic.DVLISTNOMBRES.tryInsert(), NoError);
        ASSERT_FALSE(errors.messages.isEmpty());
        EXPECT_TRUE(errors.messages.join("\n").contains("DVListComponentes"));
    }
    // The corrupt file is left as it was, nothing else was written.
    QFile check(dir.filePath("DVListComponentes.sqlite"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(4096, 'j'));
}

TEST(FileLayer, DamageFoundPartWayThroughAScanIsAnErrorNotTheEnd)
{
    QTemporaryDir dir;
    CapturedErrors errors;
    {
        Context ctx(dir.path());
        store::Dictionary dic(ctx);
        ASSERT_TRUE(ctx.beginBatch());
        for (int i = 0; i < 400; ++i) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = "L";
            dic.DVLICO.CONTROL = i;
            dic.DVLICO.PICTURE = QString(200, QLatin1Char('a' + i % 26));
            ASSERT_EQ(dic.DVLISTCOMPONENTES.insert(), NoError);
        }
        ASSERT_TRUE(ctx.commitBatch());
    }
    // Pages in the middle of the file overwritten, as a failing disk would leave them.
    QFile f(dir.filePath("DVListComponentes.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 4096;
    ASSERT_GT(pages, 12);
    f.seek(4096 * (pages / 2));
    f.write(QByteArray(4096 * 3, '\xff'));
    f.close();

    Context ctx(dir.path());
    store::Dictionary dic(ctx);
    dic.DVLISTCOMPONENTES.clear();
    ASSERT_EQ(dic.DVLISTCOMPONENTES.set(store::DvlicoRecord::KEY01), NoError);
    int rows = 0, rc = NoError;
    while ((rc = dic.DVLISTCOMPONENTES.next()) == NoError)
        ++rows;
    EXPECT_LT(rows, 400);
    EXPECT_EQ(rc, InvalidFile) << "after " << rows << " rows";
    ASSERT_EQ(errors.messages.size(), 1) << errors.messages.join("\n").toStdString();
    EXPECT_TRUE(errors.messages[0].contains(QString::fromUtf8("no es un archivo de datos válido")))
        << errors.messages[0].toStdString();
}

TEST(FileLayer, AFileLeftInWalModeIsPutBackToTheCommonJournal)
{
    QTemporaryDir dir;
    {
        Context ctx(dir.path());
        store::Dictionary dic(ctx);
        ASSERT_EQ(dic.openLayout(), NoError);
    }
    const QString sectores = dir.filePath("DVListSectores.sqlite");
    EXPECT_EQ(sqliteList(sectores, "PRAGMA journal_mode=WAL"), QStringList{"wal"});
    {
        Context ctx(dir.path());
        store::Dictionary dic(ctx);
        ASSERT_EQ(dic.openLayout(), NoError);
        EXPECT_EQ(dic.DVLISTSECTORES.records(), 0);
    }
    EXPECT_EQ(sqliteList(sectores, "PRAGMA journal_mode"), QStringList{"delete"});
}

// In a batch the folder store numbers a row on its way in, counting on the highest
// it read once (the batch holds the store); alone, every row reads it again.  The
// same writes give the same rows either way: the same numbers (after stored rows of
// any letter case, after a row given its own number, after rows written or removed
// by another way), the same fields and buffers, and the same refusals and words.
TEST(FileLayer, RowsNumberedInABatchAreTheRowsNumberedOneAtATime)
{
    CapturedErrors errors;
    auto corro = [](const QString &dir, bool enLote) {
        QStringList pasos;
        Context ctx(dir);
        store::Dictionary dic(ctx);
        File<store::DvliseRecord> otra(ctx);
        auto &sectores = dic.DVLISTSECTORES;
        auto banda = [&](File<store::DvliseRecord> &f, const char *listado, const char *nombre, int id = 0) {
            f.clear();
            f.rec.NOMBRELISTADO = listado;
            f.rec.NOMBRESECCION = nombre;
            f.rec.IDSECCION = id;
            f.rec.LINE = QStringLiteral("DETAIL,AT(0,0,100,20) ñ");
            f.rec.X = -3;
            const int rc = f.tryInsert();
            QStringList campos;
            f.rec.visit([&](const char *, const auto &v) {
                if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>)
                    campos << QString::number(v);
                else
                    campos << v.clip();
            });
            pasos << QStringLiteral("%1 %2 %3").arg(rc).arg(rc ? f.errorText() : QString(), campos.join('|'));
        };
        banda(sectores, "Uno", "A");
        banda(sectores, "Uno", "B");
        std::unique_ptr<Batch> lote = enLote ? std::make_unique<Batch>(ctx) : nullptr;
        banda(sectores, "UNO", "C");
        banda(sectores, "uno", "D");
        banda(sectores, "Dos", "A");
        banda(sectores, "Uno", "d"); // the band name is taken
        banda(sectores, "Uno", "E");
        banda(sectores, "Uno", "F", 9);
        banda(sectores, "Uno", "G");
        banda(sectores, "Uno", "I", 9); // the number is taken
        banda(otra, "Dos", "B", 7);
        banda(sectores, "DOS", "C");
        pasos << QString::number(sectores.remove());
        banda(sectores, "Dos", "D");
        banda(sectores, "", "X");
        banda(sectores, "", "Y");
        banda(sectores, "Uno", "H");
        if (lote) {
            EXPECT_TRUE(lote->commit());
        }
        return pasos;
    };
    QTemporaryDir solas, enLote;
    const QStringList esperado = corro(solas.path(), false);
    EXPECT_EQ(corro(enLote.path(), true), esperado);
    EXPECT_TRUE(esperado.value(5).startsWith(QString::number(DuplicateKey) + " "))
        << esperado.value(5).toStdString();
    EXPECT_TRUE(esperado.value(5).contains("DVLISE:Key01")) << esperado.value(5).toStdString();
    EXPECT_TRUE(esperado.value(9).contains("DVLISE:PorIdSeccion")) << esperado.value(9).toStdString();
    const QString filas = "SELECT group_concat(rowid || ' ' || IDSECCION || ' ' || NOMBRELISTADO || ' ' || "
                          "NOMBRESECCION || ' ' || LINE || ' ' || X, ';') FROM DVLISTSECTORES ORDER BY rowid";
    const QStringList guardadas = sqliteList(solas.filePath("DVListSectores.sqlite"), filas);
    EXPECT_EQ(sqliteList(enLote.filePath("DVListSectores.sqlite"), filas), guardadas);
    EXPECT_TRUE(guardadas.value(0).contains("Dos D")) << guardadas.value(0).toStdString();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
}

class BothStores : public ::testing::TestWithParam<test::Tienda> {
  protected:
    void SetUp() override
    {
        DORVEL_NECESITO_TIENDA(GetParam());
        tienda = std::make_unique<test::TiendaDePrueba>(GetParam());
    }
    std::unique_ptr<test::TiendaDePrueba> tienda;
};

TEST_P(BothStores, BatchIsOneTransactionAcrossFiles)
{
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    {
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = "Uno";
        ASSERT_EQ(dic.DVLISTNOMBRES.insert(), NoError);
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.NOMBRELISTADO = "Uno";
        ASSERT_EQ(dic.DVLISTCOMPONENTES.insert(), NoError);
        // not committed: rolled back when the batch goes out of scope
    }
    EXPECT_EQ(dic.DVLISTNOMBRES.records(), 0);
    EXPECT_EQ(dic.DVLISTCOMPONENTES.records(), 0);
    {
        Batch batch(ctx);
        for (int i = 0; i < 3; ++i) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = "Uno";
            dic.DVLICO.CONTROL = 100 + i;
            ASSERT_EQ(dic.DVLISTCOMPONENTES.insert(), NoError);
            EXPECT_EQ(dic.DVLICO.IDLISTADOFINAL, i + 1);
        }
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(dic.DVLISTCOMPONENTES.records(), 3);
}

// Rows inserted while a file defers them (a report new to the store, as the import
// stores it) are answered at once, as one at a time: a unique key taken by a row
// inserted before it is refused (letter case aside), the others are read back before
// the batch ends and are stored at its commit, or not at all after a rollback.  A row
// the caller wrongly gave as new fails the batch, whose rows are then not stored.
TEST_P(BothStores, DeferredInsertsAnswerAtOnceAndLandWithTheBatch)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    auto fila = [&](const char *listado, int control, int id) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.NOMBRELISTADO = listado;
        dic.DVLICO.CONTROL = control;
        dic.DVLICO.IDLISTADOFINAL = id;
        return dic.DVLISTCOMPONENTES.tryInsert();
    };
    for (const bool commit : {false, true}) {
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        dic.DVLISTCOMPONENTES.core().deferInserts(true);
        EXPECT_EQ(fila("Nuevo", 1, 1), NoError);
        EXPECT_EQ(fila("Nuevo", 2, 2), NoError);
        EXPECT_EQ(fila("NUEVO", 1, 3), DuplicateKey) << "report and control taken";
        EXPECT_EQ(fila("Otro", 1, 2), DuplicateKey) << "row number taken";
        EXPECT_EQ(fila("Nuevo", 3, 3), NoError);
        EXPECT_EQ(dic.DVLISTCOMPONENTES.tryUpdate(), NoError) << "the row last inserted is the current one";
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = 2;
        ASSERT_EQ(dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01), NoError);
        EXPECT_EQ(dic.DVLICO.CONTROL, 2);
        EXPECT_EQ(fila("Nuevo", 4, 4), NoError);
        dic.DVLISTCOMPONENTES.core().deferInserts(false);
        if (commit)
            EXPECT_TRUE(batch.commit());
        else
            batch.rollback();
        EXPECT_EQ(dic.DVLISTCOMPONENTES.records(), commit ? 4 : 0);
    }
    // Given as new, but the store has it: nothing of the batch is stored, and the
    // batch says why, and rows held back by another file are not stored either.
    {
        Batch batch(ctx);
        dic.DVLISTCOMPONENTES.core().deferInserts(true);
        EXPECT_EQ(fila("Tercero", 1, 10), NoError);
        const int rc = fila("nuevo", 1, 11);
        dic.DVLISTCOMPONENTES.core().deferInserts(false);
        File<store::DvliveRecord> versiones(ctx); // a file after the others
        versiones.rec.NOMBRELISTADO = "Tercero";
        EXPECT_EQ(versiones.tryPut(), NoError);
        EXPECT_FALSE(rc == NoError && batch.commit());
        if (rc == NoError)
            EXPECT_TRUE(ctx.lastError().contains("Clave duplicada")) << ctx.lastError().toStdString();
    }
    // The newest row of a group: the stored ones of a group no row held back is in,
    // and the held-back ones of their own group (letter case aside).
    {
        Batch batch(ctx);
        dic.DVLISTCOMPONENTES.core().deferInserts(true);
        EXPECT_EQ(fila("Quinto", 1, 20), NoError);
        auto ultimo = [&](const char *listado) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = listado;
            const int rc = dic.DVLISTCOMPONENTES.fetchLast(dic.DVLICO.KEY03, 1);
            return rc == NoError ? int(dic.DVLICO.IDLISTADOFINAL) : -rc;
        };
        EXPECT_EQ(ultimo("nuevo"), 4);
        EXPECT_EQ(fila("Quinto", 2, 21), NoError);
        EXPECT_EQ(ultimo("QUINTO"), 21);
        EXPECT_EQ(ultimo("Sexto"), -int(RecordNotFound));
        dic.DVLISTCOMPONENTES.core().deferInserts(false);
        batch.rollback();
    }
    EXPECT_EQ(dic.DVLISTCOMPONENTES.records(), 4);
    EXPECT_EQ(dic.DVLISTVERSIONES.records(), 0);
}

// A statement of rows held back (some hundreds) goes without waiting for the store's
// answer; whatever uses the connection next waits for it first, and finds the rows in:
// a read of another table or of the same, a narrow read, a count, a sequential read,
// the row last inserted rewritten, a row put, the store's clock, the commit, the
// rollback.  A thousand rows make at least one such statement, whatever its size.
TEST_P(BothStores, RowsSentAheadAreAnsweredBeforeTheConnectionIsUsedAgain)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    constexpr int filas = 1000;
    auto &componentes = dic.DVLISTCOMPONENTES;
    int id = 0, reescrita = 0;
    QString lote;
    auto grupo = [&] {
        componentes.clear();
        dic.DVLICO.NOMBRELISTADO = lote;
    };
    struct Caso {
        const char *paso;
        std::function<void()> hago;
        bool commit = true;
    };
    const Caso casos[] = {
        {"the commit", [] {}},
        {"the rollback", [] {}, false},
        {"a read of another table",
         [&] {
             dic.DVLISTNOMBRES.clear();
             dic.DVLINO.NOMBRELISTADO = lote;
             EXPECT_EQ(dic.DVLISTNOMBRES.fetch(store::DvlinoRecord::KEY01), RecordNotFound);
         }},
        {"the last row of the group",
         [&] {
             grupo();
             ASSERT_EQ(componentes.fetchLast(dic.DVLICO.KEY03, 1), NoError);
             EXPECT_EQ(dic.DVLICO.IDLISTADOFINAL, id);
         }},
        {"a narrow read",
         [&] {
             grupo();
             int leidas = 0;
             EXPECT_EQ(componentes.readColumns(dic.DVLICO.KEY03, 1, {"CONTROL"},
                                               [&](const Values &) { return ++leidas > 0; }),
                       NoError);
             EXPECT_EQ(leidas, filas);
         }},
        {"a count", [&] { EXPECT_EQ(componentes.records(), id); }},
        {"a sequential read",
         [&] {
             componentes.clear();
             componentes.set(dic.DVLICO.KEY01);
             ASSERT_EQ(componentes.next(), NoError);
             EXPECT_EQ(dic.DVLICO.IDLISTADOFINAL, 1);
         }},
        {"the row last inserted rewritten",
         [&] {
             dic.DVLICO.LINE = "reescrita";
             EXPECT_EQ(componentes.tryUpdate(), NoError);
             reescrita = id;
         }},
        {"a row put",
         [&] {
             File<store::DvliveRecord> versiones(ctx);
             versiones.rec.NOMBRELISTADO = lote;
             EXPECT_EQ(versiones.tryPut(), NoError);
         }},
        {"the store's clock", [&] { EXPECT_TRUE(ctx.now().isValid()); }},
        {"a row numbered in another table",
         [&] {
             auto &sectores = dic.DVLISTSECTORES;
             sectores.core().deferInserts(true);
             sectores.clear();
             sectores.rec.NOMBRELISTADO = lote;
             sectores.rec.NOMBRESECCION = "A";
             EXPECT_EQ(sectores.tryInsert(), NoError);
             EXPECT_EQ(sectores.rec.IDSECCION, 1);
             sectores.core().deferInserts(false);
         }},
    };
    int stored = 0;
    for (const Caso &caso : casos) {
        lote = QStringLiteral("Lote%1").arg(id);
        {
            Batch batch(ctx);
            ASSERT_TRUE(batch.isOpen()) << caso.paso;
            componentes.core().deferInserts(true);
            for (int control = 1; control <= filas; ++control) {
                grupo();
                dic.DVLICO.CONTROL = control;
                dic.DVLICO.IDLISTADOFINAL = ++id;
                ASSERT_EQ(componentes.tryInsert(), NoError) << caso.paso;
            }
            componentes.core().deferInserts(false);
            caso.hago();
            if (caso.commit)
                EXPECT_TRUE(batch.commit()) << caso.paso << ": " << ctx.lastError().toStdString();
            else
                batch.rollback();
        }
        if (caso.commit)
            stored += filas;
        else
            id -= filas;
        EXPECT_EQ(componentes.records(), stored) << caso.paso;
    }
    componentes.clear();
    dic.DVLICO.IDLISTADOFINAL = reescrita;
    ASSERT_EQ(componentes.fetch(dic.DVLICO.KEY01), NoError);
    EXPECT_EQ(dic.DVLICO.LINE.clip(), "reescrita");
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// Rows sent ahead that the store refuses fail the step that waits for their answer
// (here a read of another table) and the batch, whose rows are then not stored: a row
// given as new that the store had already, a number its column cannot hold, or the
// server gone away under them (its backend ended as an administrator ends it).  The user is told once, in the
// words of a refusal told at once.
TEST_P(BothStores, RowsSentAheadAndRefusedFailTheNextStepAndTheBatch)
{
    if (!tienda->esServidor())
        GTEST_SKIP() << "a folder store sends each row at once";
    struct Caso {
        const char *falla;
        int code;
        const char *texto;
        const char *preparo; // on the server before the batch, if any
    };
    const Caso casos[] = {
        {"a row the store had", DuplicateKey, "Clave duplicada en", nullptr},
        {"a number out of its column's range", FileSystemError, "smallint", nullptr},
        {"the server gone", ConnectionLost, "conexión con el servidor",
         "CREATE FUNCTION corto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$; "
         "CREATE TRIGGER corto AFTER INSERT ON \"DVLISTCOMPONENTES\" FOR EACH STATEMENT "
         "EXECUTE FUNCTION corto()"},
    };
    for (const Caso &caso : casos) {
        test::TiendaDePrueba propia(test::Tienda::Servidor);
        CapturedErrors errors;
        Context ctx(propia.ubicacion());
        store::Dictionary dic(ctx);
        auto &componentes = dic.DVLISTCOMPONENTES;
        auto fila = [&](const char *listado, int control, int id) {
            componentes.clear();
            dic.DVLICO.NOMBRELISTADO = listado;
            dic.DVLICO.CONTROL = control;
            dic.DVLICO.IDLISTADOFINAL = id;
            return componentes.tryInsert();
        };
        ASSERT_EQ(fila("Visto", 1, 1), NoError);
        if (caso.preparo)
            ASSERT_TRUE(propia.sql(QString::fromUtf8(caso.preparo))) << caso.falla;
        {
            Batch batch(ctx);
            componentes.core().deferInserts(true);
            if (caso.code == DuplicateKey) // refused by the store only
                ASSERT_EQ(fila("visto", 1, 2), NoError);
            if (caso.code == FileSystemError) {
                componentes.clear();
                Values fuera = componentes.values();
                fuera[componentes.core().definition().fieldIndex("IDLISTADOFINAL")] = 2;
                fuera[componentes.core().definition().fieldIndex("NOMBRELISTADO")] = "Fuera";
                fuera[componentes.core().definition().fieldIndex("X")] = 40000; // X is a SHORT
                ASSERT_EQ(componentes.core().insert(fuera, false), NoError);
            }
            // More rows than one statement takes, fewer than two: the first goes ahead.
            for (int control = 1; control < 600; ++control)
                ASSERT_EQ(fila("Lote", control, 2 + control), NoError) << caso.falla;
            componentes.core().deferInserts(false);
            dic.DVLISTNOMBRES.clear();
            dic.DVLINO.NOMBRELISTADO = "Lote";
            EXPECT_EQ(dic.DVLISTNOMBRES.fetch(store::DvlinoRecord::KEY01), caso.code) << caso.falla;
            EXPECT_TRUE(dic.DVLISTNOMBRES.errorText().contains(QString::fromUtf8(caso.texto)))
                << dic.DVLISTNOMBRES.errorText().toStdString();
            EXPECT_FALSE(batch.commit()) << caso.falla;
        }
        ASSERT_EQ(errors.messages.size(), 1)
            << caso.falla << ": " << errors.messages.join('\n').toStdString();
        EXPECT_TRUE(errors.messages[0].contains(QString::fromUtf8(caso.texto)))
            << errors.messages[0].toStdString();
        if (caso.code == ConnectionLost) { // told once a batch: a later failure is told again
            dic.DVLISTNOMBRES.clear();
            dic.DVLINO.NOMBRELISTADO = "Lote";
            EXPECT_EQ(dic.DVLISTNOMBRES.fetch(store::DvlinoRecord::KEY01), ConnectionLost);
            EXPECT_EQ(errors.messages.size(), 2) << errors.messages.join('\n').toStdString();
        }
        EXPECT_TRUE(propia.sql(QStringLiteral("DROP TRIGGER IF EXISTS corto ON \"DVLISTCOMPONENTES\"")));
        Context despues(propia.ubicacion()); // the store as another desktop finds it
        store::Dictionary leo(despues);
        EXPECT_EQ(leo.DVLISTCOMPONENTES.records(), 1) << caso.falla;
    }
}

// Rows numbered while a file defers them (the band rows of a report new to the
// store) take highest + 1 as one at a time would: after the stored rows of their
// leading components (letter case aside), after the rows held back, after a row
// given its own number; a refused row takes no number; a row written by another way
// is counted in.  The buffer holds the number at once, and the rows land with it.
TEST_P(BothStores, RowsNumberedWhileDeferredTakeHighestPlusOne)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    auto banda = [&](File<store::DvliseRecord> &f, const char *listado, const char *nombre, int id = 0) {
        f.clear();
        f.rec.NOMBRELISTADO = listado;
        f.rec.NOMBRESECCION = nombre;
        f.rec.IDSECCION = id;
        const int rc = f.tryInsert();
        return rc == NoError ? int(f.rec.IDSECCION) : -rc;
    };
    auto &sectores = dic.DVLISTSECTORES;
    ASSERT_EQ(banda(sectores, "Uno", "A"), 1);
    ASSERT_EQ(banda(sectores, "Uno", "B"), 2);
    {
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        sectores.core().deferInserts(true);
        EXPECT_EQ(banda(sectores, "UNO", "C"), 3) << "after the stored ones";
        EXPECT_EQ(banda(sectores, "uno", "D"), 4) << "after the one held back";
        EXPECT_EQ(banda(sectores, "Dos", "A"), 1) << "other leading components";
        EXPECT_EQ(banda(sectores, "Uno", "d"), -int(DuplicateKey)) << "band name taken";
        EXPECT_EQ(banda(sectores, "Uno", "E"), 5) << "a refused row took no number";
        EXPECT_EQ(banda(sectores, "Uno", "F", 9), 9);
        EXPECT_EQ(banda(sectores, "Uno", "G"), 10) << "after a row given its number";
        File<store::DvliseRecord> otra(ctx);
        EXPECT_EQ(banda(otra, "Dos", "B", 7), 7);
        EXPECT_EQ(banda(sectores, "DOS", "C"), 8) << "after a row written by another way";
        EXPECT_EQ(banda(sectores, "Uno", "H"), 11);
        sectores.core().deferInserts(false);
        EXPECT_TRUE(batch.commit());
    }
    QStringList filas;
    sectores.clear();
    sectores.set(store::DvliseRecord::PORIDSECCION);
    while (sectores.next() == NoError)
        filas << sectores.rec.NOMBRELISTADO.clip() + ' ' + QString::number(sectores.rec.IDSECCION) + ' ' +
                     sectores.rec.NOMBRESECCION.clip();
    EXPECT_EQ(filas, QStringList({"Dos 1 A", "Dos 7 B", "DOS 8 C", "Uno 1 A", "Uno 2 B", "UNO 3 C", "uno 4 D",
                                  "Uno 5 E", "Uno 9 F", "Uno 10 G", "Uno 11 H"}));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

namespace {
// The reads a report new to the store asks ahead (its page row, its band numbers,
// its newest version), made and asked through a dictionary's files.
struct Listados {
    explicit Listados(Context &c) : ctx(c), dic(c) {}
    Context &ctx;
    store::Dictionary dic;
    File<store::DvlinoRecord> &nombres = dic.DVLISTNOMBRES;
    File<store::DvliseRecord> &sectores = dic.DVLISTSECTORES;
    File<store::DvlihiRecord> &versiones = dic.DVLISTHISTORIA;

    static int pagina(File<store::DvlinoRecord> &f, const char *listado)
    {
        f.clear();
        f.rec.NOMBRELISTADO = listado;
        return f.tryInsert();
    }
    int banda(const char *listado, const char *nombre)
    {
        sectores.clear();
        sectores.rec.NOMBRELISTADO = listado;
        sectores.rec.NOMBRESECCION = nombre;
        const int rc = sectores.tryInsert();
        return rc == NoError ? int(sectores.rec.IDSECCION) : -rc;
    }
    static int version(File<store::DvlihiRecord> &f, const char *listado, int numero)
    {
        f.clear();
        f.rec.NOMBRELISTADO = listado;
        f.rec.VERSION = numero;
        return f.tryInsert();
    }
    int hay(const char *listado)
    {
        nombres.clear();
        nombres.rec.NOMBRELISTADO = listado;
        return nombres.fetch(store::DvlinoRecord::KEY01);
    }
    int ultima(const char *listado)
    {
        versiones.clear();
        versiones.rec.NOMBRELISTADO = listado;
        const int rc = versiones.fetchLast(store::DvlihiRecord::KEY01, 1);
        return rc == NoError ? int(versiones.rec.VERSION) : -rc;
    }
    // The three reads of each report asked ahead, then sent.
    int pregunto(const QStringList &listados)
    {
        for (const QString &l : listados) {
            nombres.clear();
            nombres.rec.NOMBRELISTADO = l;
            nombres.askFetch(store::DvlinoRecord::KEY01);
            sectores.clear();
            sectores.rec.NOMBRELISTADO = l;
            sectores.askNumber(store::DvliseRecord::PORIDSECCION);
            versiones.clear();
            versiones.rec.NOMBRELISTADO = l;
            versiones.askLast(store::DvlihiRecord::KEY01, 1);
        }
        return FileCore::sendAsked(ctx);
    }
};
} // namespace

// Reads asked ahead in one go (a report new to the store: its page row, its band
// numbers, its newest version) find what the reads themselves find: a stored row
// (letter case aside), none, the rows held back of the group, a row written since
// by another way; the band numbers follow the stored and the held-back ones.  What
// was asked in one batch says nothing in the next, where another writer may have
// been.  Outside a batch nothing is asked.
TEST_P(BothStores, ReadsAskedAheadFindWhatTheReadsFind)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    Listados lis(ctx);
    auto &nombres = lis.nombres;
    auto &sectores = lis.sectores;
    auto &versiones = lis.versiones;
    ASSERT_EQ(lis.pagina(nombres, "Guardado"), NoError);
    ASSERT_EQ(lis.banda("Guardado", "A"), 1);
    ASSERT_EQ(lis.banda("Guardado", "B"), 2);
    ASSERT_EQ(lis.version(versiones, "Guardado", 3), NoError);
    EXPECT_EQ(lis.pregunto({"Fuera"}), NoError);
    {
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        sectores.core().deferInserts(true);
        versiones.core().deferInserts(true);
        ASSERT_EQ(lis.pregunto({"GUARDADO", "Nuevo", "Tarde", "Luego"}), NoError);
        EXPECT_EQ(lis.hay("guardado"), NoError);
        EXPECT_EQ(lis.hay("Nuevo"), RecordNotFound);
        EXPECT_EQ(lis.banda("Guardado", "C"), 3) << "after the stored ones";
        EXPECT_EQ(lis.banda("Nuevo", "A"), 1);
        EXPECT_EQ(lis.banda("NUEVO", "B"), 2) << "after the one held back";
        EXPECT_EQ(lis.ultima("Guardado"), 3);
        EXPECT_EQ(lis.ultima("Nuevo"), -int(RecordNotFound));
        EXPECT_EQ(lis.version(versiones, "Nuevo", 1), NoError);
        EXPECT_EQ(lis.ultima("nuevo"), 1) << "the row held back";
        File<store::DvlihiRecord> otra(ctx);
        EXPECT_EQ(lis.version(otra, "Tarde", 5), NoError);
        EXPECT_EQ(lis.ultima("Tarde"), 5) << "a row written since by another way";
        sectores.core().deferInserts(false);
        versiones.core().deferInserts(false);
        EXPECT_TRUE(batch.commit());
    }
    // Another writer between the batches.
    {
        Context otro(tienda->ubicacion());
        File<store::DvlinoRecord> suyas(otro);
        ASSERT_EQ(lis.pagina(suyas, "Luego"), NoError);
    }
    {
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        EXPECT_EQ(lis.hay("Luego"), NoError);
        EXPECT_EQ(lis.hay("Fuera"), RecordNotFound);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(sectores.records(), 5);
    EXPECT_EQ(versiones.records(), 3);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// An answer to a read asked ahead is of its group: a write of one report's rows voids
// that report's answers, whether the row goes to the store at once or is held back,
// through the file that asked or another one of the context, and leaves the answers
// of the other reports as they were; a write whose rows are not known voids every
// answer of its table.  Rows slipped in by a writer that takes no turn at the store
// (straight SQL: every real writer waits while a batch holds the store) show which
// reads take their answer, for those do not see them.  A folder asks nothing ahead.
TEST_P(BothStores, AnAnswerAskedAheadHoldsUntilARowOfItsGroupIsWritten)
{
    if (!tienda->esServidor())
        GTEST_SKIP() << "a folder asks nothing ahead";
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    Listados lis(ctx);
    auto &nombres = lis.nombres;
    auto &sectores = lis.sectores;
    auto &versiones = lis.versiones;
    const QStringList listados{"A", "B", "C", "D", "E", "F"};
    // The files open before the batch: nothing is asked of a file not open yet.
    EXPECT_EQ(lis.hay("Z"), RecordNotFound);
    EXPECT_EQ(lis.banda("Z", "X"), 1);
    EXPECT_EQ(lis.ultima("Z"), -int(RecordNotFound));
    Batch batch(ctx);
    ASSERT_TRUE(batch.isOpen());
    ASSERT_EQ(lis.pregunto(listados), NoError);
    for (const QString &l : listados) {
        const QString t = tienda->esquema();
        ASSERT_TRUE(tienda->sql(
            QStringLiteral("INSERT INTO \"%1\".\"DVLISTSECTORES\" (\"NOMBRELISTADO\", \"IDSECCION\", "
                           "\"NOMBRESECCION\") VALUES ('%2', 7, 'Colada')")
                .arg(t, l)));
        ASSERT_TRUE(tienda->sql(
            QStringLiteral(
                "INSERT INTO \"%1\".\"DVLISTHISTORIA\" (\"NOMBRELISTADO\", \"VERSION\") VALUES ('%2', 9)")
                .arg(t, l)));
        if (l >= "D") // A, B and C are written below
            ASSERT_TRUE(tienda->sql(
                QStringLiteral("INSERT INTO \"%1\".\"DVLISTNOMBRES\" (\"NOMBRELISTADO\") VALUES ('%2')")
                    .arg(t, l)));
    }
    // Page rows: A's written at once, B's held back, C's through another file.
    EXPECT_EQ(lis.pagina(nombres, "A"), NoError);
    nombres.core().deferInserts(true);
    EXPECT_EQ(lis.pagina(nombres, "b"), NoError);
    nombres.core().deferInserts(false);
    File<store::DvlinoRecord> otra(ctx);
    EXPECT_EQ(lis.pagina(otra, "C"), NoError);
    EXPECT_EQ(lis.hay("a"), NoError);
    EXPECT_EQ(lis.hay("B"), NoError);
    EXPECT_EQ(lis.hay("c"), NoError);
    EXPECT_EQ(lis.hay("D"), RecordNotFound) << "answered";
    // Band numbers: each report's first band numbered from its answer, the next from the one before.
    sectores.core().deferInserts(true);
    EXPECT_EQ(lis.banda("A", "X"), 1);
    EXPECT_EQ(lis.banda("a", "Y"), 2);
    sectores.core().deferInserts(false);
    EXPECT_EQ(lis.banda("C", "X"), 8) << "not held back: numbered by the store";
    sectores.core().deferInserts(true);
    EXPECT_EQ(lis.banda("D", "X"), 1) << "answered";
    sectores.core().deferInserts(false);
    // Versions: A's written, then read and rewritten.
    versiones.clear();
    versiones.rec.NOMBRELISTADO = "A";
    versiones.rec.VERSION = 10;
    EXPECT_EQ(versiones.tryInsert(), NoError);
    EXPECT_EQ(lis.ultima("A"), 10);
    versiones.rec.USUARIO = "otro";
    EXPECT_EQ(versiones.tryUpdate(), NoError);
    EXPECT_EQ(lis.ultima("B"), -int(RecordNotFound)) << "answered";
    // A write whose rows are not known.
    EXPECT_EQ(nombres.core().removeWhere("NOMBRELISTADO", QStringLiteral("Z")), NoError);
    EXPECT_EQ(lis.hay("E"), NoError);
    EXPECT_EQ(lis.ultima("E"), -int(RecordNotFound)) << "another table's answer";
    batch.rollback();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// A row put by its primary key is added where the store has none of that key (letter
// case aside), else rewrites the stored one but for the fields kept and added; inside
// a batch, rows put twice fold into one, another file reading the table meanwhile
// finds them, and a rolled-back batch leaves nothing.  Both stores store the same.
TEST_P(BothStores, RowsPutByTheirKeyAreAddedOrRewritten)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    auto &versiones = dic.DVLISTVERSIONES;
    auto version = [&](const char *nombre, const char *quien) {
        versiones.clear();
        versiones.rec.NOMBRELISTADO = nombre;
        versiones.rec.VERSION = 1;
        versiones.rec.USUARIO = quien;
        return versiones.tryPut({"NOMBRELISTADO"}, {"VERSION"});
    };
    auto &fuentes = dic.DVLISTFUENTES;
    auto fuente = [&](const char *nombre, const QString &seccion) {
        fuentes.clear();
        fuentes.rec.NOMBRELISTADO = nombre;
        fuentes.rec.SECCION = seccion;
        return fuentes.tryPut();
    };
    auto filas = [&] {
        QStringList out;
        versiones.clear();
        versiones.setAll(store::DvliveRecord::KEY01);
        while (versiones.next() == NoError)
            out << versiones.rec.NOMBRELISTADO.clip() + ' ' + QString::number(versiones.rec.VERSION) + ' ' +
                       versiones.rec.USUARIO.clip();
        fuentes.clear();
        fuentes.setAll(store::DvlifuRecord::KEY01);
        while (fuentes.next() == NoError)
            out << fuentes.rec.NOMBRELISTADO.clip() + ' ' + fuentes.rec.SECCION;
        return out;
    };
    EXPECT_EQ(version("Uno", "ana"), NoError);
    EXPECT_EQ(version("UNO", "luis"), NoError);
    EXPECT_EQ(fuente("Uno", "a"), NoError);
    EXPECT_EQ(filas(), QStringList({"Uno 2 luis", "Uno a"}));
    for (const bool commit : {false, true}) {
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        EXPECT_EQ(version("uno", "eva"), NoError);
        EXPECT_EQ(version("Dos", "eva"), NoError);
        EXPECT_EQ(version("UNO", "juan"), NoError);
        EXPECT_EQ(fuente("UNO", "b \"c\" \\ d\ne"), NoError);
        EXPECT_EQ(fuente("Tres", "x"), NoError);
        EXPECT_EQ(fuente("tres", "y"), NoError);
        File<store::DvliveRecord> otra(ctx);
        otra.rec.NOMBRELISTADO = "dos";
        ASSERT_EQ(otra.fetch(store::DvliveRecord::KEY01), NoError) << "held back, found by another file";
        EXPECT_EQ(otra.rec.VERSION, 1);
        if (commit)
            EXPECT_TRUE(batch.commit());
        else
            batch.rollback();
        EXPECT_EQ(filas(), commit ? QStringList({"Dos 1 eva", "Uno 4 juan", "tres y", "UNO b \"c\" \\ d\ne"})
                                  : QStringList({"Uno 2 luis", "Uno a"}));
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// Rows rewritten together (the designer's "Aceptar"): each found by its primary key,
// every field stored as given (texts with quotes, backslashes, tabs, line ends and
// letters beyond ASCII come back as they went); a row that is gone, or one that
// would take another's unique key, fails the batch and nothing of it is stored.
TEST_P(BothStores, RowsRewrittenTogetherLandWholeOrNotAtAll)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    {
        Batch batch(ctx);
        for (int i = 1; i <= 3; ++i) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = "Juntos";
            dic.DVLICO.CONTROL = i;
            dic.DVLICO.PICTURE = QStringLiteral("fila %1").arg(i);
            ASSERT_EQ(dic.DVLISTCOMPONENTES.insert(), NoError);
        }
        ASSERT_TRUE(batch.commit());
    }
    auto leo = [&] {
        QList<store::DvlicoRecord> out;
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLISTCOMPONENTES.setAll(dic.DVLICO.KEY01);
        while (dic.DVLISTCOMPONENTES.next() == NoError)
            out << dic.DVLICO;
        return out;
    };
    const QList<store::DvlicoRecord> antes = leo();
    ASSERT_EQ(antes.size(), 3);
    const QString raro = QStringLiteral("dice \"hola\"\tC:\\tmp\nsegunda línea ñandú €");

    struct Caso {
        const char *que;
        int esperado;
        std::function<void(QList<store::DvlicoRecord> &)> cambio;
    };
    const Caso casos[] = {
        {"a row gone", RecordNotAvailable,
         [](QList<store::DvlicoRecord> &f) {
             f[0].X = 5;
             f[1].IDLISTADOFINAL = 99;
         }},
        {"a unique key taken", DuplicateKey,
         [](QList<store::DvlicoRecord> &f) {
             f[0].X = 5;
             f[1].CONTROL = f[2].CONTROL;
         }},
        {"rewritten", NoError,
         [&](QList<store::DvlicoRecord> &f) {
             f[0].X = 700;
             f[0].PICTURE = raro;
             f[2].Y = -40;
             f[2].USE = "?Otro";
         }},
    };
    for (const Caso &c : casos) {
        QList<store::DvlicoRecord> filas = antes;
        c.cambio(filas);
        Batch batch(ctx);
        ASSERT_TRUE(batch.isOpen());
        EXPECT_EQ(dic.DVLISTCOMPONENTES.tryUpdateRows(filas), c.esperado) << c.que;
        EXPECT_EQ(batch.commit(), c.esperado == NoError) << c.que;
        const QList<store::DvlicoRecord> ahora = leo();
        ASSERT_EQ(ahora.size(), 3) << c.que;
        const QList<store::DvlicoRecord> &debe = c.esperado == NoError ? filas : antes;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ahora[i].IDLISTADOFINAL, debe[i].IDLISTADOFINAL) << c.que;
            EXPECT_EQ(ahora[i].X, debe[i].X) << c.que;
            EXPECT_EQ(ahora[i].Y, debe[i].Y) << c.que;
            EXPECT_EQ(ahora[i].CONTROL, debe[i].CONTROL) << c.que;
            EXPECT_EQ(ahora[i].PICTURE.clip(), debe[i].PICTURE.clip()) << c.que;
            EXPECT_EQ(ahora[i].USE.clip(), debe[i].USE.clip()) << c.que;
        }
    }
    EXPECT_EQ(leo()[0].PICTURE.clip(), raro) << "the text as it went";
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// A narrow read of the rows equal on a key's first components: the rows of one
// report whatever the letter case of its name, in key order, rows still pending in
// a deferred batch among them, and nothing of the other reports.
TEST_P(BothStores, ANarrowReadTakesTheRowsOfAKeyPrefixInKeyOrder)
{
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    auto fila = [&](int id, const char *listado, int control, const char *linea) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = id;
        dic.DVLICO.NOMBRELISTADO = listado;
        dic.DVLICO.CONTROL = control;
        dic.DVLICO.LINE = linea;
        return dic.DVLISTCOMPONENTES.tryInsert();
    };
    ASSERT_EQ(fila(1, "Uno", 1, "a"), NoError);
    ASSERT_EQ(fila(2, "Dos", 1, "b"), NoError);
    ASSERT_EQ(fila(3, "UNO", 2, "c"), NoError);
    Batch batch(ctx);
    dic.DVLISTCOMPONENTES.core().deferInserts(true);
    ASSERT_EQ(fila(4, "uno", 3, "d"), NoError);
    struct Caso {
        const char *nombre;
        QStringList filas;
    };
    for (const Caso &caso :
         {Caso{"uno", {"1 Uno a", "3 UNO c", "4 uno d"}}, Caso{"DOS", {"2 Dos b"}}, Caso{"Tres", {}}}) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.NOMBRELISTADO = caso.nombre;
        QStringList leidas;
        EXPECT_EQ(dic.DVLISTCOMPONENTES.readColumns(
                      dic.DVLICO.KEY03, 1, {"IDLISTADOFINAL", "NOMBRELISTADO", "LINE"},
                      [&](const Values &v) {
                          leidas << v[0].toString() + ' ' + v[1].toString() + ' ' + v[2].toString();
                          return true;
                      }),
                  NoError);
        EXPECT_EQ(leidas, caso.filas) << caso.nombre;
    }
    dic.DVLISTCOMPONENTES.core().deferInserts(false);
    EXPECT_TRUE(batch.commit());
}

// Rows equal on a key and without a primary key (a copy keeps rows as they are) follow
// one another by their row address: read along the key, chunk after chunk, each comes
// once.
TEST_P(BothStores, RowsEqualOnAKeyAreEachReadOnceAcrossChunks)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    constexpr int filas = 600;
    {
        Batch batch(ctx);
        for (int i = 1; i <= filas; ++i) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = "Mismo";
            dic.DVLICO.NOMBRESECCION = "DETALLE";
            dic.DVLICO.CONTROL = i;
            Values v = dic.DVLISTCOMPONENTES.values();
            ASSERT_EQ(dic.DVLISTCOMPONENTES.core().insert(v, false, false), NoError);
        }
        ASSERT_TRUE(batch.commit());
    }
    std::set<int> vistos;
    int leidas = 0;
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.NOMBRELISTADO = "Mismo";
    dic.DVLISTCOMPONENTES.set(dic.DVLICO.KEY04);
    while (dic.DVLISTCOMPONENTES.next() == NoError) {
        ++leidas;
        vistos.insert(dic.DVLICO.CONTROL);
    }
    EXPECT_EQ(leidas, filas);
    EXPECT_EQ(int(vistos.size()), filas);
}

// An insert stores every field as given, whatever way it takes to the store (bound
// straight from the buffer where the store allows it): text beyond ASCII, empty text
// (stored as text, so a key on it finds it), a memo far longer than any text field,
// and numbers; the row inserted is the current one, to rewrite and delete; a unique
// key taken is refused naming the key and leaves the buffer as it was; a number left
// 0 is given, inside a batch and out of one.
TEST_P(BothStores, AnInsertStoresEveryFieldAsGivenAndTheRowIsTheCurrentOne)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    const QString memo = QString::fromUtf8("línea ñandú €\n").repeated(20000);
    for (const bool enLote : {false, true}) {
        SCOPED_TRACE(enLote ? "in a batch" : "alone");
        std::unique_ptr<Batch> lote = enLote ? std::make_unique<Batch>(ctx) : nullptr;
        const QString nombre = enLote ? QStringLiteral("Ñandú en lote") : QStringLiteral("Ñandú");
        // Keys compare ASCII letters without regard to case, other letters as they are.
        const QString otraCaja = QString(nombre).replace('a', 'A').replace('n', 'N');
        dic.DVLISTFUENTES.clear();
        dic.DVLIFU.NOMBRELISTADO = nombre;
        dic.DVLIFU.SECCION = memo;
        ASSERT_EQ(dic.DVLISTFUENTES.tryInsert(), NoError);
        dic.DVLIFU.LINEAS = QStringLiteral("7");
        EXPECT_EQ(dic.DVLISTFUENTES.tryUpdate(), NoError) << "the row inserted is the current one";
        dic.DVLISTFUENTES.clear();
        dic.DVLIFU.NOMBRELISTADO = otraCaja;
        ASSERT_EQ(dic.DVLISTFUENTES.fetch(dic.DVLIFU.KEY01), NoError);
        EXPECT_EQ(dic.DVLIFU.NOMBRELISTADO.clip(), nombre);
        EXPECT_EQ(dic.DVLIFU.SECCION, memo);
        EXPECT_EQ(dic.DVLIFU.LINEAS, QStringLiteral("7"));
        EXPECT_EQ(dic.DVLIFU.ARCHIVO.clip(), QString()) << "empty text is text, never NULL";

        dic.DVLISTFUENTES.clear();
        dic.DVLIFU.NOMBRELISTADO = otraCaja;
        dic.DVLIFU.ARCHIVO = "otro";
        errors.messages.clear();
        EXPECT_EQ(dic.DVLISTFUENTES.tryInsert(), DuplicateKey);
        EXPECT_TRUE(dic.DVLISTFUENTES.errorText().contains("DVLIFU:Key01"))
            << qPrintable(dic.DVLISTFUENTES.errorText());
        EXPECT_EQ(dic.DVLIFU.ARCHIVO.clip(), QStringLiteral("otro"));
        EXPECT_TRUE(errors.messages.isEmpty()) << "tryInsert tells nobody";

        dic.DVLISTSECTORES.clear();
        dic.DVLISE.NOMBRELISTADO = nombre;
        dic.DVLISE.NOMBRESECCION = "Detalle";
        dic.DVLISE.X = -12;
        ASSERT_EQ(dic.DVLISTSECTORES.tryInsert(), NoError);
        EXPECT_EQ(dic.DVLISE.IDSECCION, 1) << "numbered";
        dic.DVLISE.NOMBRESECCION = "Pie";
        dic.DVLISE.IDSECCION = 5;
        ASSERT_EQ(dic.DVLISTSECTORES.tryInsert(), NoError);
        EXPECT_EQ(dic.DVLISE.IDSECCION, 5) << "given, so kept";
        EXPECT_EQ(dic.DVLISTSECTORES.remove(), NoError) << "the row inserted is the current one";
        if (lote) {
            ASSERT_TRUE(lote->commit());
        }
    }
    EXPECT_EQ(dic.DVLISTFUENTES.records(), 2);
    EXPECT_EQ(dic.DVLISTSECTORES.records(), 2);
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = "Ñandú";
    dic.DVLISE.NOMBRESECCION = "detalle";
    ASSERT_EQ(dic.DVLISTSECTORES.fetch(dic.DVLISE.KEY01), NoError);
    EXPECT_EQ(dic.DVLISE.X, -12);
}

// Rows held back and sent together land field for field as given: texts with the
// characters a list of values quotes or separates, empty texts, negative numbers,
// each row's values in its own row.
TEST_P(BothStores, RowsHeldBackLandFieldForFieldAsGiven)
{
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    struct Fila {
        const char *linea;
        const char *picture;
        int x;
        int alto;
    };
    const Fila filas[] = {
        {R"(dice "hola")", R"(C:\carpeta\)", -12, 7},  {"{a,b}", "", 0, -70000},   {"", R"(\")", 32767, 0},
        {"NULL", "ñandú, € y \t", -32768, 2147483647}, {R"(\)", R"({"}")", 1, -1},
    };
    {
        Batch batch(ctx);
        dic.DVLISTCOMPONENTES.core().deferInserts(true);
        int id = 0;
        for (const Fila &f : filas) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.IDLISTADOFINAL = ++id;
            dic.DVLICO.NOMBRELISTADO = "Comillas";
            dic.DVLICO.CONTROL = id;
            dic.DVLICO.LINE = QString::fromUtf8(f.linea);
            dic.DVLICO.PICTURE = QString::fromUtf8(f.picture);
            dic.DVLICO.X = int16_t(f.x);
            dic.DVLICO.ALTO = f.alto;
            ASSERT_EQ(dic.DVLISTCOMPONENTES.tryInsert(), NoError) << f.linea;
        }
        dic.DVLISTCOMPONENTES.core().deferInserts(false);
        ASSERT_TRUE(batch.commit()) << qPrintable(ctx.lastError());
    }
    int id = 0;
    for (const Fila &f : filas) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = ++id;
        ASSERT_EQ(dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01), NoError) << f.linea;
        EXPECT_EQ(dic.DVLICO.CONTROL, id);
        EXPECT_EQ(dic.DVLICO.LINE.clip(), QString::fromUtf8(f.linea));
        EXPECT_EQ(dic.DVLICO.PICTURE.clip(), QString::fromUtf8(f.picture)) << f.linea;
        EXPECT_EQ(dic.DVLICO.X, f.x) << f.linea;
        EXPECT_EQ(dic.DVLICO.ALTO, f.alto) << f.linea;
    }
}

// An update rewrites the row last read with every field as given (text beyond ASCII,
// tabs and line ends, negative numbers, the fields another file of the context
// rewrote since), inside a batch and out of one; it refuses a unique key another row
// holds (naming the first key the row's values are found under, here its own
// number), and says so of a row deleted since it was read and of a file with no row
// read; a refused update leaves the row as stored.
TEST_P(BothStores, AnUpdateRewritesTheRowReadOrSaysWhyNot)
{
    CapturedErrors errors;
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    auto fila = [&](int id, int control) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = id;
        dic.DVLICO.NOMBRELISTADO = "Uno";
        dic.DVLICO.CONTROL = control;
        dic.DVLICO.LINE = "linea";
        return dic.DVLISTCOMPONENTES.tryInsert();
    };
    ASSERT_EQ(fila(1, 1), NoError);
    ASSERT_EQ(fila(2, 2), NoError);
    auto leo = [&](int id) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = id;
        return dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01);
    };
    const QString raro = QStringLiteral("dice \"hola\"\tC:\\tmp\nsegunda línea ñandú €");
    struct Caso {
        const char *que;
        int esperado;
        const char *dice;
        std::function<void()> cambio;
    };
    const Caso casos[] = {
        {"rewritten", NoError, "",
         [&] {
             dic.DVLICO.PICTURE = raro;
             dic.DVLICO.X = -40;
         }},
        {"the row rewritten since by another file", NoError, "",
         [&] {
             File<store::DvlicoRecord> otra(ctx);
             otra.rec.IDLISTADOFINAL = 1;
             ASSERT_EQ(otra.fetch(otra.rec.KEY01), NoError);
             otra.rec.X = 77;
             otra.rec.CONTROL = 3;
             ASSERT_EQ(otra.tryUpdate(), NoError);
             dic.DVLICO.PICTURE = "otra";
         }},
        {"a unique key taken", DuplicateKey, "Clave duplicada en DVListComponentes: DVLICO:KEY05",
         [&] { dic.DVLICO.CONTROL = 2; }},
        {"the row deleted since", RecordNotAvailable, "ya no existe",
         [&] {
             Context otro(tienda->ubicacion());
             store::Dictionary d(otro);
             d.DVLICO.IDLISTADOFINAL = 1;
             ASSERT_EQ(d.DVLISTCOMPONENTES.fetch(d.DVLICO.KEY01), NoError);
             ASSERT_EQ(d.DVLISTCOMPONENTES.remove(), NoError);
         }},
    };
    for (const bool enLote : {false, true}) {
        SCOPED_TRACE(enLote ? "in a batch" : "alone");
        for (const Caso &c : casos) {
            if (leo(1) != NoError) // deleted by the case before
                ASSERT_EQ(fila(1, 1), NoError) << c.que;
            std::unique_ptr<Batch> lote = enLote && c.esperado != RecordNotAvailable
                                              ? std::make_unique<Batch>(ctx)
                                              : nullptr; // another context deletes: no batch holds the store
            ASSERT_EQ(leo(1), NoError) << c.que;
            const store::DvlicoRecord antes = dic.DVLICO;
            c.cambio();
            const store::DvlicoRecord dado = dic.DVLICO;
            EXPECT_EQ(dic.DVLISTCOMPONENTES.tryUpdate(), c.esperado) << c.que;
            EXPECT_TRUE(dic.DVLISTCOMPONENTES.errorText().contains(QString::fromUtf8(c.dice)))
                << c.que << ": " << qPrintable(dic.DVLISTCOMPONENTES.errorText());
            if (lote)
                EXPECT_TRUE(lote->commit()) << c.que << ": a refused row does not spoil the batch";
            lote.reset();
            if (c.esperado == RecordNotAvailable)
                continue;
            ASSERT_EQ(leo(1), NoError) << c.que;
            const store::DvlicoRecord &debe = c.esperado == NoError ? dado : antes;
            EXPECT_EQ(dic.DVLICO.PICTURE.clip(), debe.PICTURE.clip()) << c.que;
            EXPECT_EQ(dic.DVLICO.X, debe.X) << c.que;
            EXPECT_EQ(dic.DVLICO.CONTROL, debe.CONTROL) << c.que;
        }
    }
    File<store::DvlicoRecord> nuevo(ctx);
    nuevo.rec.IDLISTADOFINAL = 2;
    EXPECT_EQ(nuevo.tryUpdate(), RecordNotAvailable);
    EXPECT_TRUE(nuevo.errorText().contains("No hay registro actual")) << qPrintable(nuevo.errorText());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

namespace {
class Inserter : public QThread {
  public:
    Inserter(QString dir, QString report, int count)
        : m_dir(std::move(dir)), m_report(std::move(report)), m_count(count)
    {
    }
    std::vector<int> finals, sections;
    int failures = 0;

  protected:
    void run() override
    {
        Context ctx(m_dir);
        store::Dictionary dic(ctx);
        for (int i = 0; i < m_count; ++i) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = m_report;
            dic.DVLICO.CONTROL = i + 1;
            if (dic.DVLISTCOMPONENTES.tryInsert() == NoError)
                finals.push_back(dic.DVLICO.IDLISTADOFINAL);
            else
                ++failures;
            dic.DVLISTSECTORES.clear();
            dic.DVLISE.NOMBRELISTADO = "Compartido";
            dic.DVLISE.NOMBRESECCION = m_report + QString::number(i);
            if (dic.DVLISTSECTORES.tryInsert() == NoError)
                sections.push_back(dic.DVLISE.IDSECCION);
            else
                ++failures;
        }
    }

  private:
    QString m_dir, m_report;
    int m_count;
};
} // namespace

TEST_P(BothStores, TwoContextsInsertingAtOnceNeverShareANumber)
{
    // The folder one starts empty: they also race to create the store.
    QTemporaryDir dir;
    const QString where = tienda->esServidor() ? tienda->ubicacion() : dir.path();
    CapturedErrors errors;
    Inserter a(where, "A", 150), b(where, "B", 150);
    a.start();
    b.start();
    a.wait();
    b.wait();
    EXPECT_EQ(a.failures + b.failures, 0);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join("\n").toStdString();
    std::set<int> finals(a.finals.begin(), a.finals.end()), sections(a.sections.begin(), a.sections.end());
    finals.insert(b.finals.begin(), b.finals.end());
    sections.insert(b.sections.begin(), b.sections.end());
    EXPECT_EQ(finals.size(), 300u);
    EXPECT_EQ(sections.size(), 300u);
    EXPECT_EQ(*finals.rbegin(), 300);
    EXPECT_EQ(*sections.rbegin(), 300);
}

INSTANTIATE_TEST_SUITE_P(Almacenes, BothStores,
                         ::testing::Values(test::Tienda::Carpeta, test::Tienda::Servidor),
                         test::nombreTienda);
