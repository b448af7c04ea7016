#pragma once
// The file manager of one keyed file in one context.
//
// A keyed file is a table: one column per field (named after the field), text
// stored without trailing blanks, one index per key (unique keys as unique indexes,
// text components compared without regard to case, and a partial-index condition
// leaving out rows whose key components are all blank or zero).  dialect.h says how
// each store spells these.  Rows are addressed by the store's row address (rowid, or
// ctid on a server); "the row last read" is the address that fetch/next/previous/
// insert left behind, and update()/remove() act on it, checking its primary key too.
//
// Sequential reading: set()/setAll() choose a key and a start; next()/previous()
// read rows in key order (ties by the store's tie order: rowid, or primary key and
// ctid).  Rows come from the table in chunks; the cursor remembers the key and tie
// values of the last row read, so a write through this file, or a change of
// direction, simply re-reads from there.
//
// Every write outside a batch is its own transaction holding the store's write lock,
// so the highest-plus-one of an auto-numbered component is taken under that lock; if
// the number is found taken anyway (another writer), it is numbered again.
#include "platform/files/filedef.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
class QSqlError;
struct sqlite3;
struct sqlite3_stmt;

namespace dorvel::platform::files {

class Context;

class FileCore {
  public:
    FileCore(Context &ctx, FileDef def);
    ~FileCore();
    FileCore(const FileCore &) = delete;
    FileCore &operator=(const FileCore &) = delete;

    const FileDef &definition() const { return m_def; }
    Context &context() { return m_ctx; }
    // Quiet: no failure is shown through the error manager, only returned (for
    // files whose callers tell the user themselves, or need not).
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // Opens (and for layout files creates) the file; lazy, so every operation calls it.
    // A failed open is reported once through the error manager.
    [[nodiscard]] int open();
    void close();
    bool isOpen() const { return m_open; }

    [[nodiscard]] int fetch(int key, Values &buffer);
    // The last row in the order of `key` among those equal to the buffer on its first
    // `components` components; one indexed read.
    [[nodiscard]] int fetchLast(int key, int components, Values &buffer);
    // Every row equal to the buffer on the first `components` components of `key`, in
    // the key's order, each to `row` (which reads nothing more of this file meanwhile);
    // one read, with no cursor.
    [[nodiscard]] int fetchGroup(int key, int components, const Values &buffer,
                                 const std::function<void(Values &)> &row);
    // fetchGroup() for File<R>: on a folder store each row goes to `row` as it stands in
    // the statement, its fields read with directText() and directNumber() (field
    // indexes) as the generic path's values of them read, with no value list.  False,
    // with rc 0, where the store reads no such way (a server); else rc the outcome.
    [[nodiscard]] bool fetchGroupDirect(int key, int components, const Values &buffer,
                                        const std::function<void()> &row, int &rc);
    QString directText(int field) const;
    // directText(field) into `text`, unless it would give `held` itself (equal, and
    // neither null): then false, and `text` is left alone.  One look at the column.
    bool directTextOther(int field, const QString &held, QString &text) const;
    qint64 directNumber(int field) const;
    int set(int key, const Values &buffer);
    int setAll(int key);
    [[nodiscard]] int next(Values &buffer);
    [[nodiscard]] int previous(Values &buffer);
    // number: give an auto-numbered component that is 0 its number (a copy keeps rows as they are).
    [[nodiscard]] int insert(Values &buffer, bool showError, bool number = true);
    [[nodiscard]] int update(const Values &buffer, bool showError);
    // Rewrites many rows, each found by its primary key (which it keeps) and given
    // whole, as read and then changed: inside a batch, in as few statements as the
    // store sends well (one per several hundred rows on a server, one per row in a
    // folder).  RecordNotAvailable when a row is not there any more, DuplicateKey
    // when one would take a unique key another row holds; after any failure the batch
    // cannot commit.  No row is the current one afterwards.
    [[nodiscard]] int updateRows(const QList<Values> &rows, bool showError);
    [[nodiscard]] int remove(bool showError);
    qint64 records();

    // The direct insert, for File<R>: on a folder store a row whose numbers are all
    // given is bound field by field straight into the SQLite statement (text as UTF-8),
    // with no value list.  beginDirectInsert() returns false when the row must go
    // through insert() instead (a server, an auto-numbered field left 0), with rc 0, or
    // when the insert failed already (rc the code, told as insert() tells it); then,
    // after every field is bound in order, endDirectInsert() stores it.  row() gives
    // the row as values, asked for only to name a unique key that refused it.
    [[nodiscard]] bool beginDirectInsert(bool showError, int &rc);
    void bindDirect(int field, QStringView text);
    void bindDirect(int field, qint64 value);
    // Whether field is auto-numbered (a 0 there sends the row through insert()).
    bool isAutoNumbered(int field) const { return m_autoNumbered.contains(field); }
    [[nodiscard]] int endDirectInsert(bool showError, const std::function<Values()> &row);
    // Numbers the auto-numbered fields that a direct insert begun left 0, as insert()
    // numbers them (highest + 1), and binds them.  Inside a batch only: the batch holds
    // the store's write lock, so the highest of each leading components is read once
    // per batch and counted on (as while deferring) until a write by any other way.
    // row is the row as values; it comes back numbered.  False with rc 0 when the row
    // must go through insert() instead (outside a batch), or with rc the code when the
    // numbering failed (told as insert() tells it); the direct insert is then given up.
    [[nodiscard]] bool numberDirect(Values &row, bool showError, int &rc);
    // Gives up a direct insert begun (a field to be numbered turned up).
    void abandonDirectInsert();

    // Deletes every row whose field equals value (case-insensitive for text keys).
    int removeWhere(const QString &field, const QVariant &value);
    // Deletes every row (inside a batch, for a copy that replaces a store).
    int removeAll();
    // Narrow reads, for scans that need a few fields of many rows.
    // The number of rows of each group of rows equal on the first `components`
    // components of `key` (as the key compares them: text without regard to case), in
    // one read; each group named by the least of its values.
    [[nodiscard]] int countGroups(int key, int components, QList<QPair<Values, qint64>> &groups);
    // Reads `fields` (by name, in that order) of every row `key` holds, in the order
    // next() reads them; each goes to `row`, which returns false to stop.  Stopping is
    // not an error.  With `components` > 0, only the rows equal to `buffer` on the
    // first `components` components of `key` (as the key compares them).
    [[nodiscard]] int readColumns(int key, const QStringList &fields,
                                  const std::function<bool(const Values &)> &row, int components = 0,
                                  const Values &buffer = {});
    // Reads every row, keys or not, in the store's tie order; each goes to `row`,
    // which returns false to stop.  Stopping is not an error.
    int scan(const std::function<bool(const Values &)> &row);

    // From deferInserts(true) on, rows inserted inside a batch may go to the store
    // together, where the store's round trips cost more than its rows (a server):
    // the caller promises that no row in the store holds a unique key of theirs, so
    // each is checked against the rows inserted since only, and answered at once
    // (its address is known once it is in the store).  A row to be numbered is
    // numbered at once too: highest + 1 among the stored rows (read once per batch
    // and leading components, under the batch's hold of the store) and the rows
    // held back; a write to the same table by any other way reads it again.
    // deferInserts(false) holds back no more rows; those held stay so.  Pending rows
    // go before any other operation of this file, before any read or write of their
    // table through another file of the context, at flushInserts(), and before the
    // batch commits; rows the store refuses all the same fail that step and the
    // batch.  A full statement of them (some hundreds) is sent without waiting for the
    // store's answer, which the next step to use the connection waits for: a refusal
    // then fails that step (of any file of the context) and the batch.  A fetchLast()
    // or fetchGroup() of a group that no held-back row is in does not send them.  A
    // store that sends each row at once ignores all this.
    void deferInserts(bool on);
    [[nodiscard]] int flushInserts();
    // Forgets the pending rows (the batch was rolled back, or committed them).
    void dropDeferred();

    // Writes row as the row of its primary key: a new row where the store has none
    // with that key, else the stored one rewritten with row's fields but for those
    // named in `kept` (left as stored) and in `added` (the stored value plus row's).
    // Inside a batch, on a store that sends rows together, the write is held back
    // as deferred rows are (the writes of one key folded into one) and goes to the
    // store with the others of the file in one statement; elsewhere it is a read and
    // a write.  A failure is only returned.  No row is the current one afterwards.
    [[nodiscard]] int put(const Values &row, const QStringList &kept, const QStringList &added);

    // Reads asked ahead.  Inside a batch, on a store whose round trips cost more than
    // its rows (a server), askAhead() notes a read that a later step of this file will
    // make with the buffer's values: whether fetch(key) (Row) or fetchLast(key,
    // components) (Last) finds a row, or the stored highest number an insert's
    // numbering by the auto-numbered key reads (Number).  sendAsked() asks every read
    // noted in the context in one statement.  A later fetch()/fetchLast() of a group
    // the store had no row of then, and the numbering of rows held back, take the
    // answer instead of reading.  An answer is of its group (the rows equal to the
    // buffer on the components read): it holds while the batch is the same (the batch
    // holds the store: no one else writes meanwhile) and no row of that group has been
    // written or held back since through any file of the context; a write of rows of
    // other groups leaves it, one whose rows are not known (removeWhere(), put(),
    // updateRows(), a row not read in this batch) drops every answer of the table.
    // No answer is kept for a group that rows held back may be in.  A group the
    // store had rows of is read at its step.  Elsewhere askAhead() notes nothing.
    enum class Asked { Row, Last, Number };
    void askAhead(Asked what, int key, int components, const Values &buffer);
    // Whether askAhead() notes reads on this store (inside a batch).
    bool asksAhead();
    // 0, or the code of the statement that failed (the context's lastError() tells
    // it, naming the first file asked); nothing is answered then.
    [[nodiscard]] static int sendAsked(Context &ctx);

    // Reads the answer to the rows this file sent without waiting (Context::Impl::settle()
    // calls it): NoError when they all went in, else the code of their refusal, told
    // here, with the batch failed and the context's error set.
    [[nodiscard]] int landSent();

    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }
    QString qualifiedTable() const;

  private:
    struct Cursor;
    int fail(int code, const QString &text, bool show);
    // The text of a failed step on this file, in the user's words.
    QString failure(const QSqlError &e, int code, bool writing) const;
    // The code the context set for its last failed step, or `otherwise`.
    int contextCode(int otherwise) const;
    int ok();
    int readChunk(bool forward);
    // The statement of fetchLast/fetchGroup (components clamped to the key's).
    const QString &groupSql(int key, int &components, bool last);
    QSqlQuery *groupQuery(int key, int &components, const Values &buffer, bool last);
    // Their SQLite path: with `last`, the one row into buffer; else each row to `row`.
    int groupRaw(sqlite3 *h, int key, int components, Values &buffer, bool last,
                 const std::function<void(Values &)> &row);
    int step(bool forward, Values &buffer);
    QString keyColumns(int key, bool descending) const;
    // The key's partial-index condition, its columns qualified by `table` when given.
    QString keyCondition(int key, const QString &table = {}) const;
    // Whether rows equal on the key follow one another by the tie terms (tieColumns()).
    bool needsTies(int key) const;
    // A field as a key component, and the parameter compared with it (dialect.h).
    QString column(const QString &field) const;
    QString param(const QString &field) const;
    QString equals(const QString &field) const
    {
        return column(field) + QStringLiteral(" = ") + param(field);
    }
    // The tie terms that follow a key's components (their values from a row and its address).
    QStringList tieColumns(bool descending) const;
    QStringList tieParams() const;
    Values tieValues(const Values &row, const QVariant &address) const;
    int codeOf(const QSqlError &e);
    // Runs q; inside a batch of a store where a failure spoils the transaction, under a
    // savepoint, unless the statement cannot be refused by a key (mayConflict false).
    bool execGuarded(QSqlQuery *q, bool mayConflict = true);
    // Whether buffer differs from the row last read or written in a unique key's component.
    bool changesUniqueKey(const Values &buffer) const;
    bool createSchema();
    // Detaches an optional file that failed to open, so no transaction takes it.
    void letGoOptional();
    bool beginWrite(bool &own);
    bool endWrite(bool own, bool success);
    int assignAutoNumbers(Values &buffer);
    // Runs the insert of row (through the SQLite handle when there is one); false when
    // the statement could not be prepared, else code and errText tell how it went.
    bool execInsert(const QString &sql, const Values &row, QVariant &address, int &code, QString &errText);
    // Inserts row numbering its one auto-numbered field (index field) in the same
    // statement, where the store can: 1 done (row and address set), 0 not done
    // (nothing written: no such statement, a unique key refused it, or no number left),
    // -1 failed (code and errText set).
    int insertNumbered(Values &row, int field, QVariant &address, int &code, QString &errText);
    bool autoNumberTaken(const KeyDef &key, const Values &buffer);
    // The SQLite path of the keyed reads: bound and read straight through the handle.
    int fetchRaw(sqlite3 *h, int key, Values &buffer);
    int readChunkRaw(sqlite3 *h, const QString &sql, const Values &binds, bool forward, int limit);
    // Binds a field's value (text as UTF-8 held in keep until the step, never NULL).
    void bindRaw(sqlite3_stmt *st, int position, int field, const QVariant &value, QByteArray &keep);
    // The address and fields of the row st stands on (m_selectList's columns).
    void readRawRow(sqlite3_stmt *st, QVariant &address, Values &out) const;
    // One column of the row st stands on, as the generic path reads it.
    static QVariant rawValue(sqlite3_stmt *st, int column);
    static QSqlError rawError(sqlite3 *h);
    // A read's step on st that failed: st reset, the failure set and shown, its code.
    int failedStep(sqlite3 *h, sqlite3_stmt *st);
    QString describeDuplicate(const Values &buffer, bool updating = false);
    bool keepsKey(const KeyDef &k, const Values &buffer) const;

    Context &m_ctx;
    bool m_quiet = false;
    FileDef m_def;
    QString m_schema;
    bool m_open = false;
    bool m_openFailed = false;
    int m_errorCode = 0;
    QString m_errorText;
    QVariant m_address; // of the row last read or written; invalid when there is none
    // The primary key of the row last read or written, as it was: an update or a
    // delete by row address also checks it, so a row another context has deleted,
    // and whose address a new row got since, is not taken for it.
    QList<QPair<int, QVariant>> m_identity;
    Values m_current; // the row last read or written, as it was
    // The batch and the table's write count when m_current was read or written.
    quint64 m_currentBatch = 0, m_currentWrites = 0;
    void rememberIdentity(const Values &row);
    QString identityCondition() const;
    void bindIdentity(QSqlQuery *q) const;
    // Whether the identity names one row by itself (a primary key with a value).
    bool identityIsUnique() const;
    QSet<QString> m_caseless; // text fields that are components of a key
    QList<int> m_primary;     // field indexes of the primary key
    QString m_selectList;
    QString m_insertSql;
    QStringList m_fetchSql, m_numberSql, m_numberedSql; // by key, made on first use
    QHash<int, QString> m_groupSql;       // fetchLast/fetchGroup, by key and components, made on first use
    QStringList m_rawFetchSql;            // by key, the SQLite path's
    QHash<int, QString> m_rawChunkSql;    // by key, start and direction, the SQLite path's
    QByteArray m_utf8;                    // the text of the row being inserted, as SQLite reads it
    sqlite3_stmt *m_insertStmt = nullptr; // the SQLite path's statement of m_insertSql
    quint64 m_insertStmtMade = 0;         // the context's rawGeneration it was prepared in
    // The statement of m_insertSql on the SQLite path, prepared once (null with the
    // context's error set when it cannot be).
    sqlite3_stmt *insertStatement();
    void buildInsertSql();
    // The SQLite path's UPDATE of the row last read (by address and identity), setting
    // `fields` (which it chooses), and the binding of those fields, the address and the
    // identity into it.
    sqlite3_stmt *updateStatement(const Values &buffer, QList<int> &fields);
    // Values to bind from position 1 on, each with its field (-1: an integer of no field).
    using RawValues = QVarLengthArray<std::pair<int, const QVariant *>, 48>;
    void bindRawValues(sqlite3_stmt *st, const RawValues &values, QByteArray &utf8);
    void bindUpdateRaw(sqlite3_stmt *st, const Values &buffer, const QList<int> &fields);
    // Whether the row as read holds field as the update would bind value.
    bool storedAs(int field, const QVariant &value) const;
    QHash<QByteArray, sqlite3_stmt *> m_updateStmts; // by the fields set and the identity's size
    quint64 m_updateStmtsMade = 0;
    // The row last read was read from the store in batch m_readBatch (0: not read, or
    // out of a batch) while its table's write count was m_readWrites (noteRead()).
    void noteRead();
    quint64 m_readBatch = 0, m_readWrites = 0;
    sqlite3_stmt *m_directRow = nullptr; // the statement fetchGroupDirect() stands on
    QByteArray m_updateUtf8;             // the text of the row being updated, as SQLite reads it
    QList<int> m_autoNumbered;           // fields a key numbers
    // A direct insert under way: the bytes of its text used so far in m_utf8 (sized for
    // every text field of the file at its widest), and the primary key's values as bound.
    qsizetype m_directUsed = 0;
    std::vector<QByteArray> m_memos; // the longer texts of the row, one buffer each
    size_t m_memosUsed = 0;
    QList<QPair<int, QVariant>> m_directIdentity;
    Values m_directNumbered; // the row numberDirect() numbered, empty when none
    int deferInsert(Values &buffer, bool showError);
    // Notes the unique keys of row among the deferred ones; false (m_refusedBy set) when one is taken.
    bool takeDeferredKeys(const Values &row);
    bool m_deferring = false;
    // Numbers given while deferring, or to a direct insert (numberDeferred()): by
    // auto-numbered key, the highest number known per leading components, valid in
    // batch m_numbersBatch while the table's write count is m_numbersAt.
    int numberDeferred(Values &buffer);
    // m_deferredHigh as valid now: emptied when the batch or the table's writes moved on.
    void numbersOfNow();
    void noteDeferredNumbers(const Values &row);
    QString numberPrefix(const KeyDef &key, const Values &row) const;
    // After a write to this file's table: other ways read their numbers again; this
    // file keeps its own when the write was of its rows held back.
    void wrote(bool keepNumbers = false);
    QList<QHash<QString, qint64>> m_deferredHigh;
    quint64 m_numbersBatch = 0, m_numbersAt = 0;
    QList<Values> m_pending;
    // Rows put (put()) and held back, one per key (m_putSlots: by the key as the store
    // compares it), with the fields their call named.
    QList<Values> m_puts;
    QHash<QString, qsizetype> m_putSlots;
    QList<int> m_putKept, m_putAdded;
    int flushPuts();
    // Whether this file holds rows back, counted in the context (Impl::holding).
    bool m_holding = false;
    void noteHolding();
    // Sends what the other files of the context hold back for this table.
    int flushOthers();
    // Whether rows held back could be among those a read of key equal to buffer finds.
    bool heldBackMayMatch(int key, const Values &buffer);
    // A unique key's value in row as the store compares it; empty when it holds no row.
    QString uniqueKeyText(int key, const Values &row) const;
    // Whether rows held back could be among those a fetchLast()/fetchGroup() of the
    // first `components` components of key equal to buffer finds.
    bool heldBackMayMatchGroup(int key, int components, const Values &buffer);
    // The first `components` components of k in row as the store compares them (each
    // followed by U+001F); blank, when asked, says whether all were blank or zero.
    QString keyText(const KeyDef &k, int components, const Values &row, bool *blank = nullptr) const;
    // By key * 64 + components: keyText() of every row in m_pending, made on first use.
    QHash<int, QSet<QString>> m_pendingGroups;
    // By auto-numbered key (those in m_pendingHighMade, made on first use) and leading
    // components (numberPrefix()): the highest number among the rows in m_pending.
    QList<QHash<QString, qint64>> m_pendingHigh;
    QSet<int> m_pendingHighMade;
    qint64 pendingHigh(int key, const QString &prefix);
    void notePendingHigh(const Values &row);
    // Empties m_pending and what is kept about its rows.
    void forgetPending();
    int flushOwn();
    int flushPending();
    // Sends rows (taken) by sql, a statement of rows held back, without waiting for
    // the answer (landSent() reads it); puts: rows put, whose statement returns none.
    int sendHeld(const QString &sql, QList<Values> &&rows, bool puts);
    // Waits for rows in flight (of any file of the context): NoError, or the code of
    // their refusal, which this file's step then fails with.
    int settled();
    qsizetype m_sentRows = 0;
    bool m_sentPuts = false;
    // The address of the last row sent becomes the current one when it comes back,
    // unless a row held back since took its place.
    bool m_addressAwaited = false;
    QList<QSet<QString>> m_deferredKeys; // by key: the unique keys inserted while deferring
    // The same for the unique keys of one number component (m_numberKeys), by number.
    QList<QSet<qint64>> m_deferredNumbers;
    QList<int> m_numberKeys;
    // The number a key of m_numberKeys holds in row (0: blank, no row).
    qint64 numberKeyValue(int key, const Values &row) const;
    // Reads noted by askAhead() and not sent yet: the condition's values as bound,
    // and the group's key text (keyText(), numberPrefix()).
    struct AskedRead {
        Asked what;
        int key, components;
        Values binds;
        QString text;
        Values buffer; // as asked with
    };
    QList<AskedRead> m_asked;
    QHash<int, QString> m_askedSql; // askedSql(), by key, components and kind, made on first use
    // The subselect that answers a read asked.
    QString askedSql(const AskedRead &a);
    void takeAnswer(const AskedRead &a, const QVariant &answer);
    // Answers of batch m_answersBatch.  By key * 64 + components: the groups
    // (keyText()) the store had no row of.  By auto-numbered key: the stored highest
    // number of each group (numberPrefix()).
    QHash<int, QSet<QString>> m_absent;
    QHash<int, QHash<QString, qint64>> m_answeredHigh;
    quint64 m_answersBatch = 0;
    // Drops the answers when the batch they were taken in is over (or failed).
    void answersOfNow();
    void dropAnswers();
    // Whether an answer says that the store holds no row equal to buffer on the
    // first `components` components of key (which it still holds so).
    bool answeredAbsent(int key, int components, const Values &buffer);
    // The stored highest number of key's group of row, where an answer gives it.
    std::optional<qint64> answeredHigh(int key, const Values &row);
    // Before or after a write to the table through this file: the answers of the
    // groups of `row` (every answer of the table when null) are dropped, in every
    // file of the context on the table.
    void forgetAnswers(const Values *row);
    // forgetAnswers() for the row last read, where it is known as stored (read in
    // this batch, nothing written to the table since), else for every row.
    void forgetAnswersOfCurrent();
    // Whether rows held back by a file of the context on the table may be in the
    // group of buffer's first `components` components of key.
    bool groupHeldBack(int key, int components, const Values &buffer);
    QString m_refusedBy;
    std::unique_ptr<Cursor> m_cursor;
};

} // namespace dorvel::platform::files
