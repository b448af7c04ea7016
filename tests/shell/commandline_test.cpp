// The command line and the customer CSV loader.
#include "designer/borradoscons.h"
#include "platform/application.h"
#include "platform/datafolder.h"
#include "platform/files/context.h"
#include "platform/files/file.h"
#include "platform/files/peek.h"
#include "platform/storelocation.h"
#include "shell/clientescsv.h"
#include "shell/commandline.h"
#include "store/dictionary.h"
#include "store/guardia.h"
#include "store/records.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;

namespace {
// Outcome of one command line: its exit code and the text it wrote to each stream, kept apart so
// that a test can check which of the two a message went to.
struct CliRun {
    // The exit code of the command, or -1 when the arguments ask for the frame and no command was
    // run.
    int rc;
    QString out, err;
};
// Runs one command line inside the test process instead of starting the program: it parses the
// arguments, points the process-wide data folder and store location at what they name, runs the
// command and clears both settings again. Tests that open a store themselves afterwards must
// therefore give its path to their own context.
CliRun run(const QStringList &args)
{
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    shell::Invocation inv = shell::parseArguments(args, out, err);
    // Arguments that lead to the frame stop here, because opening it would need the event loop and
    // a user. The -1 stands apart from the exit codes 0, 1 and 2 that these tests expect of
    // commands. Help and version do not take this way out: they give 0 through runCommand.
    if (inv.gui && !inv.handled) {
        r.rc = -1;
        return r;
    }
    // Both settings are shared by the whole process, so they have to be in place before runCommand
    // looks for its data.
    platform::setDataFolder(inv.dataDir);
    platform::setStoreLocation(inv.store);
    r.rc = shell::runCommand(inv, out, err);
    // Without this reset the next run, or a test that relies on the default location, would
    // inherit the folder of this one, which may be a temporary folder already deleted.
    platform::setDataFolder(QString());
    platform::setStoreLocation(QString());
    out.flush();
    err.flush();
    return r;
}
} // namespace

TEST(CommandLine, BadArgumentsGiveUsageAndNonZeroExit)
{
    QTemporaryDir dir;
    // Each entry breaks one rule of the grammar: an unknown word or option, a missing or surplus
    // operand, an option without its value, or an option that belongs to another subcommand. The
    // paths that exist are real temporary folders, so that the refusal comes from the shape of the
    // line.
    const QList<QStringList> bad = {
        {"bogus"},
        {"--frob"},
        {"--data"},
        {"--data", dir.filePath("missing"), "list"},
        {"list", "extra"},
        {"clientes"},
        {"clientes", "--from"},
        {"import"},
        {"import", "--json"},
        {"import", "a.txa", "b.txa"},
        {"print", "LClientes"},
        {"print", "--pdf", "x.pdf"},
        {"print", "LClientes", "otro", "--pdf", "x.pdf"},
        {"list", "--pdf", "x.pdf"}, // an option of another subcommand
        {"--from", "x.csv"},        // a subcommand's option without it
        {"import", "x.txa", "--png", "d"},
        {"list", "--data"}, // the value missing at the end
        {"list", "--store"},
        {"store"},
        {"store", "bogus"},
        {"store", "create"},
        {"store", "create", "a", "b"},
        {"store", "create", dir.path(), "--to", dir.path()}, // copy's options with create
        {"store", "create", dir.path(), "--replace"},
        {"list", "--to", dir.path()},
        {"--replace", "list"},
        {"import", "x.txa", "--from", dir.path()},
        {"store", "copy", "--from", dir.path()}, // no --to
        {"store", "copy", "--to", dir.path()},   // no --from
        {"store", "copy", "extra", "--from", dir.path(), "--to", dir.filePath("b")},
        {"export", "LClientes"},
        {"export", "-o", "x.json"},
        {"export", "A", "B", "-o", "x.json"},
        {"list", "-o", "x.json"},
        {"import-layout"},
        {"import-layout", "a.json", "b.json"},
        {"import-layout", "a.json", "-o", "b.json"},
    };
    for (const QStringList &args : bad) {
        const CliRun r = run(args);
        // The frame's -1 would pass this check too, so the message on the error stream is required
        // as well. A bad line that silently fell through to the frame would leave that stream
        // empty.
        EXPECT_NE(r.rc, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
    // The two counterexamples: help is a success, and a data folder alone, with no subcommand, is
    // a complete line.
    EXPECT_EQ(run({"--help"}).rc, 0);
    EXPECT_EQ(run({"--data", dir.path()}).rc, -1); // opens the frame
}

TEST(CommandLine, OptionsGoBeforeOrAfterTheSubcommand)
{
    QTemporaryDir dir;
    // The same request in four spellings, with the option on either side of the subcommand and its
    // value as a separate word or after an equals sign. All must give the same answer.
    const QList<QStringList> same = {
        {"--data", dir.path(), "list"},
        {"list", "--data", dir.path()},
        {"list", "--data=" + dir.path()},
        {"--data=" + dir.path(), "list"},
    };
    for (const QStringList &args : same) {
        const CliRun r = run(args);
        EXPECT_EQ(r.rc, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        // The folder is empty, so zero reports is a success and not an error.
        EXPECT_TRUE(r.out.contains("0 listados guardados")) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    // Here an option of the subcommand and a general one both follow it. The table landing in the
    // folder shows that --data was not taken for part of the subcommand's own arguments.
    const QString csv = test::writeFile(dir, "c.csv", "INTERNO,RAZONSOCIAL\n1,Uno\n");
    const CliRun clientes = run({"clientes", "--from", csv, "--data", dir.path()});
    EXPECT_EQ(clientes.rc, 0) << clientes.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("clientes.sqlite")));
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAnywhereOnTheLine)
{
    // The last entry puts the option after a valid subcommand: the help must replace the list, not
    // accompany it.
    for (const QStringList &args : QList<QStringList>{{"--help"}, {"-h"}, {"list", "--help"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.rc, 0);
        EXPECT_TRUE(r.out.startsWith("Uso: dorvel")) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
    }
    // In the second entry print lacks its report and its output, which is an error on its own. The
    // version option has to win over that check.
    for (const QStringList &args : QList<QStringList>{{"--version"}, {"print", "--version"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.out, "dorvel " + platform::programVersion() + "\n");
    }
    // The comparison above uses programVersion on both sides and would hold for an empty version
    // too, so the text itself is checked here.
    EXPECT_FALSE(platform::programVersion().isEmpty());
}

TEST(CommandLine, ClientesBuildsTheTableAndABadLineWritesNothing)
{
    QTemporaryDir dir;
    // The first customer needs real CSV quoting: doubled quotes inside a name, a comma that does
    // not split the field and a line break that does not end the record. The second leaves the
    // date and the notes empty, which is allowed.
    const QString good =
        test::writeFile(dir, "ok.csv",
                        "INTERNO,RAZONSOCIAL,LOCALIDAD,FECHAALTA,CREDITOMAXIMO,OBSERVACIONES\n"
                        "1,\"Ferretería \"\"El Clavo\"\", S.A.\",Rosario,2019-03-01,1500.50,\"dos\nlíneas\"\n"
                        "7,Almacén Norte,Salta,,0,\n");
    CliRun r = run({"--data", dir.path(), "clientes", "--from", good});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // Two customers although the file has four text lines: the header, one record spread over two
    // lines and one more record.
    EXPECT_TRUE(r.out.contains("2 clientes"));
    ASSERT_TRUE(QFile::exists(dir.filePath("clientes.sqlite")));
    // The bytes of the table after the good load. The bad files below must leave exactly these.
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
    // Every bad file comes after a good load in the same folder, so a loader that wrote as it read
    // would damage the existing table. Several of the files have a valid record before the faulty
    // one for that reason.
    for (const auto &c : cases) {
        const QString path = test::writeFile(dir, "bad.csv", c.csv);
        r = run({"--data", dir.path(), "clientes", "--from", path});
        EXPECT_EQ(r.rc, 1) << c.csv;
        EXPECT_TRUE(r.err.contains("bad.csv")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    QFile f(dir.filePath("clientes.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing bytes is stricter than counting customers: it would also show a table rewritten
    // with the same rows.
    EXPECT_EQ(f.readAll(), before);
    // A CSV that cannot be found fails too, before there is any line to blame.
    EXPECT_NE(run({"--data", dir.path(), "clientes", "--from", dir.filePath("none.csv")}).rc, 0);
}

namespace {
// Counts the rows of the customer table straight from its file, without opening a context on the
// folder, so that looking at the result adds nothing to it.
qint64 customers(const QTemporaryDir &dir)
{
    return platform::files::recordsInFile(dir.filePath("clientes.sqlite"),
                                          platform::files::describe<store::CliRecord>());
}

// The customers of the table, "INTERNO RAZONSOCIAL" each, in key order.
QStringList customerNames(const QTemporaryDir &dir)
{
    QTemporaryDir other; // the layout files of a context stay out of the data folder
    QFile::copy(dir.filePath("clientes.sqlite"), other.filePath("clientes.sqlite"));
    platform::files::Context ctx(other.path());
    platform::files::File<store::CliRecord> cli(ctx);
    QStringList out;
    // Sets the position before the first record in the order of the INTERNO key; each next then
    // loads one record into cli.rec. Any result other than NoError ends the loop, the end of the
    // table included.
    cli.setAll(store::CliRecord::PORINTERNO);
    while (cli.next() == platform::files::NoError)
        out << QStringLiteral("%1 %2").arg(cli.rec.INTERNO).arg(cli.rec.RAZONSOCIAL.clip());
    return out;
}
} // namespace

TEST(CommandLine, ClientesReadsEveryLineEndAndBothEncodings)
{
    // The same two customers in six encodings of the text. The literals are split after some
    // escapes because a hexadecimal escape in C++ takes every hex digit that follows: in "\xb1"
    // "ez" the e would otherwise become part of the byte.
    const struct {
        const char *what;
        QByteArray csv;
    } cases[] = {
        {"LF", "INTERNO,RAZONSOCIAL\n1,N\xc3\xba\xc3\xb1"
               "ez\n2,\"Dos\nl\xc3\xadneas\"\n"},
        {"CR LF", "INTERNO,RAZONSOCIAL\r\n1,N\xc3\xba\xc3\xb1"
                  "ez\r\n2,\"Dos\r\nl\xc3\xadneas\"\r\n"},
        {"CR", "INTERNO,RAZONSOCIAL\r1,N\xc3\xba\xc3\xb1"
               "ez\r2,\"Dos\rl\xc3\xadneas\"\r"},
        {"mixed, no final line end", "INTERNO,RAZONSOCIAL\r\n\r1,N\xc3\xba\xc3\xb1"
                                     "ez\n2,\"Dos\nl\xc3\xadneas\""},
        {"Windows-1252", "INTERNO,RAZONSOCIAL\r\n1,N\xfa\xf1"
                         "ez\r\n2,\"Dos\r\nl\xedneas\"\r\n"},
        {"UTF-8 with BOM", "\xef\xbb\xbfINTERNO,RAZONSOCIAL\n1,N\xc3\xba\xc3\xb1"
                           "ez\n2,\"Dos\nl\xc3\xadneas\"\n"},
    };
    // A new folder for each case, so that no customer can be left over from the case before.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const CliRun r =
            run({"--data", dir.path(), "clientes", "--from", test::writeFile(dir, "c.csv", c.csv)});
        ASSERT_EQ(r.rc, 0) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("2 clientes")) << c.what;
        // One expected result for all cases: the accents decoded, and the line break inside the
        // quoted name turned into a single \n whether the file had LF, CR or CR LF. The empty line
        // in the mixed file must not count as a customer.
        EXPECT_EQ(customerNames(dir),
                  QStringList({QStringLiteral("1 Núñez"), QStringLiteral("2 Dos\nlíneas")}))
            << c.what;
    }
}

TEST(CommandLine, ClientesWithoutCustomersLeavesAFullTable)
{
    QTemporaryDir dir;
    // Puts two customers in the table first; the refusals below are about not losing them.
    ASSERT_EQ(run({"--data", dir.path(), "clientes", "--from",
                   test::writeFile(dir, "ok.csv", "INTERNO,RAZONSOCIAL\n1,Uno\n2,Dos\n")})
                  .rc,
              0);
    // Two ways of having no customers: a header alone, and a header followed by blank lines.
    for (const QByteArray &csv : {QByteArray("INTERNO,RAZONSOCIAL\n"), QByteArray("INTERNO\n\n\n")}) {
        const CliRun r =
            run({"--data", dir.path(), "clientes", "--from", test::writeFile(dir, "vacio.csv", csv)});
        EXPECT_NE(r.rc, 0);
        EXPECT_TRUE(r.err.contains("ningún cliente")) << r.err.toStdString();
        // The message also says how many customers the table holds, so the user learns what would
        // have been lost.
        EXPECT_TRUE(r.err.contains("2 clientes")) << r.err.toStdString();
        EXPECT_EQ(customers(dir), 2);
    }
    // With no table yet, or an empty one, a file of no customers makes an empty table.
    QTemporaryDir fresh;
    EXPECT_EQ(
        run({"--data", fresh.path(), "clientes", "--from", test::writeFile(fresh, "v.csv", "INTERNO\n")}).rc,
        0);
    // Checks that the table exists with zero rows, which is different from no table having been
    // written.
    EXPECT_EQ(customers(fresh), 0);
}

TEST(CommandLine, ClientesRefusesNumbersOutOfTheirRange)
{
    QTemporaryDir dir;
    const struct {
        const char *csv;
        const char *says;
    } cases[] = {
        {"INTERNO\n5\n2147483648\n",
         "columna INTERNO: «2147483648» está fuera de rango (de -2147483648 a 2147483647)"},
        {"INTERNO\n5\n99999999999999999999\n", "columna INTERNO: «99999999999999999999» está fuera de rango"},
        {"INTERNO,CODPOSTAL\n5,1425\n6,99999\n",
         "columna CODPOSTAL: «99999» está fuera de rango (de -32768 a 32767)"},
        {"INTERNO,IMPRIMO\n5,1\n6,256\n", "columna IMPRIMO: «256» está fuera de rango (de 0 a 255)"},
        {"INTERNO,SALDO\n5,-999999999.99\n6,1000000000.00\n",
         "columna SALDO: «1000000000.00» está fuera de rango (de -999999999.99 a 999999999.99)"},
        {"INTERNO,SALDO\n5,1\n6,-12345678901234567890\n",
         "columna SALDO: «-12345678901234567890» está fuera de rango"},
    };
    for (const auto &c : cases) {
        const CliRun r =
            run({"--data", dir.path(), "clientes", "--from", test::writeFile(dir, "r.csv", c.csv)});
        EXPECT_EQ(r.rc, 1) << c.csv;
        EXPECT_TRUE(r.err.contains("r.csv:3: ")) << r.err.toStdString();
        // The expected texts contain « » and accents, so they are decoded as UTF-8 before the
        // comparison.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("clientes.sqlite")));
}

TEST(CommandLine, ClientesClearsTheWorkFoldersOfRunsThatDied)
{
    QTemporaryDir dir;
    // A run killed after taking its folder: its lock names a process that is gone.
    QProcess gone;
    // The shell prints its own process number and ends. Once it has finished, that number was
    // certainly in use but no longer belongs to a running process, which a made-up number could
    // not promise.
    gone.start("sh", {"-c", "echo $$"});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.readAllStandardOutput().trimmed().toLongLong();
    // A failed conversion gives 0, which would make the lock below meaningless.
    ASSERT_GT(deadPid, 0);
    // The subfolder makes the dead run's folder more than one level deep, so clearing it takes a
    // recursive removal.
    QDir(dir.path()).mkpath(".clientes-MUERTO/sub");
    // Written by hand in the layout of a QLockFile: process number, program name, host name. The
    // host must be this machine, because a process number says nothing about a process on another
    // one.
    test::writeFile(
        dir, ".clientes-MUERTO/en-uso.lock",
        QStringLiteral("%1\ndorvel\n%2\n").arg(deadPid).arg(QSysInfo::machineHostName()).toUtf8());
    // A run still at work holds its lock.
    QDir(dir.path()).mkpath(".clientes-VIVO");
    // Held until the end of the test by this very process, which is alive, so the folder has to be
    // respected while the command runs.
    QLockFile alive(dir.filePath(".clientes-VIVO/en-uso.lock"));
    ASSERT_TRUE(alive.tryLock(0));

    const CliRun r =
        run({"--data", dir.path(), "clientes", "--from", test::writeFile(dir, "ok.csv", "INTERNO\n1\n")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".clientes-MUERTO")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(".clientes-VIVO")));
    // The names start with a dot, so they count as hidden and need QDir::Hidden to be listed. One
    // remaining entry also proves that the run left no work folder of its own.
    const QStringList left = QDir(dir.path()).entryList({".clientes-*"}, QDir::Dirs | QDir::Hidden);
    EXPECT_EQ(left, QStringList{".clientes-VIVO"});
}

TEST(CommandLine, ListShowsTheStoredReports)
{
    QTemporaryDir dir;
    const CliRun r = run({"--data", dir.path(), "list"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("0 listados guardados"));
}

TEST(CommandLine, ListCountsEachReportsBandsAndControlsByItsNameInAnyCase)
{
    QTemporaryDir dir;
    QStringList txa;
    // Builds the text of two reports that differ in their number of controls, three against five,
    // so that counts assigned to the wrong report would show.
    for (const char *nombre : {"Uno", "Dos"}) {
        txa << "[PROCEDURE]" << QStringLiteral("NAME %1").arg(QLatin1String(nombre)) << "[REPORT]"
            << "Report REPORT,AT(0,0,100,100),PAPER(PAPER:A4),MM"
            << "HEADER,AT(0,0,100,10),USE(?H)";
        // The single arg call replaces both places of %1: control 2 gets position 2 and the use
        // name ?C2.
        for (int c = 0; c < (QLatin1String(nombre) == QLatin1String("Uno") ? 3 : 5); ++c)
            txa << QStringLiteral("STRING(@s10),AT(%1,1,10,4),USE(?C%1)").arg(c);
        txa << "Detail DETAIL,AT(0,0,100,10),USE(?D)"
            << "[END]";
    }
    const QString archivo = test::writeFile(dir, "dos.txa", txa.join(QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(run({"--data", dir.path(), "import", archivo}).rc, 0);
    {
        // A control row whose report name has other letter cases belongs to the report.
        platform::files::Context ctx(dir.path());
        // The row is added directly to the table, as an import would not write the name in other
        // letter cases. The block closes this context before the list command opens its own.
        platform::files::File<store::DvlicoRecord> componentes(ctx);
        componentes.clear();
        componentes.rec.NOMBRELISTADO = "UNO";
        componentes.rec.NOMBRESECCION = "HEADER";
        componentes.rec.CONTROL = 900;
        componentes.rec.IDSECCION = -1;
        ASSERT_EQ(componentes.insert(), 0);
    }
    const CliRun r = run({"--data", dir.path(), "list"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList lineas = r.out.split(QLatin1Char('\n'));
    // Finds the line of a report and returns its last two columns, bands and controls, joined by
    // one space. Requiring a space after the name keeps a longer name with the same beginning from
    // matching, and an absent report gives an empty string, which fails the comparison.
    const auto cuentas = [&](const QString &nombre) {
        for (const QString &l : lineas)
            if (l.startsWith(nombre + QLatin1Char(' '))) {
                const QStringList campos = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                return campos.mid(campos.size() - 2).join(QLatin1Char(' '));
            }
        return QString();
    };
    // Bands: the report's own row, HEADER and the detail; controls: every row with a use name.
    EXPECT_EQ(cuentas("Uno"), QStringLiteral("3 6")) << r.out.toStdString();
    // The controls add up as follows. Uno has ?H, ?C0 to ?C2 and ?D, which is 5, and the row
    // stored as UNO makes 6. Dos has ?H, ?C0 to ?C4 and ?D, which is 7.
    EXPECT_EQ(cuentas("Dos"), QStringLiteral("3 7")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2 listados guardados")) << r.out.toStdString();
}

TEST(CommandLine, StoreOptionsGoBeforeOrAfterTheirSubcommand)
{
    QTemporaryDir from;
    // The source gets its customer before the store is created in the same folder, so creating a
    // store must accept a folder that already has data and keep it.
    const QString csv = test::writeFile(from, "c.csv", "INTERNO,RAZONSOCIAL\n1,Uno\n");
    ASSERT_EQ(run({"--data", from.path(), "clientes", "--from", csv}).rc, 0);
    ASSERT_EQ(run({"store", "create", from.path()}).rc, 0);
    // Functions instead of fixed lists, because the target folder is new for each order and its
    // path is known only inside the loop.
    const QList<QStringList (*)(const QString &, const QString &)> orders = {
        [](const QString &a, const QString &b) -> QStringList {
            return {"store", "copy", "--from", a, "--to", b};
        },
        [](const QString &a, const QString &b) -> QStringList {
            return {"--to", b, "store", "copy", "--from=" + a};
        },
        [](const QString &a, const QString &b) -> QStringList {
            return {"--from", a, "--to", b, "--replace", "store", "copy"};
        },
    };
    for (const auto &order : orders) {
        QTemporaryDir to;
        const QStringList args = order(from.path(), to.path());
        const CliRun r = run(args);
        EXPECT_EQ(r.rc, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Copiado")) << r.out.toStdString();
        // The word on the output is not enough; the one customer of the source must really be in
        // the target.
        EXPECT_EQ(customers(to), 1) << args.join(' ').toStdString();
        // The copy's target is the store the list opens with --store, before or after.
        for (const QStringList &list :
             QList<QStringList>{{"--store", to.path(), "list"}, {"list", "--store=" + to.path()}}) {
            const CliRun l = run(list);
            EXPECT_EQ(l.rc, 0) << l.err.toStdString();
            EXPECT_TRUE(l.out.contains("Almacén: ")) << l.out.toStdString();
            EXPECT_TRUE(l.out.contains(to.path())) << l.out.toStdString();
        }
    }
}

TEST(CommandLine, ExportAndImportLayoutCarryAReportBetweenDataFolders)
{
    QTemporaryDir de, a;
    const QString txa = test::samplePath("clientes.txa");
    ASSERT_EQ(run({"--data", de.path(), "import", txa}).rc, 0);
    // Both folders import the same sample, so the second already has the report that the layout is
    // applied to.
    ASSERT_EQ(run({"--data", a.path(), "import", txa}).rc, 0);
    const QString archivo = de.filePath("l.json");
    // Here the subcommand comes first, its option before the report's name and the general option
    // last.
    const CliRun e = run({"export", "-o", archivo, "LClientes", "--data", de.path()});
    ASSERT_EQ(e.rc, 0) << e.err.toStdString();
    EXPECT_TRUE(e.out.contains(archivo));
    // "-o -" is standard output: the same document.
    const CliRun salida = run({"--data", de.path(), "export", "LClientes", "-o", "-"});
    ASSERT_EQ(salida.rc, 0);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file and the standard output are compared byte for byte, so nothing but the document may
    // be printed in the second form.
    EXPECT_EQ(salida.out.toUtf8(), f.readAll());

    const CliRun i = run({"import-layout", archivo, "--json", "--data", a.path()});
    ASSERT_EQ(i.rc, 0) << i.err.toStdString();
    EXPECT_TRUE(i.out.contains("\"porTexto\": 25")) << i.out.toStdString();
    // A file that does not exist is a failure of the work, code 1, and not one of usage, code 2.
    const CliRun falta = run({"--data", a.path(), "import-layout", a.filePath("no.json")});
    EXPECT_EQ(falta.rc, 1);
    EXPECT_TRUE(falta.err.startsWith("dorvel: El archivo")) << falta.err.toStdString();
}

TEST(CommandLine, HistoryListsDiffsAndRestoresAReportsLayout)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QFile original(test::samplePath("clientes.txa"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray texto = original.readAll();
    // Replacing a text that is not there changes nothing and raises no error. The two imports
    // would then be equal and the differences below would be missing, so its presence is checked
    // first.
    ASSERT_TRUE(texto.contains("AT(1,1,14,4),USE(CLI:INTERNO)"));
    QByteArray movido = texto;
    movido.replace("AT(1,1,14,4),USE(CLI:INTERNO)", "AT(5,1,14,4),USE(CLI:INTERNO)");
    const QString primero = test::writeFile(dir, "primero.txa", texto);
    const QString segundo = test::writeFile(dir, "segundo.txa", movido);
    ASSERT_EQ(run({"--data", d, "import", primero}).rc, 0);
    // Exported before the second import replaces the current layout; it is the reference for the
    // restore at the end.
    const QString comoEn1 = run({"--data", d, "export", "LClientes", "-o", "-"}).out;
    ASSERT_EQ(run({"--data", d, "import", segundo}).rc, 0);

    const CliRun lista = run({"--data", d, "history", "LClientes"});
    ASSERT_EQ(lista.rc, 0) << lista.err.toStdString();
    EXPECT_TRUE(lista.out.contains("2 versiones")) << lista.out.toStdString();
    // The history goes from the newest version to the oldest.
    EXPECT_LT(lista.out.indexOf("Importar segundo.txa"), lista.out.indexOf("Importar primero.txa"));
    const CliRun json = run({"history", "--json", "LClientes", "--data", d});
    EXPECT_TRUE(json.out.contains("\"que\": \"Importar segundo.txa\"")) << json.out.toStdString();

    const CliRun cambios = run({"--data", d, "history", "LClientes", "--diff", "1", "2"});
    ASSERT_EQ(cambios.rc, 0) << cambios.err.toStdString();
    // The moved control as the program reports it: name, band, property, value in version 1 and
    // value in version 2. The X went from 1 to 5 because of the edit in the text above.
    EXPECT_TRUE(cambios.out.contains("CLI:INTERNO\tDetail\tX\t1\t5")) << cambios.out.toStdString();
    EXPECT_TRUE(cambios.out.contains("2 cambios")) << cambios.out.toStdString(); // X and the line

    const CliRun vuelta = run({"--data", d, "restore", "LClientes", "1"});
    ASSERT_EQ(vuelta.rc, 0) << vuelta.err.toStdString();
    // Restoring does not rewind the history. With two versions stored, bringing back the first
    // adds a third.
    EXPECT_TRUE(vuelta.out.contains("ahora la versión 3")) << vuelta.out.toStdString();
    EXPECT_EQ(run({"--data", d, "export", "LClientes", "-o", "-"}).out, comoEn1);

    // Code 2 is for lines that are wrong in themselves, such as a missing operand or a version
    // that is no valid number, 0 included. Code 1 is for well-formed requests that the stored data
    // cannot meet, such as version 99 of a report that has three.
    const struct {
        QStringList args;
        int rc;
        const char *dice;
    } mal[] = {
        {{"history"}, 2, "history necesita"},
        {{"history", "LClientes", "1"}, 2, "history necesita"},
        {{"history", "LClientes", "--diff", "1"}, 2, "--diff necesita"},
        {{"history", "LClientes", "--diff", "uno", "2"}, 2, "dos números"},
        {{"list", "--diff"}, 2, "--diff va con history"},
        {{"restore", "LClientes"}, 2, "restore necesita"},
        {{"restore", "LClientes", "0"}, 2, "número de versión"},
        {{"history", "LNoEsta"}, 1, "no tiene historial"},
        {{"restore", "LClientes", "99"}, 1, "no tiene versión 99"},
        {{"history", "LClientes", "--diff", "1", "99"}, 1, "no tiene versión 99"},
    };
    for (const auto &m : mal) {
        const CliRun r = run(QStringList{"--data", d} + m.args);
        EXPECT_EQ(r.rc, m.rc) << m.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(m.dice))) << r.err.toStdString();
    }
}

// A deleted report comes back the same way from "Listados borrados" and from `dorvel
// restore` with the version that window offers; neither restores it while a designer
// has it open.
TEST(CommandLine, RestoreBringsADeletedReportBackAsListadosBorradosDoes)
{
    // Two folders receive the same steps, one restored through the window and the other through
    // the command, so that the results can be compared. The source texts live in a third.
    QTemporaryDir ventana, linea, fuentes;
    QFile original(test::samplePath("clientes.txa"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray movido = original.readAll();
    ASSERT_TRUE(movido.contains("AT(1,1,14,4),USE(CLI:INTERNO)"));
    const QString primero = test::writeFile(fuentes, "primero.txa", movido);
    movido.replace("AT(1,1,14,4),USE(CLI:INTERNO)", "AT(5,1,14,4),USE(CLI:INTERNO)");
    const QString segundo = test::writeFile(fuentes, "segundo.txa", movido);
    QString comoEn2;
    // Each folder ends with the same history: two imports and a deletion.
    for (const QString &d : {ventana.path(), linea.path()}) {
        ASSERT_EQ(run({"--data", d, "import", primero}).rc, 0);
        ASSERT_EQ(run({"--data", d, "import", segundo}).rc, 0);
        comoEn2 = run({"--data", d, "export", "LClientes", "-o", "-"}).out;
        platform::files::Context ctx(d);
        store::Dictionary dic(ctx);
        // The fetch by key needs the name in the record buffer, so the buffer is cleared, the name
        // set and the row read before deleteReport acts on it.
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = QStringLiteral("LClientes");
        ASSERT_EQ(dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01), 0);
        ASSERT_EQ(dic.deleteReport(false), 0); // version 3, "Borrar"
    }
    ASSERT_FALSE(comoEn2.isEmpty());
    const auto exporto = [](const QString &d) {
        return run({"--data", d, "export", "LClientes", "-o", "-"});
    };
    EXPECT_EQ(exporto(linea.path()).rc, 1) << "deleted";

    // The window offers version 2 and brings it back with "Restaurar".
    {
        // The run helper left the data folder empty when it returned, so it is set again for the
        // code of the window.
        platform::setDataFolder(ventana.path());
        platform::files::Context ctx(ventana.path());
        store::Dictionary dic(ctx);
        designer::BorradosCons b(dic, {});
        b.open();
        ASSERT_EQ(b.lista().size(), 1);
        // Version 3 is the deletion itself, so what the window offers is the last version that
        // still had the report.
        EXPECT_EQ(b.lista()[0].vuelve.version, 2);
        // The question box blocks the click below until it is answered. The timer is therefore set
        // first and fires inside the event loop of the box, where it finds it as the active modal
        // window.
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *boton : box->buttons())
                if (boton->text() == QStringLiteral("&Restaurar"))
                    boton->click();
        });
        QTest::mouseClick(b.window().widget(designer::borrados::RESTAURAR), Qt::LeftButton);
        EXPECT_TRUE(b.lista().isEmpty());
        platform::setDataFolder(QString());
    }

    // The command line: the same version, refused while a designer elsewhere holds the report.
    const CliRun lista = run({"--data", linea.path(), "history", "LClientes"});
    EXPECT_TRUE(lista.out.contains("Borrar")) << lista.out.toStdString();
    {
        platform::files::Context ctx(linea.path());
        // Plays the other designer by holding the report. It lets go at the end of the block,
        // which is what allows the same restore to succeed afterwards.
        store::Guardia otro(ctx);
        ASSERT_EQ(otro.tomo(QStringLiteral("LClientes")), 0);
        const CliRun r = run({"--data", linea.path(), "restore", "LClientes", "2"});
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains("está abierto en el diseñador de")) << r.err.toStdString();
        EXPECT_EQ(exporto(linea.path()).rc, 1) << "still deleted";
    }
    const CliRun vuelta = run({"--data", linea.path(), "restore", "LClientes", "2"});
    ASSERT_EQ(vuelta.rc, 0) << vuelta.err.toStdString();
    EXPECT_TRUE(vuelta.out.contains("ahora la versión 4")) << vuelta.out.toStdString();

    // The same rows in both stores, and the same history.
    EXPECT_EQ(exporto(ventana.path()).out, comoEn2);
    EXPECT_EQ(exporto(linea.path()).out, comoEn2);
    // Reduces each version of the JSON history to one line with its number, description, count of
    // controls and deleted flag, so that two histories can be compared as lists. Whatever else the
    // JSON holds is left out.
    const auto historia = [](const QString &d) {
        QStringList out;
        const QJsonDocument j =
            QJsonDocument::fromJson(run({"--data", d, "history", "--json", "LClientes"}).out.toUtf8());
        for (const QJsonValue v : j.object().value(QStringLiteral("versiones")).toArray()) {
            const QJsonObject o = v.toObject();
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(o.value(QStringLiteral("version")).toInt())
                       .arg(o.value(QStringLiteral("que")).toString())
                       .arg(o.value(QStringLiteral("controles")).toInt())
                       .arg(o.value(QStringLiteral("borrado")).toBool());
        }
        return out;
    };
    const QStringList vs = historia(linea.path());
    // Two imports, the deletion and the restore.
    ASSERT_EQ(vs.size(), 4);
    EXPECT_EQ(historia(ventana.path()), vs);
    EXPECT_TRUE(vs[0].startsWith(QStringLiteral("4 Restaurar versión 2 "))) << vs[0].toStdString();
    // Newest first, vs[0] is version 4 and vs[2] is version 2. Counting from the end takes the
    // last two words, controls and deleted flag, however many words the description has.
    EXPECT_EQ(vs[0].section(u' ', -2), vs[2].section(u' ', -2)) << "version 2's controls, not deleted";
}
