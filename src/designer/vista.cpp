// "Traer a la vista": a control that lies outside its band (typed or dragged to a
// negative place, or beyond the band's edge) is put back inside it, as near as it
// can to where it was, and shown.  It acts on the control the popup menu was
// opened on, as "Borrar Control" does.
#include "designer/creocontrol.h"
#include "designer/listadosupd.h"
#include "platform/screen/fonttext.h"

namespace dorvel::designer {

using namespace platform::screen;

void LISTADOSUPD::traigoALaVista()
{
    Window &w = *m_window;
    ws.QCONTROLES.clearBuffer();
    if (m_vista != 0) {
        QCONT.IDLISTADOFINAL = m_vista;
        if (ws.QCONTROLES.get({1}) != 0 || QCONT.REGION == 0)
            return;
    } else {
        QCONT.REGION = LOC.REGION;
        if (LOC.REGION == 0 || ws.QCONTROLES.get({3}) != 0)
            return;
    }
    const Divisor D = LOC.DIVISOR;
    const int box = QCONT.BOX ? QCONT.BOX : LOC.BOX;
    const int32_t ancho = D.toStored(w.width(box)), alto = D.toStored(w.height(box));
    auto dentro = [](int32_t v, int32_t tam, int32_t banda) {
        return std::clamp(v, int32_t(0), std::max(int32_t(0), banda - std::max(int32_t(0), tam)));
    };
    QCONT.POSICIONX = dentro(QCONT.POSICIONX, QCONT.LARGO, ancho);
    QCONT.POSICIONY = dentro(QCONT.POSICIONY, QCONT.ALTO, alto);
    ws.QCONTROLES.put();
    const int32_t antes = QCONT.REGION;
    CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(),
                QCONT.TAB ? QCONT.TAB : LOC.TAB, box, D);
    LOC.CONTROL = QCONT.CONTROL;
    LOC.REGION = QCONT.REGION;
    renuevoMarca(antes, LOC.REGION);
    CREOCONTROLITOS(QStringLiteral("C"));
    aplicoSwitches();
    w.ensureVisible(LOC.REGION);
    w.redraw();
}

} // namespace dorvel::designer
