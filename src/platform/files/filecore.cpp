#include "platform/files/filecore.h"

#include <limits>

#include "platform/errors.h"
#include "platform/files/context_p.h"
#include "platform/files/errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace dorvel::platform::files {

namespace {
constexpr int kChunk = 128;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool isTextKind(FieldKind k)
{
    return k == FieldKind::Text || k == FieldKind::Memo || k == FieldKind::Date;
}

// Text goes to SQLite as text, never as NULL (a null QString would bind NULL).
QVariant bindable(const FieldDef &f, const QVariant &v)
{
    if (isTextKind(f.kind) || f.kind == FieldKind::Decimal) {
        const QString s = v.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    return v.toLongLong();
}
} // namespace

struct FileCore::Cursor {
    int key = -1;
    bool fromStart = false; // setAll: from the first (or last) entry of the key
    bool started = false;   // a row has been read since set()
    Values start;           // key values given to set()
    Values last;            // key values of the last row read
    qint64 lastRowid = 0;
    bool forward = true; // direction of the rows in `rows`
    QList<std::pair<qint64, Values>> rows;
    int pos = 0;
    bool exhausted = false; // the table has no more rows in `forward` direction
    void invalidate()
    {
        rows.clear();
        pos = 0;
        exhausted = false;
    }
};

FileCore::FileCore(Context &ctx, FileDef def)
    : m_ctx(ctx), m_def(std::move(def)), m_cursor(std::make_unique<Cursor>())
{
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef &f : m_def.fields)
        cols << quoted(f.name);
    m_selectList = cols.join(QLatin1Char(','));
    m_ctx.impl().files.append(this);
}

FileCore::~FileCore()
{
    m_ctx.impl().files.removeAll(this);
}

QString FileCore::qualifiedTable() const
{
    return quoted(m_schema) + QLatin1Char('.') + quoted(m_def.table);
}

int FileCore::ok()
{
    m_errorCode = NoError;
    m_errorText.clear();
    return NoError;
}

int FileCore::fail(int code, const QString &text, bool show)
{
    m_errorCode = code;
    m_errorText = text;
    if (show)
        ErrorManager::instance().message(text);
    return code;
}

int FileCore::open()
{
    if (m_open)
        return NoError;
    if (m_openFailed)
        return m_errorCode;
    const int rc = m_ctx.open();
    QString schema;
    if (rc == NoError)
        schema = m_ctx.attach(m_def.baseName, m_def.createWhenMissing);
    // A store busy past the lock timeout is said so, and the next call tries again.
    const bool busy = m_ctx.impl().errorCode == FileIsLocked;
    if (schema.isEmpty() && (rc == FileIsLocked || busy))
        return fail(FileIsLocked, m_ctx.lastError(), true);
    if (schema.isEmpty()) {
        m_openFailed = true;
        const int code = rc != NoError ? rc : (m_def.createWhenMissing ? InvalidFile : FileNotFound);
        return fail(code,
                    QStringLiteral("Error (%1) al abrir el archivo %2: %3")
                        .arg(errorDescription(code), m_def.messageName, m_ctx.lastError()),
                    true);
    }
    m_schema = schema;
    if (!createSchema()) {
        if (m_ctx.impl().errorCode == FileIsLocked)
            return fail(FileIsLocked, m_ctx.lastError(), true);
        m_openFailed = true;
        return fail(InvalidFile,
                    QStringLiteral("Error (%1) al abrir el archivo %2: %3")
                        .arg(errorDescription(InvalidFile), m_def.messageName, m_ctx.lastError()),
                    true);
    }
    m_open = true;
    return ok();
}

void FileCore::close()
{
    m_open = false;
    m_openFailed = false;
    m_cursor->key = -1;
    m_cursor->invalidate();
}

bool FileCore::createSchema()
{
    auto &d = m_ctx.impl();
    d.errorCode = NoError;
    QSqlQuery q(d.db);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?")
                  .arg(quoted(m_schema)));
    q.addBindValue(m_def.table);
    if (!q.exec() || !q.next()) {
        d.errorCode = codeOf(q.lastError());
        d.error = d.errorCode == FileIsLocked ? busyStoreText(d.dataDir) : textOf(q.lastError());
        return false;
    }
    const bool exists = q.value(0).toInt() > 0;
    q.finish(); // an open read would keep another context from creating the file
    if (exists)
        return true;
    if (!m_def.createWhenMissing) {
        d.error = QStringLiteral("el archivo no contiene la tabla %1").arg(m_def.table);
        return false;
    }
    QSet<QString> keyText;
    for (const KeyDef &k : m_def.keys)
        for (const QString &c : k.fields)
            keyText.insert(c);
    QStringList cols;
    for (const FieldDef &f : m_def.fields) {
        QString col = quoted(f.name);
        if (isTextKind(f.kind) || f.kind == FieldKind::Decimal)
            col += QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        else
            col += QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
        if (isTextKind(f.kind) && keyText.contains(f.name))
            col += QStringLiteral(" COLLATE NOCASE");
        cols << col;
    }
    QStringList ddl;
    ddl << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
               .arg(qualifiedTable(), cols.join(QStringLiteral(", ")));
    for (int k = 0; k < m_def.keys.size(); ++k) {
        const KeyDef &key = m_def.keys[k];
        QStringList parts;
        for (const QString &c : key.fields)
            parts << quoted(c);
        ddl << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5) WHERE %6")
                   .arg(key.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(m_schema),
                        quoted(m_def.table + QLatin1Char('_') + key.label), quoted(m_def.table),
                        parts.join(QLatin1Char(',')), keyCondition(k));
    }
    const bool own = !m_ctx.inBatch();
    if (own && !d.beginImmediate())
        return false;
    for (const QString &s : ddl) {
        if (!d.exec(s)) {
            if (own)
                d.rollback();
            return false;
        }
    }
    return !own || d.commit();
}

QString FileCore::keyColumns(int key, bool descending) const
{
    QStringList parts;
    for (const QString &c : m_def.keys[key].fields)
        parts << quoted(c) + (descending ? QStringLiteral(" DESC") : QString());
    parts << (descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    return parts.join(QLatin1Char(','));
}

QString FileCore::keyCondition(int key) const
{
    QStringList parts;
    for (const QString &c : m_def.keys[key].fields) {
        const FieldDef &f = m_def.fields[m_def.fieldIndex(c)];
        parts << quoted(c) + ((isTextKind(f.kind) || f.kind == FieldKind::Decimal) ? QStringLiteral(" <> ''")
                                                                                   : QStringLiteral(" <> 0"));
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

namespace {
void readRow(QSqlQuery *q, int fieldCount, qint64 &rowid, Values &out)
{
    rowid = q->value(0).toLongLong();
    out.clear();
    out.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i)
        out.append(q->value(i + 1));
}
} // namespace

int FileCore::fetch(int key, Values &buffer)
{
    if (const int rc = open())
        return rc;
    const KeyDef &k = m_def.keys[key];
    QStringList conds;
    for (const QString &c : k.fields)
        conds << quoted(c) + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT 1")
                            .arg(m_selectList, qualifiedTable(), conds.join(QStringLiteral(" AND ")),
                                 keyCondition(key), keyColumns(key, false));
    QSqlQuery *q = m_ctx.impl().statement(sql);
    if (!q)
        return fail(FileSystemError, m_ctx.lastError(), true);
    for (const QString &c : k.fields)
        q->addBindValue(bindable(m_def.fields[m_def.fieldIndex(c)], buffer[m_def.fieldIndex(c)]));
    if (!q->exec())
        return fail(codeOf(q->lastError()), textOf(q->lastError()), true);
    if (!q->next()) {
        q->finish();
        return fail(RecordNotFound, errorDescription(RecordNotFound), false);
    }
    readRow(q, int(m_def.fields.size()), m_rowid, buffer);
    q->finish();
    rememberIdentity(buffer);
    return ok();
}

int FileCore::set(int key, const Values &buffer)
{
    if (const int rc = open())
        return rc;
    Cursor &c = *m_cursor;
    c = Cursor();
    c.key = key;
    for (const QString &f : m_def.keys[key].fields)
        c.start.append(bindable(m_def.fields[m_def.fieldIndex(f)], buffer[m_def.fieldIndex(f)]));
    return ok();
}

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

int FileCore::readChunk(bool forward)
{
    Cursor &c = *m_cursor;
    const KeyDef &k = m_def.keys[c.key];
    QStringList cols;
    for (const QString &f : k.fields)
        cols << quoted(f);
    QString where = keyCondition(c.key);
    Values binds;
    if (c.started) {
        const QString marks =
            QStringList(QList<QString>(cols.size() + 1, QStringLiteral("?"))).join(QLatin1Char(','));
        where +=
            QStringLiteral(" AND (%1,rowid) %2 (%3)")
                .arg(cols.join(QLatin1Char(',')), forward ? QStringLiteral(">") : QStringLiteral("<"), marks);
        binds = c.last;
        binds.append(c.lastRowid);
    } else if (!c.fromStart) {
        const QString marks =
            QStringList(QList<QString>(cols.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        where += QStringLiteral(" AND (%1) %2 (%3)")
                     .arg(cols.join(QLatin1Char(',')), forward ? QStringLiteral(">=") : QStringLiteral("<="),
                          marks);
        binds = c.start;
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                            .arg(m_selectList, qualifiedTable(), where, keyColumns(c.key, !forward))
                            .arg(kChunk);
    QSqlQuery *q = m_ctx.impl().statement(sql);
    if (!q)
        return fail(FileSystemError, m_ctx.lastError(), true);
    for (const QVariant &v : binds)
        q->addBindValue(v);
    if (!q->exec())
        return fail(codeOf(q->lastError()), textOf(q->lastError()), true);
    c.rows.clear();
    c.pos = 0;
    c.forward = forward;
    while (q->next()) {
        qint64 rowid = 0;
        Values row;
        readRow(q, int(m_def.fields.size()), rowid, row);
        c.rows.append({rowid, std::move(row)});
    }
    // A step that failed part-way (a damaged file) is an error, not the end of the file.
    if (q->lastError().isValid()) {
        const QSqlError e = q->lastError();
        q->finish();
        c.rows.clear();
        return fail(codeOf(e),
                    QStringLiteral("Error (%1) al leer %2: %3")
                        .arg(errorDescription(codeOf(e)), m_def.messageName, textOf(e)),
                    true);
    }
    q->finish();
    c.exhausted = c.rows.size() < kChunk;
    return NoError;
}

int FileCore::step(bool forward, Values &buffer)
{
    if (const int rc = open())
        return rc;
    Cursor &c = *m_cursor;
    if (c.key < 0)
        return fail(RecordNotAvailable, errorDescription(RecordNotAvailable), false);
    if (c.forward != forward || c.pos >= c.rows.size()) {
        if (c.forward == forward && c.pos >= c.rows.size() && c.exhausted && !c.rows.isEmpty())
            return fail(RecordNotAvailable, errorDescription(RecordNotAvailable), false);
        if (const int rc = readChunk(forward))
            return rc;
    }
    if (c.pos >= c.rows.size())
        return fail(RecordNotAvailable, errorDescription(RecordNotAvailable), false);
    auto &[rowid, row] = c.rows[c.pos++];
    m_rowid = rowid;
    buffer = row;
    rememberIdentity(row);
    c.started = true;
    c.lastRowid = rowid;
    c.last.clear();
    for (const QString &f : m_def.keys[c.key].fields)
        c.last.append(row[m_def.fieldIndex(f)]);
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

bool FileCore::beginWrite(bool &own)
{
    own = !m_ctx.inBatch();
    return !own || m_ctx.impl().beginImmediate();
}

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
    return m_ctx.impl().commit();
}

int FileCore::assignAutoNumbers(Values &buffer)
{
    for (const KeyDef &k : m_def.keys) {
        if (k.autoNumber.isEmpty())
            continue;
        const int idx = m_def.fieldIndex(k.autoNumber);
        if (buffer[idx].toLongLong() != 0)
            continue;
        QStringList conds;
        Values binds;
        for (const QString &c : k.fields) {
            if (c == k.autoNumber)
                break;
            conds << quoted(c) + QStringLiteral(" = ?");
            binds << bindable(m_def.fields[m_def.fieldIndex(c)], buffer[m_def.fieldIndex(c)]);
        }
        // The key's own condition lets SQLite answer from the (partial) index.
        conds << keyCondition(int(&k - m_def.keys.data()));
        const QString sql =
            QStringLiteral("SELECT max(%1) FROM %2 WHERE %3")
                .arg(quoted(k.autoNumber), qualifiedTable(), conds.join(QStringLiteral(" AND ")));
        QSqlQuery *q = m_ctx.impl().statement(sql);
        if (!q)
            return FileSystemError;
        for (const QVariant &v : binds)
            q->addBindValue(v);
        if (!q->exec() || !q->next()) {
            m_ctx.impl().error = textOf(q->lastError());
            return codeOf(q->lastError());
        }
        const qint64 next = q->value(0).toLongLong() + 1;
        q->finish();
        // The numbers are LONGs: past the largest one there is none left to give.
        if (next > std::numeric_limits<int32_t>::max()) {
            m_ctx.impl().error = QStringLiteral("no quedan números para %1").arg(k.autoNumber);
            return FileSystemError;
        }
        buffer[idx] = next;
    }
    return NoError;
}

bool FileCore::autoNumberTaken(const KeyDef &k, const Values &buffer)
{
    QStringList conds;
    for (const QString &c : k.fields)
        conds << quoted(c) + QStringLiteral(" = ?");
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

QString FileCore::describeDuplicate(const Values &buffer)
{
    for (const KeyDef &k : m_def.keys)
        if (k.unique && autoNumberTaken(k, buffer))
            return k.description;
    return QString();
}

bool FileCore::execInsert(const QString &sql, const Values &row, qint64 &rowid, int &code, QString &errText)
{
    auto &d = m_ctx.impl();
    if (sqlite3 *h = d.rawHandle()) {
        // Straight through SQLite: none of the generic path's per-value copies.
        sqlite3_stmt *st = d.rawStatement(sql);
        if (!st)
            return false;
        for (int i = 0; i < m_def.fields.size(); ++i) {
            const FieldDef &f = m_def.fields[i];
            const QVariant &v = row[i];
            if (isTextKind(f.kind) || f.kind == FieldKind::Decimal) {
                // Text goes as text, never as NULL.
                const QString s = v.metaType().id() == QMetaType::QString
                                      ? *static_cast<const QString *>(v.constData())
                                      : v.toString();
                sqlite3_bind_text16(st, i + 1, s.isNull() ? static_cast<const void *>(u"") : s.utf16(),
                                    int(s.size() * 2), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            rowid = sqlite3_last_insert_rowid(h);
            code = NoError;
        } else {
            // Coded and worded as the generic path codes and words it.
            const QSqlError e(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(h)),
                              QSqlError::ConnectionError, QString::number(rc));
            code = codeOf(e);
            errText = textOf(e);
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return true;
    }
    QSqlQuery *q = d.statement(sql);
    if (!q)
        return false;
    for (int i = 0; i < m_def.fields.size(); ++i)
        q->addBindValue(bindable(m_def.fields[i], row[i]));
    if (q->exec()) {
        rowid = q->lastInsertId().toLongLong();
        code = NoError;
    } else {
        code = codeOf(q->lastError());
        errText = textOf(q->lastError());
    }
    q->finish();
    return true;
}

int FileCore::insert(Values &buffer, bool showError)
{
    if (const int rc = open())
        return rc;
    if (m_insertSql.isEmpty()) {
        QStringList cols, marks;
        for (const FieldDef &f : m_def.fields) {
            cols << quoted(f.name);
            marks << QStringLiteral("?");
        }
        m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(qualifiedTable(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    const QString &sql = m_insertSql;
    QList<int> autoFields;
    for (const KeyDef &k : m_def.keys)
        if (!k.autoNumber.isEmpty() && buffer[m_def.fieldIndex(k.autoNumber)].toLongLong() == 0)
            autoFields << m_def.fieldIndex(k.autoNumber);

    for (int attempt = 0; attempt < 5; ++attempt) {
        bool own = false;
        if (!beginWrite(own))
            return fail(FileIsLocked,
                        QStringLiteral("Error (%1) al agregar un registro en %2: %3")
                            .arg(errorDescription(FileIsLocked), m_def.messageName, m_ctx.lastError()),
                        showError);
        Values row = buffer;
        for (int idx : autoFields)
            row[idx] = 0;
        if (const int rc = assignAutoNumbers(row)) {
            endWrite(own, false);
            return fail(rc,
                        QStringLiteral("Error (%1) al numerar un registro en %2")
                            .arg(errorDescription(rc), m_def.messageName),
                        showError);
        }
        int code = NoError;
        QString errText;
        qint64 rowid = 0;
        if (!execInsert(sql, row, rowid, code, errText)) {
            endWrite(own, false);
            return fail(FileSystemError, m_ctx.lastError(), showError);
        }
        if (code == NoError) {
            if (!endWrite(own, true))
                return fail(
                    FileSystemError,
                    QStringLiteral("Error al grabar en %1: %2").arg(m_def.messageName, m_ctx.lastError()),
                    showError);
            m_rowid = rowid;
            buffer = row;
            rememberIdentity(row);
            return ok();
        }
        // A number taken by another writer is taken again; any other duplicate is the caller's.
        bool renumber = false;
        if (code == DuplicateKey && !autoFields.isEmpty()) {
            for (const KeyDef &k : m_def.keys)
                if (!k.autoNumber.isEmpty() && autoFields.contains(m_def.fieldIndex(k.autoNumber)) &&
                    autoNumberTaken(k, row))
                    renumber = true;
        }
        const QString dupKey = code == DuplicateKey ? describeDuplicate(row) : QString();
        endWrite(own, false);
        if (renumber && own)
            continue;
        if (code == DuplicateKey)
            return fail(DuplicateKey,
                        QStringLiteral("Clave duplicada en %1: ya existe un registro con la clave %2")
                            .arg(m_def.messageName, dupKey.isEmpty() ? QStringLiteral("única") : dupKey),
                        showError);
        return fail(code,
                    QStringLiteral("Error (%1) al agregar un registro en %2: %3")
                        .arg(errorDescription(code), m_def.messageName, errText),
                    showError);
    }
    return fail(DuplicateKey,
                QStringLiteral("No se pudo numerar el registro nuevo de %1: otro usuario tomó el número")
                    .arg(m_def.messageName),
                showError);
}

int FileCore::update(const Values &buffer, bool showError)
{
    if (const int rc = open())
        return rc;
    if (m_rowid == 0)
        return fail(RecordNotAvailable,
                    QStringLiteral("No hay registro actual para modificar en %1").arg(m_def.messageName),
                    showError);
    QStringList sets;
    for (const FieldDef &f : m_def.fields)
        sets << quoted(f.name) + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                            .arg(qualifiedTable(), sets.join(QLatin1Char(',')), identityCondition());
    bool own = false;
    if (!beginWrite(own))
        return fail(FileIsLocked,
                    QStringLiteral("Error (%1) al modificar %2")
                        .arg(errorDescription(FileIsLocked), m_def.messageName),
                    showError);
    QSqlQuery *q = m_ctx.impl().statement(sql);
    if (!q) {
        endWrite(own, false);
        return fail(FileSystemError, m_ctx.lastError(), showError);
    }
    for (int i = 0; i < m_def.fields.size(); ++i)
        q->addBindValue(bindable(m_def.fields[i], buffer[i]));
    q->addBindValue(m_rowid);
    bindIdentity(q);
    if (!q->exec()) {
        const QSqlError err = q->lastError();
        q->finish();
        const int code = codeOf(err);
        const QString dupKey = code == DuplicateKey ? describeDuplicate(buffer) : QString();
        endWrite(own, false);
        return fail(code,
                    code == DuplicateKey
                        ? QStringLiteral("Clave duplicada en %1: %2").arg(m_def.messageName, dupKey)
                        : QStringLiteral("Error (%1) al modificar %2: %3")
                              .arg(errorDescription(code), m_def.messageName, textOf(err)),
                    showError);
    }
    const bool changed = q->numRowsAffected() > 0;
    q->finish();
    if (!endWrite(own, true))
        return fail(FileSystemError,
                    QStringLiteral("Error al grabar en %1: %2").arg(m_def.messageName, m_ctx.lastError()),
                    showError);
    if (!changed)
        return fail(RecordNotAvailable,
                    QStringLiteral("El registro de %1 ya no existe").arg(m_def.messageName), showError);
    rememberIdentity(buffer);
    return ok();
}

int FileCore::remove(bool showError)
{
    if (const int rc = open())
        return rc;
    if (m_rowid == 0)
        return fail(RecordNotAvailable,
                    QStringLiteral("No hay registro actual para borrar en %1").arg(m_def.messageName),
                    showError);
    bool own = false;
    if (!beginWrite(own))
        return fail(FileIsLocked,
                    QStringLiteral("Error (%1) al borrar en %2")
                        .arg(errorDescription(FileIsLocked), m_def.messageName),
                    showError);
    QSqlQuery *q = m_ctx.impl().statement(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?%2").arg(qualifiedTable(), identityCondition()));
    if (!q) {
        endWrite(own, false);
        return fail(FileSystemError, m_ctx.lastError(), showError);
    }
    q->addBindValue(m_rowid);
    bindIdentity(q);
    const bool done = q->exec();
    const QSqlError err = q->lastError();
    const bool removed = done && q->numRowsAffected() > 0;
    q->finish();
    if (!endWrite(own, done) || !done)
        return fail(codeOf(err),
                    QStringLiteral("Error al borrar en %1: %2").arg(m_def.messageName, textOf(err)),
                    showError);
    m_rowid = 0;
    m_identity.clear();
    if (!removed)
        return fail(RecordNotAvailable,
                    QStringLiteral("El registro de %1 ya no existe").arg(m_def.messageName), showError);
    return ok();
}

void FileCore::rememberIdentity(const Values &row)
{
    m_identity.clear();
    for (const KeyDef &k : m_def.keys) {
        if (!k.primary)
            continue;
        for (const QString &f : k.fields) {
            const int idx = m_def.fieldIndex(f);
            m_identity.append({idx, bindable(m_def.fields[idx], row.value(idx))});
        }
        break;
    }
}

QString FileCore::identityCondition() const
{
    QString out;
    for (const auto &[idx, value] : m_identity)
        out += QStringLiteral(" AND ") + quoted(m_def.fields[idx].name) + QStringLiteral(" = ?");
    return out;
}

void FileCore::bindIdentity(QSqlQuery *q) const
{
    for (const auto &[idx, value] : m_identity)
        q->addBindValue(value);
}

int FileCore::removeWhere(const QString &field, const QVariant &value)
{
    if (const int rc = open())
        return rc;
    QSqlQuery *q = m_ctx.impl().statement(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(qualifiedTable(), quoted(field)));
    if (!q)
        return fail(FileSystemError, m_ctx.lastError(), false);
    q->addBindValue(bindable(m_def.fields[m_def.fieldIndex(field)], value));
    const bool done = q->exec();
    const QSqlError err = q->lastError();
    q->finish();
    m_cursor->invalidate();
    if (!done)
        return fail(codeOf(err),
                    QStringLiteral("Error al borrar en %1: %2").arg(m_def.messageName, textOf(err)), false);
    return ok();
}

qint64 FileCore::records()
{
    if (open() != NoError)
        return 0;
    QSqlQuery *q = m_ctx.impl().statement(QStringLiteral("SELECT count(*) FROM %1").arg(qualifiedTable()));
    if (!q || !q->exec() || !q->next())
        return 0;
    const qint64 n = q->value(0).toLongLong();
    q->finish();
    return n;
}

int FileDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    return -1;
}

} // namespace dorvel::platform::files
