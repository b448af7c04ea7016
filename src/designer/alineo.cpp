// The popup commands that line the marked controls up with the current control, or
// give them its size.  They work on the stored values, in the report's units; only
// the named coordinate or size changes.  With one mark or none nothing changes, and
// the marks are cleared in every case, so a second command without new marking
// does nothing.
#include "designer/creocontrol.h"
#include "designer/creocontrolitos.h"
#include "designer/listadosupd.h"
#include "platform/debugout.h"
#include "platform/screen/dialogs.h"

namespace dorvel::designer {

using namespace platform::screen;

void LISTADOSUPD::ALINEARABAJO()
{
    alineo(Alineo::Abajo);
}
void LISTADOSUPD::ALINEARARRIBA()
{
    alineo(Alineo::Arriba);
}
void LISTADOSUPD::ALINEARDERECHA()
{
    alineo(Alineo::Derecha);
}
void LISTADOSUPD::ALINEARIZQUIERDA()
{
    alineo(Alineo::Izquierda);
}
void LISTADOSUPD::MISMOTAMANIO()
{
    alineo(Alineo::MismoTamanio);
}

void LISTADOSUPD::alineo(Alineo como)
{
    Window &w = *m_window;
    auto &marcas = ws.QCONTROLESMARCADOS;
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = LOC.REGION;
    // Entries without screen controls have region 0: with no current control there
    // is nothing to look up.
    const bool hay =
        LOC.REGION != 0 ? ws.QCONTROLES.get({store::qcont::REGION}) == 0 : ws.QCONTROLES.get(0) == 0;
    bool referenciaNueva = false;
    if (!hay) {
        message(ws.QCONTROLES.errorText(), QString(), MessageIcon::None, Ok, &w);
    } else {
        switch (como) {
        case Alineo::Abajo:
            LOC.ALINEARY = QCONT.POSICIONY + QCONT.ALTO;
            break;
        case Alineo::Arriba:
            LOC.ALINEARY = QCONT.POSICIONY;
            break;
        case Alineo::Derecha:
            LOC.ALINEARX = QCONT.POSICIONX + QCONT.LARGO;
            break;
        case Alineo::Izquierda:
            LOC.ALINEARX = QCONT.POSICIONX;
            break;
        case Alineo::MismoTamanio:
            LOC.ALTO = QCONT.ALTO;
            LOC.LARGO = QCONT.LARGO;
            break;
        }
        if (como == Alineo::Arriba)
            platform::trace(QString::number(marcas.records()));
        if (marcas.records() > 1) {
            for (int i = 1; i <= marcas.records(); ++i) {
                ws.QCONTROLES.clearBuffer();
                QCONT.REGION = marcas.at(i).CODIGO;
                if (ws.QCONTROLES.get({store::qcont::REGION}) != 0)
                    continue;
                switch (como) {
                case Alineo::Abajo:
                    QCONT.POSICIONY = LOC.ALINEARY - QCONT.ALTO;
                    break;
                case Alineo::Arriba:
                    QCONT.POSICIONY = LOC.ALINEARY;
                    break;
                case Alineo::Derecha:
                    QCONT.POSICIONX = LOC.ALINEARX - QCONT.LARGO;
                    break;
                case Alineo::Izquierda:
                    QCONT.POSICIONX = LOC.ALINEARX;
                    break;
                case Alineo::MismoTamanio:
                    QCONT.ALTO = LOC.ALTO;
                    QCONT.LARGO = LOC.LARGO;
                    break;
                }
                ws.QCONTROLES.put();
                const int32_t region = QCONT.REGION;
                CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX,
                            LOC.DIVISOR);
                // The reference stays the current control, on its new region.
                if (region == LOC.REGION) {
                    LOC.REGION = QCONT.REGION;
                    LOC.CONTROL = QCONT.CONTROL;
                    referenciaNueva = true;
                }
            }
        }
    }
    LIMPIOCONTROLESMARCADOS();
    // The reference keeps its place; its handles now belong to its new region.
    if (referenciaNueva)
        CREOCONTROLITOS(accionCrear);
    w.redraw();
}

} // namespace dorvel::designer
