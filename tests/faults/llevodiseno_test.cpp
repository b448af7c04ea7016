// Faults injected under the store (see faultvfs.h) while import-layout writes: for
// each kind and every write point, the store holds either everything the import
// carries (and it said it succeeded) or exactly what it held before (and it said why).
#include "faultvfs.h"
#include "import/llevodiseno.h"
#include "operaciones.h"
#include "platform/errors.h"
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

// The rows of one state that the other lacks, for a readable failure.
std::string diferencias(const QStringList &a, const QStringList &b)
{
    std::string out;
    for (const QString &r : a)
        if (!b.contains(r))
            out += "- " + r.left(300).toStdString() + "\n";
    for (const QString &r : b)
        if (!a.contains(r))
            out += "+ " + r.left(300).toStdString() + "\n";
    return out;
}

// The rows of the layout store without those of its history.
QStringList sinHistoria(const QStringList &filas)
{
    QStringList l;
    for (const QString &f : filas)
        if (!f.startsWith(QLatin1String("DVListHistoria.")))
            l << f;
    return l;
}

Outcome llevo(const QString &dir, const import::ArchivoDiseno &diseno, const std::function<void()> &arm)
{
    Outcome o;
    platform::ErrorManager::instance().setSink([&o](const QString &, const QString &t) { o.messages << t; });
    platform::files::Context ctx(dir);
    store::Dictionary dic(ctx);
    if (arm)
        arm();
    import::RESUMENDISENO r;
    QString motivo;
    o.ok = import::importoDiseno(dic, diseno, QStringLiteral("Importar diseño prueba.json"), r, motivo);
    if (!o.ok)
        o.messages << motivo;
    platform::ErrorManager::instance().useStandardError();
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
    int puntos = 0, fallidos = 0, dosVeces = 0;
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
            // A fault in the history alone lets the layout go in without its version,
            // and the user is told so.
            EXPECT_TRUE(sinHistoria(despues) == sinHistoria(entero)) << donde << ": not the whole layout:\n"
                                                                     << diferencias(entero, despues);
            if (despues != entero)
                EXPECT_TRUE(o.messages.size() == 1 && o.messages[0].contains(QLatin1String("historial")))
                    << donde
                    << ": history not kept and the user not told: " << o.messages.join(u' ').toStdString();
        } else {
            ++fallidos;
            EXPECT_TRUE(despues == antes) << donde << ": failed (" << o.messages.join(u' ').toStdString()
                                          << ") but the store changed:\n"
                                          << diferencias(antes, despues);
            // Told once, in the user's words.
            EXPECT_EQ(o.messages.size(), 1) << donde << ": " << o.messages.join(u'\n').toStdString();
            EXPECT_FALSE(o.messages.value(0).trimmed().isEmpty()) << donde;
            if (o.messages.size() > 1)
                ++dosVeces;
        }
        // And the store takes the layout once the fault has passed.
        EXPECT_TRUE(llevo(dir.path(), diseno, {}).ok) << donde;
        EXPECT_TRUE(sinHistoria(storeRows(dir.path())) == sinHistoria(entero))
            << donde << ": not the whole layout afterwards";
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(puntos, 0);
    std::cout << "[figures] import-layout, " << faultName(GetParam()) << " faults: " << puntos << " points, "
              << fallidos << " reported, " << dosVeces << " told more than once\n";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LlevoDisenoFallas,
                         ::testing::Values(Fault::Write, Fault::Sync, Fault::Lock, Fault::DiskFull),
                         [](const ::testing::TestParamInfo<Fault> &i) {
                             std::string n = faultName(i.param);
                             std::erase(n, ' ');
                             return n;
                         });
