// The designer's keyboard and the layer's own controls.
//
// Window-wide: Ctrl+Z undo, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl++ (also Ctrl+=)
// and Ctrl+- zoom by steps, Ctrl+0 back to 100 %, Ctrl + wheel zooms around the
// mouse.  On the band area (the sheet has the focus, as after a click on a
// control): the arrows move the marked controls (or the current one) by one dialog
// unit, at least one stored unit; Shift + arrow by one grid step; Ctrl + Shift +
// arrow resizes the current control; Supr hides the current control; Ctrl+A marks
// every control of the band; Tab and Shift+Tab make the next or previous control,
// in position order, current.  Enter and Esc keep the designer's meaning.
#include "designer/creocontrol.h"
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/screen/fonttext.h"
#include "platform/settings.h"
#include "store/dictionary.h"
#include "store/tipodato.h"

#include <QUndoStack>

namespace dorvel::designer {

using namespace platform::screen;
namespace tipodato = store::tipodato;
using namespace reporte;

namespace {
constexpr int flechas[] = {keys::Left, keys::Up, keys::Right, keys::Down};
} // namespace

void LISTADOSUPD::agregoControlesDeEdicion(WindowDescription &s)
{
    using namespace edicion;
    s.statusBar = true;
    s.add(ControlKind::Button, BTNDESHACER, 104, 290, 46, 15, QStringLiteral("Deshacer"))
        .withTip(QStringLiteral("Deshacer (Ctrl+Z)"));
    s.add(ControlKind::Button, BTNREHACER, 152, 290, 46, 15, QStringLiteral("Rehacer"))
        .withTip(QStringLiteral("Rehacer (Ctrl+Y)"));
    ControlDescription &z = s.add(ControlKind::DropList, DROPZOOM, 202, 291, 44, 13)
                                .withUse(bind(m_ed->textoZoom))
                                .withTip(QStringLiteral("Zoom (Ctrl++, Ctrl+-, Ctrl+0, Ctrl + rueda)"));
    for (int v : ZOOMS)
        z.items << textoDeZoom(v);
    s.add(ControlKind::Button, BTNCUADRICULA, 250, 290, 54, 15, QStringLiteral("Cuadrícula..."))
        .withTip(QStringLiteral("Paso de la cuadrícula, mostrarla y ajustar a ella"));
    s.add(ControlKind::CheckBox, CHKAJUSTAR, 309, 292, 44, 10, QStringLiteral("Ajustar"))
        .withUse(bindWhole([this] { return int64_t(m_ed->ajustar); },
                           [this](int64_t v) { m_ed->ajustar = v != 0; }))
        .withTip(QStringLiteral(
            "Ajustar a la cuadrícula: al arrastrar, los controles caen en ella (Alt: sin ajustar)"));
}

void LISTADOSUPD::acomodoEdicion(int y)
{
    Window &w = *m_window;
    using namespace edicion;
    w.setGeometry(BTNDESHACER, 104, y, 46, 15);
    w.setGeometry(BTNREHACER, 152, y, 46, 15);
    w.setGeometry(DROPZOOM, 202, y + 1, 44, 13);
    w.setGeometry(BTNCUADRICULA, 250, y, 54, 15);
    w.setGeometry(CHKAJUSTAR, 309, y + 2, 44, 10);
}

void LISTADOSUPD::iniciaEdicion()
{
    Window &w = *m_window;
    m_ed->historia = std::make_unique<QUndoStack>();
    for (int k :
         {keys::Ctrl | 'Z', keys::Ctrl | 'Y', keys::Ctrl | keys::Shift | 'Z', keys::Ctrl | '+',
          keys::Ctrl | keys::Shift | '+', keys::Ctrl | '=', keys::Ctrl | keys::Shift | '=', keys::Ctrl | '-',
          keys::Ctrl | '0', keys::Ctrl | keys::WheelUp, keys::Ctrl | keys::WheelDown})
        w.alert(k);
    auto enLaBanda = [&](int k) {
        w.alert(SHEETAREA, k);
        for (int n = 1; n <= 22; ++n)
            if (n != 21)
                w.alert(boxOf(n), k);
    };
    for (int f : flechas)
        for (int m : {0, keys::Shift, keys::Ctrl | keys::Shift})
            enLaBanda(f | m);
    for (int k : {int(keys::Delete), keys::Ctrl | 'A', int(keys::Tab), keys::Tab | keys::Shift})
        enLaBanda(k);
    // The band boxes raise their mouse events for the rubber band.
    for (int n = 1; n <= 22; ++n)
        if (n != 21)
            w.setImmediate(boxOf(n), true);
    anclasDeZoom();
    leoCuadricula();
    const int z = zoomGuardado();
    if (z != 100)
        pongoZoom(z, false);
    m_ed->textoZoom = textoDeZoom(m_ed->zoom);
    w.display(edicion::DROPZOOM);
    w.display(edicion::CHKAJUSTAR);
    botonesDeHistoria();
    muestroEstado();
}

// The layer's own events; true when the event was its alone.
bool LISTADOSUPD::tomoEdicion(const Event &e)
{
    Window &w = *m_window;
    if (e.type == EventType::Accepted) {
        switch (e.control) {
        case edicion::DROPZOOM:
            if (const int z = zoomDeTexto(m_ed->textoZoom.clip()))
                pongoZoom(z, false);
            return true;
        case edicion::BTNCUADRICULA:
            pidoCuadricula();
            return true;
        case edicion::CHKAJUSTAR:
            guardoCuadricula();
            return true;
        default:
            break;
        }
    }
    if (elastico(e))
        return true;
    if (e.type != EventType::AlertKey)
        return false;
    const int k = e.keyCode;
    if (k == (keys::Ctrl | '+') || k == (keys::Ctrl | keys::Shift | '+') || k == (keys::Ctrl | '=') ||
        k == (keys::Ctrl | keys::Shift | '=') || k == (keys::Ctrl | keys::WheelUp) ||
        k == (keys::Ctrl | '-') || k == (keys::Ctrl | keys::WheelDown)) {
        const bool rueda = (k & 0xFF) == keys::WheelUp || (k & 0xFF) == keys::WheelDown;
        const bool acerca = (k & 0xFF) != '-' && (k & 0xFF) != keys::WheelDown;
        pongoZoom(pasoDeZoom(m_ed->zoom, acerca ? 1 : -1), rueda);
        return true;
    }
    if (k == (keys::Ctrl | '0')) {
        pongoZoom(100, false);
        return true;
    }
    const int tecla = k & 0xFF, mods = k & ~0xFF;
    if (std::find(std::begin(flechas), std::end(flechas), tecla) != std::end(flechas)) {
        const int dx = tecla == keys::Left ? -1 : tecla == keys::Right ? 1 : 0;
        const int dy = tecla == keys::Up ? -1 : tecla == keys::Down ? 1 : 0;
        if (mods == (keys::Ctrl | keys::Shift))
            agrandoConTeclado(dx, dy);
        else
            muevoConTeclado(dx, dy, mods == keys::Shift);
        return true;
    }
    if (tecla == keys::Delete && mods == 0) {
        m_vista = 0;
        ocultoControl();
        return true;
    }
    if (k == (keys::Ctrl | 'A')) {
        marcoLaBanda();
        return true;
    }
    if (tecla == keys::Tab) {
        recorroControles(mods == keys::Shift ? -1 : 1);
        return true;
    }
    (void)w;
    return false;
}

// One keyboard step in stored units: a dialog unit (at least one stored unit), or
// a grid step.
int32_t LISTADOSUPD::pasoDeTeclado(bool grilla) const
{
    if (grilla)
        return std::max<int32_t>(1, int32_t(m_ed->paso / Divisor::scale));
    return std::max<int32_t>(1, LOC.DIVISOR.toStored(1));
}

// Re-creates the entry in the buffer where it is shown, keeping its mark and, when
// it is the current control, the current control.
void LISTADOSUPD::recreoEntrada()
{
    Window &w = *m_window;
    if (!QCONT.REGION)
        return;
    const int32_t antes = QCONT.REGION;
    CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), QCONT.TAB, QCONT.BOX,
                LOC.DIVISOR);
    renuevoMarca(antes, QCONT.REGION);
    if (antes == LOC.REGION) {
        LOC.REGION = QCONT.REGION;
        LOC.CONTROL = QCONT.CONTROL;
    }
    aplicoSwitches();
}

// The regions the keyboard acts on: the marks, or the current control alone.
std::vector<int32_t> LISTADOSUPD::regionesMarcadas() const
{
    std::vector<int32_t> out;
    for (int i = 1; i <= ws.QCONTROLESMARCADOS.records(); ++i)
        out.push_back(ws.QCONTROLESMARCADOS.at(i).CODIGO);
    if (out.empty() && LOC.REGION)
        out.push_back(LOC.REGION);
    if (LOC.REGION && std::find(out.begin(), out.end(), LOC.REGION) == out.end())
        out.push_back(LOC.REGION);
    return out;
}

void LISTADOSUPD::muevoConTeclado(int dx, int dy, bool grilla)
{
    const int32_t paso = pasoDeTeclado(grilla);
    for (int32_t region : regionesMarcadas()) {
        ws.QCONTROLES.clearBuffer();
        QCONT.REGION = region;
        if (ws.QCONTROLES.get({3}) != 0 || QCONT.TIPOCONTROL == tipodato::detail)
            continue;
        QCONT.POSICIONX = toLong(int64_t(QCONT.POSICIONX) + int64_t(dx) * paso);
        QCONT.POSICIONY = toLong(int64_t(QCONT.POSICIONY) + int64_t(dy) * paso);
        ws.QCONTROLES.put();
        recreoEntrada();
    }
    pintoMarcas();
    if (LOC.REGION)
        CREOCONTROLITOS(QStringLiteral("C"));
    m_window->redraw();
}

void LISTADOSUPD::agrandoConTeclado(int dx, int dy)
{
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = LOC.REGION;
    if (!LOC.REGION || ws.QCONTROLES.get({3}) != 0)
        return;
    const int32_t paso = pasoDeTeclado(false);
    QCONT.LARGO = toLong(int64_t(QCONT.LARGO) + int64_t(dx) * paso);
    QCONT.ALTO = toLong(int64_t(QCONT.ALTO) + int64_t(dy) * paso);
    ws.QCONTROLES.put();
    recreoEntrada();
    pintoMarcas();
    CREOCONTROLITOS(QStringLiteral("C"));
    m_window->redraw();
}

// The controls of the current band that can be taken with the mouse, in queue order.
std::vector<int> LISTADOSUPD::controlesDeLaBanda() const
{
    std::vector<int> out;
    const Window &w = *m_window;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        const store::QControlesEntry &e = ws.QCONTROLES.at(i);
        if (e.REGION && e.TAB == LOC.TAB && w.exists(e.REGION) && !w.hidden(e.REGION))
            out.push_back(i);
    }
    return out;
}

void LISTADOSUPD::marcoLaBanda()
{
    Window &w = *m_window;
    const std::vector<int> todos = controlesDeLaBanda();
    if (todos.empty())
        return;
    // The current control stays current when it is in the band; else the last one.
    const int32_t actual = LOC.REGION;
    int32_t queda = ws.QCONTROLES.at(todos.back()).REGION;
    for (int i : todos)
        if (ws.QCONTROLES.at(i).REGION == actual)
            queda = actual;
    limpioMarcas(0);
    for (int i : todos) {
        LOC.REGION = ws.QCONTROLES.at(i).REGION;
        AGREGOCOLAMARCA();
    }
    LOC.REGION = queda;
    for (int i : todos)
        if (ws.QCONTROLES.at(i).REGION == queda)
            LOC.CONTROL = ws.QCONTROLES.at(i).CONTROL;
    pintoMarcas();
    if (todos.size() == 1)
        w.setColor(LOC.REGION, colors::Silver);
    CREOCONTROLITOS(QStringLiteral("C"));
    w.redraw();
}

void LISTADOSUPD::recorroControles(int dir)
{
    Window &w = *m_window;
    std::vector<int> todos = controlesDeLaBanda();
    if (todos.empty())
        return;
    std::stable_sort(todos.begin(), todos.end(), [&](int a, int b) {
        const auto &ea = ws.QCONTROLES.at(a), &eb = ws.QCONTROLES.at(b);
        return std::pair(ea.POSICIONY, ea.POSICIONX) < std::pair(eb.POSICIONY, eb.POSICIONX);
    });
    int at = -1;
    for (size_t i = 0; i < todos.size(); ++i)
        if (ws.QCONTROLES.at(todos[i]).REGION == LOC.REGION)
            at = int(i);
    const int n = int(todos.size());
    const int siguiente = at < 0 ? (dir > 0 ? 0 : n - 1) : ((at + dir) % n + n) % n;
    const store::QControlesEntry &e = ws.QCONTROLES.at(todos[size_t(siguiente)]);
    limpioMarcas(0);
    LOC.REGION = e.REGION;
    LOC.CONTROL = e.CONTROL;
    AGREGOCOLAMARCA();
    w.setColor(LOC.REGION, colors::Silver);
    CREOCONTROLITOS(QStringLiteral("C"));
    w.ensureVisible(LOC.REGION);
    w.redraw();
}

} // namespace dorvel::designer
