#pragma once
// Where a layout store lives: a data folder of SQLite files, or a database on a
// PostgreSQL server named by a URL ("postgresql://USER@HOST:PORT/DATABASE?...").
//
// The URL never carries a password: libpq finds it in PGPASSFILE or ~/.pgpass, or
// the settings file gives it ([Almacen] Clave, read only from a file that others
// cannot read).  display() is the form shown to people and written to logs; it never
// holds a password.  Query items are libpq connection keywords from a fixed list
// (host for a socket folder, sslmode, connect_timeout, options, ...).
#include <QList>
#include <QPair>
#include <QString>

namespace dorvel::platform::files {

struct StoreAddress {
    enum Kind { Folder, Server };
    Kind kind = Folder;
    QString folder; // Folder: absolute path of the data folder

    // Server
    QString host; // a name, an address, or a socket folder (starts with '/')
    int port = -1;
    QString database;
    QString user;
    QList<QPair<QString, QString>> options; // libpq keyword = value, in URL order

    bool isServer() const { return kind == Server; }
    // "carpeta /datos" or "servidor postgresql://dorvel@servidor/dorvel"
    QString display() const;
    // The URL without secrets (what display() shows after "servidor ").
    QString url() const;

    // True when text names a server ("postgresql://" or "postgres://").
    static bool isServerUrl(const QString &text);
    // Parses a folder path or a server URL; on failure returns false and sets *error.
    static bool parse(const QString &text, StoreAddress *out, QString *error);
};

} // namespace dorvel::platform::files
