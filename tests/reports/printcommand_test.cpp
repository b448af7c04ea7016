#include "platform/datafolder.h"
#include "reports/printcommand.h"
#include "store.h"

#include <QDir>
#include <QFile>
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
