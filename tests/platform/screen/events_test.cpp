// Mouse and key events through real widgets, cursors, popup menu.
#include "platform/screen/cursors.h"
#include "platform/screen/fonttext.h"
#include "platform/screen/popupmenu.h"
#include "platform/screen/window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace dorvel::platform::screen;

namespace {

// Control numbers of the fixture's window; a plain enum converts to the int that the window's
// methods take.
enum : int { SHEET = 1, TAB1, BOX, OKBUTTON };

// Opens a window with a region on a tab and records what it raises, so a test acts on real widgets
// and then reads the events back by type. The handler captures this, so a Fixture must not be
// copied or moved.
struct Fixture {
    Window w;
    std::vector<Event> events;
    int region = 0;
    Fixture() : w(make())
    {
        w.onEvent([this](const Event &e) { events.push_back(e); });
        w.open();
        region = w.create(ControlKind::Region, TAB1);
        // The region covers units 40 to 81 across and 60 to 70 down; the points the tests click,
        // such as 45, 62 and 57, 64, lie inside it.
        w.setGeometry(region, 40, 60, 41, 10);
        w.setColor(region, colors::Silver);
        // Immediate makes the region report mouse moves and releases as well as being accepted.
        w.setImmediate(region, true);
        w.alert(region, keys::MouseLeft2);
        w.unhide(region);
        QApplication::processEvents();
        // Drops what opening and setting up raised, so tests count just the events they cause
        // themselves.
        events.clear();
    }
    // Static because it runs while w is being initialized, before the other members exist.
    static WindowDescription make()
    {
        WindowDescription s;
        s.width = 300;
        s.height = 200;
        s.add(ControlKind::Sheet, SHEET, 5, 5, 290, 170);
        s.add(ControlKind::Tab, TAB1, 0, 0, 0, 0, QStringLiteral("Uno")).withParent(SHEET);
        s.add(ControlKind::Box, BOX, 10, 40, 200, 100).withParent(TAB1).fill = colors::White;
        s.add(ControlKind::Button, OKBUTTON, 240, 180, 50, 14, QStringLiteral("Aceptar"));
        return s;
    }
    // A pixel of the region's widget that lies in window dialog unit (x, y).
    QPoint at(int x, int y) const
    {
        QWidget *r = w.widget(region);
        // The converted pixels are relative to the region's parent, while QTest expects positions
        // within the widget that receives the click.
        return r->mapFrom(r->parentWidget(), QPoint(w.pixelX(x), w.pixelY(y)));
    }
    // Returns copies in the order they arrived, so a result does not follow events recorded later;
    // call it again to see those.
    std::vector<Event> of(EventType t) const
    {
        std::vector<Event> out;
        for (const Event &e : events)
            if (e.type == t)
                out.push_back(e);
        return out;
    }
};

} // namespace

TEST(ScreenEvents, PressMoveReleaseOnARegionCarryKeyCodeAndDialogUnitPosition)
{
    Fixture f;
    QWidget *r = f.w.widget(f.region);
    QTest::mousePress(r, Qt::LeftButton, {}, f.at(50, 63));
    QTest::mouseMove(r, f.at(57, 64));
    QTest::mouseRelease(r, Qt::LeftButton, {}, f.at(57, 64));

    // A region is accepted on the press, so the position is 50, 63 and not the 57, 64 of the
    // release.
    const auto acc = f.of(EventType::Accepted);
    ASSERT_EQ(acc.size(), 1u);
    EXPECT_EQ(acc[0].control, f.region);
    EXPECT_EQ(acc[0].keyCode, keys::MouseLeft);
    EXPECT_EQ(acc[0].mouseX, 50);
    EXPECT_EQ(acc[0].mouseY, 63);
    const auto moves = f.of(EventType::MouseMove);
    // The number of moves delivered is left open; just the last position counts.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().mouseX, 57);
    EXPECT_EQ(moves.back().mouseY, 64);
    const auto ups = f.of(EventType::MouseUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].control, f.region);
    EXPECT_EQ(f.w.mouseX(), 57);
}

TEST(ScreenEvents, KeyCodesOfButtonsAndModifiers)
{
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        bool dbl;
        EventType type;
        int key;
    } cases[] = {
        {Qt::LeftButton, {}, false, EventType::Accepted, 1},
        {Qt::LeftButton, Qt::ControlModifier, false, EventType::Accepted, 513},
        {Qt::LeftButton, {}, true, EventType::AlertKey, 5},
    };
    for (const Case &c : cases) {
        // A new window for each case keeps events of one click out of the next.
        Fixture f;
        QWidget *r = f.w.widget(f.region);
        if (c.dbl) {
            QTest::mouseDClick(r, c.button, c.mods, f.at(45, 62));
        } else {
            QTest::mousePress(r, c.button, c.mods, f.at(45, 62));
            QTest::mouseRelease(r, c.button, c.mods, f.at(45, 62));
        }
        const auto got = f.of(c.type);
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(got.empty()) << c.key;
        EXPECT_EQ(got.back().keyCode, c.key);
        EXPECT_EQ(got.back().control, f.region);
    }
}

TEST(ScreenEvents, WindowAlertedRightButtonNamesTheControlUnderTheMouse)
{
    Fixture f;
    // Without a control the alert holds for the whole window, and the event names whichever
    // control was clicked.
    f.w.alert(keys::MouseRight);
    QTest::mouseClick(f.w.widget(f.region), Qt::RightButton, {}, f.at(45, 62));
    QTest::mouseClick(f.w.widget(OKBUTTON), Qt::RightButton);
    const auto got = f.of(EventType::AlertKey);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].keyCode, keys::MouseRight);
    EXPECT_EQ(got[0].control, f.region);
    EXPECT_EQ(got[1].control, OKBUTTON);
    EXPECT_TRUE(f.of(EventType::Accepted).empty()) << "a right click accepts nothing";
}

TEST(ScreenEvents, AlertedEnterReachesTheProcedureWithTheFocusedControl)
{
    Fixture f;
    f.w.alert(keys::Enter);
    // The alert reports the focused control, so the button gets the focus and its window is
    // activated before the key is sent.
    f.w.select(OKBUTTON);
    f.w.widget()->activateWindow();
    QTest::keyClick(f.w.widget(OKBUTTON), Qt::Key_Return);
    const auto got = f.of(EventType::AlertKey);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].keyCode, keys::Enter);
    EXPECT_EQ(got[0].control, OKBUTTON);
    // Presses the button from code, showing that it can still be accepted after the alerted key.
    f.w.press(OKBUTTON);
    ASSERT_FALSE(f.of(EventType::Accepted).empty());
    EXPECT_EQ(f.of(EventType::Accepted).back().control, OKBUTTON);
}

TEST(ScreenEvents, ImmediateEventsStopWhenTurnedOff)
{
    Fixture f;
    f.w.setImmediate(f.region, false);
    QWidget *r = f.w.widget(f.region);
    QTest::mousePress(r, Qt::LeftButton, {}, f.at(45, 62));
    QTest::mouseMove(r, f.at(50, 62));
    QTest::mouseRelease(r, Qt::LeftButton, {}, f.at(50, 62));
    EXPECT_EQ(f.of(EventType::Accepted).size(), 1u) << "a region is still accepted";
    EXPECT_TRUE(f.of(EventType::MouseMove).empty());
    EXPECT_TRUE(f.of(EventType::MouseUp).empty());
}

TEST(ScreenEvents, EventsRaisedInsideAHandlerFollowItInOrder)
{
    Fixture f;
    std::vector<std::pair<EventType, bool>> order;
    bool inside = false;
    // Replaces the fixture's recorder. Each entry also notes whether the alert handler was still
    // running: if press() called the handler directly, the button's Accepted would be stored with
    // true, but queued until the return it is stored with false.
    f.w.onEvent([&](const Event &e) {
        order.push_back({e.type, inside});
        if (e.type == EventType::AlertKey) {
            inside = true;
            f.w.press(OKBUTTON);
            inside = false;
        }
    });
    QTest::mouseDClick(f.w.widget(f.region), Qt::LeftButton, {}, f.at(45, 62));
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.back().first, EventType::Accepted);
    EXPECT_FALSE(order.back().second) << "the button's event waited for the handler to return";
}

TEST(ScreenCursors, BuiltInNamesMapToSystemCursors)
{
    // The start of the path matters as well as the file name: Hand.cur gives the arrow behind ~C:
    // but the hand on Z:. Upper or lower case in the name changes nothing there.
    const std::pair<const char *, const char *> cases[] = {
        {"~C:\\Cursores\\Hmove.cur", "sizeall"},
        {"~C:\\Cursores\\3dwns.cur", "sizever"},
        {"~C:\\Cursores\\3dwwe.cur", "sizehor"},
        {"~C:\\Cursores\\3dwnesw.cur", "sizebdiag"},
        {"~C:\\Cursores\\3dwnwse.cur", "sizefdiag"},
        {"~C:\\Cursores\\Hand.cur", "arrow"},
        {"~C:\\Cursores\\hand.cur", "arrow"},
        {"", "arrow"},
        {"@hand", "hand"},
        {"Z:\\Cursores\\Hand.cur", "hand"},
    };
    for (const auto &[name, shape] : cases)
        EXPECT_EQ(cursorShapeOf(QString::fromUtf8(name)), QString::fromUtf8(shape)) << name;
    setCursor(QStringLiteral("~C:\\Cursores\\Hmove.cur"));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    // An empty name removes the override. Left in place, it would hold for the whole application
    // and reach later tests.
    setCursor(QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ScreenFontText, ColoursAndStylesReadAsNumbers)
{
    EXPECT_EQ(colorFromText(QStringLiteral("255")), 255);
    // Red is in the lowest byte and blue in the third, the reverse of Qt's own RGB values.
    EXPECT_EQ(colorFromText(QStringLiteral("COLOR:Red")), 0xFF);
    EXPECT_EQ(colorFromText(QStringLiteral("COLOR:Blue")), 0xFF0000);
    EXPECT_EQ(colorFromText(QStringLiteral("")), 0);
    // Text that cannot be read gives the caller's fallback, while empty text gives 0.
    EXPECT_EQ(colorFromText(QStringLiteral("junk"), -1), -1);
    EXPECT_EQ(styleFromText(QStringLiteral("700")), 700);
    EXPECT_EQ(styleFromText(QStringLiteral("FONT:bold")), 700);
    // Parts joined by + are combined: 700 | 0x1000 = 4796.
    EXPECT_EQ(styleFromText(QStringLiteral("FONT:bold+FONT:italic")), 700 | 0x1000);
    EXPECT_EQ(styleFromText(QStringLiteral("")), 0);
}

TEST(ScreenPopup, ChosenItemGivesItsNameAndEscGivesNothing)
{
    Fixture f;
    PopupMenu menu;
    menu.addItem(QStringLiteral("Alinear Abajo"), QStringLiteral("abajo"));
    menu.addItem(QStringLiteral("Mismo Tamaño"), QStringLiteral("tamanio"));
    // ask() blocks while the menu is open, so the choice is made from a timer. Index 1 is the
    // second item, and the answer is its name, not the text shown.
    QTimer::singleShot(50, [] {
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        m->setActiveAction(m->actions().at(1));
        QTest::keyClick(m, Qt::Key_Return);
    });
    EXPECT_EQ(menu.ask(f.w, 50, 60), QStringLiteral("tamanio"));
    QTimer::singleShot(50, [] {
        // Closing the popup stands in for leaving without a choice; the result is then an empty
        // string.
        if (QWidget *m = QApplication::activePopupWidget())
            m->close();
    });
    EXPECT_EQ(menu.ask(f.w, 50, 60), QString());
}

TEST(ScreenEvents, EscAndEnterOnAnOpenDropListGoToTheListNotTheWindow)
{
    struct Case {
        const char *how;
        Qt::Key key;
    } cases[] = {{"Esc", Qt::Key_Escape}, {"Enter", Qt::Key_Return}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        WindowDescription s;
        s.width = 200;
        s.height = 100;
        s.add(ControlKind::DropList, 1, 10, 10, 80, 13).items = {QStringLiteral("UNO"),
                                                                 QStringLiteral("DOS")};
        s.add(ControlKind::Button, 2, 10, 40, 50, 14, QStringLiteral("Aceptar"));
        Window w(s);
        std::vector<Event> events;
        w.onEvent([&](const Event &e) { events.push_back(e); });
        // With Enter alerted, a key that slipped through the open list to the window would leave
        // an AlertKey among the events.
        w.alert(keys::Enter);
        w.open();
        QApplication::processEvents();
        auto *combo = qobject_cast<QComboBox *>(w.widget(1));
        ASSERT_NE(combo, nullptr);
        combo->showPopup();
        QApplication::processEvents();
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // The key goes to the widget that holds the focus inside the popup, where a real key press
        // would arrive.
        QWidget *target = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(target, c.key);
        QApplication::processEvents();
        EXPECT_TRUE(w.isOpen());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list closed";
        // Esc must not close the window and Enter must not raise the alert; other events, such as
        // a selection, are allowed.
        for (const Event &e : events) {
            EXPECT_NE(e.type, EventType::CloseWindow);
            EXPECT_NE(e.type, EventType::AlertKey);
        }
        w.close();
    }
}

TEST(ScreenEvents, AListRaisesNewSelectionWhenTheUserChoosesAnotherRowOnly)
{
    WindowDescription s;
    s.width = 200;
    s.height = 100;
    s.add(ControlKind::List, 1, 10, 10, 150, 60).columns = {ListColumn{QStringLiteral("Nombre"), 100}};
    Window w(s);
    std::vector<Event> events;
    w.onEvent([&](const Event &e) { events.push_back(e); });
    w.open();
    w.setListRows(1, {{QStringLiteral("UNO")}, {QStringLiteral("DOS")}, {QStringLiteral("TRES")}});
    // Selections count from 1, so 2 is DOS, while topLevelItem counts from 0 and its item 2 is
    // TRES, selection 3.
    w.setListSelection(1, 2);
    QApplication::processEvents();
    // Counts afresh at each call, so the expected numbers are running totals: 0 after setup, 1
    // after the click, 2 after the Up key.
    auto sel = [&] {
        return std::count_if(events.begin(), events.end(), [](const Event &e) {
            return e.type == EventType::NewSelection && e.control == 1;
        });
    };
    EXPECT_EQ(sel(), 0) << "rows and selection set by the program";

    auto *l = qobject_cast<QTreeWidget *>(w.widget(1));
    ASSERT_NE(l, nullptr);
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(2)).center());
    EXPECT_EQ(w.listSelection(1), 3);
    EXPECT_EQ(sel(), 1);
    QTest::keyClick(l, Qt::Key_Up);
    EXPECT_EQ(w.listSelection(1), 2);
    EXPECT_EQ(sel(), 2);
    w.close();
}
