// Faults injected under the store (see faultvfs.h) while import-layout writes: for
// each kind and every write point, the store holds either everything the import
// carries (and it said it succeeded) or exactly what it held before (and it said why).
#include "faultvfs.h"
#include "import/llevodiseno.h"
#include "operaciones.h"
#include "platform/files/context.h"
#include "store/dictionary.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace dorvel;
using namespace dorvel::test;

namespace {

class LlevoDisenoFallas : public ::testing::TestWithParam<Fault> {};

Outcome llevo(const QString &dir, const import::ArchivoDiseno &diseno, const std::function<void()> &arm)
{
    Outcome o;
    platform::files::Context ctx(dir);
    store::Dictionary dic(ctx);
    if (arm)
        arm();
    import::RESUMENDISENO r;
    QString motivo;
    o.ok = import::importoDiseno(dic, diseno, QStringLiteral("Importar diseño prueba.json"), r, motivo);
    if (!o.ok)
        o.messages << motivo;
    return o;
}

} // namespace

TEST_P(LlevoDisenoFallas, TheStoreTakesTheWholeLayoutOrNothing)
{
    FaultVfs::install();
    const QString txa = samplePath(QStringLiteral("clientes.txa"));
    // The layout of a store where every control of the report was moved.
    import::ArchivoDiseno diseno;
    {
        QTemporaryDir otro;
        ASSERT_TRUE(importo(otro.path(), txa).ok);
        ASSERT_TRUE(guardoDiseno(otro.path(), QStringLiteral("LClientes")).ok);
        platform::files::Context ctx(otro.path());
        store::Dictionary dic(ctx);
        QString motivo;
        ASSERT_TRUE(import::leoDisenoGuardado(dic, QStringLiteral("LClientes"), diseno, motivo));
    }
    QStringList entero;
    {
        QTemporaryDir dir;
        ASSERT_TRUE(importo(dir.path(), txa).ok);
        const QStringList antes = storeRows(dir.path());
        ASSERT_TRUE(llevo(dir.path(), diseno, {}).ok);
        entero = storeRows(dir.path());
        ASSERT_NE(entero, antes);
    }
    int puntos = 0, fallidos = 0;
    for (int n = 1;; ++n) {
        QTemporaryDir dir;
        ASSERT_TRUE(importo(dir.path(), txa).ok);
        const QStringList antes = storeRows(dir.path());
        const Outcome o = llevo(dir.path(), diseno, [&] { FaultVfs::arm(GetParam(), n); });
        const bool disparo = FaultVfs::fired();
        FaultVfs::disarm();
        if (!disparo) {
            puntos = n - 1;
            break;
        }
        const std::string donde = std::string(faultName(GetParam())) + " fault at point " + std::to_string(n);
        EXPECT_EQ(storeIntegrity(dir.path()), QString()) << donde;
        const QStringList despues = storeRows(dir.path());
        if (o.ok) {
            EXPECT_EQ(despues, entero) << donde;
        } else {
            ++fallidos;
            EXPECT_EQ(despues, antes) << donde;
            ASSERT_EQ(o.messages.size(), 1) << donde;
            EXPECT_FALSE(o.messages[0].trimmed().isEmpty()) << donde;
        }
        // And the store takes the layout once the fault has passed.
        EXPECT_TRUE(llevo(dir.path(), diseno, {}).ok) << donde;
        EXPECT_EQ(storeRows(dir.path()), entero) << donde;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(puntos, 0);
    std::cout << "[figures] import-layout, " << faultName(GetParam()) << " faults: " << puntos << " points, "
              << fallidos << " reported\n";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LlevoDisenoFallas,
                         ::testing::Values(Fault::Write, Fault::Sync, Fault::Lock, Fault::DiskFull),
                         [](const ::testing::TestParamInfo<Fault> &i) {
                             std::string n = faultName(i.param);
                             std::erase(n, ' ');
                             return n;
                         });
