// Dragging on a band of 200 controls: 1,000 mouse-move events replayed on a
// pressed selection region (a move) and on a pressed grab handle (a resize), each
// event delivered through Qt and painted before the next.  Prints the time per
// event; the target is under 2 ms, also at 400 % with the grid shown.  Then undo
// and redo of 1,000 steps (one arrow key each): the target is 1 ms per step.
#include "designer/listadosupd.h"
#include "platform/files/context.h"
#include "platform/settings.h"
#include "store/dictionary.h"

#include <QUndoStack>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <ctime>

using namespace dorvel;
using namespace dorvel::designer;

namespace {

constexpr int CONTROLES = 200;
constexpr int MOVIMIENTOS = 1000;

void prime(store::Dictionary &dic)
{
    platform::files::Batch lote(dic.context());
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = "LBanda";
    dic.DVLINO.MEDIDA = "THOUS";
    dic.DVLINO.LARGO = 8250;
    dic.DVLINO.ALTO = 11688;
    if (dic.DVLISTNOMBRES.insert() != 0)
        qFatal("dic.DVLISTNOMBRES.insert failed");
    const char *bandas[][2] = {{"Report", "R"}, {"DETALLE", "D"}};
    for (const auto &b : bandas) {
        dic.DVLISTSECTORES.clear();
        dic.DVLISE.NOMBRELISTADO = "LBanda";
        dic.DVLISE.NOMBRESECCION = b[0];
        dic.DVLISE.TIPOSECCION = b[1];
        dic.DVLISE.LARGO = 7500;
        dic.DVLISE.ALTO = 4000;
        if (dic.DVLISTSECTORES.insert() != 0)
            qFatal("dic.DVLISTSECTORES.insert failed");
    }
    for (int c = 0; c < CONTROLES; ++c) {
        dic.DVLISTCOMPONENTES.clear();
        auto &r = dic.DVLICO;
        r.NOMBRELISTADO = "LBanda";
        r.NOMBRESECCION = "DETALLE";
        r.TIPOSECCION = "D";
        r.TIPODATO = c % 2 ? "T" : "V";
        r.X = int16_t((c % 10) * 720);
        r.Y = int16_t((c / 10) * 198);
        r.LARGO = 650;
        r.ALTO = 166;
        r.USE = QStringLiteral("?C%1").arg(c);
        r.PICTURE = QStringLiteral("Texto %1").arg(c);
        r.LETRA = "Arial";
        r.CUERPO = 8;
        r.CONTROL = c + 1;
        if (dic.DVLISTCOMPONENTES.insert() != 0)
            qFatal("dic.DVLISTCOMPONENTES.insert failed");
    }
    if (!lote.commit())
        qFatal("commit failed");
}

// The processor time this thread has had, in milliseconds: on a machine shared
// with other work the wall time also counts the waits for a processor.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall and processor milliseconds per event or step.
struct Tiempo {
    double ms = 0, cpu = 0;
};

QPoint at(platform::screen::Window &w, int c, int x, int y)
{
    QWidget *k = w.widget(c);
    return k->mapFrom(k->parentWidget(), QPoint(w.pixelX(c, x), w.pixelY(c, y)));
}

// Presses control c at (x, y), replays the moves along a back-and-forth path,
// releases; returns milliseconds per move, the window painted after each one.
// Control `sigue` is the one the drag moves or stretches.
Tiempo replay(platform::screen::Window &w, int c, int x, int y, int sigue)
{
    QWidget *k = w.widget(c);
    QTest::mousePress(k, Qt::LeftButton, {}, at(w, c, x, y));
    QApplication::processEvents();
    if (k->visibleRegion().isEmpty())
        qFatal("the control dragged is out of sight");
    QWidget *movida = w.widget(sigue);
    const QRect antes = movida->geometry();
    bool movido = false;
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    for (int i = 1; i <= MOVIMIENTOS; ++i) {
        const int paso = i % 80 < 40 ? i % 40 : 40 - i % 40;
        QTest::mouseMove(k, at(w, c, x + paso, y + paso / 4));
        QApplication::processEvents();
        movido = movido || movida->geometry() != antes;
    }
    const Tiempo per{double(t.nsecsElapsed()) / 1e6 / MOVIMIENTOS, (cpuMs() - cpu) / MOVIMIENTOS};
    if (!movido)
        qFatal("the drag changed nothing");
    QTest::mouseRelease(k, Qt::LeftButton, {}, at(w, c, x, y));
    QApplication::processEvents();
    return per;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::Settings::instance().open(dir.filePath(QStringLiteral("Dorvel.INI")));
    platform::files::Context ctx(dir.path());
    store::Dictionary dic(ctx);
    dic.openLayout();
    prime(dic);
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = "LBanda";
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != 0)
        qFatal("fetch failed");
    store::GLO.NOMBRELISTADO = "LBanda";

    store::WorkingSet ws;
    LISTADOSUPD d(dic, ws);
    d.open();
    auto &w = d.window();
    w.widget()->showNormal(); // it opens maximised: the same window on any screen
    w.widget()->resize(1100, 700);
    QApplication::processEvents();

    // The control in the middle of the band.
    int region = 0;
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
        if (ws.QCONTROLES.at(i).NOMBRE.clip() == QLatin1String("?C95"))
            region = ws.QCONTROLES.at(i).REGION;
    if (!region) {
        std::fprintf(stderr, "no control to drag\n");
        return 1;
    }
    auto muevoYEstiro = [&](Tiempo &mover, Tiempo &estirar) {
        const int r = d.loc().REGION ? d.loc().REGION : region;
        w.ensureVisible(r); // a user drags what is in sight
        QApplication::processEvents();
        mover = replay(w, r, w.x(r) + 5, w.y(r) + 3, r);
        const int h = d.controlitos().at(6).CONTROLITO; // bottom right
        estirar = replay(w, h, w.x(h) + 1, w.y(h) + 1, d.loc().REGION);
    };
    Tiempo mover, estirar, mover400, estirar400;
    muevoYEstiro(mover, estirar);
    // At 400 % with the grid shown (its default) and the guides on.
    d.pongoZoom(400, false);
    QApplication::processEvents();
    muevoYEstiro(mover400, estirar400);

    // Undo and redo of 1,000 steps: one arrow key each on the current control; each
    // step is painted before the next, as when the keys are pressed.
    d.pongoZoom(100, false);
    constexpr int PASOS = 1000;
    QWidget *hoja = w.widget(reporte::SHEETAREA);
    for (int i = 0; i < PASOS; ++i) {
        QTest::keyClick(hoja, i % 2 ? Qt::Key_Down : Qt::Key_Right);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const int pasos = d.historia()->count();
    QElapsedTimer t;
    double cpu = cpuMs();
    t.start();
    // Between two key presses the event loop paints and deletes the widgets given
    // up; outside the loop a deferred delete waits until asked for, and thousands
    // of hidden widgets left over would slow every later step.
    auto entreTeclas = [] {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int i = 0; i < pasos; ++i) {
        d.deshago();
        entreTeclas();
    }
    const Tiempo deshacer{double(t.nsecsElapsed()) / 1e6 / pasos, (cpuMs() - cpu) / pasos};
    cpu = cpuMs();
    t.restart();
    for (int i = 0; i < pasos; ++i) {
        d.rehago();
        entreTeclas();
    }
    const Tiempo rehacer{double(t.nsecsElapsed()) / 1e6 / pasos, (cpuMs() - cpu) / pasos};

    std::printf("band of %d controls, %d mouse-move events each, painted after every one;\n"
                "ms per event (processor in brackets)\n",
                CONTROLES, MOVIMIENTOS);
    auto linea = [](const char *que, const Tiempo &t, const char *por) {
        std::printf("%-26s %7.3f (%7.3f) ms per %s\n", que, t.ms, t.cpu, por);
    };
    linea("moving a control:", mover, "event");
    linea("resizing a control:", estirar, "event");
    linea("moving at 400 %, grid:", mover400, "event");
    linea("resizing at 400 %, grid:", estirar400, "event");
    const bool arrastre = mover.ms < 2 && estirar.ms < 2 && mover400.ms < 2 && estirar400.ms < 2;
    std::printf("target: under 2 ms per event -> %s\n", arrastre ? "met" : "NOT met");
    std::printf("undo and redo of %d steps:\n", pasos);
    linea("undo:", deshacer, "step");
    linea("redo:", rehacer, "step");
    std::printf("target: at most 1 ms per step -> %s\n",
                deshacer.ms <= 1 && rehacer.ms <= 1 ? "met" : "NOT met");
    return 0;
}
