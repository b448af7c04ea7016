#pragma once
// What an import run tells whoever watches it: the progress window, the terminal,
// a test.  Calls come on the thread that runs the import.
#include <QString>

namespace dorvel::import {

class OBSERVADOR {
  public:
    virtual ~OBSERVADOR() = default;
    // The text of the progress window: the start of the declaration being stored.
    virtual void PROGRESO(const QString &LOC_PROGRESION) { (void)LOC_PROGRESION; }
    // A report declaration of the named report was read.
    virtual void LISTADO(const QString &NOMBRELISTADO) { (void)NOMBRELISTADO; }
    // A message for the user ("Agregando componentes 7", a write-back error).
    virtual void AVISO(const QString &texto) { (void)texto; }
};

} // namespace dorvel::import
