/*
 * Checks the about panel's contents, its place on the screen, its lifetime and the legibility of
 * its text. The expected version comes from the bundle and the credits from the file the panel
 * itself names, so a new version needs no change here. Panels are made with new and delete
 * themselves after closing, so a test closes each panel it opens and never deletes one.
 */
#include "WBAboutPanelWindowController.h"
#include "WBBundle.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

TEST(WBAboutPanel, ShowsNameVersionAndCredits)
{
    EXPECT_EQ(WBAboutPanelWindowController::version(),
              QStringLiteral("Version %1 (%2)").arg(WBBundle::shortVersion(), WBBundle::version()));
    const QString credits = WBAboutPanelWindowController::creditPath();
    ASSERT_FALSE(credits.isEmpty());
    QFile file(credits);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* library :
         {"Qt 6", "FFmpeg", "PulseAudio", "lilv", "FFTW", "SQLite", "pugixml", "OpenSSL"})
        EXPECT_TRUE(text.contains(QLatin1String(library))) << library;

    auto* panel = new WBAboutPanelWindowController;
    panel->show();
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("appName"))->text(),
              QStringLiteral("Warblet"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("version"))->text(),
              WBAboutPanelWindowController::version());
    EXPECT_TRUE(panel->findChild<QTextBrowser*>(QStringLiteral("credits"))
                    ->toPlainText()
                    .contains(QStringLiteral("Wickbourne")));
    const QRect available = panel->screen()->availableGeometry();
    // Centres are whole pixels, so an odd size may put them one apart.
    EXPECT_LE(std::abs(panel->frameGeometry().center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(panel->frameGeometry().center().y() - available.center().y()), 1);
    panel->close();
}

TEST(WBAboutPanel, EveryRequestMakesAPanelThatGoesAwayWhenClosed)
{
    // A QPointer turns null when its object is destroyed, which makes the deletion visible.
    QPointer<WBAboutPanelWindowController> first = new WBAboutPanelWindowController;
    QPointer<WBAboutPanelWindowController> second = new WBAboutPanelWindowController;
    first->show();
    second->show();
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    first->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand. The second panel must survive this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST(WBAboutPanel, EveryTextReadsOnItsBackground)
{
    // The program's palette, as the application sets it; disabled text is exempt, as WCAG
    // exempts inactive controls.
    WBReadableColors::makeApplicationReadable();
    auto* panel = new WBAboutPanelWindowController;
    panel->show();
    // Waits until the panel is really on the screen before its colours are examined.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_EQ(WBUnreadableTextColours(panel).join("; ").toStdString(), "");
    EXPECT_EQ(WBUnreadableDrawnLabels(panel).join("; ").toStdString(), "");
    panel->close();
}
