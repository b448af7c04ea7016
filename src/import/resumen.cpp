/*
 * Turns the result of an import run into text for people and JSON for scripts. The counts and
 * lists were filled in before and are only read here. The text of one report heads its block in
 * the run's lines, while the run's own text gives totals in one sentence. Orphan and conflict
 * totals are summed from the reports each time they are asked for, so they have no counter of
 * their own to keep in step.
 */
#include "import/resumen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dorvel::import {

namespace {

// Only exactly 1 takes the singular, so 0 reads as a plural: cuenta(0, "nuevo", "nuevos") gives "0
// nuevos". The words are read as UTF-8 because several carry accents.
QString cuenta(int n, const char *singular, const char *plural)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? singular : plural);
}

// A control without a use name still gets a visible placeholder, and the band is added in
// parentheses only when there is one, so no empty "()" appears.
QString nombreDe(const CONTROLRESUMEN &c)
{
    const QString control = c.control.isEmpty() ? QStringLiteral("(sin nombre)") : c.control;
    // Both values go in with a single arg() call, so a "%2" inside a control name stays as text
    // instead of being replaced by the band.
    return c.seccion.isEmpty() ? control : QStringLiteral("%1 (%2)").arg(control, c.seccion);
}

QJsonArray comoJson(const QList<CONTROLRESUMEN> &lista)
{
    QJsonArray a;
    // Keeps the order of the list; an empty list gives an empty array, so the key that holds it is
    // still present in the JSON.
    for (const CONTROLRESUMEN &c : lista)
        a.append(QJsonObject{{QStringLiteral("seccion"), c.seccion}, {QStringLiteral("control"), c.control}});
    return a;
}

} // namespace

QString RESUMENLISTADO::texto() const
{
    // With 2 new controls, 20 unchanged and one conflict, the parts become "2 nuevos", "20 sin
    // cambios" and "1 conflicto", joined by commas after the report name.
    QStringList partes{cuenta(nuevos, "nuevo", "nuevos"), cuenta(sinCambios, "sin cambios", "sin cambios")};
    if (cambiados)
        partes << cuenta(cambiados, "cambiado por la aplicación", "cambiados por la aplicación");
    if (conservados)
        partes << cuenta(conservados, "cambiado por la aplicación conservando el diseño del usuario",
                         "cambiados por la aplicación conservando el diseño del usuario");
    // Conflicts have no counter: their number is the length of the list, one entry per field, so a
    // control with two fields in conflict counts twice.
    if (!conflictos.isEmpty())
        partes << cuenta(int(conflictos.size()), "conflicto", "conflictos");
    if (huerfanos)
        partes << cuenta(huerfanos, "huérfano", "huérfanos");
    if (recuperados)
        partes << cuenta(recuperados, "recuperado", "recuperados");
    const QString n = nombre.isEmpty() ? QStringLiteral("(sin nombre)") : nombre;
    // FILASRESUMEN() looks for this ": " to separate the counts from the name, so a change of
    // separator has to be made in both places.
    return n + QStringLiteral(": ") + partes.join(QStringLiteral(", "));
}

int RESUMEN::conflictos() const
{
    int n = 0;
    for (const RESUMENLISTADO &l : detalle)
        n += int(l.conflictos.size());
    return n;
}

int RESUMEN::huerfanos() const
{
    // Adds the counters, not the lengths of listaHuerfanos, unlike conflictos(), which has only
    // the lists to go by.
    int n = 0;
    for (const RESUMENLISTADO &l : detalle)
        n += l.huerfanos;
    return n;
}

QString RESUMEN::texto() const
{
    // These five counts appear even at 0, while the ones below appear only when there is something
    // to tell. For example: "2 listados: 12 secciones nuevas y 0 ya guardadas, 40 componentes
    // nuevos y 1 ya guardado".
    QString t = cuenta(listados, "listado", "listados") + QStringLiteral(": ") +
                cuenta(secciones, "sección nueva", "secciones nuevas") + QStringLiteral(" y ") +
                cuenta(existentes, "ya guardada", "ya guardadas") + QStringLiteral(", ") +
                cuenta(agregados, "componente nuevo", "componentes nuevos") + QStringLiteral(" y ") +
                cuenta(coincidentes, "ya guardado", "ya guardados");
    if (const int h = huerfanos())
        t += QStringLiteral(", ") + cuenta(h, "huérfano", "huérfanos");
    if (const int c = conflictos())
        t += QStringLiteral(", ") + cuenta(c, "conflicto", "conflictos");
    if (rechazados)
        t += QStringLiteral(", ") + cuenta(rechazados, "componente rechazado", "componentes rechazados");
    if (!dejados.isEmpty())
        t += QStringLiteral(", ") + cuenta(int(dejados.size()),
                                           "listado dejado para después (abierto en el diseñador)",
                                           "listados dejados para después (abiertos en el diseñador)");
    return t;
}

QStringList RESUMEN::lineas() const
{
    QStringList l;
    for (const RESUMENLISTADO &r : detalle) {
        l << r.texto();
        // The two leading spaces set the details under their report's line. The conflict's band
        // and use name are wrapped as a CONTROLRESUMEN, band first, so that nombreDe() writes them
        // as it does for orphans and recovered controls.
        for (const CONFLICTO &c : r.conflictos)
            l << QStringLiteral("  Conflicto en %1, %2: queda %3 (usuario); la aplicación declara %4")
                     .arg(nombreDe(CONTROLRESUMEN{c.seccion, c.control}), c.campo, c.usuario, c.aplicacion);
        for (const CONTROLRESUMEN &c : r.listaHuerfanos)
            l << QStringLiteral("  Huérfano: ") + nombreDe(c);
        for (const CONTROLRESUMEN &c : r.listaRecuperados)
            l << QStringLiteral("  Recuperado: ") + nombreDe(c);
    }
    // Reports left alone come after all the report blocks, since they are kept in a list of their
    // own.
    for (const DEJADO &d : dejados)
        l << QStringLiteral(
                 "%1: dejado para después, sin tocar: está abierto en el diseñador de %2. Impórtelo "
                 "otra vez cuando se cierre.")
                 .arg(d.nombre, d.quien);
    return l;
}

// Unlike the texts, this writes every count even at 0 and leaves empty names empty, so a script
// finds the same keys for each report. Run totals of orphans and conflicts are not written; they
// have to be added up from "detalle".
QByteArray RESUMEN::json() const
{
    QJsonArray listadosJson;
    for (const RESUMENLISTADO &r : detalle) {
        QJsonArray conflictosJson;
        for (const CONFLICTO &c : r.conflictos)
            conflictosJson.append(QJsonObject{{QStringLiteral("control"), c.control},
                                              {QStringLiteral("seccion"), c.seccion},
                                              {QStringLiteral("campo"), c.campo},
                                              {QStringLiteral("usuario"), c.usuario},
                                              {QStringLiteral("aplicacion"), c.aplicacion}});
        listadosJson.append(QJsonObject{
            {QStringLiteral("nombre"), r.nombre},
            {QStringLiteral("nuevos"), r.nuevos},
            {QStringLiteral("sinCambios"), r.sinCambios},
            {QStringLiteral("cambiados"), r.cambiados},
            {QStringLiteral("conservados"), r.conservados},
            {QStringLiteral("huerfanos"), r.huerfanos},
            {QStringLiteral("recuperados"), r.recuperados},
            {QStringLiteral("conflictos"), conflictosJson},
            {QStringLiteral("listaCambiados"), comoJson(r.listaCambiados)},
            {QStringLiteral("listaConservados"), comoJson(r.listaConservados)},
            {QStringLiteral("listaHuerfanos"), comoJson(r.listaHuerfanos)},
            {QStringLiteral("listaRecuperados"), comoJson(r.listaRecuperados)},
        });
    }
    // Indexed by the value of FIN, so the order must follow the enum: LEIDO is 0 and gives
    // "leido". A new FIN value needs its word at the same position, or the lookup reads past the
    // end of the array.
    static const char *const fines[] = {"leido", "archivoIlegible", "almacenInutil"};
    QJsonObject o{
        {QStringLiteral("fin"), QString::fromLatin1(fines[fin])},
        {QStringLiteral("listados"), listados},
        {QStringLiteral("seccionesNuevas"), secciones},
        {QStringLiteral("seccionesExistentes"), existentes},
        {QStringLiteral("componentesNuevos"), agregados},
        {QStringLiteral("componentesExistentes"), coincidentes},
        {QStringLiteral("rechazados"), rechazados},
        {QStringLiteral("detalle"), listadosJson},
    };
    QJsonArray dejadosJson;
    for (const DEJADO &d : dejados)
        dejadosJson.append(
            QJsonObject{{QStringLiteral("nombre"), d.nombre}, {QStringLiteral("abiertoPor"), d.quien}});
    o.insert(QStringLiteral("dejados"), dejadosJson);
    // The key exists only after a failed run, so its absence also tells that the file was read to
    // its end.
    if (!exito())
        o.insert(QStringLiteral("motivo"), motivo);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace dorvel::import
