#pragma once
// DVLISTFUENTES (file DVListFuentes): the declaration text of every imported report,
// kept beside the five files of the layout store so that their schema never
// changes.  One row per report name: the report section as the import read it, with
// its continuation lines joined (one declaration per line), where each declaration
// began in the file, when and from which file it was imported.  The import replaces
// the row on every run; deleting a report deletes it with the report's other rows.
#include "platform/files/filedef.h"
#include "platform/text.h"

#include <QString>

namespace dorvel::store {

struct DvlifuRecord {
    Text<50> NOMBRELISTADO;
    QString SECCION;    // the joined declarations, one per line ("\n" between them)
    QString LINEAS;     // the file line each declaration began on, comma separated
    Text<19> IMPORTADO; // local time of the import, "yyyy-MM-dd HH:mm:ss"
    Text<255> ARCHIVO;  // the file it was read from

    static constexpr int KEY01 = 0;

    template <class V> void visit(V &&v)
    {
        v("NOMBRELISTADO", NOMBRELISTADO);
        v("SECCION", SECCION);
        v("LINEAS", LINEAS);
        v("IMPORTADO", IMPORTADO);
        v("ARCHIVO", ARCHIVO);
    }
    static platform::files::FileDef definition();
};

} // namespace dorvel::store
