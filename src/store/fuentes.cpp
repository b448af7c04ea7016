/*
 * Describes the DVLISTFUENTES table to the file layer: created when missing, with a single unique
 * primary key on NOMBRELISTADO, so a report name has at most one row.
 */
#include "store/fuentes.h"

namespace dorvel::store {

platform::files::FileDef DvlifuRecord::definition()
{
    platform::files::FileDef d;
    d.table = QStringLiteral("DVLISTFUENTES");
    d.baseName = QStringLiteral("DVListFuentes");
    d.messageName = QStringLiteral("DVListFuentes");
    d.createWhenMissing = true;
    platform::files::KeyDef k;
    k.label = QStringLiteral("KEY01");
    k.description = QStringLiteral("DVLIFU:Key01");
    k.fields = {QStringLiteral("NOMBRELISTADO")};
    k.unique = true;
    k.primary = true;
    d.keys = {k};
    return d;
}

} // namespace dorvel::store
