/*
 * Runs imports against a layout store in a temporary folder and hands the stored rows back to a
 * test. Each import, read or rewrite opens its own context and dictionary on that folder and drops
 * them on return, so the files alone carry state from one call to the next. Whole tables are read
 * through one shared loop over a key, while a single row is fetched by its key value.
 */
#include "almacen.h"

#include "import/procesotxa.h"
#include "store/dictionary.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace dorvel::test {

namespace files = platform::files;

namespace {

// A record's visit() calls this with a field's name and value. Text fields go through clip() and
// the others through QString::number, so X holding 10 adds "X=10".
struct Texto {
    QStringList *out;
    template <int N> void operator()(const char *n, Text<N> &v)
    {
        *out << QString::fromLatin1(n) + u'=' + v.clip();
    }
    template <class T> void operator()(const char *n, T &v)
    {
        *out << QString::fromLatin1(n) + u'=' + QString::number(v);
    }
};

template <class R, class F> void leoTodo(files::File<R> &archivo, int key, F &&cada)
{
    // Any code but NoError ends the loop. The callback gets the file's own record, so it must copy
    // what it keeps.
    archivo.setAll(key);
    while (archivo.next() == files::NoError)
        cada(archivo.rec);
}

} // namespace

Almacen::Almacen()
{
    // EXPECT, because a failing ASSERT returns from the function and does not compile in a
    // constructor.
    EXPECT_TRUE(m_dir.isValid());
}

QString Almacen::txa(const QStringList &lineas, const QString &nombre) const
{
    return archivo(nombre, lineas.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString Almacen::archivo(const QString &nombre, const QByteArray &bytes) const
{
    return writeFile(m_dir, nombre, bytes);
}

import::RESUMEN Almacen::importo(const QString &path, Registro *registro) const {Registro propio;
files::Context ctx(carpeta());
store::Dictionary dic(ctx);
import::PROCESOTXA proceso(dic, registro ? *registro : propio);
return proceso.EJECUTO(path);
} // namespace dorvel::test

QList<store::DvlicoRecord> Almacen::componentes(const QString &nombre) const
{
    files::Context ctx(carpeta());
    store::Dictionary dic(ctx);
    QList<store::DvlicoRecord> filas;
    leoTodo(dic.DVLISTCOMPONENTES, dic.DVLICO.KEY01, [&](const store::DvlicoRecord &r) {
        if (nombre.isNull() || r.NOMBRELISTADO == nombre)
            filas << r;
    });
    return filas;
}

QList<store::DvliseRecord> Almacen::secciones(const QString &nombre) const
{
    files::Context ctx(carpeta());
    store::Dictionary dic(ctx);
    QList<store::DvliseRecord> filas;
    leoTodo(dic.DVLISTSECTORES, dic.DVLISE.PORIDSECCION, [&](const store::DvliseRecord &r) {
        if (nombre.isNull() || r.NOMBRELISTADO == nombre)
            filas << r;
    });
    return filas;
}

std::optional<store::DvlinoRecord> Almacen::pagina(const QString &nombre) const
{
    files::Context ctx(carpeta());
    store::Dictionary dic(ctx);
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = nombre;
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != files::NoError)
        return std::nullopt;
    return dic.DVLINO;
}

int Almacen::paginas() const
{
    files::Context ctx(carpeta());
    store::Dictionary dic(ctx);
    return int(dic.DVLISTNOMBRES.records());
}

void Almacen::cambio(const store::DvlicoRecord &fila) const
{
    files::Context ctx(carpeta());
    store::Dictionary dic(ctx);
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.IDLISTADOFINAL = fila.IDLISTADOFINAL;
    ASSERT_EQ(dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01), 0);
    // Assigned only after the fetch, which finds the stored row for update() and would otherwise
    // load its old values over the new ones.
    dic.DVLICO = fila;
    ASSERT_EQ(dic.DVLISTCOMPONENTES.update(), 0);
}

QStringList Almacen::volcado() const
{
    files::Context ctx(carpeta());
    store::Dictionary dic(ctx);
    QStringList out;
    // Generic, to take all three record types. The copy keeps the file's own record away from the
    // non-const references Texto receives.
    auto fila = [&out](auto r) {
        QStringList campos;
        r.visit(Texto{&campos});
        out << campos.join(QLatin1Char('|'));
    };
    leoTodo(dic.DVLISTNOMBRES, dic.DVLINO.KEY01, fila);
    leoTodo(dic.DVLISTSECTORES, dic.DVLISE.PORIDSECCION, fila);
    leoTodo(dic.DVLISTCOMPONENTES, dic.DVLICO.KEY01, fila);
    return out;
}

} // namespace dorvel::test
