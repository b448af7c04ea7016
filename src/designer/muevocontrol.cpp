// Moving controls by dragging their selection regions; the drag state is the
// designer's Arrastre (arrastre.h).
//
// Idle -> armed (a press on a region: MARCO = 1, press position and DIFX / DIFY
// noted by VEOPOSICION) -> dragging (each mouse-move puts the region's
// outline at box + mouse + DIF, the control itself stays) -> idle (the release
// stores the new place once and re-creates the screen controls).  The stored place
// is (mouse + DIF) × D, so the dragged control lands on the screen grid; every
// other marked control moves by the same amount in stored units.  A release where
// the press was changes nothing.  Detail band markers are not moved here.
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

void LISTADOSUPD::MUEVOCONTROL()
{
    Window &w = *m_window;
    const Event &e = w.event();
    if (e.type != EventType::MouseMove)
        return;
    if (m_arrastre.MARCO == 0) {
        setCursor(cursorSobreControl);
        return;
    }
    if (e.control != LOC.REGION)
        return;
    int x = w.x(LOC.BOX) + e.mouseX + m_arrastre.DIFX;
    int y = w.y(LOC.BOX) + e.mouseY + m_arrastre.DIFY;
    if (ajustando()) { // the outline shows where the grid will put it
        x = LOC.DIVISOR.toScreen(w.x(LOC.BOX),
                                 alaGrilla(LOC.DIVISOR.toStored(int64_t(e.mouseX) + m_arrastre.DIFX)));
        y = LOC.DIVISOR.toScreen(w.y(LOC.BOX),
                                 alaGrilla(LOC.DIVISOR.toStored(int64_t(e.mouseY) + m_arrastre.DIFY)));
    }
    if (QCONT.TIPOCONTROL == tipodato::linea)
        y -= alzadoLinea;
    w.setGeometry(LOC.REGION, x, y, w.width(LOC.REGION), w.height(LOC.REGION));
    w.setColor(LOC.REGION, colors::Silver);
}

void LISTADOSUPD::SUELTACONTROL()
{
    Window &w = *m_window;
    const Event &e = w.event();
    if (e.type != EventType::MouseUp || m_arrastre.MARCO == 0)
        return;
    const Divisor D = LOC.DIVISOR;
    if (e.mouseX != m_arrastre.CLICKPOSX || e.mouseY != m_arrastre.CLICKPOSY) {
        const int64_t sx = int64_t(e.mouseX) + m_arrastre.DIFX, sy = int64_t(e.mouseY) + m_arrastre.DIFY;
        m_arrastre.MOVIDOX =
            Decimal<11, 2>::fromScaled(D.toStoredHundredths(sx) - int64_t(QCONT.POSICIONX) * 100);
        m_arrastre.MOVIDOY =
            Decimal<11, 2>::fromScaled(D.toStoredHundredths(sy) - int64_t(QCONT.POSICIONY) * 100);
        const bool rejilla = ajustando(); // the dragged control lands on the grid, the others follow
        if (rejilla) {
            m_arrastre.MOVIDOX =
                Decimal<11, 2>::fromScaled((int64_t(alaGrilla(D.toStored(sx))) - QCONT.POSICIONX) * 100);
            m_arrastre.MOVIDOY =
                Decimal<11, 2>::fromScaled((int64_t(alaGrilla(D.toStored(sy))) - QCONT.POSICIONY) * 100);
        }
        auto &marcas = ws.QCONTROLESMARCADOS;
        if (marcas.records() <= 1) {
            QCONT.POSICIONX = rejilla ? alaGrilla(D.toStored(sx)) : D.toStored(sx);
            QCONT.POSICIONY = rejilla ? alaGrilla(D.toStored(sy)) : D.toStored(sy);
            ws.QCONTROLES.put();
            CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX, D);
            LOC.CONTROL = QCONT.CONTROL;
            LOC.REGION = QCONT.REGION;
            LIMPIOCONTROLESMARCADOS();
            AGREGOCOLAMARCA();
            CREOCONTROLITOS(accionCrear);
        } else {
            for (int i = 1; i <= marcas.records(); ++i) {
                ws.QCONTROLES.clearBuffer();
                QCONT.REGION = marcas.at(i).CODIGO;
                if (ws.QCONTROLES.get({store::qcont::REGION}) != 0)
                    continue;
                QCONT.POSICIONX =
                    toLong((int64_t(QCONT.POSICIONX) * 100 + m_arrastre.MOVIDOX.scaled()) / 100);
                QCONT.POSICIONY =
                    toLong((int64_t(QCONT.POSICIONY) * 100 + m_arrastre.MOVIDOY.scaled()) / 100);
                ws.QCONTROLES.put();
                CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX,
                            D);
                LOC.CONTROL = QCONT.CONTROL;
                LOC.REGION = QCONT.REGION;
            }
            LIMPIOCONTROLESMARCADOS();
            CREOCONTROLITOS(accionCrear);
        }
    }
    setCursor(cursorSuelto);
    w.redraw();
    m_arrastre.MARCO = 0;
}

void LISTADOSUPD::SUELTACONTROLDETALLE()
{
    Window &w = *m_window;
    if (w.event().type != EventType::MouseUp || m_arrastre.MARCO == 0)
        return;
    setCursor(cursorSuelto);
    w.redraw();
    m_arrastre.MARCO = 0;
}

void LISTADOSUPD::SALEREGION()
{
    Window &w = *m_window;
    if (w.event().type != EventType::MouseOut)
        return;
    setCursor(cursorFlecha);
    w.redraw();
}

} // namespace dorvel::designer
