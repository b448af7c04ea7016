#pragma once
// The description of the designer's window "Reporte".
#include "designer/listadosupd.h"
#include "platform/screen/description.h"

namespace dorvel::store {
struct DvlinoRecord;
}

namespace dorvel::designer {

platform::screen::WindowDescription ventanaReporte(LISTADOSUPD::Loc &LOC, store::DvlinoRecord &DVLINO);

} // namespace dorvel::designer
