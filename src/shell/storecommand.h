#pragma once
// `dorvel store create LUGAR` and `dorvel store copy --from LUGAR --to LUGAR`: a
// store's schema made, a whole store copied (a folder to a server and back).
#include <QStringList>

class QTextStream;

namespace dorvel::shell {

// command: "store" and what follows it; from, to, replace: store copy's options.
int runStoreCommand(const QStringList &command, const QString &from, const QString &to, bool replace,
                    QTextStream &out, QTextStream &err);

} // namespace dorvel::shell
