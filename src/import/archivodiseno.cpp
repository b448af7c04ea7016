/*
 * Turns a report's layout into JSON text and back, with one page row, a list of sections and a
 * list of controls. Both directions walk a record through its visit(), with Escritor appending
 * each field and Lector filling it, so the field names and their order come from the records
 * alone. Reading goes from the outside in: the text, the format mark, the version, the report
 * name, the rows, and last the rules that tie rows together. The first fault ends it, with its
 * reason in motivo.
 */
#include "import/archivodiseno.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <limits>
#include <type_traits>

namespace dorvel::import {

namespace {

// Writing by hand keeps each row's members in the record's own field order (a JSON
// object of Qt's would sort them), which is the order people read the store in.

void agregoCadena(QString &out, const QString &s)
{
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.isSurrogate())
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// Visitor for one record: visit() calls it with each field's name and value, and the overload for
// text or whole numbers is picked by type. A field of another type does not compile until it gets
// an overload here and in Lector.
struct Escritor {
    QString &out;
    QString sangria;
    // True until the first member is written; it decides between a plain line break and a comma,
    // so no comma trails, which JSON forbids. Each row needs a new Escritor.
    bool primero = true;

    void nombre(const char *campo)
    {
        out += primero ? QStringLiteral("\n") : QStringLiteral(",\n");
        primero = false;
        out += sangria;
        agregoCadena(out, QString::fromLatin1(campo));
        out += QLatin1String(": ");
    }
    template <int N> void operator()(const char *campo, const Text<N> &t)
    {
        nombre(campo);
        agregoCadena(out, t.clip());
    }
    template <class I> std::enable_if_t<std::is_integral_v<I>> operator()(const char *campo, const I &v)
    {
        nombre(campo);
        out += QString::number(v);
    }
};

// The row comes by value, so the visitor works on a copy and the caller's layout can stay const.
template <class R> void agregoFila(QString &out, R fila, const QString &sangria)
{
    out += QLatin1Char('{');
    Escritor e{out, sangria + QStringLiteral("  ")};
    fila.visit(e);
    out += QLatin1Char('\n') + sangria + QLatin1Char('}');
}

template <class R> void agregoFilas(QString &out, const QList<R> &filas)
{
    if (filas.isEmpty()) {
        out += QLatin1String("[]");
        return;
    }
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < filas.size(); ++i) {
        out += i ? QStringLiteral(",\n    ") : QStringLiteral("\n    ");
        agregoFila(out, filas[i], QStringLiteral("    "));
    }
    out += QLatin1String("\n  ]");
}

// Reads the members of one row into its record, field by field, and stops at the
// first fault.
struct Lector {
    const QJsonObject &o;
    const QString &donde; // "pagina", "controles[3]"
    // Doubles as the state of the reading: empty means no fault so far. It must be empty when a
    // row begins, or every field of that row is skipped.
    QString &motivo;

    bool bien() const { return motivo.isEmpty(); }
    QString nombre(const char *campo) const { return donde + QLatin1Char('.') + QLatin1String(campo); }
    bool tomo(const char *campo, QJsonValue &v)
    {
        // visit() cannot be stopped halfway, so after a fault the remaining fields still arrive
        // and are passed over here, which keeps the first reason from being overwritten.
        if (!bien())
            return false;
        const auto it = o.constFind(QLatin1String(campo));
        if (it == o.constEnd()) {
            motivo = QStringLiteral("falta %1").arg(nombre(campo));
            return false;
        }
        v = *it;
        return true;
    }
    template <int N> void operator()(const char *campo, Text<N> &t)
    {
        QJsonValue v;
        if (!tomo(campo, v))
            return;
        if (!v.isString()) {
            motivo = QStringLiteral("%1 debe ser un texto").arg(nombre(campo));
            return;
        }
        const QString s = clipped(v.toString());
        // The length is measured after clipped() and counts UTF-16 units, so a character outside
        // the basic plane takes two. Longer text is refused, not cut.
        if (s.size() > N) {
            motivo = QStringLiteral("%1 tiene %2 caracteres y el campo admite %3")
                         .arg(nombre(campo))
                         .arg(s.size())
                         .arg(N);
            return;
        }
        t = s;
    }
    template <class I> std::enable_if_t<std::is_integral_v<I>> operator()(const char *campo, I &n)
    {
        QJsonValue v;
        if (!tomo(campo, v))
            return;
        const double d = v.toDouble();
        if (!v.isDouble() || std::trunc(d) != d) {
            motivo = QStringLiteral("%1 debe ser un número entero").arg(nombre(campo));
            return;
        }
        constexpr auto menor = std::numeric_limits<I>::min();
        constexpr auto mayor = std::numeric_limits<I>::max();
        // Checked before the cast, because converting a double outside the type's range is
        // undefined. A 16-bit field refuses 40000, its highest being 32767.
        if (d < double(menor) || d > double(mayor)) {
            motivo = QStringLiteral("%1 vale %2, fuera de %3 … %4")
                         .arg(nombre(campo), QString::number(d, 'f', 0), QString::number(menor),
                              QString::number(mayor));
            return;
        }
        n = static_cast<I>(d);
    }
};

template <class R> bool leoFila(const QJsonValue &v, const QString &donde, R &fila, QString &motivo)
{
    if (!v.isObject()) {
        motivo = QStringLiteral("%1 debe ser un objeto").arg(donde);
        return false;
    }
    const QJsonObject o = v.toObject();
    Lector l{o, donde, motivo};
    fila.visit(l);
    return l.bien();
}

// The list is emptied only once the member is known to be an array. If a row fails, the rows
// before it stay in filas, so the list counts only when the result is true.
template <class R>
bool leoFilas(const QJsonObject &doc, const char *miembro, QList<R> &filas, QString &motivo)
{
    const QString nombre = QLatin1String(miembro);
    const QJsonValue v = doc.value(nombre);
    if (v.isUndefined()) {
        motivo = QStringLiteral("falta %1").arg(nombre);
        return false;
    }
    if (!v.isArray()) {
        motivo = QStringLiteral("%1 debe ser una lista").arg(nombre);
        return false;
    }
    const QJsonArray a = v.toArray();
    filas.clear();
    filas.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        R fila;
        if (!leoFila(a[i], QStringLiteral("%1[%2]").arg(nombre).arg(i), fila, motivo))
            return false;
        filas.append(fila);
    }
    return true;
}

// Report names are compared without regard to case, so «Ventas» and «VENTAS» are the same report.
bool mismoListado(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The report name at the top is taken from the page row; leoDiseno() later requires every row to
// carry that same name, so rows of another report make a file that cannot be read back.
QByteArray escriboDiseno(const ArchivoDiseno &diseno)
{
    QString out;
    out += QLatin1String("{\n  \"formato\": ");
    agregoCadena(out, QString::fromLatin1(formatoDiseno));
    out += QStringLiteral(",\n  \"version\": %1,\n  \"listado\": ").arg(versionDiseno);
    agregoCadena(out, diseno.pagina.NOMBRELISTADO.clip());
    out += QLatin1String(",\n  \"pagina\": ");
    agregoFila(out, diseno.pagina, QStringLiteral("  "));
    out += QLatin1String(",\n  \"secciones\": ");
    agregoFilas(out, diseno.secciones);
    out += QLatin1String(",\n  \"controles\": ");
    agregoFilas(out, diseno.controles);
    out += QLatin1String("\n}\n");
    return out.toUtf8();
}

// On false, motivo holds the reason and diseno may be partly filled, so the caller must not use
// it.
bool leoDiseno(const QByteArray &texto, ArchivoDiseno &diseno, QString &motivo)
{
    // Lector takes any text in motivo as a fault, so a reason left from an earlier call would make
    // the first row fail.
    motivo.clear();
    QByteArrayView cuerpo(texto);
    if (cuerpo.startsWith("\xEF\xBB\xBF")) // a byte-order mark some editors write
        cuerpo = cuerpo.sliced(3);
    if (cuerpo.trimmed().isEmpty()) {
        motivo = QStringLiteral("el archivo está vacío");
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(cuerpo.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        motivo = QStringLiteral("no es JSON válido (falla cerca del carácter %1)").arg(error.offset);
        return false;
    }
    const QJsonObject o = doc.object();
    // For a document that is an array, object() gives an empty object, so the lookup is harmless
    // and both cases get the same message.
    if (!doc.isObject() || o.value(QLatin1String("formato")).toString() != QLatin1String(formatoDiseno)) {
        motivo =
            QStringLiteral("no es un archivo de diseño (su \"formato\" no es \"%1\")").arg(formatoDiseno);
        return false;
    }
    const QJsonValue version = o.value(QLatin1String("version"));
    const double v = version.toDouble();
    if (!version.isDouble() || std::trunc(v) != v || v < 1) {
        motivo = QStringLiteral("\"version\" debe ser un número entero desde 1");
        return false;
    }
    // A newer format is told apart from a malformed version because the user can act on it.
    // Versions from 1 up to versionDiseno go on to the same reading.
    if (v > versionDiseno) {
        motivo = QStringLiteral("es de la versión %1 del formato de diseño, más nueva que la %2, la que lee "
                                "esta versión de Dorvel; actualice Dorvel para importarlo")
                     .arg(QString::number(v, 'f', 0))
                     .arg(versionDiseno);
        return false;
    }
    const QJsonValue listado = o.value(QLatin1String("listado"));
    if (!listado.isString() || clipped(listado.toString()).isEmpty()) {
        motivo = QStringLiteral("\"listado\" debe ser el nombre del listado");
        return false;
    }
    const QString nombre = clipped(listado.toString());
    // Tested here because value() gives an undefined value for a missing member, which leoFila()
    // would report as not being an object.
    if (!o.contains(QLatin1String("pagina"))) {
        motivo = QStringLiteral("falta pagina");
        return false;
    }
    if (!leoFila(o.value(QLatin1String("pagina")), QStringLiteral("pagina"), diseno.pagina, motivo) ||
        !leoFilas(o, "secciones", diseno.secciones, motivo) ||
        !leoFilas(o, "controles", diseno.controles, motivo))
        return false;

    const auto otroListado = [&](const QString &donde, const QString &suyo) {
        motivo = QStringLiteral("%1.NOMBRELISTADO es «%2», no «%3», el listado del archivo")
                     .arg(donde, suyo, nombre);
        return false;
    };
    if (!mismoListado(diseno.pagina.NOMBRELISTADO.clip(), nombre))
        return otroListado(QStringLiteral("pagina"), diseno.pagina.NOMBRELISTADO.clip());
    // Section names already seen, case-folded, so «Detalle» and «DETALLE» count as a repeat.
    QSet<QString> bandas;
    for (qsizetype i = 0; i < diseno.secciones.size(); ++i) {
        const store::DvliseRecord &s = diseno.secciones[i];
        const QString donde = QStringLiteral("secciones[%1]").arg(i);
        if (!mismoListado(s.NOMBRELISTADO.clip(), nombre))
            return otroListado(donde, s.NOMBRELISTADO.clip());
        const QString banda = s.NOMBRESECCION.clip().toCaseFolded();
        if (bandas.contains(banda)) {
            motivo = QStringLiteral("%1 repite la sección «%2»").arg(donde, s.NOMBRESECCION.clip());
            return false;
        }
        bandas.insert(banda);
    }
    // Positions in the messages count from 0, as in leoFilas(), so the third control is
    // controles[2].
    for (qsizetype i = 0; i < diseno.controles.size(); ++i)
        if (!mismoListado(diseno.controles[i].NOMBRELISTADO.clip(), nombre))
            return otroListado(QStringLiteral("controles[%1]").arg(i),
                               diseno.controles[i].NOMBRELISTADO.clip());
    return true;
}

} // namespace dorvel::import
