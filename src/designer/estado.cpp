// Where things stand, in the report's own measure: the status line shows the
// current control's use name, X, Y, width and height (live while it is dragged or
// resized, from its outline), and the zoom and grid; a drag shows its guides.
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "store/dictionary.h"
#include "store/tipodato.h"

namespace dorvel::designer {

using namespace platform::screen;
namespace tipodato = store::tipodato;
using namespace reporte;

// Looks up the entry behind LOC.REGION, starts from its stored position and size, and swaps in
// figures worked out from the outline while a drag or resize is on. The region it settles on also
// goes to marcoReglas, so the text and that call speak of the same control.
void LISTADOSUPD::muestroEstado()
{
    if (!m_ed || m_closed)
        return;
    Window &w = *m_window;
    const QString medida = DVLINO.MEDIDA.clip();
    QString texto;
    int marcada = 0;
    bool arrastrando = false;
    const store::QControlesEntry *e = nullptr;
    // A LOC.REGION of 0 ends the loop before its first turn; e then stays null and the text for no
    // current control is used.
    for (int i = 1; LOC.REGION && i <= ws.QCONTROLES.records(); ++i)
        if (ws.QCONTROLES.at(i).REGION == LOC.REGION)
            e = &ws.QCONTROLES.at(i);
    if (e) {
        int64_t x = e->POSICIONX, y = e->POSICIONY, ancho = e->LARGO, alto = e->ALTO;
        // While dragging or resizing, the outline says where it will land.
        const int r = m_arrastre.MARCOCONTROLITO ? int(QCONTROLITOS.records() ? QCONTROLITOS.at(1).REGION : 0)
                      : m_arrastre.MARCO         ? LOC.REGION
                                                 : 0;
        marcada = e->REGION;
        if (r && w.exists(r) && (m_arrastre.MARCO || m_arrastre.MARCOCONTROLITO)) {
            marcada = r;
            arrastrando = true;
            const Divisor D = LOC.DIVISOR;
            // A line's region begins 5 window units above its stored position, so the 5 is added
            // back before converting: with the region at 100 and the box at 40, Y comes from 65
            // units.
            const int dy = e->TIPOCONTROL == tipodato::linea ? 5 : 0;
            if (m_arrastre.MARCO) {
                x = D.toStored(int64_t(w.x(r)) - w.x(LOC.BOX));
                y = D.toStored(int64_t(w.y(r)) + dy - w.y(LOC.BOX));
                if (ajustando()) {
                    x = alaGrilla(x);
                    y = alaGrilla(y);
                }
            } else {
                // A resize converts only the difference between the outline and the control's own
                // region and adds it to the stored value: an outline 10 units wider shows LARGO
                // plus those 10 units converted.
                x = e->POSICIONX + D.toStored(int64_t(w.x(r)) - w.x(e->REGION));
                y = e->POSICIONY + D.toStored(int64_t(w.y(r)) - w.y(e->REGION));
                ancho = e->LARGO + D.toStored(int64_t(w.width(r)) - w.width(e->REGION));
                alto = e->ALTO + D.toStored(int64_t(w.height(r)) - w.height(e->REGION));
            }
        }
        texto = QStringLiteral("%1    X: %2    Y: %3    Ancho: %4    Alto: %5")
                    .arg(e->NOMBRE.clip(), enMedida(medida, x), enMedida(medida, y), enMedida(medida, ancho),
                         enMedida(medida, alto));
        const int marcas = ws.QCONTROLESMARCADOS.records();
        if (marcas > 1)
            texto += QStringLiteral("    (%1 marcados)").arg(marcas);
    } else {
        texto = QStringLiteral("Ningún control actual");
    }
    texto += QStringLiteral("    |    Zoom %1    Cuadrícula %2").arg(textoDeZoom(m_ed->zoom), pasoEnTexto());
    w.showStatus(texto);
    marcoReglas(marcada, arrastrando);
}

QString LISTADOSUPD::pasoEnTexto() const
{
    const QString medida = DVLINO.MEDIDA.clip();
    const int64_t p = m_ed->paso;
    // The step is held in stored units, so it is divided by Divisor::scale first: a step of two
    // and a half times the scale reads "2,5".
    QString t =
        QString::number(double(p) / Divisor::scale, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
    return t + QLatin1Char(' ') +
           (unidadDeMedida(medida) == QLatin1String("in") ? QStringLiteral("milésimas")
                                                          : unidadDeMedida(medida)) +
           (m_ed->ajustar ? QStringLiteral(", ajustando") : QString());
}

// After each event: the guides of a move, the status line, the band area's focus.
void LISTADOSUPD::trasMovimiento(const Event &e)
{
    if (!m_ed || m_closed)
        return;
    Window &w = *m_window;
    // Other events arriving in the middle of a drag leave the guides as they are; a mouse release,
    // or the end of the drag, hides them.
    if (m_arrastre.MARCO && e.type == EventType::MouseMove && e.control == LOC.REGION)
        muestroGuias(LOC.REGION);
    else if (e.type == EventType::MouseUp || !m_arrastre.MARCO)
        escondoGuias();
    if (e.type == EventType::Accepted && e.control == LOC.REGION && LOC.REGION)
        w.select(SHEETAREA);
    if (e.type != EventType::MouseIn && e.type != EventType::MouseOut)
        muestroEstado();
}

} // namespace dorvel::designer
