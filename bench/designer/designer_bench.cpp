// designer_bench [BANDS]: opening the designer on a report of 1,000 controls in BANDS
// bands (20 by default; 1 puts all of them in one band), showing every band tab, and
// saving with "Aceptar", against two floors: plain labels created on the same tabs,
// and a plain transaction updating the same rows.  The open and its floor are also
// given in processor time: on a machine shared with other work the wall time also
// counts the waits for a processor.
#include "designer/listadosupd.h"
#include "listadogrande.h"
#include "platform/files/context.h"
#include "store/dictionary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace dorvel;
using namespace dorvel::designer;

namespace {

constexpr int controles = 1000;
int bandas = 20;

void prime(store::Dictionary &dic)
{
    bench::guardoListadoGrande(dic, bandas, controles, true, false);
}

double ms(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The processor time this thread has had, in milliseconds.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        bandas = std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 1, controles);
    QTemporaryDir dir;
    platform::files::Context ctx(dir.path());
    store::Dictionary dic(ctx);
    dic.openLayout();
    prime(dic);

    // Floor: the same number of plain labels on as many tabs, every tab shown.
    QElapsedTimer t;
    double cpu = cpuMs();
    t.start();
    {
        QTabWidget tabs;
        tabs.resize(1000, 700);
        for (int b = 0; b < bandas; ++b) {
            auto *page = new QWidget;
            for (int c = 0; c < controles / bandas; ++c) {
                auto *l = new QLabel(QStringLiteral("Texto %1").arg(c), page);
                l->setGeometry((c % 10) * 60, (c / 10) % 80 * 20, 55, 14);
            }
            tabs.addTab(page, QStringLiteral("DETALLE%1").arg(b));
        }
        tabs.show();
        for (int b = 0; b < bandas; ++b) {
            tabs.setCurrentIndex(b);
            QApplication::processEvents();
        }
    }
    const double floorOpen = ms(t), floorOpenCpu = cpuMs() - cpu;

    store::WorkingSet ws;
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = "LGrande";
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != 0)
        qFatal("fetch failed");
    store::GLO.NOMBRELISTADO = "LGrande";
    cpu = cpuMs();
    t.restart();
    auto d = std::make_unique<LISTADOSUPD>(dic, ws);
    d->open();
    for (int n = 1; n <= bandas; ++n) {
        d->window().selectTab(reporte::SHEETAREA, reporte::tab(n));
        d->nuevoTab();
        QApplication::processEvents();
    }
    const double open = ms(t), openCpu = cpuMs() - cpu;

    t.restart();
    const bool ok = d->aceptar();
    const double save = ms(t);

    // Floor: one transaction fetching and updating the same rows.
    t.restart();
    {
        platform::files::Batch lote(ctx);
        dic.DVLISTCOMPONENTES.setAll(dic.DVLICO.KEY01);
        std::vector<int32_t> ids;
        while (dic.DVLISTCOMPONENTES.next() == 0)
            ids.push_back(dic.DVLICO.IDLISTADOFINAL);
        for (int32_t id : ids) {
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.IDLISTADOFINAL = id;
            if (dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01) != 0)
                qFatal("fetch failed");
            if (dic.DVLISTCOMPONENTES.update() != 0)
                qFatal("dic.DVLISTCOMPONENTES.update failed");
            if (dic.DVLICO.TIPODATO == "D") {
                dic.DVLISTSECTORES.clear();
                dic.DVLISE.NOMBRELISTADO = "LGrande";
                dic.DVLISE.NOMBRESECCION = dic.DVLICO.NOMBRESECCION;
                if (dic.DVLISTSECTORES.fetch(dic.DVLISE.KEY02) != 0)
                    qFatal("fetch failed");
                if (dic.DVLISTSECTORES.update() != 0)
                    qFatal("dic.DVLISTSECTORES.update failed");
            }
        }
        if (dic.DVLISTNOMBRES.update() != 0)
            qFatal("dic.DVLISTNOMBRES.update failed");
        if (!lote.commit())
            qFatal("commit failed");
    }
    const double floorSave = ms(t);

    std::printf("designer open, %2d band tab(s), %d controls: %8.1f ms  (processor %.1f ms)\n", bandas,
                controles, open, openCpu);
    std::printf("floor: %d plain labels on %2d tab(s):       %8.1f ms  (ratio %.2f, target <= 2)\n",
                controles, bandas, floorOpen, open / floorOpen);
    std::printf("                                    processor %8.1f ms  (ratio %.2f)\n", floorOpenCpu,
                openCpu / floorOpenCpu);
    std::printf("\"Aceptar\" (%s):                              %8.1f ms\n", ok ? "saved" : "FAILED", save);
    std::printf("floor: one transaction, same rows:           %8.1f ms  (ratio %.2f, target <= 2)\n",
                floorSave, save / floorSave);
    return ok ? 0 : 1;
}
