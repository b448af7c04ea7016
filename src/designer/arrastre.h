#pragma once
// Arrastre: the drag in progress in one designer, in the variables the designer's
// rules name (LOC.MARCO and the rest live here, not among the other LOC values).
//
// Two drags, at most one at a time, each armed by a press and ended by the release:
//   - a move, armed by a press on a selection region (VEOPOSICION, manejocontroles.cpp),
//     followed and ended by MUEVOCONTROL / SUELTACONTROL (muevocontrol.cpp); a tab
//     change also ends it (nuevoTab);
//   - a resize, armed by a press on a grab handle and followed and ended by
//     MODIFICOCONTROL / SUELTOCONTROL (modificotamanio.cpp).
// The designer (LISTADOSUPD) holds the one instance; nothing else writes it.
// Mouse positions and differences are in dialog units of the window.
#include "platform/text.h"

#include <cstdint>

namespace dorvel::designer {

struct Arrastre {
    // Moving.
    uint8_t MARCO = 0;                    // 1 from the press on a region until its release
    int32_t CLICKPOSX = 0, CLICKPOSY = 0; // mouse at the press
    int32_t DIFX = 0, DIFY = 0;           // stored position ÷ D − mouse at the press
    Decimal<11, 2> MOVIDOX, MOVIDOY;      // the move in stored units, at the release
    // Resizing.
    uint8_t MARCOCONTROLITO = 0;                    // 1 from the press on a handle until its release
    int32_t XCONTROLITO = 0, YCONTROLITO = 0;       // mouse at the press
    int32_t XDIFCONTROLITO = 0, YDIFCONTROLITO = 0; // mouse now − at the press
    int32_t XDIFANTERIOR = 0, YDIFANTERIOR = 0;     // the same at the previous move
};

} // namespace dorvel::designer
