// A fixed window's client area, entries' maximum length, a modal window over an
// owner, and a string's text kept within its rectangle.
#include "platform/screen/dialogs.h"
#include "platform/screen/window.h"
#include "platform/toolwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace dorvel::platform::screen;

namespace {

// Finds the area by type alone, and gives null when the window has none.
QScrollArea *scrollOf(Window &w)
{
    return w.widget()->findChild<QScrollArea *>();
}

} // namespace

TEST(ScreenDialog, ControlsInsideAFixedWindowBringNoScrollBarsAndOneBeyondItDoes)
{
    // Each case gives the button's right and bottom edges, from which its 40 × 14 rectangle is
    // placed. The edge at 199, 99 starts at 159, 85 and ends one unit inside the window; 230
    // starts at 190 and ends 30 units past the right side, which must bring a bar.
    const struct {
        int right, bottom; // of a button, dialog units, in a 200 × 100 window
        bool scrolls;
    } cases[] = {{199, 99, false}, {196, 50, false}, {100, 97, false}, {230, 50, true}, {100, 130, true}};
    for (const auto &c : cases) {
        WindowDescription s;
        s.width = 200;
        s.height = 100;
        s.add(ControlKind::Button, 1, c.right - 40, c.bottom - 14, 40, 14, QStringLiteral("Cancelar"));
        Window w(s);
        w.open();
        // Bars are shown or hidden during layout, so pending events are handled before their
        // visibility is read.
        QApplication::processEvents();
        QScrollArea *a = scrollOf(w);
        const bool scrolls = a->horizontalScrollBar()->isVisible() || a->verticalScrollBar()->isVisible();
        EXPECT_EQ(scrolls, c.scrolls) << c.right << "," << c.bottom;
        w.close();
    }
}

// A control moved past the window's edge brings the bars it needs, and moved back
// takes them away, laid out as Qt's own layout of the scrolled area lays them out.
TEST(ScreenDialog, ScrollBarsComeAndGoAsAControlMovesPastTheEdgeAndBack)
{
    WindowDescription s;
    s.width = 200;
    s.height = 100;
    s.resizable = true;
    Window w(s);
    const int c = w.create(ControlKind::String);
    w.setText(c, QStringLiteral("Texto"));
    w.unhide(c);
    w.open();
    // AsLaidOut is for a control past one edge alone. One bar takes room from the other direction
    // and may bring the second, so the result is not fixed here but just compared with Qt's own
    // layout.
    enum Bars { None, Both, AsLaidOut };
    const struct {
        int x, y;
        Bars bars;
    } moves[] = {{20, 20, None},   {260, 20, AsLaidOut}, {260, 150, Both},
                 {270, 155, Both}, {20, 150, AsLaidOut}, {20, 20, None}};
    QScrollArea *a = scrollOf(w);
    QScrollBar *across = a->horizontalScrollBar(), *down = a->verticalScrollBar();
    for (const auto &m : moves) {
        w.setGeometry(c, m.x, m.y, 40, 10);
        // Handling one layout event can post another, for example when a new bar shrinks the
        // viewport, so a single pass may stop halfway.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QRect laid = a->viewport()->geometry();
        const bool h = across->isVisible(), v = down->isVisible();
        if (m.bars != AsLaidOut) {
            EXPECT_EQ(h, m.bars == Both) << m.x << "," << m.y;
            EXPECT_EQ(v, m.bars == Both) << m.x << "," << m.y;
        }
        // A layout request makes the scroll area work out its bars again. If the viewport or a bar
        // changes now, the window had left it in a state Qt would not have chosen. sendEvent
        // delivers at once, so the event can live on the stack.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(a, &relayout);
        EXPECT_EQ(a->viewport()->geometry(), laid) << m.x << "," << m.y;
        EXPECT_EQ(across->isVisible(), h) << m.x << "," << m.y;
        EXPECT_EQ(down->isVisible(), v) << m.x << "," << m.y;
    }
}

TEST(ScreenDialog, AnEntryTakesNoMoreThanItsMaximumOfCharacters)
{
    QString v;
    WindowDescription s;
    // The reference points into the description, so the entry is filled in before the window is
    // built from it.
    ControlDescription &e = s.add(ControlKind::Entry, 1, 5, 5, 80, 11);
    e.use = Binding{[&v] { return v; }, [&v](const QString &t) { v = t; }, false};
    e.maxChars = 7;
    Window w(s);
    w.open();
    auto *l = qobject_cast<QLineEdit *>(w.widget(1));
    QTest::keyClicks(l, QStringLiteral("123456789"));
    // Return completes the entry and writes the text through the binding into v; of the nine
    // characters typed, the last two were refused.
    QTest::keyClick(l, Qt::Key_Return);
    EXPECT_EQ(v, QStringLiteral("1234567"));
}

TEST(ScreenDialog, RunOverAnOwnerIsADialogOfItsWindowCentredOnIt)
{
    WindowDescription os;
    os.width = 400;
    os.height = 300;
    Window owner(os);
    owner.open();
    owner.widget()->move(100, 80);
    WindowDescription ds;
    ds.width = 100;
    ds.height = 50;
    ds.add(ControlKind::Button, 1, 5, 5, 40, 14, QStringLiteral("Aceptar"));
    Window dialog(ds);
    // run() returns once the dialog closes, so without this handler the click below would not end
    // it.
    dialog.onEvent([&](const Event &e) {
        if (e.type == EventType::Accepted)
            dialog.close();
    });
    QWidget *parent = nullptr;
    QPoint centre, ownerCentre;
    bool modal = false;
    // Queued before run(), which blocks; the lambda fires inside the dialog's loop, the one time
    // it is open and modal. The values are copied out there and compared after it has closed.
    QTimer::singleShot(0, [&] {
        parent = dialog.widget()->parentWidget();
        modal = QApplication::activeModalWidget() == dialog.widget();
        centre = dialog.widget()->frameGeometry().center();
        ownerCentre = owner.widget()->frameGeometry().center();
        QTest::mouseClick(dialog.widget(1), Qt::LeftButton);
    });
    dialog.run(&owner);
    EXPECT_EQ(parent, owner.widget()->window());
    EXPECT_TRUE(modal);
    // Two pixels of tolerance cover the rounding of odd widths and heights when a centre is
    // halved.
    EXPECT_LE(std::abs(centre.x() - ownerCentre.x()), 2);
    EXPECT_LE(std::abs(centre.y() - ownerCentre.y()), 2);
    EXPECT_FALSE(dialog.isOpen());
}

TEST(ScreenDialog, AStringKeepsItsTextWithinItsRectangle)
{
    WindowDescription s;
    s.width = 200;
    s.height = 100;
    Window w(s);
    w.open();
    const int tall = w.create(ControlKind::String), low = w.create(ControlKind::String);
    for (int c : {tall, low}) {
        w.setText(c, QStringLiteral("INTERNO"));
        w.setFont(c, FontDescription{QStringLiteral("Arial"), 8, -1, 400});
        w.unhide(c);
    }
    w.setGeometry(tall, 10, 10, 60, 20);
    // Six dialog units are too low for the 8 point text at its normal size, so this string shows
    // what happens when the font does not fit.
    w.setGeometry(low, 10, 40, 60, 6);
    QApplication::processEvents();
    // The height is the distance between the two converted edges, 10 and 30. Converting 20 by
    // itself could round differently and be a pixel off.
    EXPECT_EQ(w.widget(tall)->height(), w.pixelY(30) - w.pixelY(10));
    EXPECT_EQ(w.widget(low)->height(), w.pixelY(46) - w.pixelY(40)) << "the text is drawn smaller, not cut";
}

TEST(ScreenDialog, ClosingADialogOverAToolWindowInsideTheFrameLeavesTheToolOpen)
{
    // The frame's MDI area hosts the owner, as it does in the program.
    QMainWindow frame;
    auto *mdi = new QMdiArea(&frame);
    frame.setCentralWidget(mdi);
    frame.resize(900, 700);
    frame.show();
    // The host is global and must be set before the owner opens, so that the owner lands in the
    // MDI area. It captures mdi, which dies with the frame, so it is reset before the test ends.
    dorvel::platform::setToolWindowHost([mdi](QWidget *tool) {
        QMdiSubWindow *sub = mdi->addSubWindow(tool);
        sub->show();
    });
    WindowDescription os;
    os.width = 300;
    os.height = 200;
    Window owner(os);
    owner.open();
    WindowDescription ds;
    ds.width = 100;
    ds.height = 50;
    ds.add(ControlKind::Button, 1, 5, 5, 40, 14, QStringLiteral("Aceptar"));
    Window dialog(ds);
    dialog.onEvent([&](const Event &e) {
        if (e.type == EventType::Accepted)
            dialog.close();
    });
    QPoint centre, ownerCentre;
    QTimer::singleShot(0, [&] {
        centre = dialog.widget()->frameGeometry().center();
        // Inside the MDI area the owner's geometry is relative to its subwindow, so its centre is
        // mapped to the screen before it is compared with the dialog's.
        ownerCentre = owner.widget()->mapToGlobal(owner.widget()->rect().center());
        QTest::mouseClick(dialog.widget(1), Qt::LeftButton);
    });
    dialog.run(&owner);
    // Lets effects of the closing that are still queued reach the owner and the frame before they
    // are checked.
    QApplication::processEvents();
    dorvel::platform::setToolWindowHost(nullptr);
    EXPECT_TRUE(owner.isOpen());
    EXPECT_TRUE(frame.isVisible());
    // One subwindow is the owner; the dialog was not added to the area.
    EXPECT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_LE(std::abs(centre.x() - ownerCentre.x()), 2);
    EXPECT_LE(std::abs(centre.y() - ownerCentre.y()), 2);
    owner.close();
}

TEST(ScreenDialog, TheFontDialogAcceptedUnchangedGivesBackTheFontItWasGiven)
{
    // Blank values (taken from the band or the report) and a family the system
    // substitutes stay as they came.
    const struct {
        const char *typeface;
        int size;
        int style;
        int color;
    } cases[] = {{"Liberation Serif", 14, 700, 0},
                 {"Liberation Serif", 10, 400 | 0x1000, 255},
                 {"DejaVu Sans", 9, 700 | 0x1000, 0},
                 {"DejaVu Sans", 8, 400, 0},
                 {"", 0, 0, -1},
                 {"MS Sans Serif", 8, 700, 0}};
    for (const auto &c : cases) {
        FontChoice f;
        f.typeface = QString::fromLatin1(c.typeface);
        f.size = c.size;
        f.style = c.style;
        f.color = c.color;
        // askFont blocks until it is answered, so the click is queued first. The button is found
        // by its text, which must stay Aceptar for this test to finish.
        QTimer::singleShot(0, [] {
            QWidget *m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            for (QPushButton *b : m->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Aceptar"))
                    b->click();
        });
        // f is both input and result, so the checks below compare it with the values it was filled
        // from.
        ASSERT_TRUE(askFont(QStringLiteral("Fuente"), f));
        EXPECT_EQ(f.typeface, QString::fromLatin1(c.typeface));
        EXPECT_EQ(f.size, c.size) << c.typeface;
        EXPECT_EQ(f.style, c.style) << c.typeface << " " << c.size;
        EXPECT_EQ(f.color, c.color) << c.typeface;
    }
}
