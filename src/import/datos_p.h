#pragma once
// Shorthands for the storing routines: one datum of a declaration, and the fields
// that every kind of row reads alike.
#include "import/extraigodato.h"

namespace dorvel::import {

inline Text<100> DATO(const QString &linea, const char16_t *dato)
{
    return EXTRAIGODATO(linea, QStringView(dato));
}

// Position, size and font of a declaration, read the same way into a page, band or
// control row (each has these eight fields).
template <class Registro> void LEOPOSICIONYFUENTE(const DatosLinea &datos, Registro &rec)
{
    rec.X = toShort(datos.X);
    rec.Y = toShort(datos.Y);
    rec.LARGO = toLong(datos.LARGO);
    rec.ALTO = toLong(datos.ALTO);
    rec.CUERPO = toLong(datos.CUERPO);
    rec.COLOR = datos.COLOR;
    rec.ESTILO = datos.ESTILO;
    rec.LETRA = datos.LETRA;
}

} // namespace dorvel::import
