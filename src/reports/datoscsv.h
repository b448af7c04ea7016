#pragma once
// LEODATOSCSV: the rows of a CSV file whose header names the columns.
//
// Fields are separated by commas (or by semicolons when the header has semicolons
// and no comma); a field in double quotes may hold the separator, line ends and
// doubled quotes.  A quote inside a field that did not open with one, text after a
// closing quote, or a quoted field still open at the end of the file is an error
// naming its line; then no row is returned.  Empty lines are skipped.
#include <QList>
#include <QString>
#include <QStringList>

namespace dorvel::reports {

struct DATOSCSV {
    QStringList COLUMNAS;     // the header, trimmed
    QList<QStringList> FILAS; // one list of fields per row, as many as the header
    QList<int> LINEAS;        // the file line each row began on
};

// Reads the file at P_ARCHIVO; false with *P_ERROR when it cannot be read whole.
bool LEODATOSCSV(const QString &P_ARCHIVO, DATOSCSV &P_DATOS, QString *P_ERROR);
// The same for text already read.
bool LEOTEXTOCSV(const QString &P_TEXTO, DATOSCSV &P_DATOS, QString *P_ERROR);

} // namespace dorvel::reports
