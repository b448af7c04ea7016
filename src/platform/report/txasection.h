#pragma once
// Finding a report's declaration text in a TXA export and joining its
// continuation lines.  A procedure starts at "[PROCEDURE]" with its "NAME" line
// right after; its report structure is the lines between "[REPORT]" and "[END]".
// A line whose last non-blank character is "|" continues on the next one; a
// text split as «'abc' &|» is joined back into one text by the declaration reader.
#include <QList>
#include <QString>
#include <QStringList>

namespace dorvel::platform::report {

struct SourceLine {
    int line = 0; // 1-based line number of the declaration's first line in the file
    QString text; // the joined declaration, without continuation marks
};

// The REPORT section of the procedure `procedure` (case-insensitive), or an empty
// list when the text holds no such procedure or it declares no report.
QList<SourceLine> reportSection(const QString &txaText, const QString &procedure);

// Joins the raw lines of one section into declarations.
QList<SourceLine> joinDeclarations(const QStringList &lines, int firstLineNumber = 1);

} // namespace dorvel::platform::report
