// Controls by number, geometry in dialog units, tabs, bindings.
#include "platform/screen/units.h"
#include "platform/screen/window.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace dorvel::platform::screen;

namespace {

// The numbers run from 1 without gaps and BOX1, the last, is 8. The test of created controls
// counts on from it, so a new control in the design belongs before BOX1.
enum : int { SHEET = 1, TAB1, TAB2, CHECK, ENTRY, DROP, BUTTON, BOX1 };

// The bound controls write into these variables, so each test declares its Vars before the window
// and lets it live longer.
struct Vars {
    uint8_t check = 1;
    int32_t number = 42;
    dorvel::Text<20> paper = "PAPER:A4";
};

// Takes the variables by reference because the bindings must reach the caller's own, not copies.
// The tabs are given no size; their area follows from the sheet, as the last test checks.
WindowDescription design(Vars &v)
{
    WindowDescription s;
    s.title = QStringLiteral("Prueba");
    s.width = 300;
    s.height = 200;
    s.add(ControlKind::Sheet, SHEET, 5, 5, 290, 150);
    s.add(ControlKind::Tab, TAB1, 0, 0, 0, 0, QStringLiteral("Uno")).withParent(SHEET);
    s.add(ControlKind::Tab, TAB2, 0, 0, 0, 0, QStringLiteral("Dos")).withParent(SHEET);
    s.add(ControlKind::CheckBox, CHECK, 10, 30, 80, 10, QStringLiteral("Marca"))
        .withParent(TAB1)
        .withUse(bind(v.check));
    s.add(ControlKind::Entry, ENTRY, 10, 45, 40, 10).withParent(TAB1).withUse(bind(v.number));
    s.add(ControlKind::DropList, DROP, 10, 30, 80, 12).withParent(TAB2).withUse(bind(v.paper)).items = {
        QStringLiteral("PAPER:LEGAL"), QStringLiteral("PAPER:A4"), QStringLiteral("OTHER")};
    s.add(ControlKind::Button, BUTTON, 240, 170, 50, 14, QStringLiteral("Aceptar"));
    s.add(ControlKind::Box, BOX1, 10, 70, 100, 40).withParent(TAB1);
    return s;
}

} // namespace

TEST(ScreenWindow, GeometryIsKeptInDialogUnitsAndDrawnFromTheFont)
{
    Vars v;
    Window w(design(v));
    w.open();
    const DialogUnits du(w.widget()->font());
    struct Case {
        int x, y, w, h;
    } cases[] = {{10, 70, 100, 40}, {-7, 3, 1, 1}, {333, 417, 0, 0}, {1, 1, 999, 13}};
    for (const Case &c : cases) {
        w.setGeometry(BOX1, c.x, c.y, c.w, c.h);
        EXPECT_EQ(w.x(BOX1), c.x);
        EXPECT_EQ(w.y(BOX1), c.y);
        EXPECT_EQ(w.width(BOX1), c.w);
        EXPECT_EQ(w.height(BOX1), c.h);
        const QRect g = w.widget(BOX1)->geometry();
        EXPECT_EQ(g.x(), du.toPixelsX(c.x));
        EXPECT_EQ(g.y(), du.toPixelsY(c.y));
        // The width in pixels is the distance between the two converted edges, not the converted
        // width. Controls that touch in dialog units then also touch on screen, with no gap or
        // overlap from rounding.
        EXPECT_EQ(g.width(), du.toPixelsX(c.x + c.w) - du.toPixelsX(c.x));
        EXPECT_EQ(g.height(), du.toPixelsY(c.y + c.h) - du.toPixelsY(c.y));
    }
    w.close();
}

TEST(ScreenWindow, PixelsAndUnitsRoundTrip)
{
    for (const auto &[bx, by] : {std::pair{6, 13}, std::pair{7, 16}, std::pair{5, 11}}) {
        const DialogUnits du(bx, by);
        for (int u = -50; u <= 600; ++u) {
            // insideX() and insideY() must give a pixel that converts back to the same unit, for
            // negative units too. toPixelsX() may lie before that pixel but not after it.
            EXPECT_EQ(du.fromPixelsX(du.insideX(u)), u);
            EXPECT_EQ(du.fromPixelsY(du.insideY(u)), u);
            EXPECT_LE(du.toPixelsX(u), du.insideX(u));
        }
    }
}

TEST(ScreenWindow, CreatedControlsTakeNextFreeNumbersNeverReused)
{
    Vars v;
    Window w(design(v));
    const int a = w.create(ControlKind::String, TAB1);
    const int b = w.create(ControlKind::Region, TAB1);
    EXPECT_EQ(a, BOX1 + 1);
    EXPECT_EQ(b, BOX1 + 2);
    EXPECT_TRUE(w.hidden(a)) << "a created control waits for unhide";
    const int before = w.controlCount();
    w.destroy(a);
    EXPECT_FALSE(w.exists(a));
    EXPECT_EQ(w.widget(a), nullptr);
    EXPECT_EQ(w.controlCount(), before - 1);
    // The numbers 9 and 10 were given out and 9 was destroyed, yet the next control gets 11. An
    // old number can therefore never come to mean a new control.
    EXPECT_EQ(w.create(ControlKind::Line, TAB1), BOX1 + 3);
    w.destroy(a); // destroying twice is harmless
    EXPECT_EQ(w.parentOf(b), TAB1);
}

TEST(ScreenWindow, TabChildrenShowOnlyOnTheirTabAndKeepTheirHiddenFlag)
{
    Vars v;
    Window w(design(v));
    w.open();
    const int s = w.create(ControlKind::String, TAB2);
    w.unhide(s);
    // A control shows only when its tab is selected and its own flag allows it. BOX1 is hidden
    // while its tab is in front, so that coming back to the tab can be seen to leave the flag
    // alone.
    w.setHidden(BOX1, true);
    EXPECT_EQ(w.selectedTab(SHEET), TAB1);
    EXPECT_FALSE(w.widget(s)->isVisible());
    EXPECT_TRUE(w.widget(CHECK)->isVisible());

    w.selectTab(SHEET, TAB2);
    EXPECT_TRUE(w.widget(s)->isVisible());
    EXPECT_FALSE(w.widget(CHECK)->isVisible());
    w.selectTab(SHEET, TAB1);
    EXPECT_FALSE(w.widget(BOX1)->isVisible()) << "selecting the tab does not show a hidden control";
    EXPECT_TRUE(w.hidden(BOX1));

    w.setHidden(TAB2, true);
    // Tabs are counted from 1, and a hidden tab keeps its place in the count.
    EXPECT_EQ(w.tabIndex(TAB2), 2);
    w.close();
}

TEST(ScreenWindow, UserTabChangeRaisesNewSelectionProgrammaticDoesNot)
{
    Vars v;
    Window w(design(v));
    std::vector<Event> seen;
    w.onEvent([&](const Event &e) {
        if (e.type == EventType::NewSelection)
            seen.push_back(e);
    });
    w.open();
    w.selectTab(SHEET, TAB2);
    EXPECT_TRUE(seen.empty());
    auto *bar = static_cast<QTabWidget *>(w.widget(SHEET))->tabBar();
    // Qt counts tabs from 0, so this clicks TAB1 while TAB2 is selected, which makes it a real
    // change.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_EQ(seen.size(), 1u);
    // The event carries the number of the sheet; the tab is asked for with selectedTab().
    EXPECT_EQ(seen[0].control, SHEET);
    EXPECT_EQ(w.selectedTab(SHEET), TAB1);
    w.close();
}

TEST(ScreenWindow, BoundControlsDisplayAndTakeTheirVariables)
{
    Vars v;
    Window w(design(v));
    std::vector<int> accepted;
    w.onEvent([&](const Event &e) {
        if (e.type == EventType::Accepted)
            accepted.push_back(e.control);
    });
    w.open();
    // The click lands six pixels from the left edge at half height, on the mark of the check box.
    // The variable starts at 1, so one click must leave 0.
    QTest::mouseClick(w.widget(CHECK), Qt::LeftButton, {}, QPoint(6, w.widget(CHECK)->height() / 2));
    EXPECT_EQ(v.check, 0) << "an accepted check box has set its variable";
    ASSERT_FALSE(accepted.empty());
    EXPECT_EQ(accepted.back(), CHECK);

    v.number = -17;
    v.paper = "OTHER";
    // display() takes the new values to the controls and update() brings them back, so equal
    // values mean that nothing was lost on the way. The list is on TAB2, which is brought to the
    // front in between.
    w.display();
    w.selectTab(SHEET, TAB2);
    w.update();
    EXPECT_EQ(v.number, -17);
    EXPECT_EQ(v.paper, "OTHER");
    w.close();
}

TEST(ScreenWindow, TabAreaLiesInsideItsSheet)
{
    Vars v;
    Window w(design(v));
    EXPECT_GT(w.x(TAB1), w.x(SHEET));
    EXPECT_GT(w.y(TAB1), w.y(SHEET));
    EXPECT_LT(w.x(TAB1) + w.width(TAB1), w.x(SHEET) + w.width(SHEET));
    w.setHeight(SHEET, 400);
    // The sheet starts at 5 and is now 400 high, so the tab must end before 405. Being higher than
    // 350 shows that it grew with the sheet.
    EXPECT_LT(w.y(TAB1) + w.height(TAB1), 5 + 400);
    EXPECT_GT(w.height(TAB1), 350);
}
