#pragma once
// Command-line arguments as text.
//
// An argument is taken as UTF-8.  One that is not (a file name with a Latin-1 byte,
// made on an older system) cannot become a QString that leads back to the same bytes,
// so Qt would look for another file.  When such an argument names something that
// exists, it is opened once and stands for itself as /dev/fd/N, a name that leads to
// the very same file or folder; otherwise it is decoded as Windows-1252.
#include <QString>

namespace dorvel::platform {

QString argumentText(const char *arg);

} // namespace dorvel::platform
