#pragma once
// What differs between the stores the keyed file layer can stand on: how a
// connection opens, how a file becomes reachable through it, how text keys compare
// without regard to case, how a row is addressed, how a write transaction takes the
// store, and what an error code means.  The file managers (filecore.cpp) build every
// statement from these pieces and are otherwise the same for every store.
//
// The SQLite store (sqlitedialect.cpp) is a folder of files attached to one
// connection; text key columns are COLLATE NOCASE and rows are addressed by rowid.
// The server store (serverdialect.cpp) is one PostgreSQL database; a text key
// component is compared as lower(column COLLATE "C") (ASCII letters folded, bytes
// compared, as NOCASE does), unique keys are unique expression indexes with the same
// partial condition, and rows are addressed by ctid, which an update moves.
#include "platform/files/context.h"
#include "platform/files/filedef.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace dorvel::platform::files {

// Whether a field of kind k is stored as a whole number (a server's integer or
// smallint column, and array); every other kind is stored as text.
inline bool isNumberKind(FieldKind k)
{
    return k == FieldKind::Long || k == FieldKind::Short || k == FieldKind::Byte;
}

// A number field's value as bindable() gives it (values hold numbers as qlonglong).
inline qint64 numberOf(const QVariant &v)
{
    return v.metaType().id() == QMetaType::LongLong ? *static_cast<const qlonglong *>(v.constData())
                                                    : v.toLongLong();
}

// A text field's value as bindable() gives it (values hold texts as QString).
inline QString textOf(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString ? *static_cast<const QString *>(v.constData())
                                                   : v.toString();
}

// Appends n as QString::number(n) writes it, with no text made for it.
inline void appendNumber(QString &out, qint64 n)
{
    char16_t digits[24];
    int at = 24;
    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        digits[--at] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        digits[--at] = u'-';
    out.append(reinterpret_cast<const QChar *>(digits + at), 24 - at);
}

class Dialect {
  public:
    virtual ~Dialect() = default;

    // Opens d.db (and makes the layout files reachable); 0 or an error code, d.error set.
    virtual int connect(Context::Impl &d) = 0;
    // Makes a file reachable; returns the schema name its table lives in, or empty (d.error set).
    virtual QString attach(Context::Impl &d, const QString &baseName, bool create) = 0;
    // Whether a file exists without opening it (a file of the folder, a table of the server).
    virtual bool hasFile(Context::Impl &d, const QString &baseName, const QString &table) = 0;
    // 1 when the table exists, 0 when not, -1 on error (d.error set).
    virtual int tableExists(Context::Impl &d, const QString &schema, const QString &table) = 0;
    // Whether a missing table of a file created when missing is made on open.
    virtual bool createsOnOpen(const Context::Impl &d) const = 0;
    virtual QString qualifiedTable(const QString &schema, const QString &table) const = 0;
    // The table and its keys' indexes, each statement idempotent.
    virtual QStringList createSql(const QString &schema, const FileDef &def, const QSet<QString> &caseless,
                                  const QStringList &keyConditions) const = 0;

    // Starts a write transaction that holds the store's write lock (one writer at a
    // time), waiting at most LockTimeoutMs; false with d.error and d.errorCode set.
    virtual bool beginWrite(Context::Impl &d) = 0;
    virtual int codeOf(const QSqlError &e) const = 0;

    // A key component in a condition or an ORDER BY, and the parameter compared with it.
    virtual QString keyColumn(const QString &quotedName, bool caseless) const = 0;
    virtual QString keyParam(bool caseless) const = 0;

    // The row address: first in every select list, compared with addressParam().
    virtual QString addressColumn() const = 0;
    virtual QString addressName() const = 0;
    virtual QString addressParam() const = 0;
    // Whether an update gives the row a new address (reported through RETURNING).
    virtual bool addressMoves() const = 0;
    // Rows equal on a key follow one another by their primary key first (server), or
    // by address alone (SQLite, where the address follows the order of insertion).
    virtual bool tiesByPrimaryKey() const = 0;
    // Ends an INSERT: the server reports a unique key's refusal as no row returned
    // (so a refused row does not abort the transaction) and returns the address.
    virtual QString insertTail() const = 0;
    // Ends an UPDATE: returns the row's new address where it moves.
    virtual QString updateTail() const = 0;
    // Whether a failed statement spoils the rest of its transaction (so a statement
    // that may fail inside a batch runs under a savepoint).
    virtual bool failureAbortsTransaction() const = 0;
    // Statements of many rows at once, the rows given as rowsParams() gives them (one
    // parameter per field, bound in order), where a round trip costs more than a row;
    // empty where rows go one at a time (SQLite).
    virtual bool sendsRowsTogether() const = 0;
    virtual QVariantList rowsParams(const FileDef &, const QList<Values> &) const { return {}; }
    // An INSERT of the rows, returning each stored row's address; a row a unique key
    // refuses fails the statement (the rows are all new, or their batch fails).
    virtual QString insertRowsSql(const QString &, const FileDef &) const { return {}; }
    // An UPDATE by the rows, the table's rows named t and the given ones v in `sets`
    // ("A" = v."A", ...) and `match`.
    virtual QString updateRowsSql(const QString &, const FileDef &, const QString &, const QString &) const
    {
        return {};
    }
    // An INSERT of the rows that rewrites, where a row of the same unique key
    // `conflict` (its terms and partial condition) is stored already, that row by
    // `sets` (the table's row named t, the given one EXCLUDED).
    virtual QString putRowsSql(const QString &, const FileDef &, const QString &, const QString &) const
    {
        return {};
    }
    // Rows sent ahead, where the store answers them while the client goes on (a
    // server): sendRows() sends sql (insertRowsSql() or putRowsSql()) with the rows as
    // its parameters (one per field, as rowsParams() orders them, in the store's own
    // form) and returns without waiting; false with error set when it could not be
    // sent.  collectRows() waits for the answer of the one sent: whatever the
    // connection does next waits for it (Context::Impl::settle()).  rows counts the
    // rows returned (an INSERT's), or else those the statement wrote.
    struct RowsAnswer {
        bool done = false;
        qsizetype rows = 0;
        QVariant last; // the first column of the last row returned
        QSqlError error;
    };
    virtual bool sendRows(Context::Impl &, const QString &, const FileDef &, const QList<Values> &,
                          QSqlError &)
    {
        return false;
    }
    virtual RowsAnswer collectRows(Context::Impl &) { return {}; }
    // An INSERT that numbers its row itself (highest + 1 of field `numberField` among
    // the rows `numberWhere` picks, its parameters after the row's), returning the
    // address and the number, and no row where a unique key refuses it or no number is
    // left; every other field a parameter, in order.  Empty where the number is read
    // first (SQLite, where a read costs no round trip).
    virtual QString numberedInsertSql(const QString &, const FileDef &, int, const QString &) const
    {
        return {};
    }
    // How many rows a sequential read asks for in its chunk number `chunk` (0 first)
    // since set(): where a round trip costs more than a row, a long read grows them.
    virtual int chunkRows(int base, int chunk) const = 0;
    // After a failed statement: whether the connection itself is gone.
    virtual bool connectionLost(Context::Impl &d, const QSqlError &e) = 0;
    // The store's clock (UTC): the server's for a server, so that desktops whose
    // clocks differ agree on it (read from it now and then, carried on in between by
    // a monotonic clock); invalid when it cannot be read (d.error set).
    virtual QDateTime storeTime(Context::Impl &d) = 0;
};

std::unique_ptr<Dialect> makeSqliteDialect();
std::unique_ptr<Dialect> makeServerDialect();

} // namespace dorvel::platform::files
