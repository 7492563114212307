/*
 * Checks how an error is rewritten for display and then shown as an alert. The rewriting adds the
 * error code to the recovery suggestion, leaves domain, code and description as they were, and
 * drops the recovery options. The first cases call the rewriting directly with and without a
 * suggestion or a code. The last one goes through both ways of presenting, with a callback in
 * place of the real alert that collects what would be shown.
 */
#include "WBErrorPresenter.h"
#include "WBAlertPresenter.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(WBErrorPresenter, CodeJoinsTheSuggestionAndRecoveryIsDropped)
{
    WBError error{QStringLiteral("WBStoreErrorDomain"),
                  5,
                  QStringLiteral("The store failed."),
                  QStringLiteral("S"),
                  {QStringLiteral("Try Again"), QStringLiteral("Cancel")}};
    const WBError shown = WBErrorPresenter::willPresentError(error);
    EXPECT_EQ(shown.domain, error.domain);
    EXPECT_EQ(shown.code, 5);
    EXPECT_EQ(shown.localizedDescription, QStringLiteral("The store failed."));
    EXPECT_EQ(shown.localizedRecoverySuggestion, QStringLiteral("S\n\nError code: 5"));
    EXPECT_TRUE(shown.localizedRecoveryOptions.isEmpty());
}

TEST(WBErrorPresenter, SuggestionTextIsNeverAFormat)
{
    // Placeholders in the suggestion must come out as written; text used as a format, or put
    // through a chain of arg() calls, would have %1 replaced.
    WBError error{QString(), -12, QStringLiteral("D"), QStringLiteral("%1 and %2 %d"), {}};
    EXPECT_EQ(WBErrorPresenter::willPresentError(error).localizedRecoverySuggestion,
              QStringLiteral("%1 and %2 %d\n\nError code: -12"));
}

TEST(WBErrorPresenter, WithoutASuggestionOnlyTheCodeShows)
{
    // With no suggestion there must be no blank lines ahead of the code.
    WBError error{QString(), 7, QStringLiteral("D"), QString(), {}};
    EXPECT_EQ(WBErrorPresenter::willPresentError(error).localizedRecoverySuggestion,
              QStringLiteral("Error code: 7"));
}

TEST(WBErrorPresenter, AnErrorWithoutACodeShowsItsSuggestionAlone)
{
    // Code 0 stands for no code, so no "Error code: 0" is added.
    WBError error{QString(), 0, QStringLiteral("D"), QStringLiteral("Check the folder."), {}};
    EXPECT_EQ(WBErrorPresenter::willPresentError(error).localizedRecoverySuggestion,
              QStringLiteral("Check the folder."));
}

TEST(WBErrorPresenter, PresentsTheRewrittenErrorAsAnAlert)
{
    QList<WBAlert> shown;
    WBAlertPresenter::setPresenter([&](const WBAlert& alert) {
        shown << alert;
        return 0;
    });
    QWidget window;
    WBErrorPresenter::presentError(
        {QString(), 2, QStringLiteral("Title"), QStringLiteral("Hint"), {}});
    WBErrorPresenter::presentErrorModalForWindow(
        {QString(), 3, QStringLiteral("T2"), QString(), {}}, &window);
    // Taken out before the first ASSERT, which may return early: the callback refers to the local
    // list.
    WBAlertPresenter::setPresenter({});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, QStringLiteral("Title"));
    EXPECT_EQ(shown[0].message, QStringLiteral("Hint\n\nError code: 2"));
    EXPECT_TRUE(shown[0].buttons.isEmpty());
    EXPECT_EQ(shown[1].message, QStringLiteral("Error code: 3"));
    EXPECT_EQ(shown[1].window, &window);
}
