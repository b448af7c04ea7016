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
    FileSystemError = 90,
};

// Short description of an error code, in the program's language.
QString errorDescription(int code);

} // namespace dorvel::platform::files
