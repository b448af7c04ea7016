// "Exportar diseño..." and "Importar diseño..." of "Listados", through the real file
// dialogs, message boxes and the summary window.
#include "designer/exportodiseno.h"
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "import/archivodiseno.h"
#include "modal.h"
#include "store.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
using dorvel::test::Store;

namespace {

// The tests below count on LClientes being row 1 of the list and on the exact text of its
// CLI:RAZONSOCIAL line, which one of them looks up with indexOf to replace it. Changing that line
// here means changing it there too.
const QStringList TXA = {
    "[PROCEDURE]",
    "NAME LClientes",
    "[REPORT]",
    "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),THOUS",
    "  HEADER,AT(1000,500,6000,1000),USE(?Header)",
    "    STRING('Clientes'),AT(2000,100,3000,250),USE(?Titulo),CENTER",
    "  END",
    "  Detalle DETAIL,AT(,,6000,300),USE(?Detalle)",
    "    STRING(@n8),AT(0,0,800,200),USE(CLI:INTERNO)",
    "    STRING(@s30),AT(900,0,3000,200),USE(CLI:RAZONSOCIAL)",
    "  END",
    "END",
    "[END]",
    "[PROCEDURE]",
    "NAME LOtro",
    "[REPORT]",
    "Report REPORT,AT(0,0,6000,9000),THOUS",
    "  Linea DETAIL,AT(,,6000,300),USE(?Linea)",
    "    STRING(@s10),AT(0,0,800,200),USE(CLI:CUIT)",
    "  END",
    "END",
    "[END]",
};

// What the user answered and saw, in order.
struct Visto {
    // Each text stays empty until a handler fills it, so an expectation on one also proves that
    // its dialog came up.
    QString tituloArchivo, nombreOfrecido;
    QStringList filtros;
    QString mensaje;
    QString tituloResumen;
    std::vector<QStringList> filas;
};

// Answers the file dialog with `path` (cancels it when empty); then, when `despues`
// is given, the modal window that follows.
void respondoArchivo(Visto &v, const QString &path, std::function<void(QWidget *)> despues = {})
{
    // The handler runs after this function has returned, once the click opens the dialog. So
    // `path` and `despues` are copied, while `v` is held by reference and must outlive the click.
    // An ASSERT in here leaves only the handler, not the test.
    test::whenModal([&v, path, despues](QWidget *m) {
        auto *d = qobject_cast<QFileDialog *>(m);
        ASSERT_NE(d, nullptr);
        v.tituloArchivo = d->windowTitle();
        v.filtros = d->nameFilters();
        // "fileNameEdit" is the object name inside Qt's own file dialog. A native dialog has no
        // such child, and nombreOfrecido would then stay empty.
        if (auto *nombre = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            v.nombreOfrecido = nombre->text();
        // A cancelled dialog returns before `despues` is armed, so no handler is left waiting for
        // a window that is not expected.
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        // Armed before the accept, because accepting lets the code under test go on to its next
        // modal window, which needs its answer ready.
        if (despues)
            test::whenModal(despues, d);
        d->selectFile(path);
        // QFileDialog::accept is protected, while QDialog::accept is public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog *>(d)->accept();
    });
}

std::function<void(QWidget *)> leoMensaje(Visto &v, const QString &captura)
{
    // The returned handler keeps a reference to `v`, so the Visto has to live until the message
    // has been answered.
    return [&v, captura](QWidget *m) {
        auto *box = qobject_cast<QMessageBox *>(m);
        ASSERT_NE(box, nullptr);
        v.mensaje = box->text();
        test::shot(*box, captura);
        box->accept();
    };
}

// Reads the summary window and closes it with "Cerrar".
std::function<void(QWidget *)> leoResumen(Visto &v)
{
    return [&v](QWidget *m) {
        v.tituloResumen = m->windowTitle();
        auto *lista = m->findChild<QTreeWidget *>();
        ASSERT_NE(lista, nullptr);
        // Rows are appended to `filas`, so a Visto serves one summary; reused for a second, it
        // would hold the rows of both.
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            QStringList fila;
            for (int c = 0; c < lista->columnCount(); ++c)
                fila << lista->topLevelItem(i)->text(c).trimmed();
            v.filas.push_back(fila);
        }
        // Pending layout and show events run first, since the visibility of the bars depends on
        // them. The check then climbs from a bar to its container and on to the area, so only the
        // bars of a QScrollArea count; the tree's own bars may show.
        QApplication::processEvents();
        // A window that fits shows no scroll bars.
        for (QScrollBar *b : m->findChildren<QScrollBar *>())
            if (b->parentWidget() && b->parentWidget()->parentWidget() &&
                qobject_cast<QScrollArea *>(b->parentWidget()->parentWidget()))
                EXPECT_FALSE(b->isVisible());
        // The picture is taken before the button closes the window.
        test::shot(*m, QStringLiteral("importar-diseno-resumen"));
        test::pulso(m, QStringLiteral("&Cerrar"));
    };
}

// Returns the first LClientes control whose USE, clipped, equals `uso`. The store is a parameter
// because the tests read both the importing store and the one that makes the file.
store::DvlicoRecord fila(const Store &s, const QString &uso)
{
    for (const store::DvlicoRecord &r : s.controls(QStringLiteral("LClientes")))
        if (r.USE.clip() == uso)
            return r;
    // A missing row is a non-fatal failure: the caller goes on with a default record, and its own
    // expectations may then fail as well.
    ADD_FAILURE() << "no row " << uso.toStdString();
    return {};
}

// Each test gets a fresh `s`, already holding the two reports of TXA, and a temporary folder for
// layout files that is deleted with the fixture.
class ExportoDiseno : public ::testing::Test {
  protected:
    Store s;
    QTemporaryDir carpeta;

    void SetUp() override { ASSERT_TRUE(s.importTxa(s.txa(TXA)).exito()); }

    // A layout file made in another store of the same export, where the title was
    // moved; `cambio` changes that store's TXA first.
    QString disenoDeOtroAlmacen(const QStringList &txa = TXA)
    {
        // This store ends with the function; only the file written to `carpeta` outlives it. Its
        // title goes from the 2000 of the TXA to 2600 and gets another font, two values that can
        // be told apart in `s` after an import.
        Store otro;
        EXPECT_TRUE(otro.importTxa(otro.txa(txa)).exito());
        store::DvlicoRecord r = fila(otro, "?Titulo");
        r.X = 2600;
        r.LETRA = "Courier New";
        otro.rewrite(r);
        const QString archivo = carpeta.filePath("LClientes.json");
        QString motivo;
        // EXPECT and not ASSERT, since gtest's fatal assertions need a function that returns void.
        EXPECT_TRUE(import::exportoDiseno(otro.dic, "LClientes", archivo, motivo)) << motivo.toStdString();
        return archivo;
    }
};

} // namespace

TEST_F(ExportoDiseno, ExportarWritesTheSelectedReportWhereTheUserChose)
{
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    QTest::qWaitForWindowExposed(w.widget());
    QApplication::processEvents();
    test::shot(*w.widget(), QStringLiteral("listados"));
    // List rows count from 1, and row 1 is LClientes, as the name offered by the dialog confirms
    // further down.
    w.setListSelection(listados::LIST, 1);
    const QString archivo = carpeta.filePath("copia.json");
    Visto v;
    // The answers must be in place before the click, because the click is what brings up the
    // dialogs.
    respondoArchivo(v, archivo, leoMensaje(v, QStringLiteral("exportar-diseno-hecho")));
    QTest::mouseClick(w.widget(listados::EXPORT), Qt::LeftButton);
    EXPECT_EQ(v.tituloArchivo, "Exportar diseño");
    EXPECT_EQ(v.nombreOfrecido, "LClientes.json");
    EXPECT_EQ(v.filtros, QStringList{"Diseño (*.json)"});
    EXPECT_EQ(v.mensaje, QStringLiteral("El diseño de LClientes quedó en %1.").arg(archivo));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    import::ArchivoDiseno d;
    QString motivo;
    // Reading the file back with the import's own reader shows that an export can be imported,
    // beyond the file merely existing.
    ASSERT_TRUE(import::leoDiseno(f.readAll(), d, motivo)) << motivo.toStdString();
    EXPECT_EQ(d.pagina.NOMBRELISTADO, "LClientes");
    EXPECT_EQ(d.controles.size(), s.controls("LClientes").size());

    // Cancelled, nothing is written and nothing said.
    Visto cancelado;
    respondoArchivo(cancelado, QString());
    QTest::mouseClick(w.widget(listados::EXPORT), Qt::LeftButton);
    EXPECT_EQ(cancelado.tituloArchivo, "Exportar diseño");
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList{"copia.json"});
}

TEST_F(ExportoDiseno, ImportarCarriesTheFileAndShowsWhatBecameOfEachControl)
{
    // The other store's export has a control this one lacks, and lacks one of this one's.
    QStringList otraTxa = TXA;
    // With this swap the file carries CLI:DOMICILIO, unknown to `s`, and lacks CLI:RAZONSOCIAL,
    // which `s` has: one mismatch in each direction.
    otraTxa.replace(otraTxa.indexOf("    STRING(@s30),AT(900,0,3000,200),USE(CLI:RAZONSOCIAL)"),
                    "    STRING(@s30),AT(900,0,3000,200),USE(CLI:DOMICILIO)");
    const QString archivo = disenoDeOtroAlmacen(otraTxa);
    // Taken before the click so that the comparison at the end covers whatever the import wrote.
    const QStringList antes = s.dump();

    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    Visto v;
    respondoArchivo(v, archivo, leoResumen(v));
    QTest::mouseClick(w.widget(listados::IMPORT), Qt::LeftButton);
    EXPECT_EQ(v.tituloArchivo, "Importar diseño");
    EXPECT_EQ(v.filtros, QStringList{"Diseño (*.json *.JSON)"});
    EXPECT_EQ(v.tituloResumen, "Diseño importado: LClientes");
    // Only controls without a counterpart are listed. ?Titulo and CLI:INTERNO are in both the file
    // and the report, so they give no row.
    ASSERT_EQ(v.filas.size(), 2u);
    EXPECT_EQ(v.filas[0], (QStringList{"Detalle", "CLI:DOMICILIO", "Sin control",
                                       "este listado no lo tiene; su diseño no se llevó"}));
    EXPECT_EQ(v.filas[1], (QStringList{"Detalle", "CLI:RAZONSOCIAL", "Sin diseño",
                                       "el archivo no lo trae; queda como estaba"}));
    EXPECT_EQ(fila(s, "?Titulo").X, 2600);
    EXPECT_EQ(fila(s, "?Titulo").LETRA, "Courier New");
    // The title's new place and font are in a single row, so two entries mean that no other row
    // was touched, including that of CLI:RAZONSOCIAL.
    EXPECT_EQ(Store::changed(antes, s.dump()).size(), 2); // one row, before and after
}

TEST_F(ExportoDiseno, ImportarABadFileOrABusyReportSaysWhyAndWritesNothing)
{
    const QStringList antes = s.dump();
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();

    // The format name is given but the version is 7, and the message has to name that number as
    // well as the path.
    const QString malo =
        test::writeFile(carpeta, "malo.json", "{\"formato\": \"dorvel-diseno\", \"version\": 7}");
    Visto v;
    respondoArchivo(v, malo, leoMensaje(v, QStringLiteral("importar-diseno-version")));
    QTest::mouseClick(w.widget(listados::IMPORT), Qt::LeftButton);
    EXPECT_TRUE(v.mensaje.startsWith(QStringLiteral("%1 no es un diseño que se pueda importar").arg(malo)))
        << v.mensaje.toStdString();
    EXPECT_TRUE(v.mensaje.contains("versión 7 del formato")) << v.mensaje.toStdString();
    EXPECT_EQ(s.dump(), antes);

    // The report open in a designer of another list.
    const QString archivo = disenoDeOtroAlmacen();
    // The second list shares the dictionary but has a working set of its own, so its designer does
    // not load its controls into the one the first list uses.
    store::WorkingSet otroWs;
    LISTADOSABM otra(s.dic, otroWs);
    otra.open();
    otra.window().setListSelection(listados::LIST, 1);
    QTest::mouseClick(otra.window().widget(listados::CHANGE), Qt::LeftButton);
    ASSERT_NE(otra.designer(), nullptr);
    Visto ocupado;
    // The file is a valid one here, so the refusal can come only from the report being open in the
    // other list's designer.
    respondoArchivo(ocupado, archivo, leoMensaje(ocupado, QStringLiteral("importar-diseno-ocupado")));
    QTest::mouseClick(w.widget(listados::IMPORT), Qt::LeftButton);
    EXPECT_TRUE(ocupado.mensaje.contains("El listado LClientes se está modificando en otra ventana"))
        << ocupado.mensaje.toStdString();
    EXPECT_EQ(s.dump(), antes);
    otra.designer()->cancelar();
}

TEST(ResumenDiseno, NamesEveryControlThatFoundNothingAndSaysWhenAllDid)
{
    import::RESUMENDISENO r;
    // The summary is filled by hand, with no store or window. The total of controls is porTexto +
    // porUso: here 3 + 0 gives "3 con el diseño del archivo", and no mention of names while porUso
    // is 0.
    r.listado = "LClientes";
    r.archivo = "/d/l.json";
    r.porTexto = 3;
    r.seccionesIguales = 1;
    EXPECT_EQ(lineasResumenDiseno(r), (QStringList{"Del archivo /d/l.json al listado LClientes.",
                                                   "Controles: 3 con el diseño del archivo, 0 cambiados.",
                                                   "Cada control del archivo encontró el suyo.",
                                                   "Página: igual. Secciones: 0 cambiadas, 1 igual."}));
    // With nothing to report the list still gets one row, "Completo", instead of being empty.
    EXPECT_EQ(filasResumenDiseno(r).size(), 1u);
    EXPECT_EQ(filasResumenDiseno(r)[0][2], "Completo");
    r.listaPorUso = {{"HEADER", "?Titulo"}};
    r.sinControl = {{"Detalle", "CLI:A"}};
    r.sinDiseno = {{"Detalle", "CLI:B"}};
    r.seccionesSinBanda = {"PIE"};
    // Now 3 + 1 gives 4, with "(1 por su nombre)" added, and a single change turns "cambiados"
    // into "cambiado".
    r.porUso = 1;
    r.cambiados = 1;
    r.paginaCambiada = true;
    EXPECT_EQ(
        lineasResumenDiseno(r).mid(1),
        (QStringList{"Controles: 4 con el diseño del archivo (1 por su nombre), 1 cambiado.",
                     "1 del archivo no encontró control; 1 del listado quedó como estaba, sin diseño en el "
                     "archivo.",
                     "Página: cambiada. Secciones: 0 cambiadas, 1 igual, 1 sin sección en este almacén."}));
    // One entry in each of the four lists gives four rows, in a fixed order: by name, without
    // control, without layout, without section. The "Completo" row is gone.
    const auto filas = filasResumenDiseno(r);
    ASSERT_EQ(filas.size(), 4u);
    EXPECT_EQ(filas[0][2], "Por su nombre");
    EXPECT_EQ(filas[1][2], "Sin control");
    EXPECT_EQ(filas[2][2], "Sin diseño");
    EXPECT_EQ(filas[3], (QStringList{"PIE", "", "Sin sección", "este listado no tiene esa sección"}));
}
