// Speed of the preview and of printing a stored report from CSV rows.
//
// Open: a stored report of 200 controls (imported from an export written here),
// previewed with sample data on two pages, from the start of the run to the first
// page painted in the preview window; against the same for the customer list
// LClientes over its 100 customers, the report the menu opens.  Median of 7 runs.
// Print: `dorvel print LClientes --pdf --datos` from a CSV of 20,000 customers
// (about 1,000 pages, one detail per row) against the engine printing the same
// customers from the customer table, as report_bench does.
//
//   vistaprevia_bench [ROWS]   prints both figures and their ratios.
#include "import/observador.h"
#include "import/procesotxa.h"
#include "platform/datafolder.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "platform/report/output.h"
#include "platform/report/previewwindow.h"
#include "reports/listadoclientes.h"
#include "reports/printcommand.h"
#include "reports/vistaprevia.h"
#include "store/dictionary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace dorvel;
namespace files = platform::files;
namespace report = platform::report;

struct Silencio : import::OBSERVADOR {
    void PROGRESO(const QString &) override {}
    void LISTADO(const QString &) override {}
    void AVISO(const QString &) override {}
};

// An export with one report of `controles` controls laid out as a dense business
// form: a form band of boxes (a quarter of them), a header of titles (two fifths),
// a detail line of ten variables of every picture, and a footer with the rest.
QString exportacion(int controles)
{
    QStringList l{"[PROCEDURE]", "NAME Grande", "[REPORT]",
                  "Report REPORT('Grande'),AT(10,40,190,220),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',8,,),MM",
                  "  FORM,AT(10,10,190,277),USE(?Form)"};
    const int enForm = controles / 4, enHeader = controles * 2 / 5, enDetail = 10;
    for (int i = 0; i < enForm; ++i)
        l << QStringLiteral("    BOX,AT(%1,%2,20,10),USE(?Box%3)")
                 .arg(2 + (i % 9) * 21)
                 .arg(2 + (i / 9) * 11)
                 .arg(i);
    l << "  END"
      << "  HEADER,AT(10,10,190,28),USE(?Header)";
    for (int i = 0; i < enHeader; ++i)
        l << QStringLiteral("    STRING('Titulo %1'),AT(%2,%3,18,3),FONT(,6,,),USE(?T%1)")
                 .arg(i)
                 .arg(2 + (i % 10) * 19)
                 .arg(1 + (i / 10) * 3);
    l << "  END"
      << "Detail DETAIL,AT(,,190,6),USE(?Detail)";
    const char *pictures[] = {"@s20", "@n9.2", "@d6", "@t1", "@n_5", "@s10"};
    for (int i = 0; i < enDetail; ++i)
        l << QStringLiteral("    STRING(%1),AT(%2,1,18,4),USE(DAT:CAMPO%3)")
                 .arg(QString::fromLatin1(pictures[i % 6]))
                 .arg(1 + i * 19)
                 .arg(i);
    l << "  END"
      << "  FOOTER,AT(10,262,190,24),USE(?Footer)";
    for (int i = 0; i < controles - enForm - enHeader - enDetail; ++i)
        l << QStringLiteral("    STRING('Pie %1'),AT(%2,%3,18,3),USE(?P%1)")
                 .arg(i)
                 .arg(2 + (i % 10) * 19)
                 .arg((i / 10) * 3);
    l << "  END"
      << "END"
      << "[END]";
    return l.join(u'\n') + u'\n';
}

bool makeCustomers(const QString &dir, int rows, const QString &csv)
{
    files::Context ctx(dir);
    files::FileDef def = files::describe<store::CliRecord>();
    def.createWhenMissing = true;
    files::FileCore table(ctx, def);
    if (table.open() != files::NoError)
        return false;
    QFile out(csv);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QTextStream t(&out);
    t << "INTERNO,RAZONSOCIAL,CLI:DOMICILIO,localidad\n";
    files::Batch batch(ctx);
    for (int i = 1; i <= rows; ++i) {
        store::CliRecord cli;
        cli.INTERNO = i;
        cli.RAZONSOCIAL = QStringLiteral("Comercio %1 S.A.").arg(i);
        cli.DOMICILIO = QStringLiteral("Av. Rivadavia %1").arg(100 + i % 9000);
        cli.LOCALIDAD = QStringLiteral("Ciudad de Buenos Aires");
        t << i << ",\"" << cli.RAZONSOCIAL.clip() << "\"," << cli.DOMICILIO.clip() << ","
          << cli.LOCALIDAD.clip() << "\n";
        files::Values values;
        files::ValueWriter w{&values};
        cli.visit(w);
        if (table.insert(values, false) != files::NoError)
            return false;
    }
    return batch.commit();
}

// Milliseconds from the start of a run to its first page painted in the preview.
double abro(report::ReportJob &job)
{
    QElapsedTimer t;
    t.start();
    std::vector<report::Page> pages;
    const report::RunResult r = report::runJob(job, [&](report::Page &&p) { pages.push_back(std::move(p)); });
    if (!r.ok) {
        std::fprintf(stderr, "run failed: %s\n", qPrintable(r.error));
        return -1;
    }
    auto *preview =
        new report::PreviewWindow(std::move(pages), QStringLiteral("Vista"), QStringLiteral("Bench"));
    preview->setStatusText(r.notes);
    preview->resize(1000, 800);
    preview->show();
    QApplication::processEvents();
    preview->grab(); // the first page painted
    const double ms = t.nsecsElapsed() / 1e6;
    preview->close();
    delete preview;
    QApplication::processEvents();
    return ms;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("clientes.csv"));
    if (!makeCustomers(dir.path(), rows, csv)) {
        std::fprintf(stderr, "could not build the customer table\n");
        return 1;
    }
    {
        QFile txa(dir.filePath(QStringLiteral("grande.txa")));
        txa.open(QIODevice::WriteOnly);
        txa.write(exportacion(200).toUtf8());
        txa.close();
        files::Context ctx(dir.path());
        store::Dictionary dic(ctx);
        Silencio s;
        import::PROCESOTXA proceso(dic, s);
        if (!proceso.EJECUTO(txa.fileName()).exito()) {
            std::fprintf(stderr, "could not import the report\n");
            return 1;
        }
    }
    platform::setDataFolder(dir.path());

    std::vector<double> vista, muestra;
    int paginas = 0, controles = 0;
    for (int i = 0; i < 7; ++i) {
        reports::VISTAPREVIA job(QStringLiteral("Grande"), dir.path());
        vista.push_back(abro(job));
        paginas = job.report().pagesMade();
        controles = 0;
        for (const report::Item &it : job.report().structure().items)
            controles += it.band >= 0 ? 1 : 0;
        reports::ListadoClientes clientes(reports::varianteLCLIENTES(), dir.path());
        muestra.push_back(abro(clientes));
    }

    QElapsedTimer t;
    t.start();
    reports::ListadoClientes job(reports::varianteLCLIENTES(), dir.path());
    job.setRango(1, rows);
    report::PdfOutput pdf(dir.filePath("engine.pdf"));
    const auto result = report::runJob(job, [&](report::Page &&page) { pdf.add(page); });
    pdf.finish();
    const double engine = t.nsecsElapsed() / 1e9;

    t.restart();
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc =
        reports::runPrintCommand(QStringLiteral("LClientes"), dir.filePath("csv.pdf"), {}, o, e, csv);
    const double print = t.nsecsElapsed() / 1e9;
    o.flush();
    e.flush();
    if (rc != 0) {
        std::fprintf(stderr, "print failed: %s\n", qPrintable(err));
        return 1;
    }
    const int csvPages = out.section(u':', 1).trimmed().section(u' ', 0, 0).toInt();

    std::printf("preview open     %d controls, %d pages: %.0f ms to the first page shown\n", controles,
                paginas, mediana(vista));
    std::printf("sample open      LClientes, 100 customers: %.0f ms\n", mediana(muestra));
    std::printf("ratio            %.2f (target 2 or less)\n", mediana(vista) / mediana(muestra));
    std::printf("engine           %d pages in %.2f s: %.1f pages/s\n", result.pages, engine,
                result.pages / engine);
    std::printf("print --datos    %d pages from %d CSV rows in %.2f s: %.1f pages/s\n", csvPages, rows, print,
                csvPages / print);
    std::printf("ratio            %.2f (target 1.5 or less)\n", (result.pages / engine) / (csvPages / print));
    return 0;
}
