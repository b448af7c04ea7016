#pragma once
// The designer's editing layer: zoom, undo and redo, the keyboard, the grid with
// its guides, the rubber band, the status line and the extra commands.  It lies
// over the designer's own routines and never changes how they compute: every
// stored value still comes from dialog units times the divisor.  At 100 % with
// snapping off (the defaults) a drag, a resize or a command stores exactly what it
// stored before this layer.
//
// Its controls on the window "Reporte" are numbered apart from the designed ones.
#include "designer/divisor.h"
#include "platform/text.h"
#include "store/records.h"

#include <QString>
#include <memory>
#include <vector>

class QUndoStack;

namespace dorvel::designer {

namespace edicion {
enum : int {
    BTNDESHACER = 120,
    BTNREHACER,
    DROPZOOM,
    BTNCUADRICULA,
    CHKAJUSTAR,
};
} // namespace edicion

// The zoom steps, in percent.
constexpr int ZOOMS[] = {50, 75, 100, 125, 150, 200, 300, 400};
// The step after (dir > 0) or before (dir < 0) a zoom; the zoom itself at the ends.
int pasoDeZoom(int zoom, int dir);
QString textoDeZoom(int zoom);
int zoomDeTexto(const QString &texto); // 0 when the text is no zoom

// The grid of a report measure, in stored units: its default step in
// ten-thousandths of a stored unit (1 mm, 1/20 inch, 2 points), and the text of a
// length in the measure ("12,50 mm", "1,25 in", "36,00 pt").
int64_t pasoPorDefecto(const QString &medida);
QString enMedida(const QString &medida, int64_t almacenado);
QString unidadDeMedida(const QString &medida);

// A length in stored units put on the grid of step `paso` (ten-thousandths of a
// stored unit), to the nearest line, truncated toward zero to a stored unit.
int32_t alGrid(int64_t almacenado, int64_t paso);

struct Edicion {
    int zoom = 100;
    Text<10> textoZoom{"100 %"};
    int anchoHoja = 0, margenHoja = 100, minimoHoja = 0; // the sheet at 100 %
    // The grid: its step in ten-thousandths of a stored unit, shown, snapping.
    int64_t paso = 0;
    bool verCuadricula = true;
    bool ajustar = false;
    bool guias = true;
    std::unique_ptr<QUndoStack> historia;
    QString nombrePaso;     // what the event being handled does, for the undo text
    bool aplicando = false; // undo or redo is putting a state back
    // The page settings as the last step left them: a bound entry or list writes
    // its value into the page row before its event arrives.
    store::DvlinoRecord ultimaPagina;
    // The rubber band: armed by a press on empty band area.
    bool elastico = false;
    int elasticoX = 0, elasticoY = 0;
    int rectangulo = 0; // its screen control
    bool conCtrl = false;
    int ultimoTocado = 0;
    std::vector<int> yaTocados;
    std::vector<int> guiasEnPantalla;
    Edicion();
    ~Edicion();
};

} // namespace dorvel::designer
