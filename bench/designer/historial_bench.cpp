// historial_bench [SAVES]: the layout history's cost on a report of 1,000 controls in
// 20 bands.
//   - "Aceptar" in the designer, each save with twenty controls moved, SAVES times (50
//     by default) into a store with history on, and as many into a store whose
//     Dorvel.INI turns it off ([Historial] Versiones=0): the ratio of the two;
//   - the size on disk of the history those saves leave (50 versions kept);
//   - the diff of two versions: both read from the history and compared, control by
//     control.
#include "designer/listadosupd.h"
#include "listadogrande.h"
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "store/historial.h"
#include "store/tipodato.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dorvel;
using namespace dorvel::designer;

namespace {

constexpr int controles = 1000;
constexpr int bandas = 20;
constexpr int movidos = 20; // controls moved before each save
const QString listado = QStringLiteral("LGrande");

void prime(store::Dictionary &dic)
{
    bench::guardoListadoGrande(dic, bandas, controles, false, true);
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One save in the designer: the report opened, `movidos` controls moved (a different
// few each time), "Aceptar" timed.
double guardo(store::Dictionary &dic, int n)
{
    store::WorkingSet ws;
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = listado;
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != 0)
        qFatal("fetch failed");
    store::GLO.NOMBRELISTADO = listado;
    auto d = std::make_unique<LISTADOSUPD>(dic, ws);
    d->open();
    const int total = ws.QCONTROLES.records();
    for (int k = 0, i = (n * 37) % total; k < movidos; i = (i + 53) % total) {
        ws.QCONTROLES.get(i + 1);
        if (store::tipodato::esMarcaDeBanda(ws.QCONT.TIPOCONTROL))
            continue;
        ws.QCONT.POSICIONX = (ws.QCONT.POSICIONX + 10 + n) % 7000;
        ws.QCONTROLES.put();
        ++k;
    }
    QElapsedTimer t;
    t.start();
    const bool ok = d->aceptar();
    const double hecho = ms(t);
    if (!ok)
        qFatal("Aceptar failed");
    return hecho;
}

struct Tiempos {
    double mejor = 0, mediana = 0, peor = 0;
};

Tiempos resumo(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 50;

    QTemporaryDir con, sin;
    {
        QFile ini(QDir(sin.path()).filePath(QStringLiteral("Dorvel.INI")));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Historial]\nVersiones=0\n") < 0)
            qFatal("cannot write %s", qPrintable(ini.fileName()));
    }
    platform::files::Context ctxCon(con.path()), ctxSin(sin.path());
    store::Dictionary dicCon(ctxCon), dicSin(ctxSin);
    dicCon.openLayout();
    dicSin.openLayout();
    prime(dicCon);
    prime(dicSin);

    // Saves in turn into one store and the other (which first, alternately), so that the
    // machine's load falls on both; each pair's ratio is taken too.
    std::vector<double> tiemposCon, tiemposSin, razones;
    for (int n = 0; n < saves; ++n) {
        if (n % 2 == 0) {
            tiemposCon.push_back(guardo(dicCon, n));
            tiemposSin.push_back(guardo(dicSin, n));
        } else {
            tiemposSin.push_back(guardo(dicSin, n));
            tiemposCon.push_back(guardo(dicCon, n));
        }
        razones.push_back(tiemposCon.back() / tiemposSin.back());
    }
    const Tiempos tc = resumo(tiemposCon), ts = resumo(tiemposSin), tr = resumo(razones);

    store::Historial historial(dicCon);
    const QList<store::VersionListado> versiones = historial.versiones(listado);
    if (versiones.size() < 2)
        qFatal("the history holds %d version(s)", int(versiones.size()));
    if (!store::Historial(dicSin).versiones(listado).isEmpty())
        qFatal("history was kept with [Historial] Versiones=0");
    const qint64 bytes = QFileInfo(QDir(con.path()).filePath(QStringLiteral("DVListHistoria.sqlite"))).size();

    // The diff of the two newest versions, and of the oldest kept against the newest.
    auto comparo = [&](int a, int b, qsizetype &cambios) {
        double mejor = 1e9;
        for (int vez = 0; vez < 5; ++vez) {
            QElapsedTimer t;
            t.start();
            store::FilasDeListado fa, fb;
            if (!historial.leo(listado, a, fa) || !historial.leo(listado, b, fb))
                qFatal("cannot read versions %d and %d: %s", a, b, qPrintable(historial.error()));
            cambios = store::comparo(fa, fb).size();
            mejor = std::min(mejor, ms(t));
        }
        return mejor;
    };
    const int nueva = versiones.first().version, vieja = versiones.last().version;
    qsizetype cambiosJuntas = 0, cambiosLejos = 0;
    const double juntas = comparo(nueva - 1, nueva, cambiosJuntas);
    const double lejos = comparo(vieja, nueva, cambiosLejos);

    std::printf("\"Aceptar\", %d controls, %d moved, %d saves each:\n", controles, movidos, saves);
    std::printf("  history on:  best %7.1f ms  median %7.1f ms  worst %7.1f ms\n", tc.mejor, tc.mediana,
                tc.peor);
    std::printf("  history off: best %7.1f ms  median %7.1f ms  worst %7.1f ms\n", ts.mejor, ts.mediana,
                ts.peor);
    std::printf("  on / off: best %.2f, median %.2f, median of the pairs' %.2f (target <= 1.3)\n",
                tc.mejor / ts.mejor, tc.mediana / ts.mediana, tr.mediana);
    std::printf("history of %d versions on disk: %.2f MB (target <= 5 MB)\n", int(versiones.size()),
                double(bytes) / (1024.0 * 1024.0));
    std::printf("diff of versions %d and %d (%lld changes): %6.1f ms (target <= 100 ms)\n", nueva - 1, nueva,
                qlonglong(cambiosJuntas), juntas);
    std::printf("diff of versions %d and %d (%lld changes): %6.1f ms (target <= 100 ms)\n", vieja, nueva,
                qlonglong(cambiosLejos), lejos);
    return 0;
}
