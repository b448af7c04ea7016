#pragma once
// Error codes of the keyed file layer.  0 is success; the others keep the numbers
// that the program's messages have always shown.
#include <QString>

namespace dorvel::platform::files {

enum Error : int {
    NoError = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    RecordNotAvailable = 33, // end of a sequential read, or no current record
    RecordNotFound = 35,     // keyed fetch found nothing
    DuplicateKey = 40,
    InvalidFile = 47,  // not a data file of this layout
    FileIsLocked = 32, // another writer kept the file busy past the timeout
    DiskError = 30,    // the disk failed a read or a write
    DiskFull = 39,     // no room left on the disk
    FileSystemError = 90,
    ConnectionLost = 91, // the server's connection went away (made again on the next open)
};

// Short description of an error code, in the program's language.
QString errorDescription(int code);

// What the user can do after a failure of the store with this code, as a sentence;
// empty for codes that are no failure of the store, and for a busy store, whose
// text says it.
QString remedyOf(int code);

// One message for a failure of the store, each part a sentence and the empty ones
// left out: what could not be done ("No se grabó el diseño del listado LClientes"),
// what became of the data ("El listado quedó como estaba"), what happened (`cause`:
// the errorText() or lastError() of the file layer, which names the file) and what
// the user can do (remedyOf(code)).
QString storeFailureMessage(const QString &what, const QString &kept, int code, const QString &cause);

} // namespace dorvel::platform::files
