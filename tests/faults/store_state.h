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

// Whether a message is one a user can act on: says what failed in Spanish and
// does not pass on the database engine's inner state.
bool clearMessage(const QString &text);

} // namespace dorvel::test
