// The other desktop of the guard tests: opens a report in a designer through the
// report list, as a user would, and says so on standard output ("abierto"); then
// takes orders on standard input, one a line:
//   grabo   moves every control and presses "Aceptar" ("grabado" or "no grabado")
//   fin     closes and ends
//   designer_guardia_child LUGAR LISTADO
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "platform/errors.h"
#include "store/dictionary.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace dorvel;

namespace {
void digo(const char *texto)
{
    std::fputs(texto, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    platform::ErrorManager::instance().useStandardError();
    platform::files::Context ctx(args[1]);
    store::Dictionary dic(ctx);
    store::WorkingSet ws;
    designer::LISTADOSABM abm(dic, ws);
    abm.open();
    const qsizetype fila = abm.names().indexOf(args[2]);
    if (fila < 0)
        return 3;
    abm.window().setListSelection(designer::listados::LIST, int(fila) + 1);
    abm.cambiar();
    if (!abm.designer())
        return 4;
    digo("abierto");

    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pendiente;
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
            return;
        }
        pendiente.append(buf, n);
        while (pendiente.contains('\n')) {
            const qsizetype fin = pendiente.indexOf('\n');
            const QByteArray orden = pendiente.left(fin).trimmed();
            pendiente.remove(0, fin + 1);
            if (orden == "grabo" && abm.designer()) {
                auto &q = ws.QCONTROLES;
                for (int i = 1; i <= q.records(); ++i) {
                    q.get(i);
                    ws.QCONT.POSICIONX += 40;
                    q.put();
                }
                designer::LISTADOSUPD *d = abm.designer();
                QTest::mouseClick(d->window().widget(designer::reporte::OKBUTTON), Qt::LeftButton);
                digo(d->saved() ? "grabado" : "no grabado");
            } else if (orden == "fin") {
                app.quit();
            }
        }
    });
    return app.exec();
}
