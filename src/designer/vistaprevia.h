#pragma once
// "Vista previa": the report as it will print, from the designer (the layout as it
// is being edited) and from the report list (the stored layout).
//
// DISENOENEDICION builds the layout that "Aceptar" would write: the report's stored
// rows in the order the report reads them, each with its working-set entry copied
// over it field by field as the save copies it, and the page row from the buffer the
// designer edits.  Nothing is written and the working set is not touched.
#include "reports/disenoguardado.h"
#include "store/dictionary.h"
#include "store/workingset/workingset.h"

#include <QString>

namespace dorvel::designer {

class LISTADOSUPD;

// The stored rows are read through a context of its own on P_ALMACEN (the data folder),
// so no record buffer of the designer changes.
reports::DISENO DISENOENEDICION(const QString &P_ALMACEN, const store::WorkingSet &ws,
                                const QString &P_NOMBRE, const store::DvlinoRecord &P_DVLINO,
                                int32_t P_LARGOREPORTE);

// Copies the fields "Aceptar" writes from a working-set entry onto its stored row.  A
// detail band stored without width, loaded with the report's (P_LARGOREPORTE) and
// left so, keeps spanning the report width.  Positions beyond what the row holds are
// kept at its limits.
void copioEntrada(store::DvlicoRecord &DVLICO, const store::QControlesEntry &QCONT, int32_t P_LARGOREPORTE);

// P_ALMACEN below is the store the preview reads, as a context names it
// (Context::location(): a data folder or a server's URL).
//
// Opens the preview of the report P_NOMBRE on its own worker; returns at once.
// With P_DISENO, that layout is applied in place of the stored one.
void ABROVISTAPREVIA(const QString &P_ALMACEN, const QString &P_NOMBRE,
                     const reports::DISENO *P_DISENO = nullptr);

// The preview of version P_VERSION of P_NOMBRE as the layout history keeps it
// (P_FILAS, its rows and declaration text), on its own worker; nothing is read from
// the report's stored rows, nothing is written.
void ABROVISTAPREVIAVERSION(const QString &P_ALMACEN, const QString &P_NOMBRE, int P_VERSION,
                            const store::FilasDeListado &P_FILAS);

// The designer's "Vista previa" (and Ctrl+P): the layout as it is being edited.
void VISTAPREVIADISENADOR(LISTADOSUPD &P_DISENADOR, store::Dictionary &dic, const store::WorkingSet &ws);

} // namespace dorvel::designer
