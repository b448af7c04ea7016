// Speed of the report engine against the floor of its output.
//
// Engine: the customer list LClientes over a generated table of 20,000 customers
// (range opened to all of them), read from SQLite, laid out by the engine and
// written to PDF page by page: about 1,000 pages.
// Floor: QPdfWriter alone drawing the same texts, lines and fonts at the same
// places, with no table, no structure and no display lists.
//
//   report_bench [ROWS]     prints pages per second of both runs, their ratio and
//                           the peak memory of the process.
#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "platform/report/output.h"
#include "reports/listadoclientes.h"
#include "store/records.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace dorvel;
namespace files = platform::files;

// The first word changes with each number and the second every six, so names repeat after 36
// customers: 7 gives "Repuestos Belgrano S.A.". The table and the floor run both call this, which
// keeps their texts equal.
QString name(int i)
{
    static const char *first[] = {"Vinoteca", "Repuestos", "Panadería", "Transportes", "Bazar", "Óptica"};
    static const char *second[] = {"Santa Rita", "Belgrano", "La Estrella", "Litoral", "Mitre", "del Sur"};
    return QStringLiteral("%1 %2 S.A.")
        .arg(QString::fromUtf8(first[i % 6]), QString::fromUtf8(second[(i / 6) % 6]));
}

bool makeCustomers(const QString &dir, int rows)
{
    files::Context ctx(dir);
    files::FileDef def = files::describe<store::CliRecord>();
    // The directory starts empty, so opening the table has to create it.
    def.createWhenMissing = true;
    files::FileCore table(ctx, def);
    if (table.open() != files::NoError)
        return false;
    // One batch spans all the inserts and is committed once at the end; a failed insert returns
    // before the commit.
    files::Batch batch(ctx);
    for (int i = 1; i <= rows; ++i) {
        store::CliRecord cli;
        cli.INTERNO = i;
        cli.RAZONSOCIAL = name(i);
        cli.DOMICILIO = QStringLiteral("Av. Rivadavia %1").arg(100 + i % 9000);
        cli.LOCALIDAD = QStringLiteral("Ciudad de Buenos Aires");
        files::Values values;
        files::ValueWriter w{&values};
        cli.visit(w);
        if (table.insert(values, false) != files::NoError)
            return false;
    }
    return batch.commit();
}

// The high-water mark of the process, in kilobytes on Linux. It never goes down, so a reading
// covers everything done before it.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The same page drawn straight on QPdfWriter: 600 dpi, Letter, millimetre places.
int floorRun(const QString &path, int rows)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(215.9, 279.4), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing);
    // Device units per millimetre, taken once resolution and page are set because width() depends
    // on both. With no margins, 8.5 inches at 600 dpi are 5100 units, about 23.6 per millimetre.
    const double mm = writer.width() / 215.9;
    auto font = [&](const char *face, int pt) {
        QFont f(QString::fromLatin1(face));
        // Points turned into device pixels and rounded: 8 pt gives 67, 9 pt gives 75.
        f.setPixelSize(int(pt * 600 / 72.0 + 0.5));
        return f;
    };
    const QFont header = font("MS Sans Serif", 8), detail = font("Arial", 9), footer = font("Arial", 8);
    auto text = [&](double x, double y, double w, const QString &s, int align = Qt::AlignLeft) {
        p.drawText(QRectF(x * mm, y * mm, w * mm, 8 * mm), align | Qt::AlignTop | Qt::TextSingleLine, s);
    };
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * mm);
    int pages = 0;
    double y = 0;
    auto startPage = [&] {
        // The writer already has its first page when painting begins, so a new one is asked for
        // from the second on. The count goes up either way and is the page number that finishPage
        // prints.
        if (pages++)
            writer.newPage();
        p.setFont(header);
        p.setPen(Qt::black);
        text(86, 4, 61, QStringLiteral("TITULO"));
        text(10, 20, 30, QStringLiteral("INTERNO"));
        text(52, 20, 30, QStringLiteral("RAZONSOCIAL"));
        text(174, 20, 30, QStringLiteral("Ora Razon Social"));
        text(102, 20, 30, QStringLiteral("DOMICILIO"));
        text(151, 20, 30, QStringLiteral("LOCALIDAD"));
        p.setPen(pen);
        p.drawLine(QPointF(5 * mm, 26 * mm), QPointF(200 * mm, 26 * mm));
        y = 28;
    };
    auto finishPage = [&] {
        p.setFont(footer);
        p.setPen(Qt::black);
        text(4, 262, 9, QStringLiteral("Date:"));
        text(13, 262, 23, QStringLiteral("20/12/2026"));
        text(42, 262, 7, QStringLiteral("Time:"));
        text(49, 262, 23, QStringLiteral("20:22"));
        text(175, 262, 17, QStringLiteral("Page %1").arg(pages, 3));
    };
    // the two bands of a customer, each where the body still has room for it
    auto room = [&](double h) {
        // The body runs from 28 to 257 mm, above the footer at 262. A customer takes 7 + 4 mm: on
        // the first page the text of customer 21 ends at 255, its line would reach 259 and goes to
        // the next page. That page then starts its customers at 32 and holds 20, so two pages
        // carry 41 customers.
        if (y + h > 257) {
            finishPage();
            startPage();
        }
    };
    startPage();
    for (int customer = 1; customer <= rows; ++customer) {
        room(7);
        // Font and pen are set after room(), which may have started a page and left the header's
        // font and the line pen selected.
        p.setFont(detail);
        p.setPen(Qt::black);
        text(2, y + 1, 14, QString::number(customer).rightJustified(5), Qt::AlignRight);
        text(21, y + 1, 47, name(customer));
        text(89, y + 1, 47, QStringLiteral("Av. Rivadavia %1").arg(100 + customer % 9000));
        text(152, y + 1, 47, QStringLiteral("Ciudad de Buenos Aires"));
        y += 7;
        room(4);
        // Set again for the same reason: room() may have drawn a footer and a header since the
        // text.
        p.setPen(pen);
        p.drawLine(QPointF(2 * mm, (y + 2) * mm), QPointF(197 * mm, (y + 2) * mm));
        y += 4;
    }
    // room() closes a page only when another follows, so the last one gets its footer here. Ending
    // the painter then completes the PDF inside the timed run.
    finishPage();
    p.end();
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and text drawing need the application object, even with no window shown.
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and, like a negative count, becomes 1 row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    if (!makeCustomers(dir.path(), rows)) {
        std::fprintf(stderr, "could not build the customer table\n");
        return 1;
    }
    // Read after the table is built, so the first figure already includes the memory that took.
    const long before = peakKb();

    QElapsedTimer t;
    t.start();
    reports::ListadoClientes job(reports::varianteLCLIENTES(), dir.path());
    job.setRango(1, rows);
    platform::report::PdfOutput pdf(dir.filePath("engine.pdf"));
    // Pages go to the PDF as the engine delivers them and are not gathered here. The time covers
    // preparing the job, reading, layout and finishing the file.
    const auto result = platform::report::runJob(job, [&](platform::report::Page &&page) { pdf.add(page); });
    pdf.finish();
    const double engineSeconds = t.nsecsElapsed() / 1e9;
    // Taken before the floor run, whose memory would otherwise raise the mark.
    const long afterEngine = peakKb();
    if (!result.ok) {
        std::fprintf(stderr, "engine run failed: %s\n", qPrintable(result.error));
        return 1;
    }

    t.restart();
    const int floorPages = floorRun(dir.filePath("floor.pdf"), rows);
    const double floorSeconds = t.nsecsElapsed() / 1e9;

    std::printf("customers        %d\n", rows);
    std::printf("engine           %d pages in %.2f s: %.1f pages/s (%.1f MB PDF)\n", result.pages,
                engineSeconds, result.pages / engineSeconds,
                QFileInfo(dir.filePath("engine.pdf")).size() / 1e6);
    std::printf("floor            %d pages in %.2f s: %.1f pages/s (%.1f MB PDF)\n", floorPages, floorSeconds,
                floorPages / floorSeconds, QFileInfo(dir.filePath("floor.pdf")).size() / 1e6);
    // Compares whole run times, engine over floor, not pages per second: 6 s against 4 s prints
    // 1.50. A difference in page count is not evened out.
    std::printf("ratio            %.2f (target 1.5 or less)\n", engineSeconds / floorSeconds);
    std::printf("peak memory      %.1f MB before the run, %.1f MB after it\n", before / 1024.0,
                afterEngine / 1024.0);
    return 0;
}
