/*
 * Writes report, band and control rows straight into the three layout tables, through the record
 * buffers that the dictionary shares among these methods. A row is made by clearing its buffer,
 * filling the fields and inserting. A band must be inserted before its controls, which copy its
 * kind. The dumps turn the tables into text, so that a test can compare them before and after an
 * action.
 */
#include "fixture.h"

#include <algorithm>

namespace dorvel::test {

void Store::report(const QString &name, const QString &medida, int32_t largo, int32_t alto, uint8_t apaizado)
{
    // Clearing first keeps values of an earlier row out of the fields not set here.
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = name;
    dic.DVLINO.MEDIDA = medida;
    dic.DVLINO.LARGO = largo;
    dic.DVLINO.ALTO = alto;
    dic.DVLINO.APAIZADO = apaizado;
    dic.DVLINO.PAPEL = "PAPER:A4";
    dic.DVLINO.LETRA = "Arial";
    dic.DVLINO.CUERPO = 8;
    dic.DVLISTNOMBRES.insert();
}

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
    dic.DVLISTSECTORES.insert();
}

int32_t Store::control(const QString &report, const QString &band, const QString &tipodato, int16_t x,
                       int16_t y, int32_t largo, int32_t alto, const QString &use, const QString &picture)
{
    // The band's kind, as the import stores it with the control.
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = report;
    dic.DVLISE.NOMBRESECCION = band;
    // A band that is not found leaves the kind empty, and the control is inserted all the same.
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
    // Shared by all stores in the process, so numbers do not restart with a new store.
    static int32_t counter = 0;
    c.CONTROL = ++counter;
    dic.DVLISTCOMPONENTES.insert();
    return c.IDLISTADOFINAL;
}

namespace {
template <class F> void dumpFile(F &file, int key, const char *tag, QStringList &out)
{
    // Reading in key order keeps two dumps comparable line by line; it also overwrites the table's
    // record buffer.
    file.setAll(key);
    while (file.next() == 0) {
        QStringList parts;
        for (const QVariant &v : file.values())
            parts << v.toString();
        out << QString::fromUtf8(tag) + QLatin1Char('|') + parts.join(QLatin1Char('|'));
    }
}
} // namespace

QStringList Store::dump()
{
    QStringList out;
    dumpFile(dic.DVLISTNOMBRES, dic.DVLINO.KEY01, "NO", out);
    dumpFile(dic.DVLISTSECTORES, dic.DVLISE.PORIDSECCION, "SE", out);
    dumpFile(dic.DVLISTCOMPONENTES, dic.DVLICO.KEY01, "CO", out);
    return out;
}

QStringList Store::changed(const QStringList &before, const QStringList &after)
{
    QStringList out;
    // Rows are compared by position, so an insertion shifts the rest: {A, B} against {A, X, B}
    // gives "- B", "+ X", "- ", "+ B".
    for (int i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString a = i < before.size() ? before[i] : QString(),
                      b = i < after.size() ? after[i] : QString();
        if (a != b)
            out << QStringLiteral("- ") + a << QStringLiteral("+ ") + b;
    }
    return out;
}

void Store::choose(const QString &name)
{
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = name;
    dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01);
    // GLO is global, so the name outlives this store.
    store::GLO.NOMBRELISTADO = name;
}

} // namespace dorvel::test
