#pragma once
// The designer's cursors, named as the cursor layer names them: a leading "~"
// takes the image built into the program under that file's base name.
#include <QString>

namespace dorvel::designer {

// The move cursor, shown from a press on a control until its release.
inline const QString cursorMover = QStringLiteral("~C:\\Cursores\\Hmove.cur");
// Over a control while nothing is being dragged (no built-in image: the arrow).
inline const QString cursorSobreControl = QStringLiteral("~C:\\Cursores\\hand.cur");
// When a move ends.
inline const QString cursorSuelto = QStringLiteral("~C:\\Cursores\\Hand.cur");
// The standard arrow.
inline const QString cursorFlecha;

// The hand shown when a resize ends: "Hand.cur" in the cursor folder set under
// [Cursores] CarpetaRed of "Dorvel.INI"; the system's hand while that is not set.
QString cursorManoRed();

} // namespace dorvel::designer
