// The command line and the customer CSV loader.
#include "platform/datafolder.h"
#include "shell/clientescsv.h"
#include "shell/commandline.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace dorvel;

namespace {
struct CliRun {
    int rc;
    QString out, err;
};
CliRun run(const QStringList &args)
{
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    shell::Invocation inv = shell::parseArguments(args, err);
    if (inv.gui && !inv.handled) {
        r.rc = -1;
        return r;
    }
    platform::setDataFolder(inv.dataDir);
    r.rc = shell::runCommand(inv, out, err);
    platform::setDataFolder(QString());
    out.flush();
    err.flush();
    return r;
}
} // namespace

TEST(CommandLine, BadArgumentsGiveUsageAndNonZeroExit)
{
    QTemporaryDir dir;
    const QList<QStringList> bad = {
        {"bogus"},
        {"--frob"},
        {"--data"},
        {"--data", dir.filePath("missing"), "list"},
        {"list", "extra"},
        {"clientes"},
        {"clientes", "--from"},
        {"import"},
        {"print", "LClientes"},
        {"print", "--pdf", "x.pdf"},
    };
    for (const QStringList &args : bad) {
        const CliRun r = run(args);
        EXPECT_NE(r.rc, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_EQ(run({"--help"}).rc, 0);
    EXPECT_EQ(run({"--data", dir.path()}).rc, -1); // opens the frame
}

TEST(CommandLine, ClientesBuildsTheTableAndABadLineWritesNothing)
{
    QTemporaryDir dir;
    const QString good =
        test::writeFile(dir, "ok.csv",
                        "INTERNO,RAZONSOCIAL,LOCALIDAD,FECHAALTA,CREDITOMAXIMO,OBSERVACIONES\n"
                        "1,\"Ferretería \"\"El Clavo\"\", S.A.\",Rosario,2019-03-01,1500.50,\"dos\nlíneas\"\n"
                        "7,Almacén Norte,Salta,,0,\n");
    CliRun r = run({"--data", dir.path(), "clientes", "--from", good});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("2 clientes"));
    ASSERT_TRUE(QFile::exists(dir.filePath("clientes.sqlite")));
    const QByteArray before = [&] {
        QFile f(dir.filePath("clientes.sqlite"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    const struct {
        const char *csv;
        const char *says;
    } cases[] = {
        {"INTERNO,RAZONSOCIAL\n1,Uno\n2,Dos,extra\n", ":3:"},
        {"INTERNO,FECHAALTA\n1,2020-02-30\n", "FECHAALTA"},
        {"INTERNO,CREDITOMAXIMO\n1,abc\n", "CREDITOMAXIMO"},
        {"INTERNO,RAZONSOCIAL\n1,\"sin cerrar\n", "comillas"},
        {"RAZONSOCIAL\nUno\n", "INTERNO"},
        {"INTERNO\n1\n1\n", "Clave duplicada"},
    };
    for (const auto &c : cases) {
        const QString path = test::writeFile(dir, "bad.csv", c.csv);
        r = run({"--data", dir.path(), "clientes", "--from", path});
        EXPECT_EQ(r.rc, 1) << c.csv;
        EXPECT_TRUE(r.err.contains("bad.csv")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    QFile f(dir.filePath("clientes.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_NE(run({"--data", dir.path(), "clientes", "--from", dir.filePath("none.csv")}).rc, 0);
}

TEST(CommandLine, ListShowsTheStoredReports)
{
    QTemporaryDir dir;
    const CliRun r = run({"--data", dir.path(), "list"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("0 listados guardados"));
}
