// Hiding, re-showing and editing one control of the designer.
//
// Hiding never deletes: the entry keeps its place in QCONTROLES with OCULTA = 1
// and loses its screen control and region (both numbers go back to 0, so nothing
// that walks the entries re-creates it).  "Agregar Variable" brings a hidden entry
// of the current band back where the user clicked; "Modificar" and the double
// click open "Propiedades" on the current control and re-create it from what the
// dialog left.  An entry the dialog has just marked hidden leaves the screen at
// once, and so do hidden controls of a detail band redrawn after its marker's edit.
//
// Region numbers change whenever a control is re-created; the marks follow them,
// so a marked control stays marked after its properties are edited.
#include "designer/controlesupd.h"
#include "designer/creocontrol.h"
#include "designer/creocontrolitos.h"
#include "designer/listadosupd.h"
#include "designer/qcontrolesocultoscons.h"
#include "platform/screen/fonttext.h"
#include "store/dictionary.h"
#include "store/tipodato.h"

namespace dorvel::designer {

namespace tipodato = store::tipodato;

using namespace platform::screen;
using namespace reporte;

// The command acts on the control whose region raised the last event the
// dispatcher looked at; after an event on a grab handle, on the current control.
void LISTADOSUPD::ocultoControl()
{
    Window &w = *m_window;
    ws.QCONTROLES.clearBuffer();
    if (m_vista != 0) {
        QCONT.IDLISTADOFINAL = m_vista;
        if (ws.QCONTROLES.get({store::qcont::IDLISTADOFINAL}) != 0 || QCONT.REGION == 0)
            return;
    } else {
        if (LOC.REGION == 0)
            return;
        QCONT.REGION = LOC.REGION;
        if (ws.QCONTROLES.get({store::qcont::REGION}) != 0)
            return;
    }
    if (m_vista == QCONT.IDLISTADOFINAL)
        m_vista = 0;
    QCONT.OCULTA = 1;
    sacoControl();
    BORROCONTROLITOS();
    w.redraw();
}

void LISTADOSUPD::AGREGARVARIABLEOCULTA()
{
    Window &w = *m_window;
    // Only a band's own tab takes its controls back.
    const int t = w.selectedTab(SHEETAREA);
    if (t != LOC.TAB || t < TAB1 || t >= TAB1 + reporte::tabsDeBanda)
        return;
    const int32_t id = QCONTROLESOCULTOSCONS(ws.QCONTROLES, LOC.NOMBRESECCION.clip(), &w);
    if (id == 0)
        return;
    ws.QCONTROLES.clearBuffer();
    QCONT.IDLISTADOFINAL = id;
    if (ws.QCONTROLES.get({store::qcont::IDLISTADOFINAL}) != 0)
        return;
    // The mouse as the designer saw it last (the right click that opened the menu),
    // taken from the band box's corner, so the control shows where the user clicked.
    QCONT.POSICIONX = LOC.DIVISOR.toStored(int64_t(w.mouseX()) - w.x(LOC.BOX));
    QCONT.POSICIONY = LOC.DIVISOR.toStored(int64_t(w.mouseY()) - w.y(LOC.BOX));
    QCONT.OCULTA = 0;
    ws.QCONTROLES.put();
    CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX,
                LOC.DIVISOR);
    LOC.CONTROL = QCONT.CONTROL;
    LOC.REGION = QCONT.REGION;
    limpioMarcas(0);
    AGREGOCOLAMARCA();
    w.setColor(LOC.REGION, colors::Silver);
    CREOCONTROLITOS(accionCrear);
    aplicoSwitches();
    w.redraw();
}

void LISTADOSUPD::LLAMOFORM()
{
    if (m_llamoForm)
        m_llamoForm();
    else
        abroPropiedades();
}

void LISTADOSUPD::abroPropiedades()
{
    Window &w = *m_window;
    CONTROLESUPD(ws.QCONTROLES, LOC.REGION, &w, [this](int32_t id, store::DvlicoRecord &fila) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = id;
        if (dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01) != 0)
            return false;
        fila = dic.DVLICO;
        return true;
    });
    ws.QCONTROLES.clearBuffer();
    QCONT.REGION = LOC.REGION;
    if (LOC.REGION == 0 || ws.QCONTROLES.get({store::qcont::REGION}) != 0)
        return;
    const int editada = ws.QCONTROLES.pointer();
    const int32_t antes = QCONT.REGION;
    if (QCONT.OCULTA != 0) {
        sacoControl();
        BORROCONTROLITOS();
    } else {
        CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX,
                    LOC.DIVISOR);
        LOC.REGION = QCONT.REGION;
        LOC.CONTROL = QCONT.CONTROL;
        renuevoMarca(antes, LOC.REGION);
        CREOCONTROLITOS(accionCrear);
        aplicoSwitches();
    }
    w.redraw();
    if (!(QCONT.TIPOCONTROL == tipodato::detail))
        return;
    // The detail band's controls are drawn again after its marker's properties.
    LOC.NOMBRESECCION = QCONT.NOMBRESECCION;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        if (i == editada)
            continue;
        ws.QCONTROLES.get(i);
        if (!esDeLaBanda())
            continue;
        if (QCONT.OCULTA != 0) {
            if (QCONT.CONTROL || QCONT.REGION)
                sacoControl();
            continue;
        }
        const int32_t suya = QCONT.REGION;
        CREOCONTROL(w, ws.QCONTROLES, QCONT.NOMBRE.clip(), QCONT.TIPOCONTROL.clip(), LOC.TAB, LOC.BOX,
                    LOC.DIVISOR);
        renuevoMarca(suya, QCONT.REGION);
        aplicoSwitches();
    }
    pintoMarcas();
    w.redraw();
}

// Destroys the screen control and region of the entry in the buffer, takes it off
// the marks and writes it back without them.
void LISTADOSUPD::sacoControl()
{
    Window &w = *m_window;
    renuevoMarca(QCONT.REGION, 0);
    if (QCONT.CONTROL)
        w.destroy(QCONT.CONTROL);
    if (QCONT.REGION)
        w.destroy(QCONT.REGION);
    QCONT.CONTROL = 0;
    QCONT.REGION = 0;
    ws.QCONTROLES.put();
}

// The mark of region `antes` names `ahora` from now on; with 0 it goes.
void LISTADOSUPD::renuevoMarca(int32_t antes, int32_t ahora)
{
    auto &marcas = ws.QCONTROLESMARCADOS;
    if (antes == 0)
        return;
    marcas.clearBuffer();
    ws.QCONM.CODIGO = antes;
    if (marcas.get({store::qconm::CODIGO}) != 0)
        return;
    if (ahora == 0) {
        marcas.remove();
        return;
    }
    ws.QCONM.CODIGO = ahora;
    marcas.put();
}

// The borders of a multiple selection: black, the current control's blue.
void LISTADOSUPD::pintoMarcas()
{
    if (ws.QCONTROLESMARCADOS.records() <= 1)
        return;
    for (int i = 1; i <= ws.QCONTROLESMARCADOS.records(); ++i)
        m_window->setColor(ws.QCONTROLESMARCADOS.at(i).CODIGO, colors::Black);
    m_window->setColor(LOC.REGION, colors::Blue);
}

// A re-created control follows the switches as they stand: boxes and images are
// not selectable with "Habilitar Boxes" off, a detail marker not with its band's
// switch off, a page-level marker not shown with its "Mostrar" switch off.
void LISTADOSUPD::aplicoSwitches()
{
    Window &w = *m_window;
    const Text<1> &k = QCONT.TIPOCONTROL;
    bool region = true, control = true;
    if (k == tipodato::box || k == tipodato::imagen)
        region = LOC.HABILITARBOXES != 0;
    else if (k == tipodato::detail && LOC.TAB >= TAB1 && LOC.TAB < TAB1 + reporte::tabsDeDetalle)
        region = LOC.MOSTRARDETALLE[size_t(LOC.TAB - TAB1)] != 0;
    else if (tipodato::esMarcaDePagina(k))
        region = control = (k == tipodato::footer   ? LOC.MOSTRARFOOTER
                            : k == tipodato::form   ? LOC.MOSTRARFORM
                            : k == tipodato::report ? LOC.MOSTRARREPORT
                                                    : LOC.MOSTRARHEADER) != 0;
    if (!control)
        w.setHidden(QCONT.CONTROL, true);
    if (!region) {
        w.setHidden(QCONT.REGION, true);
        if (QCONT.REGION == LOC.REGION)
            BORROCONTROLITOS();
    }
}

// Notes the region an event came from; an event from a grab handle leaves the
// current control to the commands, one from anything else changes nothing.
void LISTADOSUPD::veoUltima(int32_t control)
{
    if (control == 0)
        return;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
        if (ws.QCONTROLES.at(i).REGION == control) {
            m_vista = ws.QCONTROLES.at(i).IDLISTADOFINAL;
            return;
        }
    for (int i = 1; i <= QCONTROLITOS.records(); ++i)
        if (QCONTROLITOS.at(i).CONTROLITO == control) {
            m_vista = 0;
            return;
        }
}

} // namespace dorvel::designer
