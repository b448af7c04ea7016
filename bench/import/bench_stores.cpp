// bench_stores [REPORTES] [CONTROLES]: the same work on the folder store and on the
// server store, in one run, as ratios server / folder.
//
//   import: the synthetic export (REPORTES x CONTROLES) into an empty store;
//   open:   one report of 1,000 controls read as the designer loads it (page row,
//           its bands in order, its controls in key order);
//   save:   those 1,000 control rows rewritten in one transaction, each fetched by
//           its number and updated, as the designer's "Aceptar" does.
//
// The server is the one DORVEL_BENCH_PGURL names (scripts/bench.sh starts a private
// one); each run works in a schema of its own there, dropped at the end.
#include "generatxa.h"
#include "import/procesotxa.h"
#include "platform/files/errors.h"
#include "platform/files/storeaddress.h"
#include "platform/files/storecopy.h"
#include "store/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace dorvel;
namespace files = platform::files;

namespace {

struct Nulo : import::OBSERVADOR {};

// Runs one statement on the bench server (schema set-up), outside the file layer.
bool enServidor(const QString &url, const QString &sql)
{
    files::StoreAddress a;
    QString error;
    if (!files::StoreAddress::parse(url, &a, &error))
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("banco"));
        db.setHostName(a.host);
        if (a.port >= 0)
            db.setPort(a.port);
        db.setDatabaseName(a.database);
        db.setUserName(a.user);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            ok = q.exec(sql);
            if (!ok)
                std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("banco"));
    return ok;
}

// An empty store of either kind; returns its location.
QString nuevoAlmacen(const QString &carpeta, const QString &servidor, QStringList &esquemas)
{
    if (servidor.isEmpty())
        return carpeta;
    const QString esquema = QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!enServidor(servidor, QStringLiteral("CREATE SCHEMA \"%1\"").arg(esquema)))
        qFatal("no se puede crear el esquema en el servidor");
    esquemas << esquema;
    const QString donde = servidor + (servidor.contains(QLatin1Char('?')) ? u'&' : u'?') +
                          QStringLiteral("options=-csearch_path%3D") + esquema;
    files::Context ctx(donde);
    QList<files::FileDef> defs = store::storeFiles();
    defs.removeIf([](const files::FileDef &d) { return !d.createWhenMissing; });
    QString error;
    if (files::createStore(ctx, defs, &error) != files::NoError)
        qFatal("store create: %s", qPrintable(error));
    return donde;
}

double importo(const QString &donde, const QString &txa)
{
    QElapsedTimer t;
    t.start();
    files::Context ctx(donde);
    store::Dictionary dic(ctx);
    Nulo nulo;
    import::PROCESOTXA proceso(dic, nulo);
    const import::RESUMEN r = proceso.EJECUTO(txa);
    if (!r.exito())
        qFatal("import: %s", qPrintable(r.motivo));
    return t.nsecsElapsed() / 1e6;
}

// The designer's load: page row, bands by number, controls in KEY04 order.
double abro(const QString &donde, const QString &nombre, QList<int32_t> *ids)
{
    QElapsedTimer t;
    t.start();
    files::Context ctx(donde);
    store::Dictionary dic(ctx);
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = nombre;
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != files::NoError)
        qFatal("no está %s", qPrintable(nombre));
    dic.DVLISTSECTORES.clear();
    dic.DVLISE.NOMBRELISTADO = nombre;
    dic.DVLISTSECTORES.set(dic.DVLISE.PORIDSECCION);
    while (dic.DVLISTSECTORES.next() == files::NoError && dic.DVLISE.NOMBRELISTADO.clip() == nombre) {
    }
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLICO.NOMBRELISTADO = nombre;
    dic.DVLISTCOMPONENTES.set(dic.DVLICO.KEY04);
    ids->clear();
    while (dic.DVLISTCOMPONENTES.next() == files::NoError && dic.DVLICO.NOMBRELISTADO.clip() == nombre)
        ids->append(dic.DVLICO.IDLISTADOFINAL);
    return t.nsecsElapsed() / 1e6;
}

// The designer's "Aceptar": every control fetched by number and rewritten, one batch.
double grabo(const QString &donde, const QList<int32_t> &ids)
{
    QElapsedTimer t;
    t.start();
    files::Context ctx(donde);
    store::Dictionary dic(ctx);
    files::Batch lote(ctx);
    for (int32_t id : ids) {
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.IDLISTADOFINAL = id;
        if (dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01) != files::NoError)
            qFatal("fila %d", id);
        dic.DVLICO.X = int16_t(dic.DVLICO.X + 1);
        if (dic.DVLISTCOMPONENTES.update() != files::NoError)
            qFatal("update %d", id);
    }
    if (!lote.commit())
        qFatal("commit");
    return t.nsecsElapsed() / 1e6;
}

struct Cifras {
    double import = 0, open = 0, save = 0;
};

Cifras corro(const QString &servidor, const QString &exportacion, const QString &grande,
             QStringList &esquemas)
{
    QTemporaryDir a, b;
    Cifras c;
    c.import = importo(nuevoAlmacen(a.path(), servidor, esquemas), exportacion);
    const QString donde = nuevoAlmacen(b.path(), servidor, esquemas);
    importo(donde, grande);
    QList<int32_t> ids;
    abro(donde, QStringLiteral("Listado00001"), &ids); // warm
    double mejorAbro = 1e18, mejorGrabo = 1e18;
    for (int i = 0; i < 5; ++i) {
        mejorAbro = std::min(mejorAbro, abro(donde, QStringLiteral("Listado00001"), &ids));
        mejorGrabo = std::min(mejorGrabo, grabo(donde, ids));
    }
    if (ids.size() < 1000)
        qFatal("the large report has %lld controls", qlonglong(ids.size()));
    c.open = mejorAbro;
    c.save = mejorGrabo;
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int reportes = a.size() > 1 ? a[1].toInt() : 2000;
    const int controles = a.size() > 2 ? a[2].toInt() : 50;
    const QString servidor = qEnvironmentVariable("DORVEL_BENCH_PGURL");
    if (servidor.isEmpty()) {
        std::fprintf(stderr,
                     "bench_stores: DORVEL_BENCH_PGURL no está definido (scripts/bench.sh lo define)\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString exportacion = dir.filePath(QStringLiteral("sintetico.TXA"));
    bench::GENEROTXA(exportacion, reportes, controles);
    // One report of 1,000 controls ("Listado00001").
    const QString grande = dir.filePath(QStringLiteral("grande.TXA"));
    bench::GENEROTXA(grande, 1, 1000);
    QStringList esquemas;
    const Cifras carpeta = corro(QString(), exportacion, grande, esquemas);
    const Cifras server = corro(servidor, exportacion, grande, esquemas);
    for (const QString &e : esquemas)
        enServidor(servidor, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(e));

    std::printf("stores: %d reports x %d controls imported; a report of 1000 controls opened and saved\n",
                reportes, controles);
    std::printf("            folder (SQLite)   server (PostgreSQL)   server / folder\n");
    std::printf("import   %12.0f ms %15.0f ms %14.2f   (target <= 3)\n", carpeta.import, server.import,
                server.import / carpeta.import);
    std::printf("open     %12.1f ms %15.1f ms %14.2f   (target <= 2)\n", carpeta.open, server.open,
                server.open / carpeta.open);
    std::printf("save     %12.1f ms %15.1f ms %14.2f   (target <= 2)\n", carpeta.save, server.save,
                server.save / carpeta.save);
    return 0;
}
