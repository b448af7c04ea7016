#pragma once
// The designer's working set and the program-wide globals.
//
// WorkingSet holds what each tool instance (the report list and the designer it
// opens) has of its own: the queues QSECCIONES, QCONTROLES and QCONTROLESMARCADOS
// and the window manager's request and response codes.  Every tool builds one, so
// two report lists open at the same time never share them.  The grab-handle queue
// QCONTROLITOS belongs to each open designer, and so does the name of the report it
// edits: the designer copies GLO.NOMBRELISTADO when it opens and works on that copy.
//
// GLO is one object for the process.  It is written on the GUI thread (the report
// list, the import's file dialog, the frame); a worker that needs a value gets it
// before it starts.
#include "entries.h"
#include "queue.h"

namespace dorvel::store {

using QSecciones = Queue<QSeccionesEntry>;
using QControles = Queue<QControlesEntry>;
using QControlesMarcados = Queue<QControlesMarcadosEntry>;
using QControlitos = Queue<QControlitosEntry>;

// Requests and responses of the window manager between a browse and its update.
enum Request : uint8_t {
    NoRequest = 0,
    InsertRecord = 1,
    ChangeRecord = 2,
    DeleteRecord = 3,
    ViewRecord = 4
};
enum Response : uint8_t { NoResponse = 0, RequestCompleted = 1, RequestCancelled = 2 };

struct WorkingSet {
    QSecciones QSECCIONES;
    QControles QCONTROLES;
    QControlesMarcados QCONTROLESMARCADOS;
    QSeccionesEntry &QSEC = QSECCIONES.buffer;
    QControlesEntry &QCONT = QCONTROLES.buffer;
    QControlesMarcadosEntry &QCONM = QCONTROLESMARCADOS.buffer;

    uint8_t GlobalRequest = NoRequest;
    uint8_t GlobalResponse = NoResponse;
    int32_t VCRRequest = 0;

    WorkingSet() = default;
    WorkingSet(const WorkingSet &) = delete;
    WorkingSet &operator=(const WorkingSet &) = delete;
};

struct Globals {
    Text<50> NOMBRELISTADO;     // the report the list hands to the designer
    CString<100> NOMBREARCHIVO; // the TXA file chosen for the import
    int32_t CODIGO = 0;         // last notification of the frame
    int32_t THREAD = 0;
    int32_t PARAMETRO = 0;
};

extern Globals GLO;

} // namespace dorvel::store
