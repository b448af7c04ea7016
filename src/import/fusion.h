#pragma once
// Three-way merge of one control row: the user's layout against the application's
// new declaration of the same control.
//
// base  what the row's stored line declares (read as the import reads a declaration,
//       defaults included): the control as the application gave it last time;
// mio   the row as stored, with whatever the user changed in the designer;
// suyo  what the new declaration gives.
// Per field: mio equal to base takes suyo (the application's change); suyo equal to
// base keeps mio (the user's change); both changed to different values keep mio and
// make a conflict.  Only the layout fields take part (CAMPOSFUSION); the row's
// identity, numbers and band are the caller's.
#include "import/resumen.h"
#include "store/records.h"

#include <QStringList>

namespace dorvel::import {

// The names of the fields merged, in the order they are compared.
const QStringList &CAMPOSFUSION();

struct FUSION {
    bool aplicacion = false; // some field took the application's value
    bool usuario = false;    // some field kept the user's own value
    QList<CONFLICTO> conflictos;
};

// Merges suyo into mio field by field; conflicts name the control by suyo's (the
// declaration's) use name and band.
FUSION FUSIONO(const store::DvlicoRecord &base, store::DvlicoRecord &mio, const store::DvlicoRecord &suyo);

// Whether mio holds a layout field that differs from base: a change of the user's.
bool CAMBIOUSUARIO(const store::DvlicoRecord &base, const store::DvlicoRecord &mio);

// Puts the layout fields of P_FILA back to what its stored line declares.
void RESTAURO(store::DvlicoRecord &P_FILA);

} // namespace dorvel::import
