#pragma once
// Applying a stored layout to a report when it opens.  BUSCODISENO looks the
// report's name up in DVLISTNOMBRES at initialisation; APLICODISENO, right after
// the report has been opened, sets the paper from that row and every stored
// control row on the report's band or control with the row's number
// (DVLICO.IDSECCION).  Nothing is reported and nothing is written.
#include "platform/report/report.h"
#include "store/dictionary.h"
#include "store/historial.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace dorvel::reports {

// The state a running report keeps about its stored layout.
struct DvlocState {
    uint8_t PROCESAR = 0; // a DVLISTNOMBRES row exists for the report's name
};

// Look-up at initialisation: sets DVLOC.PROCESAR.
void BUSCODISENO(store::Dictionary &dic, const QString &P_NOMBRE, DvlocState &DVLOC);

// Application at open (call it only when DVLOC.PROCESAR is set).
void APLICODISENO(store::Dictionary &dic, const QString &P_NOMBRE, platform::report::Report &P_REPORTE);

// A layout held in memory: a page row and control rows, in the order the
// application reads them (DVLICO.KEY04: band name, then the store's own order).
// The designer's preview gives the layout as it is being edited this way.
struct DISENO {
    store::DvlinoRecord DVLINO;
    std::vector<store::DvlicoRecord> FILAS;
};

// The stored layout of P_NOMBRE, rows in KEY04 order; false when no page row exists.
bool LEODISENO(store::Dictionary &dic, const QString &P_NOMBRE, DISENO &P_DISENO);

// The layout of a version the layout history keeps, rows in KEY04 order (band name,
// then row number), without the rows that stand for no control.
DISENO DISENODEVERSION(const store::FilasDeListado &P_VERSION);

// The same application as APLICODISENO, on a layout in memory.
void APLICODISENO(const DISENO &P_DISENO, platform::report::Report &P_REPORTE);

} // namespace dorvel::reports
