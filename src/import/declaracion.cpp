#include "import/declaracion.h"

#include "import/datos_p.h"

#include <QList>
#include <cstring>

namespace dorvel::import {

namespace {

// The kind letter as a field value, shared by every row of that kind (blank for 0).
const QString &textoDeTipo(char tipo)
{
    static const char letras[] = "VTBLIOHDRPF";
    static const QList<QString> textos = [] {
        QList<QString> t;
        for (const char *c = letras; *c; ++c)
            t.append(QString(QLatin1Char(*c)));
        return t;
    }();
    static const QString blanco;
    const char *en = tipo ? std::strchr(letras, tipo) : nullptr;
    return en ? textos[en - letras] : blanco;
}

} // namespace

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
    char tipo = 0;
    if (picture.startsWith(QLatin1Char('@')))
        tipo = 'V';
    else if (!picture.isEmpty())
        tipo = 'T';
    else if (line.startsWith(QLatin1String("BOX")))
        tipo = 'B';
    else if (line.startsWith(QLatin1String("LINE")))
        tipo = 'L';
    else if (line.startsWith(QLatin1String("IMAGE")))
        tipo = 'I';
    else if (line.startsWith(QLatin1String("TEXT")))
        tipo = 'O';
    else if (line.contains(QLatin1String("HEADER,")))
        tipo = 'H';
    else if (line.contains(QLatin1String("DETAIL,")))
        tipo = 'D';
    else if (line.contains(QLatin1String("REPORT,")) || line.contains(QLatin1String("REPORT(")))
        tipo = 'R';
    else if (line.contains(QLatin1String("FOOTER,")))
        tipo = 'P';
    else if (line.contains(QLatin1String("FORM,")))
        tipo = 'F';
    DVLICO.TIPODATO = textoDeTipo(tipo);

    DVLICO.OCULTA = line.contains(QLatin1String(",HIDE,")) ? 1 : 0;
    if (tipo != 'L') {
        if (DVLICO.LARGO == 0)
            DVLICO.LARGO = 400;
        if (DVLICO.ALTO == 0)
            DVLICO.ALTO = 166;
    }
    return tipo != 0;
}

} // namespace dorvel::import
