/*
 * Carries out the keyed reads and writes of one table on either store, building its SQL from the
 * pieces the dialect gives. An operation first opens the file, then sends rows held back that
 * could change its result, and then steps a statement on the SQLite handle or, where there is
 * none, runs a QSqlQuery. A single-row read or a sequential step leaves the row's address and
 * primary key behind, and update() and remove() find their row by them. Writes run in a
 * transaction of their own or join the context's batch; on a store that takes rows together,
 * inserts and puts of a batch wait in memory, go out through sendHeld() and are answered in
 * landSent(). The file managers of a context share its write counts, batch serial and statement in
 * flight, which tell each of them when remembered numbers and answers have gone stale.
 */
#include "platform/files/filecore.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "platform/errors.h"
#include "platform/files/context_p.h"
#include "platform/files/dialect.h"
#include "platform/files/errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace dorvel::platform::files {

namespace {
// Base length of a sequential read's chunk, which the dialect may enlarge through chunkRows().
// scan() reads slices of eight times this, 1024 rows.
constexpr int kChunk = 128;
// Rows deferred (deferInserts()) that go to the store in one statement at most.
constexpr int kDeferredRows = 500;

// Quoting keeps the letter case of a name, which a server would otherwise fold, and lets a field
// be called like an SQL keyword.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Decimal is left out on purpose of this test although it is stored as text: callers that care
// about storage test for it beside this, while the caseless set takes text kinds alone, so a
// decimal key component is compared exactly.
bool isTextKind(FieldKind k)
{
    return k == FieldKind::Text || k == FieldKind::Memo || k == FieldKind::Date;
}

// Text goes to SQLite as text, never as NULL (a null QString would bind NULL).
QVariant bindable(const FieldDef &f, const QVariant &v)
{
    // A decimal travels as text like the text kinds, so its blank value is '' and not 0.
    // keyCondition() makes the same split, and the two have to agree for blank keys to be
    // recognised.
    if (isTextKind(f.kind) || f.kind == FieldKind::Decimal) {
        const QString s = v.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    // What does not convert to a whole number, an invalid value included, is bound as 0, the blank
    // value of a number key.
    return v.toLongLong();
}

} // namespace

// The place of a sequential read, kept as values and not as an open query: a buffered chunk of
// rows plus the key and tie of the last row handed out. Any chunk can therefore be read again from
// that point, after a write or a change of direction, and no statement stays open between two
// steps.
struct FileCore::Cursor {
    // -1 until set() or setAll() chooses a key; step() then answers RecordNotAvailable without
    // reading.
    int key = -1;
    bool fromStart = false;                  // setAll: from the first (or last) entry of the key
    bool started = false;                    // a row has been read since set()
    Values start;                            // key values given to set()
    Values last;                             // key values of the last row read
    Values lastTie;                          // tie values (tieValues()) of the last row read
    bool forward = true;                     // direction of the rows in `rows`
    QList<std::pair<QVariant, Values>> rows; // address, fields
    // Index in rows of the next row to hand out; those before it have been given already.
    int pos = 0;
    bool exhausted = false; // the table has no more rows in `forward` direction
    int chunksRead = 0;     // since set(): a long read asks for more rows at a time
    // Drops the buffered rows but keeps key, start, last, lastTie and started, so the next step
    // reads on from just after the last row given. Clearing exhausted makes that step look at the
    // table again and find rows added meanwhile.
    void invalidate()
    {
        rows.clear();
        pos = 0;
        exhausted = false;
    }
};

// The context's dialect must exist by now, since the select list is built from it. What is derived
// here from the definition (caseless fields, numbered fields, number keys, primary key fields) is
// what later statements and comparisons rely on.
FileCore::FileCore(Context &ctx, FileDef def)
    : m_ctx(ctx), m_def(std::move(def)), m_cursor(std::make_unique<Cursor>())
{
    QStringList cols{m_ctx.impl().dialect->addressColumn()};
    for (const FieldDef &f : m_def.fields)
        cols << quoted(f.name);
    // The address comes first, so field i of the definition is column i + 1 of a result.
    // readRow(), readRawRow() and the direct readers count on that shift.
    m_selectList = cols.join(QLatin1Char(','));
    for (const KeyDef &k : m_def.keys)
        for (const QString &c : k.fields) {
            // A text field that belongs to a key is caseless for the whole file: it is folded in
            // each key it appears in, not just in the one met here.
            const int idx = m_def.fieldIndex(c);
            if (idx >= 0 && isTextKind(m_def.fields[idx].kind))
                m_caseless.insert(c);
        }
    for (const KeyDef &k : m_def.keys)
        if (!k.autoNumber.isEmpty())
            m_autoNumbered << m_def.fieldIndex(k.autoNumber);
    // Unique keys made of a single whole number are listed apart, because takeDeferredKeys() and
    // heldBackMayMatch() can then remember plain integers instead of building a text per row.
    for (int k = 0; k < m_def.keys.size(); ++k) {
        const KeyDef &key = m_def.keys[k];
        const int idx = key.fields.size() == 1 ? m_def.fieldIndex(key.fields.first()) : -1;
        if (key.unique && idx >= 0 && !isTextKind(m_def.fields[idx].kind) &&
            m_def.fields[idx].kind != FieldKind::Decimal)
            m_numberKeys << k;
    }
    for (const KeyDef &k : m_def.keys) {
        if (!k.primary)
            continue;
        // The first key marked primary gives the identity of a row. Its fields stay in key order,
        // and conditions, ties and bound values all follow that order.
        for (const QString &f : k.fields)
            m_primary << m_def.fieldIndex(f);
        break;
    }
    // Registering lets the other file managers of the context find this one, to send the rows it
    // holds or to drop its answers about a shared table. The destructor takes the entry out again.
    m_ctx.impl().files.append(this);
}

// The column side of a comparison; param() gives the other side. Both are asked with the same
// caseless flag, so a component is folded on both sides or on neither.
QString FileCore::column(const QString &field) const
{
    return m_ctx.impl().dialect->keyColumn(quoted(field), m_caseless.contains(field));
}

QString FileCore::param(const QString &field) const
{
    return m_ctx.impl().dialect->keyParam(m_caseless.contains(field));
}

// What orders rows that are equal on a key. Without it a chunk boundary could fall inside a run of
// equal keys and lose or repeat rows: with 200 rows of one key value and chunks of 128, the second
// chunk starts after the tie of row 128. tieParams() and tieValues() must list the same terms in
// the same order.
QStringList FileCore::tieColumns(bool descending) const
{
    const Dialect &dl = *m_ctx.impl().dialect;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList out;
    if (dl.tiesByPrimaryKey())
        for (int idx : m_primary)
            out << column(m_def.fields[idx].name) + dir;
    out << dl.addressName() + dir;
    return out;
}

QStringList FileCore::tieParams() const
{
    const Dialect &dl = *m_ctx.impl().dialect;
    QStringList out;
    if (dl.tiesByPrimaryKey())
        for (int idx : m_primary)
            out << param(m_def.fields[idx].name);
    out << dl.addressParam();
    return out;
}

// The values for tieParams(), taken from a row as read: primary key fields first where the dialect
// orders by them, then the address.
Values FileCore::tieValues(const Values &row, const QVariant &address) const
{
    Values out;
    if (m_ctx.impl().dialect->tiesByPrimaryKey())
        for (int idx : m_primary)
            out << bindable(m_def.fields[idx], row.value(idx));
    out << address;
    return out;
}

int FileCore::codeOf(const QSqlError &e)
{
    return m_ctx.impl().codeOf(e);
}

// Runs a statement that a unique key may refuse. On a store where a failure spoils the
// transaction, a savepoint around it lets the batch go on after a refusal. The guard costs two
// more statements, so callers pass mayConflict false when no unique key can be hit.
bool FileCore::execGuarded(QSqlQuery *q, bool mayConflict)
{
    auto &d = m_ctx.impl();
    const bool guard = mayConflict && m_ctx.inBatch() && d.dialect->failureAbortsTransaction();
    if (guard && !d.exec(QStringLiteral("SAVEPOINT dorvel_fila")))
        return q->exec(); // fails the same way, and says why
    const bool done = q->exec();
    // Rolling back to the savepoint undoes just the failed statement; what the batch wrote before
    // stays.
    if (guard)
        d.exec(done ? QStringLiteral("RELEASE SAVEPOINT dorvel_fila")
                    : QStringLiteral("ROLLBACK TO SAVEPOINT dorvel_fila"));
    return done;
}

FileCore::~FileCore()
{
    auto &d = m_ctx.impl();
    // inFlight is a bare pointer to the file that sent the rows, and that file holds what is
    // needed to judge the answer (m_sentRows, m_sentPuts). The answer has to be taken while the
    // object still exists.
    if (d.inFlight == this)
        (void)d.settle(); // told as any refusal is; the batch cannot commit then
    d.files.removeAll(this);
}

QString FileCore::qualifiedTable() const
{
    return m_ctx.impl().dialect->qualifiedTable(m_schema, m_def.table);
}

int FileCore::ok()
{
    m_errorCode = NoError;
    m_errorText.clear();
    return NoError;
}

// Keeps code and text for errorCode() and errorText() and hands the code back, so callers can end
// with return fail(...). The message appears when show is true and the file is not quiet; a code
// with a remedy gets the longer message, any other its text alone.
int FileCore::fail(int code, const QString &text, bool show)
{
    m_errorCode = code;
    m_errorText = text;
    // A failure of the store is told with what the user can do about it; a refusal of
    // rows sent ahead once, by the file that sent them.
    if (show && !m_quiet && (m_ctx.impl().toldSent.isEmpty() || text != m_ctx.impl().toldSent))
        ErrorManager::instance().message(remedyOf(code).isEmpty() ? text
                                                                  : storeFailureMessage({}, {}, code, text));
    return code;
}

QString FileCore::failure(const QSqlError &e, int code, bool writing) const
{
    return m_ctx.impl().failure(e, code, writing, m_ctx.impl().fileWhere(m_def.baseName));
}

// The code of the context's last failed step, or the fallback given when the context noted none.
// It serves the places where a statement could not be prepared or a transaction step failed, which
// leave their code in the context.
int FileCore::contextCode(int otherwise) const
{
    const int code = m_ctx.impl().errorCode;
    return code != NoError ? code : otherwise;
}

// Run at the start of the operations, so a file opens on first use and costs one test afterwards.
// The order is: open the context, attach the file, drop SQL made for another schema name, then
// check or create the table.
int FileCore::open()
{
    if (m_open)
        return NoError;
    // A failed open is remembered: later calls return the same code without attaching again or
    // repeating the message, until close() clears the mark.
    if (m_openFailed)
        return m_errorCode;
    // An optional file's failure is its caller's to tell, in its own words.
    const bool show = !m_def.optional;
    const int rc = m_ctx.open();
    QString schema;
    if (rc == NoError)
        schema = m_ctx.attach(m_def.baseName, m_def.createWhenMissing);
    // A store busy past the lock timeout is said so, and the next call tries again.
    const bool busy = m_ctx.impl().errorCode == FileIsLocked;
    // A busy store returns before m_openFailed is set, which is what allows the next call to try
    // again.
    if (schema.isEmpty() && (rc == FileIsLocked || busy))
        return fail(FileIsLocked, m_ctx.lastError(), show);
    // The context's text names the file and says what failed (a disk that failed is
    // not a file that is no data file).
    if (schema.isEmpty()) {
        m_openFailed = true;
        // The most specific code wins: that of opening the context, then the one the context noted
        // while attaching, and last a guess from the definition. A file that may be created cannot
        // be merely missing, so it counts as invalid.
        const int code =
            rc != NoError ? rc : contextCode(m_def.createWhenMissing ? InvalidFile : FileNotFound);
        return fail(code, m_ctx.lastError(), show);
    }
    if (schema != m_schema) { // the statements made so far name the table by its schema
        m_insertSql.clear();
        m_insertStmt = nullptr;
        m_updateStmts.clear();
        m_fetchSql.clear();
        m_groupSql.clear();
        m_rawFetchSql.clear();
        m_rawChunkSql.clear();
        m_numberSql.clear();
        m_numberedSql.clear();
    }
    // Set before createSchema(), which looks for the table and writes its DDL under this schema
    // name.
    m_schema = schema;
    if (!createSchema()) {
        if (m_ctx.impl().errorCode == FileIsLocked)
            return fail(FileIsLocked, m_ctx.lastError(), show);
        m_openFailed = true;
        // Text and code are taken before the file is let go, so nothing done in that step can
        // replace the reason reported.
        const QString why = m_ctx.lastError();
        const int code = contextCode(InvalidFile);
        letGoOptional();
        return fail(code, why, show);
    }
    // Every write transaction takes every attached file: one that cannot be written
    // would stop them all.
    sqlite3 *h = m_ctx.impl().rawHandle();
    // sqlite3_db_readonly() gives 1 for a database open for reading only, 0 for a writable one and
    // -1 for an unknown name, hence the comparison with 1 and not a plain truth test.
    if (m_def.optional && h && sqlite3_db_readonly(h, m_schema.toUtf8().constData()) == 1) {
        m_openFailed = true;
        letGoOptional();
        return fail(AccessDenied,
                    QStringLiteral("Error (%1) al abrir el archivo %2: no se puede escribir en él")
                        .arg(errorDescription(AccessDenied), m_def.messageName),
                    false);
    }
    m_open = true;
    return ok();
}

// Takes an optional file that failed to open out of the connection, so it does not stand in the
// way of the others' write transactions. The main schema is left alone because SQLite cannot
// detach it. With m_schema empty again, the next open() sees a different schema and discards the
// SQL texts it lists.
void FileCore::letGoOptional()
{
    auto &d = m_ctx.impl();
    // Only a file of the folder is attached on its own; a server's tables are not.
    if (!m_def.optional || m_schema.isEmpty() || m_schema == QLatin1String("main") || !d.rawHandle())
        return;
    QSqlQuery q(d.db);
    q.exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(m_schema)));
    d.attached.removeAll(m_schema);
    m_schema.clear();
}

// Forgets the open state, a remembered failure and the cursor. The file stays attached to the
// connection, and rows held back are neither sent nor dropped here.
void FileCore::close()
{
    m_open = false;
    m_openFailed = false;
    m_cursor->key = -1;
    m_cursor->invalidate();
}

// Makes sure the table exists; false leaves text and code in the context. Outside a batch the DDL
// runs in a transaction of its own, so a failure part-way leaves no table without its indexes;
// inside one, the batch's commit or rollback decides.
bool FileCore::createSchema()
{
    auto &d = m_ctx.impl();
    const int exists = d.dialect->tableExists(d, m_schema, m_def.table);
    if (exists < 0)
        return false;
    if (exists > 0)
        return true;
    // The dialect has a say as well: a store whose tables are made by a separate command reports
    // the missing table instead of creating it on open.
    if (!m_def.createWhenMissing || !d.dialect->createsOnOpen(d)) {
        d.error =
            m_ctx.isServer() && m_def.createWhenMissing
                ? QStringLiteral("la base de datos no tiene la tabla %1 (el esquema se crea con: "
                                 "dorvel store create %2)")
                      .arg(m_def.table, d.address.url())
                : QStringLiteral("%1 no contiene la tabla %2").arg(d.fileWhere(m_def.baseName), m_def.table);
        d.errorCode = InvalidFile;
        return false;
    }
    // The condition of each key goes into its index, and the reads repeat that condition
    // literally. The planner can use a partial index when the query implies its condition.
    QStringList conditions;
    for (int k = 0; k < m_def.keys.size(); ++k)
        conditions << keyCondition(k);
    const QStringList ddl = d.dialect->createSql(m_schema, m_def, m_caseless, conditions);
    const bool own = !m_ctx.inBatch();
    if (own && !d.beginImmediate())
        return false;
    const QString where = d.fileWhere(m_def.baseName);
    for (const QString &s : ddl) {
        if (!d.exec(s, where)) {
            if (own)
                d.rollback();
            return false;
        }
    }
    return !own || d.commit(where);
}

// The ORDER BY list of a key. DESC is put on each term, ties included, because a backward read has
// to be the exact reverse of the forward one: for a key (A, B) with ties that is A DESC, B DESC,
// address DESC.
QString FileCore::keyColumns(int key, bool descending) const
{
    QStringList parts;
    for (const QString &c : m_def.keys[key].fields)
        parts << column(c) + (descending ? QStringLiteral(" DESC") : QString());
    if (needsTies(key))
        parts << tieColumns(descending);
    return parts.join(QLatin1Char(','));
}

// False just for a unique key on a store that breaks ties by primary key. keyColumns() and
// readChunk() both ask this, and they must agree: the comparison that resumes a chunk has to cover
// the same terms as the order.
bool FileCore::needsTies(int key) const
{
    // The rows a unique key holds are in order by the key alone: on a server that
    // lets its index give them in order instead of sorting the table.  (SQLite's
    // index carries the rowid, so there the tie costs nothing and stays.)
    return !(m_def.keys[key].unique && m_ctx.impl().dialect->tiesByPrimaryKey());
}

// A row whose components are all blank or zero does not belong to the key. For a text A and a
// number B this gives ("A" <> '' OR "B" <> 0), so ('', 5) is in the key and ('', 0) is not. With a
// table name the columns are qualified, for statements that join given rows to the stored ones.
QString FileCore::keyCondition(int key, const QString &table) const
{
    QStringList parts;
    const QString qualifier = table.isEmpty() ? QString() : table + QLatin1Char('.');
    for (const QString &c : m_def.keys[key].fields) {
        const FieldDef &f = m_def.fields[m_def.fieldIndex(c)];
        parts << qualifier + quoted(c) +
                     ((isTextKind(f.kind) || f.kind == FieldKind::Decimal) ? QStringLiteral(" <> ''")
                                                                           : QStringLiteral(" <> 0"));
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

namespace {
// Splits a result row: column 0 is the address, column i + 1 is field i, as m_selectList orders
// them.
void readRow(QSqlQuery *q, int fieldCount, QVariant &address, Values &out)
{
    address = q->value(0);
    out.clear();
    out.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        out.append(q->value(i + 1));
}
} // namespace

// SQLite keeps the error of the most recent call on the handle, so callers take this before they
// reset the statement or run another.
QSqlError FileCore::rawError(sqlite3 *h)
{
    // Coded and worded as the generic path codes and words a failed step.
    return QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(h)),
                     QSqlError::ConnectionError, QString::number(sqlite3_extended_errcode(h)));
}

// Binds one value for the next step. SQLITE_STATIC tells SQLite not to copy the text, so keep must
// live unchanged until the statement has been stepped and reset; callers hold one buffer per
// parameter. Number kinds leave keep untouched.
void FileCore::bindRaw(sqlite3_stmt *st, int position, int field, const QVariant &value, QByteArray &keep)
{
    const FieldKind k = m_def.fields[field].kind;
    if (isTextKind(k) || k == FieldKind::Decimal) {
        // Never NULL: an empty text binds as the empty string.
        keep = value.toString().toUtf8();
        sqlite3_bind_text(st, position, keep.isNull() ? "" : keep.constData(), int(keep.size()),
                          SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(st, position, value.toLongLong());
    }
}

// Binds a list of (field, value) pairs to positions 1, 2, 3 and so on. Field -1 stands for the row
// address and is bound as an integer. The work takes two passes: the first finds the texts and the
// room they need, the second encodes them one after another into the shared buffer.
void FileCore::bindRawValues(sqlite3_stmt *st, const RawValues &values, QByteArray &utf8)
{
    // Text goes as UTF-8 from utf8, which outlives the step (so SQLite neither copies
    // nor converts it), read in place where the value holds a QString, never as NULL.
    QVarLengthArray<QStringView, 48> texts(values.size());
    // Holds the texts made from values that are not QStrings, because the views in texts need
    // something to point at until the encoding is done.
    QVarLengthArray<QString, 4> made;
    made.reserve(values.size());
    auto isText = [&](int field) {
        const FieldKind k = field < 0 ? FieldKind::Long : m_def.fields[field].kind;
        return isTextKind(k) || k == FieldKind::Decimal;
    };
    qsizetype need = 0;
    for (qsizetype j = 0; j < values.size(); ++j) {
        const auto &[field, v] = values[j];
        if (!isText(field))
            continue;
        if (v->metaType().id() == QMetaType::QString) {
            texts[j] = *static_cast<const QString *>(v->constData());
        } else {
            made.append(v->toString());
            texts[j] = made.last();
        }
        // One UTF-16 unit takes at most three bytes in UTF-8, so a text of 10 units reserves 30.
        need += texts[j].size() * 3;
    }
    // The buffer grows here, before a pointer into it is bound. Growing it during the second pass
    // could move bytes SQLite was already told to read. It does not shrink, so later rows seldom
    // allocate.
    if (utf8.size() < need)
        utf8.resize(need);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char *out = utf8.data();
    for (qsizetype j = 0; j < values.size(); ++j) {
        const auto &[field, v] = values[j];
        const int position = int(j) + 1;
        if (isText(field)) {
            char *end = encoder.appendToBuffer(out, texts[j]);
            sqlite3_bind_text(st, position, out, int(end - out), SQLITE_STATIC);
            out = end;
        } else {
            sqlite3_bind_int64(st, position,
                               v->metaType().id() == QMetaType::LongLong
                                   ? *static_cast<const qlonglong *>(v->constData())
                                   : v->toLongLong());
        }
    }
}

QVariant FileCore::rawValue(sqlite3_stmt *st, int column)
{
    // As the generic path reads it: integers as qlonglong, text as QString.
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column);
    case SQLITE_NULL:
        // A NULL keeps the QString type but is null, which lets storedAs() tell it from the empty
        // text that an update would bind.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)),
                          sqlite3_column_bytes(st, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    }
}

// Ends a read whose step failed. The error is taken before the reset, and the failure is worded as
// one of reading, so this does not serve writes.
int FileCore::failedStep(sqlite3 *h, sqlite3_stmt *st)
{
    const QSqlError e = rawError(h);
    sqlite3_reset(st);
    const int code = codeOf(e);
    return fail(code, failure(e, code, false), true);
}

void FileCore::readRawRow(sqlite3_stmt *st, QVariant &address, Values &out) const
{
    const int n = int(m_def.fields.size());
    address = rawValue(st, 0);
    out.clear();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(rawValue(st, i + 1));
}

// The keyed read on the SQLite handle. buffer brings the key values in and takes the found row
// out; when nothing is found it stays as it was. The SQL is made once per key and kept.
int FileCore::fetchRaw(sqlite3 *h, int key, Values &buffer)
{
    const KeyDef &k = m_def.keys[key];
    if (m_rawFetchSql.isEmpty())
        m_rawFetchSql.resize(m_def.keys.size());
    QString &sql = m_rawFetchSql[key];
    if (sql.isEmpty()) {
        QStringList conds;
        for (const QString &c : k.fields)
            conds << equals(c);
        // Every component of a unique key equal: one row at most, and no order to
        // sort it by (SQLite would sort it through a temporary b-tree all the same).
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4%5 LIMIT 1")
                  .arg(m_selectList, qualifiedTable(), conds.join(QStringLiteral(" AND ")), keyCondition(key),
                       k.unique ? QString() : QStringLiteral(" ORDER BY ") + keyColumns(key, false));
    }
    sqlite3_stmt *st = m_ctx.impl().rawStatement(sql);
    if (!st)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    // One buffer per component, alive until the reset below, since bindRaw() binds the text
    // without a copy.
    QVarLengthArray<QByteArray, 4> keep(k.fields.size());
    for (int i = 0; i < k.fields.size(); ++i) {
        const int idx = m_def.fieldIndex(k.fields[i]);
        bindRaw(st, i + 1, idx, buffer[idx], keep[i]);
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(st);
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    }
    if (rc != SQLITE_ROW) {
        return failedStep(h, st);
    }
    readRawRow(st, m_address, buffer);
    sqlite3_reset(st); // an open read would hold the file's shared lock
    // The order of these two matters: rememberIdentity() marks the row as not known to be stored,
    // and noteRead() then records that this one was read from the table. The other way round,
    // updateStatement() would set every field each time.
    rememberIdentity(buffer);
    noteRead();
    return ok();
}

// Finds the first row of a key. A not-found answer is returned without a message, since it is an
// ordinary outcome for callers.
int FileCore::fetch(int key, Values &buffer)
{
    if (const int rc = open())
        return rc;
    // Rows held back are sent first when one of them might be the row sought. Otherwise they keep
    // waiting, and only what other file managers hold for the same table goes out.
    if (const int rc = heldBackMayMatch(key, buffer) ? flushInserts() : flushOthers())
        return rc;
    if (sqlite3 *h = m_ctx.impl().rawHandle())
        return fetchRaw(h, key, buffer);
    const KeyDef &k = m_def.keys[key];
    // An absence learnt by sendAsked() in this batch answers the fetch without a round trip.
    if (answeredAbsent(key, int(k.fields.size()), buffer))
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    // Waits for rows already sent, so that a refusal of theirs is reported before this read
    // begins.
    if (const int rc = settled())
        return rc;
    if (m_fetchSql.isEmpty())
        m_fetchSql.resize(m_def.keys.size());
    QString &sql = m_fetchSql[key];
    if (sql.isEmpty()) {
        QStringList conds;
        for (const QString &c : k.fields)
            conds << equals(c);
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1")
                  .arg(m_selectList, qualifiedTable(), conds.join(QStringLiteral(" AND ")), keyCondition(key),
                       keyColumns(key, false));
    }
    QSqlQuery *q = m_ctx.impl().statement(sql);
    if (!q)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    for (const QString &c : k.fields)
        q->addBindValue(bindable(m_def.fields[m_def.fieldIndex(c)], buffer[m_def.fieldIndex(c)]));
    if (!q->exec()) {
        const int code = codeOf(q->lastError());
        return fail(code, failure(q->lastError(), code, false), true);
    }
    if (!q->next()) {
        q->finish();
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    }
    readRow(q, int(m_def.fields.size()), m_address, buffer);
    q->finish();
    rememberIdentity(buffer);
    return ok();
}

// SQL of a read by leading components, made once per key, component count and direction.
// components is clamped in place, so the caller goes on with the count the SQL really uses. For
// the last row the order is reversed and cut to one row.
const QString &FileCore::groupSql(int key, int &components, bool last)
{
    const KeyDef &k = m_def.keys[key];
    components = std::clamp(components, 1, int(k.fields.size()));
    // Packs the three choices into one number: key 1 with 2 components, last row, gives (1 * 64 +
    // 2) * 2 + 1 = 133. The packing needs component counts below 64.
    QString &sql = m_groupSql[(key * 64 + components) * 2 + (last ? 1 : 0)];
    if (sql.isEmpty()) {
        QStringList conds;
        for (int i = 0; i < components; ++i)
            conds << equals(k.fields[i]);
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5%6")
                  .arg(m_selectList, qualifiedTable(), conds.join(QStringLiteral(" AND ")), keyCondition(key),
                       keyColumns(key, last), last ? QStringLiteral(" LIMIT 1") : QString());
    }
    return sql;
}

// Runs the group read through the generic path. A null result means the failure is already kept by
// fail() or by the rows sent, so callers return m_errorCode and add nothing.
QSqlQuery *FileCore::groupQuery(int key, int &components, const Values &buffer, bool last)
{
    const KeyDef &k = m_def.keys[key];
    if (settled() != NoError)
        return nullptr;
    QSqlQuery *q = m_ctx.impl().statement(groupSql(key, components, last));
    if (!q) {
        fail(contextCode(FileSystemError), m_ctx.lastError(), true);
        return nullptr;
    }
    q->setForwardOnly(true);
    for (int i = 0; i < components; ++i) {
        const int f = m_def.fieldIndex(k.fields[i]);
        q->addBindValue(bindable(m_def.fields[f], buffer[f]));
    }
    if (!q->exec()) {
        const int code = codeOf(q->lastError());
        fail(code, failure(q->lastError(), code, false), true);
        return nullptr;
    }
    return q;
}

// Serves both group reads on SQLite. With last set, the one row goes into buffer and becomes the
// current row; without it, rows go to the callback one by one while the statement is still open,
// and the current row of the file stays what it was.
int FileCore::groupRaw(sqlite3 *h, int key, int components, Values &buffer, bool last,
                       const std::function<void(Values &)> &row)
{
    const KeyDef &k = m_def.keys[key];
    // groupSql() clamps components, so it has to come before the buffers are sized and the loop
    // binds by that count.
    sqlite3_stmt *st = m_ctx.impl().rawStatement(groupSql(key, components, last));
    if (!st)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    QVarLengthArray<QByteArray, 4> keep(components);
    for (int i = 0; i < components; ++i) {
        const int idx = m_def.fieldIndex(k.fields[i]);
        bindRaw(st, i + 1, idx, buffer[idx], keep[i]);
    }
    int rc;
    bool found = false;
    Values v;
    QVariant address;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        found = true;
        if (last) {
            readRawRow(st, m_address, buffer);
            // Taking one row ends the read on purpose; setting the end code keeps the check below
            // from treating it as a failed step.
            rc = SQLITE_DONE;
            break;
        }
        readRawRow(st, address, v);
        row(v);
    }
    if (rc != SQLITE_DONE) {
        // A step that failed part-way (a damaged file) is an error, not the end of the group.
        return failedStep(h, st);
    }
    sqlite3_reset(st); // an open read would hold the file's shared lock
    if (!last)
        return ok();
    if (!found)
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    rememberIdentity(buffer);
    return ok();
}

int FileCore::fetchLast(int key, int components, Values &buffer)
{
    if (const int rc = open())
        return rc;
    if (const int rc = heldBackMayMatchGroup(key, components, buffer) ? flushInserts() : flushOthers())
        return rc;
    if (sqlite3 *h = m_ctx.impl().rawHandle())
        return groupRaw(h, key, components, buffer, true, {});
    // Answers are filed under the clamped component count, as askAhead() stores them, so the
    // lookup clamps in the same way.
    if (answeredAbsent(key, std::clamp(components, 1, int(m_def.keys[key].fields.size())), buffer))
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    QSqlQuery *q = groupQuery(key, components, buffer, true);
    if (!q)
        return m_errorCode;
    // next() returns false both at the end and on an error, and lastError() tells the two apart.
    // It is read before finish().
    if (!q->next()) {
        const QSqlError e = q->lastError();
        q->finish();
        if (e.isValid()) {
            const int code = codeOf(e);
            return fail(code, failure(e, code, false), true);
        }
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    }
    readRow(q, int(m_def.fields.size()), m_address, buffer);
    q->finish();
    rememberIdentity(buffer);
    return ok();
}

// Hands each row of a group to the callback in key order. An empty group is a success with no
// calls, unlike fetchLast(), which reports RecordNotFound.
int FileCore::fetchGroup(int key, int components, const Values &buffer,
                         const std::function<void(Values &)> &row)
{
    if (const int rc = open())
        return rc;
    if (const int rc = heldBackMayMatchGroup(key, components, buffer) ? flushInserts() : flushOthers())
        return rc;
    if (sqlite3 *h = m_ctx.impl().rawHandle()) {
        // groupRaw() takes a buffer it may write to, though it does so just for a last row; the
        // copy keeps the caller's const values out of it.
        Values keys = buffer;
        return groupRaw(h, key, components, keys, false, row);
    }
    QSqlQuery *q = groupQuery(key, components, buffer, false);
    if (!q)
        return m_errorCode;
    Values v;
    QVariant address;
    while (q->next()) {
        readRow(q, int(m_def.fields.size()), address, v);
        row(v);
    }
    const QSqlError e = q->lastError();
    q->finish();
    if (e.isValid()) {
        const int code = codeOf(e);
        return fail(code, failure(e, code, false), true);
    }
    return ok();
}

// Reads a group without building a Values per row: the callback picks fields straight from the
// statement with the direct functions. True means the read is finished and rc holds its result,
// failures included; false means the store has no SQLite handle and the caller must use
// fetchGroup().
bool FileCore::fetchGroupDirect(int key, int components, const Values &buffer,
                                const std::function<void()> &row, int &rc)
{
    if ((rc = open()) ||
        (rc = heldBackMayMatchGroup(key, components, buffer) ? flushInserts() : flushOthers()))
        return true;
    sqlite3 *h = m_ctx.impl().rawHandle();
    if (!h)
        return false;
    const KeyDef &k = m_def.keys[key];
    sqlite3_stmt *st = m_ctx.impl().rawStatement(groupSql(key, components, false));
    if (!st) {
        rc = fail(contextCode(FileSystemError), m_ctx.lastError(), true);
        return true;
    }
    QVarLengthArray<QByteArray, 4> keep(components);
    for (int i = 0; i < components; ++i) {
        const int idx = m_def.fieldIndex(k.fields[i]);
        bindRaw(st, i + 1, idx, buffer[idx], keep[i]);
    }
    int step;
    // The statement in use before is put back afterwards, so a callback that runs another direct
    // group read finds its own row again when it returns to the outer one.
    sqlite3_stmt *const outer = std::exchange(m_directRow, st);
    while ((step = sqlite3_step(st)) == SQLITE_ROW)
        row();
    m_directRow = outer;
    if (step != SQLITE_DONE) {
        // A step that failed part-way (a damaged file) is an error, not the end of the group.
        rc = failedStep(h, st);
        return true;
    }
    sqlite3_reset(st); // an open read would hold the file's shared lock
    rc = ok();
    return true;
}

// Reads a field of the row fetchGroupDirect() stands on, so it may be called just from inside its
// callback. Types other than text go through rawValue() and its conversions.
QString FileCore::directText(int field) const
{
    const int column = field + 1; // after the address
    switch (sqlite3_column_type(m_directRow, column)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_directRow, column)),
                                 sqlite3_column_bytes(m_directRow, column));
    case SQLITE_NULL:
        return QString();
    default:
        return rawValue(m_directRow, column).toString();
    }
}

// Tells whether the stored text differs from the one the caller holds, and sets text when it does.
// Comparing the UTF-8 bytes with the held string directly avoids making a QString for a field that
// has not changed between rows.
bool FileCore::directTextOther(int field, const QString &held, QString &text) const
{
    // A null text is never the one held: stored text reads as a text that is not null.
    const int column = field + 1;
    switch (sqlite3_column_type(m_directRow, column)) {
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_directRow, column));
        // Asked after sqlite3_column_text(), because that call settles the text form whose length
        // is counted here.
        const int n = sqlite3_column_bytes(m_directRow, column);
        if (!held.isNull() && QAnyStringView::equal(QUtf8StringView(p, n), held))
            return false;
        text = QString::fromUtf8(p, n);
        return true;
    }
    case SQLITE_NULL:
        text = QString();
        return true;
    default:
        text = rawValue(m_directRow, column).toString();
        return true;
    }
}

qint64 FileCore::directNumber(int field) const
{
    const int column = field + 1;
    if (sqlite3_column_type(m_directRow, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_directRow, column);
    return rawValue(m_directRow, column).toLongLong();
}

// Keeps a copy of the key values and reads nothing yet; the first step does the query. Later
// changes to the caller's buffer do not move the position.
int FileCore::set(int key, const Values &buffer)
{
    if (const int rc = open())
        return rc;
    Cursor &c = *m_cursor;
    // A new cursor also restarts the chunk count, so a long read done before does not make this
    // one begin with large chunks.
    c = Cursor();
    c.key = key;
    for (const QString &f : m_def.keys[key].fields)
        c.start.append(bindable(m_def.fields[m_def.fieldIndex(f)], buffer[m_def.fieldIndex(f)]));
    return ok();
}

// Covers the whole key. The first step decides the end it starts from: next() at the first row,
// previous() at the last.
int FileCore::setAll(int key)
{
    if (const int rc = open())
        return rc;
    Cursor &c = *m_cursor;
    c = Cursor();
    c.key = key;
    c.fromStart = true;
    return ok();
}

// Fills the cursor with the next rows in one direction. The start is given by comparing key values
// and not by OFFSET, so rows inserted or deleted between chunks do not shift the position.
int FileCore::readChunk(bool forward)
{
    if (const int rc = flushInserts())
        return rc;
    Cursor &c = *m_cursor;
    // Where the chunk starts: after the last row read (by key, or by key and tie), at
    // or after the values given to set(), or at the start of the key.
    enum From { Key, KeyAndTie, Start, Whole };
    // Once a row has been read, its position wins over how the cursor was set. Ties join the
    // comparison exactly when the ORDER BY has them.
    const From from = c.started ? (needsTies(c.key) ? KeyAndTie : Key) : c.fromStart ? Whole : Start;
    Values binds;
    if (from == Key || from == KeyAndTie)
        binds = c.last;
    if (from == KeyAndTie)
        binds.append(c.lastTie);
    if (from == Start)
        binds = c.start;
    const int limit = m_ctx.impl().dialect->chunkRows(kChunk, c.chunksRead++);
    sqlite3 *h = m_ctx.impl().rawHandle();
    // On SQLite the chunk is always as long, so its statement is made once per shape.
    QString *made = h ? &m_rawChunkSql[(c.key * 4 + from) * 2 + (forward ? 1 : 0)] : nullptr;
    QString sql = made ? *made : QString();
    if (sql.isEmpty()) {
        const KeyDef &k = m_def.keys[c.key];
        QStringList cols, marks;
        for (const QString &f : k.fields) {
            cols << column(f);
            marks << param(f);
        }
        QString where = keyCondition(c.key);
        // Row values compare from left to right: (A,B) > (1,9) takes (2,0) as well as (1,10).
        // Comparing the columns one by one would lose such rows. The columns carry no DESC here,
        // as the operator gives the direction; just the start given to set() includes the row that
        // equals it.
        if (from == Key) {
            where +=
                QStringLiteral(" AND (%1) %2 (%3)")
                    .arg(cols.join(QLatin1Char(',')), forward ? QStringLiteral(">") : QStringLiteral("<"),
                         marks.join(QLatin1Char(',')));
        } else if (from == KeyAndTie) {
            where += QStringLiteral(" AND (%1,%2) %3 (%4,%5)")
                         .arg(cols.join(QLatin1Char(',')), tieColumns(false).join(QLatin1Char(',')),
                              forward ? QStringLiteral(">") : QStringLiteral("<"),
                              marks.join(QLatin1Char(',')), tieParams().join(QLatin1Char(',')));
        } else if (from == Start) {
            where +=
                QStringLiteral(" AND (%1) %2 (%3)")
                    .arg(cols.join(QLatin1Char(',')), forward ? QStringLiteral(">=") : QStringLiteral("<="),
                         marks.join(QLatin1Char(',')));
        }
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                  .arg(m_selectList, qualifiedTable(), where, keyColumns(c.key, !forward))
                  .arg(limit);
        if (made)
            *made = sql;
    }
    if (h)
        return readChunkRaw(h, sql, binds, forward, limit);
    QSqlQuery *q = m_ctx.impl().statement(sql);
    if (!q)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    for (const QVariant &v : binds)
        q->addBindValue(v);
    if (!q->exec()) {
        const int code = codeOf(q->lastError());
        return fail(code, failure(q->lastError(), code, false), true);
    }
    c.rows.clear();
    c.pos = 0;
    c.forward = forward;
    while (q->next()) {
        QVariant address;
        Values row;
        readRow(q, int(m_def.fields.size()), address, row);
        c.rows.append({address, std::move(row)});
    }
    // A step that failed part-way (a damaged file) is an error, not the end of the file.
    if (q->lastError().isValid()) {
        const QSqlError e = q->lastError();
        q->finish();
        c.rows.clear();
        const int code = codeOf(e);
        return fail(code, failure(e, code, false), true);
    }
    q->finish();
    // A chunk shorter than asked for means the table ended in this direction. One of exactly the
    // limit leaves this false, and the following read then finds nothing.
    c.exhausted = c.rows.size() < limit;
    return NoError;
}

// readChunk() on the SQLite handle, with the same effect on the cursor. A failure part-way drops
// the rows gathered, so that half a chunk is not taken for the end of the table.
int FileCore::readChunkRaw(sqlite3 *h, const QString &sql, const Values &binds, bool forward, int limit)
{
    Cursor &c = *m_cursor;
    sqlite3_stmt *st = m_ctx.impl().rawStatement(sql);
    if (!st)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    // The values are key components and tie terms as bindable() gives them: text or integers.
    QVarLengthArray<QByteArray, 8> keep(binds.size());
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds[i];
        if (v.metaType().id() == QMetaType::QString) {
            keep[i] = static_cast<const QString *>(v.constData())->toUtf8();
            sqlite3_bind_text(st, i + 1, keep[i].isNull() ? "" : keep[i].constData(), int(keep[i].size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
    }
    c.rows.clear();
    c.pos = 0;
    c.forward = forward;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariant address;
        Values row;
        readRawRow(st, address, row);
        c.rows.append({address, std::move(row)});
    }
    // A step that failed part-way (a damaged file) is an error, not the end of the file.
    if (rc != SQLITE_DONE) {
        c.rows.clear();
        return failedStep(h, st);
    }
    sqlite3_reset(st);
    c.exhausted = c.rows.size() < limit;
    return NoError;
}

// Moves one row on or back. The buffered rows serve while the direction stays the same; a turn
// reads a new chunk from the last row given. After next() has given rows 1, 2 and 3, previous()
// gives row 2.
int FileCore::step(bool forward, Values &buffer)
{
    if (const int rc = open())
        return rc;
    Cursor &c = *m_cursor;
    if (c.key < 0)
        return fail(RecordNotAvailable, errorDescription(RecordNotAvailable), false);
    if (c.forward != forward || c.pos >= c.rows.size()) {
        // The end is known without asking the store again. With an empty chunk that shortcut is
        // not taken: the table is read again, so rows added since can turn up.
        if (c.forward == forward && c.pos >= c.rows.size() && c.exhausted && !c.rows.isEmpty())
            return fail(RecordNotAvailable, errorDescription(RecordNotAvailable), false);
        if (const int rc = readChunk(forward))
            return rc;
    }
    if (c.pos >= c.rows.size())
        return fail(RecordNotAvailable, errorDescription(RecordNotAvailable), false);
    auto &[address, row] = c.rows[c.pos++];
    m_address = address;
    buffer = row;
    rememberIdentity(row);
    // The position is noted per row and not per chunk: a write may discard the buffered rows at
    // any moment, and the next read then resumes right after this one.
    c.started = true;
    c.lastTie = tieValues(row, address);
    c.last.clear();
    for (const QString &f : m_def.keys[c.key].fields)
        c.last.append(bindable(m_def.fields[m_def.fieldIndex(f)], row[m_def.fieldIndex(f)]));
    return ok();
}

int FileCore::next(Values &buffer)
{
    return step(true, buffer);
}

int FileCore::previous(Values &buffer)
{
    return step(false, buffer);
}

// Starts a write. Inside a batch there is nothing to begin and own is false; outside, the context
// is opened and a transaction taking the write lock begins, which the same operation must end
// through endWrite(). False leaves the reason in the context.
bool FileCore::beginWrite(bool &own)
{
    own = !m_ctx.inBatch();
    if (own && m_ctx.open() != NoError)
        return false;
    return !own || m_ctx.impl().beginImmediate();
}

// Closes what beginWrite() began. The buffered rows of the cursor go first, whatever the outcome,
// since they may no longer match the table. In a batch the result is just handed back, because
// commit and rollback belong to the batch.
bool FileCore::endWrite(bool own, bool success)
{
    m_cursor->invalidate();
    if (!own) {
        return success;
    }
    if (!success) {
        m_ctx.impl().rollback();
        return false;
    }
    return m_ctx.impl().commit(m_ctx.impl().fileWhere(m_def.baseName));
}

int FileCore::assignAutoNumbers(Values &buffer)
{
    for (const KeyDef &k : m_def.keys) {
        if (k.autoNumber.isEmpty())
            continue;
        const int idx = m_def.fieldIndex(k.autoNumber);
        // A number given by the caller is respected. This also settles a field numbered by two
        // keys: the first key fills it and the later one finds it set.
        if (buffer[idx].toLongLong() != 0)
            continue;
        const int key = int(&k - m_def.keys.data());
        if (m_numberSql.isEmpty())
            m_numberSql.resize(m_def.keys.size());
        QString &sql = m_numberSql[key];
        Values binds;
        QStringList conds;
        for (const QString &c : k.fields) {
            // Components after the numbered one do not take part: numbering restarts per group of
            // leading values.
            if (c == k.autoNumber)
                break;
            if (sql.isEmpty())
                conds << equals(c);
            binds << bindable(m_def.fields[m_def.fieldIndex(c)], buffer[m_def.fieldIndex(c)]);
        }
        if (sql.isEmpty()) {
            // The key's own condition lets SQLite answer from the (partial) index.
            conds << keyCondition(key);
            sql = QStringLiteral("SELECT max(%1) FROM %2 WHERE %3")
                      .arg(quoted(k.autoNumber), qualifiedTable(), conds.join(QStringLiteral(" AND ")));
        }
        qint64 next = 0;
        if (sqlite3 *h = m_ctx.impl().rawHandle()) {
            sqlite3_stmt *st = m_ctx.impl().rawStatement(sql);
            if (!st)
                return contextCode(FileSystemError);
            QVarLengthArray<QByteArray, 4> keep(binds.size());
            for (int i = 0; i < binds.size(); ++i)
                bindRaw(st, i + 1, m_def.fieldIndex(k.fields[i]), binds[i], keep[i]);
            // An aggregate gives one row even for an empty group, so anything else here is a
            // failure. Its NULL maximum reads as 0, from which the first number becomes 1.
            if (sqlite3_step(st) != SQLITE_ROW) {
                const QSqlError e = rawError(h);
                sqlite3_reset(st);
                const int code = codeOf(e);
                m_ctx.impl().error = failure(e, code, false);
                return code;
            }
            next = sqlite3_column_int64(st, 0) + 1;
            sqlite3_reset(st);
        } else {
            QSqlQuery *q = m_ctx.impl().statement(sql);
            if (!q)
                return contextCode(FileSystemError);
            for (const QVariant &v : binds)
                q->addBindValue(v);
            if (!q->exec() || !q->next()) {
                const int code = codeOf(q->lastError());
                m_ctx.impl().error = failure(q->lastError(), code, false);
                return code;
            }
            next = q->value(0).toLongLong() + 1;
            q->finish();
        }
        // The numbers are LONGs: past the largest one there is none left to give.
        if (next > std::numeric_limits<int32_t>::max()) {
            m_ctx.impl().error = QStringLiteral("No quedan números para %1 en %2")
                                     .arg(k.autoNumber, m_ctx.impl().fileWhere(m_def.baseName));
            return FileSystemError;
        }
        buffer[idx] = next;
    }
    return NoError;
}

// Tries to number and store the row in one statement. 1 means stored, with address and number
// filled in; 0 means nothing was stored and the caller should take the usual two steps, which find
// out why; -1 means the statement failed, with code and text set.
int FileCore::insertNumbered(Values &row, int field, QVariant &address, int &code, QString &errText)
{
    auto &d = m_ctx.impl();
    int key = -1;
    for (int k = 0; k < m_def.keys.size() && key < 0; ++k)
        if (m_def.keys[k].autoNumber == m_def.fields[field].name)
            key = k;
    if (key < 0)
        return 0;
    const KeyDef &k = m_def.keys[key];
    if (m_numberedSql.isEmpty())
        m_numberedSql.resize(m_def.keys.size());
    QString &sql = m_numberedSql[key];
    Values binds;
    QStringList conds;
    for (const QString &c : k.fields) {
        if (c == k.autoNumber)
            break;
        conds << equals(c);
        binds << bindable(m_def.fields[m_def.fieldIndex(c)], row[m_def.fieldIndex(c)]);
    }
    if (sql.isEmpty()) {
        conds << keyCondition(key);
        sql =
            d.dialect->numberedInsertSql(qualifiedTable(), m_def, field, conds.join(QStringLiteral(" AND ")));
        if (sql.isEmpty())
            return 0;
    }
    QSqlQuery *q = d.statement(sql);
    if (!q)
        return 0; // the usual way then says what is wrong
    // Parameters follow the statement's order: the fields in definition order without the numbered
    // one, then the leading key components for the search of the highest number.
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (i != field)
            q->addBindValue(bindable(m_def.fields[i], row[i]));
    for (const QVariant &v : binds)
        q->addBindValue(v);
    if (!q->exec()) {
        code = codeOf(q->lastError());
        errText = failure(q->lastError(), code, true);
        q->finish();
        return -1;
    }
    const bool done = q->next();
    if (done) {
        address = q->value(0);
        row[field] = q->value(1).toLongLong();
    }
    q->finish();
    code = NoError;
    return done ? 1 : 0;
}

// Whether a stored row holds these values of the key, whichever key it is; describeDuplicate()
// uses it for keys without numbers too. A blank key is not found, because of the key's condition,
// and a read that fails counts as not taken.
bool FileCore::autoNumberTaken(const KeyDef &k, const Values &buffer)
{
    QStringList conds;
    for (const QString &c : k.fields)
        conds << equals(c);
    conds << keyCondition(int(&k - m_def.keys.data())); // answered from the key's partial index
    QSqlQuery *q = m_ctx.impl().statement(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                              .arg(qualifiedTable(), conds.join(QStringLiteral(" AND "))));
    if (!q)
        return false;
    for (const QString &c : k.fields)
        q->addBindValue(bindable(m_def.fields[m_def.fieldIndex(c)], buffer[m_def.fieldIndex(c)]));
    const bool taken = q->exec() && q->next();
    q->finish();
    return taken;
}

// A refused write does not tell here which key refused it, so the unique keys are looked up one by
// one and the first one found stored gives its description. Empty when none is found; the insert
// messages then say just that the key is unique.
QString FileCore::describeDuplicate(const Values &buffer, bool updating)
{
    for (const KeyDef &k : m_def.keys)
        if (k.unique && !(updating && keepsKey(k, buffer)) && autoNumberTaken(k, buffer))
            return k.description;
    return QString();
}

// Values are compared as they would be bound, so a null text equals an empty one. Without a full
// current row the answer is false, which makes callers treat the key as changed.
bool FileCore::keepsKey(const KeyDef &k, const Values &buffer) const
{
    // A unique key the updated row keeps as it was read is held by that row alone: it
    // cannot be the key that refused the update (the row itself would answer for it).
    if (m_current.size() != m_def.fields.size())
        return false;
    for (const QString &c : k.fields) {
        const int idx = m_def.fieldIndex(c);
        if (bindable(m_def.fields[idx], buffer.value(idx)) != bindable(m_def.fields[idx], m_current[idx]))
            return false;
    }
    return true;
}

// Stores one row. False means no statement could be prepared and the reason is in the context;
// true means it ran, and code tells the outcome: NoError with the address set, DuplicateKey, or
// another failure with its text.
bool FileCore::execInsert(const QString &sql, const Values &row, QVariant &address, int &code,
                          QString &errText)
{
    auto &d = m_ctx.impl();
    if (sqlite3 *h = d.rawHandle()) {
        // Straight through SQLite: none of the generic path's per-value copies.
        sqlite3_stmt *st = insertStatement();
        if (!st)
            return false;
        RawValues values;
        for (int i = 0; i < m_def.fields.size(); ++i)
            values.append({i, &row[i]});
        bindRawValues(st, values, m_utf8);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            address = qlonglong(sqlite3_last_insert_rowid(h));
            code = NoError;
        } else {
            // Coded and worded as the generic path codes and words it.
            const QSqlError e = rawError(h);
            code = codeOf(e);
            errText = failure(e, code, true);
        }
        // Every value is bound again before the next step; the text stays ours.
        sqlite3_reset(st);
        return true;
    }
    QSqlQuery *q = d.statement(sql);
    if (!q)
        return false;
    for (int i = 0; i < m_def.fields.size(); ++i)
        q->addBindValue(bindable(m_def.fields[i], row[i]));
    if (q->exec()) {
        code = NoError;
        if (!d.dialect->addressMoves())
            address = q->lastInsertId();
        else if (q->next()) // the address comes back; no row means a unique key refused it
            address = q->value(0);
        else
            code = DuplicateKey;
    } else {
        code = codeOf(q->lastError());
        errText = failure(q->lastError(), code, true);
    }
    q->finish();
    return true;
}

// The text is made once and emptied by open() when the schema name changes. Fields go in
// definition order, so field i is parameter i + 1 for the code that binds them.
void FileCore::buildInsertSql()
{
    if (!m_insertSql.isEmpty())
        return;
    QStringList cols, marks;
    for (const FieldDef &f : m_def.fields) {
        cols << quoted(f.name);
        marks << QStringLiteral("?");
    }
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                      .arg(qualifiedTable(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')),
                           m_ctx.impl().dialect->insertTail());
}

sqlite3_stmt *FileCore::insertStatement()
{
    // Kept until the context finalizes its statements (a new connection, a close).
    auto &d = m_ctx.impl();
    buildInsertSql();
    // A finalized statement must not be stepped again. The generation rises when the context
    // finalizes its statements, so a pointer made under an older one is replaced here.
    if (!m_insertStmt || m_insertStmtMade != d.rawGeneration) {
        m_insertStmt = d.rawStatement(m_insertSql);
        m_insertStmtMade = d.rawGeneration;
    }
    return m_insertStmt;
}

// First part of an insert that binds a record's fields without an intermediate row: this call,
// bindDirect() per field, then endDirectInsert(), or abandonDirectInsert() to give up. False with
// rc at NoError means insert() must be used instead; false with another rc means a failure already
// recorded.
bool FileCore::beginDirectInsert(bool showError, int &rc)
{
    rc = NoError;
    if (m_deferring) // a store that sends rows together takes them through insert()
        return false;
    if ((rc = open()))
        return false;
    auto &d = m_ctx.impl();
    if (!d.rawHandle())
        return false;
    if ((rc = flushInserts()))
        return false;
    if (!insertStatement()) {
        rc = fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
        return false;
    }
    if (m_utf8.isEmpty()) {
        // Room for every text field at its widest; a longer value (a memo) is copied by SQLite.
        qsizetype room = 0;
        // A text of width 20 gets (20 + 2) * 3 = 66 bytes, and a narrow one at least (10 + 2) * 3
        // = 36. Bound texts point into this buffer, so bindDirect() does not resize it while a row
        // is being bound.
        for (const FieldDef &f : m_def.fields)
            if (isTextKind(f.kind) || f.kind == FieldKind::Decimal)
                room += (std::max(f.width, 10) + 2) * 3;
        m_utf8.resize(room);
    }
    m_directUsed = 0;
    m_memosUsed = 0;
    m_directIdentity.clear();
    m_directNumbered.clear();
    return true;
}

// Encodes a text into the row's buffer and binds it there without a copy. The primary key values
// are noted on the way, because endDirectInsert() has no row from which to take the identity.
void FileCore::bindDirect(int field, QStringView text)
{
    if (m_primary.contains(field)) // as bindable() gives it: never a null text
        m_directIdentity.append({field, text.isEmpty() ? QString(QLatin1String("")) : text.toString()});
    // Never NULL: an empty text binds as the empty string.  The bytes stay where they
    // are written until the next row begins.
    if (m_directUsed + text.size() * 3 > m_utf8.size()) {
        // Longer than its room (a memo): a buffer of its own, kept for the next rows.
        if (m_memosUsed == m_memos.size())
            m_memos.emplace_back();
        QByteArray &memo = m_memos[m_memosUsed++];
        if (memo.size() < text.size() * 3 + 1)
            memo.resize(text.size() * 3 + 1);
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const char *end = utf8.appendToBuffer(memo.data(), text);
        sqlite3_bind_text(m_insertStmt, field + 1, memo.constData(), int(end - memo.constData()),
                          SQLITE_STATIC);
        return;
    }
    char *out = m_utf8.data() + m_directUsed;
    // ASCII, most of what the files hold, is its own UTF-8; the encoder takes the rest.
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    char *end = out;
    // The plain characters are copied until the first one outside ASCII: of CAFÉ the loop writes
    // three bytes and the encoder two more.
    for (; i < n && in[i] < 0x80; ++i)
        *end++ = char(in[i]);
    if (i < n) {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        end = utf8.appendToBuffer(end, text.sliced(i));
    }
    sqlite3_bind_text(m_insertStmt, field + 1, out, int(end - out), SQLITE_STATIC);
    // Advances by the bytes really written and not by the three per unit tested above, so short
    // texts leave room for the later ones.
    m_directUsed = end - m_utf8.constData();
}

void FileCore::bindDirect(int field, qint64 value)
{
    if (m_primary.contains(field))
        m_directIdentity.append({field, qlonglong(value)});
    sqlite3_bind_int64(m_insertStmt, field + 1, value);
}

void FileCore::abandonDirectInsert()
{
    // Nothing is written yet; the values bound are bound again by the next insert.
    sqlite3_clear_bindings(m_insertStmt);
    m_directNumbered.clear();
}

// Numbers a direct insert between binding and storing. It works just inside a batch, which holds
// the store's write lock, so the number stays free until the row goes in. False with rc at NoError
// sends the caller to insert(), which numbers inside its own transaction and can try again.
bool FileCore::numberDirect(Values &row, bool showError, int &rc)
{
    rc = NoError;
    if (!m_ctx.inBatch())
        return false;
    // The fields still at zero are listed before numbering, since afterwards nothing would show
    // which numbers were given here and need binding again.
    QVarLengthArray<int, 2> given;
    for (int idx : std::as_const(m_autoNumbered))
        if (row[idx].toLongLong() == 0)
            given.append(idx);
    if (const int code = numberDeferred(row)) {
        abandonDirectInsert();
        rc = fail(code, m_ctx.lastError(), showError);
        return false;
    }
    for (int idx : given) {
        const qint64 number = row[idx].toLongLong();
        sqlite3_bind_int64(m_insertStmt, idx + 1, number);
        // bindDirect() noted the zero when the field was bound. Left so, the identity would look
        // for a row numbered 0 on the next update.
        for (auto &[f, v] : m_directIdentity)
            if (f == idx)
                v = qlonglong(number);
    }
    m_directNumbered = row;
    return true;
}

// Stores the row bound so far, in its own transaction or the batch's. The row function is called
// just when a duplicate has to be described, so a normal insert does not pay for building the
// values.
int FileCore::endDirectInsert(bool showError, const std::function<Values()> &row)
{
    auto &d = m_ctx.impl();
    bool own = false;
    if (!beginWrite(own))
        return fail(contextCode(FileIsLocked), m_ctx.lastError(), showError);
    sqlite3 *h = d.rawHandle();
    const int rc = sqlite3_step(m_insertStmt);
    // Taken and cleared whatever the result, so numbers of this row cannot be credited to the next
    // one.
    const Values numbered = std::exchange(m_directNumbered, Values());
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_insertStmt);
        const QVariant address = qlonglong(sqlite3_last_insert_rowid(h));
        // The numbers counted on stay good after a row numbered from them.
        if (!numbered.isEmpty())
            noteDeferredNumbers(numbered);
        // A row numbered here leaves the counted numbers valid; one that came with its own numbers
        // makes them be read again.
        wrote(!numbered.isEmpty());
        forgetAnswers(nullptr);
        if (!endWrite(own, true))
            return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
        m_address = address;
        // The primary key as insert() keeps it; the row itself is asked for by no
        // later step of a folder store (changesUniqueKey() guards a server's updates).
        m_current.clear();
        m_identity.clear();
        // The identity follows the order of the primary key and not the order in which the record
        // names its fields. updateStatement() files its statements by the number of identity parts
        // alone, so their order has to be the same as rememberIdentity() gives.
        for (int idx : std::as_const(m_primary))
            for (const auto &[f, v] : std::as_const(m_directIdentity))
                if (f == idx)
                    m_identity.append({idx, v});
        return ok();
    }
    // Coded and worded as insert() codes and words it.
    const QSqlError e = rawError(h);
    sqlite3_reset(m_insertStmt);
    const int code = codeOf(e);
    if (code != DuplicateKey)
        m_deferredHigh.clear(); // the store may have rolled the batch back: its numbers are read again
    const QString errText = failure(e, code, true);
    // The keys are looked up before endWrite(), while a transaction of its own still holds the
    // rows that refused this one.
    const QString dupKey = code == DuplicateKey ? describeDuplicate(row()) : QString();
    endWrite(own, false);
    if (code == DuplicateKey)
        return fail(DuplicateKey,
                    QStringLiteral("Clave duplicada en %1: ya existe un registro con la clave %2")
                        .arg(m_def.messageName, dupKey.isEmpty() ? QStringLiteral("única") : dupKey),
                    showError);
    return fail(code, errText, showError);
}

// Adds a row by one of three ways: held back in a batch, numbered by the store in the same
// statement, or numbered by a read and then stored. buffer receives the numbers given, and just on
// success. With number false, zero fields are stored as zero.
int FileCore::insert(Values &buffer, bool showError, bool number)
{
    if (const int rc = open())
        return rc;
    const Dialect &dl = *m_ctx.impl().dialect;
    buildInsertSql();
    const QString &sql = m_insertSql;
    QList<int> autoFields;
    for (const KeyDef &k : m_def.keys)
        if (number && !k.autoNumber.isEmpty() && buffer[m_def.fieldIndex(k.autoNumber)].toLongLong() == 0)
            autoFields << m_def.fieldIndex(k.autoNumber);
    if (m_deferring && m_ctx.inBatch()) {
        if (const int rc = flushOthers())
            return rc;
        // Works on a copy, so a row refused on the way leaves the caller's buffer without numbers.
        Values row = buffer;
        if (const int rc = autoFields.isEmpty() ? int(NoError) : numberDeferred(row))
            return fail(rc, m_ctx.lastError(), showError);
        const int rc = deferInsert(row, showError);
        if (rc == NoError)
            buffer = row;
        return rc;
    }
    if (const int rc = flushInserts())
        return rc;

    // A second attempt happens only when a number was taken by someone else and the transaction is
    // this call's own. Each attempt opens a new transaction and reads the highest number again;
    // after five the insert gives up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool own = false;
        if (!beginWrite(own))
            return fail(contextCode(FileIsLocked), m_ctx.lastError(), showError);
        // Starts again from the caller's values, with the fields to number at zero, since a number
        // kept from the last attempt would be respected and refused once more.
        Values row = buffer;
        for (int idx : autoFields)
            row[idx] = 0;
        int code = NoError;
        QString errText;
        QVariant address;
        // Numbered by the store in the same statement where it can (one round trip
        // instead of two); where that stores nothing, the usual way says why.
        const int numbered = autoFields.size() == 1 && dl.sendsRowsTogether()
                                 ? insertNumbered(row, autoFields.first(), address, code, errText)
                                 : 0;
        if (numbered < 0) {
            endWrite(own, false);
            return fail(code, errText, showError);
        }
        if (numbered == 0) {
            if (const int rc = number ? assignAutoNumbers(row) : NoError) {
                endWrite(own, false);
                return fail(rc, m_ctx.lastError(), showError);
            }
            if (!execInsert(sql, row, address, code, errText)) {
                endWrite(own, false);
                return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
            }
        }
        if (code == NoError) {
            wrote();
            // The absences and highest numbers remembered for this row's groups stopped being true
            // with the write.
            forgetAnswers(&row);
            if (!endWrite(own, true))
                return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
            m_address = address;
            buffer = row;
            rememberIdentity(row);
            if (m_deferring)
                (void)takeDeferredKeys(row); // the row is in the store: later ones are checked against it
            return ok();
        }
        // A number taken by another writer is taken again; any other duplicate is the caller's.
        bool renumber = false;
        // The duplicate may come from a key that has nothing to do with numbering. A new number
        // helps only if the numbered key itself is found stored.
        if (code == DuplicateKey && !autoFields.isEmpty()) {
            for (const KeyDef &k : m_def.keys)
                if (!k.autoNumber.isEmpty() && autoFields.contains(m_def.fieldIndex(k.autoNumber)) &&
                    autoNumberTaken(k, row))
                    renumber = true;
        }
        const QString dupKey = code == DuplicateKey ? describeDuplicate(row) : QString();
        endWrite(own, false);
        // Inside a batch the duplicate goes back to the caller, because beginning again would mean
        // giving up the batch's other writes.
        if (renumber && own)
            continue;
        if (code == DuplicateKey)
            return fail(DuplicateKey,
                        QStringLiteral("Clave duplicada en %1: ya existe un registro con la clave %2")
                            .arg(m_def.messageName, dupKey.isEmpty() ? QStringLiteral("única") : dupKey),
                        showError);
        return fail(code, errText, showError);
    }
    return fail(DuplicateKey,
                QStringLiteral("No se pudo numerar el registro nuevo de %1: otro usuario tomó el número")
                    .arg(m_def.messageName),
                showError);
}

namespace {
// A text key component as the server's lower(... COLLATE "C") compares it: ASCII
// letters folded, every other character as it is.
QString foldedAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// Appends s to out as foldedAscii() gives it.
void appendFolded(QString &out, const QString &s)
{
    // Folding covers just the part appended now; what the text already held, including components
    // that are compared exactly, is left as it was.
    const qsizetype at = out.size();
    out += s;
    QChar *c = out.data() + at;
    for (QChar *end = out.data() + out.size(); c != end; ++c)
        if (c->unicode() >= 'A' && c->unicode() <= 'Z')
            *c = QChar(c->unicode() + ('a' - 'A'));
}
} // namespace

QString FileCore::keyText(const KeyDef &k, int components, const Values &row, bool *blank) const
{
    QString text;
    bool allZero = true;
    for (int i = 0; i < components; ++i) {
        const QString &c = k.fields[i];
        const int idx = m_def.fieldIndex(c);
        const FieldKind kind = m_def.fields[idx].kind;
        if (!isTextKind(kind) && kind != FieldKind::Decimal) {
            // A number straight into the text, as QString::number() writes it.
            const qint64 n = idx < row.size() ? numberOf(row.at(idx)) : 0;
            allZero = allZero && n == 0;
            appendNumber(text, n);
            text += QChar(0x1f);
            continue;
        }
        // A text as bindable() gives it (before any case folding).
        static const QVariant none;
        const QVariant &v = idx < row.size() ? row.at(idx) : none;
        const QString part = textOf(v);
        allZero = allZero && part.isEmpty();
        if (m_caseless.contains(c))
            appendFolded(text, part);
        else
            text += part;
        text += QChar(0x1f);
    }
    if (blank)
        *blank = allZero;
    return text;
}

// Empty for a blank key, so callers can skip it: rows with such a key lie outside the unique index
// and do not collide with each other.
QString FileCore::uniqueKeyText(int key, const Values &row) const
{
    const KeyDef &k = m_def.keys[key];
    bool blank = true; // a key whose components are all blank or zero holds no row
    const QString text = keyText(k, int(k.fields.size()), row, &blank);
    return blank ? QString() : text;
}

// Claims the unique keys of a row held back, or refuses the row if one is claimed already. That
// finds a duplicate at the insert that causes it, before the rows travel together. It sees just
// the keys remembered here, not those of the store.
bool FileCore::takeDeferredKeys(const Values &row)
{
    const qsizetype keys = m_def.keys.size();
    if (m_deferredKeys.size() != keys) {
        m_deferredKeys.resize(keys);
        m_deferredNumbers.resize(keys);
    }
    // A unique key of one number is kept as the number; any other as its text.
    QVarLengthArray<QString, 8> texts(keys);
    QVarLengthArray<qint64, 8> numbers(keys, 0);
    for (int k = 0; k < keys; ++k) {
        const KeyDef &key = m_def.keys[k];
        if (!key.unique)
            continue;
        bool taken;
        if (m_numberKeys.contains(k)) {
            numbers[k] = numberKeyValue(k, row);
            taken = numbers[k] != 0 && m_deferredNumbers[k].contains(numbers[k]);
        } else {
            texts[k] = uniqueKeyText(k, row);
            taken = !texts[k].isEmpty() && m_deferredKeys[k].contains(texts[k]);
        }
        if (taken) {
            m_refusedBy = key.description;
            return false;
        }
    }
    // Claims are made in a second pass, after all the keys were checked, so a refused row leaves
    // none behind. Zero numbers and empty texts are blank keys and are not claimed.
    for (int k = 0; k < keys; ++k) {
        if (numbers[k] != 0)
            m_deferredNumbers[k].insert(numbers[k]);
        else if (!texts[k].isEmpty())
            m_deferredKeys[k].insert(texts[k]);
    }
    return true;
}

qint64 FileCore::numberKeyValue(int key, const Values &row) const
{
    const int idx = m_def.fieldIndex(m_def.keys[key].fields.first());
    return idx < row.size() ? row.at(idx).toLongLong() : 0;
}

// Holding back works just on a store that takes rows together; elsewhere the call has no effect.
// Switching it off sends nothing by itself: the rows wait for the next step that flushes them.
void FileCore::deferInserts(bool on)
{
    m_deferring = on && m_ctx.impl().dialect->sendsRowsTogether();
}

// The context counts files that hold rows, not the rows, so a file adds itself once. flushOwn()
// and dropDeferred() take it off again.
void FileCore::noteHolding()
{
    if (!m_holding) {
        m_holding = true;
        ++m_ctx.impl().holding;
    }
}

// Queues a row in place of storing it. Success means that no row remembered here has its keys;
// whether the store accepts it is learnt when the rows are answered.
int FileCore::deferInsert(Values &buffer, bool showError)
{
    if (!takeDeferredKeys(buffer))
        return fail(
            DuplicateKey,
            QStringLiteral("Clave duplicada en %1: ya existe un registro con la clave %2")
                .arg(m_def.messageName, m_refusedBy.isEmpty() ? QStringLiteral("única") : m_refusedBy),
            showError);
    m_pending.append(buffer);
    forgetAnswers(&buffer);
    // Group sets already built are extended, so that heldBackMayMatchGroup() sees this row too.
    // The map's key holds the key index times 64 plus the component count, undone here by
    // dividing.
    for (auto it = m_pendingGroups.begin(); it != m_pendingGroups.end(); ++it)
        it->insert(keyText(m_def.keys[it.key() / 64], it.key() % 64, buffer));
    notePendingHigh(buffer);
    noteHolding();
    noteDeferredNumbers(buffer);
    m_cursor->invalidate();
    m_address = QVariant(); // known once the row is in the store
    // Rows sent earlier may still be unanswered. Without this, their last address would be taken
    // for that of the row just queued.
    m_addressAwaited = false;
    rememberIdentity(buffer);
    if (m_pending.size() >= kDeferredRows)
        return flushOwn();
    return ok();
}

// Brings the store up to date before a step that depends on the table's contents: other files'
// rows for this table first, then this file's, then the wait for the answer. On success nothing of
// the table is held back or in flight.
int FileCore::flushInserts()
{
    if (const int rc = flushOthers())
        return rc;
    if (const int rc = m_holding ? flushOwn() : int(NoError))
        return rc;
    return settled();
}

// Waits for rows in flight, whichever file sent them. If another file did, the failure is recorded
// here too, without a message, so this file's callers see the code as well.
int FileCore::settled()
{
    auto &d = m_ctx.impl();
    if (!d.inFlight)
        return NoError;
    const FileCore *sender = d.inFlight;
    const int rc = d.settle();
    if (rc == NoError || sender == this)
        return rc;
    return fail(rc, d.error, false); // told by the file that sent them
}

// Decides whether a read by this key has to send the rows held back first. With rows 5 and 6
// waiting, a fetch of number 9 by a unique key can go ahead; one of 5 cannot. In doubtful cases, a
// blank key or keys not yet remembered, the answer is yes.
bool FileCore::heldBackMayMatch(int key, const Values &buffer)
{
    // A unique key names one row at most, and the caller of deferInserts() promised
    // that no stored row holds the key of one held back: rows held back under other
    // values of the key cannot change what a read of it finds.
    if (!m_holding || !m_puts.isEmpty() || !m_def.keys[key].unique)
        return m_holding;
    if (key >= m_deferredKeys.size())
        return true;
    if (m_numberKeys.contains(key)) {
        const qint64 n = numberKeyValue(key, buffer);
        return n == 0 || m_deferredNumbers[key].contains(n);
    }
    const QString k = uniqueKeyText(key, buffer);
    return k.isEmpty() || m_deferredKeys[key].contains(k);
}

// The same question for leading components, which many rows may share. The set of texts is built
// at the first question about a key and count; deferInsert() adds to it and forgetPending() drops
// it with the rows.
bool FileCore::heldBackMayMatchGroup(int key, int components, const Values &buffer)
{
    // A group read finds rows held back only where one of them is equal to the
    // buffer on the group's components; rows put may stand for stored ones.
    if (!m_holding || !m_puts.isEmpty())
        return m_holding;
    components = std::clamp(components, 1, int(m_def.keys[key].fields.size()));
    const int slot = key * 64 + components;
    auto it = m_pendingGroups.find(slot);
    if (it == m_pendingGroups.end()) {
        QSet<QString> texts;
        for (const Values &p : std::as_const(m_pending))
            texts.insert(keyText(m_def.keys[key], components, p));
        it = m_pendingGroups.insert(slot, std::move(texts));
    }
    return it->contains(keyText(m_def.keys[key], components, buffer));
}

// Sends what other file managers of the context hold for the same table. The count lets the usual
// case, with nobody else holding rows, skip the search.
int FileCore::flushOthers()
{
    if (m_ctx.impl().holding <= (m_holding ? 1 : 0))
        return NoError;
    // Another file manager of the context on the same table (the history's own files
    // beside the dictionary's) sends what it holds first, as its own next step would.
    for (FileCore *f : std::as_const(m_ctx.impl().files))
        if (f != this && f->m_holding && f->m_def.table == m_def.table)
            if (const int rc = f->flushOwn())
                return fail(rc, f->errorText(), false);
    return NoError;
}

// Sends this file's rows without waiting for the last statement's answer. New rows go before puts,
// as separate statements; the second send first waits for the answer of the first.
int FileCore::flushOwn()
{
    if (m_holding) {
        m_holding = false;
        --m_ctx.impl().holding;
    }
    if (const int rc = m_pending.isEmpty() ? int(NoError) : flushPending())
        return rc;
    if (const int rc = m_puts.isEmpty() ? int(NoError) : flushPuts())
        return rc;
    if (!m_deferring) { // rows held back from now on are checked against new ones only
        m_deferredKeys.clear();
        m_deferredNumbers.clear();
    }
    return NoError;
}

int FileCore::flushPending()
{
    // The rows are moved out and the group sets and highest numbers derived from them go as well,
    // since they described rows no longer waiting.
    QList<Values> rows = std::move(m_pending);
    forgetPending();
    return sendHeld(m_ctx.impl().dialect->insertRowsSql(qualifiedTable(), m_def), std::move(rows), false);
}

// The one way out for rows held back. It waits for the statement before, sends this one and
// returns at once; the store works while the program goes on, and landSent() judges the answer
// later. A failure at any point marks the batch as failed.
int FileCore::sendHeld(const QString &sql, QList<Values> &&rows, bool puts)
{
    auto &d = m_ctx.impl();
    // One statement in flight at a time: the one before is answered first.
    if (const int rc = settled()) {
        d.batchFailed = true;
        return rc;
    }
    // landSent() compares these with the answer: how many rows should come back, and which error a
    // shortfall means.
    m_sentRows = rows.size();
    m_sentPuts = puts;
    QSqlError err;
    const bool sent = d.dialect->sendRows(d, sql, m_def, rows, err);
    rows = {}; // the rows' values are freed while the server stores them
    // Stored or not, other ways of reading the table read it again (the rows are in
    // the statement); this file keeps its numbers, which count the rows sent.
    wrote(!puts);
    if (!sent) {
        d.batchFailed = true;
        const int code = codeOf(err);
        return fail(code, failure(err, code, true), true);
    }
    d.inFlight = this;
    // An insert's answer brings the address of its last row. update() and remove() flush first,
    // which waits for that answer, and so find the address filled in when they test it.
    m_addressAwaited = !puts;
    return NoError;
}

// Judges the answer of the rows sent. Success needs as many rows as were sent: if 500 went out and
// 499 came back, the batch fails, because it cannot be told which row is missing.
int FileCore::landSent()
{
    auto &d = m_ctx.impl();
    const Dialect::RowsAnswer a = d.dialect->collectRows(d);
    const bool awaited = std::exchange(m_addressAwaited, false);
    if (a.done && a.rows == m_sentRows) {
        if (awaited)
            m_address = a.last;
        return NoError;
    }
    // The rows given as new were not all new (or the store failed): the batch they
    // belong to cannot commit.
    d.batchFailed = true;
    int code;
    QString text;
    if (!m_sentPuts) {
        // The statement ran but came up short: for new rows that is read as a stored duplicate,
        // for puts as rows that could not be written. When it did not run, the store's own error
        // gives the code.
        code = a.done ? int(DuplicateKey) : codeOf(a.error);
        text = code == DuplicateKey
                   ? QStringLiteral("Clave duplicada en %1: el almacén ya tenía una fila dada por nueva")
                         .arg(m_def.messageName)
                   : failure(a.error, code, true);
    } else {
        code = a.done ? int(RecordNotAvailable) : codeOf(a.error);
        text = a.done ? QStringLiteral("No se pudieron grabar juntos registros de %1").arg(m_def.messageName)
                      : failure(a.error, code, true);
    }
    fail(code, text, true);
    if (!m_quiet) // told: a later step failing for it does not tell it again
        d.toldSent = text;
    // The text is left in the context as well, where the steps that fail later because of this
    // batch find the reason.
    d.error = text;
    d.errorCode = code;
    return code;
}

// Forgets rows held back, claimed keys, numbers, answers and reads asked ahead, without sending a
// thing. Rows already in flight are not affected.
void FileCore::dropDeferred()
{
    if (m_holding) {
        m_holding = false;
        --m_ctx.impl().holding;
    }
    forgetPending();
    m_puts.clear();
    m_putSlots.clear();
    m_deferredKeys.clear();
    m_deferredNumbers.clear();
    m_deferredHigh.clear();
    dropAnswers();
    m_asked.clear();
}

// Writes a row by primary key, whether or not it is stored yet. Outside a batch, or where rows go
// one at a time, it fetches and then inserts or updates; otherwise the row is queued and the store
// decides between the two. Either way no row is current afterwards, so both paths leave the same
// state.
int FileCore::put(const Values &row, const QStringList &kept, const QStringList &added)
{
    if (const int rc = open())
        return rc;
    int primaryKey = -1;
    for (int k = 0; k < m_def.keys.size() && primaryKey < 0; ++k)
        if (m_def.keys[k].primary)
            primaryKey = k;
    if (primaryKey < 0)
        return fail(RecordNotAvailable,
                    QStringLiteral("%1 no tiene clave primaria por la cual grabar").arg(m_def.messageName),
                    false);
    QList<int> keptFields, addedFields;
    for (const QString &f : kept)
        keptFields << m_def.fieldIndex(f);
    for (const QString &f : added)
        addedFields << m_def.fieldIndex(f);
    auto &d = m_ctx.impl();
    const bool hold = m_ctx.inBatch() && d.dialect->sendsRowsTogether();
    if (!hold) {
        // A read by the primary key, then the row rewritten or added.
        if (const int rc = flushInserts())
            return rc;
        Values stored = row;
        const int rc = fetch(primaryKey, stored);
        if (rc != NoError && rc != RecordNotFound)
            return rc;
        if (rc == RecordNotFound) {
            Values fresh = row;
            const int r = insert(fresh, false);
            m_address = QVariant();
            m_identity.clear();
            return r;
        }
        // Kept fields take the stored value, added ones the sum: a stored 10 and a given 3 make
        // 13. A row that is not stored yet goes in with all its fields as given.
        Values merged = row;
        for (int idx : std::as_const(keptFields))
            merged[idx] = stored[idx];
        for (int idx : std::as_const(addedFields))
            merged[idx] = stored[idx].toLongLong() + row.value(idx).toLongLong();
        const int r = update(merged, false);
        m_address = QVariant();
        m_identity.clear();
        return r;
    }
    // The statement for the queued rows has one list of kept and added fields for all of them, so
    // rows under other lists must go out first.
    if (!m_puts.isEmpty() && (keptFields != m_putKept || addedFields != m_putAdded))
        if (const int rc = flushInserts())
            return rc;
    if (const int rc = flushOthers())
        return rc;
    m_putKept = keptFields;
    m_putAdded = addedFields;
    forgetAnswers(nullptr); // the stored row it may rewrite is not known
    // The key as the store compares it; a key whose components are all blank or zero
    // holds no row, so such a row is always a new one.
    QString slot;
    bool blank = true;
    for (const QString &c : m_def.keys[primaryKey].fields) {
        const int idx = m_def.fieldIndex(c);
        const FieldDef &f = m_def.fields[idx];
        const QVariant v = bindable(f, row.value(idx));
        const bool isText = isTextKind(f.kind) || f.kind == FieldKind::Decimal;
        const QString part = isText ? v.toString() : QString::number(v.toLongLong());
        blank = blank && (isText ? part.isEmpty() : v.toLongLong() == 0);
        slot += (m_caseless.contains(c) ? foldedAscii(part) : part) + QChar(0x1f);
    }
    Values given;
    given.reserve(m_def.fields.size());
    for (int i = 0; i < m_def.fields.size(); ++i)
        given << bindable(m_def.fields[i], row.value(i));
    // A row put before is merged with this one, since a server refuses an upsert that meets the
    // same key twice in a statement. Blank keys are not looked up and their rows are appended.
    const auto it = blank ? m_putSlots.end() : m_putSlots.find(slot);
    if (it == m_putSlots.end()) {
        if (!blank)
            m_putSlots.insert(slot, m_puts.size());
        m_puts.append(std::move(given));
    } else {
        // Put twice: the later fields, the earlier kept ones, the added ones summed.
        Values &earlier = m_puts[*it];
        for (int i = 0; i < m_def.fields.size(); ++i) {
            if (keptFields.contains(i))
                continue;
            earlier[i] = addedFields.contains(i) ? QVariant(earlier[i].toLongLong() + given[i].toLongLong())
                                                 : given[i];
        }
    }
    noteHolding();
    m_cursor->invalidate();
    m_address = QVariant();
    m_addressAwaited = false;
    m_identity.clear();
    m_current.clear();
    if (m_puts.size() >= kDeferredRows)
        return flushOwn();
    return ok();
}

// Builds the upsert from the lists the queued rows share. An added field becomes "N" = t."N" +
// EXCLUDED."N", any other "A" = EXCLUDED."A", and kept ones are left out. put() has made sure that
// a primary key exists.
int FileCore::flushPuts()
{
    auto &d = m_ctx.impl();
    QList<Values> rows = std::move(m_puts);
    m_puts.clear();
    m_putSlots.clear();
    int primaryKey = -1;
    for (int k = 0; k < m_def.keys.size() && primaryKey < 0; ++k)
        if (m_def.keys[k].primary)
            primaryKey = k;
    QStringList sets, terms;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const QString name = quoted(m_def.fields[i].name);
        if (m_putKept.contains(i))
            continue;
        sets << name + QStringLiteral(" = ") +
                    (m_putAdded.contains(i)
                         ? QStringLiteral("t.") + name + QStringLiteral(" + EXCLUDED.") + name
                         : QStringLiteral("EXCLUDED.") + name);
    }
    for (const QString &c : m_def.keys[primaryKey].fields)
        terms << column(c);
    // The server picks the unique index by these terms and this condition, so they have to match
    // what createSql() was given for the primary key.
    const QString conflict = QLatin1Char('(') + terms.join(QLatin1Char(',')) + QStringLiteral(") WHERE ") +
                             keyCondition(primaryKey);
    return sendHeld(d.dialect->putRowsSql(qualifiedTable(), m_def, conflict, sets.join(QLatin1Char(','))),
                    std::move(rows), true);
}

bool FileCore::asksAhead()
{
    return open() == NoError && m_ctx.impl().dialect->sendsRowsTogether();
}

// Notes a read that a later step will make, so that sendAsked() can answer several in one round
// trip. It is a hint: where it cannot help (file not open, no batch, a store without round trips,
// an unknown key) it is ignored, and the later step reads as usual.
void FileCore::askAhead(Asked what, int key, int components, const Values &buffer)
{
    auto &d = m_ctx.impl();
    if (!m_open || !m_ctx.inBatch() || !d.dialect->sendsRowsTogether() || key < 0 || key >= m_def.keys.size())
        return;
    const KeyDef &k = m_def.keys[key];
    AskedRead a{what, key, 0, {}, {}, buffer};
    if (what == Asked::Number) {
        if (k.autoNumber.isEmpty())
            return;
        // The numbering reads the highest by the first key that numbers the field.
        for (int i = 0; i < key; ++i)
            if (m_def.keys[i].autoNumber == k.autoNumber)
                return;
        const qsizetype at = k.fields.indexOf(k.autoNumber);
        // For numbers the group is the components before the numbered one, which may be none; the
        // answer is then the highest of the whole key.
        a.components = int(at < 0 ? k.fields.size() : at);
        a.text = numberPrefix(k, buffer);
    } else {
        a.components =
            what == Asked::Row ? int(k.fields.size()) : std::clamp(components, 1, int(k.fields.size()));
        a.text = keyText(k, a.components, buffer);
    }
    for (int i = 0; i < a.components; ++i) {
        const int f = m_def.fieldIndex(k.fields[i]);
        a.binds << bindable(m_def.fields[f], buffer.value(f));
    }
    m_asked.append(std::move(a));
}

// Gives an expression and not a statement, so that several fit into one SELECT. Row and Last ask
// just whether rows exist, because an absence is what can replace the later read; Number asks for
// the highest.
QString FileCore::askedSql(const AskedRead &a)
{
    QString &sql = m_askedSql[(a.key * 64 + a.components) * 3 + int(a.what)];
    if (sql.isEmpty()) {
        // The conditions of the read it stands for (fetch(), groupSql(), assignAutoNumbers()).
        const KeyDef &k = m_def.keys[a.key];
        QStringList conds;
        for (int i = 0; i < a.components; ++i)
            conds << equals(k.fields[i]);
        conds << keyCondition(a.key);
        const QString where = conds.join(QStringLiteral(" AND "));
        sql = a.what == Asked::Number
                  ? QStringLiteral("(SELECT max(%1) FROM %2 WHERE %3)")
                        .arg(quoted(k.autoNumber), qualifiedTable(), where)
                  : QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(qualifiedTable(), where);
    }
    return sql;
}

// Sends the reads noted by all the files of the context as a single SELECT with one column per
// read. Whatever happens, the notes are cleared, so a failure does not make them go out again.
int FileCore::sendAsked(Context &ctx)
{
    auto &d = ctx.impl();
    QList<FileCore *> asking;
    QString sql;
    for (FileCore *f : std::as_const(d.files)) {
        if (f->m_asked.isEmpty())
            continue;
        asking << f;
        for (const AskedRead &a : std::as_const(f->m_asked)) {
            sql += sql.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", ");
            sql += f->askedSql(a);
        }
    }
    if (asking.isEmpty())
        return NoError;
    const auto forget = [&asking] {
        for (FileCore *f : std::as_const(asking))
            f->m_asked.clear();
    };
    // Outside a batch another writer could change the table right after the answer, so asking
    // would gain nothing.
    if (!ctx.inBatch()) {
        forget();
        return NoError;
    }
    QSqlQuery *q = d.statement(sql);
    if (!q) {
        forget();
        return d.errorCode != NoError ? d.errorCode : int(FileSystemError);
    }
    // SQL text, bound values and result columns are all produced by walking the same files and
    // notes in the same order. That order is the sole link between a column and its question.
    for (FileCore *f : std::as_const(asking))
        for (const AskedRead &a : std::as_const(f->m_asked))
            for (const QVariant &v : a.binds)
                q->addBindValue(v);
    if (!q->exec() || !q->next()) {
        const QSqlError e = q->lastError();
        q->finish();
        forget();
        d.failed(e, false, d.fileWhere(asking.first()->m_def.baseName));
        return d.errorCode != NoError ? d.errorCode : int(FileSystemError);
    }
    int column = 0;
    for (FileCore *f : std::as_const(asking))
        for (const AskedRead &a : std::as_const(f->m_asked))
            f->takeAnswer(a, q->value(column++));
    q->finish();
    forget();
    return NoError;
}

// Files an answer for later steps. An existing row is not remembered, since its contents must be
// read anyway. A highest number is kept even when it is 0, which says that the group has no rows
// and numbering starts at 1.
void FileCore::takeAnswer(const AskedRead &a, const QVariant &answer)
{
    auto &d = m_ctx.impl();
    if (a.what != Asked::Number && answer.toBool())
        return; // the store has rows of the group: its read reads them
    // The store's answer leaves out rows held back: a group they may be in is read at its step.
    if (groupHeldBack(a.key, a.components, a.buffer))
        return;
    // Answers of an earlier batch go before the batch is noted; in the other order they would pass
    // for answers of this one.
    answersOfNow();
    m_answersBatch = d.batchSerial;
    d.answered = true;
    if (a.what == Asked::Number)
        m_answeredHigh[a.key].insert(a.text, answer.toLongLong());
    else
        m_absent[a.key * 64 + a.components].insert(a.text);
}

// Answers hold as long as the batch that asked them: it keeps other writers out. Once it ends,
// fails or loses its connection they are dropped, here, at the next use.
void FileCore::answersOfNow()
{
    if (m_absent.isEmpty() && m_answeredHigh.isEmpty())
        return;
    auto &d = m_ctx.impl();
    if (!m_ctx.inBatch() || d.batchFailed || d.broken || m_answersBatch != d.batchSerial)
        dropAnswers();
}

void FileCore::dropAnswers()
{
    m_absent.clear();
    m_answeredHigh.clear();
}

bool FileCore::answeredAbsent(int key, int components, const Values &buffer)
{
    answersOfNow();
    if (m_absent.isEmpty())
        return false;
    const auto it = m_absent.constFind(key * 64 + components);
    return it != m_absent.constEnd() && it->contains(keyText(m_def.keys[key], components, buffer));
}

// No value means the question was not asked or its answer was forgotten; 0 means it was asked and
// the group has no rows.
std::optional<qint64> FileCore::answeredHigh(int key, const Values &row)
{
    answersOfNow();
    const auto it = m_answeredHigh.constFind(key);
    if (it == m_answeredHigh.constEnd())
        return std::nullopt;
    const auto high = it->constFind(numberPrefix(m_def.keys[key], row));
    if (high == it->constEnd())
        return std::nullopt;
    return *high;
}

// Called for a write to the table. Given the row, it removes just the answers about the groups
// that row belongs to, in each file on the same table; without one, all the table's answers go.
void FileCore::forgetAnswers(const Values *row)
{
    auto &d = m_ctx.impl();
    if (!d.answered)
        return;
    for (FileCore *f : std::as_const(d.files)) {
        if ((f->m_absent.isEmpty() && f->m_answeredHigh.isEmpty()) || f->m_def.table != m_def.table)
            continue;
        // A file that describes the table with another number of fields cannot read this row by
        // its own field positions, so its answers are dropped whole.
        if (!row || f->m_def.fields.size() != m_def.fields.size()) {
            f->dropAnswers();
            continue;
        }
        for (auto it = f->m_absent.begin(); it != f->m_absent.end(); ++it)
            it->remove(f->keyText(f->m_def.keys[it.key() / 64], it.key() % 64, *row));
        for (auto it = f->m_answeredHigh.begin(); it != f->m_answeredHigh.end(); ++it)
            it->remove(f->numberPrefix(f->m_def.keys[it.key()], *row));
    }
}

// Treats the current row's old values, which an update or delete takes out of their groups. They
// count just if they were noted in this batch and the table has not been written since; otherwise
// all the answers go. It has to run before wrote(), whose new count would make that comparison
// fail.
void FileCore::forgetAnswersOfCurrent()
{
    auto &d = m_ctx.impl();
    if (!d.answered)
        return;
    const bool stored = m_current.size() == m_def.fields.size() && m_ctx.inBatch() &&
                        m_currentBatch == d.batchSerial &&
                        m_currentWrites == d.tableWrites.value(m_def.table);
    forgetAnswers(stored ? &m_current : nullptr);
}

// Whether some file, this one included, holds rows of the group that the store could not count in
// its answer. With no leading components the group is the whole key, so any row held back belongs
// to it.
bool FileCore::groupHeldBack(int key, int components, const Values &buffer)
{
    auto &d = m_ctx.impl();
    if (d.holding == 0)
        return false;
    for (FileCore *f : std::as_const(d.files)) {
        if (!f->m_holding || f->m_def.table != m_def.table)
            continue;
        if (components < 1 || f->m_def.fields.size() != m_def.fields.size() ||
            f->heldBackMayMatchGroup(key, components, buffer))
            return true;
    }
    return false;
}

// Highest number among the rows held back, per group, 0 when there is none. The first question
// about a key walks the waiting rows; from then on notePendingHigh() keeps the result up, so a
// long batch does not walk them for each new group.
qint64 FileCore::pendingHigh(int key, const QString &prefix)
{
    const KeyDef &k = m_def.keys[key];
    const int idx = m_def.fieldIndex(k.autoNumber);
    if (m_pendingHigh.size() != m_def.keys.size())
        m_pendingHigh.resize(m_def.keys.size());
    if (!m_pendingHighMade.contains(key)) {
        m_pendingHighMade.insert(key);
        for (const Values &p : std::as_const(m_pending)) {
            qint64 &h = m_pendingHigh[key][numberPrefix(k, p)];
            h = std::max(h, p.value(idx).toLongLong());
        }
    }
    return m_pendingHigh[key].value(prefix, 0);
}

void FileCore::notePendingHigh(const Values &row)
{
    for (const int key : std::as_const(m_pendingHighMade)) {
        const KeyDef &k = m_def.keys[key];
        qint64 &h = m_pendingHigh[key][numberPrefix(k, row)];
        h = std::max(h, row.value(m_def.fieldIndex(k.autoNumber)).toLongLong());
    }
}

void FileCore::forgetPending()
{
    m_pending.clear();
    m_pendingGroups.clear();
    m_pendingHigh.clear();
    m_pendingHighMade.clear();
}

// Names the group within which a key numbers its rows: for a key (ORDER, LINE) that numbers LINE,
// the text of ORDER. It is empty when the numbered field comes first, which makes the whole key
// one group.
QString FileCore::numberPrefix(const KeyDef &key, const Values &row) const
{
    const qsizetype at = key.fields.indexOf(key.autoNumber);
    return keyText(key, int(at < 0 ? key.fields.size() : at), row);
}

// The highest numbers remembered are good for one batch and one state of the table. If the batch
// or the table's write count has changed, they are dropped and read again.
void FileCore::numbersOfNow()
{
    auto &d = m_ctx.impl();
    const quint64 writes = d.tableWrites.value(m_def.table);
    if (m_numbersBatch != d.batchSerial || m_numbersAt != writes) {
        m_deferredHigh.clear();
        m_numbersBatch = d.batchSerial;
        m_numbersAt = writes;
    }
    if (m_deferredHigh.size() != m_def.keys.size())
        m_deferredHigh.resize(m_def.keys.size());
}

// Numbers a row inside a batch without asking the store for each one. With 5 as the highest stored
// and 6 and 7 held back, the group is remembered at 7 and the row gets 8. The remembered value is
// not raised here but in noteDeferredNumbers(), once the row is accepted, so a refused row uses up
// no number.
int FileCore::numberDeferred(Values &row)
{
    auto &d = m_ctx.impl();
    numbersOfNow();
    // The stored rows' highest numbers, for leading components not met yet in this
    // batch: read as a single insert would read them (the rows held back are not in
    // the store yet, and are looked at below).
    std::optional<Values> stored;
    for (int key = 0; key < m_def.keys.size(); ++key) {
        const KeyDef &k = m_def.keys[key];
        if (k.autoNumber.isEmpty())
            continue;
        const int idx = m_def.fieldIndex(k.autoNumber);
        if (row[idx].toLongLong() != 0)
            continue;
        const QString prefix = numberPrefix(k, row);
        auto it = m_deferredHigh[key].find(prefix);
        if (it == m_deferredHigh[key].end()) {
            std::optional<qint64> high = answeredHigh(key, row);
            if (!high) {
                // assignAutoNumbers() works on a copy and fills all its open numbers at once, so a
                // row numbered by several keys needs this just once. One less than the number it
                // gives is the highest stored.
                if (!stored) {
                    stored = row;
                    if (const int rc = assignAutoNumbers(*stored))
                        return rc;
                }
                high = (*stored)[idx].toLongLong() - 1;
            }
            it = m_deferredHigh[key].insert(prefix, std::max(*high, pendingHigh(key, prefix)));
        }
        // The numbers are LONGs: past the largest one there is none left to give.
        if (*it >= std::numeric_limits<int32_t>::max()) {
            d.error = QStringLiteral("No quedan números para %1 en %2")
                          .arg(k.autoNumber, d.fileWhere(m_def.baseName));
            return FileSystemError;
        }
        row[idx] = *it + 1;
    }
    return NoError;
}

// Raises the remembered numbers to those of a row accepted, including numbers the caller chose:
// after a row with 20, the group goes on at 21. Groups not remembered yet are left to be read when
// they are needed.
void FileCore::noteDeferredNumbers(const Values &row)
{
    auto &d = m_ctx.impl();
    if (m_deferredHigh.isEmpty() || m_numbersBatch != d.batchSerial ||
        m_numbersAt != d.tableWrites.value(m_def.table))
        return;
    for (int key = 0; key < m_def.keys.size(); ++key) {
        const KeyDef &k = m_def.keys[key];
        if (k.autoNumber.isEmpty())
            continue;
        const auto it = m_deferredHigh[key].find(numberPrefix(k, row));
        if (it != m_deferredHigh[key].end())
            *it = std::max(*it, row.value(m_def.fieldIndex(k.autoNumber)).toLongLong());
    }
}

// Counts a write to the table, which is how the files of a context notice each other's changes.
// With keepNumbers the file's own mark moves along: count and mark at 4 both become 5, and its
// numbers stay good, while another file still at 4 reads its numbers again.
void FileCore::wrote(bool keepNumbers)
{
    auto &d = m_ctx.impl();
    quint64 &n = d.tableWrites[m_def.table];
    const bool valid = keepNumbers && m_numbersAt == n && m_numbersBatch == d.batchSerial;
    ++n;
    if (valid)
        m_numbersAt = n;
    else
        m_deferredHigh.clear();
}

// Rewrites the current row with buffer. The row is looked for by address and primary key together,
// so an address that has meanwhile passed to another row does not match. If no row is found, the
// call fails with RecordNotAvailable.
int FileCore::update(const Values &buffer, bool showError)
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    // Tested after the flush, since a row just inserted in a batch gets its address with the
    // answer the flush waits for.
    if (!m_address.isValid())
        return fail(RecordNotAvailable,
                    QStringLiteral("No hay registro actual para modificar en %1").arg(m_def.messageName),
                    showError);
    const Dialect &dl = *m_ctx.impl().dialect;
    bool own = false;
    if (!beginWrite(own))
        return fail(contextCode(FileIsLocked), m_ctx.lastError(), showError);
    auto refused = [&](const QSqlError &err) {
        const int code = codeOf(err);
        endWrite(own, false); // first: on a server a failed statement ends its transaction's use
        const QString dupKey = code == DuplicateKey ? describeDuplicate(buffer, true) : QString();
        return fail(code,
                    code == DuplicateKey
                        ? QStringLiteral("Clave duplicada en %1: %2").arg(m_def.messageName, dupKey)
                        : failure(err, code, true),
                    showError);
    };
    bool changed = false;
    QVariant address = m_address;
    if (sqlite3 *h = m_ctx.impl().rawHandle()) {
        // Straight through SQLite, as the insert goes (execInsert()).
        QList<int> fields;
        sqlite3_stmt *st = updateStatement(buffer, fields);
        if (!st) {
            endWrite(own, false);
            return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
        }
        bindUpdateRaw(st, buffer, fields);
        if (sqlite3_step(st) != SQLITE_DONE) {
            const QSqlError err = rawError(h);
            sqlite3_reset(st);
            return refused(err);
        }
        // Zero means that the statement ran but the row was gone. The count belongs to the latest
        // change on the connection, so it is read before anything else is written.
        changed = sqlite3_changes(h) > 0;
        sqlite3_reset(st);
    } else {
        QStringList sets;
        for (const FieldDef &f : m_def.fields)
            sets << quoted(f.name) + QStringLiteral(" = ?");
        // By address and primary key; where an address moves on update (a server), a row
        // that another desktop rewrote since is found again by its primary key alone.
        const int tries = dl.addressMoves() && identityIsUnique() ? 2 : 1;
        for (int t = 0; t < tries && !changed; ++t) {
            const QString where =
                t == 0 ? dl.addressName() + QStringLiteral(" = ") + dl.addressParam() + identityCondition()
                       : identityCondition().mid(5); // without the leading " AND "
            QSqlQuery *q = m_ctx.impl().statement(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
                    .arg(qualifiedTable(), sets.join(QLatin1Char(',')), where, dl.updateTail()));
            if (!q) {
                endWrite(own, false);
                return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
            }
            for (int i = 0; i < m_def.fields.size(); ++i)
                q->addBindValue(bindable(m_def.fields[i], buffer[i]));
            if (t == 0)
                q->addBindValue(m_address);
            bindIdentity(q);
            // A row found at its address is as it was read; one that keeps its unique
            // keys cannot be refused by them.
            if (!execGuarded(q, t > 0 || changesUniqueKey(buffer))) {
                const QSqlError err = q->lastError();
                q->finish();
                return refused(err);
            }
            if (dl.addressMoves()) {
                changed = q->next();
                if (changed)
                    address = q->value(0);
            } else {
                changed = q->numRowsAffected() > 0;
            }
            q->finish();
        }
    }
    // The row leaves the groups of its old values and enters those of the new ones, so the answers
    // about both are dropped, and before wrote() moves the count they depend on.
    forgetAnswersOfCurrent();
    forgetAnswers(&buffer);
    wrote();
    if (!endWrite(own, true))
        return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
    if (!changed)
        return fail(RecordNotAvailable,
                    QStringLiteral("El registro de %1 ya no existe").arg(m_def.messageName), showError);
    m_address = address;
    rememberIdentity(buffer);
    return ok();
}

// Whether writing value would leave the field as it is. A stored NULL does not count as an empty
// text, so such a field is written and becomes ''.
bool FileCore::storedAs(int field, const QVariant &value) const
{
    // Only a value read as the very one the update would bind counts: text as text
    // (never NULL), a number as an integer.
    const QVariant &was = m_current[field];
    const FieldKind k = m_def.fields[field].kind;
    if (isTextKind(k) || k == FieldKind::Decimal) {
        if (was.metaType().id() != QMetaType::QString ||
            static_cast<const QString *>(was.constData())->isNull())
            return false;
        const QString &stored = *static_cast<const QString *>(was.constData());
        return value.metaType().id() == QMetaType::QString
                   ? stored == *static_cast<const QString *>(value.constData())
                   : stored == bindable(m_def.fields[field], value).toString();
    }
    return was.metaType().id() == QMetaType::LongLong &&
           *static_cast<const qlonglong *>(was.constData()) == value.toLongLong();
}

// Chooses which fields to set and gives the statement for them. If one field of twelve differs,
// the UPDATE sets that one alone. fields returns the choice, because bindUpdateRaw() must bind the
// same fields in the same order.
sqlite3_stmt *FileCore::updateStatement(const Values &buffer, QList<int> &fields)
{
    // A row read in this batch, its table written by no way since: the batch holds the
    // store, so the row stands as read, and only the fields that differ are set (the
    // same row results, and SQLite rewrites only the indexes of those fields).
    // Otherwise every field.
    auto &d = m_ctx.impl();
    fields.clear();
    const int n = int(m_def.fields.size());
    if (m_readBatch != 0 && m_ctx.inBatch() && m_readBatch == d.batchSerial &&
        m_readWrites == d.tableWrites.value(m_def.table) && m_current.size() == n)
        for (int i = 0; i < n; ++i)
            if (!storedAs(i, buffer[i]))
                fields << i;
    // With no differences all the fields are set as well: an UPDATE needs at least one, and its
    // count of changed rows still shows whether the row exists.
    if (fields.isEmpty()) // nothing differs, or the row is not known as stored
        for (int i = 0; i < n; ++i)
            fields << i;
    // Made once per set of fields and shape of the row's identity, kept as the
    // insert's statement is kept.
    if (m_updateStmtsMade != d.rawGeneration) {
        m_updateStmts.clear();
        m_updateStmtsMade = d.rawGeneration;
    }
    // One character per field and one for the number of identity parts: three fields with the
    // second one set and a one-part primary key give 0101. Looking this up avoids building the SQL
    // text for each update.
    QByteArray shape(n + 1, '0');
    for (int i : std::as_const(fields))
        shape[i] = '1';
    shape[n] = char('0' + m_identity.size());
    if (sqlite3_stmt *st = m_updateStmts.value(shape))
        return st;
    QStringList sets;
    for (int i : std::as_const(fields))
        sets << quoted(m_def.fields[i].name) + QStringLiteral(" = ?");
    const Dialect &dl = *d.dialect;
    sqlite3_stmt *st = d.rawStatement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4%5")
                                          .arg(qualifiedTable(), sets.join(QLatin1Char(',')),
                                               dl.addressName(), dl.addressParam(), identityCondition()));
    if (st)
        m_updateStmts.insert(shape, st);
    return st;
}

void FileCore::bindUpdateRaw(sqlite3_stmt *st, const Values &buffer, const QList<int> &fields)
{
    // The fields set, the address, then the identity, each as bindable() gives it.
    RawValues values;
    for (int i : fields)
        values.append({i, &buffer[i]});
    values.append({-1, &m_address});
    for (const auto &[field, value] : std::as_const(m_identity))
        values.append({field, &value});
    bindRawValues(st, values, m_updateUtf8);
}

// Rewrites many rows by primary key and leaves no row current. It demands a batch, because rows
// may already be changed when one fails; the batch is then marked as failed so that it cannot
// commit a part.
int FileCore::updateRows(const QList<Values> &rows, bool showError)
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    auto &d = m_ctx.impl();
    m_cursor->invalidate();
    m_address = QVariant();
    m_identity.clear();
    m_current.clear();
    if (rows.isEmpty())
        return ok();
    int primaryKey = -1;
    for (int k = 0; k < m_def.keys.size() && primaryKey < 0; ++k)
        if (m_def.keys[k].primary)
            primaryKey = k;
    if (primaryKey < 0 || !m_ctx.inBatch())
        return fail(RecordNotAvailable,
                    QStringLiteral("No se pueden modificar juntos registros de %1").arg(m_def.messageName),
                    showError);
    const QString table = qualifiedTable();
    QStringList sets, match;
    for (const FieldDef &f : m_def.fields)
        sets << quoted(f.name) + QStringLiteral(" = ") +
                    (d.dialect->sendsRowsTogether() ? QStringLiteral("v.") + quoted(f.name)
                                                    : QStringLiteral("?"));
    int changed = 0;
    int code = NoError;
    QSqlError err;
    // Answers and numbers are dropped before the rows go out, so they are gone even if a later
    // slice fails.
    forgetAnswers(nullptr); // the rows as stored are not known
    wrote();
    // Asked first without a condition, just to learn whether the dialect can update rows together;
    // an empty text leads to the loop that goes row by row.
    const QString together = d.dialect->updateRowsSql(table, m_def, sets.join(QLatin1Char(',')), QString());
    if (!together.isEmpty()) {
        // One statement per slice of rows, each found by its primary key.
        for (int idx : m_primary) {
            const QString &name = m_def.fields[idx].name;
            const bool caseless = m_caseless.contains(name);
            match << d.dialect->keyColumn(QStringLiteral("t.") + quoted(name), caseless) +
                         QStringLiteral(" = ") +
                         d.dialect->keyColumn(QStringLiteral("v.") + quoted(name), caseless);
        }
        // The primary key's own condition lets the partial index find the rows, and it keeps a
        // given row with a blank key from matching stored blank ones.
        match << keyCondition(primaryKey, QStringLiteral("t"));
        const QString sql = d.dialect->updateRowsSql(table, m_def, sets.join(QLatin1Char(',')),
                                                     match.join(QStringLiteral(" AND ")));
        // Slices of 1000 rows: 2500 rows take three statements, the last one with 500. The first
        // failure stops the loop.
        for (qsizetype from = 0; from < rows.size() && code == NoError; from += kDeferredRows * 2) {
            QSqlQuery *q = d.statement(sql);
            if (!q) {
                code = contextCode(FileSystemError);
                break;
            }
            for (const QVariant &v : d.dialect->rowsParams(m_def, rows.mid(from, kDeferredRows * 2)))
                q->addBindValue(v);
            if (q->exec())
                changed += q->numRowsAffected();
            else
                code = codeOf(err = q->lastError());
            q->finish();
        }
    } else {
        for (int idx : m_primary)
            match << equals(m_def.fields[idx].name);
        match << keyCondition(primaryKey);
        QSqlQuery *q =
            d.statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(QLatin1Char(',')), match.join(QStringLiteral(" AND "))));
        if (!q)
            code = contextCode(FileSystemError);
        for (qsizetype r = 0; q && r < rows.size() && code == NoError; ++r) {
            for (int i = 0; i < m_def.fields.size(); ++i)
                q->addBindValue(bindable(m_def.fields[i], rows[r].value(i)));
            for (int idx : m_primary)
                q->addBindValue(bindable(m_def.fields[idx], rows[r].value(idx)));
            if (q->exec())
                changed += q->numRowsAffected();
            else
                code = codeOf(err = q->lastError());
            q->finish();
        }
    }
    // Each given row must have changed exactly one stored row; a lower total means that some of
    // them no longer exist.
    if (code == NoError && changed == rows.size())
        return ok();
    int rc = code;
    if (code == NoError)
        rc = fail(RecordNotAvailable, QStringLiteral("Un registro de %1 ya no existe").arg(m_def.messageName),
                  showError);
    else if (!err.isValid())
        rc = fail(code, m_ctx.lastError(), showError);
    else if (code == DuplicateKey)
        rc = fail(DuplicateKey,
                  QStringLiteral("Clave duplicada en %1: otro registro ya tiene una de las claves dadas")
                      .arg(m_def.messageName),
                  showError);
    else
        rc = fail(code, failure(err, code, true), showError);
    // Some rows may be rewritten already: the batch must not commit, and says why.
    d.batchFailed = true;
    d.error = m_errorText;
    d.errorCode = rc;
    return rc;
}

// Deletes the current row, found as update() finds it: by address and primary key, then, where
// addresses move, by a primary key that is not blank. Afterwards no row is current, even when the
// row turned out to be gone.
int FileCore::remove(bool showError)
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    if (!m_address.isValid())
        return fail(RecordNotAvailable,
                    QStringLiteral("No hay registro actual para borrar en %1").arg(m_def.messageName),
                    showError);
    const Dialect &dl = *m_ctx.impl().dialect;
    bool own = false;
    if (!beginWrite(own))
        return fail(contextCode(FileIsLocked), m_ctx.lastError(), showError);
    const int tries = dl.addressMoves() && identityIsUnique() ? 2 : 1;
    bool removed = false;
    for (int t = 0; t < tries && !removed; ++t) {
        const QString where =
            t == 0 ? dl.addressName() + QStringLiteral(" = ") + dl.addressParam() + identityCondition()
                   : identityCondition().mid(5);
        QSqlQuery *q =
            m_ctx.impl().statement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(qualifiedTable(), where));
        if (!q) {
            endWrite(own, false);
            return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
        }
        if (t == 0)
            q->addBindValue(m_address);
        bindIdentity(q);
        // The error and the affected rows are read before finish() ends the query.
        const bool done = q->exec();
        const QSqlError err = q->lastError();
        removed = done && q->numRowsAffected() > 0;
        q->finish();
        if (!done) {
            endWrite(own, false);
            const int code = codeOf(err);
            return fail(code, failure(err, code, true), showError);
        }
    }
    forgetAnswersOfCurrent();
    wrote();
    if (!endWrite(own, true))
        return fail(contextCode(FileSystemError), m_ctx.lastError(), showError);
    m_address = QVariant();
    m_identity.clear();
    if (!removed)
        return fail(RecordNotAvailable,
                    QStringLiteral("El registro de %1 ya no existe").arg(m_def.messageName), showError);
    return ok();
}

// Marks the current row as read from the table in this batch at this write count, which allows
// updateStatement() to set just the changed fields. Outside a batch the mark is 0, since another
// writer may change the row at any time.
void FileCore::noteRead()
{
    auto &d = m_ctx.impl();
    m_readBatch = m_ctx.inBatch() ? d.batchSerial : 0;
    m_readWrites = d.tableWrites.value(m_def.table);
}

// Makes a row the current one: its values for comparing keys later, its primary key for finding it
// again, and the batch and write count at which it was noted. Setting the address is left to the
// caller.
void FileCore::rememberIdentity(const Values &row)
{
    m_readBatch = 0; // the row as given, not known as stored (fetchRaw() notes a read)
    m_current = row;
    auto &d = m_ctx.impl();
    m_currentBatch = d.batchSerial;
    m_currentWrites = d.tableWrites.value(m_def.table);
    m_identity.clear();
    for (int idx : m_primary)
        m_identity.append({idx, bindable(m_def.fields[idx], row.value(idx))});
}

// When the current row is not known in full, the answer is yes; the cost is an unneeded savepoint,
// while a wrong no could spoil a server's batch.
bool FileCore::changesUniqueKey(const Values &buffer) const
{
    if (m_current.size() != m_def.fields.size())
        return true;
    for (const KeyDef &k : m_def.keys)
        if (k.unique && !keepsKey(k, buffer))
            return true;
    return false;
}

// Whether the primary key alone names the row. One component that is not blank is enough: ('', 5)
// is held by the unique index, ('', 0) is not.
bool FileCore::identityIsUnique() const
{
    if (m_identity.isEmpty())
        return false;
    // A primary key leaves out rows whose components are all blank or zero.
    for (const auto &[idx, value] : m_identity) {
        const FieldDef &f = m_def.fields[idx];
        if (isTextKind(f.kind) || f.kind == FieldKind::Decimal ? !value.toString().isEmpty()
                                                               : value.toLongLong() != 0)
            return true;
    }
    return false;
}

// Starts with " AND " so it can follow the address comparison; used alone, callers cut those five
// characters off. bindIdentity() gives the values in the same order.
QString FileCore::identityCondition() const
{
    QString out;
    for (const auto &[idx, value] : m_identity)
        out += QStringLiteral(" AND ") + equals(m_def.fields[idx].name);
    return out;
}

void FileCore::bindIdentity(QSqlQuery *q) const
{
    for (const auto &[idx, value] : m_identity)
        q->addBindValue(value);
}

// Deletes the rows whose field equals value, compared as a key would compare it when the field
// belongs to one. It begins no transaction of its own, treats finding no rows as success and shows
// no message. The field must be one of the definition.
int FileCore::removeWhere(const QString &field, const QVariant &value)
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    QSqlQuery *q = m_ctx.impl().statement(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(qualifiedTable(), equals(field)));
    if (!q)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), false);
    q->addBindValue(bindable(m_def.fields[m_def.fieldIndex(field)], value));
    const bool done = q->exec();
    const QSqlError err = q->lastError();
    q->finish();
    forgetAnswers(nullptr);
    wrote();
    m_cursor->invalidate();
    if (!done) {
        const int code = codeOf(err);
        return fail(code, failure(err, code, true), false);
    }
    return ok();
}

// Empties the table. Rows held back are sent first, so they are deleted too instead of reaching
// the table afterwards. As in removeWhere(), the transaction is the caller's matter.
int FileCore::removeAll()
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    QSqlQuery *q = m_ctx.impl().statement(QStringLiteral("DELETE FROM %1").arg(qualifiedTable()));
    if (!q)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), false);
    const bool done = q->exec();
    const QSqlError err = q->lastError();
    q->finish();
    forgetAnswers(nullptr);
    wrote();
    m_cursor->invalidate();
    m_address = QVariant();
    if (!done) {
        const int code = codeOf(err);
        return fail(code, failure(err, code, true), false);
    }
    return ok();
}

// Walks the whole table in tie order, including rows with blank keys, which the keyed reads leave
// out. It leaves the cursor and the current row alone. The callback returns false to stop early,
// which counts as success.
int FileCore::scan(const std::function<bool(const Values &)> &row)
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    const QString order = tieColumns(false).join(QLatin1Char(','));
    const QString first = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT %4")
                              .arg(m_selectList, qualifiedTable(), order)
                              .arg(kChunk * 8);
    // Resumes after the last row of the slice before by comparing the ordering terms, as
    // readChunk() does. A table of 1500 rows is read as 1024 and then 476, and the short slice
    // ends the walk.
    const QString after = QStringLiteral("SELECT %1 FROM %2 WHERE (%3) > (%4) ORDER BY %3 LIMIT %5")
                              .arg(m_selectList, qualifiedTable(), order, tieParams().join(QLatin1Char(',')))
                              .arg(kChunk * 8);
    Values last;
    for (;;) {
        QSqlQuery *q = m_ctx.impl().statement(last.isEmpty() ? first : after);
        if (!q)
            return fail(contextCode(FileSystemError), m_ctx.lastError(), false);
        for (const QVariant &v : last)
            q->addBindValue(v);
        if (!q->exec()) {
            const int code = codeOf(q->lastError());
            return fail(code, failure(q->lastError(), code, false), false);
        }
        QList<std::pair<QVariant, Values>> rows;
        while (q->next()) {
            QVariant address;
            Values v;
            readRow(q, int(m_def.fields.size()), address, v);
            rows.append({address, std::move(v)});
        }
        const QSqlError err = q->lastError();
        q->finish();
        if (err.isValid()) {
            const int code = codeOf(err);
            return fail(code, failure(err, code, false), false);
        }
        // The slice was copied and the query finished beforehand, so the callback may use the
        // connection, even for a statement of the same text.
        for (const auto &[address, v] : rows)
            if (!row(v))
                return ok();
        if (rows.size() < kChunk * 8)
            return ok();
        last = tieValues(rows.last().second, rows.last().first);
    }
}

// Counts the stored rows, blank keys included, after sending those held back. A failure also gives
// 0, so the result alone does not tell an empty table from a count that did not work.
qint64 FileCore::records()
{
    if (open() != NoError || flushInserts() != NoError)
        return 0;
    QSqlQuery *q = m_ctx.impl().statement(QStringLiteral("SELECT count(*) FROM %1").arg(qualifiedTable()));
    if (!q || !q->exec() || !q->next())
        return 0;
    const qint64 n = q->value(0).toLongLong();
    q->finish();
    return n;
}

// Counts rows per distinct value of the leading components. For a key by section and item with one
// component, three rows of section A and two of B give (A, 3) and (B, 2). Rows outside the key are
// not counted.
int FileCore::countGroups(int key, int components, QList<QPair<Values, qint64>> &groups)
{
    groups.clear();
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    const QStringList &fields = m_def.keys[key].fields;
    const qsizetype n = std::clamp<qsizetype>(components, 1, fields.size());
    // Each group named by the least of its values (min() compares as the key does, and
    // is what both stores allow beside an aggregate).
    QStringList names, by;
    for (qsizetype i = 0; i < n; ++i) {
        names << QStringLiteral("min(%1)").arg(quoted(fields[i]));
        by << column(fields[i]);
    }
    // Grouping uses the key's own column terms, so sections that differ only in the case of ASCII
    // letters are one group. The count follows the n names as result column n.
    QSqlQuery *q = m_ctx.impl().statement(QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %3 GROUP BY %4")
                                              .arg(names.join(QLatin1Char(',')), qualifiedTable(),
                                                   keyCondition(key), by.join(QLatin1Char(','))));
    if (!q)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    if (!q->exec()) {
        const int code = codeOf(q->lastError());
        return fail(code, failure(q->lastError(), code, false), true);
    }
    while (q->next()) {
        Values v;
        for (qsizetype i = 0; i < n; ++i)
            v << q->value(int(i));
        groups.append({v, q->value(int(n)).toLongLong()});
    }
    const QSqlError e = q->lastError();
    q->finish();
    if (e.isValid()) {
        // A partial list would look like a complete one, so a failure part-way returns none.
        groups.clear();
        const int code = codeOf(e);
        return fail(code, failure(e, code, false), true);
    }
    return ok();
}

// Reads chosen fields in key order without touching the current row or the cursor. With components
// at 0 there is no comparison and buffer is not looked at, so it may be empty. The callback
// returns false to stop.
int FileCore::readColumns(int key, const QStringList &fields, const std::function<bool(const Values &)> &row,
                          int components, const Values &buffer)
{
    if (const int rc = open())
        return rc;
    if (const int rc = flushInserts())
        return rc;
    QStringList cols;
    for (const QString &f : fields)
        cols << quoted(f);
    const QStringList &keyFields = m_def.keys[key].fields;
    const qsizetype n = std::clamp<qsizetype>(components, 0, keyFields.size());
    QString where;
    for (qsizetype i = 0; i < n; ++i)
        where += equals(keyFields[i]) + QStringLiteral(" AND ");
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY %5")
                            .arg(cols.join(QLatin1Char(',')), qualifiedTable(), where, keyCondition(key),
                                 keyColumns(key, false));
    if (sqlite3 *h = m_ctx.impl().rawHandle()) {
        // Straight through SQLite, the values as the generic path reads them.
        sqlite3_stmt *st = m_ctx.impl().rawStatement(sql);
        if (!st)
            return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
        QVarLengthArray<QByteArray, 4> keep(n);
        for (qsizetype i = 0; i < n; ++i) {
            const int idx = m_def.fieldIndex(keyFields[i]);
            bindRaw(st, int(i + 1), idx, buffer.value(idx), keep[i]);
        }
        Values v;
        bool more = true;
        int rc = SQLITE_DONE;
        while (more && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            // The same list is filled again for each row, so a callback that wants to keep the
            // values must copy them.
            v.clear();
            for (int i = 0; i < fields.size(); ++i)
                v << rawValue(st, i);
            more = row(v);
        }
        // If the callback stopped the read, rc still says that a row was there; testing more first
        // keeps that from being taken for a failed step.
        if (more && rc != SQLITE_DONE) {
            return failedStep(h, st);
        }
        sqlite3_reset(st); // an open read would hold the file's shared lock
        return ok();
    }
    QSqlQuery *q = m_ctx.impl().statement(sql);
    if (!q)
        return fail(contextCode(FileSystemError), m_ctx.lastError(), true);
    q->setForwardOnly(true);
    for (qsizetype i = 0; i < n; ++i) {
        const int idx = m_def.fieldIndex(keyFields[i]);
        q->addBindValue(bindable(m_def.fields[idx], buffer.value(idx)));
    }
    if (!q->exec()) {
        const int code = codeOf(q->lastError());
        return fail(code, failure(q->lastError(), code, false), true);
    }
    Values v;
    bool more = true;
    while (more && q->next()) {
        v.clear();
        for (int i = 0; i < fields.size(); ++i)
            v << q->value(i);
        more = row(v);
    }
    // Likewise here: the query's error matters just when the rows ran out by themselves.
    const QSqlError e = more ? q->lastError() : QSqlError();
    q->finish();
    if (e.isValid()) {
        const int code = codeOf(e);
        return fail(code, failure(e, code, false), true);
    }
    return ok();
}

// Compares names exactly, letter case included, and returns -1 for an unknown one. Most callers
// index with the result straight away, so the key fields of a definition must be among its fields.
int FileDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    return -1;
}

} // namespace dorvel::platform::files
