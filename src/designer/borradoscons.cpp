#include "designer/borradoscons.h"

#include "platform/screen/description.h"
#include "platform/storechanges.h"
#include "store/dictionary.h"
#include "store/historial.h"

#include <QCoreApplication>
#include <algorithm>

namespace dorvel::designer {

using namespace platform::screen;
using namespace borrados;

namespace {

WindowDescription ventanaBorrados()
{
    WindowDescription s;
    s.title = QStringLiteral("Listados borrados");
    s.width = 340;
    s.height = 170;
    s.font = FontDescription{QStringLiteral("MS Sans Serif"), 8, -1, 400};
    s.resizable = true;
    s.statusBar = true;
    s.add(ControlKind::String, AYUDA, 6, 5, 328, 10);
    ControlDescription &l = s.add(ControlKind::List, LISTA, 6, 17, 328, 126);
    l.columns = {ListColumn{QStringLiteral("Listado"), 70}, ListColumn{QStringLiteral("Borrado el"), 62},
                 ListColumn{QStringLiteral("Por"), 80}, ListColumn{QStringLiteral("Vuelve con"), 100}};
    s.add(ControlKind::Button, RESTAURAR, 6, 148, 56, 15, QStringLiteral("&Restaurar..."))
        .withTip(QStringLiteral("Trae de vuelta el listado elegido con el diseño que tenía al borrarlo"));
    s.add(ControlKind::Button, HISTORIAL, 66, 148, 56, 15, QStringLiteral("&Historial..."))
        .withTip(QStringLiteral("Todas las versiones del listado elegido"));
    s.add(ControlKind::Button, CERRAR, 284, 148, 50, 15, QStringLiteral("&Cerrar"));
    return s;
}

} // namespace

QList<ListadoBorrado> listadosBorrados(store::Dictionary &dic)
{
    QList<ListadoBorrado> out;
    store::Historial h(dic);
    for (const store::ListadoConHistoria &l : h.listados()) {
        if (!l.borrado)
            continue;
        const QList<store::VersionListado> vs = h.versiones(l.nombre);
        // A name whose newest version is not a deletion lost its page row otherwise.
        if (vs.isEmpty() || !vs.front().borrado)
            continue;
        ListadoBorrado b{l.nombre, vs.front(), {}};
        for (const store::VersionListado &v : vs)
            if (!v.borrado) {
                b.vuelve = v;
                break;
            }
        out << b;
    }
    std::sort(out.begin(), out.end(), [](const ListadoBorrado &a, const ListadoBorrado &b) {
        return QString::compare(a.nombre, b.nombre, Qt::CaseInsensitive) < 0;
    });
    return out;
}

BorradosCons::BorradosCons(store::Dictionary &d, Ocupado ocupado) : dic(d), m_ocupado(std::move(ocupado))
{
    m_window = std::make_unique<Window>(ventanaBorrados());
    Window &w = *m_window;
    w.follow(AYUDA, Window::GrowX);
    w.follow(LISTA, Window::GrowX | Window::GrowY);
    w.follow(RESTAURAR, Window::MoveY);
    w.follow(HISTORIAL, Window::MoveY);
    w.follow(CERRAR, Window::MoveX | Window::MoveY);
    w.onEvent([this](const Event &e) { tomoEvento(e); });
    w.onClosed([this] {
        if (m_done)
            m_done();
    });
    refresco();
    m_aviso = platform::subscribeStoreChanges([this] { refresco(); });
}

BorradosCons::~BorradosCons()
{
    platform::unsubscribeStoreChanges(m_aviso);
}

void BorradosCons::open(Window *owner)
{
    if (owner)
        m_window->openOwned(*owner);
    else
        m_window->open();
    m_window->select(LISTA);
}

void BorradosCons::onClosed(std::function<void()> done)
{
    m_done = std::move(done);
}

void BorradosCons::refresco()
{
    Window &w = *m_window;
    const int fila = w.listSelection(LISTA);
    const QString elegido = fila >= 1 && fila <= m_lista.size() ? m_lista[fila - 1].nombre : QString();
    m_lista = listadosBorrados(dic);
    std::vector<QStringList> filas;
    int otraVez = 0;
    for (const ListadoBorrado &b : m_lista) {
        filas.push_back({b.nombre, fechaDeVersion(b.borrado.cuando), autorDeVersion(b.borrado),
                         b.vuelve.version
                             ? QStringLiteral("versión %1 (%2)").arg(b.vuelve.version).arg(b.vuelve.que)
                             : QStringLiteral("ninguna versión guardada")});
        if (b.nombre.compare(elegido, Qt::CaseInsensitive) == 0)
            otraVez = int(filas.size());
    }
    w.setListRows(LISTA, filas);
    if (!m_lista.isEmpty())
        w.setListSelection(LISTA, otraVez ? otraVez : 1);
    w.setText(AYUDA,
              m_lista.isEmpty()
                  ? QStringLiteral("El historial no guarda ningún listado borrado.")
                  : QStringLiteral("Listados borrados que el historial guarda: «Restaurar» trae de vuelta el "
                                   "elegido."));
    habilito();
}

void BorradosCons::habilito()
{
    const int fila = m_window->listSelection(LISTA);
    const bool hay = fila >= 1 && fila <= m_lista.size();
    m_window->setEnabled(RESTAURAR, hay && m_lista[fila - 1].vuelve.version > 0);
    m_window->setEnabled(HISTORIAL, hay);
}

int BorradosCons::restauro()
{
    Window &w = *m_window;
    const int fila = w.listSelection(LISTA);
    if (fila < 1 || fila > m_lista.size() || m_lista[fila - 1].vuelve.version <= 0)
        return 0;
    const ListadoBorrado b = m_lista[fila - 1];
    const QString pregunta = QStringLiteral("¿Traer de vuelta el listado %1?").arg(b.nombre);
    const QString detalle =
        QStringLiteral(
            "Vuelve con el diseño que tenía al borrarlo el %1: el de la versión %2, de «%3», del %4. "
            "La vuelta queda en el historial como la versión %5.")
            .arg(fechaDeVersion(b.borrado.cuando))
            .arg(b.vuelve.version)
            .arg(b.vuelve.que, fechaDeVersion(b.vuelve.cuando))
            .arg(b.borrado.version + 1);
    const int nueva = restauroConfirmando(dic, b.nombre, b.vuelve.version, pregunta, detalle, m_ocupado, w);
    if (nueva <= 0)
        return 0;
    refresco();
    platform::announceStoreChanged(m_aviso);
    w.showStatus(
        QStringLiteral("El listado %1 volvió con la versión %2.").arg(b.nombre).arg(b.vuelve.version));
    return nueva;
}

void BorradosCons::verHistorial()
{
    const int fila = m_window->listSelection(LISTA);
    if (fila < 1 || fila > m_lista.size() || m_historial)
        return;
    m_historial = std::make_unique<HistorialCons>(dic, m_lista[fila - 1].nombre, m_ocupado);
    m_historial->onClosed([this] {
        // This runs inside the window's own close: it goes once control is back in the event loop.
        HistorialCons *cerrada = m_historial.release();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [cerrada] { delete cerrada; }, Qt::QueuedConnection);
        refresco();
        m_window->select(LISTA);
    });
    m_historial->open(m_window.get());
}

void BorradosCons::tomoEvento(const Event &e)
{
    switch (e.type) {
    case EventType::NewSelection:
        if (e.control == LISTA)
            habilito();
        return;
    case EventType::Accepted:
        if (e.control == RESTAURAR)
            (void)restauro();
        else if (e.control == HISTORIAL || e.control == LISTA)
            verHistorial();
        else if (e.control == CERRAR)
            m_window->close();
        return;
    case EventType::CloseWindow:
        if (!m_historial)
            m_window->close();
        return;
    default:
        return;
    }
}

} // namespace dorvel::designer
