#pragma once
// Descriptions of a keyed file: its fields in declaration order, its keys, and how
// it lives on disk.  Record types describe themselves through visit(), which names
// every field in order; describeFields() turns that into FieldDefs.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <type_traits>

#include "platform/text.h"

namespace dorvel::platform::files {

enum class FieldKind { Text, Long, Short, Byte, Decimal, Date, Memo };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Long;
    int width = 0; // characters of a text field, digits of a decimal
    int places = 0;
};

struct KeyDef {
    QString label;       // "KEY01", "PORIDSECCION": the index name on disk
    QString description; // the name given in messages, e.g. "DVLICO:Key01"
    QStringList fields;  // components, ascending
    bool unique = false;
    bool primary = false;
    QString autoNumber; // the component numbered on insert, or empty
};

struct FileDef {
    QString table;       // table name on disk, e.g. "DVLISTCOMPONENTES"
    QString baseName;    // file base name, e.g. "DVListComponentes" (.sqlite is added)
    QString messageName; // name in messages
    bool createWhenMissing = false;
    // A file beside the store whose failure to open stops nothing: no message, no
    // failed batch (the layout history).  Opened read-only it counts as failed.
    bool optional = false;
    QList<FieldDef> fields;
    QList<KeyDef> keys;
    int fieldIndex(const QString &name) const;
};

using Values = QVariantList;

// Visitors used by File<R> to move a record in and out of a value list.
struct FieldDescriber {
    QList<FieldDef> *out;
    template <int N> void operator()(const char *name, Text<N> &)
    {
        out->append({name, FieldKind::Text, N, 0});
    }
    void operator()(const char *name, int32_t &) { out->append({name, FieldKind::Long, 0, 0}); }
    void operator()(const char *name, int16_t &) { out->append({name, FieldKind::Short, 0, 0}); }
    void operator()(const char *name, uint8_t &) { out->append({name, FieldKind::Byte, 0, 0}); }
    template <int D, int P> void operator()(const char *name, Decimal<D, P> &)
    {
        out->append({name, FieldKind::Decimal, D, P});
    }
    void operator()(const char *name, QDate &) { out->append({name, FieldKind::Date, 0, 0}); }
    void operator()(const char *name, QString &) { out->append({name, FieldKind::Memo, 0, 0}); }
};

struct ValueWriter { // record -> values
    Values *out;
    template <int N> void operator()(const char *, Text<N> &v) { out->append(v.clip()); }
    void operator()(const char *, int32_t &v) { out->append(qlonglong(v)); }
    void operator()(const char *, int16_t &v) { out->append(qlonglong(v)); }
    void operator()(const char *, uint8_t &v) { out->append(qlonglong(v)); }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &v) { out->append(v.toString()); }
    void operator()(const char *, QDate &v)
    {
        out->append(v.isValid() ? v.toString(Qt::ISODate) : QString());
    }
    void operator()(const char *, QString &v) { out->append(v); }
};

struct ValueReader { // values -> record
    const Values *in;
    int i = 0;
    const QVariant &next() { return (*in)[i++]; }
    template <int N> void operator()(const char *, Text<N> &v) { v = next().toString(); }
    void operator()(const char *, int32_t &v) { v = toLong(next().toLongLong()); }
    void operator()(const char *, int16_t &v) { v = toShort(next().toLongLong()); }
    void operator()(const char *, uint8_t &v) { v = toByte(next().toLongLong()); }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &v)
    {
        Decimal<D, P> d;
        Decimal<D, P>::parse(next().toString(), d);
        v = d;
    }
    void operator()(const char *, QDate &v) { v = QDate::fromString(next().toString(), Qt::ISODate); }
    void operator()(const char *, QString &v) { v = next().toString(); }
};

// Loads a record field by field from the row a direct read stands on
// (FileCore::fetchGroupDirect()), each as ValueReader loads the value the generic
// path reads.
template <class Core> struct DirectReader {
    const Core *core;
    int i = 0;
    // A text equal to the one the field holds (a row like the one before) is kept, shared.
    template <int N> void operator()(const char *, Text<N> &v)
    {
        QString t;
        if (core->directTextOther(i, v.clip(), t))
            v = t;
        ++i;
    }
    void operator()(const char *, int32_t &v) { v = toLong(core->directNumber(i++)); }
    void operator()(const char *, int16_t &v) { v = toShort(core->directNumber(i++)); }
    void operator()(const char *, uint8_t &v) { v = toByte(core->directNumber(i++)); }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &v)
    {
        Decimal<D, P> d;
        Decimal<D, P>::parse(core->directText(i++), d);
        v = d;
    }
    void operator()(const char *, QDate &v) { v = QDate::fromString(core->directText(i++), Qt::ISODate); }
    void operator()(const char *, QString &v)
    {
        (void)core->directTextOther(i, v, v); // v is left as it is when it is the text already
        ++i;
    }
};

// Binds a record field by field into a direct insert (FileCore::beginDirectInsert()),
// each value as ValueWriter gives it; `numberMissing` is set when an auto-numbered
// field is 0 (the row then goes through FileCore::insert()).
template <class Core> struct DirectBinder {
    Core *core;
    int i = 0;
    bool numberMissing = false;
    template <int N> void operator()(const char *, Text<N> &v)
    {
        core->bindDirect(i++, QStringView(v.clip()));
    }
    void operator()(const char *, int32_t &v) { number(v); }
    void operator()(const char *, int16_t &v) { number(v); }
    void operator()(const char *, uint8_t &v) { number(v); }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &v)
    {
        core->bindDirect(i++, QStringView(v.toString()));
    }
    void operator()(const char *, QDate &v)
    {
        core->bindDirect(i++, v.isValid() ? QStringView(v.toString(Qt::ISODate)) : QStringView());
    }
    void operator()(const char *, QString &v) { core->bindDirect(i++, QStringView(v)); }
    void number(qint64 v)
    {
        if (v == 0 && core->isAutoNumbered(i))
            numberMissing = true;
        core->bindDirect(i++, v);
    }
};

// Loads the one field numbered `field` (in visit() order) from its place in the values.
struct FieldLoader {
    ValueReader reader; // reader.i starts at `field`
    int field;
    int at = 0;
    template <class T> void operator()(const char *name, T &v)
    {
        if (at++ == field)
            reader(name, v);
    }
};

struct RecordClearer {
    template <int N> void operator()(const char *, Text<N> &v) { v.clear(); }
    template <class T>
    requires std::is_arithmetic_v<T>
    void operator()(const char *, T &v) { v = 0; }
    template <int D, int P> void operator()(const char *, Decimal<D, P> &v) { v = Decimal<D, P>(); }
    void operator()(const char *, QDate &v) { v = QDate(); }
    void operator()(const char *, QString &v) { v.clear(); }
};

} // namespace dorvel::platform::files
