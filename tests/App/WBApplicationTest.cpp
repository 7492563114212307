// The application object keeps running when an event handler raises a programming error.

#include "WBApplication.h"
#include "WBProgrammingError.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace {
// Set in main() before the tests run; they share this one instance, which lives on main()'s stack.
WBApplication* gApplication = nullptr;
}

TEST(WBApplication, ProgrammingErrorInAnEventHandlerDoesNotEndTheRun)
{
    bool laterTimerRan = false;
    QTimer::singleShot(
        0, [] { throw WBProgrammingError(QStringLiteral("time scale must not be 0")); });
    // Due after the throwing timer, so reaching exit(7) shows that the event loop outlived the
    // exception. A 7 also differs from the 0 of an ordinary quit.
    QTimer::singleShot(20, [&] {
        laterTimerRan = true;
        gApplication->exit(7);
    });
    EXPECT_EQ(gApplication->exec(), 7);
    EXPECT_TRUE(laterTimerRan);
}

TEST(WBApplication, ClosingTheLastWindowDoesNotQuit)
{
    EXPECT_FALSE(gApplication->quitOnLastWindowClosed());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    // Has to come before the constructor, which picks the platform plugin; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WBApplication application(argc, argv);
    gApplication = &application;
    return RUN_ALL_TESTS();
}
