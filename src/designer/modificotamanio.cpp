// Resizing the current control by one of its eight grab handles; the drag state
// is the designer's Arrastre (arrastre.h).
//
// Idle -> armed (a press on handle n: MARCOCONTROLITO = 1, press position
// noted, differences 0) -> dragging (each mouse-move stretches the region's outline
// by what the mouse moved since the previous move, ?DIFCONTROLITO against
// ?DIFANTERIOR, so the outline follows the mouse) -> idle (the release changes
// the stored size by the whole difference of the last move, re-creates the control
// and puts the handles around its new region).  Handle n decides the edges:
//   1 bottom, 2 top, 3 right, 4 left, 5 bottom-left, 6 bottom-right, 7 top-left,
//   8 top-right.
// Sizes have no lower limit: an edge dragged past the opposite one stores a zero or
// negative size.
#include "designer/creocontrol.h"
#include "designer/creocontrolitos.h"
#include "designer/cursores.h"
#include "designer/listadosupd.h"
#include "platform/screen/cursors.h"
#include "platform/screen/fonttext.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

using namespace platform::screen;

void LISTADOSUPD::MODIFICOTAMANIO()
{
    Window &w = *m_window;
    const Event &e = w.event();
    if (e.control == 0 || QCONTROLITOS.records() == 0)
        return;
    QCONTROLITOS.clearBuffer();
    QCONTROLITOS.buffer.CONTROLITO = e.control;
    if (QCONTROLITOS.get({store::qlito::CONTROLITO}) != 0)
        return;
    const int n = QCONTROLITOS.pointer();
    switch (e.type) {
    case EventType::Accepted:
        m_arrastre.XCONTROLITO = e.mouseX;
        m_arrastre.YCONTROLITO = e.mouseY;
        m_arrastre.MARCOCONTROLITO = 1;
        m_arrastre.XDIFANTERIOR = m_arrastre.YDIFANTERIOR = 0;
        m_arrastre.XDIFCONTROLITO = m_arrastre.YDIFCONTROLITO = 0;
        break;
    case EventType::MouseMove:
        MODIFICOCONTROL(n);
        break;
    case EventType::MouseOut:
        setCursor(cursorFlecha);
        break;
    case EventType::MouseUp:
        SUELTOCONTROL(n);
        break;
    default:
        break;
    }
    w.redraw();
}

void LISTADOSUPD::MODIFICOCONTROL(int n)
{
    Window &w = *m_window;
    const Event &e = w.event();
    if (m_arrastre.MARCOCONTROLITO == 1) {
        m_arrastre.XDIFCONTROLITO = e.mouseX - m_arrastre.XCONTROLITO;
        m_arrastre.YDIFCONTROLITO = e.mouseY - m_arrastre.YCONTROLITO;
        switch (n) {
        case 1:
            EFECTOABAJOMEDIO();
            break;
        case 2:
            EFECTOARRIBAMEDIO();
            break;
        case 3:
            EFECTODERECHAMEDIO();
            break;
        case 4:
            EFECTOIZQUIERDAMEDIO();
            break;
        case 5:
            EFECTOABAJOMEDIO();
            EFECTOIZQUIERDAMEDIO();
            break;
        case 6:
            EFECTOABAJOMEDIO();
            EFECTODERECHAMEDIO();
            break;
        case 7:
            EFECTOARRIBAMEDIO();
            EFECTOIZQUIERDAMEDIO();
            break;
        case 8:
            EFECTOARRIBAMEDIO();
            EFECTODERECHAMEDIO();
            break;
        default:
            break;
        }
        w.setColor(QCONTROLITOS.buffer.REGION, colors::Silver);
        setCursor(cursorControlito(n));
        // The resize ends any selection; no border may go on showing a mark.
        LIMPIOCONTROLESMARCADOS();
    } else {
        setCursor(cursorControlito(n));
    }
}

// The outline, in dialog units, by what the mouse moved since the previous move.
void LISTADOSUPD::EFECTOIZQUIERDAMEDIO()
{
    Window &w = *m_window;
    const int r = QCONTROLITOS.buffer.REGION;
    w.setGeometry(r, w.x(r) - m_arrastre.XDIFANTERIOR + m_arrastre.XDIFCONTROLITO, w.y(r),
                  w.width(r) + m_arrastre.XDIFANTERIOR - m_arrastre.XDIFCONTROLITO, w.height(r));
    m_arrastre.XDIFANTERIOR = m_arrastre.XDIFCONTROLITO;
}

void LISTADOSUPD::EFECTODERECHAMEDIO()
{
    Window &w = *m_window;
    const int r = QCONTROLITOS.buffer.REGION;
    w.setWidth(r, w.width(r) - m_arrastre.XDIFANTERIOR + m_arrastre.XDIFCONTROLITO);
    m_arrastre.XDIFANTERIOR = m_arrastre.XDIFCONTROLITO;
}

void LISTADOSUPD::EFECTOARRIBAMEDIO()
{
    Window &w = *m_window;
    const int r = QCONTROLITOS.buffer.REGION;
    w.setGeometry(r, w.x(r), w.y(r) - m_arrastre.YDIFANTERIOR + m_arrastre.YDIFCONTROLITO, w.width(r),
                  w.height(r) + m_arrastre.YDIFANTERIOR - m_arrastre.YDIFCONTROLITO);
    m_arrastre.YDIFANTERIOR = m_arrastre.YDIFCONTROLITO;
}

void LISTADOSUPD::EFECTOABAJOMEDIO()
{
    Window &w = *m_window;
    const int r = QCONTROLITOS.buffer.REGION;
    w.setHeight(r, w.height(r) - m_arrastre.YDIFANTERIOR + m_arrastre.YDIFCONTROLITO);
    m_arrastre.YDIFANTERIOR = m_arrastre.YDIFCONTROLITO;
}

void LISTADOSUPD::SUELTOCONTROL(int n)
{
    // A release with no press on a handle before it has nothing to apply.
    if (m_arrastre.MARCOCONTROLITO == 0)
        return;
    m_arrastre.MARCOCONTROLITO = 0;
    // Released where it was pressed: nothing changes, and the control, its marks
    // and its handles stay as they are.
    if (m_arrastre.XDIFCONTROLITO == 0 && m_arrastre.YDIFCONTROLITO == 0)
        return;
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = QCONTROLITOS.buffer.REGION;
    if (ws.QCONTROLES.get({store::qcont::REGION}) == 0) {
        auto borde = [this](void (LISTADOSUPD::*f)()) {
            (this->*f)();
            ws.QCONTROLES.put();
        };
        switch (n) {
        case 1:
            borde(&LISTADOSUPD::ABAJOMEDIO);
            break;
        case 2:
            borde(&LISTADOSUPD::ARRIBAMEDIO);
            break;
        case 3:
            borde(&LISTADOSUPD::DERECHAMEDIO);
            break;
        case 4:
            borde(&LISTADOSUPD::IZQUIERDAMEDIO);
            break;
        case 5:
            borde(&LISTADOSUPD::IZQUIERDAMEDIO);
            borde(&LISTADOSUPD::ABAJOMEDIO);
            break;
        case 6:
            borde(&LISTADOSUPD::ABAJOMEDIO);
            borde(&LISTADOSUPD::DERECHAMEDIO);
            break;
        case 7:
            borde(&LISTADOSUPD::ARRIBAMEDIO);
            borde(&LISTADOSUPD::IZQUIERDAMEDIO);
            break;
        case 8:
            borde(&LISTADOSUPD::ARRIBAMEDIO);
            borde(&LISTADOSUPD::DERECHAMEDIO);
            break;
        default:
            break;
        }
        ajustoBordes(n);
        if (!(QCONT.TIPOCONTROL == tipodato::detail))
            setCursor(cursorManoRed());
    }
    ACTUALIZOTAMANIO();
    CREOCONTROLITOS(accionCrear);
}

// The stored size, in the report's units, by the whole difference since the press.
void LISTADOSUPD::IZQUIERDAMEDIO()
{
    QCONT.LARGO = LOC.DIVISOR.plusScreen(QCONT.LARGO, -int64_t(m_arrastre.XDIFCONTROLITO));
    QCONT.POSICIONX = LOC.DIVISOR.plusScreen(QCONT.POSICIONX, m_arrastre.XDIFCONTROLITO);
}

void LISTADOSUPD::DERECHAMEDIO()
{
    QCONT.LARGO = LOC.DIVISOR.plusScreen(QCONT.LARGO, m_arrastre.XDIFCONTROLITO);
}

void LISTADOSUPD::ARRIBAMEDIO()
{
    QCONT.ALTO = LOC.DIVISOR.plusScreen(QCONT.ALTO, -int64_t(m_arrastre.YDIFCONTROLITO));
    QCONT.POSICIONY = LOC.DIVISOR.plusScreen(QCONT.POSICIONY, m_arrastre.YDIFCONTROLITO);
}

void LISTADOSUPD::ABAJOMEDIO()
{
    QCONT.ALTO = LOC.DIVISOR.plusScreen(QCONT.ALTO, m_arrastre.YDIFCONTROLITO);
}

void LISTADOSUPD::ACTUALIZOTAMANIO()
{
    if (LOC.CONTROL == 0)
        return;
    ws.QCONTROLES.clearBuffer();
    QCONT.CONTROL = LOC.CONTROL;
    if (ws.QCONTROLES.get({store::qcont::CONTROL}) != 0)
        return;
    CREOCONTROL(*m_window, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX,
                LOC.DIVISOR);
    LOC.CONTROL = QCONT.CONTROL;
    LOC.REGION = QCONT.REGION;
}

} // namespace dorvel::designer
