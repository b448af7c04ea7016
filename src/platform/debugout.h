#pragma once
// Trace lines for the system's debug output.  They have no other effect; set
// DORVEL_TRACE=1 to see them on standard error.
#include <QString>

namespace dorvel::platform {

void trace(const QString &line);
// Whether trace() shows its lines anywhere: a caller that builds a costly line asks first.
bool tracing();

} // namespace dorvel::platform
