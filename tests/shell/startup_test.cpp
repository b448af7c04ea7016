// The start and exit sequence around the frame.
#include "platform/dragsetting.h"
#include "platform/settings.h"
#include "shell/startup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvel;

// Each case starts the held setting at a given value and reads it from inside the frame hook.
// Started on, it costs two writes, off before the frame and on again after it; started off, it
// costs none.
TEST(Startup, FullWindowDragIsOffWhileRunningAndRestoredOnlyIfItWasOn)
{
    struct Case {
        bool before;
        bool duringExpected;
        int writes;
    } cases[] = {{true, false, 2}, {false, false, 0}};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        platform::HeldDragSetting drag(c.before);
        // Starts as the opposite of the expected value, so a frame hook that is not run fails the
        // check below.
        bool during = !c.duringExpected;
        shell::StartupHooks hooks;
        hooks.drag = &drag;
        hooks.settingsFile = dir.filePath("Dorvel.INI");
        hooks.runFrame = [&] {
            during = drag.fullWindowDrag();
            platform::Settings::instance().setValue("Prueba", "Clave", 7);
            return 0;
        };
        EXPECT_EQ(shell::runProgram(hooks), 0);
        EXPECT_EQ(during, c.duringExpected);
        EXPECT_EQ(drag.fullWindowDrag(), c.before);
        EXPECT_EQ(drag.writes(), c.writes);
        // The pending settings were written out at exit.
        QFile ini(dir.filePath("Dorvel.INI"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ini.readAll().contains("Clave=7"));
    }
}
