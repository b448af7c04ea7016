/*
 * Helpers that find the source tree and its samples, write files for a test and save pictures of
 * widgets on request.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace dorvel::test {

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("DORVEL_SOURCE_DIR");
    // The environment wins over the path compiled into the binary, so a moved source tree needs no
    // rebuild.
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(DORVEL_TEST_SOURCE_DIR);
}

QString samplePath(const QString &name)
{
    return QDir(sourceDir()).filePath(QStringLiteral("samples/") + name);
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &contents)
{
    return writeFile(dir.path(), name, contents);
}

QString writeFile(const QString &dir, const QString &name, const QByteArray &contents)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(contents);
    return path;
}

void shot(QWidget &widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("DORVEL_SHOTS");
    if (dir.isEmpty())
        return;
    // Saving an image doesn't create folders, so the whole path is made first.
    QDir().mkpath(dir);
    widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace dorvel::test
