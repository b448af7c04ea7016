#pragma once
// The command line: `dorvel` alone opens the frame; subcommands run without a
// display (list, clientes, import, print).  --data DIR chooses the data folder.
#include <QStringList>

class QTextStream;

namespace dorvel::shell {

struct Invocation {
    bool gui = false;    // no subcommand: open the frame
    QString dataDir;     // from --data, empty for the current directory
    QStringList command; // the subcommand and its arguments
    int exitCode = 0;    // set when the arguments were already handled (help, errors)
    bool handled = false;
};

// Reads the arguments (without the program name).
Invocation parseArguments(const QStringList &args, QTextStream &err);

// Runs a subcommand; returns the exit code.
int runCommand(const Invocation &inv, QTextStream &out, QTextStream &err);

QString usage();

} // namespace dorvel::shell
