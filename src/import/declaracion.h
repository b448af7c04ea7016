#pragma once
// What one control declaration gives a control row: its line, kind, position, size,
// font, texts, alignment and hidden flag, with the import's defaults (400 wide and
// 166 high when the line gives no size, except for lines).
//
// The import fills every new row this way; a re-import reads a stored row's line the
// same way to learn what the application declared when that row was made, and the
// designer to put a control back as its declaration gives it.
#include "store/records.h"

#include <QString>

namespace dorvel::import {

// Fills LINE (the first 1000 characters of P_LINEA), X, Y, ALTO, LARGO, CUERPO, COLOR,
// ESTILO, LETRA, USE, PICTURE, IMAGEN, ALINEADO, OFFSET, OCULTA and TIPODATO of
// P_FILA; its other fields are left as they are.  Returns false when the declaration
// is of no known kind (TIPODATO is then blank).
bool LEODECLARACION(const QString &P_LINEA, store::DvlicoRecord &P_FILA);

} // namespace dorvel::import
