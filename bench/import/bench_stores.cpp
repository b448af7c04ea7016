// bench_stores [REPORTES] [CONTROLES]: the same work on the folder store and on the
// server store, in one run, as ratios server / folder.
//
//   import: the synthetic export (REPORTES x CONTROLES) into an empty store;
//   open:   the designer opened on one report of 1,000 controls, as the report list
//           opens it (the claim on the report, then the designer window with every
//           control); and apart, only the reads of the rows it loads (page row, its
//           bands in order, its controls in key order);
//   save:   the designer's "Aceptar" after every control was moved (the version
//           check, the rows written back, the version raised and recorded in the
//           layout history, in one transaction).
// Open and save are the best of five rounds on a connection already open, as the
// program holds its own.  The server's import and save run once more with the
// layout history off ([Historial] Versiones=0 in the data folder's Dorvel.INI):
// the history's share of each on the server.
//
// The server is the one DORVEL_BENCH_PGURL names (scripts/bench.sh starts a private
// one); each run works in a schema of its own there, dropped at the end.
#include "designer/listadosupd.h"
#include "generatxa.h"
#include "import/procesotxa.h"
#include "platform/datafolder.h"
#include "platform/files/errors.h"
#include "platform/files/storeaddress.h"
#include "platform/files/storecopy.h"
#include "store/dictionary.h"
#include "store/guardia.h"
#include "store/historial.h"
#include "store/workingset/workingset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <unistd.h>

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
    // Each import starts on a settled disk: what was written and deleted before it
    // (the other store's files, the server's own) is flushed first.
    ::sync();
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

// The rows the designer loads: page row, bands by number, controls in KEY04 order.
double leo(store::Dictionary &dic, const QString &nombre)
{
    QElapsedTimer t;
    t.start();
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
    int n = 0;
    while (dic.DVLISTCOMPONENTES.next() == files::NoError && dic.DVLICO.NOMBRELISTADO.clip() == nombre)
        ++n;
    if (n < 1000)
        qFatal("the large report has %d controls", n);
    return t.nsecsElapsed() / 1e6;
}

// The designer opened from the report list, then "Aceptar" after every control moved.
void disenio(store::Dictionary &dic, store::WorkingSet &ws, const QString &nombre, double &abrir,
             double &grabar)
{
    QElapsedTimer t;
    t.start();
    store::Guardia guardia(dic.context());
    if (!guardia.otros(nombre).isEmpty() || guardia.tomo(nombre) != 0)
        qFatal("no se pudo tomar %s", qPrintable(nombre));
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = nombre;
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != files::NoError)
        qFatal("no está %s", qPrintable(nombre));
    store::GLO.NOMBRELISTADO = dic.DVLINO.NOMBRELISTADO;
    designer::LISTADOSUPD d(dic, ws);
    d.open();
    QApplication::processEvents();
    abrir = t.nsecsElapsed() / 1e6;
    auto &q = ws.QCONTROLES;
    if (q.records() < 1000)
        qFatal("the designer holds %d controls", q.records());
    for (int i = 1; i <= q.records(); ++i) {
        q.get(i);
        ws.QCONT.POSICIONX += 1;
        q.put();
    }
    t.restart();
    if (!d.aceptar())
        qFatal("Aceptar did not save");
    grabar = t.nsecsElapsed() / 1e6;
}

struct Cifras {
    double import = 0, open = 0, reads = 0, save = 0;
    bool conHistoria = true; // the store kept a version of what it was given
};

Cifras corro(const QString &servidor, const QString &exportacion, const QString &grande,
             QStringList &esquemas)
{
    QTemporaryDir a, b;
    Cifras c;
    c.import = importo(nuevoAlmacen(a.path(), servidor, esquemas), exportacion);
    const QString donde = nuevoAlmacen(b.path(), servidor, esquemas);
    importo(donde, grande);
    files::Context ctx(donde);
    store::Dictionary dic(ctx);
    store::WorkingSet ws;
    const QString nombre = QStringLiteral("Listado00001");
    double abrir = 0, grabar = 0;
    leo(dic, nombre);
    disenio(dic, ws, nombre, abrir, grabar); // warm
    c.open = c.reads = c.save = 1e18;
    for (int i = 0; i < 5; ++i) {
        c.reads = std::min(c.reads, leo(dic, nombre));
        disenio(dic, ws, nombre, abrir, grabar);
        c.open = std::min(c.open, abrir);
        c.save = std::min(c.save, grabar);
    }
    c.conHistoria = !store::Historial(dic).listados().isEmpty();
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    // A third argument ("folder" or "server") runs one side only, for a profiler.
    const QString solo = a.size() > 3 ? a[3] : QString();
    const Cifras carpeta = solo == QLatin1String("server") ? Cifras{1, 1, 1, 1}
                                                           : corro(QString(), exportacion, grande, esquemas);
    const Cifras server =
        solo == QLatin1String("folder") ? Cifras{1, 1, 1, 1} : corro(servidor, exportacion, grande, esquemas);
    // The server again, its data folder's Dorvel.INI turning the history off.
    Cifras sinHistoria{1, 1, 1, 1, false};
    QTemporaryDir carpetaSin;
    if (solo != QLatin1String("folder")) {
        QFile ini(QDir(carpetaSin.path()).filePath(QStringLiteral("Dorvel.INI")));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Historial]\nVersiones=0\n") < 0)
            qFatal("no se pudo escribir Dorvel.INI");
        ini.close();
        platform::setDataFolder(carpetaSin.path());
        sinHistoria = corro(servidor, exportacion, grande, esquemas);
        platform::setDataFolder(QString());
        if (sinHistoria.conHistoria || !server.conHistoria)
            qFatal("the history was not on and off as asked");
    }
    for (const QString &e : esquemas)
        enServidor(servidor, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(e));

    std::printf("stores: %d reports x %d controls imported; the designer opened and saved on a report of "
                "1000 controls\n",
                reportes, controles);
    std::printf("            folder (SQLite)   server (PostgreSQL)   server / folder\n");
    std::printf("import   %12.0f ms %15.0f ms %14.2f   (target <= 3)\n", carpeta.import, server.import,
                server.import / carpeta.import);
    std::printf("open     %12.1f ms %15.1f ms %14.2f   (target <= 2)\n", carpeta.open, server.open,
                server.open / carpeta.open);
    std::printf("  reads  %12.1f ms %15.1f ms %14.2f   (the rows it loads, alone)\n", carpeta.reads,
                server.reads, server.reads / carpeta.reads);
    std::printf("save     %12.1f ms %15.1f ms %14.2f   (target <= 2)\n", carpeta.save, server.save,
                server.save / carpeta.save);
    std::printf(
        "server, history off: import %.0f ms, save %.1f ms; the history's share on the server: import "
        "%+.0f %%, save %+.0f %%\n",
        sinHistoria.import, sinHistoria.save, 100 * (server.import / sinHistoria.import - 1),
        100 * (server.save / sinHistoria.save - 1));
    return 0;
}
