// The server store: one PostgreSQL database through Qt SQL's QPSQL driver.
//
// Tables and columns are named as in the folder store, always quoted (OFFSET is a
// reserved word).  A text key component is compared as lower(column COLLATE "C"):
// under the "C" collation lower() folds ASCII letters only and comparisons are by
// byte, which is what SQLite's NOCASE does, so both stores agree on which names are
// equal and in which order keys run.  A key is an expression index over those
// terms with the same partial condition as the folder's (rows whose components are
// all blank or zero are left out); a unique key is a unique such index.
//
// Writers take one advisory transaction lock per store (per database schema) when
// their transaction starts, the server's counterpart of BEGIN IMMEDIATE: one writer
// at a time, so the highest + 1 of an auto-numbered key is free until the commit,
// and no two writers can dead-lock on each other's rows.  A writer waits for it at
// most lock_timeout (LockTimeoutMs, as the folder's writers).
//
// An INSERT ends in ON CONFLICT DO NOTHING: a row refused by a unique key comes back
// as no row instead of an error, which on this server would spoil the transaction.
// Rows held back and sent together are the exception: they were all given as new, so
// one refused fails its batch anyway, and a plain INSERT spares the server a probe of
// every unique key per row before the row goes in.
// Rows are addressed by ctid, which an update moves; the new one comes back through
// RETURNING.
//
// The rows held back go through the driver's own libpq connection: their statement is
// prepared once per connection, sent with the arrays as parameters in the server's
// binary form (nothing to escape, nor a literal to lex), and not waited for;
// the client goes on with the next rows while the server stores these.
#include "platform/files/context_p.h"
#include "platform/files/dialect.h"
#include "platform/files/errors.h"
#include "platform/settings.h"

#include <algorithm>
#include <limits>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QtEndian>
#include <libpq-fe.h>

namespace dorvel::platform::files {

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A value inside a libpq connection string.
QString connValue(const QString &v)
{
    QString out = v;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The password of the settings file, when the file is one that only its owner can read.
QString settingsPassword()
{
    Settings &s = Settings::instance();
    const QString pw = s.value(QStringLiteral("Almacen"), QStringLiteral("Clave")).toString();
    if (pw.isEmpty())
        return {};
    const QFileDevice::Permissions p = QFileInfo(s.fileName()).permissions();
    if (p &
        (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return {}; // like libpq with a password file others can read
    return pw;
}

class ServerDialect final : public Dialect {
  public:
    int connect(Context::Impl &d) override;
    QString attach(Context::Impl &, const QString &, bool) override { return QStringLiteral("public"); }
    bool hasFile(Context::Impl &d, const QString &, const QString &table) override
    {
        if (!d.opened && connect(d) != NoError)
            return false;
        d.opened = true;
        return tableExists(d, {}, table) == 1;
    }
    int tableExists(Context::Impl &d, const QString &, const QString &table) override;
    bool createsOnOpen(const Context::Impl &d) const override { return d.createSchema; }
    QString qualifiedTable(const QString &, const QString &table) const override { return quoted(table); }
    QStringList createSql(const QString &schema, const FileDef &def, const QSet<QString> &caseless,
                          const QStringList &keyConditions) const override;
    bool beginWrite(Context::Impl &d) override
    {
        // lock_timeout bounds the wait; a BEGIN that went through without its lock is undone.
        if (d.exec(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1, %2)")
                       .arg(kLockClass)
                       .arg(m_storeKey))) {
            d.errorCode = NoError;
            return true;
        }
        const QString error = d.errorCode == FileIsLocked ? busyStoreText(d.address.display()) : d.error;
        const int code = d.errorCode;
        QSqlQuery(d.db).exec(QStringLiteral("ROLLBACK"));
        d.error = error;
        d.errorCode = code;
        return false;
    }
    int codeOf(const QSqlError &e) const override;
    QString keyColumn(const QString &quotedName, bool caseless) const override
    {
        return caseless ? QStringLiteral("lower(%1 COLLATE \"C\")").arg(quotedName) : quotedName;
    }
    QString keyParam(bool caseless) const override
    {
        return caseless ? QStringLiteral("lower(CAST(? AS text) COLLATE \"C\")") : QStringLiteral("?");
    }
    // Named apart from the table's ctid, which the tie terms of an ORDER BY mean (a bare
    // "ctid" there would name this text, and order "(0,10)" before "(0,9)").
    QString addressColumn() const override { return QStringLiteral("CAST(ctid AS text) AS dorvel_fila"); }
    QString addressName() const override { return QStringLiteral("ctid"); }
    QString addressParam() const override { return QStringLiteral("CAST(? AS tid)"); }
    bool addressMoves() const override { return true; }
    bool tiesByPrimaryKey() const override { return true; }
    QString insertTail() const override
    {
        return QStringLiteral(" ON CONFLICT DO NOTHING RETURNING CAST(ctid AS text)");
    }
    QString updateTail() const override { return QStringLiteral(" RETURNING CAST(ctid AS text)"); }
    bool failureAbortsTransaction() const override { return true; }
    // 128, 512, 2048, then 4096 rows: a short look costs no more than before, a
    // report of a thousand controls comes in three round trips instead of eight.
    int chunkRows(int base, int chunk) const override { return base << std::min(2 * chunk, 5); }
    bool connectionLost(Context::Impl &d, const QSqlError &e) override;
    QDateTime storeTime(Context::Impl &d) override;
    // The rows go as one array per field (unnest() lays them side by side again):
    // one statement, one round trip, every value bound, read by the server at about
    // the cost of the rows themselves.
    bool sendsRowsTogether() const override { return true; }
    QString insertRowsSql(const QString &table, const FileDef &def) const override
    {
        return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM %3 RETURNING CAST(ctid AS text)")
            .arg(table, columnList(def), rowsFrom(def));
    }
    QString updateRowsSql(const QString &table, const FileDef &def, const QString &sets,
                          const QString &match) const override
    {
        return QStringLiteral("UPDATE %1 AS t SET %2 FROM %3 WHERE %4")
            .arg(table, sets, rowsFrom(def), match.isEmpty() ? QStringLiteral("true") : match);
    }
    QString putRowsSql(const QString &table, const FileDef &def, const QString &conflict,
                       const QString &sets) const override
    {
        return QStringLiteral("INSERT INTO %1 AS t (%2) SELECT * FROM %3 ON CONFLICT %4 DO UPDATE SET %5")
            .arg(table, columnList(def), rowsFrom(def), conflict, sets);
    }
    QVariantList rowsParams(const FileDef &def, const QList<Values> &rows) const override;
    static QString columnList(const FileDef &def)
    {
        QStringList cols;
        for (const FieldDef &f : def.fields)
            cols << quoted(f.name);
        return cols.join(QLatin1Char(','));
    }
    // The rows as a table v with the file's columns, from one array parameter per field.
    static QString rowsFrom(const FileDef &def)
    {
        QStringList arrays;
        for (const FieldDef &f : def.fields)
            arrays << QStringLiteral("CAST(? AS %1[])").arg(arrayType(f.kind));
        return QStringLiteral("unnest(%1) AS v(%2)").arg(arrays.join(QLatin1Char(',')), columnList(def));
    }
    static QString arrayType(FieldKind k)
    {
        switch (k) {
        case FieldKind::Long:
            return QStringLiteral("integer");
        case FieldKind::Short:
        case FieldKind::Byte:
            return QStringLiteral("smallint");
        default:
            return QStringLiteral("text");
        }
    }
    QString numberedInsertSql(const QString &table, const FileDef &def, int numberField,
                              const QString &numberWhere) const override;
    bool sendRows(Context::Impl &d, const QString &sql, const FileDef &def, const QList<Values> &rows,
                  QSqlError &error) override;
    // The rows' parameters for sendRows(): each field's values as one array in the
    // server's binary form (binary set), or as rowsParams()'s text where a number does
    // not fit its column's type (so the server refuses it as it always has).
    QList<QByteArray> binaryRows(const FileDef &def, const QList<Values> &rows, QList<bool> &binary) const;
    RowsAnswer collectRows(Context::Impl &d) override;
    // The libpq connection under d.db; null when the driver gives none.
    static PGconn *connectionOf(Context::Impl &d);
    // The name sql is prepared under on c (prepared on first use); empty with error set.
    QByteArray preparedName(PGconn *c, const QString &sql, QSqlError &error);
    // The statements prepared on m_preparedOn, by their text.
    QHash<QString, QByteArray> m_prepared;
    PGconn *m_preparedOn = nullptr;

    static constexpr int kLockClass = 0x44565253; // the store's write lock
    int m_storeKey = 0;                           // hashtext(current_schema())
    // The server's clock as last read (storeTime()), and since when.
    static constexpr qint64 kClockRereadMs = 10000;
    qint64 m_serverMs = 0;
    QElapsedTimer m_clockRead;
};

// The rows as one array literal per field ("{1,2}", "{\"a\",\"b\"}"): each text quoted,
// its quotes and backslashes escaped, the rest as it is.  The literals grow side by
// side, a row at a time, so that each row's values are read while they are at hand.
QVariantList ServerDialect::rowsParams(const FileDef &def, const QList<Values> &rows) const
{
    const qsizetype fields = def.fields.size();
    QList<bool> numeric(fields);
    QStringList arrays(fields);
    for (qsizetype i = 0; i < fields; ++i) {
        const FieldKind k = def.fields[i].kind;
        numeric[i] = isNumberKind(k);
        arrays[i].reserve(rows.size() * (numeric[i] ? 6 : 16) + 2);
        arrays[i] += QLatin1Char('{');
    }
    const QVariant none;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Values &row = rows[r];
        for (qsizetype i = 0; i < fields; ++i) {
            QString &a = arrays[i];
            if (r)
                a += QLatin1Char(',');
            const QVariant &v = i < row.size() ? row.at(i) : none;
            if (numeric[i]) {
                appendNumber(a, numberOf(v));
                continue;
            }
            const QString text = textOf(v);
            a += QLatin1Char('"');
            // The text in runs between the characters escaped.
            qsizetype from = 0;
            for (qsizetype c = 0; c < text.size(); ++c) {
                if (text[c] == u'"' || text[c] == u'\\') {
                    a += QStringView(text).sliced(from, c - from);
                    a += QLatin1Char('\\');
                    from = c;
                }
            }
            a += QStringView(text).sliced(from);
            a += QLatin1Char('"');
        }
    }
    QVariantList out;
    out.reserve(fields);
    for (QString &a : arrays) {
        a += QLatin1Char('}');
        out << std::move(a);
    }
    return out;
}

QString ServerDialect::numberedInsertSql(const QString &table, const FileDef &def, int numberField,
                                         const QString &numberWhere) const
{
    // Parameters of a SELECT take no type from the columns they fill: each is cast.
    QStringList cols, values;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        cols << quoted(f.name);
        if (i == numberField)
            values << QStringLiteral("m.n + 1");
        else if (f.kind == FieldKind::Long)
            values << QStringLiteral("CAST(? AS integer)");
        else if (f.kind == FieldKind::Short || f.kind == FieldKind::Byte)
            values << QStringLiteral("CAST(? AS smallint)");
        else
            values << QStringLiteral("CAST(? AS text)");
    }
    const QString number = quoted(def.fields[numberField].name);
    return QStringLiteral(
               "INSERT INTO %1 (%2) SELECT %3 FROM (SELECT COALESCE(max(%4), 0) AS n FROM %1 WHERE "
               "%5) AS m WHERE m.n < 2147483647 ON CONFLICT DO NOTHING RETURNING CAST(ctid AS text), %4")
        .arg(table, cols.join(QLatin1Char(',')), values.join(QLatin1Char(',')), number, numberWhere);
}

namespace {

// A failure of libpq as the driver words it: the connection's message, and where there
// is a result its SQLSTATE, also after the message.
QSqlError errorOf(PGconn *c, const PGresult *r)
{
    QString message = c ? QString::fromUtf8(PQerrorMessage(c)) : QString();
    QString state;
    if (r) {
        state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        message += QStringLiteral("(%1)").arg(state);
    }
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, QSqlError::StatementError,
                     state);
}

// sql with its parameters numbered ($1, $2, ...) as libpq takes them, for its ? marks
// outside quotes.
QByteArray numbered(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 64);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'?') {
            out += QLatin1Char('$');
            appendNumber(out, ++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

} // namespace

PGconn *ServerDialect::connectionOf(Context::Impl &d)
{
    if (!d.db.isOpen() || !d.db.driver())
        return nullptr;
    const QVariant h = d.db.driver()->handle();
    // Named by its typedef or by its struct, as the driver was built.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.data());
}

QByteArray ServerDialect::preparedName(PGconn *c, const QString &sql, QSqlError &error)
{
    if (c != m_preparedOn) {
        m_prepared.clear();
        m_preparedOn = c;
    }
    if (const auto it = m_prepared.constFind(sql); it != m_prepared.constEnd())
        return it.value();
    const QByteArray name = "dorvel_filas_" + QByteArray::number(m_prepared.size() + 1);
    PGresult *r = PQprepare(c, name.constData(), numbered(sql).constData(), 0, nullptr);
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!done)
        error = errorOf(c, r);
    PQclear(r);
    if (!done)
        return {};
    m_prepared.insert(sql, name);
    return name;
}

// In the binary form (what the server's array_recv reads): the number of dimensions
// (1), a flags word (0: no nulls), the elements' type, the dimension's length and lower
// bound (1), then each element as its length and its bytes: numbers in network order,
// text as UTF-8.  The server reads lengths and numbers, with no text to parse.
QList<QByteArray> ServerDialect::binaryRows(const FileDef &def, const QList<Values> &rows,
                                            QList<bool> &binary) const
{
    constexpr quint32 int2Type = 21, int4Type = 23, textType = 25; // the server's type numbers
    const auto put32 = [](char *at, quint32 v) { qToBigEndian(v, at); };
    const qsizetype fields = def.fields.size();
    QList<QByteArray> out(fields);
    binary = QList<bool>(fields, true);
    QVariantList texts; // rowsParams(), made when a number does not fit
    const QVariant none;
    for (qsizetype i = 0; i < fields; ++i) {
        const FieldKind k = def.fields[i].kind;
        const bool numeric = isNumberKind(k);
        const int width = k == FieldKind::Long ? 4 : 2;
        QByteArray &a = out[i];
        qsizetype room = 20;
        for (const Values &row : rows) {
            const QVariant &v = i < row.size() ? row.at(i) : none;
            room += 4 + (numeric ? width : 3 * textOf(v).size());
        }
        a.resize(room);
        char *p = a.data();
        put32(p, 1);
        put32(p + 4, 0);
        put32(p + 8, numeric ? (width == 4 ? int4Type : int2Type) : textType);
        put32(p + 12, quint32(rows.size()));
        put32(p + 16, 1);
        p += 20;
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        bool fits = true;
        for (const Values &row : rows) {
            const QVariant &v = i < row.size() ? row.at(i) : none;
            if (numeric) {
                const qint64 n = numberOf(v);
                fits =
                    width == 4
                        ? n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()
                        : n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max();
                if (!fits)
                    break;
                put32(p, quint32(width));
                if (width == 4)
                    put32(p + 4, quint32(qint32(n)));
                else
                    qToBigEndian(quint16(qint16(n)), p + 4);
                p += 4 + width;
                continue;
            }
            const QString text = textOf(v);
            char *end = utf8.appendToBuffer(p + 4, text);
            put32(p, quint32(end - p - 4));
            p = end;
        }
        if (!fits) {
            if (texts.isEmpty())
                texts = rowsParams(def, rows);
            a = texts[i].toString().toUtf8();
            binary[i] = false;
            continue;
        }
        a.resize(p - a.data());
    }
    return out;
}

bool ServerDialect::sendRows(Context::Impl &d, const QString &sql, const FileDef &def,
                             const QList<Values> &rows, QSqlError &error)
{
    PGconn *c = connectionOf(d);
    if (!c) {
        error = QSqlError(QStringLiteral("QPSQL: no connection"), {}, QSqlError::ConnectionError);
        return false;
    }
    // The driver reads a forward-only result row by row and leaves its end to be read
    // by its next statement: a read finished already may still have it pending.
    while (PGresult *r = PQgetResult(c))
        PQclear(r);
    const QByteArray name = preparedName(c, sql, error);
    if (name.isEmpty())
        return false;
    QList<bool> binary;
    const QList<QByteArray> params = binaryRows(def, rows, binary);
    QVarLengthArray<const char *, 64> values;
    QVarLengthArray<int, 64> lengths, formats;
    for (qsizetype i = 0; i < params.size(); ++i) {
        values.append(params[i].constData());
        lengths.append(int(params[i].size()));
        formats.append(binary[i] ? 1 : 0);
    }
    if (PQsendQueryPrepared(c, name.constData(), int(values.size()), values.data(), lengths.data(),
                            formats.data(), 0))
        return true;
    error = errorOf(c, nullptr);
    return false;
}

Dialect::RowsAnswer ServerDialect::collectRows(Context::Impl &d)
{
    RowsAnswer a;
    PGconn *c = connectionOf(d);
    bool first = true;
    // Every result of the statement is read, so the connection is idle again.
    while (PGresult *r = c ? PQgetResult(c) : nullptr) {
        if (first) {
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_TUPLES_OK) {
                a.done = true;
                a.rows = PQntuples(r);
                if (a.rows > 0)
                    a.last = QString::fromUtf8(PQgetvalue(r, int(a.rows - 1), 0));
            } else if (status == PGRES_COMMAND_OK) {
                a.done = true;
                a.rows = QByteArray(PQcmdTuples(r)).toLongLong();
            } else {
                a.error = errorOf(c, r);
            }
            first = false;
        }
        PQclear(r);
    }
    if (first) // no answer at all: the connection failed under it
        a.error = errorOf(c, nullptr);
    return a;
}

int ServerDialect::connect(Context::Impl &d)
{
    const StoreAddress &a = d.address;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        d.error = QStringLiteral("falta el controlador de PostgreSQL de Qt (paquete libqt6sql6-psql)");
        return FileNotFound;
    }
    d.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d.connectionName);
    d.db.setHostName(a.host);
    if (a.port >= 0)
        d.db.setPort(a.port);
    d.db.setDatabaseName(a.database);
    d.db.setUserName(a.user);
    d.db.setPassword(settingsPassword());
    QStringList opts;
    bool timeout = false;
    for (const auto &[k, v] : a.options) {
        opts << k + QLatin1Char('=') + connValue(v);
        timeout = timeout || k == QLatin1String("connect_timeout");
    }
    if (!timeout)
        opts << QStringLiteral("connect_timeout=10");
    d.db.setConnectOptions(opts.join(QLatin1Char(';')));
    if (!d.db.open()) {
        const QSqlError e = d.db.lastError();
        // libpq's text names the server and the cause, never the password.
        QString cause = e.driverText().isEmpty() ? e.text() : e.databaseText();
        if (cause.trimmed().isEmpty())
            cause = e.text();
        d.error = QStringLiteral("No se puede conectar con el %1: %2").arg(a.display(), cause.trimmed());
        d.db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d.connectionName);
        const QString state = e.nativeErrorCode();
        if (state.startsWith(QLatin1String("28")) || cause.contains(QLatin1String("password")))
            return AccessDenied;
        if (state == QLatin1String("3D000"))
            return FileNotFound;
        return PathNotFound;
    }
    QSqlQuery q(d.db);
    // Every read of the file layer is in the order of a key, and every key has its
    // index: the planner is told to take the index's order rather than sort.  A
    // statement is planned once, when first run; planned while its table was small
    // (an import's first rows, a table never analyzed) it would otherwise keep
    // sorting the whole table for the life of the connection (the import's read of
    // the highest row number, once per committed stretch, grew to 90 ms a read).
    if (!q.exec(QStringLiteral("SET lock_timeout = '%1ms'").arg(LockTimeoutMs)) ||
        !q.exec(QStringLiteral("SET enable_sort = off")) ||
        !q.exec(QStringLiteral("SELECT hashtext(current_schema())")) || !q.next()) {
        d.error = QStringLiteral("El %1 no responde: %2").arg(a.display(), q.lastError().text());
        q = QSqlQuery();
        d.db.close();
        return FileSystemError;
    }
    m_storeKey = q.value(0).toInt();
    m_prepared.clear(); // a new connection has none of the statements prepared
    m_preparedOn = nullptr;
    m_clockRead.invalidate(); // a new connection reads the server's clock again
    return NoError;
}

int ServerDialect::tableExists(Context::Impl &d, const QString &, const QString &table)
{
    if (d.settle() != NoError)
        return -1;
    QSqlQuery q(d.db);
    q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    q.addBindValue(quoted(table));
    if (!q.exec() || !q.next()) {
        d.error = q.lastError().text();
        return -1;
    }
    return q.value(0).toBool() ? 1 : 0;
}

QStringList ServerDialect::createSql(const QString &, const FileDef &def, const QSet<QString> &caseless,
                                     const QStringList &keyConditions) const
{
    QStringList cols;
    for (const FieldDef &f : def.fields) {
        QString type;
        switch (f.kind) {
        case FieldKind::Long:
            type = QStringLiteral("integer NOT NULL DEFAULT 0");
            break;
        case FieldKind::Short:
        case FieldKind::Byte:
            type = QStringLiteral("smallint NOT NULL DEFAULT 0");
            break;
        default: // text, memo, date (ISO), decimal (as written): text as in the folder
            type = QStringLiteral("text NOT NULL DEFAULT ''");
            break;
        }
        cols << quoted(f.name) + QLatin1Char(' ') + type;
    }
    QStringList ddl;
    ddl << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
               .arg(quoted(def.table), cols.join(QStringLiteral(", ")));
    for (int k = 0; k < def.keys.size(); ++k) {
        const KeyDef &key = def.keys[k];
        QStringList parts;
        for (const QString &c : key.fields)
            parts << keyColumn(quoted(c), caseless.contains(c));
        ddl << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4) WHERE %5")
                   .arg(key.unique ? QStringLiteral("UNIQUE ") : QString(),
                        quoted(def.table + QLatin1Char('_') + key.label), quoted(def.table),
                        parts.join(QLatin1Char(',')), keyConditions[k]);
    }
    return ddl;
}

int ServerDialect::codeOf(const QSqlError &e) const
{
    const QString s = e.nativeErrorCode();
    if (s == QLatin1String("23505"))
        return DuplicateKey;
    if (s == QLatin1String("55P03") || s == QLatin1String("40001") || s == QLatin1String("40P01") ||
        s == QLatin1String("57014"))
        return FileIsLocked;
    if (s == QLatin1String("42P01") || s == QLatin1String("42703"))
        return InvalidFile;
    if (s == QLatin1String("42501") || s.startsWith(QLatin1String("28")))
        return AccessDenied;
    if (s == QLatin1String("3D000"))
        return FileNotFound;
    return FileSystemError;
}

bool ServerDialect::connectionLost(Context::Impl &d, const QSqlError &e)
{
    const QString s = e.nativeErrorCode();
    if (!s.isEmpty() && !s.startsWith(QLatin1String("08")) && !s.startsWith(QLatin1String("57P")))
        return false;
    QSqlQuery probe(d.db);
    return !probe.exec(QStringLiteral("SELECT 1"));
}

QDateTime ServerDialect::storeTime(Context::Impl &d)
{
    // The server's clock is read now and then; in between it runs on by this
    // process's monotonic clock (which the desktop's own clock being set does not
    // move), so a write that stamps its rows costs no round trip of its own.
    if (!m_clockRead.isValid() || m_clockRead.elapsed() >= kClockRereadMs) {
        if (d.settle() != NoError) {
            m_clockRead.invalidate();
            return {};
        }
        QSqlQuery q(d.db);
        if (!q.exec(QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS bigint)")) ||
            !q.next()) {
            d.failed(q.lastError(), false);
            m_clockRead.invalidate();
            return {};
        }
        m_serverMs = q.value(0).toLongLong();
        m_clockRead.start();
    }
    return QDateTime::fromMSecsSinceEpoch(m_serverMs + m_clockRead.elapsed(), Qt::UTC);
}

} // namespace

std::unique_ptr<Dialect> makeServerDialect()
{
    return std::make_unique<ServerDialect>();
}

} // namespace dorvel::platform::files
