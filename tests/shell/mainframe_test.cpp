// The frame "Dorvel": its menu, toolbar, status texts, tool starts and notifications.
#include "designer/listadosabm.h"
#include "import/iniciotxa.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/frame/frame.h"
#include "platform/screen/window.h"
#include "platform/storelocation.h"
#include "shell/mainframe.h"
#include "store/workingset/workingset.h"
#include "testsupport.h"

#include "platform/toolwindow.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dorvel;

namespace {
// The texts of the actions in their order, without separators, so that a separator moved or added
// in a menu does not break the comparison.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        if (!a->isSeparator())
            out << a->text();
    return out;
}
} // namespace

TEST(MainFrame, HasExactlyTheMenuAndToolbarOfTheProgram)
{
    // With no tools given, the frame must still show its whole menu and toolbar: they do not
    // depend on which tools are connected.
    auto frame = shell::makeMainFrame({});
    QMainWindow *w = frame->window();
    EXPECT_EQ(w->windowTitle(), "Dorvel");
    const QList<QAction *> bar = w->menuBar()->actions();
    EXPECT_EQ(texts(bar), (QStringList{"Archivo", "Leer TXA", "Editar Listados", "Listados"}));
    ASSERT_TRUE(bar[0]->menu());
    EXPECT_EQ(texts(bar[0]->menu()->actions()), (QStringList{"&Print Setup ...", "E&xit"}));
    EXPECT_EQ(bar[0]->menu()->actions()[0]->statusTip(), "Setup printer");
    EXPECT_EQ(bar[0]->menu()->actions()[1]->statusTip(), "Exit this application");
    ASSERT_TRUE(bar[3]->menu());
    EXPECT_EQ(texts(bar[3]->menu()->actions()),
              (QStringList{"Listado de Clientesen Pulgadas", "Listado de Clientes en MM"}));
    QStringList buttons;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        buttons << b->text();
    // The whole list is compared, so an extra button anywhere in the window fails the test as much
    // as a missing one.
    EXPECT_EQ(buttons, (QStringList{"Leer TXA", "Editar Listados"}));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST(MainFrame, EachEntryStartsItsToolAgainAndAgain)
{
    int imports = 0, lists = 0, inches = 0, mm = 0;
    shell::Tools tools;
    // Each tool is replaced by a counter, so the test sees which entry starts which tool without
    // opening any window.
    tools.PROCESOTXA = [&] { ++imports; };
    tools.LISTADOSABM = [&] { ++lists; };
    tools.LCLIENTES = [&] { ++inches; };
    tools.LCLIENTESMM = [&] { ++mm; };
    auto frame = shell::makeMainFrame(tools);
    QStringList messages;
    // Collects what would be reported as errors. The function keeps a reference to the local list,
    // so it has to be taken out again before the test ends.
    platform::ErrorManager::instance().setSink([&](const QString &, const QString &t) { messages << t; });
    for (const char *entry : {"Leer TXA", "Leer TXA", "Editar Listados", "Listado de Clientesen Pulgadas",
                              "Listado de Clientes en MM"})
        EXPECT_TRUE(frame->choose(entry));
    // Toolbar buttons, by a real click.
    for (QPushButton *b : frame->window()->findChildren<QPushButton *>())
        QTest::mouseClick(b, Qt::LeftButton);
    platform::ErrorManager::instance().useStandardError();
    // Leer TXA is chosen twice in the menu and clicked once, which makes 3; Editar Listados once
    // each way, 2. The two client reports have no button and stay at 1.
    EXPECT_EQ(imports, 3);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(inches, 1);
    EXPECT_EQ(mm, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST(MainFrame, NotificationZeroKeepsTheFrameOpenAnyOtherCodeClosesIt)
{
    auto frame = shell::makeMainFrame({});
    frame->open();
    // The three arguments are a code, a thread and a parameter, and they end up in store::GLO.
    // Code 0 passes the values on and lets the frame stay.
    frame->notify(0, 11, 5);
    QApplication::processEvents();
    EXPECT_TRUE(frame->isOpen());
    EXPECT_EQ(store::GLO.THREAD, 11);
    EXPECT_EQ(store::GLO.PARAMETRO, 5);
    // Queued, so that it is delivered once run is turning the event loop. A direct call would
    // close the frame before run had started.
    QMetaObject::invokeMethod(
        frame->window(), [&] { frame->notify(3, 12, 0); }, Qt::QueuedConnection);
    // Returns because the queued code 3 closes the frame; if it did not, the test would hang here.
    frame->run();
    EXPECT_FALSE(frame->isOpen());
    EXPECT_EQ(store::GLO.CODIGO, 3);
}

TEST(MainFrame, AToolWindowOpensInsideTheFrameAndItsFrameGoesWhenItCloses)
{
    auto frame = shell::makeMainFrame({});
    frame->open();
    auto *mdi = frame->window()->findChild<QMdiArea *>();
    ASSERT_TRUE(mdi);
    // A guarded pointer, since closing the tool may also destroy it.
    QPointer<QWidget> tool = new QWidget;
    tool->resize(200, 100);
    platform::showToolWindow(tool);
    EXPECT_EQ(mdi->subWindowList().size(), 1);
    tool->close();
    // An object released with deleteLater goes when its deferred delete event is handled, so those
    // events are sent explicitly on each try while waiting for the sub-window to disappear.
    EXPECT_TRUE(QTest::qWaitFor([mdi] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mdi->subWindowList().isEmpty();
    }));

    // A tool window deleted outright takes its sub-window with it too.
    auto *other = new QWidget;
    platform::showToolWindow(other);
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    delete other;
    EXPECT_TRUE(QTest::qWaitFor([mdi] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mdi->subWindowList().isEmpty();
    }));
    frame->close();
}

TEST(MainFrame, AToolOpenedOverAMaximisedOneIsNotMaximisedToo)
{
    auto frame = shell::makeMainFrame({});
    frame->open();
    auto *mdi = frame->window()->findChild<QMdiArea *>();
    ASSERT_TRUE(mdi);
    auto *preview = new QWidget;
    platform::showToolWindow(preview);
    // QMdiArea by default hands the maximised state on to the next window that becomes active.
    // This sets up that situation for the tool opened next.
    mdi->subWindowList().front()->showMaximized();
    auto *tool = new QWidget;
    // A window of fixed size would look wrong stretched over the area, which is why it must not
    // take over the state.
    tool->setFixedSize(300, 200);
    platform::showToolWindow(tool);
    QApplication::processEvents();
    ASSERT_EQ(mdi->subWindowList().size(), 2);
    // With no order given the list is in order of creation, so back is the tool just opened.
    EXPECT_FALSE(mdi->subWindowList().back()->isMaximized());
    EXPECT_EQ(mdi->activeSubWindow(), mdi->subWindowList().back());
    frame->close();
}

// A tool that refuses to close while another one is open, as a report list
// waits for its designer; it hears of the other's close through a queued call.
class Espera : public QWidget {
  public:
    // While this is true the widget refuses to close.
    bool esperando = true;

  protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (esperando)
            e->ignore();
        else
            e->accept();
    }
};
// The other half of the pair: it accepts its own close and afterwards releases the waiting Espera.
class Avisa : public QWidget {
  public:
    QPointer<Espera> lista;

  protected:
    void closeEvent(QCloseEvent *e) override
    {
        e->accept();
        // The release is queued and so happens after this close event has returned. Whoever closes
        // the tools one right after the other finds the list still refusing, unless it lets the
        // event loop turn in between.
        QMetaObject::invokeMethod(
            qApp,
            [l = lista] {
                if (l)
                    l->esperando = false;
            },
            Qt::QueuedConnection);
    }
};

TEST(MainFrame, ExitRefusedByTheNewestToolLeavesTheOthersOpen)
{
    auto frame = shell::makeMainFrame({});
    frame->open();
    auto *mdi = frame->window()->findChild<QMdiArea *>();
    QPointer<QWidget> primera = new QWidget;
    platform::showToolWindow(primera);
    // Opened last, so it is the first to be asked on exit. Its refusal has to stop the exit before
    // the older tool is touched.
    auto *guarda = new Espera; // keeps unsaved work
    platform::showToolWindow(guarda);
    frame->window()->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame->isOpen());
    EXPECT_EQ(mdi->subWindowList().size(), 2);
    // Counting sub-windows is not enough, since a closed tool could still have its sub-window for
    // a moment; it must also be visible.
    EXPECT_TRUE(primera && primera->isVisible());
    // Releases the tool so that the close at the end is not refused.
    guarda->esperando = false;
    frame->close();
}

TEST(MainFrame, ExitClosesAToolThatWaitedForAnotherInOneGo)
{
    auto frame = shell::makeMainFrame({});
    frame->open();
    // Opened first and waiting, as a report list with its designer on top.
    auto *lista = new Espera;
    platform::showToolWindow(lista);
    auto *disenador = new Avisa;
    disenador->lista = lista;
    platform::showToolWindow(disenador);
    // One single request to leave. The newer tool closes, its queued call releases the list, and
    // the exit must then go on by itself without a second request.
    frame->window()->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isOpen());
}

TEST(MainFrame, LeavingWithAChangedDesignerAsksThenClosesItAndItsList)
{
    QTemporaryDir dir;
    platform::setDataFolder(dir.path());
    QString o, e;
    QTextStream so(&o), se(&e);
    // The import gives the list a report to open in the designer.
    ASSERT_EQ(import::runImportCommand(test::samplePath("clientes.txa"), so, se), 0) << e.toStdString();
    auto frame = shell::makeMainFrame({});
    frame->open();
    auto *mdi = frame->window()->findChild<QMdiArea *>();
    designer::startLISTADOSABM();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    // Presses the button as a user would; the designer that opens is then the second sub-window.
    for (QPushButton *b : mdi->subWindowList().front()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("&Cambiar"))
            QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(mdi->subWindowList().size(), 2);
    // A change the designer would save: another paper.
    auto *papel = mdi->subWindowList().back()->findChild<QComboBox *>();
    ASSERT_NE(papel, nullptr);
    // The remainder takes the last entry back to the first, so with two papers or more the choice
    // changes whatever it was: with 5 papers, index 4 becomes 0.
    papel->setCurrentIndex((papel->currentIndex() + 1) % papel->count());

    QString pregunta;
    // Set before the close, because the question blocks that call. The timer fires in the loop of
    // the box, keeps its text for the check below and presses the button by role, which does not
    // depend on its caption.
    QTimer::singleShot(0, [&pregunta] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        pregunta = box->text();
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole)
                b->click();
    });
    frame->window()->close();
    // The designer and its list close through queued steps, each of which may post the next, so
    // several turns are given.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(pregunta.contains(QStringLiteral("LClientes"))) << pregunta.toStdString();
    EXPECT_FALSE(frame->isOpen());
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST(MainFrame, AWindowWhoseFrameClosedWithTheProgramOutlivesItsWidgetsSafely)
{
    auto frame = shell::makeMainFrame({});
    frame->open();
    platform::screen::WindowDescription ventana;
    ventana.width = 100;
    ventana.height = 60;
    ventana.add(platform::screen::ControlKind::Button, 1, 10, 10, 40, 14, QStringLiteral("Aceptar"));
    // The window is a local of the test and lasts until its end, so both the last check and its
    // destructor run after the frame has closed.
    platform::screen::Window w(ventana);
    w.open();
    QApplication::processEvents();
    w.setGeometry(1, 200, 10, 40, 14); // grows the client area later, from the event loop
    frame->window()->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isOpen());
    EXPECT_FALSE(w.isOpen());
}

TEST(MainFrame, TheStatusBarSaysWhichStoreIsOpen)
{
    struct Case {
        QString location;
        QString shown;
    };
    // An empty location means the data folder, whose path varies and is not compared; a server is
    // shown with its full address.
    const QList<Case> cases = {
        {QString(), QStringLiteral("Almacén: carpeta ")},
        {QStringLiteral("postgresql://ana@servidor/listados"),
         QStringLiteral("Almacén: servidor postgresql://ana@servidor/listados")},
    };
    for (const Case &c : cases) {
        // Set before the frame is made, which is when the tests can expect it to be read.
        platform::setStoreLocation(c.location);
        auto frame = shell::makeMainFrame({});
        frame->open();
        auto *label = frame->window()->statusBar()->findChild<QLabel *>(QStringLiteral("permanentStatus"));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->text().startsWith(c.shown)) << label->text().toStdString();
        frame->close();
    }
    platform::setStoreLocation(QString());
}

namespace {
// The sample imported into a fresh data folder, the frame open on it with the
// report list started.
struct FrameConLista {
    // Declared before the frame so that it is destroyed after it: the folder stays while the
    // windows still have its files open.
    QTemporaryDir dir;
    std::unique_ptr<platform::frame::Frame> frame;
    QMdiArea *mdi = nullptr;
    FrameConLista()
    {
        platform::setDataFolder(dir.path());
        QString o, e;
        QTextStream so(&o), se(&e);
        // A constructor cannot use the ASSERT macros of the test library, which return from the
        // function, so a failure here is recorded and the test goes on.
        EXPECT_EQ(import::runImportCommand(test::samplePath("clientes.txa"), so, se), 0) << e.toStdString();
        frame = shell::makeMainFrame({});
        frame->open();
        mdi = frame->window()->findChild<QMdiArea *>();
        designer::startLISTADOSABM();
    }
    // The list is started first and the designer second. Creation order keeps them apart whichever
    // is in front; with the list alone, both functions return the same sub-window.
    QMdiSubWindow *lista() const { return mdi->subWindowList(QMdiArea::CreationOrder).front(); }
    QMdiSubWindow *disenador() const { return mdi->subWindowList(QMdiArea::CreationOrder).back(); }
    // Clicks the button with exactly this text, the & of its shortcut included, and lets the event
    // loop turn so that windows opened or closed by queued calls have settled. If no button has
    // the text, nothing is pressed, so callers check the number of windows afterwards.
    void pulso(QMdiSubWindow *sub, const QString &texto) const
    {
        for (QPushButton *b : sub->findChildren<QPushButton *>())
            if (b->text() == texto)
                QTest::mouseClick(b, Qt::LeftButton);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};
} // namespace

TEST(MainFrame, TheDesignerFillsTheFrameGrownToTheScreenEachTimeItOpens)
{
    FrameConLista f;
    const QSize pantalla = f.frame->window()->screen()->availableGeometry().size();
    // The second round catches sizes or positions left over from the first opening.
    for (int vez = 1; vez <= 2; ++vez) {
        f.pulso(f.lista(), QStringLiteral("&Cambiar"));
        ASSERT_EQ(f.mdi->subWindowList().size(), 2);
        QMdiSubWindow *sub = f.disenador();
        // The frame's decorations count here, so the window as a whole fits the available part of
        // the screen.
        EXPECT_EQ(f.frame->window()->frameGeometry().size(), pantalla) << vez;
        EXPECT_EQ(sub->geometry(), QRect(QPoint(0, 0), f.mdi->viewport()->size()))
            << "the whole designer in sight, from the area's corner, the " << vez << "th time";
        f.pulso(sub, QStringLiteral("Cancelar"));
        ASSERT_EQ(f.mdi->subWindowList().size(), 1);
    }
    f.frame->close();
}

TEST(MainFrame, NoToTheExitQuestionLeavesTheDesignerInFrontOfItsList)
{
    FrameConLista f;
    f.pulso(f.lista(), QStringLiteral("&Cambiar"));
    ASSERT_EQ(f.mdi->subWindowList().size(), 2);
    QMdiSubWindow *disenador = f.disenador(), *lista = f.lista();
    auto *papel = disenador->findChild<QComboBox *>();
    ASSERT_NE(papel, nullptr);
    papel->setCurrentIndex((papel->currentIndex() + 1) % papel->count());
    // The list's frame taken with the mouse brings it in front, disabled as it is.
    f.mdi->setActiveSubWindow(lista);
    // Answers No by role while the question holds up the close below.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::NoRole)
                b->click();
    });
    f.frame->window()->close();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(f.frame->isOpen());
    ASSERT_EQ(f.mdi->subWindowList().size(), 2);
    // In stacking order the last window is the topmost one, so the refused exit has to raise the
    // designer again as well as activate it.
    EXPECT_EQ(f.mdi->subWindowList(QMdiArea::StackingOrder).back(), disenador);
    EXPECT_EQ(f.mdi->activeSubWindow(), disenador);
    EXPECT_FALSE(lista->widget()->isEnabled()) << "the list still waits for its designer";
    f.pulso(disenador, QStringLiteral("Cancelar"));
    f.frame->close();
}
