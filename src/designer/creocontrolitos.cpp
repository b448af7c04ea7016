/*
 * Makes, moves and removes the handles of the selected region. A handle's place depends only on
 * its number and the region's rectangle. The queue is filled in handle order, so record n is
 * handle n, and moving relies on that. Moving checks the whole set before touching it, so that a
 * refusal leaves the old handles as they were.
 */
#include "creocontrolitos.h"

#include "platform/screen/fonttext.h"
#include "platform/screen/window.h"

namespace dorvel::designer {

namespace screen = platform::screen;

namespace {
// a + b ÷ 2 + c, the half exact, the result's integer part.
int conMitad(int a, int b, int c)
{
    // Doubling the sum keeps the half until one final division, and 64 bits keep the doubling from
    // overflowing. -10, 5, -1 gives -17 / 2 = -8, where halving 5 first would give -9.
    return static_cast<int>((2LL * a + b + 2LL * c) / 2);
}
} // namespace

// For a region at 10, 20 of 40 x 12, handle 1 goes to 29, 30 and handle 6 to 49, 30. A number
// outside 1 to 8 gives 0, 0.
LugarControlito lugarControlito(int n, int x, int y, int w, int h)
{
    switch (n) {
    case 1:
        return {conMitad(x, w, -1), y + h - 2};
    case 2:
        return {conMitad(x, w, -1), y - 1};
    case 3:
        return {x + w - 1, conMitad(y, h, -1)};
    case 4:
        return {x - 1, conMitad(y, h, -1)};
    case 5:
        return {x - 1, y + h - 2};
    case 6:
        return {x + w - 1, y + h - 2};
    case 7:
        return {x - 1, y - 1};
    case 8:
        return {x + w - 1, y - 1};
    default:
        return {};
    }
}

// Handles on opposite sides or corners share a cursor, since they pull along the same line.
QString cursorControlito(int n)
{
    switch (n) {
    case 1:
    case 2:
        return QStringLiteral("~C:\\Cursores\\3dwns.cur");
    case 3:
    case 4:
        return QStringLiteral("~C:\\Cursores\\3dwwe.cur");
    case 5:
    case 8:
        return QStringLiteral("~C:\\Cursores\\3dwnesw.cur");
    case 6:
    case 7:
        return QStringLiteral("~C:\\Cursores\\3dwnwse.cur");
    default:
        return {};
    }
}

void CREOCONTROLITOS(screen::Window &w, store::QControlitos &QCONTROLITOS, int32_t P_REGION, int32_t P_TAB,
                     int32_t P_CONTROL, const QString &P_ACCION)
{
    (void)P_CONTROL;
    // The handles' control numbers are read from the queue, so they must be destroyed before it is
    // freed.
    for (int i = 1; i <= QCONTROLITOS.records(); ++i) {
        QCONTROLITOS.get(i);
        w.destroy(QCONTROLITOS.buffer.CONTROLITO);
    }
    QCONTROLITOS.free();
    QCONTROLITOS.clearBuffer();
    if (P_ACCION != accionCrear)
        return;
    const int x = w.x(P_REGION), y = w.y(P_REGION), ancho = w.width(P_REGION), alto = w.height(P_REGION);
    for (int n = 1; n <= cantidadControlitos; ++n) {
        const int c = w.create(screen::ControlKind::Region, P_TAB);
        const LugarControlito l = lugarControlito(n, x, y, ancho, alto);
        w.setGeometry(c, l.x, l.y, ladoControlito, ladoControlito);
        w.setColor(c, screen::colors::Red);
        w.setFill(c, screen::colors::Red);
        w.setImmediate(c, true);
        w.unhide(c);
        QCONTROLITOS.buffer.REGION = P_REGION;
        QCONTROLITOS.buffer.CONTROLITO = c;
        QCONTROLITOS.add();
    }
    w.redraw();
}

bool muevoControlitos(screen::Window &w, store::QControlitos &QCONTROLITOS, int32_t P_REGION, int32_t P_TAB,
                      int32_t debajo)
{
    if (QCONTROLITOS.records() != cantidadControlitos || !w.exists(P_REGION))
        return false;
    for (int i = 1; i <= QCONTROLITOS.records(); ++i) {
        const int c = QCONTROLITOS.at(i).CONTROLITO;
        if (c <= debajo || !w.exists(c) || w.parentOf(c) != P_TAB)
            return false;
    }
    const int x = w.x(P_REGION), y = w.y(P_REGION), ancho = w.width(P_REGION), alto = w.height(P_REGION);
    for (int n = 1; n <= cantidadControlitos; ++n) {
        // Loads the whole record, so that put() below rewrites it with only REGION changed.
        QCONTROLITOS.get(n);
        const int c = QCONTROLITOS.buffer.CONTROLITO;
        const LugarControlito l = lugarControlito(n, x, y, ancho, alto);
        w.setGeometry(c, l.x, l.y, ladoControlito, ladoControlito);
        w.unhide(c);
        QCONTROLITOS.buffer.REGION = P_REGION;
        QCONTROLITOS.put();
    }
    w.redraw();
    return true;
}

} // namespace dorvel::designer
