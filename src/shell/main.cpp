// dorvel: the frame, or a subcommand without a display.
#include "platform/arguments.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "shell/commandline.h"
#include "shell/mainframe.h"
#include "shell/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << dorvel::platform::argumentText(argv[i]);

    QTextStream out(stdout), err(stderr);
    const dorvel::shell::Invocation inv = dorvel::shell::parseArguments(args, err);
    if (inv.handled) {
        err.flush();
        return inv.exitCode;
    }
    // Subcommands draw pages without a window system.
    if (!inv.gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvel"));
    QApplication::setOrganizationName(QStringLiteral("Dorvel"));
    dorvel::platform::setDataFolder(inv.dataDir);

    // The program speaks Spanish; so do Qt's own dialogs (file, font, printer).
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    if (!inv.gui) {
        dorvel::platform::ErrorManager::instance().useStandardError();
        const int rc = dorvel::shell::runCommand(inv, out, err);
        out.flush();
        err.flush();
        return rc;
    }
    dorvel::platform::ErrorManager::instance().useMessageBoxes();
    dorvel::shell::StartupHooks hooks;
    const dorvel::shell::Tools tools = dorvel::shell::programTools();
    hooks.runFrame = [&tools] { return dorvel::shell::MAIN(tools); };
    return dorvel::shell::runProgram(hooks);
}
