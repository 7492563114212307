// The support-request form: addressing, the reply-to check, attachments, and the post with
// its answer.

#include "WBAlertPresenter.h"
#include "WBPaletteContrast.h"
#include "WBReadableColors.h"
#include "WBSupportWindowController.h"
#include "WBTestHTTPServer.h"
#include "WBTestHome.h"
#include "WBTimersDue.h"
#include "WBUserDefaults.h"
#include "WBWithoutLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own home directory, HTTP server, defaults and alert list. The form under test
// is a shared object, so a test looks at it from three sides: the alerts it raises, the requests
// that reach the server, and its own getters.
class WBSupportWindowTest : public testing::Test
{
protected:
    WBTestHome home;
    WBTestHTTPServer server;
    std::unique_ptr<WBUserDefaults> defaults;
    // Holds the alerts in the order they were raised, added up over the whole test. A test that
    // expects a second alert therefore waits for a count of 2, not for another 1.
    QList<WBAlert> alerts;

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The reply-to field is filled from EMAIL when the form opens, so a value from the
        // developer's own environment would break the tests that expect it to start empty.
        home.setVariable("EMAIL", QString());
        defaults = std::make_unique<WBUserDefaults>(home.file("org.warblet.Warblet.plist"));
        // The port is known only after listen() has succeeded, hence the order of these steps.
        defaults->setObject(QStringLiteral("supportServiceHost"), server.hostSetting());
        // Both files have to exist before a form opens, because the check box of a missing file is
        // disabled. The log's exact bytes are compared in AttachmentsAreSentOnlyWhenTicked.
        writeFile(home.file("org.warblet.Warblet.plist"), "<plist/>");
        writeFile(home.file("warblet.log"), "a log line\n");
        // Recording the alert and returning at once stands in for a dialog that would wait for a
        // click and hold up the test.
        WBAlertPresenter::setPresenter([this](const WBAlert& alert) {
            alerts.append(alert);
            return 0;
        });
    }

    void TearDown() override
    {
        // The presenter captures this fixture, so it must be gone before the fixture is. The form
        // is deleted here because it would otherwise carry over to the next test, and because it
        // was given a plain pointer to defaults, which is destroyed after this method.
        WBAlertPresenter::setPresenter({});
        if (WBSupportWindowController* form = WBSupportWindowController::existingController())
            delete form;
    }

    // A failed ASSERT leaves only this helper, not the test that called it; it also needs a
    // function that returns void.
    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The host name and system version are fixed text, so the system information in a posted body
    // can be compared byte for byte on every machine. The defaults pointer stays owned by the
    // fixture.
    WBSupportWindowController::Context context(int timeoutMs = 5000) const
    {
        WBSupportWindowController::Context context;
        context.defaults = defaults.get();
        context.preferencesFile = home.file("org.warblet.Warblet.plist");
        context.logFile = home.file("warblet.log");
        context.hostName = QStringLiteral("box");
        context.osVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        context.timeoutMs = timeoutMs;
        return context;
    }

    // The caller doesn't own the returned form: it either deletes itself after a successful send
    // or is deleted in TearDown().
    WBSupportWindowController* openForm(int timeoutMs = 5000)
    {
        WBSupportWindowController* form =
            WBSupportWindowController::sharedController(context(timeoutMs));
        form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
            QStringLiteral("support@warblet.org"));
        return form;
    }

    // The names of the parts of the request's body.
    static QByteArrayList partNames(const WBTestHTTPServer::Request& request)
    {
        QByteArrayList names;
        // This has to be the very boundary the form writes; with another one parts() finds nothing
        // and the list comes back empty. The names keep their order in the body, so comparisons
        // check the order too.
        for (const auto& part : WBTestHTTPServer::parts(request.body, "0xKhTmLbOuNdArY"))
            names << WBTestHTTPServer::dispositionName(part);
        return names;
    }

    bool waitForAlerts(int count, int timeoutMs = 5000)
    {
        // qWaitFor() runs the event loop while it waits, which the form and the server both need,
        // as the server runs in this same thread. If the count is already reached it returns at
        // once.
        return QTest::qWaitFor([&] { return alerts.size() >= count; }, timeoutMs);
    }
};

} // namespace

TEST_F(WBSupportWindowTest, OnlyTheMakersSupportMailboxIsAddressed)
{
    WBSupportWindowController* form = WBSupportWindowController::sharedController(context());
    // The exact address, another spelling of its case, a foreign address and an empty one all have
    // to end in the same recipient, both in the getter and in the label the user sees.
    for (const char* recipient :
         {"support@warblet.org", "SUPPORT@warblet.org", "someone@elsewhere.example", ""}) {
        form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
            QString::fromUtf8(recipient));
        EXPECT_EQ(form->recipient(), QStringLiteral("support@warblet.org")) << recipient;
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("recipient"))->text(),
                  QStringLiteral("support@warblet.org"));
    }
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WBSupportWindowTest, AMinimizedFormOpenedAgainComesBack)
{
    WBSupportWindowController* form = openForm();
    form->showMinimized();
    // The window system may apply the state later than the call, so the second opening has to wait
    // until the form is really minimized, or the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMinimized(); }));
    form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
        QStringLiteral("support@warblet.org"));
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WBSupportWindowTest, ReplyToComesFromTheUsersCardWhenItHasAnAddress)
{
    WBSupportWindowController* form = openForm();
    EXPECT_EQ(form->replyTo(), QString());
    // With EMAIL empty, opening the form again has nothing to offer and must leave the typed
    // address alone. Once EMAIL has a value, the next opening replaces the typed one.
    form->setReplyTo(QStringLiteral("typed@example.com"));
    form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
        QStringLiteral("support@warblet.org"));
    EXPECT_EQ(form->replyTo(), QStringLiteral("typed@example.com"));
    home.setVariable("EMAIL", QStringLiteral("ann@example.com"));
    form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
        QStringLiteral("support@warblet.org"));
    // Only the address is required here, so the field may hold more text around it.
    EXPECT_TRUE(form->replyTo().contains(QStringLiteral("ann@example.com")))
        << form->replyTo().toStdString();
}

TEST_F(WBSupportWindowTest, InvalidReplyToIsRefusedAndNothingIsSent)
{
    WBSupportWindowController* form = openForm();
    // The domain has no dot, which is what gets it refused. The spaces around it are there to show
    // that the trimmed text is put back into the field even on refusal.
    form->setReplyTo(QStringLiteral("  ann@example  "));
    form->setMessage(QStringLiteral("Hello"));
    form->send();
    // There is no wait before this check: the refusal has to be raised inside send() itself,
    // before any request is started.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().title, QStringLiteral("A valid email address is needed"));
    EXPECT_EQ(alerts.first().message, QString());
    EXPECT_EQ(form->replyTo(), QStringLiteral("ann@example"));
    EXPECT_EQ(form->message(), QStringLiteral("Hello"));
    EXPECT_FALSE(form->isSending());
    // A span in which a request would reach the server: nothing may.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WBSupportWindowTest, SentMessageIsConfirmedAndTheFormCloses)
{
    // The form deletes itself after a success, so a plain pointer would dangle. QPointer turns
    // null at that moment, and the test waits for exactly that.
    QPointer<WBSupportWindowController> form = openForm();
    form->attachmentCell(0)->setChecked(true);
    form->setReplyTo(QStringLiteral(" Ann <ann@example.com> "));
    form->setMessage(QStringLiteral("It does not record."));
    form->send();
    // send() returns before the answer is there, so the busy state and the progress sheet can be
    // checked before the event loop runs again.
    EXPECT_TRUE(form->isSending());
    EXPECT_TRUE(form->progressSheet()->isVisible());
    ASSERT_TRUE(waitForAlerts(1));
    EXPECT_EQ(alerts.first().title, QStringLiteral("Message Sent"));
    EXPECT_EQ(alerts.first().message, QStringLiteral("We will contact you shortly."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 10000));

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray body = server.requests().first().body;
    // The system information is the last part, so the end of the body can be compared as a whole.
    // After the name, the first two line breaks end the part's headers and the third already
    // belongs to its content, which thus opens with an empty line, then this rule of 114 dashes.
    const QByteArray rule(114, '-');
    EXPECT_TRUE(body.endsWith(
        QByteArray("--0xKhTmLbOuNdArY\r\n"
                   "Content-Disposition: form-data; name=\"systemInfo\"\r\n\r\n\r\n") +
        rule +
        "\r\nSystem Info:\r\n\r\nHost Name: box\r\nOS Version: Debian GNU/Linux 12 (bookworm)"
        "\r\n\r\n--0xKhTmLbOuNdArY--\r\n"))
        << body.constData();
    EXPECT_TRUE(body.contains("name=\"replyTo\"\r\n\r\nAnn <ann@example.com>\r\n"));
    EXPECT_EQ(partNames(server.requests().first()),
              (QByteArrayList{"product", "replyTo", "recipient", "message", "systemInfo"}));

    // The next opening makes a fresh form.
    WBSupportWindowController* next = openForm();
    EXPECT_EQ(next->message(), QString());
    EXPECT_EQ(next->statusCode(), 0);
}

TEST_F(WBSupportWindowTest, AttachmentsAreSentOnlyWhenTicked)
{
    const struct
    {
        bool systemInfo, preferences, log;
        // The names expected after the four fixed parts, in the order of the tags: 0 is the system
        // information, 1 the preferences, 2 the log.
        QByteArrayList attached;
    } cases[] = {
        {false, false, false, {}},
        {true, false, false, {"systemInfo"}},
        {false, true, false, {"prefFile"}},
        {false, false, true, {"logFile"}},
        {true, true, true, {"systemInfo", "prefFile", "logFile"}},
    };
    // A failed send keeps the form open, so one form can serve all the cases. With a success it
    // would be deleted after the first one.
    server.setStatus(500);
    WBSupportWindowController* form = openForm();
    form->setReplyTo(QStringLiteral("ann@example.com"));
    for (const auto& testCase : cases) {
        form->attachmentCell(0)->setChecked(testCase.systemInfo);
        form->attachmentCell(1)->setChecked(testCase.preferences);
        form->attachmentCell(2)->setChecked(testCase.log);
        // Requests pile up over the cases, so each case checks that exactly one was added and then
        // looks at the last.
        const qsizetype before = server.requests().size();
        form->send();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isSending(); }, 5000));
        ASSERT_EQ(server.requests().size(), before + 1);
        const WBTestHTTPServer::Request& request = server.requests().last();
        EXPECT_EQ(
            partNames(request),
            (QByteArrayList{"product", "replyTo", "recipient", "message"} + testCase.attached));
        // Comparing the result of contains() with the flag checks both directions: the part must
        // be there when ticked and absent when not. The log's own newline comes before the line
        // break that belongs to the next delimiter.
        EXPECT_EQ(request.body.contains(
                      "Content-Disposition: file; name=\"logFile\"; filename=\"warblet.log\"\r\n"
                      "Content-Type: application/octet-stream\r\n\r\na log line\n\r\n"),
                  testCase.log);
        EXPECT_EQ(request.body.contains("filename=\"org.warblet.Warblet.plist\""),
                  testCase.preferences);
    }
}

TEST_F(WBSupportWindowTest, MissingFilesCannotBeChosen)
{
    // The log is removed before the form opens, so that the opening finds it missing. The
    // preferences file from SetUp() is still there, and its box stays enabled.
    QFile::remove(home.file("warblet.log"));
    WBSupportWindowController* form = openForm();
    EXPECT_TRUE(form->attachmentCell(0)->isEnabled());
    EXPECT_TRUE(form->attachmentCell(1)->isEnabled());
    EXPECT_FALSE(form->attachmentCell(2)->isEnabled());
    EXPECT_FALSE(form->attachmentCell(2)->isChecked());
    // The boxes from tag 3 on exist even without extra attachments. They are only hidden, so
    // asking for them by tag is valid up to kAttachmentCount.
    for (int tag = 3; tag < WBSupportWindowController::kAttachmentCount; ++tag)
        EXPECT_TRUE(form->attachmentCell(tag)->isHidden()) << tag;
}

TEST_F(WBSupportWindowTest, ExtraAttachmentsTakeTheTagsFromThree)
{
    WBSupportWindowController* form = WBSupportWindowController::sharedController(context());
    // The first attachment has a text and can be chosen. The second has no content at all, so its
    // box is shown with its title but disabled.
    form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
        QStringLiteral("support@warblet.org"),
        {{QStringLiteral("note"), WBSupportAttachment::Type::Text, QStringLiteral("extra text"),
          QStringLiteral("Send the note")},
         {QStringLiteral("empty"), WBSupportAttachment::Type::Text, std::nullopt,
          QStringLiteral("Nothing to send")}});
    QCheckBox* note = form->attachmentCell(3);
    QCheckBox* empty = form->attachmentCell(4);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("Send the note"));
    EXPECT_TRUE(note->isEnabled());
    EXPECT_FALSE(empty->isHidden());
    EXPECT_FALSE(empty->isEnabled());
    // Two extras take tags 3 and 4, which leaves 5 as the first unused box.
    EXPECT_TRUE(form->attachmentCell(5)->isHidden());
    // A hidden choice is never sent, even when ticked.
    note->setChecked(true);
    form->attachmentCell(5)->setChecked(true);
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->send();
    // Waiting for the request is enough, since only the body matters here and not how the answer
    // is handled.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(partNames(server.requests().first()),
              (QByteArrayList{"product", "replyTo", "recipient", "message", "note"}));
    EXPECT_TRUE(server.requests().first().body.contains("name=\"note\"\r\n\r\nextra text\r\n"));
}

TEST_F(WBSupportWindowTest, FailuresKeepTheFormAndASecondSendPostsTheCurrentValues)
{
    server.setStatus(500);
    // A QPointer lets the test notice if a failed send deletes the form, instead of reading freed
    // memory.
    QPointer<WBSupportWindowController> form = openForm();
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->setMessage(QStringLiteral("First try"));
    form->send();
    ASSERT_TRUE(waitForAlerts(1));
    EXPECT_EQ(alerts.last().title, QStringLiteral("Failed to send message"));
    EXPECT_TRUE(alerts.last().message.endsWith(
        QStringLiteral("If the problem persists, send us an email to support@warblet.org.")));
    // The alert has to belong to the form's window.
    EXPECT_EQ(alerts.last().window, form.data());
    EXPECT_EQ(form->statusCode(), 500);
    // A close or deletion it had started would have run by now.
    ASSERT_TRUE(WBWaitForTimersDue(50));
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->message(), QStringLiteral("First try"));

    // The same form sends again after its failure, so the second body must be built from the
    // fields as they are now and not from what was kept of the first try.
    form->setMessage(QStringLiteral("Second try"));
    server.setStatus(200);
    form->send();
    ASSERT_TRUE(waitForAlerts(2));
    EXPECT_EQ(alerts.last().title, QStringLiteral("Message Sent"));
    ASSERT_EQ(server.requests().size(), 2);
    // The three dashes can't be the next delimiter, which goes on with a 0 after two. They show
    // that the message part continues past the typed text with an empty line and a rule.
    EXPECT_TRUE(server.requests().last().body.contains("\r\n\r\nSecond try\r\n\r\n---"));
}

TEST_F(WBSupportWindowTest, ServerThatNeverAnswersFailsWithinTheTimeout)
{
    // The server still reads and records the request but writes nothing back, so only the form's
    // own timeout can end the send.
    server.setAnswers(false);
    WBSupportWindowController* form = openForm(800);
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->setMessage(QStringLiteral("Typed text"));
    QElapsedTimer clock;
    clock.start();
    form->send();
    ASSERT_TRUE(waitForAlerts(1, 10000));
    // The bound lies well above the 800 ms timeout, to allow for a slow machine, and below the 10
    // s wait, so that a late failure is still caught.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(alerts.first().title, QStringLiteral("Failed to send message"));
    // No status line ever arrived, so there is no code to report, unlike the 500 in the test
    // before.
    EXPECT_EQ(form->statusCode(), 0);
    EXPECT_EQ(form->message(), QStringLiteral("Typed text"));
    EXPECT_FALSE(form->progressSheet()->isVisible());
}

TEST_F(WBSupportWindowTest, StoppedServerFails)
{
    WBSupportWindowController* form = openForm();
    // The form still posts to the address stored in SetUp(), where the server has stopped
    // listening.
    server.close();
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->send();
    ASSERT_TRUE(waitForAlerts(1));
    EXPECT_EQ(alerts.first().title, QStringLiteral("Failed to send message"));
    EXPECT_TRUE(form->isVisible());
}

// The form is told what happened: here an endless answer, a redirect to another server, and
// no network module at all.
TEST_F(WBSupportWindowTest, FailureAlertSaysWhatHappened)
{
    // A second server as the target of the redirect: its connection count shows whether the form
    // ever followed it.
    WBTestHTTPServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    WBSupportWindowController* form = openForm();
    form->setReplyTo(QStringLiteral("ann@example.com"));
    server.setBody(WBTestHTTPServer::Body::Endless);
    form->send();
    ASSERT_TRUE(waitForAlerts(1));
    server.setBody(WBTestHTTPServer::Body::Empty);
    // The redirect holds for one request only and is used in place of the body mode.
    server.redirectNext(elsewhere.hostSetting().toLatin1() + "/email/support_request");
    form->send();
    ASSERT_TRUE(waitForAlerts(2));
    EXPECT_EQ(alerts.at(0).title, QStringLiteral("Failed to send message"));
    EXPECT_EQ(alerts.at(0).message,
              QStringLiteral("An error occurred while sending email: the answer is longer than "
                             "64 KB. Check your internet connection and try again.\n\nIf the "
                             "problem persists, send us an email to support@warblet.org."));
    EXPECT_EQ(alerts.at(1).title, QStringLiteral("Failed to send message"));
    // The target's port is picked at run time, so the expected text is put together from
    // hostSetting(). Only the start is compared, as the alert goes on with advice.
    EXPECT_TRUE(alerts.at(1).message.startsWith(
        QStringLiteral("An error occurred while sending email: the web service sent the post on "
                       "to %1/email/support_request, which is not followed.")
            .arg(elsewhere.hostSetting())))
        << alerts.at(1).message.toStdString();
    EXPECT_EQ(elsewhere.connections(), 0);
}

TEST_F(WBSupportWindowTest, WithoutTheNetworkModuleTheAlertSaysThatItIsMissing)
{
    const WBWithoutLibrary module(WB_NETWORK_MODULE);
    WB_RUN_WITHOUT_LIBRARY(module);
    WBSupportWindowController* form = openForm();
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->send();
    ASSERT_TRUE(waitForAlerts(1));
    EXPECT_EQ(alerts.first().title, QStringLiteral("Failed to send message"));
    // The text in the parentheses is left out of the comparison because the reason for a failed
    // load differs between systems.
    EXPECT_TRUE(alerts.first().message.startsWith(
        QStringLiteral("An error occurred while sending email: the network module of Warblet is "
                       "missing or cannot be loaded (")))
        << alerts.first().message.toStdString();
    // Advice to check the internet connection would mislead a user whose installation lacks the
    // module.
    EXPECT_FALSE(alerts.first().message.contains(QStringLiteral("internet")));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(WBSupportWindowTest, RequestOnItsWayIsNotChangedByAnotherOpening)
{
    server.setAnswers(false);
    // A short timeout, since this test also waits for the send to end by itself.
    WBSupportWindowController* form = openForm(1500);
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->setMessage(QStringLiteral("On its way"));
    form->send();
    ASSERT_TRUE(form->isSending());
    // A support URL arrives, and the user's card now has another address.
    home.setVariable("EMAIL", QStringLiteral("other@example.com"));
    form->openSupportEmailWindowForRecipientWithAdditionalAttachments(
        QStringLiteral("someone@elsewhere.example"),
        {{QStringLiteral("note"), WBSupportAttachment::Type::Text, QStringLiteral("x"),
          QStringLiteral("Note")}});
    // EMAIL has changed, and a form at rest would take over the new address, as
    // ReplyToComesFromTheUsersCardWhenItHasAnAddress shows. During a send both the field and the
    // list of extras must stay as they were.
    EXPECT_EQ(form->replyTo(), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(form->attachmentCell(3)->isHidden());
    // Closing waits for the answer.
    EXPECT_FALSE(form->close());
    ASSERT_TRUE(server.waitForRequests(1));
    // The form's fields alone don't prove what was sent, so the body that reached the server is
    // checked for the original values too.
    const QByteArray body = server.requests().first().body;
    EXPECT_TRUE(body.contains("name=\"replyTo\"\r\n\r\nann@example.com\r\n"));
    EXPECT_TRUE(body.contains("name=\"recipient\"\r\n\r\nsupport@warblet.org\r\n"));
    EXPECT_TRUE(body.contains("\r\n\r\nOn its way\r\n"));
    ASSERT_TRUE(waitForAlerts(1, 10000));
    EXPECT_FALSE(form->isSending());
}

// The program quits while the request is on its way to a server that never answers: the post
// is given up and the quit waits only for its thread, not for the answer or the timeout.
TEST_F(WBSupportWindowTest, AQuitDuringThePostAbandonsItAndDoesNotWaitForAnAnswer)
{
    server.setAnswers(false);
    // The timeout is a full minute, so a quit that waited for it would clearly exceed the 30 s
    // allowed below.
    WBSupportWindowController* form = openForm(60000);
    form->setReplyTo(QStringLiteral("ann@example.com"));
    form->send();
    // The request must have arrived in full before the quit, so that the post is really waiting
    // for its answer at that point.
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(form->isSending());
    QElapsedTimer clock;
    clock.start();
    // The end of the main loop, as every quit of the program comes to it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    // What the program does on leaving the main loop happens before exec() returns, so the clock
    // covers it.
    QCoreApplication::exec();
    EXPECT_LT(clock.elapsed(), 30000) << "the quit waited for the post's timeout";
}

TEST_F(WBSupportWindowTest, EveryTextOfTheFormReadsOnItsBackground)
{
    // The program's palette, as the application sets it; disabled text is exempt, as WCAG
    // exempts inactive controls.
    WBReadableColors::makeApplicationReadable();
    WBSupportWindowController* form = openForm();
    ASSERT_NE(form, nullptr);
    // Drawn labels can be judged only on a window that is actually shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Joining the findings and comparing with an empty text makes a failure print each one.
    EXPECT_EQ(WBUnreadableTextColours(form).join("; ").toStdString(), "");
    EXPECT_EQ(WBUnreadableDrawnLabels(form).join("; ").toStdString(), "");
}
