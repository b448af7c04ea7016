// "Leer TXA" through the real widgets: the file dialog, the progress window and the
// end message, with the import running on its worker thread.
#include "import/iniciotxa.h"
#include "platform/datafolder.h"
#include "platform/storechanges.h"
#include "platform/storelocation.h"
#include "store.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;

using VentanaProceso = dorvel::test::StoreTest;

namespace {

// Hidden windows are skipped, so null means that no window with this title is on screen, whether
// or not its widget still exists.
QWidget *ventanaTitulada(const QString &titulo)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == titulo)
            return w;
    return nullptr;
}

// Message boxes run their own event loop, so they are answered from a timer inside
// it: each one is recorded, grabbed and accepted.
struct Mensajes {
    // Also the sign that a box was answered: espero() waits until this is no longer empty.
    QStringList textos;
    // Name for the picture of each box; when empty, none is taken.
    QString captura;
    QTimer timer;
    explicit Mensajes(QString png = {}) : captura(std::move(png))
    {
        // The timer keeps repeating, since nobody knows when the import will end and open its box.
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The file dialog can be the active modal widget too; the cast lets it pass, so that
            // only message boxes are accepted here.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Text and picture are taken before accept(), which ends the box's event loop and lets
            // its caller go on.
            textos << box->text();
            if (!captura.isEmpty())
                test::shot(*box, captura);
            box->accept();
        });
        timer.start();
    }
    bool espero()
    {
        // qWaitFor keeps the event loop turning, so the timer above and whatever the worker thread
        // posts are still served. False after 60 seconds without a box.
        return QTest::qWaitFor([this] { return !textos.isEmpty(); }, 60000);
    }
};

// Answers the file dialog that startPROCESOTXA opens; records what it offered.
struct Dialogo {
    QString titulo;
    QStringList filtros;
    // Call it just before startPROCESOTXA(): the shot fires once, in the first event loop that
    // runs, and that has to be the dialog's own. An empty path stands for the user cancelling.
    void elijo(const QString &path)
    {
        QTimer::singleShot(0, [this, path] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            titulo = d->windowTitle();
            filtros = d->nameFilters();
            if (path.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog; through the base pointer
            // the call is allowed and, being virtual, still runs the file dialog's version.
            static_cast<QDialog *>(d)->accept();
        });
    }
};

// Each report declares 40 strings, at X 0, 10, ... 390, and no control besides, so n reports store
// n * 40 control rows: 12000 for 300.
QStringList muchosListados(int n)
{
    QStringList l;
    for (int r = 0; r < n; ++r) {
        l << "[PROCEDURE]" << QStringLiteral("NAME Listado%1").arg(r) << "[REPORT]"
          << "Report REPORT,AT(1000,1500,6000,9000),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),THOUS";
        for (int c = 0; c < 40; ++c)
            l << QStringLiteral("  STRING(@s30),AT(%1,0,1000,200),USE(CLI:CAMPO%2)").arg(c * 10).arg(c);
        l << "END"
          << "[END]";
    }
    return l;
}

TEST_F(VentanaProceso, ChoosesTheFileShowsProgressAndEndsWithTheMessage)
{
    // startPROCESOTXA() is given no store, so the test's own must be the default before the call.
    s.useAsDefault();
    const QString txa = s.txa(muchosListados(300), "muchos.txa");

    Mensajes mensajes(QStringLiteral("import-fin"));
    Dialogo dialogo;
    dialogo.elijo(txa);
    // Open report lists hear of the new reports before the end message.
    int avisos = 0;
    bool antesDelMensaje = false;
    const int oyente = platform::subscribeStoreChanges([&] {
        ++avisos;
        // No text recorded yet means that no end box has been answered when the notice comes. Each
        // notice overwrites the flag; the check for a single notice below makes it speak for the
        // whole import.
        antesDelMensaje = mensajes.textos.isEmpty();
    });
    import::startPROCESOTXA();
    EXPECT_EQ(dialogo.titulo, QStringLiteral("Elegir el archivo a procesar"));
    ASSERT_EQ(dialogo.filtros.size(), 1);
    EXPECT_TRUE(dialogo.filtros[0].startsWith(QStringLiteral("Text (")));
    EXPECT_TRUE(dialogo.filtros[0].contains(QStringLiteral("*.TXA")));
    EXPECT_TRUE(dialogo.filtros[0].contains(QStringLiteral("*.txa")));

    // The call has returned while the import runs: the progress window is up.
    QWidget *progreso = ventanaTitulada(QStringLiteral("Procesando..."));
    ASSERT_NE(progreso, nullptr);
    test::shot(*progreso, QStringLiteral("import-procesando"));

    ASSERT_TRUE(mensajes.espero());
    EXPECT_EQ(mensajes.textos, QStringList{QStringLiteral("Proceso finalizado con éxito")});
    // The progress window may still be up when the end message is answered, so its going is waited
    // for, not checked at once.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return ventanaTitulada(QStringLiteral("Procesando...")) == nullptr; }, 5000));
    EXPECT_EQ(s.pageCount(), 300);
    EXPECT_EQ(s.controls().size(), 300 * 40);
    platform::unsubscribeStoreChanges(oyente);
    // One notice for the whole import, not one for each of the 300 reports.
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(antesDelMensaje);
}

TEST_F(VentanaProceso, ClosingTheProgressWindowDoesNotStopTheImport)
{
    s.useAsDefault();
    const QString txa = s.txa(muchosListados(200), "cierro.txa");
    Mensajes mensajes;
    Dialogo dialogo;
    dialogo.elijo(txa);
    import::startPROCESOTXA();
    QWidget *progreso = ventanaTitulada(QStringLiteral("Procesando..."));
    ASSERT_NE(progreso, nullptr);
    // Only the window goes: the end message and the 200 stored pages below show that the import
    // ran on to its end.
    progreso->close();
    ASSERT_TRUE(mensajes.espero());
    EXPECT_EQ(mensajes.textos, QStringList{QStringLiteral("Proceso finalizado con éxito")});
    EXPECT_EQ(s.pageCount(), 200);
}

TEST_F(VentanaProceso, CancellingTheChoiceEndsSilently)
{
    s.useAsDefault();
    Mensajes mensajes;
    Dialogo dialogo;
    dialogo.elijo(QString());
    import::startPROCESOTXA();
    // A window whose opening was merely queued would show up in this pass, so the checks for
    // absence come after it.
    QApplication::processEvents();
    EXPECT_EQ(ventanaTitulada(QStringLiteral("Procesando...")), nullptr);
    EXPECT_TRUE(mensajes.textos.isEmpty());
}

TEST_F(VentanaProceso, AFailureEndsWithTheReasonNotWithSuccess)
{
    s.useAsDefault();
    // A store that cannot be opened: a missing folder, a server nobody answers at.
    if (test::Store::onServer())
        platform::setStoreLocation(QStringLiteral("postgresql://dorvel@/dorvel?host=") + s.folder() +
                                   QStringLiteral("/no-existe"));
    else
        platform::setDataFolder(s.folder() + QStringLiteral("/no-existe"));
    Mensajes mensajes(QStringLiteral("import-fallo"));
    Dialogo dialogo;
    // The export is written to the existing folder, so the file can be chosen as usual and it is
    // the store that fails.
    dialogo.elijo(s.txa({"[REPORT]"}, "uno.txa"));
    import::startPROCESOTXA();
    ASSERT_TRUE(mensajes.espero());
    ASSERT_EQ(mensajes.textos.size(), 1);
    EXPECT_NE(mensajes.textos[0], QStringLiteral("Proceso finalizado con éxito"));
    EXPECT_TRUE(mensajes.textos[0].contains(QStringLiteral("uno.txa"))) << mensajes.textos[0].toStdString();
}

} // namespace

// A second import in which one control has changed its use name leaves the rows of the old name
// orphaned; the end box must count them and its detail window list them.
TEST_F(VentanaProceso, TheEndMessageSumsUpAndItsDetailListsEveryReport)
{
    s.useAsDefault();
    ASSERT_TRUE(s.importTxa(test::samplePath("clientes.txa")).exito());
    QFile f(test::samplePath("clientes.txa"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString v2 = QString::fromUtf8(f.readAll());
    // The line end is part of the pattern, so LF and CRLF files need a replacement each; the one
    // that doesn't fit the sample changes nothing.
    v2.replace(QStringLiteral("USE(?LINE1)\n"), QStringLiteral("USE(?RAYA)\n"));
    v2.replace(QStringLiteral("USE(?LINE1)\r\n"), QStringLiteral("USE(?RAYA)\r\n"));
    const QString txa = s.file("v2.txa", v2.toUtf8());

    QString texto, mas;
    // Mensajes would accept the box; here the detail button has to be pressed instead.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A text already recorded means the box was dealt with, so later ticks don't press the
        // button again.
        if (!box || !texto.isEmpty())
            return;
        texto = box->text();
        mas = box->informativeText();
        test::shot(*box, QStringLiteral("import-fin-resumen"));
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("&Detalle..."))
                b->click();
    });
    timer.start();
    Dialogo dialogo;
    dialogo.elijo(txa);
    import::startPROCESOTXA();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return ventanaTitulada(QStringLiteral("Resumen de la importación")); }, 60000));
    EXPECT_EQ(texto, QStringLiteral("Proceso finalizado con éxito"));
    EXPECT_TRUE(mas.contains(QStringLiteral("2 huérfanos"))) << mas.toStdString();
    QWidget *detalle = ventanaTitulada(QStringLiteral("Resumen de la importación"));
    auto *lista = detalle->findChild<QAbstractItemView *>();
    ASSERT_NE(lista, nullptr);
    // Per report a row, and one per orphan (the line of each report's header).
    EXPECT_EQ(lista->model()->rowCount(), 4);
    // Rows 0 to 3 are two reports and two orphans. Row 1 is an orphan, listed right after its
    // report, with the use name in column 2 and its state in column 3.
    EXPECT_EQ(lista->model()->index(1, 3).data().toString().trimmed(), QStringLiteral("Huérfano"));
    EXPECT_EQ(lista->model()->index(1, 2).data().toString().trimmed(), QStringLiteral("?LINE1"));
    test::shot(*detalle, QStringLiteral("import-resumen"));
    detalle->close();
}
