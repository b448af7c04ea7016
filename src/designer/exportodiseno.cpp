/*
 * Runs the dialogs that take a report's layout out to a JSON file and bring one back, and words
 * the result of an import. Both directions start in a shared folder that is remembered until the
 * program ends. An import reads the file, asks whether the report it names is being edited, writes
 * to the store, announces the change and only then opens the summary. The summary's text and rows
 * are built by two functions that only read the import's result, so they need no window.
 */
#include "designer/exportodiseno.h"

#include "platform/screen/description.h"
#include "platform/screen/dialogs.h"
#include "platform/screen/event.h"
#include "platform/screen/window.h"
#include "platform/storechanges.h"
#include "store/dictionary.h"

#include <QDir>
#include <QFileInfo>

namespace dorvel::designer {

using namespace platform::screen;

namespace {

constexpr auto tituloExportar = "Exportar diseño";
constexpr auto tituloImportar = "Importar diseño";

// The four LINEA values must stay consecutive and agree with `lineas`, because the summary window
// addresses them as LINEA1 + i.
enum : int { LINEA1 = 1, LINEA2, LINEA3, LINEA4, LISTA, CERRAR };
constexpr int lineas = 4;

// The folder of the last layout file chosen in this run of the program.
QString &carpetaUsada()
{
    // The static starts as the home folder on the first call, and the reference returned lets
    // recuerdoCarpeta overwrite it in place.
    static QString carpeta = QDir::homePath();
    return carpeta;
}

void recuerdoCarpeta(const QString &archivo)
{
    carpetaUsada() = QFileInfo(archivo).absolutePath();
}

// Builds the window, fills it and runs it over `sobre`; w is a local, so the event handler may
// hold it by reference only because run() is called within this same function.
void abroResumen(const import::RESUMENDISENO &r, Window &sobre)
{
    WindowDescription d;
    d.title = QStringLiteral("Diseño importado: %1").arg(r.listado);
    d.width = 380;
    d.height = 190;
    d.font = FontDescription{QStringLiteral("MS Sans Serif"), 8, -1, 400};
    d.resizable = true;
    // The lines fall at 6, 16, 26 and 36, which leaves the list free to start at 48.
    for (int i = 0; i < lineas; ++i)
        d.add(ControlKind::String, LINEA1 + i, 6, 6 + 10 * i, 368, 10);
    ControlDescription &l = d.add(ControlKind::List, LISTA, 6, 48, 368, 116);
    l.columns = {ListColumn{QStringLiteral("Sección"), 45}, ListColumn{QStringLiteral("Control"), 65},
                 ListColumn{QStringLiteral("Resultado"), 50}, ListColumn{QStringLiteral("Detalle"), 195}};
    d.add(ControlKind::Button, CERRAR, 324, 170, 50, 14, QStringLiteral("&Cerrar"));
    Window w(d);
    const QStringList texto = lineasResumenDiseno(r);
    for (int i = 0; i < lineas; ++i) {
        w.follow(LINEA1 + i, Window::GrowX);
        // value(i) yields an empty string past the end of the list, where indexing would not be
        // allowed.
        w.setText(LINEA1 + i, texto.value(i));
    }
    w.follow(LISTA, Window::GrowX | Window::GrowY);
    w.follow(CERRAR, Window::MoveX | Window::MoveY);
    w.setListRows(LISTA, filasResumenDiseno(r));
    w.onEvent([&w](const Event &e) {
        if ((e.type == EventType::Accepted && e.control == CERRAR) || e.type == EventType::CloseWindow)
            w.close();
    });
    w.run(&sobre);
}

} // namespace

// Puts together exactly four strings, one for each line control of the summary: origin, controls,
// leftovers, and page with bands. A fifth would not be shown unless `lineas` and the enum grew
// with it.
QStringList lineasResumenDiseno(const import::RESUMENDISENO &r)
{
    // Picks the singular for exactly 1, so 0 takes the plural: "1 cambiado", "0 cambiados", "3
    // cambiados".
    const auto n = [](qsizetype k, const char *uno, const char *varios) {
        return QStringLiteral("%1 %2").arg(k).arg(QString::fromUtf8(k == 1 ? uno : varios));
    };
    QStringList l;
    // Both texts go in through one arg call, so a "%2" that happens to be in the path is not taken
    // for the place of the report's name.
    l << QStringLiteral("Del archivo %1 al listado %2.").arg(QDir::toNativeSeparators(r.archivo), r.listado);
    // The total counts both ways of matching: with porTexto 8 and porUso 2 it says 10, followed by
    // "(2 por su nombre)".
    QString controles = QStringLiteral("Controles: %1 con el diseño del archivo").arg(r.porTexto + r.porUso);
    if (r.porUso)
        controles += QStringLiteral(" (%1 por su nombre)").arg(r.porUso);
    controles += QStringLiteral(", %1.").arg(n(r.cambiados, "cambiado", "cambiados"));
    l << controles;
    QStringList sueltos;
    if (!r.sinControl.isEmpty())
        sueltos << n(r.sinControl.size(), "del archivo no encontró control",
                     "del archivo no encontraron control");
    if (!r.sinDiseno.isEmpty())
        sueltos << n(r.sinDiseno.size(), "del listado quedó como estaba, sin diseño en el archivo",
                     "del listado quedaron como estaban, sin diseño en el archivo");
    // Leftovers from either side are joined with a semicolon; the reassuring sentence appears only
    // when both lists are empty.
    l << (sueltos.isEmpty() ? QStringLiteral("Cada control del archivo encontró el suyo.")
                            : sueltos.join(QStringLiteral("; ")) + QLatin1Char('.'));
    QString paginas =
        r.paginaCambiada ? QStringLiteral("Página: cambiada.") : QStringLiteral("Página: igual.");
    paginas +=
        QStringLiteral(" Secciones: %1, %2")
            .arg(n(r.seccionesCambiadas, "cambiada", "cambiadas"), n(r.seccionesIguales, "igual", "iguales"));
    if (!r.seccionesSinBanda.isEmpty())
        paginas += QStringLiteral(", %1").arg(
            n(r.seccionesSinBanda.size(), "sin sección en este almacén", "sin sección en este almacén"));
    l << paginas + QLatin1Char('.');
    return l;
}

// Lists only what needs attention, in a fixed order: matched by name, in the file without a
// control, in the report without a layout, and bands that the report lacks. Controls matched by
// porTexto are counted in the lines above the list but get no row.
std::vector<QStringList> filasResumenDiseno(const import::RESUMENDISENO &r)
{
    std::vector<QStringList> filas;
    for (const import::CONTROLRESUMEN &c : r.listaPorUso)
        filas.push_back(
            {c.seccion, c.control, QStringLiteral("Por su nombre"),
             QStringLiteral("declarado de otro modo aquí; se llevó lo cambiado en el diseñador")});
    for (const import::CONTROLRESUMEN &c : r.sinControl)
        filas.push_back({c.seccion, c.control, QStringLiteral("Sin control"),
                         QStringLiteral("este listado no lo tiene; su diseño no se llevó")});
    for (const import::CONTROLRESUMEN &c : r.sinDiseno)
        filas.push_back({c.seccion, c.control, QStringLiteral("Sin diseño"),
                         QStringLiteral("el archivo no lo trae; queda como estaba")});
    for (const QString &s : r.seccionesSinBanda)
        filas.push_back({s, QString(), QStringLiteral("Sin sección"),
                         QStringLiteral("este listado no tiene esa sección")});
    // Without exceptions the list would be blank, so a single row says that the import was
    // complete.
    if (filas.empty())
        filas.push_back(
            {QString(), QString(), QStringLiteral("Completo"),
             QStringLiteral("cada control del archivo encontró el suyo y cada control del listado "
                            "su diseño")});
    return filas;
}

void pidoYExportoDiseno(store::Dictionary &dic, const QString &nombre, Window &sobre)
{
    QString archivo = QDir(carpetaUsada()).filePath(nombre + QStringLiteral(".json"));
    if (!askSaveFileName(QString::fromUtf8(tituloExportar), archivo, QStringLiteral("Diseño"),
                         QStringLiteral("*.json"), &sobre))
        return;
    // Remembered before writing, so a failed export still leaves the next dialog in the folder the
    // user chose.
    recuerdoCarpeta(archivo);
    QString motivo;
    if (!import::exportoDiseno(dic, nombre, archivo, motivo)) {
        message(QStringLiteral("No se pudo exportar el diseño de %1.\n\n%2").arg(nombre, motivo),
                QString::fromUtf8(tituloExportar), MessageIcon::Warning, Ok, &sobre);
        return;
    }
    message(QStringLiteral("El diseño de %1 quedó en %2.").arg(nombre, archivo),
            QString::fromUtf8(tituloExportar), MessageIcon::Information, Ok, &sobre);
}

bool pidoEImportoDiseno(store::Dictionary &dic, Window &sobre,
                        const std::function<bool(const QString &)> &ocupado)
{
    const QString titulo = QString::fromUtf8(tituloImportar);
    // Only a folder is passed in, since the report's name is not known until the file has been
    // read.
    QString archivo = carpetaUsada();
    if (!askFileName(titulo, archivo, QStringLiteral("Diseño"), QStringLiteral("*.json"), &sobre))
        return false;
    recuerdoCarpeta(archivo);
    const auto noSePudo = [&](const QString &motivo) {
        message(motivo, titulo, MessageIcon::Warning, Ok, &sobre);
        return false;
    };
    import::ArchivoDiseno diseno;
    QString motivo;
    if (!import::leoArchivoDiseno(archivo, diseno, motivo))
        return noSePudo(motivo);
    // The report is the one named inside the file, whatever the file itself is called; that is why
    // the check for an open designer has to wait until after reading. An empty `ocupado` skips the
    // check.
    const QString nombre = diseno.pagina.NOMBRELISTADO.clip();
    if (ocupado && ocupado(nombre))
        return noSePudo(QStringLiteral("El listado %1 se está modificando en otra ventana; ciérrela antes de "
                                       "importar su diseño.")
                            .arg(nombre));
    import::RESUMENDISENO resumen;
    if (!import::importoDiseno(dic, diseno,
                               QStringLiteral("Importar diseño %1").arg(QFileInfo(archivo).fileName()),
                               resumen, motivo))
        return noSePudo(motivo);
    resumen.archivo = archivo;
    // Announced before the summary opens, because that window holds this function until it is
    // closed and the subscribers would otherwise wait for it.
    if (resumen.escribio())
        platform::announceStoreChanged();
    abroResumen(resumen, sobre);
    // False covers a cancelled dialog and a failure, but also an import that ran and found nothing
    // to write.
    return resumen.escribio();
}

} // namespace dorvel::designer
