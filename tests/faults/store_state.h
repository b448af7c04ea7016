#pragma once
// The state checks shared by the fault and kill tests.
#include <QString>
#include <QStringList>

namespace dorvel::test {

// The reports of a store in the order they were stored (rows of DVLISTNOMBRES).
QStringList reportsInOrder(const QStringList &rows);

// Of a full import's rows, those of its first k reports.
QStringList firstReports(const QStringList &fullRows, int k);

// The k for which rows are the first k reports of fullRows, or -1.
int prefixOf(const QStringList &rows, const QStringList &fullRows);

// An export of `reports` reports with `controls` controls in each band, lines
// joined with "\n" (continuation lines and a split text as real exports have).
QByteArray exportOf(int reports, int controls);

// The rows of the store files but the layout history's.
QStringList withoutHistory(const QStringList &rows);

// Whether the one message told is that the layout history is not being kept (a
// fault in its file alone: the write goes on without its version).
bool toldHistoryNotKept(const QStringList &messages);

// Whether a message is in the user's words: Spanish, without the database engine's
// text or inner state, and not calling a file that failed to be read or written
// one that is no data file.
bool clearMessage(const QString &text);

} // namespace dorvel::test
