// "Historial..." and "Listados borrados..." of the report list, through the real
// windows: the versions newest first, what changed between any two, the preview of
// one, "Restaurar" asked and done (or not), a deleted report brought back; and the
// designer's "Aceptar" making exactly one version.
#include "designer/borradoscons.h"
#include "designer/historialcons.h"
#include "designer/listadosabm.h"
#include "designer/listadosupd.h"
#include "modal.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/report/previewwindow.h"
#include "platform/storelocation.h"
#include "store.h"
#include "store/guardia.h"
#include "store/historial.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace dorvel;
using namespace dorvel::designer;
namespace files = platform::files;
namespace report = platform::report;

namespace {

// One report of six controls: report, header, title, detail and two fields. The tests lean on its
// values: FAC:CLIENTE starts at X 18 with the picture @s30, so moving it to 30 reads as a change
// from 18 to 30, and the "6" in the history window's controls column is the count of these
// controls.
const QStringList FACTURAS = {
    "[PROCEDURE]",
    "NAME Facturas",
    "[REPORT]",
    "Report REPORT('Facturas'),AT(13,46,190,213),PRE(RPT),PAPER(PAPER:A4),FONT('Arial',10,,),MM",
    "  HEADER,AT(13,15,190,28),USE(?Header)",
    "    STRING('Factura de venta'),AT(50,3,89,8),FONT(,16,,FONT:bold),CENTER,USE(?Titulo)",
    "  END",
    "Detail DETAIL,AT(,,190,7),USE(?Detail)",
    "    STRING(@s30),AT(18,1,76,5),USE(FAC:CLIENTE)",
    "    STRING(@n-12.2),AT(147,1,38,5),RIGHT,USE(FAC:IMPORTE)",
    "  END",
    "END",
    "[END]",
};
// Counts the controls in the order FACTURAS writes them, so one put in ahead of FAC:CLIENTE there
// shifts this number too.
constexpr int CLIENTE = 4; // the control's number in the report: 0 report, 1 header, 2 title, 3 detail

// The cells of a list of a window, row by row.
std::vector<QStringList> celdas(platform::screen::Window &w, int lista)
{
    // If the widget is not a tree, the cast gives null and the loop never starts: the caller sees
    // an empty list, and its size check fails.
    auto *t = qobject_cast<QTreeWidget *>(w.widget(lista));
    std::vector<QStringList> out;
    for (int i = 0; t && i < t->topLevelItemCount(); ++i) {
        QStringList fila;
        // Cells are trimmed, so the expected texts need no padding.
        for (int c = 0; c < t->columnCount(); ++c)
            fila << t->topLevelItem(i)->text(c).trimmed();
        out.push_back(fila);
    }
    return out;
}

// A click on row `fila` (1-based) of a list, as the user makes it.
void clicEnFila(platform::screen::Window &w, int lista, int fila, Qt::KeyboardModifiers teclas = {})
{
    // ASSERT_NE leaves only this helper, not the test that called it; the test goes on with its
    // own checks, without the click.
    auto *t = qobject_cast<QTreeWidget *>(w.widget(lista));
    ASSERT_NE(t, nullptr);
    // visualItemRect answers in the coordinates of the viewport, so the click goes to the viewport
    // and not to the tree. `fila` counts from 1 and topLevelItem from 0.
    const QRect r = t->visualItemRect(t->topLevelItem(fila - 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, teclas, r.center());
}

// The preview windows open now, and the one a worker opens next.
std::vector<report::PreviewWindow *> vistas()
{
    // topLevelWidgets also lists hidden windows, so the visible ones are picked out; a preview
    // that has been closed no longer counts.
    std::vector<report::PreviewWindow *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<report::PreviewWindow *>(w); p && p->isVisible())
            out.push_back(p);
    return out;
}
report::PreviewWindow *esperoVista()
{
    // Whatever is open on entry counts as old, so call this straight after the click that asks for
    // a preview. The window has to appear while the loop below runs the events; when two previews
    // are asked for in turn, the first is already in `antes` and the second is the one returned.
    const auto antes = vistas();
    // The wait is bounded in turns, not in time. If no new window comes, the result is null, which
    // the callers check with ASSERT_NE before using it.
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        for (report::PreviewWindow *v : vistas())
            if (std::find(antes.begin(), antes.end(), v) == antes.end())
                return v;
        // Running the events here lets a window asked for by a worker open in this thread, and the
        // yield gives the worker its chance to run.
        QApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    return nullptr;
}
// What a preview's first page draws, item by item.
QStringList dibujo(const report::PreviewWindow &v)
{
    // One line of text per item, with control, kind, rectangle and text, so two previews compare
    // as plain lists and a failure prints the items that differ. The preview must have at least
    // one page, as front() is taken unchecked.
    QStringList out;
    for (const report::DrawItem &i : v.pages().front().items)
        out << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                   .arg(i.control)
                   .arg(int(i.kind))
                   .arg(i.rect.x())
                   .arg(i.rect.y())
                   .arg(i.rect.width())
                   .arg(i.rect.height())
                   .arg(i.text);
    return out;
}
double xDe(const report::PreviewWindow &v, int control)
{
    // -1 stands for a control that the first page does not draw. That is why a check for 0 or more
    // is enough to tell that the control was drawn.
    const auto items = v.pages().front().itemsOf(control);
    return items.empty() ? -1 : items.front()->rect.x();
}

// Messages told to the user while the object lives.
struct Avisos {
    // One entry per message, so its size is the number of times the user was told something.
    QStringList textos;
    Avisos()
    {
        // The sink keeps a pointer to this object, so it must stay where it was made until its
        // destructor runs.
        platform::ErrorManager::instance().setSink(
            [this](const QString &, const QString &t) { textos << t; });
    }
    // Takes the sink away before `textos` dies; a later message would otherwise be written into a
    // dead object. It goes back to standard error, not to a sink set earlier, so two of these
    // should not be nested.
    ~Avisos() { platform::ErrorManager::instance().useStandardError(); }
};

// Each test starts from a new store holding the single report Facturas, whose import is already
// version 1. Windows write through `s`, and the helpers read the history and the current rows back
// from it, so a test can compare what a window shows with what was stored.
class Historial : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // If the import fails, the fatal assertion in SetUp keeps googletest from running the test
        // body, and TearDown still runs.
        ASSERT_TRUE(s.importTxa(s.txa(FACTURAS)).exito());
        platform::setDataFolder(s.folder());
        platform::setStoreLocation(s.location());
    }
    void TearDown() override
    {
        platform::setStoreLocation(QString());
        // vistas() hands over a list of its own, so closing windows while walking it is harmless.
        // Previews are top-level windows and would otherwise stay open into the next test.
        for (report::PreviewWindow *v : vistas())
            v->close();
        QApplication::processEvents();
    }

    // Three versions: the import's, the client moved, its picture widened.
    void tresVersiones()
    {
        // The expected results are the version numbers: 2 for the move, 3 for the picture. The
        // second call passes 30 again, so X stays put and only the picture changes. Hence 1 to 2
        // is one change, 2 to 3 is one, and 1 to 3 is two.
        ASSERT_EQ(s.saveMoved(QStringLiteral("Facturas"), QStringLiteral("FAC:CLIENTE"), 30), 2);
        ASSERT_EQ(s.saveMoved(QStringLiteral("Facturas"), QStringLiteral("FAC:CLIENTE"), 30,
                              QStringLiteral("@s40")),
                  3);
    }
    QList<store::VersionListado> versiones()
    {
        // A new store::Historial for each question, so the answer does not come from the object
        // that the window under test is using.
        store::Historial h(s.dic);
        return h.versiones(QStringLiteral("Facturas"));
    }
    store::FilasDeListado version(int n)
    {
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function that
        // returns void. When the read fails, the test is marked as failed with the history's own
        // error text, and `f` is returned as it stands.
        store::Historial h(s.dic);
        store::FilasDeListado f;
        EXPECT_TRUE(h.leo(QStringLiteral("Facturas"), n, f)) << h.error().toStdString();
        return f;
    }
    store::FilasDeListado actuales()
    {
        store::Historial h(s.dic);
        return h.actuales(QStringLiteral("Facturas"));
    }
    // The report list with its history window open on Facturas.
    HistorialCons &abroHistorial(LISTADOSABM &abm)
    {
        // The history is opened as the user does it: choose the row, then click the button. Rows
        // of the list count from 1, hence the + 1 on indexOf. The reference returned is good only
        // while that window is open; once it is closed, abm.historial() is null.
        abm.open();
        abm.window().setListSelection(listados::LIST,
                                      int(abm.names().indexOf(QStringLiteral("Facturas"))) + 1);
        QTest::mouseClick(abm.window().widget(listados::HISTORY), Qt::LeftButton);
        EXPECT_NE(abm.historial(), nullptr);
        return *abm.historial();
    }

    // The one store behind the fixture: windows take its dictionary and working set, and dump()
    // gives its contents as text to compare before and after.
    test::Store s;
};

// Checks the columns in order: number, date, count of controls, who and what. It then checks the
// state the window opens in, and that closing it gives the report list back to the user.
TEST_F(Historial, TheWindowListsTheVersionsNewestFirstWithWhenWhoAndWhat)
{
    tresVersiones();
    LISTADOSABM abm(s.dic, s.ws);
    HistorialCons &h = abroHistorial(abm);
    auto &w = h.window();
    EXPECT_FALSE(abm.window().widget()->isEnabled()) << "the list waits for the history window";
    EXPECT_EQ(w.widget()->windowTitle(), QStringLiteral("Historial de Facturas"));
    const auto filas = celdas(w, historial::VERSIONES);
    ASSERT_EQ(filas.size(), 3u);
    // Built from the same two functions that know the user and the computer, so the test passes on
    // any machine. When the user has no name, the column is expected to say "otro usuario".
    const QString quien =
        (store::usuarioActual().isEmpty() ? QStringLiteral("otro usuario") : store::usuarioActual()) +
        QStringLiteral(" en ") + store::equipoActual();
    // Only the shape of the date is checked, day/month/year and hour:minute, since the moment of
    // saving differs in each run.
    const QRegularExpression fecha(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    const QStringList numeros{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")};
    const QStringList ques{QStringLiteral("Aceptar"), QStringLiteral("Aceptar"),
                           QStringLiteral("Importar prueba.txa")};
    // The expected lists are written newest first, as the rows are: row 0 is version 3, and the
    // last row is version 1, which names the imported file.
    for (size_t i = 0; i < filas.size(); ++i) {
        EXPECT_EQ(filas[i][0], numeros[qsizetype(i)]);
        EXPECT_TRUE(fecha.match(filas[i][1]).hasMatch()) << filas[i][1].toStdString();
        EXPECT_EQ(filas[i][2], QStringLiteral("6")) << "controls of the version";
        EXPECT_EQ(filas[i][3], quien);
        EXPECT_EQ(filas[i][4], ques[qsizetype(i)]);
    }
    // The newest is chosen: what changed in it; the layout now cannot be restored onto itself.
    EXPECT_EQ(h.elegidas(), QList<int>{3});
    // Version 3 is the layout the report has now, so there is nothing to restore, but it can still
    // be previewed.
    EXPECT_FALSE(w.enabled(historial::RESTAURAR));
    EXPECT_TRUE(w.enabled(historial::VISTAPREVIA));
    test::shot(*w.widget(), QStringLiteral("historial"));
    QTest::mouseClick(w.widget(historial::CERRAR), Qt::LeftButton);
    // The click only starts the closing; the events have to run before the list drops its pointer
    // and is enabled again.
    QApplication::processEvents();
    EXPECT_EQ(abm.historial(), nullptr);
    EXPECT_TRUE(abm.window().widget()->isEnabled());
}

TEST_F(Historial, OneVersionChosenShowsWhatChangedInItAndTwoWhatChangedBetweenThem)
{
    tresVersiones();
    LISTADOSABM abm(s.dic, s.ws);
    HistorialCons &h = abroHistorial(abm);
    auto &w = h.window();
    // Rows are newest first, so with three versions row n is version 4 - n: row 1 is version 3 and
    // row 3 is version 1.
    struct Caso {
        std::vector<int> filas; // clicked in this order, the later ones with Ctrl
        QString titulo;
        std::vector<QStringList> cambios;
    };
    // {1, 3} picks versions 3 and 1, {3, 2} picks versions 1 and 2; both titles still go from the
    // lower number to the higher. {3} alone is the oldest version, with nothing before it, so its
    // list of changes is empty.
    const std::vector<Caso> casos = {
        {{1},
         QStringLiteral("De la versión 2 a la 3: 1 cambio."),
         {{QStringLiteral("FAC:CLIENTE"), QStringLiteral("Detail"), QStringLiteral("PICTURE"),
           QStringLiteral("@s30"), QStringLiteral("@s40")}}},
        {{2},
         QStringLiteral("De la versión 1 a la 2: 1 cambio."),
         {{QStringLiteral("FAC:CLIENTE"), QStringLiteral("Detail"), QStringLiteral("X"), QStringLiteral("18"),
           QStringLiteral("30")}}},
        // Two, whichever is clicked first: from the older to the newer.
        {{1, 3},
         QStringLiteral("De la versión 1 a la 3: 2 cambios."),
         {{QStringLiteral("FAC:CLIENTE"), QStringLiteral("Detail"), QStringLiteral("X"), QStringLiteral("18"),
           QStringLiteral("30")},
          {QStringLiteral("FAC:CLIENTE"), QStringLiteral("Detail"), QStringLiteral("PICTURE"),
           QStringLiteral("@s30"), QStringLiteral("@s40")}}},
        {{3, 2},
         QStringLiteral("De la versión 1 a la 2: 1 cambio."),
         {{QStringLiteral("FAC:CLIENTE"), QStringLiteral("Detail"), QStringLiteral("X"), QStringLiteral("18"),
           QStringLiteral("30")}}},
        {{3},
         QStringLiteral("La versión 1 es la más vieja que se guarda: no hay otra antes con que compararla."),
         {}},
    };
    for (const Caso &c : casos) {
        // The first click goes without Ctrl and so replaces whatever the previous case left
        // chosen; the later ones add to it. This keeps the cases independent of their order.
        for (size_t i = 0; i < c.filas.size(); ++i)
            clicEnFila(w, historial::VERSIONES, c.filas[i], i ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(w.text(historial::TITULOCAMBIOS), c.titulo);
        // Rows are compared in order too: for versions 1 to 3, X has to come before PICTURE.
        EXPECT_EQ(celdas(w, historial::CAMBIOS), c.cambios) << c.titulo.toStdString();
        // Restoring takes one version, and never the layout now.
        EXPECT_EQ(w.enabled(historial::RESTAURAR), c.filas.size() == 1 && c.filas[0] != 1)
            << c.titulo.toStdString();
        if (c.filas == std::vector<int>{1, 3})
            test::shot(*w.widget(), QStringLiteral("historial-dos"));
    }
}

// Restaurar answered with "Restaurar" (true) or "Cancelar" (false).
class HistorialRestaurar : public Historial, public ::testing::WithParamInterface<bool> {};

// Runs once per answer. Cancelled, the store and the window must be as before; confirmed, the old
// layout comes back as a new version on top, and the versions already there stay.
TEST_P(HistorialRestaurar, AsksAndConfirmedPutsBackExactlyThatVersionAsOneMoreCancelledWritesNothing)
{
    const bool confirmo = GetParam();
    {
        tresVersiones();
        LISTADOSABM abm(s.dic, s.ws);
        HistorialCons &h = abroHistorial(abm);
        auto &w = h.window();
        // Row 3 of three is version 1, the import.
        clicEnFila(w, historial::VERSIONES, 3);
        ASSERT_TRUE(w.enabled(historial::RESTAURAR));
        // Taken before the question is asked, so that "Cancelar" can be held to leaving the whole
        // store unchanged, not just the report's rows.
        const QStringList antes = s.dump();
        QString pregunta;
        // The answer is set up before the click, because the click does not return until the
        // message box has been closed.
        test::whenModal([&](QWidget *m) {
            // Text and informative text are joined with a line break, which is why the expected
            // question below has one in its middle.
            if (auto *box = qobject_cast<QMessageBox *>(m))
                pregunta = box->text() + u'\n' + box->informativeText();
            test::shot(*m, QStringLiteral("historial-restaurar"));
            test::pulso(m, confirmo ? QStringLiteral("&Restaurar") : QStringLiteral("Cancelar"));
        });
        QTest::mouseClick(w.widget(historial::RESTAURAR), Qt::LeftButton);
        EXPECT_TRUE(pregunta.contains(QStringLiteral(
            "¿Restaurar la versión 1 de Facturas?\nLa versión 1 es la de «Importar prueba.txa»")))
            << pregunta.toStdString();
        // The question has to name both the version in use now, 3, and the one that restoring
        // would make, 4.
        EXPECT_TRUE(pregunta.contains(QStringLiteral("versión 3")) &&
                    pregunta.contains(QStringLiteral("versión 4")))
            << pregunta.toStdString();
        if (!confirmo) {
            EXPECT_EQ(s.dump(), antes);
            EXPECT_EQ(versiones().size(), 3);
            EXPECT_EQ(celdas(w, historial::VERSIONES).size(), 3u);
            return;
        }
        // The rows of version 1, as one more version that the window shows at the top.
        EXPECT_TRUE(actuales() == version(1));
        // Four and not three: restoring adds a version and removes none, so the layout it replaced
        // can still be reached.
        const auto vs = versiones();
        ASSERT_EQ(vs.size(), 4);
        EXPECT_EQ(vs.front().que, QStringLiteral("Restaurar versión 1"));
        const auto filas = celdas(w, historial::VERSIONES);
        ASSERT_EQ(filas.size(), 4u);
        EXPECT_EQ(filas[0][0], QStringLiteral("4"));
        EXPECT_EQ(filas[0][4], QStringLiteral("Restaurar versión 1"));
        // The window moves its choice to the new version by itself. The two changes from 3 to 4
        // are those of tresVersiones undone: X from 30 to 18 and the picture from @s40 to @s30.
        EXPECT_EQ(h.elegidas(), QList<int>{4});
        EXPECT_EQ(w.text(historial::TITULOCAMBIOS), QStringLiteral("De la versión 3 a la 4: 2 cambios."));
        // The report prints now as version 1 printed: the list's preview of the stored
        // layout draws what the history's preview of version 1 draws.
        abm.vistaPrevia();
        // Waited for before the second preview is asked for; `guardada` is then already open, and
        // the next wait can only return the other window.
        report::PreviewWindow *guardada = esperoVista();
        ASSERT_NE(guardada, nullptr);
        // The restore has pushed every row down by one, so version 1 is now row 4.
        clicEnFila(w, historial::VERSIONES, 4);
        QTest::mouseClick(w.widget(historial::VISTAPREVIA), Qt::LeftButton);
        report::PreviewWindow *primera = esperoVista();
        ASSERT_NE(primera, nullptr);
        EXPECT_TRUE(primera->windowTitle().contains(QStringLiteral("versión 1")));
        // Without this, two previews that draw nothing would compare as equal.
        EXPECT_FALSE(dibujo(*guardada).isEmpty());
        EXPECT_EQ(dibujo(*guardada), dibujo(*primera));
        // And it can be undone the same way: version 3 back as version 5.
        clicEnFila(w, historial::VERSIONES, 2);
        // The rows are now 4, 3, 2, 1, so the row 2 just clicked is version 3. The handler set
        // earlier served the first question; this one needs its own.
        test::whenModal([](QWidget *m) { test::pulso(m, QStringLiteral("&Restaurar")); });
        QTest::mouseClick(w.widget(historial::RESTAURAR), Qt::LeftButton);
        EXPECT_TRUE(actuales() == version(3));
        EXPECT_EQ(versiones().size(), 5);
    }
}

// The name function makes the cases end in /Cancelar and /Restaurar instead of /0 and /1.
// googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Respuestas, HistorialRestaurar, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Restaurar" : "Cancelar";
                         });

// A report is claimed by whoever has it open in a designer. Both ways of holding the claim are
// tried, and each must stop the restore with its own message and leave the store as it was.
TEST_F(Historial, RestaurarIsRefusedWhileTheReportIsOpenInADesignerHereOrOnAnotherDesktop)
{
    tresVersiones();
    for (const bool aqui : {true, false}) {
        SCOPED_TRACE(aqui ? "here" : "another desktop");
        // Here: another report list of the program has it in its designer.
        store::WorkingSet otroWs;
        // The second list gets a working set of its own, so the designer it opens does not load
        // its controls into the one `abm` uses.
        LISTADOSABM otra(s.dic, otroWs);
        otra.open();
        // A separate context on the same location plays the other desktop. `claim` is declared
        // after it and so is released before the context it was built on goes away.
        files::Context ctx(s.location());
        std::unique_ptr<store::Guardia> claim;
        if (aqui) {
            otra.abroDisenador(QStringLiteral("Facturas"));
            ASSERT_NE(otra.designer(), nullptr);
        } else {
            claim = std::make_unique<store::Guardia>(ctx);
            // 0 means the claim was granted; without it the restore below would have nothing to be
            // refused by.
            ASSERT_EQ(claim->tomo(QStringLiteral("Facturas")), 0);
        }
        LISTADOSABM abm(s.dic, s.ws);
        HistorialCons &h = abroHistorial(abm);
        // Version 1 is not the current layout, so the button is enabled and the refusal has to
        // come from the click itself.
        clicEnFila(h.window(), historial::VERSIONES, 3);
        const QStringList antes = s.dump();
        QString dicho;
        test::whenModal([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m))
                dicho = box->text();
            test::pulso(m, QStringLiteral("Aceptar"));
        });
        QTest::mouseClick(h.window().widget(historial::RESTAURAR), Qt::LeftButton);
        EXPECT_TRUE(dicho.contains(aqui ? QStringLiteral("se está modificando en otra ventana")
                                        : QStringLiteral("está abierto en el diseñador de")))
            << dicho.toStdString();
        EXPECT_EQ(s.dump(), antes);
        EXPECT_EQ(versiones().size(), 3);
        // Only the "here" turn has a designer open. It is cancelled and its events are run before
        // `otra` and its working set go out of scope at the end of the turn.
        if (otra.designer()) {
            QTest::mouseClick(otra.designer()->window().widget(reporte::CANCELBUTTON), Qt::LeftButton);
            QApplication::processEvents();
        }
    }
}

TEST_F(Historial, ThePreviewShowsTheChosenVersionFromTheHistoryAndWritesNothing)
{
    tresVersiones();
    LISTADOSABM abm(s.dic, s.ws);
    HistorialCons &h = abroHistorial(abm);
    auto &w = h.window();
    // The layout now: the client at 30 mm.
    QTest::mouseClick(w.widget(historial::VISTAPREVIA), Qt::LeftButton);
    // No row has been clicked yet: the window opens with the newest version chosen, so this is
    // version 3.
    report::PreviewWindow *ahora = esperoVista();
    ASSERT_NE(ahora, nullptr);
    EXPECT_TRUE(ahora->windowTitle().contains(QStringLiteral("versión 3")))
        << ahora->windowTitle().toStdString();
    // Kept as a reference, because what the page shows includes more than the control's own X.
    // Only differences are compared: 30 - 18 gives the 12 below.
    const double x3 = xDe(*ahora, CLIENTE);
    // Version 1: at 18 mm, 12 mm further left, though the store holds version 3.
    const QStringList antes = s.dump();
    clicEnFila(w, historial::VERSIONES, 3);
    QTest::mouseClick(w.widget(historial::VISTAPREVIA), Qt::LeftButton);
    report::PreviewWindow *primera = esperoVista();
    ASSERT_NE(primera, nullptr);
    EXPECT_DOUBLE_EQ(xDe(*primera, CLIENTE), x3 - 12);
    // Ctrl+P, as in the designer: version 2, the client at 30 mm again.
    clicEnFila(w, historial::VERSIONES, 2);
    // The key goes to the list, which has the chosen row. Versions 2 and 3 both have the client at
    // X 30, so the position cannot tell them apart; the window title does.
    QTest::keyClick(w.widget(historial::VERSIONES), Qt::Key_P, Qt::ControlModifier);
    report::PreviewWindow *segunda = esperoVista();
    ASSERT_NE(segunda, nullptr);
    EXPECT_TRUE(segunda->windowTitle().contains(QStringLiteral("versión 2")))
        << segunda->windowTitle().toStdString();
    EXPECT_DOUBLE_EQ(xDe(*segunda, CLIENTE), x3);
    EXPECT_EQ(s.dump(), antes);
}

// Deleting is itself a version: three layouts, then "Borrar" as number 4, then the restore as
// number 5. The test follows the report out of the list and back into it.
TEST_F(Historial, ADeletedReportComesBackFromListadosBorradosWithItsLastLayout)
{
    tresVersiones();
    // Kept from before the deletion, as the rows that the restore must reproduce exactly.
    const store::FilasDeListado antesDeBorrar = actuales();
    LISTADOSABM abm(s.dic, s.ws);
    abm.open();
    auto &w = abm.window();
    w.setListSelection(listados::LIST, 1);
    QTest::mouseClick(w.widget(listados::DELETE), Qt::LeftButton);
    ASSERT_TRUE(abm.names().isEmpty());

    QTest::mouseClick(w.widget(listados::DELETED), Qt::LeftButton);
    ASSERT_NE(abm.borrados(), nullptr);
    BorradosCons &b = *abm.borrados();
    const auto filas = celdas(b.window(), borrados::LISTA);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0][0], QStringLiteral("Facturas"));
    // Only the computer is checked here; the user's name in front of it may be anything.
    EXPECT_TRUE(filas[0][2].endsWith(QStringLiteral(" en ") + store::equipoActual()))
        << filas[0][2].toStdString();
    // The column names the last version that has a layout, 3, and not the deletion that came after
    // it.
    EXPECT_EQ(filas[0][3], QStringLiteral("versión 3 (Aceptar)"));
    test::shot(*b.window().widget(), QStringLiteral("listados-borrados"));

    // Its history shows the deletion, and its versions can still be seen.
    QTest::mouseClick(b.window().widget(borrados::HISTORIAL), Qt::LeftButton);
    ASSERT_NE(b.historial(), nullptr);
    auto &hw = b.historial()->window();
    EXPECT_EQ(celdas(hw, historial::VERSIONES)[0][4], QStringLiteral("Borrar"));
    EXPECT_EQ(hw.text(historial::AYUDA),
              QStringLiteral("4 versiones de Facturas, que está borrado: elija una y «Restaurar» lo trae de "
                             "vuelta con ella."));
    // The newest row is chosen on opening, and here that is the deletion, so both buttons start
    // disabled.
    EXPECT_FALSE(hw.enabled(historial::RESTAURAR)) << "the deletion has no layout to restore";
    EXPECT_FALSE(hw.enabled(historial::VISTAPREVIA));
    clicEnFila(hw, historial::VERSIONES, 2);
    // Row 2 is version 3, the last layout. For a live report the latest layout cannot be restored;
    // for a deleted one it can, since no current layout matches it.
    EXPECT_TRUE(hw.enabled(historial::RESTAURAR));
    test::shot(*hw.widget(), QStringLiteral("historial-borrado"));
    QTest::mouseClick(hw.widget(historial::VISTAPREVIA), Qt::LeftButton);
    report::PreviewWindow *vista = esperoVista();
    ASSERT_NE(vista, nullptr) << "a deleted report's version previews from the history alone";
    // xDe gives -1 for a control that is not drawn, so this proves that the client is on the page.
    EXPECT_GE(xDe(*vista, CLIENTE), 0);
    QTest::mouseClick(hw.widget(historial::CERRAR), Qt::LeftButton);
    QApplication::processEvents();

    QString pregunta;
    test::whenModal([&](QWidget *m) {
        if (auto *box = qobject_cast<QMessageBox *>(m))
            pregunta = box->text() + u'\n' + box->informativeText();
        test::shot(*m, QStringLiteral("listados-borrados-restaurar"));
        test::pulso(m, QStringLiteral("&Restaurar"));
    });
    // Restoring from this list asks for no version: it takes the last layout, which is why the new
    // version is named "Restaurar versión 3".
    QTest::mouseClick(b.window().widget(borrados::RESTAURAR), Qt::LeftButton);
    EXPECT_TRUE(pregunta.contains(QStringLiteral("¿Traer de vuelta el listado Facturas?")))
        << pregunta.toStdString();
    EXPECT_TRUE(actuales() == antesDeBorrar);
    const auto vs = versiones();
    ASSERT_EQ(vs.size(), 5);
    EXPECT_EQ(vs.front().que, QStringLiteral("Restaurar versión 3"));
    EXPECT_TRUE(celdas(b.window(), borrados::LISTA).empty());
    // The report list heard of it.
    EXPECT_EQ(abm.names(), QStringList{QStringLiteral("Facturas")});
    // Esc closes it, as any window.
    QTest::keyClick(b.window().widget(borrados::LISTA), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(abm.borrados(), nullptr);
}

// The designer's own save, through the real window.
TEST_F(Historial, AceptarMakesExactlyOneVersionAndAceptarWithoutChangesNone)
{
    // One whole session of the designer: load the report, move the client by `dx`, press Aceptar.
    // The move is written straight into the working set instead of being dragged. With `dx` 0 the
    // loop is skipped and the save runs with nothing changed.
    const auto aceptoMoviendo = [this](int dx) {
        s.choose("Facturas");
        LISTADOSUPD d(s.dic, s.ws);
        d.open();
        QApplication::processEvents();
        for (int i = 1; dx && i <= s.ws.QCONTROLES.records(); ++i) {
            // get() brings row i, counted from 1, into QCONT; the change there reaches the queue
            // only with put().
            s.ws.QCONTROLES.get(i);
            if (s.ws.QCONT.NOMBRE.clip() == QLatin1String("FAC:CLIENTE")) {
                s.ws.QCONT.POSICIONX += dx;
                s.ws.QCONTROLES.put();
            }
        }
        QTest::mouseClick(d.window().widget(reporte::OKBUTTON), Qt::LeftButton);
        EXPECT_TRUE(d.saved());
    };
    aceptoMoviendo(10);
    auto vs = versiones();
    ASSERT_EQ(vs.size(), 2);
    EXPECT_EQ(vs.front().que, QStringLiteral("Aceptar"));
    EXPECT_TRUE(version(2) == actuales());
    // Each change becomes a line such as FAC:CLIENTE|Detail|X|18|28, so a list of them compares,
    // and prints on failure, as text.
    const auto enTexto = [](const QList<store::Cambio> &cambios) {
        QStringList out;
        for (const store::Cambio &c : cambios)
            out << QStringList{c.uso, c.banda, c.campo, c.antes, c.despues}.join(u'|');
        return out;
    };
    // (The first save also writes the report row's band kind, which the import leaves blank.)
    EXPECT_TRUE(enTexto(store::comparo(version(1), version(2)))
                    .contains(QStringLiteral("FAC:CLIENTE|Detail|X|18|28")));
    aceptoMoviendo(0);
    EXPECT_EQ(versiones().size(), 2) << "a save that changes nothing makes no version";
    // 28 - 10 is 18, the position of the import. It still makes a version, because what counts is
    // the difference from the version just before, not from an older one.
    aceptoMoviendo(-10);
    EXPECT_EQ(versiones().size(), 3);
    EXPECT_TRUE(version(3) == actuales());
    // The whole list is compared this time: the band kind was written by the first save, so X is
    // the only change left.
    EXPECT_EQ(enTexto(store::comparo(version(2), version(3))),
              QStringList{QStringLiteral("FAC:CLIENTE|Detail|X|28|18")});
}

// A save that fails writes no version (the version is in the save's transaction);
// the next one that goes through writes exactly one.
TEST_F(Historial, AnAceptarThatFailsMakesNoVersion)
{
    s.choose("Facturas");
    {
        LISTADOSUPD d(s.dic, s.ws);
        d.open();
        auto &q = s.ws.QCONTROLES;
        // Every control is moved, so the save has something to write for every row, including the
        // one about to be removed.
        for (int i = 1; i <= q.records(); ++i) {
            q.get(i);
            s.ws.QCONT.POSICIONX += 10;
            q.put();
        }
        // The last row of the working set has gone from the table meanwhile.
        q.get(q.records());
        // The row is removed directly in the table, looked up by the key that QCONT holds after
        // the last get(). The designer still has it in its queue and finds out only when it saves.
        auto &archivo = s.dic.DVLISTCOMPONENTES;
        archivo.clear();
        archivo.rec.IDLISTADOFINAL = s.ws.QCONT.IDLISTADOFINAL;
        ASSERT_EQ(archivo.fetch(archivo.rec.KEY01), files::NoError);
        ASSERT_EQ(archivo.remove(), files::NoError);
        // Taken after the removal, so the comparison below shows just what the failed save did:
        // none of the moved rows may remain written.
        const store::FilasDeListado antes = actuales();
        Avisos avisos;
        QTest::mouseClick(d.window().widget(reporte::OKBUTTON), Qt::LeftButton);
        EXPECT_FALSE(d.saved());
        EXPECT_EQ(avisos.textos.size(), 1) << avisos.textos.join(u'\n').toStdString();
        EXPECT_TRUE(actuales() == antes);
        // Only the version of the import is left, since the one of the failed save was undone with
        // it.
        EXPECT_EQ(versiones().size(), 1);
    }
    // The report is chosen and opened again, so the new designer loads the rows that are really in
    // the table, without the removed one, and its save can go through.
    s.choose("Facturas");
    LISTADOSUPD d(s.dic, s.ws);
    d.open();
    for (int i = 1; i <= s.ws.QCONTROLES.records(); ++i) {
        s.ws.QCONTROLES.get(i);
        if (s.ws.QCONT.NOMBRE.clip() == QLatin1String("FAC:CLIENTE")) {
            s.ws.QCONT.POSICIONX += 10;
            s.ws.QCONTROLES.put();
        }
    }
    QTest::mouseClick(d.window().widget(reporte::OKBUTTON), Qt::LeftButton);
    ASSERT_TRUE(d.saved());
    ASSERT_EQ(versiones().size(), 2);
    EXPECT_TRUE(version(2) == actuales());
}

// A history file that is damaged or missing: every "Aceptar" still saves.  A
// damaged one is told once in the run, not at every save, and keeps nothing; a
// missing one is made again, and the report starts over from its rows, untold.
TEST_F(Historial, ADamagedOrMissingHistoryFileNeverStopsAceptar)
{
    if (test::Store::onServer())
        GTEST_SKIP() << "the server keeps the history in a table of its own, not a file";
    // `avisos` counts the messages over all three saves together, not per save.
    struct Caso {
        const char *nombre;
        bool danado;
        int avisos;
        QStringList ques; // the versions kept after three saves, newest first
    };
    const QString aceptar = QStringLiteral("Aceptar");
    // Damaged: one message and no versions at all. Missing: no message and four versions, one per
    // save plus "Diseño anterior al historial", the layout that was there before the first of
    // them.
    const std::vector<Caso> casos = {
        {"damaged", true, 1, {}},
        {"missing", false, 0, {aceptar, aceptar, aceptar, QStringLiteral("Diseño anterior al historial")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // A store for each case instead of the fixture's, because the state of the history file
        // has to be arranged before the report is saved in it.
        test::Store t;
        const QString archivo = QDir(t.folder()).filePath(QStringLiteral("DVListHistoria.sqlite"));
        // A SQLite database starts with a fixed header, and a file full of 'x' has none, so it
        // cannot be opened as one. It is put there before the report's rows are written.
        if (c.danado)
            t.file(QStringLiteral("DVListHistoria.sqlite"), QByteArray(4096, 'x'));
        t.report(QStringLiteral("Facturas"));
        t.band(QStringLiteral("Facturas"), QStringLiteral("HEADER"), QStringLiteral("H"), 1000);
        t.control(QStringLiteral("Facturas"), QStringLiteral("HEADER"), QStringLiteral("T"), 10, 20, 300, 100,
                  QStringLiteral("?Titulo"), QStringLiteral("Título"));
        // Removed after the rows are in place: the report exists, but nothing is known of its
        // past.
        if (!c.danado)
            QFile::remove(archivo);
        // Confirms the starting point: the damaged file is still there after the rows were
        // written, and the missing one really is missing.
        ASSERT_EQ(QFile::exists(archivo), c.danado);
        // Lives across the three saves, which is what shows that the damage is told once and not
        // each time.
        Avisos avisos;
        // The moves add up, as each designer starts from what the one before stored: 10 becomes
        // 20, then 40, then 70.
        for (int dx : {10, 20, 30}) {
            t.choose("Facturas");
            LISTADOSUPD d(t.dic, t.ws);
            d.open();
            for (int i = 1; i <= t.ws.QCONTROLES.records(); ++i) {
                t.ws.QCONTROLES.get(i);
                if (t.ws.QCONT.NOMBRE.clip() == QLatin1String("?Titulo")) {
                    t.ws.QCONT.POSICIONX += dx;
                    t.ws.QCONTROLES.put();
                }
            }
            QTest::mouseClick(d.window().widget(reporte::OKBUTTON), Qt::LeftButton);
            EXPECT_TRUE(d.saved()) << dx;
        }
        // 10 + 60 is reached only if all three saves were written and each began from the last; a
        // lost one would leave a smaller X.
        for (const store::DvlicoRecord &r : t.controls(QStringLiteral("Facturas")))
            if (r.USE.clip() == QLatin1String("?Titulo"))
                EXPECT_EQ(r.X, 10 + 60);
        // ASSERT, because the first message is read next and has to exist.
        ASSERT_EQ(avisos.textos.size(), c.avisos) << avisos.textos.join(u'\n').toStdString();
        if (c.avisos)
            EXPECT_TRUE(
                avisos.textos[0].contains(QStringLiteral("No se está guardando el historial de los diseños")))
                << avisos.textos[0].toStdString();
        // Read again from the files on disk.
        files::Context ctx(t.folder());
        // A second context and dictionary, so the versions come from what was written to disk and
        // not from anything the designers' dictionary still holds.
        store::Dictionary dic(ctx);
        QStringList ques;
        store::Historial h(dic);
        for (const store::VersionListado &v : h.versiones(QStringLiteral("Facturas")))
            ques << v.que;
        EXPECT_EQ(ques, c.ques);
    }
}

} // namespace
