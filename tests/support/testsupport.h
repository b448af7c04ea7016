#pragma once
#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace dorvel::test {

// Root of the source tree (for samples/ and fixtures).
QString sourceDir();

// Path of a file under samples/.
QString samplePath(const QString &name);

// Writes text (UTF-8) to dir/name and returns the full path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &contents);
QString writeFile(const QString &dir, const QString &name, const QByteArray &contents);

// Saves what the widget shows as DIR/name.png when DORVEL_SHOTS names a folder DIR
// (for looking at windows under test); does nothing otherwise.
void shot(QWidget &widget, const QString &name);

} // namespace dorvel::test
