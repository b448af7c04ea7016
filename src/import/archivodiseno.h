#pragma once
// The layout file: one report's stored rows (its page row, band rows and control
// rows, every field) as a JSON document of a named, numbered format, so a layout can
// be carried from one store to another (`dorvel export`, `dorvel import-layout`,
// "Exportar diseño..." and "Importar diseño..." of "Listados").  docs/formato-diseno.md
// describes the format for people.
//
// The document is an object: "formato" (always "dorvel-diseno"), "version" (the
// format's number), "listado" (the report's name), "pagina" (the page row), "secciones"
// (the band rows, in their stored order) and "controles" (the control rows, in primary
// key order).  A row is an object with one member per field, named as the store's
// column, in the record's own field order: text as a string (without the trailing
// blanks the store drops too), numbers as integers.  Members a reader does not know
// are ignored, so a later version that only adds members keeps its number.
#include "store/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace dorvel::import {

inline constexpr char formatoDiseno[] = "dorvel-diseno";
// The version this program writes and the newest it reads.
inline constexpr int versionDiseno = 1;

struct ArchivoDiseno {
    store::DvlinoRecord pagina;
    QList<store::DvliseRecord> secciones;
    QList<store::DvlicoRecord> controles;
};

// The document, indented, in UTF-8, ending with a line break.
QByteArray escriboDiseno(const ArchivoDiseno &diseno);

// Reads a document.  On any fault (not JSON, not this format, a newer version, a row
// or field missing, a value of the wrong type, out of its field's range or longer than
// its field, a row of another report, two bands of one name) returns false and says
// why in `motivo`, in Spanish, naming the member ("controles[3].X").  `diseno` is then
// left in no particular state.
bool leoDiseno(const QByteArray &texto, ArchivoDiseno &diseno, QString &motivo);

} // namespace dorvel::import
