/*
 * Prints the two customer lists from a test store and checks the pages they give, first as
 * declared and then with stored layout rows laid over the declaration. A test puts its rows in the
 * store before corro runs the job, since the job works from the folder it is given. The pages come
 * back in memory together with the job's DvlocState, where PROCESAR is 1 when a stored layout was
 * applied and 0 when it was not. The checks find drawn items by control number, so the numbers
 * used here must agree with the declared structures.
 */
#include "reports/listadoclientes.h"
#include "store.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::reports;
using dorvel::test::controlRow;
using dorvel::test::reportRow;
using platform::report::Alignment;
using platform::report::DrawItem;
using platform::report::Page;

namespace {

// Both members are held by value, so they remain usable after the job that filled them is gone.
struct Corrida {
    std::vector<Page> pages;
    DvlocState dvloc;
};

// The job hands over its pages one by one and the sink moves them into the result; dvloc is read
// after the run. A failed run is reported with its error text but does not stop the caller, which
// still receives the pages collected so far.
Corrida corro(const QString &dir, VarianteClientes v = varianteLCLIENTES(), QDateTime momento = {})
{
    ListadoClientes job(v, dir);
    job.setMomento(momento);
    Corrida c;
    const auto result = platform::report::runJob(job, [&](Page &&p) { c.pages.push_back(std::move(p)); });
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    c.dvloc = job.dvloc();
    return c;
}

// Gives null when the page has no item for the control. For a control of the detail, which repeats
// per customer, it gives one item only, so counts must go through itemsOf.
const DrawItem *first(const Page &p, int control)
{
    const auto items = p.itemsOf(control);
    return items.empty() ? nullptr : items.front();
}

class ListadoClientesTest : public dorvel::test::StoreTest {
  protected:
    // 130 customers are more than the 100 the list prints, so the last number being 100 shows the
    // range limit at work and not the end of the file.
    void SetUp() override { s.customers(130); }
};

} // namespace

TEST_F(ListadoClientesTest, WithoutStoredLayoutPrintsTheDeclaredStructureForCustomersOneToHundred)
{
    // A fixed moment makes the stamps predictable. The expected texts go through the same system
    // locale, so they follow the machine's regional settings.
    const QDateTime momento(QDate(2026, 3, 4), QTime(9, 5, 7));
    const Corrida c = corro(s.folder(), varianteLCLIENTES(), momento);
    EXPECT_EQ(c.dvloc.PROCESAR, 0);
    ASSERT_EQ(c.pages.size(), 5u); // 100 customers, 20 and a bit per page
    QList<int> numbers;
    for (const Page &p : c.pages)
        for (const DrawItem *d : p.itemsOf(11))
            numbers << d->text.trimmed().toInt();
    ASSERT_EQ(numbers.size(), 100);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 100);
    const Page &p = c.pages[0];
    EXPECT_EQ(p.size, QSizeF(215.9, 279.4));
    EXPECT_FALSE(p.landscape);
    EXPECT_EQ(first(p, 4)->rect, QRectF(10, 20, 30, 4));
    EXPECT_EQ(first(p, 3)->text, "TITULO");
    EXPECT_EQ(first(p, 12)->text, "Cliente 1 S.A.");
    EXPECT_EQ(first(p, 12)->rect, QRectF(21, 29, 47, 4));
    EXPECT_EQ(first(p, 14)->text, "Rosario");
    EXPECT_EQ(p.itemsOf(16).size(), 20u);
    // simplified() folds the blanks that the page number's padding leaves inside the text.
    EXPECT_EQ(first(p, 22)->text.simplified(), "Page 1");
    EXPECT_EQ(first(p, 19)->text, QLocale::system().toString(momento.date(), QLocale::ShortFormat));
    EXPECT_EQ(first(p, 21)->text, QLocale::system().toString(momento.time(), QLocale::ShortFormat));
    EXPECT_EQ(first(p, 20)->text, "Time:");
}

TEST_F(ListadoClientesTest, StoredRowMovesRetextsAndRefontsItsControl)
{
    // X goes from 10 to 12 and the width from 30 to 40. ALTO is not set here, and the declared
    // height of 4 stays.
    auto titulo = controlRow("LClientes", 4, "T", 12, 20);
    titulo.LARGO = 40;
    titulo.PICTURE = "INTERNO";
    titulo.LETRA = "Arial";
    titulo.CUERPO = 9;
    titulo.ALINEADO = "CENTER";
    // The report row is what makes the component rows count; with titulo alone the layout would
    // print as declared.
    s.put({reportRow("LClientes")}, {titulo});
    const Corrida c = corro(s.folder());
    EXPECT_EQ(c.dvloc.PROCESAR, 1);
    for (const Page &p : c.pages) {
        const DrawItem *d = first(p, 4);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->rect, QRectF(12, 20, 40, 4));
        EXPECT_EQ(d->text, "INTERNO");
        EXPECT_EQ(d->font.typeface, "Arial");
        EXPECT_EQ(d->font.size, 9);
        EXPECT_EQ(d->alignment, Alignment::Center);
        EXPECT_EQ(d->offset, 0);
    }
}

TEST_F(ListadoClientesTest, HiddenRowsUnknownNumbersAndTheStoredPage)
{
    auto oculto = controlRow("lclientes", 5, "T", 52, 20); // the name in another case
    oculto.OCULTA = 1;
    auto ninguno = controlRow("LClientes", 99, "T", 1, 1);
    ninguno.PICTURE = "nada";
    auto numero = controlRow("LClientes", 11, "V", 3, 1); // no alignment stored: RIGHT stays
    numero.PICTURE = "@n05";
    // Control 19 is the date stamp: a text stored for it must not replace the date of the run.
    auto sello = controlRow("LClientes", 19, "T", 12, 1);
    sello.PICTURE = "texto guardado";
    s.put({reportRow("LClientes", 216, 279, true)}, {oculto, ninguno, numero, sello});
    const QDateTime momento(QDate(2026, 11, 30), QTime(23, 59, 59));
    const Corrida c = corro(s.folder(), varianteLCLIENTES(), momento);
    ASSERT_FALSE(c.pages.empty());
    for (const Page &p : c.pages) {
        EXPECT_TRUE(p.itemsOf(5).empty());
        EXPECT_TRUE(p.landscape);
        // Landscape swaps the paper's sides, here in tenths of a millimetre: 216 by 279 becomes
        // 2790 by 2160. The page size above keeps the stored order.
        EXPECT_EQ(p.paperTenthsMm, QSize(2790, 2160));
        EXPECT_NEAR(p.size.width(), 216, 1e-9);
        EXPECT_NEAR(p.size.height(), 279, 1e-9);
        EXPECT_EQ(first(p, 19)->text, QLocale::system().toString(momento.date(), QLocale::ShortFormat));
        EXPECT_EQ(p.itemsOf(99).size(), 0u);
    }
    const DrawItem *n = first(c.pages[0], 11);
    EXPECT_EQ(n->text, "00001");
    EXPECT_EQ(n->alignment, Alignment::Right);
    EXPECT_EQ(n->rect, QRectF(4, 29, 14, 4)); // x moved, declared size kept (ALTO and LARGO 0)
    // 216 mm of paper height leave the body (28 … 257) as declared: 20 customers a page
    EXPECT_EQ(c.pages[0].itemsOf(16).size(), 20u);
}

TEST_F(ListadoClientesTest, ComponentRowsWithoutPageRowChangeNothing)
{
    auto titulo = controlRow("LClientes", 4, "T", 100, 100);
    titulo.PICTURE = "CAMBIADO";
    s.put({}, {titulo});
    const Corrida c = corro(s.folder());
    EXPECT_EQ(c.dvloc.PROCESAR, 0);
    EXPECT_EQ(first(c.pages[0], 4)->text, "INTERNO");
    EXPECT_EQ(first(c.pages[0], 4)->rect, QRectF(10, 20, 30, 4));
}

TEST_F(ListadoClientesTest, SecondReportUsesItsOwnNumbersAndName)
{
    auto sello = controlRow("LClientesMM", 17, "T", 30, 2);
    // A height of 9 for band 13 pushes the following customers down: 7 for the first band plus 9
    // gives a step of 16, against 12 as declared.
    auto banda = controlRow("LClientesMM", 13, "D", 0, 0);
    banda.ALTO = 9;
    auto ajeno = controlRow("LClientes", 4, "T", 100, 100);
    s.put({reportRow("LClientesMM"), reportRow("LClientes")}, {sello, banda, ajeno});
    const Corrida c = corro(s.folder(), varianteLCLIENTESMM());
    const Page &p = c.pages[0];
    // The stored place is relative to the band, whose corner is at (1, 261): (30, 2) prints at
    // (31, 263).
    EXPECT_EQ(first(p, 17)->rect.topLeft(), QPointF(31, 263));
    EXPECT_EQ(first(p, 4)->text, "Ora Razon Social"); // number 4 of this report, untouched by the other's row
    EXPECT_EQ(first(p, 4)->rect, QRectF(174, 10, 26, 4));
    // the second detail band grew from 5 to 9: 16 mm a customer
    EXPECT_EQ(p.itemsOf(9)[1]->rect.top() - p.itemsOf(9)[0]->rect.top(), 16);
}
