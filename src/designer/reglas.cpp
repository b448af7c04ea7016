// The frame of the band area: the footer that keeps the buttons in sight, the
// rulers in the report's measure, and the outline of the control a popup command
// will act on.
//
// - The footer holds the row of buttons and switches under the band area; the
//   band area scrolls above it, so "Aceptar" and "Cancelar" stay in sight on a
//   band or page taller than the window.
// - The rulers measure the current tab's box from its top-left corner in the
//   report's measure (mm, inches, points: the stored unit times the divisor per
//   dialog unit), at the zoom and the scroll; they shade the current control's
//   extent, from its outline while it is dragged or resized.
// - Before the popup menu opens, the control that "Borrar Control" and "Traer a
//   la vista" will act on (the one looked at last, else the current one) gets an
//   outline that goes when the menu closes.
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/screen/fonttext.h"
#include "store/tipodato.h"

namespace dorvel::designer {

using namespace platform::screen;
namespace tipodato = store::tipodato;
using namespace reporte;

namespace {
constexpr int colorObjetivo = 0x0060E0; // an orange that no border of the designer uses
constexpr int gruesoObjetivo = 2;       // its pen, in pixels
constexpr int holguraObjetivo = 2;      // dialog units it stands off the control
} // namespace

void LISTADOSUPD::armoPie()
{
    Window &w = *m_window;
    w.setFooter(altoPie);
    for (int c : {int(CHKHABILITARBOXES), int(edicion::BTNDESHACER), int(edicion::BTNREHACER),
                  int(edicion::DROPZOOM), int(edicion::BTNCUADRICULA), int(edicion::CHKAJUSTAR)})
        w.putInFooter(c);
    for (int c : {int(BTNVISTAPREVIA), int(OKBUTTON), int(CANCELBUTTON)})
        w.putInFooter(c, true);
}

void LISTADOSUPD::pongoReglas()
{
    const QString medida = DVLINO.MEDIDA.clip();
    const QString unidad = unidadDeMedida(medida);
    // Measure units per stored unit: inches are stored in thousandths.
    const double porAlmacenada = unidad == QLatin1String("in") ? 0.001 : 1.0;
    const double porUnidad = double(LOC.DIVISOR.tenThousandths()) / Divisor::scale * porAlmacenada;
    m_window->setRulers(LOC.BOX, porUnidad, unidad);
}

// The extent the rulers shade: the control of `region`, or the region itself (its
// outline) while it is dragged or resized; none without a region.
void LISTADOSUPD::marcoReglas(int region, bool arrastrando)
{
    Window &w = *m_window;
    int c = region;
    if (!arrastrando)
        for (int i = 1; region && i <= ws.QCONTROLES.records(); ++i)
            if (ws.QCONTROLES.at(i).REGION == region && ws.QCONTROLES.at(i).CONTROL)
                c = ws.QCONTROLES.at(i).CONTROL;
    if (!c || !w.exists(c)) {
        w.setRulerMark(0, 0, -1, -1);
        return;
    }
    int x = w.x(c), y = w.y(c), ancho = w.width(c), alto = w.height(c);
    if (ancho < 0) { // a line drawn right to left
        x += ancho;
        ancho = -ancho;
    }
    if (alto < 0) {
        y += alto;
        alto = -alto;
    }
    w.setRulerMark(x, y, ancho, alto);
}

void LISTADOSUPD::muestroObjetivo()
{
    Window &w = *m_window;
    escondoObjetivo();
    int region = 0;
    for (int i = 1; i <= ws.QCONTROLES.records() && !region; ++i) {
        const store::QControlesEntry &e = ws.QCONTROLES.at(i);
        if (m_vista != 0 ? e.IDLISTADOFINAL == m_vista : (LOC.REGION && e.REGION == LOC.REGION))
            region = e.REGION;
    }
    if (!region || !w.exists(region) || w.hidden(region))
        return;
    m_objetivo = w.create(ControlKind::Box, w.parentOf(region));
    w.setZoomAnchor(m_objetivo, w.zoomAnchor(region));
    w.setColor(m_objetivo, colorObjetivo);
    w.setLineWidth(m_objetivo, gruesoObjetivo);
    w.setGeometry(m_objetivo, w.x(region) - holguraObjetivo, w.y(region) - holguraObjetivo,
                  w.width(region) + 2 * holguraObjetivo, w.height(region) + 2 * holguraObjetivo);
    w.unhide(m_objetivo);
    w.redraw();
}

void LISTADOSUPD::escondoObjetivo()
{
    if (m_objetivo && m_window->exists(m_objetivo))
        m_window->destroy(m_objetivo);
    m_objetivo = 0;
}

} // namespace dorvel::designer
