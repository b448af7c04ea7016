// Rows per second of the keyed file layer: 100,000 control rows inserted in one
// batch (auto-numbered), then fetched one by one by their primary key, then read
// in order of a two-field key.
#include "platform/files/errors.h"
#include "store/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace dorvel;

// The three timed phases share one store and one row buffer: the fetches and the ordered read work
// on the rows the batch has committed. A failed insert or fetch ends the run with code 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    platform::files::Context ctx(dir.path());
    store::Dictionary dic(ctx);
    dic.openLayout();

    QElapsedTimer t;
    t.start();
    {
        // The commit falls inside the timed stretch, so the insert figure includes its cost.
        platform::files::Batch batch(ctx);
        for (int i = 0; i < rows; ++i) {
            dic.DVLISTCOMPONENTES.clear();
            // A thousand consecutive rows share a report name: row 2500 goes to Listado2.
            dic.DVLICO.NOMBRELISTADO = QStringLiteral("Listado%1").arg(i / 1000);
            dic.DVLICO.NOMBRESECCION = QStringLiteral("DETAIL");
            dic.DVLICO.CONTROL = 100 + i;
            // The remainder keeps X between 0 and 4999, within a short: row 7300 gets 2300.
            dic.DVLICO.X = toShort(i % 5000);
            dic.DVLICO.LINE =
                QStringLiteral("STRING(@s20),AT(%1,0,1000,200),USE(CLI:CAMPO%2)").arg(i % 5000).arg(i);
            if (dic.DVLISTCOMPONENTES.tryInsert() != platform::files::NoError) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(dic.DVLISTCOMPONENTES.errorText()));
                return 1;
            }
        }
        if (!batch.commit())
            qFatal("commit failed");
    }
    const double insertS = t.nsecsElapsed() / 1e9;

    t.restart();
    long long sum = 0;
    for (int i = 1; i <= rows; ++i) {
        dic.DVLISTCOMPONENTES.clear();
        // Relies on auto-numbering in the fresh store giving 1 to `rows` without gaps; a missing
        // number ends the run.
        dic.DVLICO.IDLISTADOFINAL = i;
        if (dic.DVLISTCOMPONENTES.fetch(dic.DVLICO.KEY01) != platform::files::NoError)
            return 1;
        sum += dic.DVLICO.X;
    }
    const double fetchS = t.nsecsElapsed() / 1e9;

    t.restart();
    int read = 0;
    dic.DVLISTCOMPONENTES.clear();
    dic.DVLISTCOMPONENTES.set(dic.DVLICO.KEY04);
    // Stops at the first result other than NoError; the rate below uses the rows actually read.
    while (dic.DVLISTCOMPONENTES.next() == platform::files::NoError)
        ++read;
    const double scanS = t.nsecsElapsed() / 1e9;

    std::printf("rows: %d\n", rows);
    std::printf("insert in batch:      %8.0f rows/s (%.2f s)\n", rows / insertS, insertS);
    std::printf("fetch by KEY01:       %8.0f rows/s (%.2f s)\n", rows / fetchS, fetchS);
    std::printf("read in KEY04 order:  %8.0f rows/s (%.2f s, %d rows)\n", read / scanS, scanS, read);
    // X is never negative, so this gives 0; testing the sum also puts the fetched values to use.
    return sum >= 0 ? 0 : 1;
}
