#pragma once
// CREOCONTROL: (re)creates the two screen controls of the QCONTROLES entry in the
// buffer: the control drawn as it prints, and over it the selection region through
// which the designer takes the mouse.  Positions are the band box's plus the
// stored values divided by the scale.  The entry is written back in place.
#include "designer/divisor.h"
#include "store/workingset/workingset.h"

#include <QString>

namespace dorvel::platform::screen {
class Window;
}

namespace dorvel::designer {

// Screen sizes an entry takes when its stored size is 0.
constexpr int altoPorDefecto = 15;
constexpr int largoPorDefecto = 20;
// A line's selection region sits this far above the line (dialog units).
constexpr int alzadoLinea = 5;

void CREOCONTROL(platform::screen::Window &w, store::QControles &QCONTROLES, const QString &P_USE,
                 const QString &P_TIPODATO, int32_t P_TAB, int32_t P_BOX, Divisor P_DIVISOR);

// The entry in the buffer shown on the screen controls it names, moved, resized
// and restyled in place, as CREOCONTROL would draw it; they keep their numbers and
// their place in the stacking order.  `comoSeVe` is the entry as those controls
// show it now: when they are gone, or they show another kind, use name or image,
// or lie on another tab, CREOCONTROL makes them again and the result is false.
// The entry is written back in place.
bool acomodoControl(platform::screen::Window &w, store::QControles &QCONTROLES,
                    const store::QControlesEntry &comoSeVe, int32_t P_TAB, int32_t P_BOX, Divisor P_DIVISOR);

} // namespace dorvel::designer
