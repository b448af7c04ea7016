#pragma once
// `dorvel history NAME [--diff A B] [--json]` and `dorvel restore NAME VERSION`: a
// report's layout history on the command line.  Exit codes: 0 done, 1 the store or
// the history said no (told on standard error), 2 the command line was wrong.
#include <QString>
#include <QTextStream>

namespace dorvel::shell {

// Lists the versions, newest first.
int runHistoryCommand(const QString &nombre, QTextStream &out, QTextStream &err, bool json);
// Prints what changed from version A to version B, control by control.
int runHistoryDiffCommand(const QString &nombre, const QString &a, const QString &b, QTextStream &out,
                          QTextStream &err, bool json);
// Puts a version back as the report's layout (itself one more version), also a
// deleted report's; refused, as "Restaurar" of the history window refuses, while a
// designer of any desktop has the report open.
int runRestoreCommand(const QString &nombre, const QString &version, QTextStream &out, QTextStream &err);

} // namespace dorvel::shell
