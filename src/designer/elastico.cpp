// Selecting by dragging on empty band area: the rubber band.
//
// A left press on a band box arms it (without Ctrl the marks and handles go at
// once); each move draws the band's rectangle and notes which controls it
// touches; the release marks every control it touched (with Ctrl, beside the
// marks there were) and makes the last one it reached current, with its handles.
// A press and release without a move only clears the marks.
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/screen/fonttext.h"

namespace dorvel::designer {

using namespace platform::screen;
using namespace reporte;

namespace {
bool esCaja(int c)
{
    return (c >= BOXTAB1 && c < BOXTAB1 + 20) || c == BOXTAB22;
}
} // namespace

// The regions of the current band that the rectangle (window units) touches, in
// queue order.
std::vector<int32_t> LISTADOSUPD::tocados(int x0, int y0, int x1, int y1) const
{
    const Window &w = *m_window;
    const int left = std::min(x0, x1), right = std::max(x0, x1);
    const int top = std::min(y0, y1), bottom = std::max(y0, y1);
    std::vector<int32_t> out;
    for (int i : controlesDeLaBanda()) {
        const int r = ws.QCONTROLES.at(i).REGION;
        const int x = w.x(r), y = w.y(r), ancho = std::max(1, w.width(r)), alto = std::max(1, w.height(r));
        if (x <= right && x + ancho > left && y <= bottom && y + alto > top)
            out.push_back(r);
    }
    return out;
}

bool LISTADOSUPD::elastico(const Event &e)
{
    Window &w = *m_window;
    if (!esCaja(e.control) || e.control != LOC.BOX)
        return false;
    Edicion &ed = *m_ed;
    switch (e.type) {
    case EventType::MouseDown:
        if ((e.keyCode & 0xFF) != keys::MouseLeft)
            return false;
        ed.elastico = true;
        ed.elasticoX = e.mouseX;
        ed.elasticoY = e.mouseY;
        ed.conCtrl = (e.keyCode & keys::Ctrl) != 0;
        ed.ultimoTocado = 0;
        ed.yaTocados.clear();
        if (!ed.conCtrl) {
            BORROCONTROLITOS();
            limpioMarcas(0);
            LOC.CONTROL = LOC.REGION = 0;
        }
        return true;
    case EventType::Accepted:
        return true;
    case EventType::MouseMove: {
        if (!ed.elastico)
            return true;
        if (!ed.rectangulo || !w.exists(ed.rectangulo) || w.parentOf(ed.rectangulo) != LOC.TAB) {
            ed.rectangulo = w.create(ControlKind::Region, LOC.TAB);
            w.setColor(ed.rectangulo, colors::Blue);
        }
        const int x = std::min(ed.elasticoX, e.mouseX), y = std::min(ed.elasticoY, e.mouseY);
        w.setGeometry(ed.rectangulo, x, y, std::abs(e.mouseX - ed.elasticoX),
                      std::abs(e.mouseY - ed.elasticoY));
        w.unhide(ed.rectangulo);
        for (int32_t r : tocados(ed.elasticoX, ed.elasticoY, e.mouseX, e.mouseY))
            if (std::find(ed.yaTocados.begin(), ed.yaTocados.end(), r) == ed.yaTocados.end()) {
                ed.yaTocados.push_back(r);
                ed.ultimoTocado = r;
            }
        return true;
    }
    case EventType::MouseUp: {
        if (!ed.elastico)
            return true;
        ed.elastico = false;
        if (ed.rectangulo && w.exists(ed.rectangulo))
            w.setHidden(ed.rectangulo, true);
        const std::vector<int32_t> dentro = tocados(ed.elasticoX, ed.elasticoY, e.mouseX, e.mouseY);
        if (dentro.empty())
            return true;
        int32_t actual = ed.ultimoTocado;
        if (std::find(dentro.begin(), dentro.end(), actual) == dentro.end())
            actual = dentro.back();
        for (int32_t r : dentro) {
            LOC.REGION = r;
            AGREGOCOLAMARCA();
        }
        LOC.REGION = actual;
        for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
            if (ws.QCONTROLES.at(i).REGION == actual)
                LOC.CONTROL = ws.QCONTROLES.at(i).CONTROL;
        if (ws.QCONTROLESMARCADOS.records() > 1)
            pintoMarcas();
        else
            w.setColor(actual, colors::Silver);
        CREOCONTROLITOS(QStringLiteral("C"));
        w.select(SHEETAREA);
        w.redraw();
        return true;
    }
    default:
        return false;
    }
}

} // namespace dorvel::designer
