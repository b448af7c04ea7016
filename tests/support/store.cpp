/*
 * Gives tests a temporary layout store to fill with rows, change and read back. The builders write
 * through the shared dictionary dic and leave their last row in its buffers. The readers open a
 * context of their own at the same location, so they return what is stored and do not move dic's
 * position. Build a report's bands before its controls, because a control copies the kind of its
 * band. saveMoved() goes through a whole save, with history and version mark in one batch.
 */
#include "store.h"

#include "platform/datafolder.h"
#include "platform/storelocation.h"

#include "import/procesotxa.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "store/guardia.h"
#include "store/historial.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dorvel::test {

namespace files = platform::files;

namespace {

// The callback gets the file's own buffer, which the next read overwrites, so it must copy what it
// wants to keep. Any result but NoError ends the pass.
template <class R, class F> void eachRow(files::File<R> &file, int key, F &&each)
{
    file.setAll(key);
    while (file.next() == files::NoError)
        each(file.rec);
}

// Each row becomes one line, such as NO|A|MM for the values A and MM under the tag NO. Rows follow
// the given key, which keeps dumps of equal content comparable.
template <class R> void dumpFile(files::File<R> &file, int key, const char *tag, QStringList &out)
{
    file.setAll(key);
    while (file.next() == files::NoError) {
        QStringList parts;
        for (const QVariant &v : file.values())
            parts << v.toString();
        out << QString::fromUtf8(tag) + QLatin1Char('|') + parts.join(QLatin1Char('|'));
    }
}

} // namespace

Store::Store()
{
    EXPECT_TRUE(dir.isValid());
}

// tienda takes its path from dir, so dir has to be constructed first, which means declared earlier
// in the class.
Store::Store(Tienda t) : tienda(t, dir.path())
{
    EXPECT_TRUE(dir.isValid());
}

Store::~Store()
{
    // The location set by useAsDefault() is kept outside this object and would otherwise outlive
    // the store it points to.
    platform::setStoreLocation(QString());
}

bool Store::onServer()
{
    // Only the exact value "servidor" selects the server; an unset variable means the folder
    // store.
    return qEnvironmentVariable("DORVEL_TEST_STORE") == QLatin1String("servidor");
}

void Store::useAsDefault()
{
    platform::setDataFolder(folder());
    platform::setStoreLocation(onServer() ? location() : QString());
}

void Store::report(const QString &name, const QString &medida, int32_t largo, int32_t alto, uint8_t apaizado)
{
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = name;
    dic.DVLINO.MEDIDA = medida;
    dic.DVLINO.LARGO = largo;
    dic.DVLINO.ALTO = alto;
    dic.DVLINO.APAIZADO = apaizado;
    dic.DVLINO.PAPEL = "PAPER:A4";
    dic.DVLINO.LETRA = "Arial";
    dic.DVLINO.CUERPO = 8;
    // ASSERT_EQ in a helper returns from the helper only: the failure is recorded, but the calling
    // test goes on.
    ASSERT_EQ(dic.DVLISTNOMBRES.insert(), files::NoError);
}

// No band number is passed, so the insert assigns it, and the order of calls decides the order of
// a report's bands.
void Store::band(const QString &report, const QString &name, const QString &tipo, int32_t alto, int32_t largo,
                 int16_t x, int16_t y)
{
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = report;
    dic.DVLISE.NOMBRESECCION = name;
    dic.DVLISE.TIPOSECCION = tipo;
    dic.DVLISE.ALTO = alto;
    dic.DVLISE.LARGO = largo;
    dic.DVLISE.X = x;
    dic.DVLISE.Y = y;
    ASSERT_EQ(dic.DVLISTSECTORES.insert(), files::NoError);
}

int32_t Store::control(const QString &report, const QString &band, const QString &tipodato, int16_t x,
                       int16_t y, int32_t largo, int32_t alto, const QString &use, const QString &picture)
{
    // The band's kind, as the import stores it with the control.
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = report;
    dic.DVLISE.NOMBRESECCION = band;
    // Zero is the success code. If the band is not found the kind stays blank and the control is
    // stored all the same.
    const Text<1> kind = dic.DVLISTSECTORES.fetch(dic.DVLISE.KEY01) == 0 ? dic.DVLISE.TIPOSECCION : Text<1>();
    dic.DVLISTCOMPONENTES.clear();
    auto &c = dic.DVLICO;
    c.TIPOSECCION = kind;
    c.SECTOR = kind;
    c.NOMBRELISTADO = report;
    c.NOMBRESECCION = band;
    c.TIPODATO = tipodato;
    c.X = x;
    c.Y = y;
    c.LARGO = largo;
    c.ALTO = alto;
    c.USE = use;
    c.PICTURE = picture;
    c.LETRA = "Arial";
    c.CUERPO = 8;
    // The counter is shared by all stores in the process, so numbers never repeat within a report,
    // but their values depend on which tests ran before. Tests should not expect a fixed CONTROL.
    static int32_t counter = 0;
    c.CONTROL = ++counter;
    // EXPECT_EQ, because ASSERT_EQ cannot be used in a function that returns a value.
    EXPECT_EQ(dic.DVLISTCOMPONENTES.insert(), files::NoError);
    return c.IDLISTADOFINAL;
}

// Leaves the report as the current row of dic and also puts its name in the global GLO, which is
// set even when the fetch fails.
void Store::choose(const QString &name)
{
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = name;
    EXPECT_EQ(dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01), files::NoError) << name.toStdString();
    store::GLO.NOMBRELISTADO = name;
}

// Each record replaces the whole buffer, so no clear() is needed. Controls keep their CONTROL,
// which must be unique within a report.
void Store::put(const std::vector<store::DvlinoRecord> &reports,
                const std::vector<store::DvlicoRecord> &controls)
{
    ASSERT_EQ(dic.openLayout(), files::NoError);
    for (const auto &l : reports) {
        dic.DVLINO = l;
        ASSERT_EQ(dic.DVLISTNOMBRES.tryInsert(), files::NoError)
            << dic.DVLISTNOMBRES.errorText().toStdString();
    }
    for (const auto &c : controls) {
        dic.DVLICO = c;
        // Zero asks for a new row number, so records copied from another store do not bring their
        // old ones along.
        dic.DVLICO.IDLISTADOFINAL = 0;
        ASSERT_EQ(dic.DVLISTCOMPONENTES.tryInsert(), files::NoError)
            << dic.DVLISTCOMPONENTES.errorText().toStdString();
    }
}

// Moves every control of the report whose USE matches and returns what anoto() gives for the save.
// An empty picture leaves PICTURE unchanged.
int Store::saveMoved(const QString &report, const QString &use, int16_t x, const QString &picture)
{
    store::Historial h(dic);
    files::Batch lote(ctx);
    EXPECT_TRUE(lote.isOpen());
    // The state before the save has to be taken ahead of the first update.
    h.antes(report);
    // controls() returns copies read through another context, so the updates below cannot disturb
    // the loop. Each row is fetched again by number because tryUpdate() works on the current row
    // of dic.
    for (const store::DvlicoRecord &r : controls(report))
        if (r.USE.clip() == use) {
            auto &archivo = dic.DVLISTCOMPONENTES;
            archivo.clear();
            archivo.rec.IDLISTADOFINAL = r.IDLISTADOFINAL;
            EXPECT_EQ(archivo.fetch(archivo.rec.KEY01), files::NoError);
            archivo.rec.X = x;
            if (!picture.isEmpty())
                archivo.rec.PICTURE = picture;
            EXPECT_EQ(archivo.tryUpdate(), files::NoError);
        }
    // The version mark and the history entry belong to the same batch as the rows, so they are
    // committed together.
    EXPECT_EQ(store::marcoVersion(dic.DVLISTVERSIONES, report), files::NoError);
    const int v = h.anoto(report, QStringLiteral("Aceptar"));
    EXPECT_TRUE(lote.commit());
    h.avisoPendiente();
    return v;
}

// Stores the row from a separate context, as another program would, so a copy that dic already
// holds goes stale. The row must exist: it is fetched first to make it current, then overwritten
// in full.
void Store::rewrite(const store::DvlicoRecord &row)
{
    files::Context own(location());
    store::Dictionary d(own);
    d.DVLISTCOMPONENTES.clear();
    d.DVLICO.IDLISTADOFINAL = row.IDLISTADOFINAL;
    ASSERT_EQ(d.DVLISTCOMPONENTES.fetch(d.DVLICO.KEY01), files::NoError);
    d.DVLICO = row;
    ASSERT_EQ(d.DVLISTCOMPONENTES.update(), files::NoError);
}

// Adds the customer table if it is missing and fills it in one batch. Customer 3, for example,
// becomes "Cliente 3 S.A." at "Calle 30".
void Store::customers(int n)
{
    files::Context own(location());
    own.setCreateSchema(true);
    files::FileDef def = files::describe<store::CliRecord>();
    def.createWhenMissing = true;
    files::FileCore table(own, def);
    ASSERT_EQ(table.open(), files::NoError);
    files::Batch batch(own);
    for (int i = 1; i <= n; ++i) {
        store::CliRecord cli;
        cli.INTERNO = i;
        cli.RAZONSOCIAL = QStringLiteral("Cliente %1 S.A.").arg(i);
        cli.DOMICILIO = QStringLiteral("Calle %1").arg(i * 10);
        cli.LOCALIDAD = QStringLiteral("Rosario");
        files::Values values;
        files::ValueWriter w{&values};
        // FileCore takes plain values, not typed records, so the visitor lists the record's fields
        // first.
        cli.visit(w);
        ASSERT_EQ(table.insert(values, false), files::NoError);
    }
    ASSERT_TRUE(batch.commit());
}

QString Store::txa(const QStringList &lines, const QString &name) const
{
    // The last line gets a line end as well, which join() would leave out.
    return file(name, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString Store::file(const QString &name, const QByteArray &bytes) const
{
    return writeFile(dir, name, bytes);
}

import::RESUMEN Store::importTxa(const QString &path, Recorder *recorder) const {Recorder own;
// The import works through its own context, leaving dic's buffers alone. The local recorder is
// used only when the caller passes none.
files::Context ctx(location());
store::Dictionary d(ctx);
import::PROCESOTXA proceso(d, recorder ? *recorder : own);
return proceso.EJECUTO(path);
} // namespace dorvel::test

// A null name, unlike an empty one, selects the controls of every report. Rows come in row number
// order.
QList<store::DvlicoRecord> Store::controls(const QString &name) const
{
    files::Context own(location());
    store::Dictionary d(own);
    QList<store::DvlicoRecord> rows;
    eachRow(d.DVLISTCOMPONENTES, d.DVLICO.KEY01, [&](const store::DvlicoRecord &r) {
        if (name.isNull() || r.NOMBRELISTADO == name)
            rows << r;
    });
    return rows;
}

QList<store::DvliseRecord> Store::bands(const QString &name) const
{
    files::Context own(location());
    store::Dictionary d(own);
    QList<store::DvliseRecord> rows;
    // Reads by PORIDSECCION because KEY01 would sort the bands by name.
    eachRow(d.DVLISTSECTORES, d.DVLISE.PORIDSECCION, [&](const store::DvliseRecord &r) {
        if (name.isNull() || r.NOMBRELISTADO == name)
            rows << r;
    });
    return rows;
}

std::optional<store::DvlinoRecord> Store::page(const QString &name) const
{
    files::Context own(location());
    store::Dictionary d(own);
    d.DVLISTNOMBRES.clear();
    d.DVLINO.NOMBRELISTADO = name;
    // Any failed fetch gives no value, not just a missing report.
    if (d.DVLISTNOMBRES.fetch(d.DVLINO.KEY01) != files::NoError)
        return std::nullopt;
    return d.DVLINO;
}

int Store::pageCount() const
{
    files::Context own(location());
    store::Dictionary d(own);
    return int(d.DVLISTNOMBRES.records());
}

QStringList Store::dump() const
{
    files::Context own(location());
    store::Dictionary d(own);
    QStringList out;
    // The tables always come in this order, so two dumps can be handed to changed().
    dumpFile(d.DVLISTNOMBRES, d.DVLINO.KEY01, "NO", out);
    dumpFile(d.DVLISTSECTORES, d.DVLISE.PORIDSECCION, "SE", out);
    dumpFile(d.DVLISTCOMPONENTES, d.DVLICO.KEY01, "CO", out);
    return out;
}

// Compares by position without realigning. From A, B to A, X, B it reports B against X and then
// nothing against B, so a row inserted early shows up as a change in the lines after it.
QStringList Store::changed(const QStringList &before, const QStringList &after)
{
    QStringList out;
    for (int i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString a = i < before.size() ? before[i] : QString(),
                      b = i < after.size() ? after[i] : QString();
        if (a != b)
            out << QStringLiteral("- ") + a << QStringLiteral("+ ") + b;
    }
    return out;
}

// The height comes before the length here, while Store::report() takes them the other way round.
store::DvlinoRecord reportRow(const QString &nombre, int alto, int largo, bool apaisado)
{
    store::DvlinoRecord r;
    r.NOMBRELISTADO = nombre;
    r.ALTO = alto;
    r.LARGO = largo;
    r.APAIZADO = apaisado ? 1 : 0;
    r.MEDIDA = "MM";
    r.PAPEL = "PAPER:LETTER";
    return r;
}

store::DvlicoRecord controlRow(const QString &nombre, int id, const QString &tipo, int x, int y)
{
    store::DvlicoRecord r;
    r.NOMBRELISTADO = nombre;
    r.IDSECCION = int16_t(id);
    r.TIPODATO = tipo;
    r.X = int16_t(x);
    r.Y = int16_t(y);
    // Two numbers per id keep controls and regions apart: id 3 gives 107 and 108, id 4 gives 109
    // and 110.
    r.CONTROL = 101 + 2 * id;
    r.REGION = r.CONTROL + 1;
    return r;
}

} // namespace dorvel::test
