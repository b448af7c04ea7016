// Imports a TXA file into a fresh data folder, opens the designer on one report,
// moves one control of its working set 20 units to the right (as a drag leaves it,
// unsaved), presses "Vista previa" and saves a picture of the preview window.
//   vistaprevia_shot FILE.TXA REPORT USE OUT.png
#include "designer/listadosupd.h"
#include "import/observador.h"
#include "import/procesotxa.h"
#include "platform/datafolder.h"
#include "platform/files/context.h"
#include "platform/report/previewwindow.h"
#include "store/dictionary.h"
#include "store/workingset/workingset.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace dorvel;

// Control goes from the import, which fills the store, to the designer, which opens the report
// from it, and then to the preview, found among the application's top-level windows. The exit code
// is 2 for missing arguments and 1 when the report or the preview is not found.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: vistaprevia_shot FILE.TXA REPORT USE OUT.png\n");
        return 2;
    }
    const QString txa = QString::fromLocal8Bit(argv[1]), report = QString::fromLocal8Bit(argv[2]);
    const QString use = QString::fromLocal8Bit(argv[3]), out = QString::fromLocal8Bit(argv[4]);
    // Declared before the context and the dictionary, so it is destroyed after them and the folder
    // is removed last.
    QTemporaryDir dir;
    platform::setDataFolder(dir.path());
    platform::files::Context ctx(dir.path());
    store::Dictionary dic(ctx);
    import::OBSERVADOR quiet;
    import::PROCESOTXA(dic, quiet).EJECUTO(txa);

    store::WorkingSet ws;
    dic.DVLISTNOMBRES.clear();
    dic.DVLINO.NOMBRELISTADO = report;
    if (dic.DVLISTNOMBRES.fetch(dic.DVLINO.KEY01) != 0) {
        std::fprintf(stderr, "no report %s\n", qPrintable(report));
        return 1;
    }
    // The name comes from the fetched row rather than the argument, and is set before the designer
    // is built and opened.
    store::GLO.NOMBRELISTADO = dic.DVLINO.NOMBRELISTADO;
    designer::LISTADOSUPD d(dic, ws);
    d.open();
    QApplication::processEvents();
    // Records count from 1; get() loads one into QCONT and put() writes the changed buffer back.
    // The loop does not stop at a match, so each control with this name moves.
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        ws.QCONTROLES.get(i);
        if (ws.QCONT.NOMBRE.clip().compare(use, Qt::CaseInsensitive) == 0) {
            ws.QCONT.POSICIONX += 20;
            ws.QCONTROLES.put();
        }
    }
    QTest::mouseClick(d.window().widget(designer::reporte::BTNVISTAPREVIA), Qt::LeftButton);
    platform::report::PreviewWindow *preview = nullptr;
    // The wait is bounded by turns, not by time. A preview window counts only once it is visible.
    for (int turn = 0; turn < 100000 && !preview; ++turn) {
        QApplication::processEvents();
        QThread::yieldCurrentThread();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = dynamic_cast<platform::report::PreviewWindow *>(w); p && p->isVisible())
                preview = p;
    }
    if (!preview) {
        std::fprintf(stderr, "no preview\n");
        return 1;
    }
    preview->showNormal();
    preview->resize(1100, 860);
    // Lets pending resize, layout and paint events run before the window is grabbed.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    preview->grab().save(out);
    std::printf("%s\n", qPrintable(out));
    preview->close();
    return 0;
}
