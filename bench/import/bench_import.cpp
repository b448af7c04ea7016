// bench_import [REPORTES] [CONTROLES] [RONDAS]: import speed against plain SQLite floors,
// every phase once per round (3, or DORVEL_BENCH_RONDAS), each round's figures and then
// their medians.
// bench_import --genero FILE [REPORTES] [CONTROLES] [cambiada]: writes the export (or
// the one with a tenth changed) only, for profiling.
//
//   (a) Qt SQL floor: the export read line by line, and as many rows as the import
//       stores, of the same width, inserted into an empty SQLite table in one
//       transaction with one prepared statement bound through Qt SQL;
//   (f) C floor: the export read whole, and the very rows the first import stored
//       (taken from its store beforehand) inserted through the SQLite C API into
//       the same tables and indexes of four empty files, attached as the import
//       attaches them, with one prepared statement per table, in one transaction;
//   (b) the first import into an empty store;
//   (c) a second import of the same file, every control matched;
//   (d) then an import of the export with one declaration in ten changed (moved or
//       renamed: merged, orphaned and added).
// (b), (c) and (d) run with the layout history on, as users have it; the same three
// into a store whose Dorvel.INI turns it off ([Historial] Versiones=0) give the
// history's share of each.
// Each phase runs in a process of its own so that its peak memory is its own.
#include "generatxa.h"
#include "import/procesotxa.h"
#include "store/dictionary.h"
#include "store/historial.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace dorvel;

namespace {

long picoKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Nulo : import::OBSERVADOR {};

int faseImport(const QString &dir, const QString &txa)
{
    QElapsedTimer t;
    t.start();
    import::RESUMEN r;
    {
        platform::files::Context ctx(dir);
        store::Dictionary dic(ctx);
        Nulo nulo;
        import::PROCESOTXA proceso(dic, nulo);
        r = proceso.EJECUTO(txa);
    }
    const qint64 ms = t.elapsed();
    if (!r.exito()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(r.motivo));
        return 1;
    }
    const qint64 filas = r.agregados + r.secciones + r.listados;
    std::printf("%lld %lld %ld %lld\n", ms, filas, picoKb(), qint64(r.coincidentes));
    return 0;
}

int fasePiso(const QString &dir, const QString &txa, qint64 filas)
{
    QElapsedTimer t;
    t.start();
    QFile f(txa);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QStringList lineas;
    bool enReporte = false;
    while (!f.atEnd()) {
        QString l = QString::fromUtf8(f.readLine()).trimmed();
        if (l.startsWith(QLatin1Char('[')))
            enReporte = l == QLatin1String("[REPORT]");
        else if (enReporte)
            lineas << l;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("piso"));
        db.setDatabaseName(dir + QStringLiteral("/piso.sqlite"));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        QStringList cols, marcas;
        for (int i = 0; i < 25; ++i) {
            cols << QStringLiteral("C%1").arg(i);
            marcas << QStringLiteral("?");
        }
        q.exec(QStringLiteral("CREATE TABLE T (%1)").arg(cols.join(QLatin1Char(','))));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO T VALUES (%1)").arg(marcas.join(QLatin1Char(','))));
        for (qint64 i = 0; i < filas; ++i) {
            const QString &linea = lineas.at(i % lineas.size());
            for (int c = 0; c < 25; ++c) {
                if (c == 6)
                    q.addBindValue(linea);
                else if (c % 3 == 0)
                    q.addBindValue(qlonglong(i + c));
                else
                    q.addBindValue(linea.left(12));
            }
            q.exec();
        }
        db.commit();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("piso"));
    std::printf("%lld %lld %ld 0\n", t.elapsed(), filas, picoKb());
    return 0;
}

// One stored file as the first import left it: its schema and its rows in rowid order.
struct Celda {
    int tipo = SQLITE_NULL;
    sqlite3_int64 entero = 0;
    std::string texto;
};
struct Archivo {
    std::string base;
    std::vector<std::string> ddl;
    std::string insercion;
    int columnas = 0;
    std::vector<std::vector<Celda>> filas;
};

bool ejecuto(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool leoArchivo(const std::string &ruta, Archivo &a)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type DESC",
                       -1, &st, nullptr);
    std::string tabla;
    while (sqlite3_step(st) == SQLITE_ROW) {
        a.ddl.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        if (std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) == "table")
            tabla = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + tabla + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
    a.columnas = sqlite3_column_count(st);
    std::string cols, marcas;
    for (int i = 0; i < a.columnas; ++i) {
        cols += std::string(i ? "," : "") + "\"" + sqlite3_column_name(st, i) + "\"";
        marcas += i ? ",?" : "?";
    }
    a.insercion = "INSERT INTO \"" + a.base + "\".\"" + tabla + "\" (" + cols + ") VALUES (" + marcas + ")";
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Celda> fila(a.columnas);
        for (int i = 0; i < a.columnas; ++i) {
            fila[i].tipo = sqlite3_column_type(st, i);
            if (fila[i].tipo == SQLITE_INTEGER)
                fila[i].entero = sqlite3_column_int64(st, i);
            else if (fila[i].tipo != SQLITE_NULL)
                fila[i].texto.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                     sqlite3_column_bytes(st, i));
        }
        a.filas.push_back(std::move(fila));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

int fasePisoC(const QString &almacen, const QString &dir, const QString &txa)
{
    const char *bases[] = {"DVListNombres", "DVListSectores", "DVListComponentes", "DVListFuentes"};
    std::vector<Archivo> archivos;
    qint64 filas = 0;
    for (const char *b : bases) {
        Archivo a;
        a.base = std::string(b) == "DVListNombres" ? "main" : b;
        if (!leoArchivo(
                (almacen + QLatin1Char('/') + QLatin1String(b) + QStringLiteral(".sqlite")).toStdString(), a))
            return 1;
        filas += qint64(a.filas.size());
        archivos.push_back(std::move(a));
    }
    const std::string destino = (dir + QStringLiteral("/pisoc-")).toStdString();

    QElapsedTimer t;
    t.start();
    std::string texto;
    if (FILE *f = std::fopen(txa.toLocal8Bit().constData(), "rb")) {
        char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            texto.append(buf, n);
        std::fclose(f);
    }
    // The schema of each file, made in the file itself (its stored text names no schema).
    for (size_t i = 0; i < archivos.size(); ++i) {
        sqlite3 *db = nullptr;
        if (sqlite3_open((destino + bases[i] + ".sqlite").c_str(), &db) != SQLITE_OK)
            return 1;
        ejecuto(db, "PRAGMA journal_mode=DELETE");
        ejecuto(db, "BEGIN IMMEDIATE");
        for (const std::string &s : archivos[i].ddl)
            if (!ejecuto(db, s))
                return 1;
        ejecuto(db, "COMMIT");
        sqlite3_close(db);
    }
    sqlite3 *db = nullptr;
    sqlite3_open((destino + bases[0] + ".sqlite").c_str(), &db);
    ejecuto(db, "PRAGMA journal_mode=DELETE");
    for (size_t i = 1; i < archivos.size(); ++i)
        ejecuto(db, "ATTACH DATABASE '" + destino + bases[i] + ".sqlite' AS \"" + archivos[i].base + "\"");
    ejecuto(db, "BEGIN IMMEDIATE");
    for (const Archivo &a : archivos) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, a.insercion.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return 1;
        for (const std::vector<Celda> &fila : a.filas) {
            for (int c = 0; c < a.columnas; ++c) {
                const Celda &v = fila[c];
                if (v.tipo == SQLITE_INTEGER)
                    sqlite3_bind_int64(st, c + 1, v.entero);
                else if (v.tipo == SQLITE_NULL)
                    sqlite3_bind_null(st, c + 1);
                else
                    sqlite3_bind_text(st, c + 1, v.texto.data(), int(v.texto.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
                return 1;
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    if (!ejecuto(db, "COMMIT"))
        return 1;
    sqlite3_close(db);
    std::printf("%lld %lld %ld 0\n", t.elapsed(), filas, picoKb());
    return 0;
}

struct Medida {
    double ms = 0;
    qint64 filas = 0;
    long picoKb = 0;
    qint64 coincidentes = 0;
};

Medida corro(const QStringList &args)
{
    // Every phase starts on a settled disk: what the phases before it wrote and
    // deleted (the stores of the round before, with their discards on a disk that
    // trims on delete) is flushed first, not charged to the phase that follows.
    ::sync();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    const QStringList v = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (p.exitCode() != 0 || v.size() != 4)
        qFatal("phase %s failed", qPrintable(args.join(QLatin1Char(' '))));
    return Medida{v[0].toDouble(), v[1].toLongLong(), v[2].toLong(), v[3].toLongLong()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 4 && a[1] == QLatin1String("--import"))
        return faseImport(a[2], a[3]);
    if (a.size() >= 3 && a[1] == QLatin1String("--genero")) { // writes the export only, for profiling
        bench::GENEROTXA(a[2], a.size() > 3 ? a[3].toInt() : 2000, a.size() > 4 ? a[4].toInt() : 50,
                         a.size() > 5 && a[5] == QLatin1String("cambiada"));
        return 0;
    }
    if (a.size() >= 5 && a[1] == QLatin1String("--piso"))
        return fasePiso(a[2], a[3], a[4].toLongLong());
    if (a.size() >= 5 && a[1] == QLatin1String("--pisoc"))
        return fasePisoC(a[2], a[3], a[4]);

    const int reportes = a.size() > 1 ? a[1].toInt() : 2000;
    const int controles = a.size() > 2 ? a[2].toInt() : 50;
    QTemporaryDir dir;
    const QString txa = dir.filePath(QStringLiteral("sintetico.TXA"));
    const bench::Generado g = bench::GENEROTXA(txa, reportes, controles);
    std::printf("export: %d reports x %d controls, %lld lines, %lld use-bearing declarations, %.1f MB\n",
                reportes, controles, g.lineas, g.declaraciones, QFile(txa).size() / 1048576.0);

    const QString cambiada = dir.filePath(QStringLiteral("cambiado.TXA"));
    bench::GENEROTXA(cambiada, reportes, controles, true);

    // The machine's speed drifts from minute to minute, so every phase runs once per
    // round, the rounds in turn, each into stores of its own; the ratios are taken
    // within a round, and the lines below give the median over the rounds.
    const int rondas = std::max(1, qEnvironmentVariableIsSet("DORVEL_BENCH_RONDAS")
                                       ? qEnvironmentVariableIntValue("DORVEL_BENCH_RONDAS")
                                       : (a.size() > 3 ? a[3].toInt() : 3));
    struct Ronda {
        Medida piso, f, b, c, d, b0, c0, d0;
    };
    std::vector<Ronda> r(rondas);
    for (int i = 0; i < rondas; ++i) {
        Ronda &x = r[i];
        QTemporaryDir almacen, pisoC, pisoQt;
        x.b = corro({QStringLiteral("--import"), almacen.path(), txa});
        x.f = corro({QStringLiteral("--pisoc"), almacen.path(), pisoC.path(), txa});
        x.c = corro({QStringLiteral("--import"), almacen.path(), txa});
        x.piso = corro({QStringLiteral("--piso"), pisoQt.path(), txa, QString::number(x.b.filas)});
        x.d = corro({QStringLiteral("--import"), almacen.path(), cambiada});
        QTemporaryDir sinHistoria;
        {
            QFile ini(QDir(sinHistoria.path()).filePath(QStringLiteral("Dorvel.INI")));
            if (!ini.open(QIODevice::WriteOnly) || ini.write("[Historial]\nVersiones=0\n") < 0)
                qFatal("cannot write %s", qPrintable(ini.fileName()));
        }
        x.b0 = corro({QStringLiteral("--import"), sinHistoria.path(), txa});
        x.c0 = corro({QStringLiteral("--import"), sinHistoria.path(), txa});
        x.d0 = corro({QStringLiteral("--import"), sinHistoria.path(), cambiada});
        {
            platform::files::Context ctx(sinHistoria.path());
            store::Dictionary dic(ctx);
            if (!store::Historial(dic).listados().isEmpty())
                qFatal("history was kept with [Historial] Versiones=0");
        }
        std::printf("round %d: (f) %.0f ms, (b) %.0f ms, (d) %.0f ms; (b)/(f) = %.2f, (d)/(b) = %.2f\n",
                    i + 1, x.f.ms, x.b.ms, x.d.ms, x.b.ms / x.f.ms, x.d.ms / x.b.ms);
        std::fflush(stdout);
    }
    // The median of one figure over the rounds (the upper one of the middle two when even).
    auto mediana = [&r](auto figura) {
        std::vector<double> v;
        for (const Ronda &x : r)
            v.push_back(figura(x));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto medida = [&mediana](Medida Ronda::*m) {
        Medida x;
        x.ms = mediana([m](const Ronda &y) { return (y.*m).ms; });
        x.filas = qint64(mediana([m](const Ronda &y) { return double((y.*m).filas); }));
        x.picoKb = long(mediana([m](const Ronda &y) { return double((y.*m).picoKb); }));
        x.coincidentes = qint64(mediana([m](const Ronda &y) { return double((y.*m).coincidentes); }));
        return x;
    };
    const Medida piso = medida(&Ronda::piso), f = medida(&Ronda::f), b = medida(&Ronda::b),
                 c = medida(&Ronda::c), d = medida(&Ronda::d), b0 = medida(&Ronda::b0),
                 c0 = medida(&Ronda::c0), d0 = medida(&Ronda::d0);
    std::printf("median of %d rounds:\n", rondas);
    std::printf("(a) floor:         %8.0f ms  %7lld rows  %7.0f rows/s  peak %5ld MB\n", piso.ms, piso.filas,
                piso.filas / (piso.ms / 1000.0), piso.picoKb / 1024);
    std::printf("(f) C floor:       %8.0f ms  %7lld rows  %7.0f rows/s  peak %5ld MB\n", f.ms, f.filas,
                f.filas / (f.ms / 1000.0), f.picoKb / 1024);
    std::printf("(b) first import:  %8.0f ms  %7lld rows  %7.0f rows/s  peak %5ld MB\n", b.ms, b.filas,
                b.filas / (b.ms / 1000.0), b.picoKb / 1024);
    std::printf("(c) second import: %8.0f ms  %7lld rows matched  %7.0f rows/s  peak %5ld MB\n", c.ms,
                c.coincidentes, c.coincidentes / (c.ms / 1000.0), c.picoKb / 1024);
    std::printf("(d) 10%% changed:   %8.0f ms  %7lld rows matched  %7.0f rows/s  peak %5ld MB\n", d.ms,
                d.coincidentes, d.coincidentes / (d.ms / 1000.0), d.picoKb / 1024);
    std::printf("ratios: (b)/(f) = %.2f (target <= 2), (b)/(a) = %.2f (target <= 3), (c)/(b) = %.2f (target "
                "<= 1.5), (d)/(b) = %.2f (target <= 1.5); peak of (c) %ld MB "
                "(target < 256)\n",
                mediana([](const Ronda &x) { return x.b.ms / x.f.ms; }),
                mediana([](const Ronda &x) { return x.b.ms / x.piso.ms; }),
                mediana([](const Ronda &x) { return x.c.ms / x.b.ms; }),
                mediana([](const Ronda &x) { return x.d.ms / x.b.ms; }), c.picoKb / 1024);
    auto parte = [](const Medida &con, const Medida &sin) { return 100.0 * (con.ms - sin.ms) / sin.ms; };
    std::printf(
        "history off:       (b) %.0f ms, (c) %.0f ms, (d) %.0f ms; the history's share: (b) %+.0f %%, "
        "(c) %+.0f %%, (d) %+.0f %% (target <= 10 %%)\n",
        b0.ms, c0.ms, d0.ms, parte(b, b0), parte(c, c0), parte(d, d0));
    // What the second import holds beyond the first, for every control row stored
    // before it (the look-up of the earlier rows, mostly).  Both with the history off:
    // the first import's peak also carries the rows it keeps for the history of every
    // report new to the store, which the second import, recording nothing, does not.
    std::printf("second import: %.0f bytes per stored control beyond the first import's peak, history off "
                "(target <= 64)\n",
                (c0.picoKb - b0.picoKb) * 1024.0 / double(std::max<qint64>(1, c0.coincidentes)));
    return 0;
}
