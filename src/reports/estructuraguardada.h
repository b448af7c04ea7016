#pragma once
// LEOESTRUCTURA: the report structure of a stored report, as the report engine
// builds it from the report's declarations.
//
// The two reports of the program carry their own structure.  Any other report is
// read from the declaration text the import kept in DVLISTFUENTES, each declaration
// with the line of the file it began on.  A report imported before that text was
// kept falls back to its control rows: each row's declaration (DVLICO.LINE) in the
// order of its number, which holds only the bands and the controls that have a use
// name; the structure says so in its notes.
#include "platform/report/report.h"
#include "store/dictionary.h"
#include "store/historial.h"

#include <QString>
#include <QStringList>

namespace dorvel::reports {

struct ESTRUCTURA {
    enum ORIGEN { NINGUNO, PROPIA, DECLARACION, FILAS };
    ORIGEN origen = NINGUNO;
    platform::report::Report reporte; // not yet opened
    QString archivo;                  // the file the declarations were read from
    QString error;                    // why there is no structure (origen NINGUNO)
    QStringList avisos;               // what the engine read but does not print, and why
};

// Whether P_NOMBRE has a page row; the structure is only read for stored reports.
bool ESTAGUARDADO(store::Dictionary &dic, const QString &P_NOMBRE);

ESTRUCTURA LEOESTRUCTURA(store::Dictionary &dic, const QString &P_NOMBRE);
// The structure of a version the layout history keeps: from the version's own
// declaration text, else from its own control rows, as above; the store is not read.
ESTRUCTURA LEOESTRUCTURA(const QString &P_NOMBRE, const store::FilasDeListado &P_VERSION);

} // namespace dorvel::reports
