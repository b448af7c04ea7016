// Undo and redo on a band of 200 controls (strings, variables, boxes and lines):
// 1,000 steps made through the real mouse and keyboard, every kind in turn (move,
// resize, align, same size, distribute, hide, show again, properties, page
// settings, report font, arrow keys), then every step undone and every step
// redone by Ctrl+Z and Ctrl+Y, each painted before the next as when the keys are
// pressed.  Prints, for each kind, the time per undo step and per redo step and
// the slowest; the target is at most 1 ms per step for every kind.
//
// `designer_undo_bench KIND [STEPS]` (KIND as printed, e.g. "report font") makes
// steps of that kind only, to look at one kind alone under a profiler.
#include "designer/listadosupd.h"
#include "platform/files/context.h"
#include "platform/settings.h"
#include "store/dictionary.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

using namespace dorvel;
using namespace dorvel::designer;
using platform::screen::Window;

namespace {

constexpr int CONTROLES = 200;
int PASOS = 1000;
constexpr int VUELTAS = 3; // undo all, redo all, this many times

// The kinds of step, made in turn.
enum Clase {
    MOVER,
    ESTIRAR,
    ALINEAR,
    MISMOTAMANIO,
    DISTRIBUIR,
    OCULTAR,
    MOSTRAR,
    PROPIEDADES,
    PAGINA,
    FUENTE,
    FLECHAS,
    CLASES
};
const char *const nombres[CLASES] = {"move",          "resize",      "align",      "same size",
                                     "distribute",    "hide",        "show again", "properties",
                                     "page settings", "report font", "arrow keys"};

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
    const char *tipos[] = {"T", "V", "T", "V", "B", "T", "V", "L"};
    for (int c = 0; c < CONTROLES; ++c) {
        dic.DVLISTCOMPONENTES.clear();
        auto &r = dic.DVLICO;
        r.NOMBRELISTADO = "LBanda";
        r.NOMBRESECCION = "DETALLE";
        r.TIPOSECCION = "D";
        r.TIPODATO = tipos[c % 8];
        r.X = int16_t((c % 10) * 720);
        r.Y = int16_t((c / 10) * 198);
        r.LARGO = 650;
        r.ALTO = r.TIPODATO == "L" ? 0 : 166;
        r.USE = QStringLiteral("?C%1").arg(c);
        r.PICTURE = QStringLiteral("Texto %1").arg(c);
        r.LETRA = "Arial";
        r.CUERPO = r.TIPODATO == "B" || r.TIPODATO == "L" ? 1 : 8;
        r.CONTROL = c + 1;
        if (dic.DVLISTCOMPONENTES.insert() != 0)
            qFatal("dic.DVLISTCOMPONENTES.insert failed");
    }
    if (!lote.commit())
        qFatal("commit failed");
}

struct Banco {
    LISTADOSUPD &d;
    store::WorkingSet &ws;
    Window &w;

    QPoint at(int c, int x, int y) const
    {
        QWidget *k = w.widget(c);
        return k->mapFrom(k->parentWidget(), QPoint(w.pixelX(c, x), w.pixelY(c, y)));
    }
    int region(int n) const
    {
        const QString use = QStringLiteral("?C%1").arg(n);
        for (int i = 1; i <= ws.QCONTROLES.records(); ++i)
            if (ws.QCONTROLES.at(i).NOMBRE.clip() == use)
                return ws.QCONTROLES.at(i).REGION;
        return 0;
    }
    // The n-th control from `desde` that is on screen.
    int visible(int desde) const
    {
        for (int i = 0; i < CONTROLES; ++i)
            if (const int r = region((desde + i) % CONTROLES); r && !w.hidden(r))
                return r;
        return 0;
    }
    void drag(int c, int dx, int dy, Qt::KeyboardModifiers mods = {}) const
    {
        const int x = w.x(c) + 1, y = w.y(c) + 1;
        QWidget *k = w.widget(c);
        QTest::mousePress(k, Qt::LeftButton, mods, at(c, x, y));
        QTest::mouseMove(k, at(c, x + dx / 2, y + dy / 2));
        QTest::mouseMove(k, at(c, x + dx, y + dy));
        QTest::mouseRelease(k, Qt::LeftButton, mods, at(c, x + dx, y + dy));
        QApplication::processEvents();
    }
    void click(int c, Qt::KeyboardModifiers mods = {}) const
    {
        const QPoint p = at(c, w.x(c) + 1, w.y(c) + 1);
        QTest::mousePress(w.widget(c), Qt::LeftButton, mods, p);
        QTest::mouseRelease(w.widget(c), Qt::LeftButton, mods, p);
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) const
    {
        QTest::keyClick(w.widget(reporte::SHEETAREA), k, mods);
        QApplication::processEvents();
    }
    // Right click on control c at (x, y) and the menu's command `texto`.
    void menu(int c, int x, int y, const QString &texto) const
    {
        QTimer::singleShot(0, [texto] {
            auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!m)
                qFatal("no popup menu");
            for (QAction *a : m->actions())
                if (a->text() == texto)
                    m->setActiveAction(a);
            QTest::keyClick(m, Qt::Key_Return);
        });
        QTest::mouseClick(w.widget(c), Qt::RightButton, {}, at(c, x, y));
        QApplication::processEvents();
    }
    // "Agregar Variable" at an empty spot of the band: the first hidden control.
    void muestroOculta() const
    {
        QWidget *antes = QApplication::activeModalWidget();
        std::function<void(int)> espero = [antes, &espero](int vueltas) {
            QTimer::singleShot(0, [antes, &espero, vueltas] {
                QWidget *m = QApplication::activeModalWidget();
                if ((!m || m == antes) && vueltas > 0) {
                    espero(vueltas - 1);
                    return;
                }
                if (!m)
                    qFatal("no picker");
                auto *lista = m->findChild<QTreeWidget *>();
                if (lista && lista->topLevelItemCount() > 0)
                    lista->setCurrentItem(lista->topLevelItem(0));
                for (QPushButton *b : m->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("&Aceptar")) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return;
                    }
            });
        };
        espero(200);
        const int box = d.loc().BOX;
        menu(box, w.x(box) + w.width(box) - 8, w.y(box) + w.height(box) - 6,
             QStringLiteral("Agregar Variable"));
    }
};

// What the event loop does between two key presses: paints, and deletes the
// widgets given up (a widget given up while its own event may still be running is
// deleted later, and outside the event loop only on request).
void entreTeclas()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The offscreen platform says, for every popup menu, what it cannot do.
void sinAvisosDePlataforma(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    if (texto.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    if (tipo == QtFatalMsg)
        std::abort();
}

// The processor time this thread has had, in milliseconds: on a machine shared
// with other work the wall time also counts the waits for a processor.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(sinAvisosDePlataforma);
    int solo = -1; // every kind in turn
    if (argc > 1) {
        for (int k = 0; k < CLASES; ++k)
            if (QLatin1String(argv[1]) == QLatin1String(nombres[k]))
                solo = k;
        if (solo < 0) {
            std::fprintf(stderr, "no kind of step named %s\n", argv[1]);
            return 1;
        }
        if (argc > 2)
            PASOS = std::max(1, std::atoi(argv[2]));
    }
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
    w.widget()->resize(1100, 700);
    QApplication::processEvents();
    Banco b{d, ws, w};
    if (!b.region(95)) {
        std::fprintf(stderr, "no control on the band\n");
        return 1;
    }
    int propiedad = 0;
    d.onLLAMOFORM([&] {
        auto &q = ws.QCONTROLES;
        q.clearBuffer();
        q.buffer.REGION = d.loc().REGION;
        if (q.get({3}) != 0)
            return;
        ++propiedad;
        q.buffer.TEXTO = QStringLiteral("Propiedad %1").arg(propiedad);
        q.buffer.ALINEADO = propiedad % 2 ? "RIGHT" : "CENTER";
        if (!(q.buffer.TIPOCONTROL == "B" || q.buffer.TIPOCONTROL == "L"))
            q.buffer.CUERPO = 6 + propiedad % 6;
        q.buffer.ESTILO = propiedad % 3 ? "700" : "";
        q.buffer.LARGO += 36;
        q.put();
    });

    // The history: every kind of step in turn, on controls spread over the band.
    QElapsedTimer t;
    t.start();
    QUndoStack *h = d.historia();
    std::vector<int> clase;    // the kind of each step, in the order made
    std::minstd_rand azar(14); // the same controls in every run
    auto *papel = qobject_cast<QComboBox *>(w.widget(reporte::DROPPAPEL));
    auto *fuente = qobject_cast<QPushButton *>(w.widget(reporte::BTNFUENTE));
    if (!papel || !fuente)
        qFatal("no paper list or font button");
    const int papeles[2] = {papel->findText(QStringLiteral("PAPER:LEGAL")),
                            papel->findText(QStringLiteral("PAPER:A4"))};
    if (papeles[0] < 0 || papeles[1] < 0)
        qFatal("no paper to choose");
    for (int i = 0; h->count() < PASOS; ++i) {
        const int n = int(azar() % CONTROLES);
        const int r = b.visible(n);
        const int antes = h->count();
        const int k = solo >= 0 ? solo : i % CLASES;
        const int vez = solo >= 0 ? i : i / CLASES; // the how-many-th step of its kind
        switch (k) {
        case MOVER:
            b.drag(r, i % 3 ? 6 : -4, i % 2 ? 3 : -2);
            break;
        case ESTIRAR: { // by the bottom-right handle
            b.click(r);
            const int c = d.controlitos().at(6).CONTROLITO;
            b.drag(c, i % 2 ? 4 : -2, i % 3 ? 2 : 1);
            break;
        }
        case ALINEAR: { // left, on the second of two
            const int otra = b.visible(n + 11);
            b.click(r);
            b.click(otra, Qt::ControlModifier);
            b.menu(otra, w.x(otra) + 1, w.y(otra) + 1, QStringLiteral("Alinear Izquierda"));
            break;
        }
        case MISMOTAMANIO: {
            const int otra = b.visible(n + 7);
            b.click(r);
            b.click(otra, Qt::ControlModifier);
            b.menu(otra, w.x(otra) + 1, w.y(otra) + 1, QStringLiteral("Mismo Tamaño"));
            break;
        }
        case DISTRIBUIR: { // three of a row
            const int otra = b.visible(n + 5);
            b.click(r);
            b.click(b.visible(n + 2), Qt::ControlModifier);
            b.click(otra, Qt::ControlModifier);
            b.menu(otra, w.x(otra) + 1, w.y(otra) + 1, QStringLiteral("Distribuir horizontalmente"));
            break;
        }
        case OCULTAR:
            b.click(r);
            b.key(Qt::Key_Delete);
            break;
        case MOSTRAR:
            b.muestroOculta();
            break;
        case PROPIEDADES: // text, alignment, font and width
            b.click(r);
            QTest::mouseDClick(w.widget(r), Qt::LeftButton, {}, b.at(r, w.x(r) + 1, w.y(r) + 1));
            QApplication::processEvents();
            break;
        case PAGINA: // another paper, from the list of "General"
            papel->setCurrentIndex(papeles[vez % 2]);
            emit papel->activated(papel->currentIndex());
            QApplication::processEvents();
            break;
        case FUENTE: { // the report font, another size each time
            const int cuerpo = 7 + vez % 5;
            QTimer::singleShot(0, [cuerpo] {
                auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                auto *f = dlg ? dlg->findChild<QFontDialog *>() : nullptr;
                if (!f)
                    qFatal("no font dialog");
                QFont letra = f->currentFont();
                letra.setPointSize(cuerpo);
                f->setCurrentFont(letra);
                dlg->accept();
            });
            fuente->click();
            QApplication::processEvents();
            break;
        }
        case FLECHAS: // on three marked controls
            b.click(r);
            b.click(b.visible(n + 3), Qt::ControlModifier);
            b.click(b.visible(n + 23), Qt::ControlModifier);
            b.key(i % 2 ? Qt::Key_Right : Qt::Key_Down);
            break;
        }
        entreTeclas();
        if (h->count() > antes + 1)
            qFatal("one action made more than one step");
        if (h->count() > antes)
            clase.push_back(k);
        if (i > 20 * PASOS)
            qFatal("the commands make no steps");
    }
    const double hecho = ms(t);
    const int pasos = h->count();

    // Each step timed alone, wall and processor time, summed per kind.
    struct Suma {
        double ms = 0, cpu = 0, peor = 0;
        int pasos = 0;
        void add(double m, double c)
        {
            ms += m;
            cpu += c;
            peor = std::max(peor, m);
            ++pasos;
        }
    };
    std::vector<Suma> deshacer(CLASES), rehacer(CLASES);
    Suma todoDeshacer, todoRehacer;
    auto unPaso = [&](Qt::Key tecla, Suma &suma, Suma &todo) {
        QElapsedTimer uno;
        const double cpu = cpuMs();
        uno.start();
        b.key(tecla, Qt::ControlModifier);
        entreTeclas();
        const double m = ms(uno), c = cpuMs() - cpu;
        suma.add(m, c);
        todo.add(m, c);
    };
    for (int v = 0; v < VUELTAS; ++v) {
        for (int i = pasos - 1; i >= 0; --i)
            unPaso(Qt::Key_Z, deshacer[size_t(clase[size_t(i)])], todoDeshacer);
        if (h->index() != 0)
            qFatal("not every step undone");
        for (int i = 0; i < pasos; ++i)
            unPaso(Qt::Key_Y, rehacer[size_t(clase[size_t(i)])], todoRehacer);
        if (h->index() != pasos)
            qFatal("not every step redone");
    }

    std::printf("band of %d controls, %d steps made through the mouse and keyboard in %.0f ms,\n"
                "each undone and redone %d times; ms per step (wall, processor in brackets), target 1 ms\n",
                CONTROLES, pasos, hecho, VUELTAS);
    std::printf("%-16s %5s %17s %17s %8s %8s  %s\n", "step", "steps", "undo", "redo", "slowest", "",
                "target");
    bool todas = true;
    auto linea = [&](const char *nombre, const Suma &u, const Suma &r) {
        const double mu = u.ms / u.pasos, mr = r.ms / r.pasos;
        const bool bien = mu <= 1 && mr <= 1;
        todas = todas && bien;
        std::printf("%-16s %5d %7.3f (%7.3f) %7.3f (%7.3f) %8.3f %8.3f  %s\n", nombre, u.pasos / VUELTAS, mu,
                    u.cpu / u.pasos, mr, r.cpu / r.pasos, u.peor, r.peor, bien ? "met" : "NOT met");
    };
    for (int k = 0; k < CLASES; ++k)
        if (deshacer[size_t(k)].pasos > 0)
            linea(nombres[k], deshacer[size_t(k)], rehacer[size_t(k)]);
    linea("all", todoDeshacer, todoRehacer);
    std::printf("target: at most 1 ms per undo step and per redo step of every kind -> %s\n",
                todas ? "met" : "NOT met");
    return 0;
}
