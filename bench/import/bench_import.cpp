// bench_import [REPORTES] [CONTROLES]: import speed against a plain SQLite floor.
//
//   (a) floor: the export read line by line, and as many rows as the import stores,
//       of the same width, inserted into an empty SQLite table in one transaction
//       with one prepared statement;
//   (b) the first import into an empty store;
//   (c) a second import of the same file, every control matched.
// Each phase runs in a process of its own so that its peak memory is its own.
#include "generatxa.h"
#include "import/procesotxa.h"
#include "store/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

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

struct Medida {
    double ms = 0;
    qint64 filas = 0;
    long picoKb = 0;
    qint64 coincidentes = 0;
};

Medida corro(const QStringList &args)
{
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
        bench::GENEROTXA(a[2], a.size() > 3 ? a[3].toInt() : 2000, a.size() > 4 ? a[4].toInt() : 50);
        return 0;
    }
    if (a.size() >= 5 && a[1] == QLatin1String("--piso"))
        return fasePiso(a[2], a[3], a[4].toLongLong());

    const int reportes = a.size() > 1 ? a[1].toInt() : 2000;
    const int controles = a.size() > 2 ? a[2].toInt() : 50;
    QTemporaryDir dir;
    const QString txa = dir.filePath(QStringLiteral("sintetico.TXA"));
    const bench::Generado g = bench::GENEROTXA(txa, reportes, controles);
    std::printf("export: %d reports x %d controls, %lld lines, %lld use-bearing declarations, %.1f MB\n",
                reportes, controles, g.lineas, g.declaraciones, QFile(txa).size() / 1048576.0);

    const Medida b = corro({QStringLiteral("--import"), dir.path(), txa});
    const Medida c = corro({QStringLiteral("--import"), dir.path(), txa});
    const Medida piso = corro({QStringLiteral("--piso"), dir.path(), txa, QString::number(b.filas)});

    std::printf("(a) floor:         %8.0f ms  %7lld rows  %7.0f rows/s  peak %5ld MB\n", piso.ms, piso.filas,
                piso.filas / (piso.ms / 1000.0), piso.picoKb / 1024);
    std::printf("(b) first import:  %8.0f ms  %7lld rows  %7.0f rows/s  peak %5ld MB\n", b.ms, b.filas,
                b.filas / (b.ms / 1000.0), b.picoKb / 1024);
    std::printf("(c) second import: %8.0f ms  %7lld rows matched  %7.0f rows/s  peak %5ld MB\n", c.ms,
                c.coincidentes, c.coincidentes / (c.ms / 1000.0), c.picoKb / 1024);
    std::printf("ratios: (b)/(a) = %.2f (target <= 3), (c)/(b) = %.2f (target <= 1.5); peak of (c) %ld MB "
                "(target < 256)\n",
                b.ms / piso.ms, c.ms / b.ms, c.picoKb / 1024);
    return 0;
}
