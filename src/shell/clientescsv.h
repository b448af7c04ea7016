#pragma once
// `dorvel clientes --from FILE.csv`: builds the customer table from a CSV file.
//
// The file is read whole and decoded as UTF-8, or Windows-1252 when it is not valid
// UTF-8; records end at CR, LF or CR LF outside quotes.  The table is written into a
// work folder of the data folder (".clientes-XXXXXX", locked while in use, cleared
// by a later run if its run died) and put in place only when every line was read,
// so a bad line leaves the existing table untouched; so does a file that gives no
// customer at all when the existing table has some.
#include <QList>
#include <QString>
#include <QStringList>

namespace dorvel::shell {

struct CsvResult {
    bool ok = false;
    int rows = 0;
    QString error; // names the file and the line
};

// Creates (or replaces) clientes.sqlite in dataDir from csvPath ("-": standard input).
CsvResult createClientes(const QString &csvPath, const QString &dataDir);

// One record of a CSV text: its fields (RFC 4180 quoting; a line end inside quotes
// is kept as "\n") and the line it starts on, counting from 1.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// Splits a whole CSV text into records, leaving out blank lines.  False when a quote
// is left open; then unclosedLine is the line of the record it opened in.
bool splitCsv(const QString &text, QList<CsvRecord> &records, int &unclosedLine);

} // namespace dorvel::shell
