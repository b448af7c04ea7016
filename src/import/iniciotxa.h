#pragma once
// The two ways in to the TXA import.
#include <QString>

class QTextStream;

namespace dorvel::import {

// "Leer TXA": asks for the file ("Elegir el archivo a procesar"), then imports it on a
// worker thread of its own with the progress window "Procesando..." and returns at
// once; the end message follows when the import is done.  Cancelling the file choice
// ends it silently.  Call on the GUI thread.
void startPROCESOTXA();

// `dorvel import [--json] FILE`: the same import without a display, into the data
// folder (platform::dataFolder()).  Each report read is named on `out`, then what
// became of its controls (conflicts, orphans and recovered controls named); the last
// line of `out` sums up the run.  With `json` the summary alone goes to `out`, as one
// JSON document.  Failures and messages go to `err`.  Returns 0 when the file was
// read, 2 when it could not be opened or read, 3 when the layout store could not be
// opened or written.
int runImportCommand(const QString &path, QTextStream &out, QTextStream &err, bool json = false);

} // namespace dorvel::import
