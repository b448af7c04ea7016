#pragma once
// The kind letters of a stored row (DVLICO.TIPODATO), which the designer's working
// set copies into QCONT.TIPOCONTROL: what a declaration is, or which band a row
// that stands for a band describes.
#include "platform/text.h"

namespace dorvel::store::tipodato {

// Declarations.
inline constexpr char variable[] = "V"; // a string showing a variable (its picture starts with "@")
inline constexpr char texto[] = "T";    // a string with a constant text
inline constexpr char box[] = "B";
inline constexpr char linea[] = "L";
inline constexpr char imagen[] = "I";
inline constexpr char cajaTexto[] = "O"; // a text box (a TEXT control)
// Rows that stand for a band.
inline constexpr char header[] = "H";
inline constexpr char detail[] = "D";
inline constexpr char footer[] = "P";
inline constexpr char form[] = "F";
inline constexpr char report[] = "R"; // the report itself

// Whether the row stands for a band (or the report) rather than a control: the
// designer shows it as a band marker.
inline bool esMarcaDeBanda(const Text<1> &k)
{
    return k == header || k == detail || k == footer || k == form || k == report;
}

// A band marker of the whole page, shown on the full-page tab: every band but the
// detail bands, which have tabs of their own.
inline bool esMarcaDePagina(const Text<1> &k)
{
    return esMarcaDeBanda(k) && !(k == detail);
}

} // namespace dorvel::store::tipodato
