/*
 * Lays out an import summary as table rows and shows them in a window with a line of totals above
 * and a close button below. The rows are built apart from the window, from the same report texts
 * the command line uses. The window is described first, then created, filled and given its
 * handlers, and opened last. The summary is read only during the call; the handlers hold nothing
 * but the window pointer.
 */
#include "import/ventanaresumen.h"

#include "platform/screen/description.h"
#include "platform/screen/event.h"
#include "platform/screen/window.h"

#include <QCoreApplication>

namespace dorvel::import {

namespace screen = platform::screen;

namespace {

enum : int { LISTA = 1, CERRAR, TOTAL };

// Adds one row per control, in list order. The five cells must follow the order of the columns
// declared in ABRORESUMEN().
void agrego(std::vector<QStringList> &filas, const QString &listado, const QList<CONTROLRESUMEN> &lista,
            const QString &que, const QString &detalle)
{
    for (const CONTROLRESUMEN &c : lista)
        filas.push_back({listado, c.seccion, c.control, que, detalle});
}

} // namespace

std::vector<QStringList> FILASRESUMEN(const RESUMEN &resumen)
{
    std::vector<QStringList> filas;
    for (const RESUMENLISTADO &r : resumen.detalle) {
        const QString nombre = r.nombre.isEmpty() ? QStringLiteral("(sin nombre)") : r.nombre;
        // The name has its own column, so the detail keeps only what follows the first ": ". In
        // "LClientes: 2 nuevos, 20 sin cambios" that is found at 9, and the text from 11 on is "2
        // nuevos, 20 sin cambios".
        filas.push_back({nombre, QString(), QString(), QStringLiteral("Listado"),
                         r.texto().mid(r.texto().indexOf(QStringLiteral(": ")) + 2)});
        for (const CONFLICTO &c : r.conflictos)
            filas.push_back({nombre, c.seccion, c.control, QStringLiteral("Conflicto"),
                             QStringLiteral("%1: queda %2 (usuario); la aplicación declara %3")
                                 .arg(c.campo, c.usuario, c.aplicacion)});
        agrego(filas, nombre, r.listaHuerfanos, QStringLiteral("Huérfano"),
               QStringLiteral("su declaración ya no está; su diseño se guarda y no se imprime"));
        agrego(filas, nombre, r.listaRecuperados, QStringLiteral("Recuperado"),
               QStringLiteral("su declaración volvió; vuelve a imprimirse con su diseño"));
        // Both kinds of changed control show "Cambiado" as the result; only the detail tells
        // whether the user's layout was kept or the new declaration taken.
        agrego(filas, nombre, r.listaConservados, QStringLiteral("Cambiado"),
               QStringLiteral("cambiado por la aplicación; se conserva el diseño del usuario"));
        agrego(filas, nombre, r.listaCambiados, QStringLiteral("Cambiado"),
               QStringLiteral("cambiado por la aplicación; toma lo declarado"));
    }
    return filas;
}

screen::Window *ABRORESUMEN(const RESUMEN &resumen)
{
    screen::WindowDescription d;
    d.title = QStringLiteral("Resumen de la importación");
    d.width = 380;
    d.height = 206;
    d.font = screen::FontDescription{QStringLiteral("MS Sans Serif"), 8, -1, 400};
    d.resizable = true;
    d.add(screen::ControlKind::String, TOTAL, 6, 6, 360, 10);
    screen::ControlDescription &l = d.add(screen::ControlKind::List, LISTA, 6, 20, 360, 156);
    l.columns = {screen::ListColumn{QStringLiteral("Listado"), 50},
                 screen::ListColumn{QStringLiteral("Sección"), 40},
                 screen::ListColumn{QStringLiteral("Control"), 55},
                 screen::ListColumn{QStringLiteral("Resultado"), 40},
                 screen::ListColumn{QStringLiteral("Detalle"), 170}};
    d.add(screen::ControlKind::Button, CERRAR, 316, 181, 50, 14, QStringLiteral("&Cerrar"));
    auto *w = new screen::Window(d);
    // The list ends at 20 + 156 = 176 and the button starts at 181, so the list's growth in height
    // and the button's downward move have to go together to keep them from overlapping.
    w->follow(LISTA, screen::Window::GrowX | screen::Window::GrowY);
    w->follow(TOTAL, screen::Window::GrowX);
    w->follow(CERRAR, screen::Window::MoveX | screen::Window::MoveY);
    w->setText(TOTAL, resumen.texto());
    w->setListRows(LISTA, FILASRESUMEN(resumen));
    w->onEvent([w](const screen::Event &e) {
        if ((e.type == screen::EventType::Accepted && e.control == CERRAR) ||
            e.type == screen::EventType::CloseWindow)
            w->close();
    });
    // Deleted once the close that called back has returned.
    w->onClosed([w] {
        // Deleting here directly would destroy the window, and this handler with it, while its
        // close is still running. The call is queued on the application object, so the event loop
        // runs it later; the pointer ABRORESUMEN() returned must not be used after that.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [w] { delete w; }, Qt::QueuedConnection);
    });
    w->open();
    return w;
}

} // namespace dorvel::import
