#pragma once
// The command line: `dorvel` alone opens the frame; subcommands run without a
// display (list, clientes, import, print, store, export, import-layout).  Options go
// anywhere on the line, before or after the subcommand: --data DIR chooses the data
// folder, --store the layout store (a folder or a server), --help and --version
// answer and end.
#include <QStringList>

class QTextStream;

namespace dorvel::shell {

struct Invocation {
    bool gui = false;     // no subcommand: open the frame
    QString dataDir;      // from --data, empty for the current directory
    QString store;        // from --store, empty for the settings' server or the data folder
    QStringList command;  // the subcommand and its arguments
    QString pdf, png;     // print's --pdf SALIDA.pdf or --png CARPETA
    QString datos;        // print's --datos ARCHIVO.csv
    QString from;         // clientes' --from ARCHIVO.csv, store copy's --from LUGAR
    QString to;           // store copy's --to LUGAR
    bool replace = false; // store copy's --replace: a target with rows is emptied first
    bool json = false;    // import's and import-layout's --json: the summary as JSON
    QString salida;       // export's -o ARCHIVO
    bool diff = false;    // history's --diff A B: the changes between two versions
    int exitCode = 0;     // set when the arguments were already handled (help, version, errors)
    bool handled = false;
};

// Reads the arguments (without the program name).  --help and --version write to
// `out`, mistakes to `err`; both leave the invocation handled.
Invocation parseArguments(const QStringList &args, QTextStream &out, QTextStream &err);

// Runs a subcommand; returns the exit code.
int runCommand(const Invocation &inv, QTextStream &out, QTextStream &err);

QString usage();

} // namespace dorvel::shell
