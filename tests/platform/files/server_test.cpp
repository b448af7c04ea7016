// The server store: how it is named, what a bad address or password or a database
// without the schema says, and copying whole stores between a folder and a server.
#include "platform/errors.h"
#include "platform/files/errors.h"
#include "platform/files/storeaddress.h"
#include "platform/files/storecopy.h"
#include "platform/settings.h"
#include "store/dictionary.h"
#include "storetest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::platform::files;

namespace {

// The files of the store that are made when missing (all but the customer table).
QList<FileDef> layoutFiles()
{
    QList<FileDef> out = store::storeFiles();
    out.removeIf([](const FileDef &d) { return !d.createWhenMissing; });
    return out;
}

struct Quiet {
    QStringList messages;
    Quiet()
    {
        platform::ErrorManager::instance().setSink(
            [this](const QString &, const QString &text) { messages << text; });
    }
    ~Quiet() { platform::ErrorManager::instance().useStandardError(); }
};

TEST(StoreAddress, FoldersAndServerUrls)
{
    struct Case {
        const char *text;
        bool ok;
        const char *shown; // display(), or a part of the error
    };
    const Case cases[] = {
        {"postgresql://dorvel@servidor/dorvel", true, "servidor postgresql://dorvel@servidor/dorvel"},
        {"postgres://ana@10.0.0.5:5433/listados?sslmode=require", true,
         "servidor postgresql://ana@10.0.0.5:5433/listados?sslmode=require"},
        {"postgresql://dorvel@/dorvel?host=/run/pg", true,
         "servidor postgresql://dorvel@/dorvel?host=/run/pg"},
        {"postgresql://dorvel:secreto@servidor/dorvel", false, "contraseña"},
        {"postgresql://dorvel@servidor/dorvel?password=secreto", false, "contraseña"},
        {"postgresql://dorvel@servidor/", false, "base de datos"},
        {"postgresql://dorvel@servidor/d?raro=1", false, "raro"},
        {"postgresql://dorvel@servidor/d?options=a;b", false, "';'"},
    };
    for (const Case &c : cases) {
        StoreAddress a;
        QString error;
        const bool ok = StoreAddress::parse(QString::fromUtf8(c.text), &a, &error);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok)
            EXPECT_EQ(a.display(), QString::fromUtf8(c.shown)) << c.text;
        else
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.shown))) << c.text << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("secreto"))) << c.text;
    }
    StoreAddress folder;
    QString error;
    ASSERT_TRUE(StoreAddress::parse(QStringLiteral("/datos/oficina"), &folder, &error));
    EXPECT_FALSE(folder.isServer());
    EXPECT_EQ(folder.display(), QStringLiteral("carpeta /datos/oficina"));
}

TEST(ServerStore, AServerThatIsNotThereGivesAClearErrorAndNoMessageBoxLoop)
{
    Quiet quiet;
    QTemporaryDir dir;
    Context ctx(QStringLiteral("postgresql://dorvel@/dorvel?host=%1/nadie").arg(dir.path()));
    store::Dictionary dic(ctx);
    EXPECT_EQ(dic.openLayout(), PathNotFound);
    EXPECT_TRUE(ctx.lastError().contains(QStringLiteral("No se puede conectar con el servidor")))
        << ctx.lastError().toStdString();
    EXPECT_EQ(quiet.messages.size(), 1);
}

class OnTheServer : public ::testing::Test {
  protected:
    void SetUp() override
    {
        DORVEL_NECESITO_TIENDA(test::Tienda::Servidor);
        tienda = std::make_unique<test::TiendaDePrueba>(test::Tienda::Servidor);
    }
    std::unique_ptr<test::TiendaDePrueba> tienda;
};

TEST_F(OnTheServer, ADatabaseWithoutTheSchemaSaysHowToMakeIt)
{
    Quiet quiet;
    ASSERT_TRUE(tienda->sql("DROP TABLE \"DVLISTCOMPONENTES\""));
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    EXPECT_NE(dic.openLayout(), NoError);
    EXPECT_TRUE(dic.DVLISTCOMPONENTES.errorText().contains(QStringLiteral("dorvel store create")))
        << dic.DVLISTCOMPONENTES.errorText().toStdString();
    // store create makes what is missing and leaves the rest; twice is the same as once.
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = "Queda";
    ASSERT_EQ(dic.DVLISTNOMBRES.tryInsert(), NoError);
    for (int i = 0; i < 2; ++i) {
        Context maker(tienda->ubicacion());
        QString error;
        EXPECT_EQ(createStore(maker, layoutFiles(), &error), NoError) << error.toStdString();
    }
    Context again(tienda->ubicacion());
    store::Dictionary otra(again);
    EXPECT_EQ(otra.openLayout(), NoError);
    EXPECT_EQ(otra.DVLISTNOMBRES.records(), 1);
}

TEST_F(OnTheServer, AWrongPasswordIsRefusedWithoutShowingItAndTheRightOneFromThePasswordFileGoesIn)
{
    Quiet quiet;
    const QString role = QStringLiteral("r_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    ASSERT_TRUE(tienda->sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'buena-clave'").arg(role)));
    ASSERT_TRUE(
        tienda->sql(QStringLiteral("GRANT USAGE ON SCHEMA \"%1\" TO %2").arg(tienda->esquema(), role)));
    QTemporaryDir dir;
    const QString passfile = dir.filePath(QStringLiteral("pgpass"));
    const QString url = tienda->ubicacion().replace(QStringLiteral("postgresql://dorvel@"),
                                                    QStringLiteral("postgresql://%1@").arg(role));
    const QByteArray before = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", passfile.toLocal8Bit());
    auto writePass = [&](const char *pw) {
        QFile f(passfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("*:*:*:") + role.toLatin1() + ':' + pw + '\n');
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    writePass("mala-clave");
    {
        Context ctx(url);
        EXPECT_EQ(ctx.open(), AccessDenied) << ctx.lastError().toStdString();
        EXPECT_TRUE(ctx.lastError().contains(role));
        EXPECT_FALSE(ctx.lastError().contains(QStringLiteral("mala-clave")));
    }
    writePass("buena-clave");
    {
        Context ctx(url);
        EXPECT_EQ(ctx.open(), NoError) << ctx.lastError().toStdString();
    }
    qputenv("PGPASSFILE", before);
    tienda->sql(QStringLiteral("DROP OWNED BY %1").arg(role));
    tienda->sql(QStringLiteral("DROP ROLE %1").arg(role));
}

// A small store with every kind of row, a blank report name among them.
void fill(const QString &where)
{
    Context ctx(where);
    store::Dictionary dic(ctx);
    for (const char *name : {"LClientes", "Otro", ""}) {
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = name;
        dic.DVLINO.LINE = QStringLiteral("REPORT,AT(1,2,3,4) %1").arg(name);
        ASSERT_EQ(dic.DVLISTNOMBRES.tryInsert(), NoError);
        for (int b = 0; b < 3; ++b) {
            dic.DVLISTSECTORES.clear();
            dic.DVLISE.NOMBRELISTADO = name;
            dic.DVLISE.NOMBRESECCION = QStringLiteral("BANDA%1").arg(b);
            ASSERT_EQ(dic.DVLISTSECTORES.tryInsert(), NoError);
            for (int c = 0; c < 4; ++c) {
                dic.DVLISTCOMPONENTES.clear();
                dic.DVLICO.NOMBRELISTADO = name;
                dic.DVLICO.NOMBRESECCION = QStringLiteral("BANDA%1").arg(b);
                dic.DVLICO.CONTROL = b * 10 + c + 1;
                dic.DVLICO.OFFSET = int16_t(-c);
                dic.DVLICO.PICTURE = QStringLiteral("ñandú «%1»").arg(c);
                ASSERT_EQ(dic.DVLISTCOMPONENTES.tryInsert(), NoError);
            }
        }
    }
}

// Every row of the layout files as text, sorted (the stores list ties apart).
QString dump(const QString &where)
{
    Context ctx(where);
    QStringList out;
    for (const FileDef &def : layoutFiles()) {
        FileCore f(ctx, def);
        f.scan([&](const Values &row) {
            QStringList parts;
            for (const QVariant &v : row)
                parts << v.toString();
            out << def.table + u':' + parts.join(u'|');
            return true;
        });
    }
    out.sort();
    return out.join(u'\n');
}

TEST_F(OnTheServer, AStoreCopiedToTheServerAndBackIsTheSameRowForRow)
{
    Quiet quiet;
    QTemporaryDir from, back;
    fill(from.path());
    const QString original = dump(from.path());
    ASSERT_EQ(original.count(u'\n') + 1, 3 + 9 + 36);
    {
        Context a(from.path()), b(tienda->ubicacion());
        const CopyResult r = copyStore(a, b, store::storeFiles(), false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rows.size(), layoutFiles().size()) << "no customer table in the source: none copied";
    }
    EXPECT_EQ(dump(tienda->ubicacion()).toStdString(), original.toStdString());
    {
        Context a(tienda->ubicacion()), b(back.path());
        const CopyResult r = copyStore(a, b, store::storeFiles(), false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    EXPECT_EQ(dump(back.path()).toStdString(), original.toStdString());
    // The copy keeps the numbering going where it was.
    Context ctx(tienda->ubicacion());
    store::Dictionary dic(ctx);
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.NOMBRELISTADO = "Otro";
    dic.DVLICO.CONTROL = 99;
    ASSERT_EQ(dic.DVLISTCOMPONENTES.tryInsert(), NoError);
    EXPECT_EQ(dic.DVLICO.IDLISTADOFINAL, 37);
}

TEST_F(OnTheServer, ACopyIsAllOrNothingAndNeverOverwritesUnasked)
{
    Quiet quiet;
    QTemporaryDir from, other;
    fill(from.path());
    fill(other.path());
    {
        Context a(from.path()), b(tienda->ubicacion());
        ASSERT_TRUE(copyStore(a, b, store::storeFiles(), false).ok);
    }
    const QString onServer = dump(tienda->ubicacion());
    {
        Context a(other.path()), b(tienda->ubicacion());
        const CopyResult r = copyStore(a, b, store::storeFiles(), false);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("--replace"))) << r.error.toStdString();
    }
    // A target that refuses one row part-way: nothing of the copy stays, the old rows do.
    ASSERT_TRUE(
        tienda->sql("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "IF NEW.\"CONTROL\" = 23 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$"));
    ASSERT_TRUE(tienda->sql("CREATE TRIGGER refuse BEFORE INSERT ON \"DVLISTCOMPONENTES\" FOR EACH ROW "
                            "EXECUTE FUNCTION refuse()"));
    {
        Context a(other.path()), b(tienda->ubicacion());
        const CopyResult r = copyStore(a, b, store::storeFiles(), true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("refused"))) << r.error.toStdString();
    }
    EXPECT_EQ(dump(tienda->ubicacion()).toStdString(), onServer.toStdString());
    ASSERT_TRUE(tienda->sql("DROP TRIGGER refuse ON \"DVLISTCOMPONENTES\""));
    {
        Context a(other.path()), b(tienda->ubicacion());
        EXPECT_TRUE(copyStore(a, b, store::storeFiles(), true).ok);
    }
    EXPECT_EQ(dump(tienda->ubicacion()).toStdString(), dump(other.path()).toStdString());
}

} // namespace
