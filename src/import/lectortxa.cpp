#include "import/lectortxa.h"

namespace dorvel::import {

namespace {

// The blanks s begins with.
qsizetype blancosIniciales(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return i;
}

QString sinBlancosIniciales(const QString &s)
{
    const qsizetype i = blancosIniciales(s);
    return i == 0 ? s : s.mid(i);
}

// «'text ' &» at the end of a piece: the position of its closing quote, or -1.
qsizetype comillaDeCorte(const QString &pieza)
{
    const QString t = clipped(pieza);
    if (!t.endsWith(QLatin1Char('&')))
        return -1;
    const QString antes = clipped(t.chopped(1));
    return antes.endsWith(QLatin1Char('\'')) ? antes.size() - 1 : -1;
}

} // namespace

void LECTORTXA::BLANQUEOVARIABLES()
{
    ENDECLARACION = false;
    PEGAR = false;
    NOMBRELISTADO.clear();
    LINEA.clear();
    m_colaLiteral.clear();
}

void LECTORTXA::TERMINODECLARACION()
{
    PEGAR = false;
    LINEA.clear();
    m_colaLiteral.clear();
}

LECTORTXA::PASO LECTORTXA::TOMOLINEA(const QString &P_LINEA)
{
    const QString linea = clipped(P_LINEA);
    const PASO paso = sigoSeccion(linea);
    if (paso != DECLARACION)
        return paso;
    PEGOLINEA(sinBlancosIniciales(linea));
    return PEGAR ? NADA : DECLARACION;
}

LECTORTXA::PASO LECTORTXA::miroLinea(const QString &P_LINEA)
{
    const PASO paso = sigoSeccion(clipped(P_LINEA));
    return paso == DECLARACION ? NADA : paso;
}

LECTORTXA::PASO LECTORTXA::sigoSeccion(const QString &linea)
{
    if (QStringView(linea).mid(blancosIniciales(linea)).startsWith(QLatin1String("END")))
        return NADA;
    if (linea.startsWith(QLatin1String("[PROCEDURE]")))
        GUARDARNOMBRE = true;
    if (GUARDARNOMBRE && linea.startsWith(QLatin1String("NAME")) && LINEAANTERIOR == "[PROCEDURE]") {
        NOMBRELISTADO = linea.mid(5);
        GUARDARNOMBRE = false;
        return NOMBRE;
    }
    LINEAANTERIOR = linea;

    if (linea.startsWith(QLatin1String("[REPORT]"))) {
        ENDECLARACION = true;
        return INICIO;
    }
    // "[END]" closes a report section, and so does the header of any other section:
    // exports often go straight from the report to "[WINDOW]" or "[PROCEDURE]".
    if (linea.startsWith(QLatin1Char('['))) {
        const bool estaba = ENDECLARACION;
        ENDECLARACION = false;
        return estaba ? FIN : NADA;
    }
    return ENDECLARACION ? DECLARACION : NADA;
}

void LECTORTXA::PEGOLINEA(const QString &left)
{
    const bool continua = left.endsWith(QLatin1Char('|'));
    QString pieza = continua ? left.chopped(1) : left;

    QString cola;
    if (continua) {
        const qsizetype comilla = comillaDeCorte(pieza);
        if (comilla >= 0) {
            cola = pieza.mid(comilla);
            pieza.truncate(comilla);
        }
    }

    if (!PEGAR) {
        LINEA = pieza;
    } else if (!m_colaLiteral.isEmpty()) {
        // The previous piece stopped inside a quoted text: its blanks stay, and this
        // piece's opening quote goes.  A piece that does not open with a quote gets
        // the cut-off tail back, so nothing is lost.
        if (pieza.startsWith(QLatin1Char('\'')))
            LINEA += pieza.mid(1);
        else
            LINEA += m_colaLiteral + pieza;
    } else {
        LINEA = clipped(LINEA) + pieza;
    }
    if (LINEA.size() > ANCHOLINEA)
        LINEA.truncate(ANCHOLINEA);
    m_colaLiteral = cola;
    PEGAR = continua;
}

} // namespace dorvel::import
