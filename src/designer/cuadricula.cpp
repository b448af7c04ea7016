// The grid of the band area and the guides of a drag.
//
// The grid is in the report's measure: its step is held in ten-thousandths of a
// stored unit (1 mm for MM, 1/20 inch for THOUS, 2 points for POINTS by default),
// drawn as dots on the band boxes, and kept per measure in "Dorvel.INI" with the
// switches that show it and snap to it.  While snapping (and Alt is not held) a
// dragged control's stored place, or a resized control's moved edges, land on the
// nearest grid line; every other marked control moves by the same amount.  While
// dragging, a guide shows when the outline's edge or centre is where another
// control's edge or centre is on the screen.
#include "designer/edicion.h"
#include "designer/listadosupd.h"
#include "platform/screen/fonttext.h"
#include "platform/settings.h"
#include "store/dictionary.h"
#include "store/tipodato.h"

namespace dorvel::designer {

using namespace platform::screen;
namespace tipodato = store::tipodato;
using namespace reporte;

namespace {
const QString grupo = QStringLiteral("Disenador");

enum : int { PROMPTPASO = 1, ENTRYPASO, CHKVER, CHKAJUSTE, CHKGUIAS, BTNACEPTAR, BTNCANCELAR };
} // namespace

int64_t pasoPorDefecto(const QString &medida)
{
    const QString m = medida.trimmed().toUpper();
    if (m == QLatin1String("MM"))
        return 1 * Divisor::scale;
    if (m == QLatin1String("POINTS"))
        return 2 * Divisor::scale;
    return 50 * Divisor::scale; // 1/20 inch in thousandths
}

QString unidadDeMedida(const QString &medida)
{
    const QString m = medida.trimmed().toUpper();
    if (m == QLatin1String("MM"))
        return QStringLiteral("mm");
    if (m == QLatin1String("POINTS"))
        return QStringLiteral("pt");
    return QStringLiteral("in");
}

QString enMedida(const QString &medida, int64_t v)
{
    // Thousandths of an inch are shown in inches; mm and points as they are.
    const bool pulgadas = unidadDeMedida(medida) == QLatin1String("in");
    const int64_t centesimas = pulgadas ? (v >= 0 ? (v + 5) / 10 : (v - 5) / 10) : v * 100;
    const int64_t a = centesimas < 0 ? -centesimas : centesimas;
    return QStringLiteral("%1%2,%3 %4")
        .arg(centesimas < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'))
        .arg(unidadDeMedida(medida));
}

int32_t alGrid(int64_t v, int64_t paso)
{
    if (paso <= 0)
        return toLong(v);
    const int64_t x = v * Divisor::scale;
    const int64_t mitad = paso / 2;
    const int64_t n = x >= 0 ? (x + mitad) / paso : -((-x + mitad) / paso);
    return toLong(n * paso / Divisor::scale);
}

void LISTADOSUPD::leoCuadricula()
{
    auto &s = platform::Settings::instance();
    const QString medida = DVLINO.MEDIDA.clip().toUpper();
    const int64_t porDefecto = pasoPorDefecto(medida);
    m_ed->paso = s.value(grupo, QStringLiteral("Cuadricula_") + medida, qlonglong(porDefecto)).toLongLong();
    if (m_ed->paso <= 0)
        m_ed->paso = porDefecto;
    m_ed->verCuadricula = s.value(grupo, QStringLiteral("VerCuadricula"), true).toBool();
    m_ed->ajustar = s.value(grupo, QStringLiteral("Ajustar"), false).toBool();
    m_ed->guias = s.value(grupo, QStringLiteral("Guias"), true).toBool();
    dibujoCuadricula();
}

void LISTADOSUPD::guardoCuadricula()
{
    auto &s = platform::Settings::instance();
    s.setValue(grupo, QStringLiteral("Cuadricula_") + DVLINO.MEDIDA.clip().toUpper(), qlonglong(m_ed->paso));
    s.setValue(grupo, QStringLiteral("VerCuadricula"), m_ed->verCuadricula);
    s.setValue(grupo, QStringLiteral("Ajustar"), m_ed->ajustar);
    s.setValue(grupo, QStringLiteral("Guias"), m_ed->guias);
    s.flush();
}

// The grid on every band box, its step in dialog units.
void LISTADOSUPD::dibujoCuadricula()
{
    Window &w = *m_window;
    const int64_t d = LOC.DIVISOR.tenThousandths();
    const double du = d > 0 ? double(m_ed->paso) / double(d) : 0;
    for (int n = 1; n <= 22; ++n)
        if (n != 21)
            w.setGrid(boxOf(n), m_ed->verCuadricula ? du : 0);
}

// The small dialog "Cuadrícula": the step in the report's measure and the switches.
void LISTADOSUPD::pidoCuadricula()
{
    const QString medida = DVLINO.MEDIDA.clip();
    Text<20> paso(QString::number(double(m_ed->paso) / Divisor::scale, 'g', 6)
                      .replace(QLatin1Char('.'), QLatin1Char(',')));
    uint8_t ver = m_ed->verCuadricula, ajuste = m_ed->ajustar, guias = m_ed->guias;
    WindowDescription s;
    s.title = QStringLiteral("Cuadrícula");
    s.width = 180;
    s.height = 92;
    s.add(ControlKind::Prompt, PROMPTPASO, 8, 10, 70, 10,
          QStringLiteral("Paso (%1):")
              .arg(unidadDeMedida(medida) == QLatin1String("in") ? QStringLiteral("milésimas de pulgada")
                                                                 : unidadDeMedida(medida)));
    s.add(ControlKind::Entry, ENTRYPASO, 100, 8, 50, 12).withUse(bind(paso));
    s.add(ControlKind::CheckBox, CHKVER, 8, 26, 160, 10, QStringLiteral("Mostrar la cuadrícula"))
        .withUse(bind(ver));
    s.add(ControlKind::CheckBox, CHKAJUSTE, 8, 39, 160, 10, QStringLiteral("Ajustar a la cuadrícula"))
        .withUse(bind(ajuste));
    s.add(ControlKind::CheckBox, CHKGUIAS, 8, 52, 160, 10, QStringLiteral("Guías al arrastrar"))
        .withUse(bind(guias));
    s.add(ControlKind::Button, BTNACEPTAR, 72, 72, 50, 14, QStringLiteral("Aceptar")).isDefault = true;
    s.add(ControlKind::Button, BTNCANCELAR, 126, 72, 50, 14, QStringLiteral("Cancelar"));
    Window dlg(s);
    bool aceptado = false;
    dlg.onEvent([&](const Event &e) {
        if (e.type == EventType::Accepted && (e.control == BTNACEPTAR || e.control == BTNCANCELAR)) {
            dlg.update();
            aceptado = e.control == BTNACEPTAR;
            dlg.close();
        } else if (e.type == EventType::CloseWindow) {
            dlg.close();
        }
    });
    dlg.run(m_window.get());
    if (!aceptado)
        return;
    bool ok = false;
    const double v = QString(paso.clip()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && v > 0)
        m_ed->paso = std::max<int64_t>(1, int64_t(v * Divisor::scale + 0.5));
    m_ed->verCuadricula = ver != 0;
    m_ed->ajustar = ajuste != 0;
    m_ed->guias = guias != 0;
    m_window->display(edicion::CHKAJUSTAR);
    guardoCuadricula();
    dibujoCuadricula();
}

// Whether this event's drag lands on the grid: snapping on, Alt not held.
bool LISTADOSUPD::ajustando() const
{
    return m_ed && m_ed->ajustar && (m_window->event().modifiers & keys::Alt) == 0;
}

int32_t LISTADOSUPD::alaGrilla(int64_t almacenado) const
{
    return alGrid(almacenado, m_ed ? m_ed->paso : 0);
}

// The moved edges of a resize by handle n, put on the grid.
void LISTADOSUPD::ajustoBordes(int n)
{
    if (!ajustando())
        return;
    const bool izquierda = n == 4 || n == 5 || n == 7, arriba = n == 2 || n == 7 || n == 8;
    const bool derecha = n == 3 || n == 6 || n == 8, abajo = n == 1 || n == 5 || n == 6;
    if (izquierda) {
        const int64_t borde = int64_t(QCONT.POSICIONX) + QCONT.LARGO;
        QCONT.POSICIONX = alaGrilla(QCONT.POSICIONX);
        QCONT.LARGO = toLong(borde - QCONT.POSICIONX);
    }
    if (arriba) {
        const int64_t borde = int64_t(QCONT.POSICIONY) + QCONT.ALTO;
        QCONT.POSICIONY = alaGrilla(QCONT.POSICIONY);
        QCONT.ALTO = toLong(borde - QCONT.POSICIONY);
    }
    if (derecha)
        QCONT.LARGO = toLong(alaGrilla(int64_t(QCONT.POSICIONX) + QCONT.LARGO) - int64_t(QCONT.POSICIONX));
    if (abajo)
        QCONT.ALTO = toLong(alaGrilla(int64_t(QCONT.POSICIONY) + QCONT.ALTO) - int64_t(QCONT.POSICIONY));
    ws.QCONTROLES.put();
}

// The guides of the outline being dragged (region r): a vertical one where its
// left, centre or right is another control's, a horizontal one likewise.
void LISTADOSUPD::muestroGuias(int r)
{
    Window &w = *m_window;
    escondoGuias();
    if (!m_ed->guias || !r || !w.exists(r))
        return;
    const int x = w.x(r), y = w.y(r), ancho = w.width(r), alto = w.height(r);
    const int xs[] = {x, x + ancho / 2, x + ancho}, ys[] = {y, y + alto / 2, y + alto};
    int gx = INT_MIN, gy = INT_MIN;
    for (int i = 1; i <= ws.QCONTROLES.records() && (gx == INT_MIN || gy == INT_MIN); ++i) {
        const store::QControlesEntry &e = ws.QCONTROLES.at(i);
        if (!e.REGION || e.REGION == r || e.TAB != LOC.TAB || e.TIPOCONTROL == tipodato::detail ||
            w.hidden(e.REGION))
            continue;
        const int ox = w.x(e.REGION), oy = w.y(e.REGION), ow = w.width(e.REGION), oh = w.height(e.REGION);
        for (int a : {ox, ox + ow / 2, ox + ow})
            for (int b : xs)
                if (gx == INT_MIN && a == b)
                    gx = a;
        for (int a : {oy, oy + oh / 2, oy + oh})
            for (int b : ys)
                if (gy == INT_MIN && a == b)
                    gy = a;
    }
    const int bx = w.x(LOC.BOX), by = w.y(LOC.BOX), bw = w.width(LOC.BOX), bh = w.height(LOC.BOX);
    // Two lines, made once per tab and moved along.
    auto &g = m_ed->guiasEnPantalla;
    if (g.size() != 2 || w.parentOf(g[0]) != LOC.TAB || !w.exists(g[0]) || !w.exists(g[1])) {
        for (int c : g)
            w.destroy(c);
        g.clear();
        for (int i = 0; i < 2; ++i) {
            const int c = w.create(ControlKind::Line, LOC.TAB);
            w.setColor(c, 0xD77800); // a blue that no border of the designer uses
            w.setLineWidth(c, 1);
            g.push_back(c);
        }
    }
    if (gx != INT_MIN) {
        w.setGeometry(g[0], gx, std::min(by, y), 0, std::max(by + bh, y + alto) - std::min(by, y));
        w.unhide(g[0]);
    }
    if (gy != INT_MIN) {
        w.setGeometry(g[1], std::min(bx, x), gy, std::max(bx + bw, x + ancho) - std::min(bx, x), 0);
        w.unhide(g[1]);
    }
}

void LISTADOSUPD::escondoGuias()
{
    for (int g : m_ed->guiasEnPantalla)
        m_window->setHidden(g, true);
}

} // namespace dorvel::designer
