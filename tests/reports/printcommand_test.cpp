/*
 * Drives the print command from its arguments to its exit code, its two text streams and the files
 * it writes. The helper imprimo sets the data folder, runs the command and returns code and texts
 * together, so a test reads like one call from a shell. Failures are checked by a non-zero code
 * and by a message that names the cause, and notices by a sink put into the shared ErrorManager.
 */
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "reports/printcommand.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace dorvel;

namespace {

struct Salida {
    int code;
    QString out, err;
};

Salida imprimo(const QString &dataDir, const QString &name, const QString &pdf, const QString &png)
{
    // The command takes no folder argument, so the data folder has to be set before the call.
    platform::setDataFolder(dataDir);
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = reports::runPrintCommand(name, pdf, png, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}

} // namespace

using PrintCommand = dorvel::test::StoreTest;

TEST_F(PrintCommand, WritesPdfAndPngPages)
{
    // At 20 customers a page, 30 customers need two pages. The report name is given in lower case
    // to show that case does not matter.
    s.customers(30);
    const Salida pdf = imprimo(s.folder(), "lclientes", s.dir.filePath("l.pdf"), {});
    EXPECT_EQ(pdf.code, 0) << pdf.err.toStdString();
    QFile f(s.dir.filePath("l.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_TRUE(pdf.out.contains("2 páginas")) << pdf.out.toStdString();

    const Salida png = imprimo(s.folder(), "LClientesMM", {}, s.dir.filePath("pages"));
    EXPECT_EQ(png.code, 0) << png.err.toStdString();
    EXPECT_EQ(QDir(s.dir.filePath("pages")).entryList({"page-*.png"}).size(), 2);
}

TEST_F(PrintCommand, ClearErrorsAndNonZeroExits)
{
    // The store has no customers yet, so this run must come before the call to customers() below.
    const Salida sinClientes = imprimo(s.folder(), "LClientes", s.dir.filePath("l.pdf"), {});
    EXPECT_NE(sinClientes.code, 0);
    EXPECT_TRUE(sinClientes.err.contains("clientes")) << sinClientes.err.toStdString();

    s.customers(3);
    const Salida otro = imprimo(s.folder(), "ListadosABM", s.dir.filePath("l.pdf"), {});
    EXPECT_NE(otro.code, 0);
    EXPECT_TRUE(otro.err.contains("ListadosABM")) << otro.err.toStdString();

    const Salida sinSalida = imprimo(s.folder(), "LClientes", s.dir.filePath("no/existe/l.pdf"), {});
    EXPECT_NE(sinSalida.code, 0);
    EXPECT_TRUE(sinSalida.err.contains("no/existe")) << sinSalida.err.toStdString();
}

TEST_F(PrintCommand, APageStoredKilometresHighPrintsAtMostFiveMetresAndSaysSo)
{
    s.customers(3);
    // 2147483647 is the largest 32-bit signed value; as thousandths of an inch, times 0.0254 mm,
    // it gives the height noted here.
    s.report("LClientes", "THOUS", 8250, 2147483647); // 54 km
    QStringList avisos;
    platform::ErrorManager::instance().setSink([&](const QString &, const QString &t) { avisos << t; });
    const Salida pdf = imprimo(s.folder(), "LClientes", s.dir.filePath("l.pdf"), {});
    // Put back before the first ASSERT, because a failed ASSERT leaves the test at once and the
    // shared manager would keep a sink that refers to the dead avisos.
    platform::ErrorManager::instance().useStandardError();
    EXPECT_EQ(pdf.code, 0) << pdf.err.toStdString();
    ASSERT_EQ(avisos.size(), 1) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos[0].contains("LClientes")) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains("5 m")) << avisos[0].toStdString();
    // Every page of the file is at most 5 m (14173 points) high.
    QFile f(s.dir.filePath("l.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString pdfText = QString::fromLatin1(f.readAll());
    // The box is read as [0 0 width height], so the second capture is the height. 5000 mm / 25.4 *
    // 72 gives 14173.2 points, and the limit of 14174 leaves room for rounding.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    int pages = 0;
    for (const QRegularExpressionMatch &m : box.globalMatch(pdfText)) {
        ++pages;
        EXPECT_LE(m.captured(2).toDouble(), 14174.0) << m.captured(0).toStdString();
    }
    // Without this check the loop would also pass when the pattern matched no page at all.
    EXPECT_GE(pages, 1);
}
