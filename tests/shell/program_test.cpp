// The dorvel program itself, run as a user runs it from a terminal or a script.
#include "testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Corrida {
    int rc = -1;
    QByteArray out, err;
};

// Runs the built program with `args`, standard output and error on pipes (not a
// terminal), in an environment without XDG_RUNTIME_DIR nor a display, as a plain
// terminal or a cron job gives it.
Corrida ejecuto(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DORVEL_PROGRAM), args);
    Corrida r;
    if (!p.waitForFinished(60000))
        return r;
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

TEST(Program, SubcommandsSayNothingButTheirOwnOnAPlainTerminal)
{
    QTemporaryDir dir;
    const Corrida list = ejecuto({QStringLiteral("list"), QStringLiteral("--data"), dir.path()});
    EXPECT_EQ(list.rc, 0);
    EXPECT_TRUE(list.out.contains("0 listados guardados")) << list.out.toStdString();
    EXPECT_EQ(list.err, QByteArray()); // no QStandardPaths nor platform warnings

    // Not a terminal: the import names its reports and sums up, with no progress line.
    const Corrida imp =
        ejecuto({QStringLiteral("import"), dorvel::test::samplePath(QStringLiteral("clientes.txa")),
                 QStringLiteral("--data"), dir.path()});
    EXPECT_EQ(imp.rc, 0) << imp.err.toStdString();
    EXPECT_EQ(imp.err, QByteArray());
    EXPECT_FALSE(imp.out.contains('\r'));
    EXPECT_TRUE(imp.out.contains("Procesando LClientes...")) << imp.out.toStdString();
}

TEST(Program, VersionAndHelp)
{
    const Corrida version = ejecuto({QStringLiteral("--version")});
    EXPECT_EQ(version.rc, 0);
    EXPECT_TRUE(version.out.startsWith("dorvel ")) << version.out.toStdString();
    EXPECT_EQ(version.err, QByteArray());
    const Corrida help = ejecuto({QStringLiteral("--help")});
    EXPECT_EQ(help.rc, 0);
    EXPECT_TRUE(help.out.startsWith("Uso: dorvel")) << help.out.toStdString();
}
