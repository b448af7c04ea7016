#pragma once
// "Resumen de la importación": what an import run did to the controls of every report
// it read, one row per report and one per control worth naming (conflicts, orphans,
// recovered controls, controls the application changed).  Opened from the end
// message; it closes with "Cerrar" or Esc and deletes itself.
#include "import/resumen.h"

#include <QStringList>
#include <vector>

namespace dorvel::platform::screen {
class Window;
}

namespace dorvel::import {

// The rows of the window: report, band, control, what happened, detail.
std::vector<QStringList> FILASRESUMEN(const RESUMEN &resumen);

// Opens the window (on the GUI thread) and returns it; it deletes itself when closed.
platform::screen::Window *ABRORESUMEN(const RESUMEN &resumen);

} // namespace dorvel::import
