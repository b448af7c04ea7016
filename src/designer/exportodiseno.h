#pragma once
// "Exportar diseño..." and "Importar diseño..." of "Listados": one report's layout to
// a layout file and a layout file into the store (import/llevodiseno.h), through the
// platform's file dialogs, with the summary of an import in a window of its own.
#include "import/llevodiseno.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace dorvel::store {
class Dictionary;
}
namespace dorvel::platform::screen {
class Window;
}

namespace dorvel::designer {

// Asks where to write the layout of report `nombre` (a save dialog offering
// "NOMBRE.json" in the folder used last), writes it and says so, or why not.
// Cancelling the dialog does nothing.
void pidoYExportoDiseno(store::Dictionary &dic, const QString &nombre, platform::screen::Window &sobre);

// Asks for a layout file, carries it into the store and shows what was carried
// ("Diseño importado", modal over `sobre`).  `ocupado` answers whether a report is
// being edited in a designer: its layout is then not touched.  Returns true when the
// store changed.
bool pidoEImportoDiseno(store::Dictionary &dic, platform::screen::Window &sobre,
                        const std::function<bool(const QString &)> &ocupado);

// The lines above the summary window's list: where from, the controls, the page and bands.
QStringList lineasResumenDiseno(const import::RESUMENDISENO &resumen);
// The rows of the summary window: band, control, what became of it, detail.
std::vector<QStringList> filasResumenDiseno(const import::RESUMENDISENO &resumen);

} // namespace dorvel::designer
