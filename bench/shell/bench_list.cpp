// bench_list [REPORTES...]: `dorvel list` on stores of that many reports (50 controls
// each; by default 500 and 2,500), against a floor: one query on the same files that
// gives the list's whole answer (each report's page fields and its numbers of bands
// and controls), with its connection opened and the files attached as the list's are.
// Each figure is the best of a few runs.
#include "generatxa.h"
#include "import/procesotxa.h"
#include "platform/datafolder.h"
#include "platform/storelocation.h"
#include "shell/commandline.h"
#include "store/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

using namespace dorvel;

namespace {

struct Nulo : import::OBSERVADOR {};

constexpr int vueltas = 3;

double listo(const QString &dir, qsizetype &lineas)
{
    double mejor = 1e18;
    for (int v = 0; v < vueltas; ++v) {
        QString salida, errores;
        QTextStream out(&salida), err(&errores);
        QElapsedTimer t;
        t.start();
        const shell::Invocation inv = shell::parseArguments({QStringLiteral("list")}, out, err);
        platform::setDataFolder(dir);
        platform::setStoreLocation(QString());
        if (shell::runCommand(inv, out, err) != 0)
            qFatal("list failed: %s", qPrintable(errores));
        out.flush();
        mejor = std::min(mejor, t.nsecsElapsed() / 1e6);
        lineas = salida.count(QLatin1Char('\n'));
    }
    return mejor;
}

double unaConsulta(const QString &dir, qsizetype &filas)
{
    double mejor = 1e18;
    for (int v = 0; v < vueltas; ++v) {
        QElapsedTimer t;
        t.start();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("piso"));
            db.setDatabaseName(dir + QStringLiteral("/DVListNombres.sqlite"));
            if (!db.open())
                qFatal("open failed");
            QSqlQuery q(db);
            for (const char *f : {"DVListSectores", "DVListComponentes"})
                q.exec(QStringLiteral("ATTACH DATABASE '%1/%2.sqlite' AS %2").arg(dir, QLatin1String(f)));
            q.setForwardOnly(true);
            // The counts grouped in one pass over each file's index by report name
            // (the keys' partial-index conditions let SQLite use them).
            if (!q.exec(QStringLiteral(
                    "SELECT n.NOMBRELISTADO, n.MEDIDA, n.PAPEL, n.APAIZADO, coalesce(s.k, 0), coalesce(c.k, "
                    "0)"
                    " FROM DVLISTNOMBRES n"
                    " LEFT JOIN (SELECT NOMBRELISTADO, count(*) AS k FROM DVListSectores.DVLISTSECTORES"
                    "  WHERE (NOMBRELISTADO <> '' OR IDSECCION <> 0) GROUP BY NOMBRELISTADO) s"
                    "  ON s.NOMBRELISTADO = n.NOMBRELISTADO"
                    " LEFT JOIN (SELECT NOMBRELISTADO, count(*) AS k FROM DVListComponentes.DVLISTCOMPONENTES"
                    "  WHERE (NOMBRELISTADO <> '' OR NOMBRESECCION <> '') GROUP BY NOMBRELISTADO) c"
                    "  ON c.NOMBRELISTADO = n.NOMBRELISTADO"
                    " WHERE n.NOMBRELISTADO <> '' ORDER BY n.NOMBRELISTADO")))
                qFatal("query failed");
            filas = 0;
            while (q.next()) {
                (void)q.value(0).toString();
                ++filas;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("piso"));
        mejor = std::min(mejor, t.nsecsElapsed() / 1e6);
    }
    return mejor;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> tamanios;
    for (int i = 1; i < argc; ++i)
        tamanios << QString::fromLocal8Bit(argv[i]).toInt();
    if (tamanios.isEmpty())
        tamanios = {500, 2500};
    for (int reportes : tamanios) {
        QTemporaryDir dir;
        const QString txa = dir.filePath(QStringLiteral("x.TXA"));
        bench::GENEROTXA(txa, reportes, 50);
        {
            platform::files::Context ctx(dir.path());
            store::Dictionary dic(ctx);
            Nulo nulo;
            import::PROCESOTXA proceso(dic, nulo);
            if (!proceso.EJECUTO(txa).exito())
                qFatal("import failed");
        }
        qsizetype lineas = 0, filas = 0;
        const double l = listo(dir.path(), lineas);
        const double q = unaConsulta(dir.path(), filas);
        std::printf("list, %5d reports:   %8.1f ms (%lld lines)\n", reportes, l, qlonglong(lineas));
        std::printf("floor: one query:      %8.1f ms (%lld rows)  (ratio %.2f, target <= 2)\n", q,
                    qlonglong(filas), l / q);
    }
    return 0;
}
