#pragma once
// File<R>: the file manager of one keyed file together with its record buffer.
//
// R is a plain record type that names its fields in order through
//     template <class V> void visit(V &&v) { v("FIELD", FIELD); ... }
// and describes its file through `static FileDef definition()` (fields may be left
// empty there; they are taken from visit()).  Keys are addressed by their index in
// that definition; record types give them names (KEY01, PORIDSECCION, ...).
//
// Every operation returns 0 or an error code (platform/files/errors.h);
// errorCode()/errorText() keep the last one.
#include "platform/files/errors.h"
#include "platform/files/filecore.h"

namespace dorvel::platform::files {

template <class R> FileDef describe()
{
    FileDef def = R::definition();
    if (def.fields.isEmpty()) {
        R probe;
        FieldDescriber d{&def.fields};
        probe.visit(d);
    }
    return def;
}

template <class R> class File {
  public:
    explicit File(Context &ctx) : m_core(ctx, describe<R>())
    {
        for (const KeyDef &k : m_core.definition().keys)
            if (!k.autoNumber.isEmpty())
                m_numbered.append(m_core.definition().fieldIndex(k.autoNumber));
    }

    R rec; // the record buffer

    void clear()
    {
        RecordClearer c;
        rec.visit(c);
    }
    [[nodiscard]] int open() { return m_core.open(); }
    void close() { m_core.close(); }

    // Fetches the first row whose components of `key` equal the buffer's.
    [[nodiscard]] int fetch(int key)
    {
        Values v = values();
        const int rc = m_core.fetch(key, v);
        if (rc == NoError)
            load(v);
        return rc;
    }
    // Fetches the last row, in the order of `key`, whose first `components` components
    // of `key` equal the buffer's (the newest of a group numbered along the key).
    [[nodiscard]] int fetchLast(int key, int components)
    {
        Values v = values();
        const int rc = m_core.fetchLast(key, components, v);
        if (rc == NoError)
            load(v);
        return rc;
    }
    // Every row whose first `components` components of `key` equal the buffer's, in
    // the key's order: each loaded into the buffer, then `each()`.
    template <class F> [[nodiscard]] int fetchGroup(int key, int components, F &&each)
    {
        // Straight from the store's rows where it allows it (filecore.h).
        int rc = NoError;
        if (m_core.fetchGroupDirect(
                key, components, values(),
                [&] {
                    DirectReader<FileCore> r{&m_core};
                    rec.visit(r);
                    each();
                },
                rc))
            return rc;
        return m_core.fetchGroup(key, components, values(), [&](Values &v) {
            load(v);
            each();
        });
    }
    // Notes ahead, for FileCore::sendAsked(), what fetch(key), fetchLast(key,
    // components) or an insert numbered by the auto-numbered `key` will read with the
    // buffer's values (FileCore::askAhead()).
    void askFetch(int key) { m_core.askAhead(FileCore::Asked::Row, key, 0, values()); }
    void askLast(int key, int components)
    {
        m_core.askAhead(FileCore::Asked::Last, key, components, values());
    }
    void askNumber(int key) { m_core.askAhead(FileCore::Asked::Number, key, 0, values()); }
    // Positions before the first row at or after the buffer's values of `key`.
    int set(int key) { return m_core.set(key, values()); }
    // Positions at the start (for next) or end (for previous) of `key`.
    int setAll(int key) { return m_core.setAll(key); }
    [[nodiscard]] int next() { return step(true); }
    [[nodiscard]] int previous() { return step(false); }
    // Adds the buffer as a new row; shows a failure through the error manager.
    [[nodiscard]] int insert() { return add(true); }
    // Adds the buffer as a new row; a failure is only returned.
    [[nodiscard]] int tryInsert() { return add(false); }
    // Rewrites the row last read with the buffer.
    [[nodiscard]] int update() { return m_core.update(values(), true); }
    [[nodiscard]] int tryUpdate() { return m_core.update(values(), false); }
    // Rewrites rows found by their primary keys (filecore.h), inside a batch; a
    // failure is only returned.
    [[nodiscard]] int tryUpdateRows(const QList<R> &rows)
    {
        QList<Values> all;
        all.reserve(rows.size());
        for (R r : rows) {
            Values v;
            ValueWriter w{&v};
            r.visit(w);
            all.append(std::move(v));
        }
        return m_core.updateRows(all, false);
    }
    // Writes the buffer as the row of its primary key, new or rewritten but for the
    // fields `kept` (left as stored) and `added` (the stored value plus the buffer's);
    // held back inside a batch where the store sends rows together (filecore.h).  A
    // failure is only returned.
    [[nodiscard]] int tryPut(const QStringList &kept = {}, const QStringList &added = {})
    {
        return m_core.put(values(), kept, added);
    }
    // Deletes the row last read.
    [[nodiscard]] int remove() { return m_core.remove(true); }
    qint64 records() { return m_core.records(); }
    // Narrow reads (filecore.h): row counts by a key's leading components, and a few
    // fields of every row, without the buffer.
    [[nodiscard]] int countGroups(int key, int components, QList<QPair<Values, qint64>> &groups)
    {
        return m_core.countGroups(key, components, groups);
    }
    [[nodiscard]] int readColumns(int key, const QStringList &fields,
                                  const std::function<bool(const Values &)> &row)
    {
        return m_core.readColumns(key, fields, row);
    }
    // The same of the rows equal to the buffer on the first `components` components of `key`.
    [[nodiscard]] int readColumns(int key, int components, const QStringList &fields,
                                  const std::function<bool(const Values &)> &row)
    {
        return m_core.readColumns(key, fields, row, components, values());
    }

    int errorCode() const { return m_core.errorCode(); }
    QString errorText() const { return m_core.errorText(); }
    FileCore &core() { return m_core; }

    Values values()
    {
        Values v;
        v.reserve(m_core.definition().fields.size());
        ValueWriter w{&v};
        rec.visit(w);
        return v;
    }
    void load(const Values &v)
    {
        ValueReader r{&v};
        rec.visit(r);
    }

  private:
    int step(bool forward)
    {
        Values v;
        const int rc = forward ? m_core.next(v) : m_core.previous(v);
        if (rc == NoError)
            load(v);
        return rc;
    }
    int add(bool show)
    {
        // Straight from the buffer where the store allows it (filecore.h).
        int failed = NoError;
        if (m_core.beginDirectInsert(show, failed)) {
            DirectBinder<FileCore> b{&m_core};
            rec.visit(b);
            if (!b.numberMissing)
                return m_core.endDirectInsert(show, [this] { return values(); });
            // Numbered on the way where a batch holds the store; the buffer takes the
            // numbers only once the row is stored, as below.
            Values v = values();
            if (m_core.numberDirect(v, show, failed)) {
                const R given = rec;
                loadNumbers(v);
                const int rc = m_core.endDirectInsert(show, [this] { return values(); });
                if (rc != NoError)
                    rec = given;
                return rc;
            }
            if (failed != NoError)
                return failed;
            m_core.abandonDirectInsert();
        } else if (failed != NoError) {
            return failed;
        }
        Values v = values();
        const int rc = m_core.insert(v, show);
        // The buffer holds the row as stored but for the numbers the insert gave.
        if (rc == NoError)
            loadNumbers(v);
        return rc;
    }
    void loadNumbers(const Values &v)
    {
        for (int idx : m_numbered) {
            FieldLoader l{{&v, idx}, idx};
            rec.visit(l);
        }
    }
    FileCore m_core;
    QList<int> m_numbered; // auto-numbered fields
};

} // namespace dorvel::platform::files
