/*
 * Lists the rows of a report whose IDSECCION is negative and lets the user drop one or copy its
 * layout onto a control of the same band. The constructor reads the rows through `dic`; after that
 * the window works on its own copies, on the designer's queue QCONTROLES and on a shared list of
 * ids to delete. muestro fills the upper list, then has muestroControles fill the lower one for
 * the row chosen above. verHuerfanos runs the window and redraws the entries it changed, and no
 * row is deleted before borroHuerfanos goes through the ids.
 */
#include "huerfanos.h"

#include "creocontrol.h"
#include "listadosupd.h"
#include "platform/files/errors.h"
#include "platform/screen/description.h"
#include "platform/screen/dialogs.h"
#include "store/tipodato.h"

#include <algorithm>

namespace dorvel::designer {

using namespace platform::screen;
using namespace huerfanos;

namespace {

// The parts stand one under another: the upper list ends at 17 + 70 = 87, its neighbour's title
// starts at 92, the lower list ends at 104 + 70 = 174 and the buttons start at 181. A taller part
// needs those below it moved too.
WindowDescription ventanaHuerfanos()
{
    WindowDescription s;
    s.title = QStringLiteral("Controles huérfanos");
    s.width = 340;
    s.height = 206;
    s.font = FontDescription{QStringLiteral("MS Sans Serif"), 8, -1, 400};
    s.resizable = true;
    s.add(ControlKind::String, AYUDA, 6, 5, 320, 10);
    ControlDescription &h = s.add(ControlKind::List, LISTAHUERFANOS, 6, 17, 328, 70);
    h.columns = {ListColumn{QStringLiteral("Sección"), 45}, ListColumn{QStringLiteral("Control"), 85},
                 ListColumn{QStringLiteral("Declaración"), 190}};
    s.add(ControlKind::String, TITULOCONTROLES, 6, 92, 328, 10);
    ControlDescription &c = s.add(ControlKind::List, LISTACONTROLES, 6, 104, 328, 70);
    c.columns = {ListColumn{QStringLiteral("Control"), 85}, ListColumn{QStringLiteral("Texto"), 235}};
    s.add(ControlKind::Button, BORRAR, 6, 181, 50, 14, QStringLiteral("&Borrar"))
        .withTip(QStringLiteral("Borra el huérfano elegido al aceptar el diseño"));
    s.add(ControlKind::Button, PONER, 62, 181, 80, 14, QStringLiteral("&Poner su diseño"))
        .withTip(QStringLiteral(
            "Pone la posición, el tamaño y la fuente del huérfano en el control elegido abajo"));
    s.add(ControlKind::Button, CERRAR, 284, 181, 50, 14, QStringLiteral("&Cerrar"));
    return s;
}

} // namespace

HuerfanosCons::HuerfanosCons(store::Dictionary &dic, const QString &P_NOMBRE, store::QControles &q,
                             std::vector<int32_t> &borrados)
    : QCONTROLES(q), m_borrados(borrados)
{
    auto &DVLICO = dic.DVLICO;
    // The buffer is cleared before the name goes in, so that values left by an earlier row take no
    // part in the KEY04 position where the reading starts.
    dic.DVLISTCOMPONENTES.clear();
    DVLICO.NOMBRELISTADO = P_NOMBRE;
    dic.DVLISTCOMPONENTES.set(DVLICO.KEY04);
    // The loop ends at the first row of another report, since the file goes on past this one. Ids
    // already in m_borrados are passed over: their rows are still stored until the design is
    // saved, and a window opened again would otherwise offer them a second time.
    while (dic.DVLISTCOMPONENTES.next() == platform::files::NoError && DVLICO.NOMBRELISTADO == P_NOMBRE)
        if (DVLICO.IDSECCION < 0 &&
            std::find(m_borrados.begin(), m_borrados.end(), DVLICO.IDLISTADOFINAL) == m_borrados.end())
            m_huerfanos.append(DVLICO);
    m_window = std::make_unique<Window>(ventanaHuerfanos());
    Window &w = *m_window;
    // Only the lower list grows in height, and the three buttons move down by the same change; a
    // second part with GrowY would run into what stands below it.
    w.follow(AYUDA, Window::GrowX);
    w.follow(LISTAHUERFANOS, Window::GrowX);
    w.follow(TITULOCONTROLES, Window::GrowX);
    w.follow(LISTACONTROLES, Window::GrowX | Window::GrowY);
    w.follow(BORRAR, Window::MoveY);
    w.follow(PONER, Window::MoveY);
    w.follow(CERRAR, Window::MoveX | Window::MoveY);
    muestro();
    w.onEvent([this](const Event &e) { tomoEvento(e); });
}

HuerfanosCons::~HuerfanosCons() = default;

void HuerfanosCons::muestro()
{
    std::vector<QStringList> filas;
    for (const store::DvlicoRecord &f : m_huerfanos)
        filas.push_back({f.NOMBRESECCION.clip(), f.USE.clip(), f.LINE.clip()});
    m_window->setListRows(LISTAHUERFANOS, filas);
    m_window->setText(AYUDA, m_huerfanos.isEmpty()
                                 ? QStringLiteral("Este listado no tiene controles huérfanos.")
                                 : QStringLiteral("Controles que el TXA ya no declara: su diseño se guarda "
                                                  "pero no se imprime."));
    m_window->setEnabled(BORRAR, !m_huerfanos.isEmpty());
    // Row 0 means that nothing is selected. Choosing the first row here gives muestroControles,
    // called next, an orphan to work with.
    if (!m_huerfanos.isEmpty() && m_window->listSelection(LISTAHUERFANOS) == 0)
        m_window->setListSelection(LISTAHUERFANOS, 1);
    muestroControles();
}

void HuerfanosCons::muestroControles()
{
    // The controls of the chosen orphan's band, which alone can take its layout.
    m_controles.clear();
    const int n = m_window->listSelection(LISTAHUERFANOS);
    const store::DvlicoRecord *h = n >= 1 && n <= m_huerfanos.size() ? &m_huerfanos[n - 1] : nullptr;
    std::vector<QStringList> controles;
    int mismoTexto = 0; // the first control showing the orphan's text: likely the same one, renamed
    if (h) {
        const Text<20> seccion(h->NOMBRESECCION.clip());
        for (int i = 1; i <= QCONTROLES.records(); ++i) {
            const store::QControlesEntry &e = QCONTROLES.at(i);
            if (!(e.NOMBRESECCION == seccion) || store::tipodato::esMarcaDeBanda(e.TIPOCONTROL))
                continue;
            // m_controles turns a row of the lower list into a queue position, so it must grow in
            // step with `controles`. If the band's entries are at positions 4, 7 and 9, row 2 is
            // m_controles[1], which is 7.
            m_controles.append(i);
            controles.push_back({e.NOMBRE.clip(), e.TEXTO.clip()});
            // The size just after the append is the 1-based row of this entry, ready for
            // setListSelection. An empty PICTURE is left out because it would match the first
            // control without text.
            if (mismoTexto == 0 && !h->PICTURE.clip().isEmpty() && e.TEXTO.clip() == h->PICTURE.clip())
                mismoTexto = int(m_controles.size());
        }
    }
    m_window->setListRows(LISTACONTROLES, controles);
    if (mismoTexto > 0)
        m_window->setListSelection(LISTACONTROLES, mismoTexto);
    if (!h)
        m_window->setText(TITULOCONTROLES, QString());
    else if (m_controles.isEmpty())
        m_window->setText(TITULOCONTROLES,
                          QStringLiteral("La sección %1 no tiene controles que puedan tomar el "
                                         "diseño de %2.")
                              .arg(h->NOMBRESECCION.clip(), h->USE.clip()));
    else
        m_window->setText(TITULOCONTROLES, QStringLiteral("Controles de la sección %1 que pueden tomar el "
                                                          "diseño de %2:")
                                               .arg(h->NOMBRESECCION.clip(), h->USE.clip()));
    m_window->setEnabled(PONER, !m_controles.isEmpty());
}

QList<int> HuerfanosCons::run(Window *owner)
{
    m_window->select(LISTAHUERFANOS);
    m_window->run(owner);
    return m_cambiadas;
}

void HuerfanosCons::open()
{
    m_window->open();
    m_window->select(LISTAHUERFANOS);
}

void HuerfanosCons::borro()
{
    const int n = m_window->listSelection(LISTAHUERFANOS);
    if (n < 1 || n > m_huerfanos.size())
        return;
    // Only the id is noted; the row stays in the store for now. The id must be read before
    // removeAt, which shifts the later orphans down one place.
    m_borrados.push_back(m_huerfanos[n - 1].IDLISTADOFINAL);
    m_huerfanos.removeAt(n - 1);
    muestro();
}

void HuerfanosCons::pongoDiseno()
{
    const int n = m_window->listSelection(LISTAHUERFANOS);
    const int c = m_window->listSelection(LISTACONTROLES);
    if (n < 1 || n > m_huerfanos.size())
        return;
    // `h` refers to an element of m_huerfanos, not to a copy, so it may not be used after the
    // removeAt at the end.
    const store::DvlicoRecord &h = m_huerfanos[n - 1];
    if (c < 1 || c > m_controles.size()) {
        message(QStringLiteral("Elija en la lista de abajo el control que toma el diseño de %1.")
                    .arg(h.USE.clip()),
                {}, MessageIcon::Information, Ok, m_window.get());
        return;
    }
    const int posicion = m_controles[c - 1];
    // Works on a copy of the whole entry, so the fields not assigned below, such as NOMBRE and
    // TEXTO, go back as they were. The later get makes `posicion` the current entry before the
    // buffer is replaced and put writes it.
    store::QControlesEntry e = QCONTROLES.at(posicion);
    if (!(e.NOMBRESECCION == Text<20>(h.NOMBRESECCION.clip()))) {
        message(QStringLiteral("%1 es de la sección %2: elija un control de esa sección.")
                    .arg(h.USE.clip(), h.NOMBRESECCION.clip()),
                {}, MessageIcon::Information, Ok, m_window.get());
        return;
    }
    e.POSICIONX = h.X;
    e.POSICIONY = h.Y;
    e.ALTO = h.ALTO;
    e.LARGO = h.LARGO;
    e.CUERPO = h.CUERPO;
    e.COLOR = h.COLOR;
    e.ESTILO = h.ESTILO;
    e.LETRA = h.LETRA;
    e.OCULTA = h.OCULTA;
    e.ALINEADO = h.ALINEADO;
    e.OFFSET = h.OFFSET;
    QCONTROLES.get(posicion);
    QCONTROLES.buffer = e;
    QCONTROLES.put();
    // Two orphans may be put on the same control, one after the other: the last layout stays, and
    // the position is reported once.
    if (!m_cambiadas.contains(posicion))
        m_cambiadas.append(posicion);
    // Its layout lives on in the control; the orphan goes when the design is accepted.
    m_borrados.push_back(h.IDLISTADOFINAL);
    m_huerfanos.removeAt(n - 1);
    muestro();
}

void HuerfanosCons::tomoEvento(const Event &e)
{
    switch (e.type) {
    case EventType::Accepted:
        if (e.control == BORRAR)
            borro();
        else if (e.control == PONER)
            pongoDiseno();
        else if (e.control == CERRAR)
            m_window->close();
        return;
    case EventType::NewSelection:
        if (e.control == LISTAHUERFANOS)
            muestroControles();
        return;
    case EventType::CloseWindow:
        m_window->close();
        return;
    default:
        return;
    }
}

void LISTADOSUPD::verHuerfanos()
{
    Window &w = *m_window;
    HuerfanosCons ventana(dic, m_nombre, ws.QCONTROLES, m_huerfanosBorrados);
    const QList<int> cambiadas = ventana.run(&w);
    // Each entry is fetched again before QCONT is read. Those with TAB 0 or marked hidden are not
    // created on the window, though their new layout is already in the queue.
    for (int i : cambiadas) {
        ws.QCONTROLES.get(i);
        if (QCONT.TAB != 0 && QCONT.OCULTA == 0)
            CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), QCONT.TAB, QCONT.BOX,
                        LOC.DIVISOR);
    }
    w.redraw();
}

// The orphans chosen for deletion, when the design is saved (in its transaction).
QString LISTADOSUPD::borroHuerfanos(QSet<int32_t> *borrados)
{
    // An id whose row is already gone counts as done. The first real fault ends the loop with its
    // text, while an empty string means that the whole list was gone through. `borrados`, when
    // given, receives only the ids removed here, not those skipped.
    for (int32_t id : m_huerfanosBorrados) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = id;
        const int rc = dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01);
        if (rc == platform::files::RecordNotFound)
            continue;
        if (rc != 0)
            return dic.DVLISTCOMPONENTES.errorText();
        // An import since may have found its declaration again: then it stays.
        if (dic.DVLICO.IDSECCION >= 0)
            continue;
        if (dic.DVLISTCOMPONENTES.core().remove(false) != 0)
            return dic.DVLISTCOMPONENTES.errorText();
        if (borrados)
            borrados->insert(id);
    }
    return QString();
}

} // namespace dorvel::designer
