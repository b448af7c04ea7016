#pragma once
// The font dialog "Características de la variable" over a row's four font fields:
// typeface, size, and colour and style kept as text.
#include "platform/screen/dialogs.h"
#include "platform/screen/fonttext.h"

#include <QString>

namespace dorvel::designer {

// Shows the dialog on the fields and writes back only what the user changed in
// it, so fields left blank (taken from the band or the report) stay blank.
// False when the dialog was cancelled.
template <class Letra, class Cuerpo, class Color, class Estilo>
bool pidoFuente(platform::screen::Window &w, Letra &letra, Cuerpo &cuerpo, Color &color, Estilo &estilo)
{
    using namespace platform::screen;
    FontChoice f;
    f.typeface = letra.clip();
    f.size = cuerpo;
    f.color = colorFromText(color.clip());
    f.style = styleFromText(estilo.clip());
    const FontChoice antes = f;
    if (!askFont(QStringLiteral("Características de la variable"), f, &w))
        return false;
    if (f.typeface != antes.typeface)
        letra = f.typeface;
    if (f.size != antes.size)
        cuerpo = f.size;
    if (f.color != antes.color)
        color = QString::number(f.color);
    if (f.style != antes.style)
        estilo = QString::number(f.style);
    return true;
}

} // namespace dorvel::designer
