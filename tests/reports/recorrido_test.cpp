// The whole road without the designer: import the sample export, change a stored
// row, print, and the page shows the change.
#include "import/iniciotxa.h"
#include "platform/datafolder.h"
#include "platform/files/errors.h"
#include "reports/listadoclientes.h"
#include "store.h"
#include "testsupport.h"

#include <QTextStream>
#include <gtest/gtest.h>

using namespace dorvel;
using platform::report::Page;

namespace {

// Every test starts from a store filled by the real import, so the layout rows are the ones the
// import command writes and not rows built by hand.
class Recorrido : public dorvel::test::StoreTest {
  protected:
    void SetUp() override
    {
        // The import command receives only the path of the export, so the data folder must be set
        // first. The 120 customers cover the 100 that the report prints.
        platform::setDataFolder(s.folder());
        s.customers(120);
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(import::runImportCommand(test::samplePath("clientes.txa"), o, e), 0) << err.toStdString();
    }

    // Resolves the name to its variant and prints from the same folder the import filled. PROCESAR
    // must be 1 here: a 0 would mean that the pages came from the declaration alone, and the later
    // comparisons would prove nothing about the stored rows.
    std::vector<Page> imprimo(const QString &nombre)
    {
        reports::VarianteClientes v;
        EXPECT_TRUE(reports::varianteDe(nombre, &v));
        reports::ListadoClientes job(v, s.folder());
        std::vector<Page> pages;
        EXPECT_TRUE(platform::report::runJob(job, [&](Page &&p) { pages.push_back(std::move(p)); }).ok);
        EXPECT_EQ(job.dvloc().PROCESAR, 1);
        return pages;
    }
};

} // namespace

TEST_F(Recorrido, ImportedNumbersNameTheReportsOwnControls)
{
    for (const QString &nombre : {QStringLiteral("LClientes"), QStringLiteral("LClientesMM")}) {
        QString error;
        const platform::report::Report rep = reports::estructuraDe(nombre, &error);
        platform::files::Context ctx(s.folder());
        store::Dictionary dic(ctx);
        // The record is cleared and only the report name filled in, so that set() places the
        // reading at the start of this report's rows in KEY04 order. next() then walks on until
        // the name changes.
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.NOMBRELISTADO = nombre;
        ASSERT_EQ(dic.DVLISTCOMPONENTES.set(store::DvlicoRecord::KEY04), platform::files::NoError);
        int rows = 0;
        while (dic.DVLISTCOMPONENTES.next() == platform::files::NoError &&
               dic.DVLICO.NOMBRELISTADO.clip().compare(nombre, Qt::CaseInsensitive) == 0) {
            const auto *item = rep.item(dic.DVLICO.IDSECCION);
            ASSERT_TRUE(item) << dic.DVLICO.USE.clip().toStdString();
            // Number 0 is the row of the report itself, so its use name is not compared.
            if (dic.DVLICO.IDSECCION > 0) {
                // The structure keeps use names in upper case while the rows keep them as
                // imported.
                EXPECT_EQ(item->use, dic.DVLICO.USE.clip().toUpper()) << nombre.toStdString();
            }
            ++rows;
        }
        // The loop proves that each row has its control; the equal count also catches a control
        // for which no row was imported.
        EXPECT_EQ(rows, rep.count()) << nombre.toStdString();
    }
}

TEST_F(Recorrido, ImportedLayoutPrintsAsDeclaredAndAChangedRowShows)
{
    const std::vector<Page> antes = imprimo("LClientes");
    // 100 customers at 20 a page.
    ASSERT_EQ(antes.size(), 5u);
    EXPECT_EQ(antes[0].itemsOf(4).front()->rect, QRectF(10, 20, 30, 4));

    {
        platform::files::Context ctx(s.folder());
        store::Dictionary dic(ctx);
        dic.DVLISTCOMPONENTES.clear();
        dic.DVLICO.NOMBRELISTADO = "LClientes";
        ASSERT_EQ(dic.DVLISTCOMPONENTES.set(store::DvlicoRecord::KEY04), platform::files::NoError);
        bool found = false;
        // The loop stops with the wanted row still in the record buffer, which is what the
        // assignments and update() below work on. Reading one row further would change another
        // control.
        while (!found && dic.DVLISTCOMPONENTES.next() == platform::files::NoError)
            found = dic.DVLICO.IDSECCION == 4;
        ASSERT_TRUE(found);
        dic.DVLICO.X = 12;
        dic.DVLICO.Y = 20;
        // A height of 0 means the declared one, so the page still shows 4.
        dic.DVLICO.ALTO = 0;
        dic.DVLICO.LARGO = 40;
        dic.DVLICO.PICTURE = "INTERNO";
        dic.DVLICO.LETRA = "Arial";
        dic.DVLICO.CUERPO = 9;
        dic.DVLICO.OCULTA = 0;
        dic.DVLICO.ALINEADO = "CENTER";
        dic.DVLICO.OFFSET = 0;
        ASSERT_EQ(dic.DVLISTCOMPONENTES.update(), platform::files::NoError);
    }
    // The block above has closed its context and dictionary by now, and this second print opens
    // the folder afresh.
    const std::vector<Page> despues = imprimo("LClientes");
    for (const Page &p : despues) {
        const auto *d = p.itemsOf(4).front();
        EXPECT_EQ(d->rect, QRectF(12, 20, 40, 4));
        EXPECT_EQ(d->text, "INTERNO");
        EXPECT_EQ(d->font.typeface, "Arial");
        EXPECT_EQ(d->font.size, 9);
        EXPECT_EQ(d->alignment, platform::report::Alignment::Center);
    }
}
