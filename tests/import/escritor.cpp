// A writer of its own process beside others on the layout store in DIR.
//
//   escritor DIR escribo N PREFIJO
//       N writes, each a transaction of its own, as a designer working beside an
//       import does: a page row "PREFIJO-i" inserted, and every other write a batch
//       that inserts a control row (numbered on insert, so the writers contend for
//       the numbers too) and changes the page row.
//   escritor DIR ocupo ALTO
//       Holds the store almost all the time, as a long import does: batch after
//       batch of a tenth of a second each, one right after the other, until
//       the file ALTO appears (exit 0) or half a minute passes (exit 3).  Says
//       "ocupando" on standard output after its first commit.
//   escritor DIR retengo ALTO
//       One batch held open until the file ALTO appears (a minute at most);
//       "retenido" on standard output once it
//       holds the store.
//
// Exit 0 when every write was stored; otherwise the messages are on standard error
// and the exit is 1.
#include "platform/errors.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "store/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

using namespace dorvel;
namespace files = platform::files;

namespace {

int escribo(files::Context &ctx, store::Dictionary &dic, int n, const QString &prefijo, QTextStream &err)
{
    for (int i = 0; i < n; ++i) {
        const QString nombre = QStringLiteral("%1-%2").arg(prefijo).arg(i & ~1);
        int rc = files::NoError;
        if (i % 2 == 0) {
            dic.DVLISTNOMBRES.clear();
            dic.DVLINO.NOMBRELISTADO = nombre;
            rc = dic.DVLISTNOMBRES.insert();
        } else {
            files::Batch lote(ctx);
            if (!lote.isOpen()) {
                err << "escritura " << i << ": " << ctx.lastError() << "\n";
                return 1;
            }
            dic.DVLISTCOMPONENTES.clear();
            dic.DVLICO.NOMBRELISTADO = nombre;
            dic.DVLICO.IDSECCION = 1;
            rc = dic.DVLISTCOMPONENTES.insert();
            if (rc == files::NoError) {
                dic.DVLINO.MEDIDA = "MM";
                rc = dic.DVLISTNOMBRES.update();
            }
            if (rc == files::NoError && !lote.commit()) {
                err << "escritura " << i << ": " << ctx.lastError() << "\n";
                return 1;
            }
        }
        if (rc != files::NoError)
            return 1; // the file layer has said why
    }
    return 0;
}

bool unLote(files::Context &ctx, store::Dictionary &dic, int numero, int milisegundos, QTextStream &err)
{
    files::Batch lote(ctx);
    if (!lote.isOpen()) {
        err << ctx.lastError() << "\n";
        return false;
    }
    // Work, not sleep, the way an import fills its batches.
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i == 0 || reloj.elapsed() < milisegundos; ++i) {
        dic.DVLISTNOMBRES.clear();
        dic.DVLINO.NOMBRELISTADO = QStringLiteral("OCUPO-%1-%2").arg(numero).arg(i);
        if (dic.DVLISTNOMBRES.insert() != files::NoError)
            return false;
    }
    if (!lote.commit()) {
        err << ctx.lastError() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout), err(stderr);
    if (args.size() < 4) {
        err << "uso: escritor CARPETA escribo N PREFIJO | ocupo ALTO | retengo ALTO\n";
        return 2;
    }
    platform::ErrorManager::instance().useStandardError();
    files::Context ctx(args[1]);
    store::Dictionary dic(ctx);
    if (dic.openLayout() != files::NoError) {
        err << "no se abre el almacén: " << ctx.lastError() << "\n";
        return 1;
    }
    const QString orden = args[2];
    if (orden == QLatin1String("escribo") && args.size() == 5)
        return escribo(ctx, dic, args[3].toInt(), args[4], err);
    if (orden == QLatin1String("ocupo")) {
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; !QFileInfo::exists(args[3]); ++i) {
            if (reloj.elapsed() > 30000)
                return 3;
            if (!unLote(ctx, dic, i, 100, err))
                return 1;
            if (i == 0)
                out << "ocupando" << Qt::endl;
        }
        return 0;
    }
    if (orden == QLatin1String("retengo")) {
        files::Batch lote(ctx);
        if (!lote.isOpen())
            return 1;
        out << "retenido" << Qt::endl;
        QElapsedTimer reloj;
        reloj.start();
        while (!QFileInfo::exists(args[3]) && reloj.elapsed() < 60000)
            QThread::msleep(10);
        return lote.commit() ? 0 : 1;
    }
    err << "orden desconocida: " << orden << "\n";
    return 2;
}
