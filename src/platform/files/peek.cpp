/*
 * Counts the rows of one table in an SQLite file over a short-lived connection with a random name,
 * so it cannot replace a connection registered by other code.
 */
#include "platform/files/peek.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace dorvel::platform::files {

qint64 recordsInFile(const QString &path, const FileDef &def)
{
    if (!QFileInfo(path).isFile())
        return -1;
    const QString name = QStringLiteral("dorvel-peek-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stays -1 if the open or the query fails, so 0 means a table without rows.
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(def.table)) && q.next())
                n = q.value(0).toLongLong();
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection being removed; the block above
    // has ended both.
    QSqlDatabase::removeDatabase(name);
    return n;
}

} // namespace dorvel::platform::files
