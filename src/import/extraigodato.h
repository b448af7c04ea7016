#pragma once
// EXTRAIGODATO: one datum of one report declaration line, as text.
//
// The line is not tokenized: every datum is found by a plain, case-sensitive search
// for a fixed keyword (first occurrence anywhere, also inside words and quoted texts)
// and its value is cut out by counting characters and commas.  The answer is a
// 100-character field; numbers come back as decimal text ("1500", "-25", "0").

#include "platform/text.h"

#include <QString>
#include <QStringView>
#include <cstdint>

namespace dorvel::import {

// P_DATO is one of "X", "Y", "LARGO", "ALTO", "LETRA", "CUERPO", "COLOR", "ESTILO",
// "USE", "PICTURE", "ALINEADO", "OFFSET", "NOMBRELISTADO", "NOMBRESECCION", "IMAGEN",
// "PAPEL"; any other name gives blank.
Text<100> EXTRAIGODATO(const QString &P_LINEA, const QString &P_DATO);
Text<100> EXTRAIGODATO(const QString &P_LINEA, QStringView P_DATO);

// Every datum of one declaration line at once, found in one pass over it: each the
// same as EXTRAIGODATO gives for its name, the numbers as LEONUMERO reads that text
// back (NOMBRELISTADO stands for NOMBRESECCION too).
struct DatosLinea {
    int64_t X = 0, Y = 0, LARGO = 0, ALTO = 0, CUERPO = 0, OFFSET = 0;
    Text<100> LETRA, COLOR, ESTILO, USE, PICTURE, ALINEADO, NOMBRELISTADO, IMAGEN, PAPEL;
};
DatosLinea leoDatos(const QString &P_LINEA);

// Reads a number the way every datum is read back: leading blanks skipped, an optional
// "-", then digits; anything after them (a fraction, a comma, a ")") is ignored.  A piece
// that does not start that way reads 0.  Saturates far beyond the 32-bit range so that
// callers clamp with toShort()/toLong().
int64_t LEONUMERO(QStringView piece);

} // namespace dorvel::import
