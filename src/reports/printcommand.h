#pragma once
// `dorvel print NAME --pdf OUT.pdf | --png DIR [--datos FILE.csv]`: prints a stored
// report without a display, with the layout stored under its name, and writes its
// pages.  The program's two customer reports print their customers; every other
// stored report prints with sample data (two pages), or with one detail per row of
// the CSV file given by --datos, whose header names the controls by use name.
// Returns the process exit code: 0 done, 2 a name that is not stored or data that
// cannot be read (nothing written), 1 a report or a file that cannot be written.
#include <QString>

class QTextStream;

namespace dorvel::reports {

int runPrintCommand(const QString &name, const QString &pdfPath, const QString &pngFolder, QTextStream &out,
                    QTextStream &err, const QString &datosPath = QString());

} // namespace dorvel::reports
