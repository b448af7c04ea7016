/*
 * Shows the stored reports in a list and starts from it the designer, the preview, the deletion,
 * the export and import of layouts and the two history windows. tomoEvento turns each button into
 * a call, and m_names ties the selected row to a report name. A report opened for design is noted
 * in a set shared by the lists of this program, and store::Guardia tells of designers elsewhere;
 * both are asked before a report is opened or deleted. Child windows report their end through
 * onClosed and are destroyed later, from the event loop. A store change makes the list read itself
 * again.
 */
#include "listadosabm.h"

#include "designer/borradoscons.h"
#include "designer/exportodiseno.h"
#include "designer/historialcons.h"
#include "designer/listadosupd.h"
#include "designer/vistaprevia.h"
#include "platform/debugout.h"
#include "platform/files/errors.h"
#include "platform/screen/description.h"
#include "platform/screen/dialogs.h"
#include "platform/storechanges.h"
#include "store/dictionary.h"
#include "store/guardia.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

namespace dorvel::designer {

using namespace platform::screen;
using namespace listados;

namespace {

// The reports open in a designer, in any report list of the program: a second
// designer on the same report would save over the first one's work.
QSet<QString> &enDiseno()
{
    static QSet<QString> abiertos;
    return abiertos;
}
// The key ignores case and outer spaces: " Ventas" and "VENTAS" both give "ventas". Insert, look
// up and remove in enDiseno() with this form, or a report that is open will not be found.
QString claveDe(const QString &nombre)
{
    return nombre.trimmed().toCaseFolded();
}

// The buttons stand in rows at 236, 260 and 284, each 20 high, so the last one ends at 304 of the
// window's 310; one more row needs a taller window.
WindowDescription ventanaListados()
{
    WindowDescription s;
    s.title = QStringLiteral("Listados");
    s.width = 248;
    s.height = 310;
    s.font = FontDescription{QStringLiteral("Arial"), 8, -1, 700};
    s.statusBar = true;
    s.add(ControlKind::Panel, PANEL, 5, 5, 238, 226);
    ControlDescription &list =
        s.add(ControlKind::List, LIST, 12, 11, 227, 211).withStatus(QStringLiteral("Browsing Records"));
    ListColumn col;
    col.heading = QStringLiteral("Nombre Listado");
    col.width = 200;
    col.align = Align::Left;
    col.indent = 2;
    col.resizable = true;
    col.headingAlign = Align::Center;
    list.columns = {col};
    s.add(ControlKind::Button, CHANGE, 6, 236, 56, 20, QStringLiteral("&Cambiar"));
    s.add(ControlKind::Button, PREVIEW, 66, 236, 56, 20, QStringLiteral("&Vista previa"))
        .withTip(QStringLiteral("El listado elegido como se imprimirá"));
    s.add(ControlKind::Button, DELETE, 126, 236, 56, 20, QStringLiteral("&Borrar"));
    s.add(ControlKind::Button, CLOSE, 187, 236, 56, 20, QStringLiteral("&Salir"));
    s.add(ControlKind::Button, EXPORT, 6, 260, 76, 20, QStringLiteral("&Exportar diseño..."))
        .withTip(QStringLiteral("El diseño del listado elegido a un archivo, para llevarlo a otro almacén"));
    s.add(ControlKind::Button, IMPORT, 86, 260, 76, 20, QStringLiteral("&Importar diseño..."))
        .withTip(QStringLiteral("El diseño de un archivo al listado del mismo nombre"));
    s.add(ControlKind::Button, HISTORY, 166, 260, 77, 20, QStringLiteral("&Historial..."))
        .withTip(QStringLiteral("Las versiones guardadas del diseño del listado elegido"));
    s.add(ControlKind::Button, DELETED, 166, 284, 77, 20, QStringLiteral("&Listados borrados..."))
        .withTip(QStringLiteral("Los listados borrados que el historial puede traer de vuelta"));
    return s;
}
} // namespace

LISTADOSABM::LISTADOSABM(store::Dictionary &d, store::WorkingSet &w) : dic(d), ws(w), m_lista(d.context())
{
    m_scope = std::make_unique<platform::ProcedureScope>(QStringLiteral("ListadosABM"));
    dic.openLayout();
    m_window = std::make_unique<Window>(ventanaListados());
    m_window->onEvent([this](const Event &e) { tomoEvento(e); });
    // The scope ends before m_done is called, because m_done may arrange for this object to be
    // deleted, as startLISTADOSABM does.
    m_window->onClosed([this] {
        m_scope.reset();
        if (m_done)
            m_done();
    });
    refresco();
    // Another window changed the stored reports (an import, a delete): read them
    // again, keeping the selected report where it still is.
    m_aviso = platform::subscribeStoreChanges([this] {
        // The selection is kept by name, since row numbers shift. With A, B and C listed and C
        // chosen, the loss of A leaves C at index 1, so row 2 is selected. A name no longer there
        // gives the first row, and an empty list gives 0.
        const int fila = m_window->listSelection(LIST);
        const QString elegido = fila >= 1 && fila <= m_names.size() ? m_names[fila - 1] : QString();
        refresco();
        const qsizetype i = m_names.indexOf(elegido);
        m_window->setListSelection(LIST, i >= 0 ? int(i) + 1 : (m_names.isEmpty() ? 0 : 1));
    });
}

LISTADOSABM::~LISTADOSABM()
{
    // The subscribed function holds `this`, so it must be withdrawn before the object goes. A name
    // still in the shared set is taken out as well; left there, it would keep the report from
    // being opened or deleted until the program ends.
    platform::unsubscribeStoreChanges(m_aviso);
    if (!m_enDiseno.isEmpty())
        enDiseno().remove(m_enDiseno);
}

void LISTADOSABM::open()
{
    m_window->open();
    m_window->select(LIST);
}

void LISTADOSABM::onClosed(std::function<void()> done)
{
    m_done = std::move(done);
}

void LISTADOSABM::refresco()
{
    // m_names and the rows are filled together, so row n of the list is m_names[n - 1]. The other
    // methods rely on this and check the row against m_names first, since 0 means no selection.
    m_names.clear();
    std::vector<QStringList> rows;
    m_lista.setAll(store::DvlinoRecord::KEY01);
    while (m_lista.next() == 0) {
        m_names << m_lista.rec.NOMBRELISTADO.clip();
        rows.push_back({m_lista.rec.NOMBRELISTADO.clip()});
    }
    m_window->setListRows(LIST, rows);
}

// The caller must have put the name in dic.DVLINO, as the fetch takes its key from there; `nombre`
// serves only the messages. On true, DVLINO holds the stored row.
bool LISTADOSABM::leoParaCambiar(const QString &nombre)
{
    // A fault is told once, here; what the file layer tells of it on the way is held.
    platform::HeldMessages retenidos;
    const int codigo = dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01);
    if (codigo == 0)
        return true;
    retenidos.told();
    platform::ErrorManager::instance().message(
        codigo == platform::files::RecordNotFound
            ? QStringLiteral("El listado %1 ya no está en el almacén.").arg(nombre)
            : platform::files::storeFailureMessage(QStringLiteral("No se abrió el listado %1").arg(nombre),
                                                   {}, codigo, dic.DVLISTNOMBRES.errorText()));
    return false;
}

void LISTADOSABM::cambiar()
{
    Window &w = *m_window;
    w.update();
    const int fila = w.listSelection(LIST);
    if (fila < 1 || fila > m_names.size() || m_designer)
        return;
    abroDisenador(m_names[fila - 1]);
}

namespace {
// The values are the positions of the buttons in the list given to `choose` in abroDisenador: 0 to
// look, 1 to change, 2 to cancel. Change the order of both together.
enum { SOLOLECTURA, PARACAMBIAR, CANCELO };

QString quienesTienen(const QList<store::Ocupante> &otros)
{
    QStringList quienes;
    for (const store::Ocupante &o : otros)
        quienes << o.texto(true);
    return quienes.join(QStringLiteral("; "));
}
} // namespace

// The checks go from the row itself, to this program's designers, to those elsewhere. Only the
// last can be overruled by the user; a missing row also refreshes the list, because the list
// showed a name that is gone. Nothing is noted as open until all have passed, so an early return
// has nothing to undo.
void LISTADOSABM::abroDisenador(const QString &nombre)
{
    Window &w = *m_window;
    if (m_designer)
        return;
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = nombre;
    if (!leoParaCambiar(nombre)) {
        refresco();
        return;
    }
    if (enDiseno().contains(claveDe(nombre))) {
        platform::screen::message(
            QStringLiteral("El listado %1 ya se está modificando en otra ventana.").arg(nombre),
            QStringLiteral("Listados"), MessageIcon::Warning, Ok, &w);
        return;
    }
    auto guardia = std::make_unique<store::Guardia>(dic.context());
    bool soloLectura = false;
    const QList<store::Ocupante> otros = guardia->otros(nombre);
    if (!otros.isEmpty()) {
        const int r =
            choose(QStringLiteral("El listado %1 está abierto en el diseñador de %2.")
                       .arg(nombre, quienesTienen(otros)),
                   QStringLiteral(
                       "Puede abrirlo solo para ver, o para cambiarlo igual: si el otro graba antes, esta "
                       "ventana no grabará encima de lo suyo y lo dirá."),
                   {QStringLiteral("Abrir solo &lectura"), QStringLiteral("Abrir para &cambiar"),
                    QStringLiteral("Cancelar")},
                   MessageIcon::Warning, &w, CANCELO);
        if (r == CANCELO)
            return;
        soloLectura = r == SOLOLECTURA;
    }
    // Without its claim (a store that failed) the save's version check still holds.
    if (!soloLectura && guardia->tomo(nombre) != 0)
        platform::trace(QStringLiteral("Sin guardia para ") + nombre + QStringLiteral(": ") +
                        guardia->error());
    // A report opened only to look at is entered in the set too, so this program opens no second
    // designer on it, but it takes no claim that others would see.
    m_guardia = std::move(guardia);
    m_enDiseno = claveDe(nombre);
    enDiseno().insert(m_enDiseno);
    // The report's name and the request are put in place before the designer is built on the same
    // `dic` and `ws`.
    store::GLO.NOMBRELISTADO = dic.DVLINO.NOMBRELISTADO;
    w.select(LIST);
    ws.GlobalRequest = store::ChangeRecord;
    m_designer = std::make_unique<LISTADOSUPD>(dic, ws);
    if (soloLectura)
        m_designer->soloLectura();
    m_designer->onClosed([this, nombre] {
        // This runs inside the designer's own close: the designer is deleted once
        // control is back in the event loop, never from under its own call.
        LISTADOSABM *self = this;
        self->ws.GlobalResponse =
            self->m_designer->saved() ? store::RequestCompleted : store::RequestCancelled;
        self->ws.GlobalRequest = store::NoRequest;
        // The name leaves the set and the claim is released before anything is reopened; otherwise
        // abroDisenador would find the report still marked as open and refuse it.
        enDiseno().remove(self->m_enDiseno);
        self->m_enDiseno.clear();
        self->m_guardia.reset();
        // Asked before the move below, after which m_designer is null. That null is also what lets
        // cambiar and abroDisenador open a designer again.
        const bool otraVez = self->m_designer->recargar();
        self->m_cerrado = std::move(self->m_designer);
        // m_vivo tells whether this list still exists when the queued call runs; if it has gone,
        // `self` must not be touched. The call that reopens the report is queued after this one,
        // so the closed designer is destroyed before its successor is built.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, vivo = std::weak_ptr<bool>(self->m_vivo)] {
                if (!vivo.expired())
                    self->m_cerrado.reset();
            },
            Qt::QueuedConnection);
        self->refresco();
        self->m_window->select(LIST);
        // "Volver a cargar": the report again, as stored now.
        if (otraVez)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, nombre, vivo = std::weak_ptr<bool>(self->m_vivo)] {
                    if (!vivo.expired())
                        self->abroDisenador(nombre);
                },
                Qt::QueuedConnection);
    });
    m_designer->open(&w);
}

void LISTADOSABM::borrar()
{
    const int fila = m_window->listSelection(LIST);
    if (fila >= 1 && fila <= m_names.size()) {
        const QString nombre = m_names[fila - 1];
        // A report in use is refused outright, with no choice to go on as there is when opening,
        // and these returns leave the list as it is.
        if (enDiseno().contains(claveDe(nombre))) {
            platform::screen::message(
                QStringLiteral("El listado %1 se está modificando en otra ventana.").arg(nombre),
                QStringLiteral("Listados"), MessageIcon::Warning, Ok, m_window.get());
            return;
        }
        store::Guardia guardia(dic.context());
        if (const QList<store::Ocupante> otros = guardia.otros(nombre); !otros.isEmpty()) {
            platform::screen::message(
                QStringLiteral(
                    "El listado %1 está abierto en el diseñador de %2: no se borra mientras esté abierto.")
                    .arg(nombre, quienesTienen(otros)),
                QStringLiteral("Listados"), MessageIcon::Warning, Ok, m_window.get());
            return;
        }
        // A fault is told once, here; what the file layer tells of it on the way is held.
        platform::HeldMessages retenidos;
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = nombre;
        // deleteReport comes after a fetch that succeeded, so DVLINO holds the row to delete.
        // `fallo` is taken after each step, so the message carries the text of the step that
        // failed. RecordNotFound gets its own message, whichever of the two steps gave it.
        int codigo = dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01);
        QString fallo = dic.DVLISTNOMBRES.errorText();
        if (codigo == 0) {
            codigo = dic.deleteReport(false);
            fallo = dic.deleteErrorText();
            if (codigo == 0)
                platform::announceStoreChanged(m_aviso);
        }
        if (codigo == platform::files::RecordNotFound) {
            retenidos.told();
            platform::ErrorManager::instance().message(
                QStringLiteral("El listado %1 ya no está en el almacén.").arg(nombre));
        } else if (codigo != 0) {
            retenidos.told();
            platform::ErrorManager::instance().message(platform::files::storeFailureMessage(
                QStringLiteral("No se borró el listado %1").arg(nombre),
                QStringLiteral("El listado sigue entero en el almacén"), codigo, fallo));
        }
    }
    // Reached after a deletion and after a failed one alike, so a report that another window had
    // already removed leaves the list too.
    refresco();
}

// The preview is given the store's location and the report's name, not this window's `dic`, and so
// does not share its record buffers through this call.
void LISTADOSABM::vistaPrevia()
{
    const int fila = m_window->listSelection(LIST);
    if (fila >= 1 && fila <= m_names.size())
        ABROVISTAPREVIA(dic.context().location(), m_names[fila - 1]);
}

void LISTADOSABM::exportar()
{
    const int fila = m_window->listSelection(LIST);
    if (fila >= 1 && fila <= m_names.size())
        pidoYExportoDiseno(dic, m_names[fila - 1], *m_window);
}

void LISTADOSABM::importar()
{
    // The lists hear of a change through the store's notice, this one too.
    (void)pidoEImportoDiseno(dic, *m_window,
                             [](const QString &nombre) { return enDiseno().contains(claveDe(nombre)); });
}

void LISTADOSABM::verHistorial()
{
    const int fila = m_window->listSelection(LIST);
    // One child window at a time: a designer, a history or a list of deleted reports already open
    // keeps this one from starting.
    if (fila < 1 || fila > m_names.size() || m_designer || m_historial || m_borrados)
        return;
    m_historial = std::make_unique<HistorialCons>(
        dic, m_names[fila - 1], [](const QString &nombre) { return enDiseno().contains(claveDe(nombre)); });
    m_historial->onClosed([this] {
        // This runs inside the window's own close: it goes once control is back in the event loop.
        HistorialCons *cerrada = m_historial.release();
        // The pointer is released first, so m_historial is null at once and the history can be
        // opened again. The queued call holds only that pointer and reads no member of this list,
        // which is why it has no m_vivo check.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [cerrada] { delete cerrada; }, Qt::QueuedConnection);
        m_window->select(LIST);
    });
    m_historial->open(m_window.get());
}

void LISTADOSABM::verBorrados()
{
    if (m_designer || m_historial || m_borrados)
        return;
    // Gets the same test of open reports as the history window, so both go by the one shared set.
    m_borrados = std::make_unique<BorradosCons>(
        dic, [](const QString &nombre) { return enDiseno().contains(claveDe(nombre)); });
    m_borrados->onClosed([this] {
        BorradosCons *cerrada = m_borrados.release();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [cerrada] { delete cerrada; }, Qt::QueuedConnection);
        m_window->select(LIST);
    });
    m_borrados->open(m_window.get());
}

void LISTADOSABM::tomoEvento(const Event &e)
{
    switch (e.type) {
    case EventType::Accepted:
        // A row accepted in the list itself does the same as "Cambiar".
        if (e.control == CHANGE || e.control == LIST)
            cambiar();
        else if (e.control == DELETE)
            borrar();
        else if (e.control == PREVIEW)
            vistaPrevia();
        else if (e.control == EXPORT)
            exportar();
        else if (e.control == IMPORT)
            importar();
        else if (e.control == HISTORY)
            verHistorial();
        else if (e.control == DELETED)
            verBorrados();
        else if (e.control == CLOSE)
            m_window->close();
        return;
    case EventType::CloseWindow:
        // A request to close is ignored while a child window exists, since the children work on
        // this list's `dic` and call back into it when they end.
        if (!m_designer && !m_historial && !m_borrados)
            m_window->close();
        return;
    default:
        return;
    }
}

namespace {
// One report list with everything it owns.
struct ListadosTool {
    // The order of the members matters: `dic` is built on `ctx`, and `abm` on `dic` and `ws`. They
    // are destroyed in reverse, so the window goes before the dictionary and the context it uses.
    platform::files::Context ctx;
    store::Dictionary dic{ctx};
    store::WorkingSet ws;
    LISTADOSABM abm{dic, ws};
};
} // namespace

void startLISTADOSABM()
{
    // The tool belongs to nobody else and deletes itself after its window closes. The timer of 0
    // puts the delete off until the event loop runs again, because onClosed is called from inside
    // the window that the delete destroys.
    auto *tool = new ListadosTool;
    tool->abm.onClosed([tool] { QTimer::singleShot(0, [tool] { delete tool; }); });
    tool->abm.open();
}

} // namespace dorvel::designer
