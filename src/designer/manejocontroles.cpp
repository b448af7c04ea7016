// Selection in the designer: the dispatcher that every event on a control passes
// through, and the marks.
//
// State: LOC.CONTROL / LOC.REGION name the current control (0 = none), the one
// pressed last, with the eight grab handles around its region.  QCONTROLESMARCADOS
// holds the marked regions, each once, in marking order (LOC.NUMERO only grows).
// Borders tell the user what is marked: silver for a region not marked or marked
// alone, black for the marks of a multiple selection, blue for its current one.
// A press on a region also arms a move (m_arrastre.MARCO, see muevocontrol.cpp).
#include "designer/creocontrolitos.h"
#include "designer/cursores.h"
#include "designer/listadosupd.h"
#include "platform/screen/cursors.h"
#include "platform/screen/fonttext.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

using namespace platform::screen;

void LISTADOSUPD::MANEJOCONTROLES()
{
    Window &w = *m_window;
    const Event e = w.event();
    if ((e.keyCode & 0xFF) == keys::MouseLeft2 && e.type == EventType::AlertKey && LOC.CONTROL != 0) {
        ws.QCONTROLES.clearBuffer();
        QCONT.REGION = e.control;
        if (ws.QCONTROLES.get({store::qcont::REGION}) == 0) {
            LOC.CONTROL = QCONT.CONTROL;
            LOC.REGION = QCONT.REGION;
            setCursor(cursorFlecha);
            w.redraw();
        }
        LLAMOFORM();
    }
    veoUltima(e.control);
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = e.control;
    if (e.control != 0 && ws.QCONTROLES.get({store::qcont::REGION}) == 0) {
        MARCOCONTROL();
        if (QCONT.TIPOCONTROL == tipodato::detail) {
            SUELTACONTROLDETALLE();
        } else {
            MUEVOCONTROL();
            SUELTACONTROL();
        }
        SALEREGION();
        w.redraw();
    }
    MODIFICOTAMANIO();
}

void LISTADOSUPD::MARCOCONTROL()
{
    Window &w = *m_window;
    const Event &e = w.event();
    if (e.type != EventType::Accepted)
        return;
    LOC.REGION = QCONT.REGION;
    LOC.CONTROL = QCONT.CONTROL;
    CREOCONTROLITOS(accionCrear);
    if ((e.keyCode & keys::Ctrl) != 0) {
        AGREGOCOLAMARCA();
        if (ws.QCONTROLESMARCADOS.records() > 1) {
            for (int i = 1; i <= ws.QCONTROLESMARCADOS.records(); ++i)
                w.setColor(ws.QCONTROLESMARCADOS.at(i).CODIGO, colors::Black);
            w.setColor(LOC.REGION, colors::Blue);
        }
    } else {
        LIMPIOCONTROLESMARCADOS();
        AGREGOCOLAMARCA();
        // Marked alone: the border of a single mark.
        w.setColor(LOC.REGION, colors::Silver);
    }
    VEOPOSICION();
}

void LISTADOSUPD::AGREGOCOLAMARCA()
{
    auto &marcas = ws.QCONTROLESMARCADOS;
    marcas.clearBuffer();
    ws.QCONM.CODIGO = LOC.REGION;
    if (marcas.get({store::qconm::CODIGO}) == 0)
        return;
    ++LOC.NUMERO;
    marcas.clearBuffer();
    ws.QCONM.CODIGO = LOC.REGION;
    ws.QCONM.NUMERO = toShort(LOC.NUMERO);
    marcas.add();
}

void LISTADOSUPD::VEOPOSICION()
{
    Window &w = *m_window;
    const Event &e = w.event();
    m_arrastre.CLICKPOSX = e.mouseX;
    m_arrastre.CLICKPOSY = e.mouseY;
    m_arrastre.DIFX = LOC.DIVISOR.toScreen(-int64_t(e.mouseX), QCONT.POSICIONX);
    m_arrastre.DIFY = LOC.DIVISOR.toScreen(-int64_t(e.mouseY), QCONT.POSICIONY);
    setCursor(cursorMover);
    w.redraw();
    m_arrastre.MARCO = 1;
}

// A right click on a control that is not marked makes it the current control,
// marked alone, before the menu opens; on a marked one the selection stays.
void LISTADOSUPD::marcoDerecho()
{
    Window &w = *m_window;
    const int region = w.event().control;
    veoUltima(region);
    if (region == 0)
        return;
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = region;
    if (ws.QCONTROLES.get({store::qcont::REGION}) != 0)
        return;
    ws.QCONTROLESMARCADOS.clearBuffer();
    ws.QCONM.CODIGO = region;
    if (ws.QCONTROLESMARCADOS.get({store::qconm::CODIGO}) == 0)
        return;
    LOC.REGION = QCONT.REGION;
    LOC.CONTROL = QCONT.CONTROL;
    CREOCONTROLITOS(accionCrear);
    limpioMarcas(0);
    AGREGOCOLAMARCA();
    w.setColor(LOC.REGION, colors::Silver);
    w.redraw();
}

void LISTADOSUPD::CREOCONTROLITOS(const QString &P_ACCION)
{
    designer::CREOCONTROLITOS(*m_window, QCONTROLITOS, LOC.REGION, LOC.TAB, LOC.CONTROL, P_ACCION);
}

void LISTADOSUPD::BORROCONTROLITOS()
{
    CREOCONTROLITOS(accionBorrar);
}

// Every marked region's border goes back to silver but the one that raised the
// event being handled (none while a popup command runs); the marks are emptied and
// the grab handles stay.
void LISTADOSUPD::LIMPIOCONTROLESMARCADOS()
{
    limpioMarcas(m_enMenu ? 0 : m_window->event().control);
}

void LISTADOSUPD::limpioMarcas(int32_t excepto)
{
    for (int i = 1; i <= ws.QCONTROLESMARCADOS.records(); ++i) {
        const int32_t codigo = ws.QCONTROLESMARCADOS.at(i).CODIGO;
        if (codigo != excepto)
            m_window->setColor(codigo, colors::Silver);
    }
    ws.QCONTROLESMARCADOS.free();
    ws.QCONTROLESMARCADOS.clearBuffer();
}

} // namespace dorvel::designer
