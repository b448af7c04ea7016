// Bad input: each ends with a clear message or a clean partial result, and nothing
// already in the store is lost.
#include "almacen.h"
#include "import/iniciotxa.h"
#include "platform/datafolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace dorvel;
using dorvel::test::Almacen;

namespace {

const QStringList PREVIO = {"[PROCEDURE]",
                            "NAME Previo",
                            "[REPORT]",
                            "Report REPORT,AT(1,2,3,4),PAPER(PAPER:A4),MM",
                            "HEADER,AT(0,0,10,10),USE(?H)",
                            "BOX,AT(1,1,1,1),USE(?B)",
                            "[END]"};

// A store that already holds one report, and its rows before the bad import.
struct ConPrevio : ::testing::Test {
    Almacen a;
    QStringList antes;
    void SetUp() override
    {
        ASSERT_TRUE(a.importo(a.txa(PREVIO, "previo.txa")).exito());
        antes = a.volcado();
        ASSERT_EQ(antes.size(), 1 + 2 + 2);
    }
    // The rows stored by the bad import, the earlier ones left out.
    QStringList nuevas() const
    {
        QStringList v = a.volcado();
        for (const QString &f : antes) {
            EXPECT_TRUE(v.contains(f)) << "lost: " << f.toStdString();
            v.removeOne(f);
        }
        return v;
    }
};

TEST_F(ConPrevio, EmptyFileIsReadAndStoresNothing)
{
    const auto r = a.importo(a.archivo("vacio.txa", {}));
    EXPECT_TRUE(r.exito());
    EXPECT_TRUE(nuevas().isEmpty());
}

TEST_F(ConPrevio, MissingFileOrFolderIsAFailureNamingTheFile)
{
    for (const QString &path : {a.carpeta() + "/no-existe.TXA", a.carpeta(), QString()}) {
        const auto r = a.importo(path);
        EXPECT_EQ(r.fin, import::RESUMEN::ARCHIVOILEGIBLE) << path.toStdString();
        EXPECT_FALSE(r.motivo.isEmpty());
        if (!path.isEmpty()) {
            EXPECT_TRUE(r.motivo.contains(path)) << r.motivo.toStdString();
        }
    }
    EXPECT_TRUE(nuevas().isEmpty());
}

TEST_F(ConPrevio, UnreadableFileIsAFailure)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = a.txa(PREVIO, "cerrado.txa");
    QFile::setPermissions(path, QFileDevice::Permissions());
    EXPECT_EQ(a.importo(path).fin, import::RESUMEN::ARCHIVOILEGIBLE);
}

TEST_F(ConPrevio, BinaryFileWithNulBytesIsReadAsText)
{
    QByteArray basura("\x00\x01\x02[REPORT]\x00\n", 13);
    for (int i = 0; i < 4096; ++i)
        basura.append(char(i * 7 % 256));
    basura += "\n[REPORT]\nBOX,AT(1,1,1,1),USE(?B\x00X)\n";
    const auto r = a.importo(a.archivo("binario.txa", basura));
    EXPECT_TRUE(r.exito());
    const auto filas = a.componentes(QString());
    ASSERT_FALSE(filas.isEmpty());
    for (const auto &f : filas)
        EXPECT_FALSE(f.LINE.clip().contains(QChar(0)));
    nuevas();
}

TEST_F(ConPrevio, HugeLineAndLongDeclarationAreCut)
{
    const QString enorme =
        QStringLiteral("BOX,AT(1,2,3,4),USE(?Enorme),") + QString(5 * 1024 * 1024, QLatin1Char('z'));
    QStringList txa{"[PROCEDURE]", "NAME Largo", "[REPORT]", enorme, "STRING(@s1),AT(1,1,1,1), |"};
    for (int i = 0; i < 40; ++i)
        txa << QString(80, QLatin1Char('w')) + QStringLiteral(", |");
    txa << "USE(?Perdido)"
        << "BOX,AT(5,5,5,5),USE(?Despues)"
        << "[END]";
    ASSERT_TRUE(a.importo(a.txa(txa, "largo.txa")).exito());
    const auto filas = a.componentes(QStringLiteral("Largo"));
    ASSERT_EQ(filas.size(), 2); // the declaration cut before its USE( makes no row
    EXPECT_EQ(filas[0].USE, "?Enorme");
    EXPECT_EQ(filas[0].LINE.clip().size(), 1000);
    EXPECT_EQ(filas[1].USE, "?Despues");
    EXPECT_EQ(filas[1].IDSECCION, 1);
}

TEST_F(ConPrevio, SectionWithoutEndAndDeclarationOpenAtTheEnd)
{
    ASSERT_TRUE(a.importo(a.txa({"[PROCEDURE]", "NAME Abierto", "[REPORT]", "BOX,AT(1,1,1,1),USE(?A)",
                                 "BOX,AT(2,2,2,2), |"},
                                "abierto.txa"))
                    .exito());
    const auto filas = a.componentes(QStringLiteral("Abierto"));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].USE, "?A");
}

TEST_F(ConPrevio, NumbersBeyondTheirFieldsAreClamped)
{
    ASSERT_TRUE(
        a.importo(a.txa({"[PROCEDURE]", "NAME Grande", "[REPORT]",
                         "BOX,AT(99999,-99999,9999999999,-9999999999),USE(?G),FONT('A',99999999999,,),"
                         "LEFT(70000)"},
                        "grande.txa"))
            .exito());
    const auto filas = a.componentes(QStringLiteral("Grande"));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].X, 32767);
    EXPECT_EQ(filas[0].Y, -32768);
    EXPECT_EQ(filas[0].LARGO, 2147483647);
    EXPECT_EQ(filas[0].ALTO, -2147483648);
    EXPECT_EQ(filas[0].CUERPO, 2147483647);
    EXPECT_EQ(filas[0].OFFSET, 32767);
}

TEST_F(ConPrevio, ExportInWindowsCodePageArrivesIntact)
{
    QByteArray txa = "[PROCEDURE]\r\nNAME Acentos\r\n[REPORT]\r\n"
                     "STRING('Raz\xF3n social \x93"
                     "cliente\x94 \x80'),AT(1,1,1,1),USE(?R)\r\n[END]\r\n";
    ASSERT_TRUE(a.importo(a.archivo("acentos.txa", txa)).exito());
    const auto filas = a.componentes(QStringLiteral("Acentos"));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].PICTURE.clip(), QStringLiteral("Razón social “cliente” €"));
    EXPECT_EQ(filas[0].LINE.clip().right(7), QStringLiteral("USE(?R)"));
}

TEST(AlmacenInutil, StoreFileThatIsNotADatabaseIsAFailureAndStaysUntouched)
{
    Almacen a;
    const QByteArray basura("esto no es una base de datos\n");
    const QString dv = a.archivo("DVListNombres.sqlite", basura);
    const auto r = a.importo(a.txa(PREVIO));
    EXPECT_EQ(r.fin, import::RESUMEN::ALMACENINUTIL);
    EXPECT_TRUE(r.motivo.contains(a.carpeta())) << r.motivo.toStdString();
    QFile f(dv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), basura);
}

TEST(AlmacenInutil, ReadOnlyStoreFolderIsAFailure)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    Almacen a;
    ASSERT_TRUE(a.importo(a.txa(PREVIO)).exito());
    const QStringList antes = a.volcado();
    const QString otro =
        a.txa({"[PROCEDURE]", "NAME Otro", "[REPORT]", "BOX,AT(1,1,1,1),USE(?O)", "[END]"}, "otro.txa");
    QFile::setPermissions(a.carpeta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto r = a.importo(otro);
    QFile::setPermissions(a.carpeta(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.fin, import::RESUMEN::ALMACENINUTIL);
    EXPECT_EQ(a.volcado(), antes);
}

TEST(OrdenImport, SumsUpOnTheLastLineAndGivesTheExitCode)
{
    Almacen a;
    const QString anterior = platform::dataFolder();
    platform::setDataFolder(a.carpeta());
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(import::runImportCommand(test::samplePath("clientes.txa"), o, e), 0);
    EXPECT_EQ(out.trimmed().split('\n').last(),
              "2 listados, 12 secciones agregadas, 48 componentes agregados, 0 componentes ya existentes, "
              "0 filas rechazadas");
    EXPECT_TRUE(out.contains("Procesando LClientesMM..."));
    EXPECT_TRUE(err.isEmpty());

    out.clear();
    EXPECT_EQ(import::runImportCommand(a.carpeta() + "/falta.TXA", o, e), 2);
    EXPECT_TRUE(err.contains("falta.TXA"));
    platform::setDataFolder(anterior);
}

} // namespace
