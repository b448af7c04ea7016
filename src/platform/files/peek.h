#pragma once
// A look into a keyed file that no context has open: how many records it holds
// (the customer table, before a new one replaces it).
#include "platform/files/filedef.h"

namespace dorvel::platform::files {

// Records in def's table of the file at path, read on a connection of its own that
// writes nothing; -1 when the file does not exist or is not that file.
qint64 recordsInFile(const QString &path, const FileDef &def);

} // namespace dorvel::platform::files
