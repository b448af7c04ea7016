// Bad input: each ends with a clear message or a clean partial result, and nothing
// already in the store is lost.
#include "import/iniciotxa.h"
#include "platform/datafolder.h"
#include "store.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace dorvel;
using dorvel::test::Store;

using AlmacenInutil = dorvel::test::StoreTest;
using OrdenImport = dorvel::test::StoreTest;

namespace {

// Feeds the importer damaged or unusable input and checks both the outcome it reports and the rows
// left in the store. PREVIO is a small valid export. The ConPrevio fixture imports it before each
// test body and keeps a dump; nuevas() compares a fresh dump with that one, so lost rows show up
// as failures and added rows as a list. The last tests spoil the store itself, or run the import
// command and read its output and exit code.
const QStringList PREVIO = {"[PROCEDURE]",
                            "NAME Previo",
                            "[REPORT]",
                            "Report REPORT,AT(1,2,3,4),PAPER(PAPER:A4),MM",
                            "HEADER,AT(0,0,10,10),USE(?H)",
                            "BOX,AT(1,1,1,1),USE(?B)",
                            "[END]"};

// A store that already holds one report, and its rows before the bad import.
struct ConPrevio : ::testing::Test {
    Store s;
    QStringList antes;
    void SetUp() override
    {
        ASSERT_TRUE(s.importTxa(s.txa(PREVIO, "previo.txa")).exito());
        antes = s.dump();
        // One page, two bands (Report and HEADER) and two controls (?H and ?B). A fatal failure in
        // SetUp keeps the test body from running, so a bad import is not judged against an
        // incomplete store.
        ASSERT_EQ(antes.size(), 1 + 2 + 2);
    }
    // The rows stored by the bad import, the earlier ones left out.
    QStringList nuevas() const
    {
        // Each earlier row found is taken out once, so a row stored twice must still be there
        // twice. The check is an EXPECT because an ASSERT can only stand in a function returning
        // void.
        QStringList v = s.dump();
        for (const QString &f : antes) {
            EXPECT_TRUE(v.contains(f)) << "lost: " << f.toStdString();
            v.removeOne(f);
        }
        return v;
    }
};

TEST_F(ConPrevio, EmptyFileIsReadAndStoresNothing)
{
    const auto r = s.importTxa(s.file("vacio.txa", {}));
    EXPECT_TRUE(r.exito());
    EXPECT_TRUE(nuevas().isEmpty());
}

TEST_F(ConPrevio, MissingFileOrFolderIsAFailureNamingTheFile)
{
    // A path that does not exist, a folder in place of a file, and a null path all end the same
    // way.
    for (const QString &path : {s.folder() + "/no-existe.TXA", s.folder(), QString()}) {
        const auto r = s.importTxa(path);
        EXPECT_EQ(r.fin, import::RESUMEN::ARCHIVOILEGIBLE) << path.toStdString();
        EXPECT_FALSE(r.motivo.isEmpty());
        // Every string contains the empty one, so this check would prove nothing for the null
        // path.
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
    const QString path = s.txa(PREVIO, "cerrado.txa");
    // The empty set clears all permission bits. It has to come after s.txa(), which writes the
    // file.
    QFile::setPermissions(path, QFileDevice::Permissions());
    EXPECT_EQ(s.importTxa(path).fin, import::RESUMEN::ARCHIVOILEGIBLE);
}

TEST_F(ConPrevio, BinaryFileWithNulBytesIsReadAsText)
{
    // The length is given because the constructor would otherwise stop at the first NUL: 3 bytes,
    // 8 for [REPORT], a NUL and a line feed make 13.
    QByteArray basura("\x00\x01\x02[REPORT]\x00\n", 13);
    // 7 and 256 share no factor, so each byte value turns up, 16 times over the 4096 steps, line
    // feeds and NULs included.
    for (int i = 0; i < 4096; ++i)
        basura.append(char(i * 7 % 256));
    basura += "\n[REPORT]\nBOX,AT(1,1,1,1),USE(?B\x00X)\n";
    const auto r = s.importTxa(s.file("binario.txa", basura));
    EXPECT_TRUE(r.exito());
    const auto filas = s.controls(QString());
    ASSERT_FALSE(filas.isEmpty());
    for (const auto &f : filas)
        EXPECT_FALSE(f.LINE.clip().contains(QChar(0)));
    // Called only for its checks that the earlier rows are still there; the garbage may add rows
    // of its own.
    nuevas();
}

TEST_F(ConPrevio, HugeLineAndLongDeclarationAreCut)
{
    // USE( stands within the first 30 characters, so the cut to 1000 leaves it in place and the
    // row is made.
    const QString enorme =
        QStringLiteral("BOX,AT(1,2,3,4),USE(?Enorme),") + QString(5 * 1024 * 1024, QLatin1Char('z'));
    QStringList txa{"[PROCEDURE]", "NAME Largo", "[REPORT]", enorme, "STRING(@s1),AT(1,1,1,1), |"};
    // The bar at the end of a line continues the declaration. Forty lines of 80 letters put over
    // 3200 characters before USE(?Perdido).
    for (int i = 0; i < 40; ++i)
        txa << QString(80, QLatin1Char('w')) + QStringLiteral(", |");
    txa << "USE(?Perdido)"
        << "BOX,AT(5,5,5,5),USE(?Despues)"
        << "[END]";
    ASSERT_TRUE(s.importTxa(s.txa(txa, "largo.txa")).exito());
    const auto filas = s.controls(QStringLiteral("Largo"));
    ASSERT_EQ(filas.size(), 2); // the declaration cut before its USE( makes no row
    EXPECT_EQ(filas[0].USE, "?Enorme");
    EXPECT_EQ(filas[0].LINE.clip().size(), 1000);
    EXPECT_EQ(filas[1].USE, "?Despues");
    // The declaration that lost its USE( takes no index either: ?Enorme has 0 and ?Despues follows
    // with 1.
    EXPECT_EQ(filas[1].IDSECCION, 1);
}

TEST_F(ConPrevio, SectionWithoutEndAndDeclarationOpenAtTheEnd)
{
    ASSERT_TRUE(s.importTxa(s.txa({"[PROCEDURE]", "NAME Abierto", "[REPORT]", "BOX,AT(1,1,1,1),USE(?A)",
                                   "BOX,AT(2,2,2,2), |"},
                                  "abierto.txa"))
                    .exito());
    // The last box ends in a continuation bar with nothing after it. It has no USE( and so makes
    // no row, while ?A before it is kept.
    const auto filas = s.controls(QStringLiteral("Abierto"));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].USE, "?A");
}

TEST_F(ConPrevio, NumbersBeyondTheirFieldsAreClamped)
{
    ASSERT_TRUE(
        s.importTxa(s.txa({"[PROCEDURE]", "NAME Grande", "[REPORT]",
                           "BOX,AT(99999,-99999,9999999999,-9999999999),USE(?G),FONT('A',99999999999,,),"
                           "LEFT(70000)"},
                          "grande.txa"))
            .exito());
    const auto filas = s.controls(QStringLiteral("Grande"));
    ASSERT_EQ(filas.size(), 1);
    // X, Y and OFFSET stop at the 16-bit limits, so 99999 and LEFT(70000) both give 32767; LARGO,
    // ALTO and CUERPO stop at the 32-bit ones.
    EXPECT_EQ(filas[0].X, 32767);
    EXPECT_EQ(filas[0].Y, -32768);
    EXPECT_EQ(filas[0].LARGO, 2147483647);
    EXPECT_EQ(filas[0].ALTO, -2147483648);
    EXPECT_EQ(filas[0].CUERPO, 2147483647);
    EXPECT_EQ(filas[0].OFFSET, 32767);
}

TEST_F(ConPrevio, ExportInWindowsCodePageArrivesIntact)
{
    // Bytes 80, 93 and 94 are the euro sign and curly quotes in Windows-1252 but control codes in
    // Latin-1, so they tell the two apart. The literal is split after \x93 because the c of
    // "cliente" would be read as another hex digit.
    QByteArray txa = "[PROCEDURE]\r\nNAME Acentos\r\n[REPORT]\r\n"
                     "STRING('Raz\xF3n social \x93"
                     "cliente\x94 \x80'),AT(1,1,1,1),USE(?R)\r\n[END]\r\n";
    ASSERT_TRUE(s.importTxa(s.file("acentos.txa", txa)).exito());
    const auto filas = s.controls(QStringLiteral("Acentos"));
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].PICTURE.clip(), QStringLiteral("Razón social “cliente” €"));
    // The seven characters of USE(?R) come last, so no carriage return from the CRLF line end is
    // left in LINE.
    EXPECT_EQ(filas[0].LINE.clip().right(7), QStringLiteral("USE(?R)"));
}

TEST_F(AlmacenInutil, StoreFileThatIsNotADatabaseIsAFailureAndStaysUntouched)
{
    if (Store::onServer())
        GTEST_SKIP() << "los archivos del almacén son de una carpeta";
    const QByteArray basura("esto no es una base de datos\n");
    // The garbage must be in place before the first import opens the store.
    const QString dv = s.file("DVListNombres.sqlite", basura);
    const auto r = s.importTxa(s.txa(PREVIO));
    EXPECT_EQ(r.fin, import::RESUMEN::ALMACENINUTIL);
    EXPECT_TRUE(r.motivo.contains(s.folder())) << r.motivo.toStdString();
    QFile f(dv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), basura);
}

TEST_F(AlmacenInutil, ReadOnlyStoreFolderIsAFailure)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    if (Store::onServer())
        GTEST_SKIP() << "los archivos del almacén son de una carpeta";
    // Hides the fixture's own s for the rest of this test.
    Store s;
    ASSERT_TRUE(s.importTxa(s.txa(PREVIO)).exito());
    const QStringList antes = s.dump();
    // Written while the folder still accepts new files.
    const QString otro =
        s.txa({"[PROCEDURE]", "NAME Otro", "[REPORT]", "BOX,AT(1,1,1,1),USE(?O)", "[END]"}, "otro.txa");
    // The execute bit stays on because a folder without it cannot be entered, not even to read its
    // files.
    QFile::setPermissions(s.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto r = s.importTxa(otro);
    // Given back before the checks, so that the dump and any later removal of files find a
    // writable folder.
    QFile::setPermissions(s.folder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.fin, import::RESUMEN::ALMACENINUTIL);
    EXPECT_EQ(s.dump(), antes);
}

TEST_F(OrdenImport, SumsUpOnTheLastLineAndGivesTheExitCode)
{
    // The data folder is shared by the whole process, so it is put back at the end. The checks
    // between are EXPECTs, which let the test reach that line even when one fails.
    const QString anterior = platform::dataFolder();
    s.useAsDefault();
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(import::runImportCommand(test::samplePath("clientes.txa"), o, e), 0);
    // Trimming drops the final line feed; without that, last() would be an empty string. The 48
    // controls are 25 of LClientes and 23 of LClientesMM.
    EXPECT_EQ(out.trimmed().split(QLatin1Char(10)).last().toStdString(),
              "2 listados: 12 secciones nuevas y 0 ya guardadas, 48 componentes nuevos y 0 ya guardados");
    EXPECT_TRUE(out.contains("Procesando LClientesMM..."));
    EXPECT_TRUE(err.isEmpty());

    out.clear();
    EXPECT_EQ(import::runImportCommand(s.folder() + "/falta.TXA", o, e), 2);
    EXPECT_TRUE(err.contains("falta.TXA"));
    platform::setDataFolder(anterior);
}

} // namespace
