/*
 * Shows the saved versions of one report, what changed between them, and lets the user preview or
 * restore one. The list is read newest first into m_versiones, and the window's row numbers,
 * counted from 1, index that vector; so refresco must run before comparo, which turns the chosen
 * rows into a pair of versions and lists their differences. Both end in habilito, which sets the
 * buttons from the selection. A change announced in the store repeats the same two steps.
 * Restoring goes through restauroConfirmando, which does its checks and asks before it writes.
 */
#include "designer/historialcons.h"

#include "designer/vistaprevia.h"
#include "platform/errors.h"
#include "platform/screen/description.h"
#include "platform/screen/dialogs.h"
#include "platform/storechanges.h"
#include "store/dictionary.h"
#include "store/guardia.h"

#include <QDateTime>

namespace dorvel::designer {

using namespace platform::screen;
using namespace historial;

namespace {

constexpr auto titulo = "Historial";

// Only describes the window; the constructor says how each control follows a resize, and refresco
// and comparo supply the texts and rows.
WindowDescription ventanaHistorial(const QString &nombre)
{
    WindowDescription s;
    s.title = QStringLiteral("Historial de %1").arg(nombre);
    s.width = 420;
    s.height = 256;
    s.font = FontDescription{QStringLiteral("MS Sans Serif"), 8, -1, 400};
    s.resizable = true;
    s.statusBar = true;
    s.add(ControlKind::String, AYUDA, 6, 5, 408, 10);
    ControlDescription &v = s.add(ControlKind::List, VERSIONES, 6, 17, 408, 96);
    // Several rows can be chosen so that comparo can take two versions; the actions for a single
    // version check the count for themselves.
    v.multiSelect = true;
    v.columns = {ListColumn{QStringLiteral("Versión"), 32, Align::Right},
                 ListColumn{QStringLiteral("Fecha y hora"), 62},
                 ListColumn{QStringLiteral("Controles"), 38, Align::Right},
                 ListColumn{QStringLiteral("Quién"), 90}, ListColumn{QStringLiteral("Qué"), 150}};
    s.add(ControlKind::String, TITULOCAMBIOS, 6, 118, 408, 10);
    ControlDescription &c = s.add(ControlKind::List, CAMBIOS, 6, 130, 408, 96);
    c.columns = {ListColumn{QStringLiteral("Control"), 90}, ListColumn{QStringLiteral("Sección"), 55},
                 ListColumn{QStringLiteral("Campo"), 55}, ListColumn{QStringLiteral("Antes"), 100},
                 ListColumn{QStringLiteral("Después"), 100}};
    s.add(ControlKind::Button, VISTAPREVIA, 6, 232, 56, 15, QStringLiteral("&Vista previa"))
        .withTip(QStringLiteral("La versión elegida como se imprimía (Ctrl+P)"));
    s.add(ControlKind::Button, RESTAURAR, 66, 232, 56, 15, QStringLiteral("&Restaurar..."))
        .withTip(QStringLiteral("Vuelve el diseño del listado al de la versión elegida"));
    s.add(ControlKind::Button, CERRAR, 364, 232, 50, 15, QStringLiteral("&Cerrar"));
    return s;
}

QString cuantos(qsizetype n, const char *uno, const char *varios)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? uno : varios));
}

// "La versión 3 es la de «Aceptar», del 21/12/2026 10:42, de juan en pc-3."
QString describo(const store::VersionListado &v)
{
    // The number and the texts go in by separate arg calls: the first fills %1, the second fills
    // %2 and %3 together.
    QString out = QStringLiteral("La versión %1 es la de «%2», del %3")
                      .arg(v.version)
                      .arg(v.que, fechaDeVersion(v.cuando));
    if (!v.usuario.isEmpty() || !v.equipo.isEmpty())
        out += QStringLiteral(", de ") + autorDeVersion(v);
    return out + u'.';
}

QString quienesTienen(const QList<store::Ocupante> &otros)
{
    QStringList quienes;
    for (const store::Ocupante &o : otros)
        quienes << o.texto(true);
    return quienes.join(QStringLiteral("; "));
}

} // namespace

// Turns the stored time into the user's local time. A text that does not parse as an ISO date is
// returned unchanged, so the column still shows what was stored.
QString fechaDeVersion(const QString &utc)
{
    // Qt reads an ISO text without a zone as local time, so the conversion below depends on the
    // text carrying its Z or offset.
    QDateTime t = QDateTime::fromString(utc, Qt::ISODate);
    if (!t.isValid())
        return utc;
    return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Copes with either half missing: user and machine give "juan en pc-3", a user alone gives "juan",
// a machine alone gives "otro usuario en pc-3", and neither gives a dash.
QString autorDeVersion(const store::VersionListado &v)
{
    if (v.usuario.isEmpty() && v.equipo.isEmpty())
        return QStringLiteral("-");
    if (v.equipo.isEmpty())
        return v.usuario;
    return (v.usuario.isEmpty() ? QStringLiteral("otro usuario") : v.usuario) + QStringLiteral(" en ") +
           v.equipo;
}

std::vector<QStringList> filasDeCambios(const QList<store::Cambio> &cambios)
{
    std::vector<QStringList> filas;
    filas.reserve(size_t(cambios.size()));
    for (const store::Cambio &c : cambios) {
        // A row only one side has: the field says which kind, the sides whether it is there.
        const bool entero = c.campo.startsWith(u'(');
        // An empty value means "no existe" only for a whole row; for an ordinary field it is a
        // real empty value and stays blank.
        const auto lado = [entero](const QString &valor) {
            return entero && valor.isEmpty() ? QStringLiteral("no existe") : valor;
        };
        // A change without a use name is shown as belonging to the page.
        filas.push_back({c.uso.isEmpty() ? QStringLiteral("(página)") : c.uso, c.banda, c.campo,
                         lado(c.antes), lado(c.despues)});
    }
    return filas;
}

// Returns the number of the new version, or 0 when nothing was restored, be it refused, cancelled
// or failed. The refusals come before the question, so the user is not asked to confirm something
// that would then be turned down. Failures are told here, and callers need only test for a value
// above 0.
int restauroConfirmando(store::Dictionary &dic, const QString &P_NOMBRE, int P_VERSION,
                        const QString &pregunta, const QString &detalle, const Ocupado &ocupado,
                        Window &sobre)
{
    const QString t = QString::fromUtf8(titulo);
    // Asks about designers through the caller's function, which may be empty; the Guardia below
    // then looks for other occupants of the report.
    if (ocupado && ocupado(P_NOMBRE)) {
        message(
            QStringLiteral("El listado %1 se está modificando en otra ventana: ciérrela antes de restaurar "
                           "una versión.")
                .arg(P_NOMBRE),
            t, MessageIcon::Warning, Ok, &sobre);
        return 0;
    }
    store::Guardia guardia(dic.context());
    if (const QList<store::Ocupante> otros = guardia.otros(P_NOMBRE); !otros.isEmpty()) {
        message(
            QStringLiteral("El listado %1 está abierto en el diseñador de %2: no se restaura mientras esté "
                           "abierto.")
                .arg(P_NOMBRE, quienesTienen(otros)),
            t, MessageIcon::Warning, Ok, &sobre);
        return 0;
    }
    // These values are the positions of the buttons in the list given to choose: 0 restores, 1
    // cancels. Reordering the buttons means reordering the enum. An answer other than RESTAURO
    // leaves without writing.
    enum { RESTAURO, CANCELO };
    if (choose(pregunta, detalle, {QStringLiteral("&Restaurar"), QStringLiteral("Cancelar")},
               MessageIcon::Question, &sobre, CANCELO) != RESTAURO)
        return 0;
    // A fault is told once, here; what the file layer tells of it on the way is held.
    platform::HeldMessages retenidos;
    store::Historial h(dic);
    QString error;
    const int nueva = h.restauro(P_NOMBRE, P_VERSION, &error);
    // Zero or less is failure. The reason comes back in `error` and goes into the one message
    // shown, after the held messages are marked as told.
    if (nueva <= 0) {
        retenidos.told();
        message(QStringLiteral("No se restauró la versión %1 de %2: el listado quedó como estaba.\n\n%3")
                    .arg(P_VERSION)
                    .arg(P_NOMBRE, error),
                t, MessageIcon::Warning, Ok, &sobre);
        return 0;
    }
    return nueva;
}

// Fills the window before subscribing, so the first refresco and comparo run here and not from a
// notice. With no selection yet, refresco chooses the newest version and comparo at once shows
// what it changed.
HistorialCons::HistorialCons(store::Dictionary &d, const QString &P_NOMBRE, Ocupado ocupado)
    : dic(d), m_nombre(P_NOMBRE.trimmed()), m_ocupado(std::move(ocupado))
{
    m_window = std::make_unique<Window>(ventanaHistorial(m_nombre));
    Window &w = *m_window;
    w.follow(AYUDA, Window::GrowX);
    w.follow(VERSIONES, Window::GrowX);
    w.follow(TITULOCAMBIOS, Window::GrowX);
    w.follow(CAMBIOS, Window::GrowX | Window::GrowY);
    w.follow(VISTAPREVIA, Window::MoveY);
    w.follow(RESTAURAR, Window::MoveY);
    w.follow(CERRAR, Window::MoveX | Window::MoveY);
    w.alert(keys::Ctrl | 'P'); // "Vista previa", as in the designer
    w.onEvent([this](const Event &e) { tomoEvento(e); });
    // m_done is looked up when the window closes, not now, so onClosed can set it after
    // construction.
    w.onClosed([this] {
        if (m_done)
            m_done();
    });
    refresco();
    comparo();
    // The callback captures this object, which is why its handle is kept for the destructor.
    m_aviso = platform::subscribeStoreChanges([this] {
        refresco();
        comparo();
    });
}

// Without this, a later store change would call refresco on an object that no longer exists.
HistorialCons::~HistorialCons()
{
    platform::unsubscribeStoreChanges(m_aviso);
}

void HistorialCons::open(Window *owner)
{
    if (owner)
        m_window->openOwned(*owner);
    else
        m_window->open();
    m_window->select(VERSIONES);
}

void HistorialCons::onClosed(std::function<void()> done)
{
    m_done = std::move(done);
}

// Gives version numbers rather than rows, since a row changes its meaning when a newer version is
// added. Rows outside m_versiones are passed over.
QList<int> HistorialCons::elegidas() const
{
    QList<int> out;
    for (int fila : m_window->listSelections(VERSIONES))
        if (fila >= 1 && fila <= m_versiones.size())
            out << m_versiones[fila - 1].version;
    return out;
}

void HistorialCons::refresco()
{
    Window &w = *m_window;
    // Must be read before m_versiones is replaced, as elegidas translates rows through the old
    // vector.
    const QList<int> antes = elegidas();
    store::Historial h(dic);
    m_versiones = h.versiones(m_nombre);
    std::vector<QStringList> filas;
    for (const store::VersionListado &v : m_versiones)
        filas.push_back({QString::number(v.version), fechaDeVersion(v.cuando),
                         v.borrado ? QStringLiteral("-") : QString::number(v.controles), autorDeVersion(v),
                         v.que});
    w.setListRows(VERSIONES, filas);
    // The versions chosen stay chosen; with none, the newest.
    std::vector<int> otraVez;
    // Finds the new rows of the versions chosen before: if version 5 was in row 1 and version 6
    // has since been added on top, 5 is found at index 1 and row 2 is selected.
    for (qsizetype i = 0; i < m_versiones.size(); ++i)
        if (antes.contains(m_versiones[i].version))
            otraVez.push_back(int(i) + 1);
    if (otraVez.empty() && !m_versiones.isEmpty())
        otraVez = {1};
    w.setListSelections(VERSIONES, otraVez);
    // An empty list has two explanations: history is being kept but this report has none, or it is
    // turned off. The first is given if either guardando() or a limit above 0 says so.
    if (m_versiones.isEmpty())
        w.setText(
            AYUDA,
            h.guardando() || store::limiteDeVersiones() > 0
                ? QStringLiteral("El listado %1 no tiene versiones guardadas en el historial.").arg(m_nombre)
                : QStringLiteral("El historial de los diseños está apagado ([Historial] "
                                 "Versiones=0 en Dorvel.INI)."));
    else if (m_versiones.front().borrado)
        w.setText(AYUDA, QStringLiteral("%1 de %2, que está borrado: elija una y «Restaurar» lo trae de "
                                        "vuelta con ella.")
                             .arg(cuantos(m_versiones.size(), "versión", "versiones"), m_nombre));
    else
        w.setText(AYUDA, QStringLiteral("%1 de %2, la más nueva primero. Elija una para ver qué cambió en "
                                        "ella, o dos (Ctrl+clic) para compararlas.")
                             .arg(cuantos(m_versiones.size(), "versión", "versiones"), m_nombre));
    habilito();
}

// Works out `desde` and `hasta`, the older and the newer version, reads both and lists the
// differences. A `desde` of 0 means there is no pair; the list is then emptied and only the text,
// if there is one, explains why.
void HistorialCons::comparo()
{
    Window &w = *m_window;
    m_cambios.clear();
    const std::vector<int> filas = w.listSelections(VERSIONES);
    QString texto;
    int desde = 0, hasta = 0;
    if (filas.size() >= 2) {
        // The list runs from new to old, so the first chosen row is the newer side. With rows 1, 3
        // and 4 chosen, 1 is compared with 4, and the text says that row 3 was left out.
        hasta = m_versiones[filas.front() - 1].version;
        desde = m_versiones[filas.back() - 1].version;
        if (filas.size() > 2)
            texto = QStringLiteral("Se comparan la más nueva y la más vieja de las elegidas. ");
    } else if (filas.size() == 1) {
        hasta = m_versiones[filas.front() - 1].version;
        // Rows count from 1 and the vector from 0, so indexing with the row number itself gives
        // the next older version: row 2 is compared with the version in row 3. The last row has
        // none after it.
        if (filas.front() < m_versiones.size())
            desde = m_versiones[filas.front()].version;
        else
            texto = QStringLiteral("La versión %1 es la más vieja que se guarda: no hay otra antes con que "
                                   "compararla.")
                        .arg(hasta);
    }
    if (desde > 0) {
        store::Historial h(dic);
        store::FilasDeListado a, b;
        if (!h.leo(m_nombre, desde, a) || !h.leo(m_nombre, hasta, b)) {
            // Replaces the text instead of adding to it, so a failed read is not preceded by the
            // remark about several versions.
            texto = h.error() + u'.';
        } else {
            // The older version goes first, which puts its values under "Antes". The store::
            // qualifier is needed, because the plain name would find this class's own comparo.
            m_cambios = store::comparo(a, b);
            texto += m_cambios.isEmpty()
                         ? QStringLiteral("Las versiones %1 y %2 son iguales.").arg(desde).arg(hasta)
                         : QStringLiteral("De la versión %1 a la %2: %3.")
                               .arg(desde)
                               .arg(hasta)
                               .arg(cuantos(m_cambios.size(), "cambio", "cambios"));
        }
    }
    w.setText(TITULOCAMBIOS, texto);
    w.setListRows(CAMBIOS, filasDeCambios(m_cambios));
    habilito();
}

// The two buttons look at different things: the preview follows the list's current row, while
// restoring needs exactly one chosen row. Neither is offered for a version that records a
// deletion, which has no layout to show or bring back. With versions 3, 2 and 1 listed, row 1
// cannot be restored and rows 2 and 3 can.
void HistorialCons::habilito()
{
    Window &w = *m_window;
    const std::vector<int> filas = w.listSelections(VERSIONES);
    const int actual = w.listSelection(VERSIONES);
    const bool hayActual = actual >= 1 && actual <= m_versiones.size();
    w.setEnabled(VISTAPREVIA, hayActual && !m_versiones[actual - 1].borrado);
    // The newest version is the layout now: restoring it would change nothing.
    const bool borrado = !m_versiones.isEmpty() && m_versiones.front().borrado;
    const bool una = filas.size() == 1 && filas.front() <= m_versiones.size();
    w.setEnabled(RESTAURAR, una && !m_versiones[filas.front() - 1].borrado && (filas.front() > 1 || borrado));
}

void HistorialCons::vistaPrevia()
{
    const int fila = m_window->listSelection(VERSIONES);
    // The checks are made again because Ctrl+P and the list's own Accepted event get here without
    // passing through the button that habilito disables.
    if (fila < 1 || fila > m_versiones.size() || m_versiones[fila - 1].borrado)
        return;
    const int version = m_versiones[fila - 1].version;
    store::Historial h(dic);
    store::FilasDeListado filas;
    if (!h.leo(m_nombre, version, filas)) {
        message(h.error() + u'.', QString::fromUtf8(titulo), MessageIcon::Warning, Ok, m_window.get());
        return;
    }
    ABROVISTAPREVIAVERSION(dic.context().location(), m_nombre, version, filas);
}

// Returns the new version's number, or 0 if nothing was restored. It leans on the button's state
// for the rules habilito applied, including that the chosen row lies within m_versiones.
int HistorialCons::restauro()
{
    Window &w = *m_window;
    const std::vector<int> filas = w.listSelections(VERSIONES);
    if (filas.size() != 1 || !w.enabled(RESTAURAR))
        return 0;
    // Taken as a copy because refresco below replaces m_versiones and v is still needed for the
    // status line; `ultima` is only a reference and must not be used after that point.
    const store::VersionListado v = m_versiones[filas.front() - 1];
    const store::VersionListado &ultima = m_versiones.front();
    const QString pregunta =
        ultima.borrado
            ? QStringLiteral("¿Traer de vuelta el listado %1 con la versión %2?").arg(m_nombre).arg(v.version)
            : QStringLiteral("¿Restaurar la versión %1 de %2?").arg(v.version).arg(m_nombre);
    // The numbers are foretold from the newest version: if that is 7, the text says the present
    // design stays as 7 and the restored one becomes 8. The status line at the end uses the number
    // actually returned.
    const QString despues =
        ultima.borrado
            ? QStringLiteral(
                  "El listado está borrado: vuelve con el diseño de esa versión, y la vuelta queda "
                  "en el historial como la versión %1.")
                  .arg(ultima.version + 1)
            : QStringLiteral("El diseño actual no se pierde: sigue en el historial como la versión %1, y la "
                             "restauración queda como la versión %2, que también se puede deshacer.")
                  .arg(ultima.version)
                  .arg(ultima.version + 1);
    const QString detalle = describo(v) + u' ' + despues;
    const int nueva = restauroConfirmando(dic, m_nombre, v.version, pregunta, detalle, m_ocupado, w);
    if (nueva <= 0)
        return 0;
    // Clearing the selection makes refresco fall back to row 1, so the version just created is
    // selected and compared with the one before it.
    w.setListSelections(VERSIONES, {});
    refresco();
    comparo();
    // This window has already been refreshed by now, and it passes its own subscription along with
    // the announcement.
    platform::announceStoreChanged(m_aviso);
    w.showStatus(
        QStringLiteral("Restaurada la versión %1: es ahora la versión %2.").arg(v.version).arg(nueva));
    return nueva;
}

// The versions list drives two paths: a new selection there compares again, and an Accepted from
// it opens the preview just as the button does.
void HistorialCons::tomoEvento(const Event &e)
{
    switch (e.type) {
    case EventType::NewSelection:
        if (e.control == VERSIONES)
            comparo();
        return;
    case EventType::AlertKey:
        if (e.keyCode == (keys::Ctrl | 'P'))
            vistaPrevia();
        return;
    case EventType::Accepted:
        if (e.control == VISTAPREVIA || e.control == VERSIONES)
            vistaPrevia();
        else if (e.control == RESTAURAR)
            (void)restauro();
        else if (e.control == CERRAR)
            m_window->close();
        return;
    case EventType::CloseWindow:
        m_window->close();
        return;
    default:
        return;
    }
}

} // namespace dorvel::designer
