// The Save As chooser opens in the user's Desktop folder, or in the home folder when there is
// none: never in the program's working directory.

#include "WBSaveAsPanel.h"
#include "WBTestHome.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

std::string canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath().toStdString();
}

class WBSaveAsPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The program runs from a folder that is neither.
        QDir().mkpath(home.file("elsewhere"));
        ASSERT_TRUE(QDir::setCurrent(home.file("elsewhere")));
    }
    void TearDown() override { QDir::setCurrent(working); }

    std::string shownFolder() const
    {
        const std::unique_ptr<QFileDialog> dialog =
            WBSaveAsPanel::make(nullptr, QStringLiteral("Recording.mov"));
        return canonical(dialog->directory().absolutePath());
    }

    const QString working = QDir::currentPath();
    WBTestHome home;
};

TEST_F(WBSaveAsPanelTest, WithoutADesktopFolderItOpensInTheHomeFolder)
{
    ASSERT_FALSE(QFileInfo::exists(home.file("Desktop")));
    EXPECT_EQ(WBSaveAsPanel::initialFolder().toStdString(), home.path().toStdString());
    EXPECT_EQ(shownFolder(), canonical(home.path()));
}

TEST_F(WBSaveAsPanelTest, ItOpensInTheDesktopFolderTheUserDirectoriesName)
{
    struct Case
    {
        const char* userDirs; // user-dirs.dirs, or null for none
        const char* desktop;  // the folder made, in the home
    };
    for (const Case c : {Case{nullptr, "Desktop"},
                         Case{"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch"}}) {
        QDir().mkpath(home.file(".config"));
        QFile dirs(home.file(".config/user-dirs.dirs"));
        if (c.userDirs) {
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
            dirs.close();
        } else {
            dirs.remove();
        }
        ASSERT_TRUE(QDir().mkpath(home.file(c.desktop)));
        EXPECT_EQ(shownFolder(), canonical(home.file(c.desktop))) << c.desktop;
    }
    // A Desktop that is a file is no folder to open.
    QFile::remove(home.file(".config/user-dirs.dirs"));
    QDir(home.file("Desktop")).removeRecursively();
    QFile file(home.file("Desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(shownFolder(), canonical(home.path()));
}

TEST_F(WBSaveAsPanelTest, ItSuggestsTheNameAsAQuickTimeMovie)
{
    QDir().mkpath(home.file("Desktop"));
    const std::unique_ptr<QFileDialog> dialog =
        WBSaveAsPanel::make(nullptr, QStringLiteral("Recording 2.mov"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("mov"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save As"));
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(),
              QStringLiteral("Recording 2.mov"));
}

} // namespace
