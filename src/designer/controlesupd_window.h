#pragma once
// The description of the dialog "Propiedades", its fields bound to a QCONTROLES
// entry buffer.
#include "platform/screen/description.h"
#include "store/workingset/entries.h"

namespace dorvel::designer {

platform::screen::WindowDescription ventanaPropiedades(store::QControlesEntry &QCONT);

} // namespace dorvel::designer
