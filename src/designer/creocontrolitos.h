#pragma once
// CREOCONTROLITOS: the eight grab handles around the current control's selection
// region, in handle order 1 to 8 (bottom, top, right, left middle, then the
// bottom-left, bottom-right, top-left and top-right corners).  Each handle is a red
// 3 x 3 region with immediate mouse events; QCONTROLITOS holds either none or the
// eight of one region, so old handles always go before new ones are made.
#include "store/workingset/workingset.h"

#include <QString>

namespace dorvel::platform::screen {
class Window;
}

namespace dorvel::designer {

constexpr int cantidadControlitos = 8;
constexpr int ladoControlito = 3; // dialog units

struct LugarControlito {
    int x = 0;
    int y = 0;
};

// Where handle n goes around a region at x, y of width w and height h (dialog
// units); halves are exact and the sums truncated toward zero.
LugarControlito lugarControlito(int n, int x, int y, int w, int h);
// The cursor shown over handle n.
QString cursorControlito(int n);

// The two values of P_ACCION.
inline const QString accionCrear = QStringLiteral("C");
inline const QString accionBorrar = QStringLiteral("B");

// P_ACCION "C" puts the handles around P_REGION on P_TAB, "B" removes them.
// P_CONTROL, the current control, is not used.
void CREOCONTROLITOS(platform::screen::Window &w, store::QControlitos &QCONTROLITOS, int32_t P_REGION,
                     int32_t P_TAB, int32_t P_CONTROL, const QString &P_ACCION);

// The eight handles there are moved around P_REGION instead of being made again,
// when they are all on P_TAB and each is numbered above `debajo` (made after it,
// so it lies over every control up to that number and takes the mouse there).
// False, and nothing changed, when they cannot be.
bool muevoControlitos(platform::screen::Window &w, store::QControlitos &QCONTROLITOS, int32_t P_REGION,
                      int32_t P_TAB, int32_t debajo);

} // namespace dorvel::designer
