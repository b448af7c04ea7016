// The whole road through the designer: import the sample export, open "LClientes"
// from the report list, change it with the mouse, the popup menu and the dialogs,
// accept, print: the pages show what was changed and nothing else, also after the
// same export is imported again.
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "import/iniciotxa.h"
#include "modal.h"
#include "platform/datafolder.h"
#include "platform/files/context.h"
#include "platform/files/errors.h"
#include "platform/files/file.h"
#include "platform/report/reportjob.h"
#include "raton.h"
#include "reports/listadoclientes.h"
#include "store.h"
#include "store/dictionary.h"
#include "testsupport.h"

#include "platform/report/output.h"
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace dorvel;
using dorvel::test::pulso;
using dorvel::test::whenModal;

namespace {

// x ÷ 0.6 − m truncated toward zero, worked out in tenths.
int32_t difEnMM(int32_t stored, int32_t mouse)
{
    // The scaling is done before a single division, so only the final result is truncated. With
    // stored 10 and mouse 20 this gives (100 - 120) / 6 = -3; dividing 10 by 0.6 first and
    // truncating to 16 would give -4.
    return (stored * 10 - 6 * mouse) / 6;
}
// A screen value × 0.6 truncated toward zero.
int32_t aMM(int32_t screen)
{
    // The multiplication comes first, since 6 / 10 alone is 0 in integers: 47 becomes 282 / 10 =
    // 28.
    return screen * 6 / 10;
}

// Prints the report over the given data folder and returns its pages in memory, so that two states
// of the stored design can be compared page by page.
std::vector<platform::report::Page> imprimo(const QString &data)
{
    reports::ListadoClientes job(reports::varianteLCLIENTES(), data);
    // One moment for every print, so the time stamps of two prints compare equal.
    job.setMomento(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
    std::vector<platform::report::Page> pages;
    // An EXPECT and not an ASSERT, because an ASSERT can only return from a void function. After a
    // failed run the pages collected so far still go back to the caller.
    EXPECT_TRUE(
        platform::report::runJob(job, [&](platform::report::Page &&p) { pages.push_back(std::move(p)); }).ok);
    return pages;
}

// What an item shows, for comparing pages.
QString vista(const platform::report::DrawItem &i)
{
    // Two items count as equal when number, kind, rectangle, text and font agree; an attribute
    // left out of this line would go unnoticed in the comparison.
    return QStringLiteral("%1 %2 [%3,%4 %5x%6] %7 %8 %9 %10")
        .arg(i.control)
        .arg(int(i.kind))
        .arg(i.rect.x())
        .arg(i.rect.y())
        .arg(i.rect.width())
        .arg(i.rect.height())
        .arg(i.text, i.font.typeface)
        .arg(i.font.size)
        .arg(i.font.style);
}

// Finds the first entry of the given type whose text or name matches, and returns a copy. A change
// made in the designer afterwards does not reach that copy, so callers ask again to see the new
// state and keep the old copy for the former place.
store::QControlesEntry entrada(const store::WorkingSet &ws, const char *tipo, const QString &texto)
{
    for (int i = 1; i <= ws.QCONTROLES.records(); ++i) {
        const store::QControlesEntry &e = ws.QCONTROLES.at(i);
        if (e.TIPOCONTROL == tipo && (e.TEXTO.clip() == texto || e.NOMBRE.clip() == texto))
            return e;
    }
    // Nothing matched: callers tell this by testing REGION against 0.
    return {};
}

// The sample export imported by the program's own command into a store of the
// test's own.
class Recorrido : public test::StoreTest {
  protected:
    void SetUp() override
    {
        // The data folder has to be set before the import, as the command receives only the TXA
        // path and two streams and no store. A failed ASSERT here keeps the test body from
        // running.
        platform::setDataFolder(s.folder());
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(import::runImportCommand(test::samplePath(QStringLiteral("clientes.txa")), o, e), 0)
            << err.toStdString();
    }
};

} // namespace

TEST_F(Recorrido, TheTitleDraggedInTheDesignerPrintsWhereItWasDropped)
{
    s.customers(12);
    designer::LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    // indexOf counts from 0 and gives -1 for a missing name, while the list counts rows from 1.
    // Adding 1 therefore yields the row, or 0 when the report is absent, which the next check
    // catches.
    const int fila = int(abm.names().indexOf(QStringLiteral("LClientes"))) + 1;
    ASSERT_GT(fila, 0);
    abm.window().setListSelection(designer::listados::LIST, fila);
    QTest::mouseClick(abm.window().widget(designer::listados::CHANGE), Qt::LeftButton);
    designer::LISTADOSUPD *d = abm.designer();
    ASSERT_NE(d, nullptr);
    auto &w = d->window();
    ASSERT_EQ(w.text(designer::reporte::tab(1)), QStringLiteral("HEADER"));

    // The title's entry: stored at 10, 20 mm.
    store::QControlesEntry titulo;
    // The entry is copied, so its key is still at hand after the designer has closed. There is no
    // break: if several entries matched, the last would be used.
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i)
        if (s.ws.QCONTROLES.at(i).TEXTO.clip() == QLatin1String("INTERNO") &&
            s.ws.QCONTROLES.at(i).TIPOCONTROL == "T")
            titulo = s.ws.QCONTROLES.at(i);
    ASSERT_NE(titulo.REGION, 0);
    ASSERT_EQ(titulo.POSICIONX, 10);
    ASSERT_EQ(titulo.POSICIONY, 20);

    // Dragged 30 units right and 6 down in three moves.
    const test::Raton raton{w};
    // The press lands slightly inside the title's corner. Each point is mapped through the
    // widget's place at that moment, so it stays the intended window point even if the widget has
    // moved under the mouse.
    const int r = titulo.REGION;
    const int mx = w.x(r) + 4, my = w.y(r) + 2;
    QWidget *k = w.widget(r);
    QTest::mousePress(k, Qt::LeftButton, {}, raton.at(r, mx, my));
    for (int paso = 1; paso <= 3; ++paso)
        QTest::mouseMove(k, raton.at(r, mx + 10 * paso, my + 2 * paso));
    QTest::mouseRelease(k, Qt::LeftButton, {}, raton.at(r, mx + 30, my + 6));
    // The offset between stored place and mouse is fixed at the press and added to the release
    // point. For mx = 20: difEnMM(10, 20) = -3, then 20 + 30 - 3 = 47, and aMM(47) = 28 mm.
    const int32_t x = aMM(mx + 30 + difEnMM(10, mx));
    const int32_t y = aMM(my + 6 + difEnMM(20, my));
    // Guards the checks below: if the expected place equalled the old one, a title that never
    // moved would pass them.
    EXPECT_NE(x, 10);
    EXPECT_NE(y, 20);

    QTest::mouseClick(w.widget(designer::reporte::OKBUTTON), Qt::LeftButton);
    // Read before the events are processed, since after that the list has let go of the designer
    // and d must not be used.
    ASSERT_TRUE(d->saved());
    QApplication::processEvents();
    EXPECT_EQ(abm.designer(), nullptr);

    // The control's number in the report, from its stored row.
    s.dic.DVLISTCOMPONENTES.clear();
    s.dic.DVLICO.IDLISTADOFINAL = titulo.IDLISTADOFINAL;
    ASSERT_EQ(s.dic.DVLISTCOMPONENTES.fetch(s.dic.DVLICO.KEY01), 0);
    EXPECT_EQ(s.dic.DVLICO.X, x);
    EXPECT_EQ(s.dic.DVLICO.Y, y);
    // Printed items carry this number, so it is what links the stored row to the items on a page.
    const int numero = s.dic.DVLICO.IDSECCION;

    reports::ListadoClientes job(reports::varianteLCLIENTES(), s.dir.path());
    std::vector<platform::report::Page> pages;
    ASSERT_TRUE(
        platform::report::runJob(job, [&](platform::report::Page &&p) { pages.push_back(std::move(p)); }).ok);
    ASSERT_FALSE(pages.empty());
    for (const platform::report::Page &p : pages) {
        const auto items = p.itemsOf(numero);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.front()->text, QStringLiteral("INTERNO"));
        EXPECT_EQ(items.front()->rect.topLeft(), QPointF(x, y)) << "page " << p.number;
        // Dragging changes the place only; the size must stay as it was.
        EXPECT_EQ(items.front()->rect.size(), QSizeF(30, 4));
    }
}

// Hide the title "INTERNO", give "RAZONSOCIAL" another text and font, move the
// detail field of the locality, accept, print to PDF: each page shows exactly those
// changes, and importing the same export again keeps them.
TEST_F(Recorrido, HiddenRetitledAndMovedControlsPrintAsDesignedAndSurviveAReimport)
{
    const QString txa = test::samplePath(QStringLiteral("clientes.txa"));
    s.customers(40);
    // The baseline has to be printed before the designer touches the store, because every later
    // comparison is made against it.
    const std::vector<platform::report::Page> antes = imprimo(s.dir.path());
    ASSERT_FALSE(antes.empty());

    designer::LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    abm.window().setListSelection(designer::listados::LIST,
                                  int(abm.names().indexOf(QStringLiteral("LClientes"))) + 1);
    QTest::mouseClick(abm.window().widget(designer::listados::CHANGE), Qt::LeftButton);
    designer::LISTADOSUPD *d = abm.designer();
    ASSERT_NE(d, nullptr);
    auto &w = d->window();
    const test::Raton raton{w};
    // These copies hold the identifiers and places from before the changes. They are needed later,
    // when "RAZONSOCIAL" can no longer be found by its text.
    const store::QControlesEntry interno = entrada(s.ws, "T", QStringLiteral("INTERNO"));
    const store::QControlesEntry razon = entrada(s.ws, "T", QStringLiteral("RAZONSOCIAL"));
    const store::QControlesEntry localidad = entrada(s.ws, "V", QStringLiteral("CLI:LOCALIDAD"));
    ASSERT_NE(interno.REGION, 0);
    ASSERT_NE(razon.REGION, 0);

    // "Borrar Control" on INTERNO, from the popup menu of a right click.
    test::elijoDelMenu(raton, interno.REGION, w.x(interno.REGION) + 2, w.y(interno.REGION) + 2,
                       QStringLiteral("Borrar Control"));
    ASSERT_FALSE(w.exists(interno.REGION));

    // A double click on RAZONSOCIAL: a new text and, with "Fuente", a new font.
    QString familia = QStringLiteral("DejaVu Serif");
    // Falls back to the application's own family where the font is not installed, so the typeface
    // asked for is also the one the printed page can be checked against.
    if (!QFontDatabase::families().contains(familia))
        familia = QApplication::font().family();
    QFont fuente(familia, 12);
    fuente.setBold(true);
    // Set up before the double click, because the dialog holds up the test until it closes. For
    // the same reason the inner handler is set up before "Fuente" is pressed.
    whenModal([&](QWidget *dlg) {
        for (QLineEdit *l : dlg->findChildren<QLineEdit *>())
            if (l->isVisible() && l->text() == QStringLiteral("RAZONSOCIAL"))
                l->setText(QStringLiteral("RAZÓN SOCIAL"));
        whenModal([&](QWidget *f) {
            f->findChild<QFontDialog *>()->setCurrentFont(fuente);
            qobject_cast<QDialog *>(f)->accept();
        });
        pulso(dlg, QStringLiteral("Fuente"));
        pulso(dlg, QStringLiteral("Aceptar"));
    });
    // A double click acts only when a control is current, so a plain click comes first, as on a
    // real screen.
    raton.click(razon.REGION);
    QTest::mouseDClick(w.widget(razon.REGION), Qt::LeftButton, {},
                       raton.at(razon.REGION, w.x(razon.REGION) + 2, w.y(razon.REGION) + 2));
    const store::QControlesEntry razonNueva = entrada(s.ws, "T", QStringLiteral("RAZÓN SOCIAL"));
    ASSERT_NE(razonNueva.REGION, 0);
    EXPECT_EQ(w.text(razonNueva.CONTROL), QStringLiteral("RAZÓN SOCIAL"));

    // The detail field of the locality, dragged 20 units left on the detail's tab.
    auto *bar = static_cast<QTabWidget *>(w.widget(designer::reporte::SHEETAREA))->tabBar();
    // tabIndex counts from 1 and QTabBar from 0, hence the - 1.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(w.tabIndex(designer::reporte::tab(2)) - 1).center());
    QApplication::processEvents();
    const int r = entrada(s.ws, "V", QStringLiteral("CLI:LOCALIDAD")).REGION;
    ASSERT_NE(r, 0);
    const int mx = w.x(r) + 4, my = w.y(r) + 2;
    QWidget *k = w.widget(r);
    QTest::mousePress(k, Qt::LeftButton, {}, raton.at(r, mx, my));
    QTest::mouseMove(k, raton.at(r, mx - 10, my));
    QTest::mouseMove(k, raton.at(r, mx - 20, my));
    QTest::mouseRelease(k, Qt::LeftButton, {}, raton.at(r, mx - 20, my));
    // 20 units at 0.6 mm each: 12 mm to the left, give or take the truncations.
    const int32_t x = entrada(s.ws, "V", QStringLiteral("CLI:LOCALIDAD")).POSICIONX;
    const int32_t y = entrada(s.ws, "V", QStringLiteral("CLI:LOCALIDAD")).POSICIONY;
    EXPECT_LE(std::abs(localidad.POSICIONX - 12 - x), 1) << x;
    // A drag with no vertical travel must give the same millimetres back. By the formulas above,
    // stored 10 pressed at 18 gives -8 / 6 = -1, then 17, then 102 / 10 = 10.
    EXPECT_EQ(y, localidad.POSICIONY);

    QTest::mouseClick(w.widget(designer::reporte::OKBUTTON), Qt::LeftButton);
    ASSERT_TRUE(d->saved());
    QApplication::processEvents();

    // Turns an entry's identifier into the number its printed items carry, reading the stored row.
    auto numero = [&](int32_t id) {
        s.dic.DVLISTCOMPONENTES.clear();
        s.dic.DVLICO.IDLISTADOFINAL = id;
        EXPECT_EQ(s.dic.DVLISTCOMPONENTES.fetch(s.dic.DVLICO.KEY01), 0);
        return int(s.dic.DVLICO.IDSECCION);
    };
    const int nInterno = numero(interno.IDLISTADOFINAL), nRazon = numero(razon.IDLISTADOFINAL),
              nLocalidad = numero(localidad.IDLISTADOFINAL);

    // What each page shows now: the three changes, everything else as before.
    auto comparo = [&](const std::vector<platform::report::Page> &ahora, const char *cuando) {
        ASSERT_EQ(ahora.size(), antes.size()) << cuando;
        for (size_t p = 0; p < ahora.size(); ++p) {
            EXPECT_TRUE(ahora[p].itemsOf(nInterno).empty()) << cuando << " page " << p + 1;
            const auto titulos = ahora[p].itemsOf(nRazon);
            ASSERT_EQ(titulos.size(), 1u) << cuando;
            EXPECT_EQ(titulos[0]->text, QStringLiteral("RAZÓN SOCIAL")) << cuando;
            EXPECT_EQ(titulos[0]->font.typeface, familia) << cuando;
            EXPECT_EQ(titulos[0]->font.size, 12) << cuando;
            EXPECT_EQ(titulos[0]->rect, antes[p].itemsOf(nRazon)[0]->rect) << cuando;
            const auto campos = ahora[p].itemsOf(nLocalidad), antesCampos = antes[p].itemsOf(nLocalidad);
            ASSERT_EQ(campos.size(), antesCampos.size()) << cuando;
            ASSERT_FALSE(campos.empty());
            for (size_t i = 0; i < campos.size(); ++i) {
                EXPECT_EQ(campos[i]->text, antesCampos[i]->text) << cuando;
                // Each detail line on the page must shift by exactly the stored difference: a
                // field stored 12 mm further left prints 12 less in x on every line.
                EXPECT_EQ(campos[i]->rect.x() - antesCampos[i]->rect.x(), x - localidad.POSICIONX) << cuando;
                EXPECT_EQ(campos[i]->rect.y() - antesCampos[i]->rect.y(), y - localidad.POSICIONY) << cuando;
            }
            // The remaining items are joined in page order, so a changed order fails as well as a
            // changed item.
            QStringList resto, restoAntes;
            for (const auto &i : ahora[p].items)
                if (i.control != nInterno && i.control != nRazon && i.control != nLocalidad)
                    resto << vista(i);
            for (const auto &i : antes[p].items)
                if (i.control != nInterno && i.control != nRazon && i.control != nLocalidad)
                    restoAntes << vista(i);
            EXPECT_EQ(resto.join(QLatin1Char('\n')).toStdString(),
                      restoAntes.join(QLatin1Char('\n')).toStdString())
                << cuando << " page " << p + 1;
        }
    };
    const std::vector<platform::report::Page> despues = imprimo(s.dir.path());
    comparo(despues, "after the designer");

    platform::report::PdfOutput pdf(s.dir.filePath(QStringLiteral("LClientes.pdf")));
    for (const platform::report::Page &p : despues)
        ASSERT_TRUE(pdf.add(p)) << pdf.error().toStdString();
    // The file's size is checked only after finish has succeeded.
    ASSERT_TRUE(pdf.finish()) << pdf.error().toStdString();
    EXPECT_GT(QFileInfo(s.dir.filePath(QStringLiteral("LClientes.pdf"))).size(), 1000);
    // Optional copy for looking at by eye. QFile::copy does not overwrite, so an existing file at
    // that path stays as it is.
    if (const QByteArray keep = qgetenv("DORVEL_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(s.dir.filePath(QStringLiteral("LClientes.pdf")), QString::fromLocal8Bit(keep));

    QString out, err;
    QTextStream o(&out), e(&err);
    // The second import runs over the edited store. The same numbers and the same baseline are
    // used again, so it must keep both the changes and the controls' numbering.
    ASSERT_EQ(import::runImportCommand(txa, o, e), 0) << err.toStdString();
    comparo(imprimo(s.dir.path()), "after importing again");
}
