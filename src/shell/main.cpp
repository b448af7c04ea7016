// dorvel: the frame, or a subcommand without a display.
#include "platform/application.h"
#include "platform/arguments.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/storelocation.h"
#include "shell/commandline.h"
#include "shell/mainframe.h"
#include "shell/startup.h"

#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << dorvel::platform::argumentText(argv[i]);

    QTextStream out(stdout), err(stderr);
    const dorvel::shell::Invocation inv = dorvel::shell::parseArguments(args, out, err);
    if (inv.handled) {
        out.flush();
        err.flush();
        return inv.exitCode;
    }

    dorvel::platform::Application app(argc, argv, inv.gui);
    dorvel::platform::setDataFolder(inv.dataDir);
    dorvel::platform::setStoreLocation(inv.store);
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
