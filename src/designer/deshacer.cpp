// Undo and redo of the designer session, on Qt's undo stack.
//
// One user action is one event of the window (a drag ends in one release, a menu
// command, a dialog and a key are each one event), so every event that can change
// something is wrapped: the editable state is taken before it and compared after
// it, and what changed goes on the stack as one step holding both states of the
// changed entries and, when they changed, of the page settings.  Undo and redo
// write a state back into the working set and re-create the screen controls of
// the entries it touches; nothing else is kept, so a step put back is exactly the
// entry values as they were (every field the user can change).
//
// The history starts when the designer opens and goes with it ("Aceptar",
// "Cancelar", the close box).  Not undoable: the view (zoom, tab, marks, the
// switches that show or hide markers, grid settings), which changes nothing that
// is stored.
#include "designer/creocontrol.h"
#include "designer/creocontrolitos.h"
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/screen/fonttext.h"
#include "store/dictionary.h"
#include "store/tipodato.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

namespace dorvel::designer {

using namespace platform::screen;
namespace tipodato = store::tipodato;
using namespace reporte;

namespace {

// Above this many changed controls a step's undo and redo paint the band whole.
constexpr size_t cambiosParaPintarTodo = 24;

// The fields the user changes; the others say where the screen control is.
bool mismaEntrada(const store::QControlesEntry &a, const store::QControlesEntry &b)
{
    for (int f = store::qcont::TIPO; f <= store::qcont::OFFSET; ++f)
        if (!store::QControlesEntry::sameField(f, a, b))
            return false;
    return a.IDLISTADOFINAL == b.IDLISTADOFINAL;
}

bool mismaPagina(const store::DvlinoRecord &a, const store::DvlinoRecord &b)
{
    return a.X == b.X && a.Y == b.Y && a.ALTO == b.ALTO && a.LARGO == b.LARGO && a.CUERPO == b.CUERPO &&
           a.COLOR == b.COLOR && a.ESTILO == b.ESTILO && a.LETRA == b.LETRA && a.PAPEL == b.PAPEL &&
           a.APAIZADO == b.APAIZADO;
}

} // namespace

struct LISTADOSUPD::Foto {
    std::vector<store::QControlesEntry> entradas;
    store::DvlinoRecord pagina;
};

struct LISTADOSUPD::Cambio {
    int posicion; // in QCONTROLES
    store::QControlesEntry antes, despues;
};

class LISTADOSUPD::Paso : public QUndoCommand {
  public:
    Paso(LISTADOSUPD &d, const QString &texto) : QUndoCommand(texto), m_d(d) {}
    std::vector<Cambio> cambios;
    bool pagina = false;
    store::DvlinoRecord paginaAntes, paginaDespues;
    void undo() override { m_d.pongoEstado(*this, true); }
    void redo() override
    {
        if (m_hecho) {
            m_hecho = false; // the change itself has just been made
            return;
        }
        m_d.pongoEstado(*this, false);
    }

  private:
    LISTADOSUPD &m_d;
    bool m_hecho = true;
};

LISTADOSUPD::Foto LISTADOSUPD::foto() const
{
    Foto f;
    f.entradas.reserve(size_t(ws.QCONTROLES.records()));
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
        f.entradas.push_back(ws.QCONTROLES.at(i));
    f.pagina = m_ed ? m_ed->ultimaPagina : DVLINO;
    return f;
}

void LISTADOSUPD::registroPaso(const Foto &antes)
{
    if (!m_ed || !m_ed->historia)
        return;
    m_window->update();
    auto paso = std::make_unique<Paso>(*this, m_ed->nombrePaso.isEmpty() ? QStringLiteral("Cambio")
                                                                         : m_ed->nombrePaso);
    const int n = std::min(int(antes.entradas.size()), ws.QCONTROLES.records());
    for (int i = 1; i <= n; ++i) {
        const store::QControlesEntry &a = antes.entradas[size_t(i - 1)];
        const store::QControlesEntry &d = ws.QCONTROLES.at(i);
        if (!mismaEntrada(a, d))
            paso->cambios.push_back({i, a, d});
    }
    if (!mismaPagina(antes.pagina, DVLINO)) {
        paso->pagina = true;
        paso->paginaAntes = antes.pagina;
        paso->paginaDespues = DVLINO;
    }
    m_ed->ultimaPagina = DVLINO;
    if (paso->cambios.empty() && !paso->pagina)
        return;
    m_ed->historia->push(paso.release());
}

// Writes one side of a step back and shows it: the screen controls of the changed
// entries are moved, resized and restyled in place (made again only when they
// cannot show the entry: gone, hidden, another kind, use name or image), and the
// grab handles move to the current control; nothing else on the band is touched.
void LISTADOSUPD::pongoEstado(const Paso &paso, bool antes)
{
    Window &w = *m_window;
    m_ed->aplicando = true;
    // A page step on the full page draws it again: the handles go first, as for
    // any redraw.  On a band it only sizes the band's box and the sheet, so the
    // handles stay, to be moved to the current control like any step's.
    if (paso.pagina && LOC.TAB == reporte::TAB22)
        BORROCONTROLITOS();
    // A step that changes many controls (the report font) paints the band once,
    // at the end, rather than each control's old and new place.
    if (paso.cambios.size() > cambiosParaPintarTodo)
        w.holdPaint();
    limpioMarcas(0);
    LOC.CONTROL = LOC.REGION = 0;
    int32_t ultima = 0;
    bool hechosDeNuevo = false; // a screen control was made again
    for (const Cambio &c : paso.cambios) {
        ws.QCONTROLES.get(c.posicion);
        // The entry as shown is taken out of the buffer, not copied: the buffer
        // is written over next.
        const store::QControlesEntry pantalla = std::move(QCONT);
        QCONT = antes ? c.antes : c.despues;
        QCONT.CONTROL = pantalla.CONTROL;
        QCONT.REGION = pantalla.REGION;
        QCONT.TAB = pantalla.TAB;
        QCONT.BOX = pantalla.BOX;
        QCONT.DIVISOR = pantalla.DIVISOR;
        ws.QCONTROLES.put();
        if (QCONT.OCULTA != 0) {
            if (QCONT.CONTROL || QCONT.REGION)
                sacoControl();
            continue;
        }
        // On screen now, or shown again on the tab it was on.
        if (!QCONT.REGION && !QCONT.TAB)
            continue;
        const Text<1> &k = QCONT.TIPOCONTROL;
        if (!QCONT.REGION && tipodato::esMarcaDePagina(k) && LOC.TAB != reporte::TAB22)
            continue;
        if (!acomodoControl(w, ws.QCONTROLES, pantalla, QCONT.TAB, QCONT.BOX, LOC.DIVISOR))
            hechosDeNuevo = true;
        aplicoSwitches();
        if (QCONT.TAB == LOC.TAB && !w.hidden(QCONT.REGION))
            ultima = QCONT.REGION;
    }
    if (paso.pagina) {
        const store::DvlinoRecord &p = antes ? paso.paginaAntes : paso.paginaDespues;
        auto &n = DVLINO;
        n.X = p.X;
        n.Y = p.Y;
        n.ALTO = p.ALTO;
        n.LARGO = p.LARGO;
        n.CUERPO = p.CUERPO;
        n.COLOR = p.COLOR;
        n.ESTILO = p.ESTILO;
        n.LETRA = p.LETRA;
        n.PAPEL = p.PAPEL;
        n.APAIZADO = p.APAIZADO;
        w.display();
        if (LOC.TAB == reporte::TAB22) {
            TAB22();
            ultima = 0;
        } else {
            ACTUALIZOTAB();
        }
    }
    if (ultima) {
        ws.QCONTROLES.clearBuffer();
        QCONT.REGION = ultima;
        if (ws.QCONTROLES.get({3}) == 0) {
            LOC.REGION = QCONT.REGION;
            LOC.CONTROL = QCONT.CONTROL;
            AGREGOCOLAMARCA();
            w.setColor(LOC.REGION, colors::Silver);
            // Handles made before a control made again would lie under it.
            if (hechosDeNuevo || !muevoControlitos(w, QCONTROLITOS, LOC.REGION, LOC.TAB, controlMasAlto()))
                CREOCONTROLITOS(QStringLiteral("C"));
        } else {
            BORROCONTROLITOS();
        }
    } else {
        BORROCONTROLITOS();
    }
    m_ed->aplicando = false;
    m_ed->ultimaPagina = DVLINO;
    muestroEstado();
    w.redraw();
}

// The highest number of a control or region of an entry on screen.
int32_t LISTADOSUPD::controlMasAlto() const
{
    int32_t alta = 0;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
        alta = std::max({alta, ws.QCONTROLES.at(i).REGION, ws.QCONTROLES.at(i).CONTROL});
    return alta;
}

void LISTADOSUPD::deshago()
{
    if (m_ed && m_ed->historia && m_ed->historia->canUndo())
        m_ed->historia->undo();
}

void LISTADOSUPD::rehago()
{
    if (m_ed && m_ed->historia && m_ed->historia->canRedo())
        m_ed->historia->redo();
}

QUndoStack *LISTADOSUPD::historia() const
{
    return m_ed ? m_ed->historia.get() : nullptr;
}

void LISTADOSUPD::botonesDeHistoria()
{
    Window &w = *m_window;
    QUndoStack *h = historia();
    const bool puedo = h && h->canUndo(), rehacer = h && h->canRedo();
    w.setEnabled(edicion::BTNDESHACER, puedo);
    w.setEnabled(edicion::BTNREHACER, rehacer);
    w.setTip(edicion::BTNDESHACER, puedo ? QStringLiteral("Deshacer %1 (Ctrl+Z)").arg(h->undoText())
                                         : QStringLiteral("Deshacer (Ctrl+Z)"));
    w.setTip(edicion::BTNREHACER, rehacer ? QStringLiteral("Rehacer %1 (Ctrl+Y)").arg(h->redoText())
                                          : QStringLiteral("Rehacer (Ctrl+Y)"));
}

// Every event of the window passes here: the layer's own events first, then the
// designer's, each change one step of the history.
void LISTADOSUPD::paso(const Event &e)
{
    if (!m_ed) {
        tomoEvento(e);
        return;
    }
    if (e.type == EventType::AlertKey || e.type == EventType::Accepted) {
        const int k = e.keyCode;
        const bool deshacer =
            e.type == EventType::AlertKey ? k == (keys::Ctrl | 'Z') : e.control == edicion::BTNDESHACER;
        const bool rehacer = e.type == EventType::AlertKey
                                 ? (k == (keys::Ctrl | 'Y') || k == (keys::Ctrl | keys::Shift | 'Z'))
                                 : e.control == edicion::BTNREHACER;
        if (deshacer || rehacer) {
            m_window->update();
            if (deshacer)
                deshago();
            else
                rehago();
            botonesDeHistoria();
            return;
        }
    }
    const bool mueve = e.type == EventType::MouseMove || e.type == EventType::MouseIn ||
                       e.type == EventType::MouseOut || e.type == EventType::OpenWindow ||
                       e.type == EventType::Resized;
    if (mueve) {
        if (!tomoEdicion(e))
            tomoEvento(e);
        if (!m_closed)
            trasMovimiento(e);
        return;
    }
    const Foto antes = foto();
    m_ed->nombrePaso = nombreDePaso(e);
    if (!tomoEdicion(e))
        tomoEvento(e);
    if (m_closed || !m_window->isOpen())
        return;
    registroPaso(antes);
    botonesDeHistoria();
    trasMovimiento(e);
}

QString LISTADOSUPD::nombreDePaso(const Event &e) const
{
    switch (e.type) {
    case EventType::MouseUp:
        return m_arrastre.MARCOCONTROLITO ? QStringLiteral("cambiar tamaño") : QStringLiteral("mover");
    case EventType::AlertKey:
        if ((e.keyCode & 0xFF) == keys::MouseRight)
            return QStringLiteral("comando del menú");
        if ((e.keyCode & 0xFF) == keys::MouseLeft2)
            return QStringLiteral("propiedades");
        if ((e.keyCode & 0xFF) == keys::Delete)
            return QStringLiteral("borrar control");
        return QStringLiteral("teclado");
    case EventType::Accepted:
        if (e.control == BTNFUENTE)
            return QStringLiteral("fuente del reporte");
        if (e.control >= PROMPTX && e.control <= DROPPAPEL)
            return QStringLiteral("página");
        return QStringLiteral("cambio");
    default:
        return QStringLiteral("cambio");
    }
}

} // namespace dorvel::designer
