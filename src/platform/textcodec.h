#pragma once
// Bytes of a text file into text: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252, the code page older exports and spreadsheets write.
#include <QByteArray>
#include <QString>

namespace dorvel::platform {

// Windows-1252: Latin-1 but for 0x80-0x9F ("€", "…", "“", ...); the five bytes the
// code page leaves unused come out as blanks.
QString fromWindows1252(QByteArrayView bytes);

// UTF-8 if the bytes are valid UTF-8 (a leading byte-order mark dropped), else
// Windows-1252.
QString decodeText(QByteArrayView bytes);

} // namespace dorvel::platform
