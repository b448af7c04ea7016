#include "import/extraigodato.h"

// Positions in this file follow the rules' own counting: 1-based within the text
// they refer to (the chunk or the line).  sub() turns them into slices.
//
// Design.  A datum is found in two steps: the position of its keyword in the line,
// then the cut of its value from there.  EXTRAIGODATO finds the one keyword it is
// asked for with a search of its own; leoDatos finds every keyword in one pass over
// the line (the first occurrence of each, as that search finds it) and then cuts
// each value with the same routines, so both give the same answers.

namespace dorvel::import {

namespace {

const QChar espacio = QLatin1Char(' ');

// The leading blanks of a line (the offset of its left-trimmed text).
qsizetype blancosIniciales(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == espacio)
        ++i;
    return i;
}

QStringView sinBlancosFinales(QStringView s)
{
    while (!s.isEmpty() && s.back() == espacio)
        s.chop(1);
    return s;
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
struct Comas {
    qsizetype coma[4] = {0, 0, 0, 0};
    int cantidad = 0;
};

Comas veoComas(QStringView campo)
{
    Comas c;
    const QStringView t = sinBlancosFinales(campo);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) != QLatin1Char(','))
            continue;
        if (c.cantidad < 4)
            c.coma[c.cantidad] = i + 1;
        ++c.cantidad;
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
QStringView hastaCierre(QStringView linea, qsizetype inicioValor)
{
    const qsizetype fin = linea.indexOf(QLatin1String("),"), inicioValor);
    if (fin >= 0)
        return linea.mid(inicioValor, fin - inicioValor);
    QStringView resto = linea.mid(inicioValor);
    if (resto.endsWith(QLatin1Char(')')))
        resto.chop(1);
    return resto;
}

// The four arguments of "AT(" at position `at` of the clipped line: X and Y as
// SHORTs, LARGO and ALTO as LONGs.
struct DatosAt {
    int64_t X = 0, Y = 0, LARGO = 0, ALTO = 0;
};

DatosAt leoAt(QStringView clip, qsizetype at)
{
    const QStringView campo = campoHastaParentesis(clip, at, 100);
    const Comas c = veoComas(campo);
    // Argument k (1-based) runs from after comma k-1 (after "AT(" for the first) to
    // comma k, or to the chunk's closing ")" when it is the last one present.
    auto argumento = [&](int k) -> int64_t {
        if (campo.isEmpty() || (k > 1 && c.cantidad < k - 1))
            return 0;
        const qsizetype desde = k == 1 ? 4 : c.coma[k - 2] + 1;
        const qsizetype hasta = c.cantidad >= k ? c.coma[k - 1] - 1 : campo.size() - 1;
        return LEONUMERO(sub(campo, desde, hasta));
    };
    return DatosAt{toShort(argumento(1)), toShort(argumento(2)), toLong(argumento(3)), toLong(argumento(4))};
}

// The font of "FONT(" at position `font`: face, size (a LONG), colour and style.
struct DatosFont {
    QStringView LETRA, COLOR, ESTILO;
    int64_t CUERPO = 0;
};

DatosFont leoFont(QStringView clip, qsizetype font)
{
    DatosFont f;
    const QStringView campo = campoHastaParentesis(clip, font, 200);
    const Comas c = veoComas(campo);
    if (c.coma[0] >= 9)
        f.LETRA = sub(campo, 7, c.coma[0] - 2);
    if (c.cantidad > 0) {
        const qsizetype hasta = c.cantidad >= 2 ? c.coma[1] - 1 : campo.size();
        f.CUERPO = toLong(LEONUMERO(sub(campo, c.coma[0] + 1, hasta)));
    }
    if (c.cantidad >= 3) {
        f.COLOR = sub(campo, c.coma[1] + 1, c.coma[2] - 1);
        const qsizetype hasta = c.cantidad >= 4 ? c.coma[3] - 1 : campo.size() - 1;
        f.ESTILO = sub(campo, c.coma[2] + 1, hasta);
    }
    return f;
}

// The picture of "STRING" at position `string`: a quoted text loses its quotes.
QString leoPicture(QStringView clip, qsizetype string)
{
    QString valor = campoAntesDeParentesis(clip, string, 200).mid(7).toString();
    if (valor.contains(QLatin1Char('(')))
        valor += QLatin1Char(')');
    if (!valor.startsWith(QLatin1Char('@')))
        valor = valor.size() < 2 ? QString() : valor.mid(1, valor.size() - 2);
    return valor;
}

QStringView leoImagen(QStringView clip, qsizetype image)
{
    const QStringView valor = campoAntesDeParentesis(clip, image, 200).mid(7);
    return valor.isEmpty() ? valor : valor.chopped(1);
}

constexpr QLatin1StringView alineaciones[] = {QLatin1StringView("LEFT"), QLatin1StringView("RIGHT"),
                                              QLatin1StringView("CENTER"), QLatin1StringView("DECIMAL")};
constexpr int cantidadAlineaciones = 4;

// The keywords of one line: the first position of each in the clipped line, -1
// where it does not occur.  Alignments count as ",LEFT" and so on, anywhere; their
// offsets as ",LEFT(" and so on.
struct Claves {
    qsizetype AT = -1, FONT = -1, USE = -1, STRING = -1, IMAGE = -1, PAPER = -1;
    qsizetype blanco = -1; // the first blank after the leading ones
    bool alineacion[cantidadAlineaciones] = {false, false, false, false};
    qsizetype desplazamiento[cantidadAlineaciones] = {-1, -1, -1, -1};
};

// Whether `palabra` stands at position i of s (compared here: keywords are a few
// ASCII letters, and this runs for every candidate letter of every line).
bool esta(QStringView s, qsizetype i, QLatin1StringView palabra)
{
    if (s.size() - i < palabra.size())
        return false;
    const char16_t *c = s.utf16() + i;
    for (qsizetype j = 0; j < palabra.size(); ++j)
        if (c[j] != char16_t(uchar(palabra.data()[j])))
            return false;
    return true;
}

// One pass over the clipped line from its first non-blank character.
Claves buscoClaves(QStringView clip, qsizetype desde)
{
    Claves k;
    auto marco = [&](qsizetype &pos, qsizetype i, QLatin1StringView palabra) {
        if (pos < 0 && esta(clip, i, palabra))
            pos = i;
    };
    for (qsizetype i = desde; i < clip.size(); ++i) {
        switch (clip.at(i).unicode()) {
        case u'A':
            marco(k.AT, i, QLatin1StringView("AT"));
            break;
        case u'F':
            marco(k.FONT, i, QLatin1StringView("FONT"));
            break;
        case u'U':
            marco(k.USE, i, QLatin1StringView("USE("));
            break;
        case u'S':
            marco(k.STRING, i, QLatin1StringView("STRING"));
            break;
        case u'I':
            marco(k.IMAGE, i, QLatin1StringView("IMAGE"));
            break;
        case u'P':
            marco(k.PAPER, i, QLatin1StringView("PAPER("));
            break;
        case u' ':
            if (k.blanco < 0)
                k.blanco = i;
            break;
        case u',':
            for (int a = 0; a < cantidadAlineaciones; ++a) {
                const QLatin1StringView palabra = alineaciones[a];
                if (!esta(clip, i + 1, palabra))
                    continue;
                k.alineacion[a] = true;
                const qsizetype parentesis = i + 1 + palabra.size();
                if (k.desplazamiento[a] < 0 && parentesis < clip.size() &&
                    clip.at(parentesis) == QLatin1Char('('))
                    k.desplazamiento[a] = i;
            }
            break;
        default:
            break;
        }
    }
    return k;
}

// The alignment of a line: the last of LEFT, RIGHT, CENTER, DECIMAL it names.
QLatin1StringView alineado(const Claves &k)
{
    QLatin1StringView valor;
    for (int a = 0; a < cantidadAlineaciones; ++a)
        if (k.alineacion[a])
            valor = alineaciones[a];
    return valor;
}

// The offset of a line: after the last of ",LEFT(" ... ",DECIMAL(" it names.
QStringView offset(QStringView clip, const Claves &k)
{
    QStringView valor;
    for (int a = 0; a < cantidadAlineaciones; ++a)
        if (k.desplazamiento[a] >= 0)
            valor = hastaCierre(clip, k.desplazamiento[a] + alineaciones[a].size() + 2);
    return valor;
}

// The single-datum search: the first occurrence of a keyword, from the line's first
// non-blank character.
qsizetype busco(QStringView clip, qsizetype desde, QLatin1StringView palabra)
{
    return clip.indexOf(palabra, desde);
}

} // namespace

int64_t LEONUMERO(QStringView piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece.at(i) == espacio)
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
    const QStringView clip = sinBlancosFinales(P_LINEA);
    const qsizetype inicio = blancosIniciales(clip);
    if (inicio == clip.size())
        return Text<100>();

    const QStringView d = P_DATO;
    if (d == QLatin1String("X") || d == QLatin1String("Y") || d == QLatin1String("LARGO") ||
        d == QLatin1String("ALTO")) {
        const qsizetype at = busco(clip, inicio, QLatin1StringView("AT"));
        if (at < 0)
            return Text<100>();
        const DatosAt a = leoAt(clip, at);
        return numero(d == QLatin1String("X")       ? a.X
                      : d == QLatin1String("Y")     ? a.Y
                      : d == QLatin1String("LARGO") ? a.LARGO
                                                    : a.ALTO);
    }
    if (d == QLatin1String("LETRA") || d == QLatin1String("CUERPO") || d == QLatin1String("COLOR") ||
        d == QLatin1String("ESTILO")) {
        const qsizetype font = busco(clip, inicio, QLatin1StringView("FONT"));
        if (font < 0)
            return Text<100>();
        const DatosFont f = leoFont(clip, font);
        if (d == QLatin1String("CUERPO"))
            return numero(f.CUERPO);
        return (d == QLatin1String("LETRA")   ? f.LETRA
                : d == QLatin1String("COLOR") ? f.COLOR
                                              : f.ESTILO)
            .toString();
    }
    if (d == QLatin1String("USE")) {
        const qsizetype use = busco(clip, inicio, QLatin1StringView("USE("));
        return use < 0 ? Text<100>() : Text<100>(hastaCierre(clip, use + 4).toString());
    }
    if (d == QLatin1String("PICTURE")) {
        const qsizetype string = busco(clip, inicio, QLatin1StringView("STRING"));
        return string < 0 ? Text<100>() : Text<100>(leoPicture(clip, string));
    }
    if (d == QLatin1String("ALINEADO") || d == QLatin1String("OFFSET")) {
        Claves k;
        for (int a = 0; a < cantidadAlineaciones; ++a) {
            const QString clave = QLatin1Char(',') + alineaciones[a];
            k.alineacion[a] = clip.indexOf(clave, inicio) >= 0;
            k.desplazamiento[a] = clip.indexOf(clave + QLatin1Char('('), inicio);
        }
        if (d == QLatin1String("ALINEADO"))
            return QString(alineado(k));
        return offset(clip, k).toString();
    }
    if (d == QLatin1String("NOMBRELISTADO") || d == QLatin1String("NOMBRESECCION")) {
        const qsizetype blanco = clip.indexOf(espacio, inicio);
        return blanco < 0 ? Text<100>() : Text<100>(clip.mid(inicio, blanco - inicio).toString());
    }
    if (d == QLatin1String("IMAGEN")) {
        const qsizetype image = busco(clip, inicio, QLatin1StringView("IMAGE"));
        return image < 0 ? Text<100>() : Text<100>(leoImagen(clip, image).toString());
    }
    if (d == QLatin1String("PAPEL")) {
        const qsizetype paper = busco(clip, inicio, QLatin1StringView("PAPER("));
        return paper < 0 ? Text<100>() : Text<100>(hastaCierre(clip, paper + 6).toString());
    }
    return Text<100>();
}

DatosLinea leoDatos(const QString &P_LINEA)
{
    DatosLinea d;
    const QStringView clip = sinBlancosFinales(P_LINEA);
    const qsizetype inicio = blancosIniciales(clip);
    if (inicio == clip.size())
        return d;
    const Claves k = buscoClaves(clip, inicio);
    if (k.AT >= 0) {
        const DatosAt a = leoAt(clip, k.AT);
        d.X = a.X;
        d.Y = a.Y;
        d.LARGO = a.LARGO;
        d.ALTO = a.ALTO;
    }
    if (k.FONT >= 0) {
        const DatosFont f = leoFont(clip, k.FONT);
        d.CUERPO = f.CUERPO;
        d.LETRA = f.LETRA.toString();
        d.COLOR = f.COLOR.toString();
        d.ESTILO = f.ESTILO.toString();
    }
    if (k.USE >= 0)
        d.USE = hastaCierre(clip, k.USE + 4).toString();
    if (k.STRING >= 0)
        d.PICTURE = leoPicture(clip, k.STRING);
    d.ALINEADO = QString(alineado(k));
    d.OFFSET = LEONUMERO(Text<100>(offset(clip, k).toString()).clip());
    if (k.blanco >= 0)
        d.NOMBRELISTADO = clip.mid(inicio, k.blanco - inicio).toString();
    if (k.IMAGE >= 0)
        d.IMAGEN = leoImagen(clip, k.IMAGE).toString();
    if (k.PAPER >= 0)
        d.PAPEL = hastaCierre(clip, k.PAPER + 6).toString();
    return d;
}

} // namespace dorvel::import
