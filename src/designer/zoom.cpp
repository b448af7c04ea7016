// Zoom of the designer's band area, 50 % to 400 %.
//
// Only the drawing changes: the band boxes are the anchors of the platform's zoom,
// every control created on a band tab is drawn zoomed around its box, and mouse
// positions over them come back in dialog units, so every rule of the designer
// computes as at 100 %.  The sheet grows with the zoomed box; the zoom of each
// report is kept in "Dorvel.INI" (group "Disenador", key "Zoom_<report>").
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/settings.h"

#include <QUndoStack>

namespace dorvel::designer {

using namespace platform::screen;
using namespace reporte;

namespace {
const QString grupo = QStringLiteral("Disenador");
QString claveZoom(const QString &nombre)
{
    return QStringLiteral("Zoom_") + nombre;
}
} // namespace

Edicion::Edicion() = default;
Edicion::~Edicion() = default;

int pasoDeZoom(int zoom, int dir)
{
    if (dir > 0) {
        for (int z : ZOOMS)
            if (z > zoom)
                return z;
        return ZOOMS[std::size(ZOOMS) - 1];
    }
    int antes = ZOOMS[0];
    for (int z : ZOOMS)
        if (z < zoom)
            antes = z;
    return antes;
}

QString textoDeZoom(int zoom)
{
    return QStringLiteral("%1 %").arg(zoom);
}

int zoomDeTexto(const QString &texto)
{
    QString t = texto;
    t.remove(QLatin1Char('%'));
    bool ok = false;
    const int z = t.trimmed().toInt(&ok);
    return ok && z >= ZOOMS[0] && z <= ZOOMS[std::size(ZOOMS) - 1] ? z : 0;
}

int LISTADOSUPD::enZoom(int du) const
{
    return m_ed ? int(int64_t(du) * m_ed->zoom / 100) : du;
}

// The sheet holds the current band's box at the zoom: `ancho` and the box's height
// plus `margen` are the sizes at 100 %, `minimo` the least height.
void LISTADOSUPD::acomodoHoja(int ancho, int margen, int minimo)
{
    Window &w = *m_window;
    if (m_ed) {
        m_ed->anchoHoja = ancho;
        m_ed->margenHoja = margen;
        m_ed->minimoHoja = minimo;
    }
    const int antes = w.x(LOC.BOX) - w.x(SHEETAREA);
    w.setHeight(SHEETAREA, std::max(enZoom(w.height(LOC.BOX)) + margen, minimo));
    w.setWidth(SHEETAREA, antes + enZoom(ancho - antes));
}

void LISTADOSUPD::pongoZoom(int zoom, bool alrededorDelRaton)
{
    Window &w = *m_window;
    zoom = std::clamp(zoom, ZOOMS[0], ZOOMS[std::size(ZOOMS) - 1]);
    if (!m_ed || zoom == m_ed->zoom)
        return;
    const QPoint punto = w.unitsAt(LOC.BOX, w.mousePixel());
    const QPoint vista = w.viewPoint(LOC.BOX, punto.x(), punto.y());
    m_ed->zoom = zoom;
    w.setZoom(zoom);
    acomodoHoja(m_ed->anchoHoja, m_ed->margenHoja, m_ed->minimoHoja);
    acomodoBotones();
    if (alrededorDelRaton)
        w.keepInView(LOC.BOX, punto.x(), punto.y(), vista);
    m_ed->textoZoom = textoDeZoom(zoom);
    w.display(edicion::DROPZOOM);
    platform::Settings::instance().setValue(grupo, claveZoom(m_nombre.clip()), zoom);
    muestroEstado();
    w.redraw();
}

int LISTADOSUPD::zoom() const
{
    return m_ed ? m_ed->zoom : 100;
}

int LISTADOSUPD::zoomGuardado() const
{
    const int z = platform::Settings::instance().value(grupo, claveZoom(m_nombre.clip()), 100).toInt();
    return zoomDeTexto(QString::number(z)) ? z : 100;
}

// Every band box is the anchor of its tab: the controls created there later are
// drawn zoomed around it.
void LISTADOSUPD::anclasDeZoom()
{
    Window &w = *m_window;
    for (int n = 1; n <= 22; ++n) {
        if (n == 21)
            continue;
        w.setZoomAnchor(boxOf(n), boxOf(n));
        w.setZoomAnchor(tab(n), boxOf(n));
    }
    // What the opening has already made on them.
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        const store::QControlesEntry &e = ws.QCONTROLES.at(i);
        if (e.CONTROL)
            w.setZoomAnchor(e.CONTROL, e.BOX);
        if (e.REGION)
            w.setZoomAnchor(e.REGION, e.BOX);
    }
    for (int i = 1; i <= QCONTROLITOS.records(); ++i)
        w.setZoomAnchor(QCONTROLITOS.at(i).CONTROLITO, LOC.BOX);
}

} // namespace dorvel::designer
