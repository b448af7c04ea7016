// The designer on the sample application's reports, imported from its TXA file.
#include "designer/listadosupd.h"
#include "import/procesotxa.h"
#include "store.h"
#include "testsupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using dorvel::test::Store;

using DesignerSample = dorvel::test::StoreTest;

TEST_F(DesignerSample, LClientesOpensWithItsBandsAndSavesUnchanged)
{
    import::OBSERVADOR quiet;
    import::PROCESOTXA(s.dic, quiet).EJECUTO(test::samplePath(QStringLiteral("clientes.txa")));
    s.choose("LClientes");
    const QStringList before = s.dump();
    ASSERT_FALSE(before.isEmpty());
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    auto &w = d.window();
    const char *bands[] = {"HEADER", "Detail", "Detail1", "FOOTER", "FORM"};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(w.text(reporte::tab(n)), QString::fromUtf8(bands[n - 1]));
    EXPECT_TRUE(w.hidden(reporte::tab(6)));
    EXPECT_EQ(d.loc().DIVISOR, Divisor::ofMeasure(QStringLiteral("MM")));
    QTest::mouseClick(w.widget(reporte::OKBUTTON), Qt::LeftButton);
    EXPECT_TRUE(d.saved());
    // Component rows come back as they were, but for the band kind the save fills
    // in (the import leaves it blank on the report's own row); band rows take the
    // size and place of their markers.
    auto components = [](QStringList rows) {
        QStringList out;
        for (const QString &r : rows)
            if (r.startsWith(QLatin1String("CO|"))) {
                QStringList f = r.split(QLatin1Char('|'));
                f[3].clear();
                out << f.join(QLatin1Char('|'));
            }
        return out;
    };
    const QStringList diff = Store::changed(components(before), components(s.dump()));
    EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
}
