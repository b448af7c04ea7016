// The process the kill tests kill: runs one store write on a data folder and says on
// standard output when the write starts ("listo") and when it has ended ("hecho").
//   fault_kill_child import DIR FILE.TXA
//   fault_kill_child save DIR REPORT
#include "operaciones.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const auto listo = [] {
        std::fputs("listo\n", stdout);
        std::fflush(stdout);
    };
    dorvel::test::Outcome o;
    if (args[1] == QLatin1String("import"))
        o = dorvel::test::importo(args[2], args[3], listo);
    else if (args[1] == QLatin1String("save"))
        o = dorvel::test::guardoDiseno(args[2], args[3], listo);
    else
        return 2;
    std::fputs(o.ok ? "hecho\n" : "fallo\n", stdout);
    std::fflush(stdout);
    return o.ok ? 0 : 1;
}
