// Two imports at once, each on a thread of its own with its own context.
#include "store.h"

#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

using namespace dorvel;

using Concurrencia = dorvel::test::StoreTest;

namespace {

QStringList listados(const QString &prefijo, int n)
{
    QStringList l;
    for (int r = 0; r < n; ++r) {
        l << "[PROCEDURE]" << QStringLiteral("NAME %1%2").arg(prefijo).arg(r) << "[REPORT]"
          << "Report REPORT,AT(0,0,100,100),PAPER(PAPER:A4),MM"
          << "HEADER,AT(0,0,100,10),USE(?H)";
        for (int c = 0; c < 30; ++c)
            l << QStringLiteral("STRING(@s10),AT(%1,1,10,4),USE(?C%1)").arg(c);
        l << "[END]";
    }
    return l;
}

TEST_F(Concurrencia, TwoImportsAtOnceStoreEveryRowOnce)
{
    const QString uno = s.txa(listados("A", 60), "a.txa");
    const QString dos = s.txa(listados("B", 60), "b.txa");
    // The program creates the layout files at start-up; the imports find them there.
    ASSERT_TRUE(s.importTxa(s.file("vacio.txa", {})).exito());
    import::RESUMEN ra, rb;
    QThread *ta = QThread::create([&] { ra = s.importTxa(uno); });
    QThread *tb = QThread::create([&] { rb = s.importTxa(dos); });
    ta->start();
    tb->start();
    ta->wait();
    tb->wait();
    delete ta;
    delete tb;
    ASSERT_TRUE(ra.exito()) << ra.motivo.toStdString();
    ASSERT_TRUE(rb.exito()) << rb.motivo.toStdString();

    const auto filas = s.controls();
    EXPECT_EQ(filas.size(), 2 * 60 * 31); // the header and 30 strings of each report
    QSet<int> numeros;
    for (const auto &f : filas)
        numeros.insert(f.IDLISTADOFINAL);
    EXPECT_EQ(numeros.size(), filas.size());
    EXPECT_EQ(s.pageCount(), 120);
    EXPECT_EQ(s.bands().size(), 240);
}

} // namespace
