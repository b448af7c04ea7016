/*
 * Turns the text that names a store into a StoreAddress, and a StoreAddress back into text.
 * parse() lets isServerUrl() choose between a folder path, which it only makes absolute, and a
 * server URL, which it splits into user, host, port, database and options, holding the query keys
 * to a fixed list. url() joins those parts again in one form, which display() shows to people and
 * copyStore() compares to tell whether two stores are the same.
 */
#include "platform/files/storeaddress.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace dorvel::platform::files {

namespace {
// libpq keywords a store URL may carry.  Not "password": a URL is seen by others
// (command lines, settings, messages), so passwords come from the password file.
const QStringList &allowedOptions()
{
    // Keys are matched exactly, case included, so "Host" is refused. A keyword added here lands in
    // options as it is; one that needs a field of its own also needs a branch in parse(), as host
    // and port have.
    static const QStringList keys{QStringLiteral("host"),
                                  QStringLiteral("hostaddr"),
                                  QStringLiteral("port"),
                                  QStringLiteral("connect_timeout"),
                                  QStringLiteral("options"),
                                  QStringLiteral("application_name"),
                                  QStringLiteral("sslmode"),
                                  QStringLiteral("sslrootcert"),
                                  QStringLiteral("sslcert"),
                                  QStringLiteral("sslkey"),
                                  QStringLiteral("sslcrl"),
                                  QStringLiteral("passfile"),
                                  QStringLiteral("keepalives"),
                                  QStringLiteral("keepalives_idle"),
                                  QStringLiteral("target_session_attrs")};
    return keys;
}
} // namespace

// Looks at the scheme alone, in upper or lower case, and leaves the rest of the URL for parse() to
// judge. Text with another beginning counts as a folder path.
bool StoreAddress::isServerUrl(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Fills a local address and writes *out only on success, so the caller's address survives a
// refused text. *error is written only on failure.
bool StoreAddress::parse(const QString &text, StoreAddress *out, QString *error)
{
    StoreAddress a;
    if (!isServerUrl(text)) {
        a.kind = Folder;
        // Empty text means the current directory. Whether the folder exists is not asked here;
        // SqliteDialect::connect() answers that with PathNotFound.
        a.folder = QDir(text.isEmpty() ? QDir::currentPath() : text).absolutePath();
        *out = a;
        return true;
    }
    a.kind = Server;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        *error = QStringLiteral("la dirección del servidor no es válida (se espera "
                                "postgresql://USUARIO@SERVIDOR/BASE)");
        return false;
    }
    if (!url.password().isEmpty()) {
        *error = QStringLiteral("la dirección del servidor no debe llevar la contraseña: póngala en "
                                "~/.pgpass (o en el archivo que nombre PGPASSFILE)");
        return false;
    }
    a.user = url.userName(QUrl::FullyDecoded);
    a.host = url.host(QUrl::FullyDecoded);
    if (a.host.isEmpty()) // libpq's own form for a socket folder: postgresql://%2Ftmp%2Fx/db
        a.host = QUrl::fromPercentEncoding(url.authority(QUrl::FullyEncoded)
                                               .section(QLatin1Char('@'), -1)
                                               .section(QLatin1Char(':'), 0, 0)
                                               .toUtf8());
    a.port = url.port(-1);
    a.database = url.path(QUrl::FullyDecoded);
    if (a.database.startsWith(QLatin1Char('/')))
        a.database.remove(0, 1);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // Tested before the list, which would refuse it as well, so that the message can say where
        // the password belongs.
        if (key == QLatin1String("password")) {
            *error = QStringLiteral("la dirección del servidor no debe llevar la contraseña: póngala en "
                                    "~/.pgpass (o en el archivo que nombre PGPASSFILE)");
            return false;
        }
        if (!allowedOptions().contains(key)) {
            *error = QStringLiteral("la dirección del servidor lleva una opción desconocida: %1").arg(key);
            return false;
        }
        // The driver passes options through a list separated by ';'.
        if (value.contains(QLatin1Char(';'))) {
            *error = QStringLiteral("la opción %1 de la dirección del servidor no puede llevar ';'").arg(key);
            return false;
        }
        if (key == QLatin1String("host")) {
            a.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            a.port = value.toInt(&ok);
            if (!ok) {
                *error = QStringLiteral("el puerto de la dirección del servidor no es un número");
                return false;
            }
        } else {
            a.options.append({key, value});
        }
    }
    // Only the path can name the database, since the list has no keyword for it.
    if (a.database.isEmpty()) {
        *error = QStringLiteral("la dirección del servidor no nombra la base de datos "
                                "(postgresql://USUARIO@SERVIDOR/BASE)");
        return false;
    }
    *out = a;
    return true;
}

QString StoreAddress::url() const
{
    if (kind == Folder)
        return folder;
    QString out = QStringLiteral("postgresql://");
    // Encoded because parse() decoded it: user "a@b" is written "a%40b", so its '@' is not taken
    // for the one before the host.
    if (!user.isEmpty())
        out += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    const bool socket = host.startsWith(QLatin1Char('/'));
    if (!socket)
        out += host;
    if (port >= 0 && !socket)
        out += QLatin1Char(':') + QString::number(port);
    out += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
    QStringList query;
    if (socket)
        query << QStringLiteral("host=") + QString::fromUtf8(QUrl::toPercentEncoding(host, "/"));
    if (socket && port >= 0)
        query << QStringLiteral("port=%1").arg(port);
    for (const auto &[k, v] : options)
        query << k + QLatin1Char('=') + QString::fromUtf8(QUrl::toPercentEncoding(v, "/"));
    if (!query.isEmpty())
        out += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return out;
}

QString StoreAddress::display() const
{
    return kind == Folder ? QStringLiteral("carpeta %1").arg(QDir::toNativeSeparators(folder))
                          : QStringLiteral("servidor %1").arg(url());
}

} // namespace dorvel::platform::files
