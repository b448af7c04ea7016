#include "reports/datoscsv.h"

#include "platform/textcodec.h"

#include <QFile>

namespace dorvel::reports {

namespace {

// The separator the header line uses.
QChar SEPARADOR(const QString &texto)
{
    bool entreComillas = false;
    int comas = 0, puntosycoma = 0;
    for (const QChar c : texto) {
        if (c == u'"')
            entreComillas = !entreComillas;
        else if (!entreComillas && (c == u'\n' || c == u'\r'))
            break;
        else if (!entreComillas && c == u',')
            ++comas;
        else if (!entreComillas && c == u';')
            ++puntosycoma;
    }
    return puntosycoma > 0 && comas == 0 ? u';' : u',';
}

} // namespace

bool LEOTEXTOCSV(const QString &P_TEXTO, DATOSCSV &P_DATOS, QString *P_ERROR)
{
    P_DATOS = DATOSCSV();
    const QChar sep = SEPARADOR(P_TEXTO);
    QList<QStringList> filas;
    QList<int> lineas;
    QStringList fila;
    QString campo;
    enum { INICIO, LIBRE, COMILLAS, CERRADO } estado = INICIO;
    int linea = 1, comienzo = 1, abierto = 1;
    bool hayFila = false;
    auto fallo = [&](const QString &texto) {
        if (P_ERROR)
            *P_ERROR = QStringLiteral("línea %1: %2").arg(linea).arg(texto);
        return false;
    };
    auto terminoCampo = [&] {
        fila << campo;
        campo.clear();
        estado = INICIO;
    };
    auto terminoFila = [&] {
        terminoCampo();
        const bool vacia = fila.size() == 1 && fila[0].trimmed().isEmpty();
        if (!vacia) {
            filas << fila;
            lineas << comienzo;
        }
        fila.clear();
        hayFila = false;
    };
    for (qsizetype i = 0; i < P_TEXTO.size(); ++i) {
        const QChar c = P_TEXTO.at(i);
        if (!hayFila) {
            hayFila = true;
            comienzo = linea;
        }
        switch (estado) {
        case INICIO:
        case LIBRE:
            if (c == u'"') {
                if (estado == LIBRE && !campo.trimmed().isEmpty())
                    return fallo(QStringLiteral("comillas dentro de un campo que no empezó con ellas"));
                campo.clear();
                estado = COMILLAS;
                abierto = linea;
            } else if (c == sep) {
                terminoCampo();
            } else if (c == u'\r') {
                // CR LF ends a line as LF does
            } else if (c == u'\n') {
                terminoFila();
                ++linea;
            } else {
                campo += c;
                estado = LIBRE;
            }
            break;
        case COMILLAS:
            if (c == u'"') {
                if (i + 1 < P_TEXTO.size() && P_TEXTO.at(i + 1) == u'"') {
                    campo += u'"';
                    ++i;
                } else {
                    estado = CERRADO;
                }
            } else {
                if (c == u'\n')
                    ++linea;
                campo += c;
            }
            break;
        case CERRADO:
            if (c == sep) {
                terminoCampo();
            } else if (c == u'\n') {
                terminoFila();
                ++linea;
            } else if (c == u'\r' || c == u' ' || c == u'\t') {
                // blanks after the closing quote
            } else {
                return fallo(QStringLiteral("texto después de las comillas que cierran un campo"));
            }
            break;
        }
    }
    if (estado == COMILLAS) {
        linea = abierto;
        return fallo(QStringLiteral("un campo entre comillas no se cierra"));
    }
    if (hayFila)
        terminoFila();
    if (filas.isEmpty()) {
        linea = 1;
        return fallo(QStringLiteral("el archivo no tiene encabezado"));
    }
    for (const QString &c : filas.takeFirst())
        P_DATOS.COLUMNAS << c.trimmed();
    lineas.removeFirst();
    for (qsizetype i = 0; i < filas.size(); ++i) {
        QStringList f = filas[i];
        if (f.size() > P_DATOS.COLUMNAS.size()) {
            linea = lineas[i];
            return fallo(QStringLiteral("%1 campos y el encabezado nombra %2")
                             .arg(f.size())
                             .arg(P_DATOS.COLUMNAS.size()));
        }
        while (f.size() < P_DATOS.COLUMNAS.size())
            f << QString();
        P_DATOS.FILAS << f;
    }
    P_DATOS.LINEAS = lineas;
    return true;
}

bool LEODATOSCSV(const QString &P_ARCHIVO, DATOSCSV &P_DATOS, QString *P_ERROR)
{
    QFile f(P_ARCHIVO);
    if (!f.open(QIODevice::ReadOnly)) {
        if (P_ERROR)
            *P_ERROR = QStringLiteral("no se puede leer %1: %2").arg(P_ARCHIVO, f.errorString());
        return false;
    }
    // Read whole: a file beyond the cap is refused rather than filling the memory.
    constexpr qint64 kMaxBytes = qint64(512) * 1024 * 1024;
    const QByteArray bytes = f.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        if (P_ERROR)
            *P_ERROR = QStringLiteral("%1 pasa de 512 MB: no se lee").arg(P_ARCHIVO);
        return false;
    }
    // UTF-8 when valid (its mark dropped), else Windows-1252, as the other readers of text files.
    const QString texto = platform::decodeText(bytes);
    QString error;
    if (!LEOTEXTOCSV(texto, P_DATOS, &error)) {
        if (P_ERROR)
            *P_ERROR = QStringLiteral("%1, %2").arg(P_ARCHIVO, error);
        return false;
    }
    return true;
}

} // namespace dorvel::reports
