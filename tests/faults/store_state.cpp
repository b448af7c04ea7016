/*
 * Works on store contents already turned into text rows, whose first three fields, split by "|",
 * are file, table and report name. The prefix check builds on the others: it counts the reports in
 * some rows, cuts a full import's rows down to that many and compares the two lists. The rest
 * builds an import text and judges the messages told. Nothing here opens a store or keeps state
 * between calls.
 */
#include "store_state.h"

namespace dorvel::test {

namespace {
// Sections count from 0, so "DVListNombres.sqlite|DVLISTNOMBRES|LClientes" gives "LClientes"; a
// row with fewer than three fields gives an empty string.
QString reportOf(const QString &row)
{
    return row.section(u'|', 2, 2);
}
} // namespace

QStringList withoutHistory(const QStringList &rows)
{
    QStringList out;
    for (const QString &r : rows)
        if (!r.startsWith(QLatin1String("DVListHistoria.sqlite|")))
            out << r;
    return out;
}

bool toldHistoryNotKept(const QStringList &messages)
{
    // The size test comes first because first() needs a non-empty list; a second message of any
    // kind makes this false.
    return messages.size() == 1 && messages.first().contains(QStringLiteral("historial de los diseños"));
}

QStringList reportsInOrder(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows)
        if (row.startsWith(QLatin1String("DVListNombres.sqlite|DVLISTNOMBRES|")))
            out << reportOf(row);
    return out;
}

QStringList firstReports(const QStringList &fullRows, int k)
{
    const QStringList keep = reportsInOrder(fullRows).mid(0, k);
    QStringList out;
    // Rows of every table stay if they name a kept report, in whatever case, and keep their order;
    // k = 0 keeps none.
    for (const QString &row : fullRows)
        if (keep.contains(reportOf(row), Qt::CaseInsensitive))
            out << row;
    return out;
}

int prefixOf(const QStringList &rows, const QStringList &fullRows)
{
    // With reports A, B, C in full, rows naming A and B give k = 2, and a single missing or
    // changed row of B then gives -1. Empty rows give 0, a valid prefix.
    const int k = int(reportsInOrder(rows).size());
    return rows == firstReports(fullRows, k) ? k : -1;
}

QByteArray exportOf(int reports, int controls)
{
    QStringList l{QStringLiteral("[APPLICATION]"), QStringLiteral("VERSION 1")};
    for (int r = 1; r <= reports; ++r) {
        // Padded to three digits, as in LFalla007, so text order matches number order up to 999.
        l << QStringLiteral("[PROCEDURE]") << QStringLiteral("NAME LFalla%1").arg(r, 3, 10, QLatin1Char('0'))
          << QStringLiteral("[REPORT]")
          << QStringLiteral("Report REPORT('Listado %1'),AT(1000,1500,6000,9000),PRE(RPT), |").arg(r)
          << QStringLiteral("         FONT('Arial',10,,),THOUS")
          << QStringLiteral("  HEADER,AT(1000,500,6000,1000),USE(?Header)");
        // Each arg() binds to the literal right before it, so c = 1 gives 'Título 1 ' and then
        // AT(200,100,900,250) with ?S1.
        for (int c = 0; c < controls; ++c)
            l << QStringLiteral("    STRING('Título %1 ' & |").arg(c)
              << QStringLiteral("      'de la columna'),AT(%1,100,900,250),USE(?S%2)")
                     .arg(100 + c * 100)
                     .arg(c);
        l << QStringLiteral("  END") << QStringLiteral("Detalle DETAIL,AT(,,6000,250),USE(?Detalle)");
        for (int c = 0; c < controls; ++c)
            l << QStringLiteral("    STRING(@n-14.2),AT(%1,0,900,250),USE(CLI:CAMPO%2),RIGHT")
                     .arg(100 + c * 100)
                     .arg(c);
        l << QStringLiteral("  END") << QStringLiteral("  FOOTER,AT(1000,10500,6000,300),USE(?Pie)")
          << QStringLiteral("    STRING(@pPágina <<#p),AT(5000,0,900,250),PAGENO,USE(?Pagina)")
          << QStringLiteral("  END") << QStringLiteral("END") << QStringLiteral("[END]");
    }
    // join() puts nothing after the last line, so its line end is added here.
    return l.join(u'\n').toUtf8() + '\n';
}

bool clearMessage(const QString &text)
{
    // An empty message tells the user nothing, so it counts as unclear.
    if (text.trimmed().isEmpty())
        return false;
    // The database engine's and its driver's own words, and the file layer's old
    // label for every failure to open.
    for (const char *inner : {"cannot rollback", "no transaction is active", "cannot commit",
                              "SQL logic error", "unknown error", "disk I/O error", "database", "Unable to",
                              "SQLITE_", "is full", "is locked", "no es un archivo de datos válido"})
        if (text.contains(QLatin1String(inner), Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace dorvel::test
