#include "import/declaracion.h"

#include "import/datos_p.h"

namespace dorvel::import {

bool LEODECLARACION(const QString &P_LINEA, store::DvlicoRecord &P_FILA)
{
    auto &DVLICO = P_FILA;
    DVLICO.LINE = P_LINEA.left(1000);
    const DatosLinea datos = leoDatos(P_LINEA);
    LEOPOSICIONYFUENTE(datos, DVLICO);
    DVLICO.USE = datos.USE;
    DVLICO.PICTURE = datos.PICTURE;
    DVLICO.IMAGEN = datos.IMAGEN;
    DVLICO.ALINEADO = datos.ALINEADO;
    DVLICO.OFFSET = toShort(datos.OFFSET);

    const QString &line = DVLICO.LINE.clip();
    const QString &picture = DVLICO.PICTURE.clip();
    const char *tipo = nullptr;
    if (picture.startsWith(QLatin1Char('@')))
        tipo = "V";
    else if (!picture.isEmpty())
        tipo = "T";
    else if (line.startsWith(QLatin1String("BOX")))
        tipo = "B";
    else if (line.startsWith(QLatin1String("LINE")))
        tipo = "L";
    else if (line.startsWith(QLatin1String("IMAGE")))
        tipo = "I";
    else if (line.startsWith(QLatin1String("TEXT")))
        tipo = "O";
    else if (line.contains(QLatin1String("HEADER,")))
        tipo = "H";
    else if (line.contains(QLatin1String("DETAIL,")))
        tipo = "D";
    else if (line.contains(QLatin1String("REPORT,")) || line.contains(QLatin1String("REPORT(")))
        tipo = "R";
    else if (line.contains(QLatin1String("FOOTER,")))
        tipo = "P";
    else if (line.contains(QLatin1String("FORM,")))
        tipo = "F";
    DVLICO.TIPODATO = tipo ? tipo : "";

    DVLICO.OCULTA = line.contains(QLatin1String(",HIDE,")) ? 1 : 0;
    if (DVLICO.TIPODATO != "L") {
        if (DVLICO.LARGO == 0)
            DVLICO.LARGO = 400;
        if (DVLICO.ALTO == 0)
            DVLICO.ALTO = 166;
    }
    return tipo != nullptr;
}

} // namespace dorvel::import
