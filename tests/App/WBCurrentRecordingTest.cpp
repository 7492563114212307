// The current recording: the file actions and scripts work on, and its change signal.

#include "WBCurrentRecording.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(WBCurrentRecording, StartsWithTheFileItIsGivenAndSaysEveryChangeOnce)
{
    WBCurrentRecording current(QStringLiteral("/sounds/alarm.oga"));
    QSignalSpy changed(&current, &WBCurrentRecording::currentFilepathChanged);
    EXPECT_EQ(current.currentFilepath(), QStringLiteral("/sounds/alarm.oga"));

    current.setCurrentFilepath(QStringLiteral("/tmp/WL-1/take.mov"));
    current.setCurrentFilepath(QStringLiteral("/tmp/WL-1/take.mov"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("/tmp/WL-1/take.mov"));
    EXPECT_EQ(current.currentFilepath(), QStringLiteral("/tmp/WL-1/take.mov"));

    // A script run sets the file it acts on and puts the take back after.
    current.setCurrentFilepath(QStringLiteral("/music/note.mov"));
    current.setCurrentFilepath(QStringLiteral("/tmp/WL-1/take.mov"));
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(current.currentFilepath(), QStringLiteral("/tmp/WL-1/take.mov"));
}

} // namespace
