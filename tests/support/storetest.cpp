/*
 * Gives each test store its place to live: a plain folder, or a freshly named PostgreSQL schema
 * that the constructor creates and fills with tables and the destructor drops. The schema name is
 * the shared state: while it is empty, the location is the folder and there is nothing to drop.
 * Statements go through short-lived connections, one per call, and their failures are reported as
 * test failures.
 */
#include "storetest.h"

#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/storeaddress.h"
#include "platform/files/storecopy.h"
#include "store/records.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace dorvel::test {

namespace {

// A connection to the test server, with search_path on `schema` when given.
template <class F> bool conServidor(const QString &schema, F &&f)
{
    platform::files::StoreAddress a;
    QString error;
    if (!platform::files::StoreAddress::parse(servidorDePrueba(), &a, &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    // Qt keeps connections in a registry by name, and adding a name already in use replaces that
    // connection, so each call takes a fresh one.
    const QString name = QStringLiteral("prueba-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stays false when the connection can't be opened, so callers see the same result as for a
    // failed statement.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(a.host);
        if (a.port >= 0)
            db.setPort(a.port);
        db.setDatabaseName(a.database);
        db.setUserName(a.user);
        if (!schema.isEmpty())
            db.setConnectOptions(QStringLiteral("options='-csearch_path=%1'").arg(schema));
        if (!db.open()) {
            ADD_FAILURE() << "no se puede conectar con el servidor de prueba: "
                          << db.lastError().text().toStdString();
        } else {
            ok = f(db);
        }
        // The block ends before removeDatabase() because Qt requires that no QSqlDatabase handle
        // to the connection is still alive at that point.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool ejecuto(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Silences server notices, such as the list of objects a DROP ... CASCADE takes with it.
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return false;
    }
    return true;
}

} // namespace

std::string nombreTienda(const ::testing::TestParamInfo<Tienda> &info)
{
    return info.param == Tienda::Carpeta ? "Carpeta" : "Servidor";
}

QString servidorDePrueba()
{
    return qEnvironmentVariable("DORVEL_TEST_PGURL");
}

bool hayServidor(Tienda t)
{
    if (t == Tienda::Carpeta || !servidorDePrueba().isEmpty())
        return true;
    return false;
}

TiendaDePrueba::TiendaDePrueba(Tienda t, const QString &folder) : m_tipo(t), m_carpeta(folder)
{
    EXPECT_TRUE(m_dir.isValid());
    if (t != Tienda::Servidor || servidorDePrueba().isEmpty())
        return;
    // "t_" plus 16 hex digits makes 18 characters, within PostgreSQL's identifier limit, and being
    // lower case it means the same unquoted in search_path as quoted in CREATE SCHEMA.
    m_esquema = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    conServidor({}, [&](QSqlDatabase &db) {
        return ejecuto(db, QStringLiteral("CREATE SCHEMA \"%1\"").arg(m_esquema));
    });
    // The schema must exist by now, since ubicacion() points the context at it.
    platform::files::Context ctx(ubicacion());
    QList<platform::files::FileDef> layout = store::storeFiles();
    layout.removeIf([](const platform::files::FileDef &d) { return !d.createWhenMissing; });
    QString error;
    EXPECT_EQ(platform::files::createStore(ctx, layout, &error), platform::files::NoError)
        << error.toStdString();
}

TiendaDePrueba::~TiendaDePrueba()
{
    if (m_esquema.isEmpty())
        return;
    conServidor({}, [&](QSqlDatabase &db) {
        return ejecuto(db, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(m_esquema));
    });
}

QString TiendaDePrueba::ubicacion() const
{
    if (m_esquema.isEmpty())
        return carpeta();
    const QString base = servidorDePrueba();
    // The inner equals sign is escaped as %3D because it belongs to the value of "options". A URL
    // without a query gains "?options=...", one that has a query gains "&options=...".
    return base + (base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("options=-csearch_path%3D") + m_esquema;
}

bool TiendaDePrueba::sql(const QString &statement) const
{
    return conServidor(m_esquema, [&](QSqlDatabase &db) { return ejecuto(db, statement); });
}

} // namespace dorvel::test
