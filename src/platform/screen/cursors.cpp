#include "cursors.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHash>
#include <QPixmap>

namespace dorvel::platform::screen {

namespace {

QString g_current;

QString baseName(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('~')))
        n.remove(0, 1);
    n = n.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    const int dot = n.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        n.truncate(dot);
    return n.toLower();
}

const QHash<QString, Qt::CursorShape> &builtIn()
{
    static const QHash<QString, Qt::CursorShape> shapes{
        {QStringLiteral("hmove"), Qt::SizeAllCursor},     {QStringLiteral("3dwns"), Qt::SizeVerCursor},
        {QStringLiteral("3dwwe"), Qt::SizeHorCursor},     {QStringLiteral("3dwnesw"), Qt::SizeBDiagCursor},
        {QStringLiteral("3dwnwse"), Qt::SizeFDiagCursor},
    };
    return shapes;
}

struct Choice {
    Qt::CursorShape shape = Qt::ArrowCursor;
    QString file;
};

Choice choose(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.compare(QLatin1String("@arrow"), Qt::CaseInsensitive) == 0)
        return {};
    if (n.compare(QLatin1String("@hand"), Qt::CaseInsensitive) == 0)
        return {Qt::PointingHandCursor, {}};
    if (n.startsWith(QLatin1Char('~')))
        return {builtIn().value(baseName(n), Qt::ArrowCursor), {}};
    if (QFileInfo::exists(n) && !QPixmap(n).isNull())
        return {Qt::BitmapCursor, n};
    return {Qt::PointingHandCursor, {}};
}

} // namespace

void setCursor(const QString &name)
{
    if (name == g_current && (QApplication::overrideCursor() || name.isEmpty()))
        return;
    g_current = name;
    const Choice c = choose(name);
    if (c.shape == Qt::ArrowCursor) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    const QCursor cur = c.shape == Qt::BitmapCursor ? QCursor(QPixmap(c.file)) : QCursor(c.shape);
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(cur);
    else
        QApplication::setOverrideCursor(cur);
}

QString currentCursor()
{
    return g_current;
}

QString cursorShapeOf(const QString &name)
{
    switch (choose(name).shape) {
    case Qt::SizeAllCursor:
        return QStringLiteral("sizeall");
    case Qt::SizeVerCursor:
        return QStringLiteral("sizever");
    case Qt::SizeHorCursor:
        return QStringLiteral("sizehor");
    case Qt::SizeBDiagCursor:
        return QStringLiteral("sizebdiag");
    case Qt::SizeFDiagCursor:
        return QStringLiteral("sizefdiag");
    case Qt::PointingHandCursor:
        return QStringLiteral("hand");
    case Qt::BitmapCursor:
        return QStringLiteral("file");
    default:
        return QStringLiteral("arrow");
    }
}

} // namespace dorvel::platform::screen
