#pragma once
// What one import run did, for the end message and the command line's last line.
#include <QString>

namespace dorvel::import {

struct RESUMEN {
    enum FIN {
        LEIDO,           // the file was read to its end
        ARCHIVOILEGIBLE, // the file could not be opened or read
        ALMACENINUTIL,   // the layout store could not be opened or written
    };

    FIN fin = LEIDO;
    QString motivo; // for ARCHIVOILEGIBLE and ALMACENINUTIL: what failed, naming the file

    int listados = 0;     // REPORT declarations read
    int secciones = 0;    // band rows added (the report's own row included)
    int agregados = 0;    // control rows added
    int coincidentes = 0; // control rows of an earlier import matched again
    int rechazados = 0;   // rows the store refused (bands and pages kept from before included)

    bool exito() const { return fin == LEIDO; }
    // "2 listados, 12 secciones agregadas, ..." for the command line.
    QString texto() const;
};

} // namespace dorvel::import
