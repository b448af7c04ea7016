#include "import/extraigodato.h"

// Positions in this file follow the rules' own counting: 1-based within the text
// they refer to (the chunk or the line).  sub() turns them into slices.

namespace dorvel::import {

namespace {

const QChar BLANCO = QLatin1Char(' ');

QString leftTrimmed(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == BLANCO)
        ++i;
    return s.mid(i);
}

// Characters from position `from` to position `to` (both 1-based, inclusive); empty
// when the range is empty or lies outside the text.
QStringView sub(QStringView s, qsizetype from, qsizetype to)
{
    if (from < 1)
        from = 1;
    if (to > s.size())
        to = s.size();
    if (to < from)
        return QStringView();
    return s.mid(from - 1, to - from + 1);
}

QString numero(int64_t v)
{
    return QString::number(v);
}

// The comma positions of a chunk: the first four are kept, all are counted.
struct COMAS {
    qsizetype COMA[4] = {0, 0, 0, 0};
    int CANTIDAD = 0;
};

COMAS VEOCOMAS(QStringView campo)
{
    COMAS c;
    QStringView t = campo;
    while (!t.isEmpty() && t.back() == BLANCO)
        t.chop(1);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) != QLatin1Char(','))
            continue;
        if (c.CANTIDAD < 4)
            c.COMA[c.CANTIDAD] = i + 1;
        ++c.CANTIDAD;
    }
    return c;
}

// The chunk of an attribute: from the keyword through the first ")" that follows it
// within `ventana` characters; empty when there is none.
QStringView campoHastaParentesis(QStringView linea, qsizetype desde, qsizetype ventana)
{
    const QStringView tramo = linea.mid(desde, ventana);
    const qsizetype cierre = tramo.indexOf(QLatin1Char(')'));
    return cierre < 0 ? QStringView() : tramo.left(cierre + 1);
}

// The same window, cut before the ")" or, without one, the whole window.
QStringView campoAntesDeParentesis(QStringView linea, qsizetype desde, qsizetype ventana)
{
    const QStringView tramo = linea.mid(desde, ventana);
    const qsizetype cierre = tramo.indexOf(QLatin1Char(')'));
    return cierre < 0 ? tramo : tramo.left(cierre);
}

// Text after a keyword up to the next "),", or the rest of the line without a final ")".
QString hastaCierre(const QString &linea, qsizetype inicioValor)
{
    const qsizetype fin = linea.indexOf(QLatin1String("),"), inicioValor);
    if (fin >= 0)
        return linea.mid(inicioValor, fin - inicioValor);
    QString resto = linea.mid(inicioValor);
    if (resto.endsWith(QLatin1Char(')')))
        resto.chop(1);
    return resto;
}

QString VEOAT(const QString &clip, QStringView dato)
{
    const qsizetype at = clip.indexOf(QLatin1String("AT"));
    if (at < 0)
        return QString();
    const QStringView campo = campoHastaParentesis(clip, at, 100);
    const COMAS c = VEOCOMAS(campo);
    // Argument k (1-based) runs from after comma k-1 (after "AT(" for the first) to
    // comma k, or to the chunk's closing ")" when it is the last one present.
    auto argumento = [&](int k) -> int64_t {
        if (campo.isEmpty() || (k > 1 && c.CANTIDAD < k - 1))
            return 0;
        const qsizetype desde = k == 1 ? 4 : c.COMA[k - 2] + 1;
        const qsizetype hasta = c.CANTIDAD >= k ? c.COMA[k - 1] - 1 : campo.size() - 1;
        return LEONUMERO(sub(campo, desde, hasta));
    };
    if (dato == QLatin1String("X"))
        return numero(toShort(argumento(1)));
    if (dato == QLatin1String("Y"))
        return numero(toShort(argumento(2)));
    if (dato == QLatin1String("LARGO"))
        return numero(toLong(argumento(3)));
    return numero(toLong(argumento(4)));
}

QString VEOFONT(const QString &clip, QStringView dato)
{
    const qsizetype font = clip.indexOf(QLatin1String("FONT"));
    if (font < 0)
        return QString();
    const QStringView campo = campoHastaParentesis(clip, font, 200);
    const COMAS c = VEOCOMAS(campo);
    if (dato == QLatin1String("LETRA"))
        return c.COMA[0] >= 9 ? sub(campo, 7, c.COMA[0] - 2).toString() : QString();
    if (dato == QLatin1String("CUERPO")) {
        if (c.CANTIDAD == 0)
            return numero(0);
        const qsizetype hasta = c.CANTIDAD >= 2 ? c.COMA[1] - 1 : campo.size();
        return numero(toLong(LEONUMERO(sub(campo, c.COMA[0] + 1, hasta))));
    }
    if (c.CANTIDAD < 3)
        return QString();
    if (dato == QLatin1String("COLOR"))
        return sub(campo, c.COMA[1] + 1, c.COMA[2] - 1).toString();
    const qsizetype hasta = c.CANTIDAD >= 4 ? c.COMA[3] - 1 : campo.size() - 1;
    return sub(campo, c.COMA[2] + 1, hasta).toString();
}

QString VEOUSE(const QString &left)
{
    const qsizetype use = left.indexOf(QLatin1String("USE("));
    if (use < 0)
        return QString();
    return hastaCierre(left, use + 4);
}

QString VEOPICTURE(const QString &clip)
{
    const qsizetype string = clip.indexOf(QLatin1String("STRING"));
    if (string < 0)
        return QString();
    QString valor = campoAntesDeParentesis(clip, string, 200).mid(7).toString();
    if (valor.contains(QLatin1Char('(')))
        valor += QLatin1Char(')');
    if (!valor.startsWith(QLatin1Char('@')))
        valor = valor.size() < 2 ? QString() : valor.mid(1, valor.size() - 2);
    return valor;
}

QString VEOIMAGEN(const QString &clip)
{
    const qsizetype image = clip.indexOf(QLatin1String("IMAGE"));
    if (image < 0)
        return QString();
    QString valor = campoAntesDeParentesis(clip, image, 200).mid(7).toString();
    valor.chop(1);
    return valor;
}

const char *const ALINEACIONES[] = {"LEFT", "RIGHT", "CENTER", "DECIMAL"};

QString VEOALINEADO(const QString &left)
{
    QString valor;
    for (const char *palabra : ALINEACIONES)
        if (left.contains(QLatin1Char(',') + QLatin1String(palabra)))
            valor = QLatin1String(palabra);
    return valor;
}

QString VEOOFFSET(const QString &left)
{
    QString valor;
    for (const char *palabra : ALINEACIONES) {
        const QString clave = QLatin1Char(',') + QLatin1String(palabra) + QLatin1Char('(');
        const qsizetype en = left.indexOf(clave);
        if (en >= 0)
            valor = hastaCierre(left, en + clave.size());
    }
    return valor;
}

QString VEONOMBRELISTADO(const QString &left)
{
    const qsizetype blanco = left.indexOf(BLANCO);
    return blanco < 0 ? QString() : left.left(blanco);
}

QString VEOPAPEL(const QString &left)
{
    const qsizetype paper = left.indexOf(QLatin1String("PAPER("));
    if (paper < 0)
        return QString();
    return hastaCierre(left, paper + 6);
}

} // namespace

int64_t LEONUMERO(QStringView piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece.at(i) == BLANCO)
        ++i;
    bool negativo = false;
    if (i < piece.size() && piece.at(i) == QLatin1Char('-')) {
        negativo = true;
        ++i;
    }
    constexpr int64_t tope = int64_t(1) << 40; // far beyond any field; callers clamp
    int64_t v = 0;
    for (; i < piece.size(); ++i) {
        const char16_t ch = piece.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            break;
        v = v * 10 + (ch - u'0');
        if (v > tope)
            v = tope;
    }
    return negativo ? -v : v;
}

Text<100> EXTRAIGODATO(const QString &P_LINEA, const QString &P_DATO)
{
    return EXTRAIGODATO(P_LINEA, QStringView(P_DATO));
}

Text<100> EXTRAIGODATO(const QString &P_LINEA, QStringView P_DATO)
{
    const QString clip = clipped(P_LINEA);
    const QString left = leftTrimmed(clip);
    if (left.isEmpty())
        return Text<100>();

    const QStringView d = P_DATO;
    if (d == QLatin1String("X") || d == QLatin1String("Y") || d == QLatin1String("LARGO") ||
        d == QLatin1String("ALTO"))
        return VEOAT(clip, d);
    if (d == QLatin1String("LETRA") || d == QLatin1String("CUERPO") || d == QLatin1String("COLOR") ||
        d == QLatin1String("ESTILO"))
        return VEOFONT(clip, d);
    if (d == QLatin1String("USE"))
        return VEOUSE(left);
    if (d == QLatin1String("PICTURE"))
        return VEOPICTURE(clip);
    if (d == QLatin1String("ALINEADO"))
        return VEOALINEADO(left);
    if (d == QLatin1String("OFFSET"))
        return VEOOFFSET(left);
    if (d == QLatin1String("NOMBRELISTADO") || d == QLatin1String("NOMBRESECCION"))
        return VEONOMBRELISTADO(left);
    if (d == QLatin1String("IMAGEN"))
        return VEOIMAGEN(clip);
    if (d == QLatin1String("PAPEL"))
        return VEOPAPEL(left);
    return Text<100>();
}

} // namespace dorvel::import
