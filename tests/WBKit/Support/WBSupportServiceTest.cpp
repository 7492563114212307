// The reply-to check, the service address, and the form body of the posts.

#include "WBSupportService.h"
#include "WBEmailAddress.h"
#include "WBFormPost.h"
#include "WBMeCard.h"
#include "WBMultipartForm.h"
#include "WBSupportRequest.h"
#include "WBTestHTTPServer.h"
#include "WBTestHome.h"
#include "WBWithoutLibrary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of the address table; the text is UTF-8, since the rows with accented letters spell them
// as bytes.
struct AddressCase
{
    const char* text;
    bool valid;
};

class WBEmailAddressTest : public testing::TestWithParam<AddressCase>
{
};

} // namespace

TEST_P(WBEmailAddressTest, Table)
{
    EXPECT_EQ(WBEmailAddress::isValid(QString::fromUtf8(GetParam().text)), GetParam().valid)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WBEmailAddressTest,
    testing::Values(
        AddressCase{"ann@example.com", true}, AddressCase{"Ann Smith <ann@example.com>", true},
        AddressCase{"Ann Smith < ann@example.com >", true}, AddressCase{"a@example.com", true},
        AddressCase{"7@example.com", true}, AddressCase{"ann.smith_x%y@mail.example.co", true},
        AddressCase{"ann-smith@my-host.example.org", true},
        // A backslash inside a POSIX bracket expression is a plain character.
        AddressCase{"a\\b@example.com", true}, AddressCase{"a@x..com", true},
        AddressCase{"", false}, AddressCase{"ann", false}, AddressCase{"ann@example", false},
        AddressCase{"ann@example.c", false}, AddressCase{"ann@example.c0m", false},
        AddressCase{".ann@example.com", false}, AddressCase{"ann.@example.com", false},
        AddressCase{"ann@.example.com", false}, AddressCase{"ann@-example.com", false},
        AddressCase{"ann@ex_ample.com", false}, AddressCase{"ann@@example.com", false},
        AddressCase{"ann smith@example.com", false}, AddressCase{"j\xc3\xb6rg@example.com", false},
        AddressCase{"ann@ex\xc3\xa4mple.com", false}, AddressCase{"ann@example.com>", false},
        AddressCase{"Ann >ann@example.com<", false}, AddressCase{"Ann <ann@example.com", false},
        AddressCase{"Ann <>", false}, AddressCase{"Ann <ann@example.com> <x", true}));

TEST(WBEmailAddress, ControlCharactersAreNotPartOfAnAddress)
{
    EXPECT_FALSE(WBEmailAddress::isValid(QStringLiteral("ann@example.com\n")));
    // A check that went through a null-terminated string would see only the valid address before
    // the null character and accept it. The text is joined from pieces so that the null really is
    // inside the QString.
    EXPECT_FALSE(WBEmailAddress::isValid(QString(QStringLiteral("ann@example.com")) + QChar(0) +
                                         QStringLiteral("x")));
}

TEST(WBSupportService, EndpointTable)
{
    // A host without a scheme gets https, and blanks around it are dropped. Plain http is taken
    // only for numeric loopback addresses: the name localhost is refused just like 10.0.0.1. The
    // short form 127.1 comes out written in full as 127.0.0.1. An https setting may carry a port
    // and a closing slash, but no user, path or query.
    const struct
    {
        const char* host;
        // Empty when the host must be refused; endpointURL then gives a URL whose text is empty.
        const char* url;
    } cases[] = {
        {"www.warblet.org", "https://www.warblet.org/email/crash_report"},
        {"  www.warblet.org ", "https://www.warblet.org/email/crash_report"},
        {"www.warblet.org:8443", "https://www.warblet.org:8443/email/crash_report"},
        {"https://www.warblet.org", "https://www.warblet.org/email/crash_report"},
        {"https://www.warblet.org/", "https://www.warblet.org/email/crash_report"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/email/crash_report"},
        {"http://127.1.2.3", "http://127.1.2.3/email/crash_report"},
        {"http://[::1]:8080", "http://[::1]:8080/email/crash_report"},
        {"http://127.1", "http://127.0.0.1/email/crash_report"},
        {"http://[::ffff:127.0.0.1]", "http://[::ffff:127.0.0.1]/email/crash_report"},
        {"http://127.0.0.1.", ""},
        {"http://[::2]", ""},
        // Plain HTTP leaves this computer only over TLS.
        {"http://www.warblet.org", ""},
        {"http://localhost:8080", ""},
        {"http://10.0.0.1", ""},
        {"ftp://www.warblet.org", ""},
        {"https://user@www.warblet.org", ""},
        {"https://www.warblet.org/elsewhere", ""},
        {"https://www.warblet.org/?q=1", ""},
        {"", ""},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(WBSupportService::endpointURL(QString::fromUtf8(testCase.host),
                                                QStringLiteral("/email/crash_report"))
                      .toString(),
                  QString::fromUtf8(testCase.url))
            << testCase.host;
}

TEST(WBSupportService, FailureMessageSaysWhatHappenedAndNamesTheSupportMailbox)
{
    EXPECT_EQ(WBSupportService::failureTitle(), QStringLiteral("Failed to send message"));
    EXPECT_EQ(WBSupportService::failureMessage(QStringLiteral("It broke.")),
              QStringLiteral("It broke.\n\nIf the problem persists, send us an email to "
                             "support@warblet.org."));
}

TEST(WBMeCard, AddressComesFromTheEnvironmentWithTheAccountsName)
{
    WBTestHome home;
    // The blanks around the address must be gone from the result.
    home.setVariable("EMAIL", QStringLiteral(" ann@example.com "));
    EXPECT_EQ(WBMeCard::firstEmailAddress(), QStringLiteral("ann@example.com"));
    const QString name = WBMeCard::fullName();
    EXPECT_EQ(WBMeCard::formattedAddress(), name.isEmpty()
                                                ? QStringLiteral("ann@example.com")
                                                : name + QStringLiteral(" <ann@example.com>"));
    // Without an address the result is empty even if the account has a name; a name alone is no
    // use as a reply address.
    home.setVariable("EMAIL", QString());
    EXPECT_EQ(WBMeCard::formattedAddress(), QString());
}

TEST(WBMultipartForm, BoundaryChangesOnlyWhenAPartHoldsIt)
{
    WBMultipartForm plain;
    plain.addField(QStringLiteral("product"), "warblet");
    // The usual boundary is a constant, which lets the tests below compare whole request bodies
    // byte for byte.
    EXPECT_EQ(plain.boundary(), QByteArray("0xKhTmLbOuNdArY"));
    EXPECT_EQ(plain.contentType(), QByteArray("multipart/form-data; boundary=0xKhTmLbOuNdArY"));

    WBMultipartForm holding;
    // The value holds a complete delimiter line, which a reader of the body would take for the end
    // of the part.
    holding.addField(QStringLiteral("crashlog"), "text\r\n--0xKhTmLbOuNdArY\r\nmore");
    const QByteArray boundary = holding.boundary();
    EXPECT_NE(boundary, QByteArray("0xKhTmLbOuNdArY"));
    EXPECT_GE(boundary.size(), 16);
    // Header and body must name the same boundary, so once chosen it may not change from call to
    // call.
    EXPECT_EQ(holding.boundary(), boundary);
}

namespace {

// Gives each post test a fresh home folder and a local HTTP server that is already listening; the
// server's record of requests shows what was really sent.
class WBFormPostTest : public testing::Test
{
protected:
    WBTestHome home;
    WBTestHTTPServer server;

    // A failed assertion here makes GoogleTest skip the test body, so no test posts to a server
    // that is not listening.
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    QUrl url() const
    {
        // The server's address passes through the same host rules as the table above; a refused
        // host would give an empty URL, and the post would fail without reaching the server.
        return WBSupportService::endpointURL(server.hostSetting(),
                                             QStringLiteral("/email/support_request"));
    }
};

} // namespace

TEST_F(WBFormPostTest, SupportRequestBodyWithAFileOfAnyBytes)
{
    const QString path = home.file("warblet.log");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the bytes include a null, at which a plain C string would end: 4
    // letters, the null, 0xff, CR and LF make 8.
    file.write(QByteArray("line\0\xff\r\n", 8));
    // Closing flushes the bytes to disk; the form gets only the path and has to find the whole
    // content there.
    file.close();

    WBSupportRequest request;
    request.product = QStringLiteral("warblet");
    request.shortVersion = QStringLiteral("1.0.0");
    request.version = QStringLiteral("100");
    request.recipient = QStringLiteral("support@warblet.org");
    request.replyTo = QStringLiteral("Ann <ann@example.com>");
    request.message = QStringLiteral("Hello");
    // No file is ever made at the prefFile path, and extra has neither path nor text, so only
    // logFile has something to send.
    request.attachments = {
        {QStringLiteral("logFile"), WBSupportAttachment::Type::File, path, QString()},
        {QStringLiteral("prefFile"), WBSupportAttachment::Type::File, home.file("vanished.plist"),
         QString()},
        {QStringLiteral("extra"), WBSupportAttachment::Type::Text, std::nullopt, QString()}};
    EXPECT_EQ(WBFormPost::post(url(), "WBSupportEmail", request.form(), 5000).status, 200);

    // Stops the test here if nothing arrived, since first() may not be called on an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    const WBTestHTTPServer::Request& got = server.requests().first();
    EXPECT_EQ(got.method, QByteArray("POST"));
    EXPECT_EQ(got.path, QByteArray("/email/support_request"));
    EXPECT_EQ(got.headers.value("user-agent"), QByteArray("WBSupportEmail"));
    EXPECT_EQ(got.headers.value("content-type"),
              QByteArray("multipart/form-data; boundary=0xKhTmLbOuNdArY"));
    // The message part does not end with the user's text: the rule of hyphens and the product
    // details follow inside the same part, up to the next boundary. The version line joins both
    // numbers, 1.0.0 and 100, as "1.0.0 (100)".
    const QByteArray rule(114, '-');
    // The vanished file and the attachment without content are left out.
    EXPECT_EQ(got.body,
              QByteArray("--0xKhTmLbOuNdArY\r\n"
                         "Content-Disposition: form-data; name=\"product\"\r\n\r\nwarblet\r\n"
                         "--0xKhTmLbOuNdArY\r\n"
                         "Content-Disposition: form-data; name=\"replyTo\"\r\n\r\n"
                         "Ann <ann@example.com>\r\n"
                         "--0xKhTmLbOuNdArY\r\n"
                         "Content-Disposition: form-data; name=\"recipient\"\r\n\r\n"
                         "support@warblet.org\r\n"
                         "--0xKhTmLbOuNdArY\r\n"
                         "Content-Disposition: form-data; name=\"message\"\r\n\r\nHello\r\n\r\n") +
                  rule +
                  QByteArray("\r\nProduct Info:\r\n\r\nEmail: Ann <ann@example.com>\r\n"
                             "Application: warblet\r\nVersion: 1.0.0 (100)\r\n"
                             "--0xKhTmLbOuNdArY\r\n"
                             "Content-Disposition: file; name=\"logFile\"; "
                             "filename=\"warblet.log\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n") +
                  QByteArray("line\0\xff\r\n", 8) + QByteArray("\r\n--0xKhTmLbOuNdArY--\r\n"));
}

TEST_F(WBFormPostTest, AnswersTheStatusOrNoneAtAllAndSaysWhatHappened)
{
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), "warblet");
    EXPECT_EQ(WBFormPost::post(url(), "WBSupportEmail", form, 5000).status, 200);
    EXPECT_TRUE(WBFormPost::post(url(), "WBSupportEmail", form, 5000).failure.isEmpty());

    // An error answer keeps its status, unlike the cases below where no usable answer came and the
    // status is 0. The word after 500 in the message is the reason phrase the test server sends.
    server.setStatus(500);
    WBFormPostResult result = WBFormPost::post(url(), "WBSupportEmail", form, 5000);
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.failure, QStringLiteral("An error occurred while sending email: the web "
                                             "service answered \"500 Answer\". Try again later."));

    server.setAnswers(false);
    QElapsedTimer clock;
    clock.start();
    // The limit is in milliseconds and shows up in the message as seconds, 500 as "0.5 s". The
    // bound of 3000 below leaves room for a busy machine but still catches a post that ignores its
    // limit.
    result = WBFormPost::post(url(), "WBSupportEmail", form, 500);
    EXPECT_EQ(result.status, 0);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(result.failure, QStringLiteral("An error occurred while sending email: no whole "
                                             "answer within 0.5 s. Check your internet "
                                             "connection and try again."));

    // An empty URL is what endpointURL gives for a refused host, so this is the message a bad
    // setting leads to.
    result = WBFormPost::post(QUrl(), "WBSupportEmail", form, 500);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.failure, QStringLiteral("An error occurred while sending email: no valid "
                                             "address of the web service is set."));
    // Taken while the server still listens, so that the post goes to a port that has just been
    // given up and is refused at once.
    const QUrl stopped = url();
    server.close();
    result = WBFormPost::post(stopped, "WBSupportEmail", form, 500);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.failure, QStringLiteral("An error occurred while sending email: Connection "
                                             "refused. Check your internet connection and try "
                                             "again."));
}

TEST_F(WBFormPostTest, WithoutTheNetworkModuleSaysThatItIsMissing)
{
    const WBWithoutLibrary module(WB_NETWORK_MODULE);
    WB_RUN_WITHOUT_LIBRARY(module);
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), "warblet");
    const WBFormPostResult result = WBFormPost::post(url(), "WBSupportEmail", form, 5000);
    EXPECT_EQ(result.status, 0);
    // The post has to fail before it connects; the server is running and would have recorded a
    // request.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(result.failure.startsWith(QStringLiteral(
        "An error occurred while sending email: the network module of Warblet is missing or "
        "cannot be loaded (")))
        << result.failure.toStdString();
    // The text after the bracket depends on how loading failed, so only the fixed beginning and
    // the library's file name are compared.
    EXPECT_TRUE(result.failure.contains(QStringLiteral("warblet-network.so")))
        << result.failure.toStdString();
    // The other failures advise checking the connection, which would mislead here, as the cause
    // lies in the installation.
    EXPECT_FALSE(result.failure.contains(QStringLiteral("internet")));
}

namespace {

// The peak resident memory of this process set back to the present one.
void resetPeakResidentMemory()
{
    // On Linux, writing 5 to this file sets VmHWM back to the current resident size. Otherwise the
    // peak of an earlier test in the same process would be measured.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(refs.open(QIODevice::WriteOnly));
    ASSERT_EQ(refs.write("5"), 1);
}

// The field is given with its colon. A line such as "VmRSS:    1234 kB" loses the field name, then
// the blanks, and its first word gives 1234. The result is -1 if the file cannot be opened or has
// no such line.
qint64 residentKilobytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

struct RunOnCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from row to row.
    const char* name;
    WBTestHTTPServer::Body body;
    // The reason alone, put into the common sentence that the test expects.
    const char* failure;
};

// The base is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second testing::Test.
class WBFormPostRunOnTest : public WBFormPostTest, public testing::WithParamInterface<RunOnCase>
{
};

} // namespace

// A 200 whose body would not end, or not soon, is given up within the post's time and with
// little memory: only the status was wanted.
TEST_P(WBFormPostRunOnTest, AnswerIsGivenUpSoonAndInLittleMemory)
{
    server.setBody(GetParam().body);
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), "warblet");
    resetPeakResidentMemory();
    // Read after the reset, so that the difference from the later peak covers this post alone. The
    // bound of 64 * 1024 kB is 64 MB, a sixteenth of the gigabyte that a post keeping the whole
    // answer would need.
    const qint64 idle = residentKilobytes("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    // The post may take 20 s but has to be back within 15, so running into its overall limit does
    // not pass: the answer must be dropped by the limit on its size or on its duration.
    const WBFormPostResult result = WBFormPost::post(url(), "WBSupportEmail", form, 20000);
    EXPECT_LT(clock.elapsed(), 15000);
    // The server did send a status, but an answer that was cut off counts as none.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.failure,
              QStringLiteral("An error occurred while sending email: %1. Check your internet "
                             "connection and try again.")
                  .arg(QLatin1String(GetParam().failure)));
    // The whole answer would be a gigabyte.
    EXPECT_LT(residentKilobytes("VmHWM:") - idle, 64 * 1024);
}

// The first two answers run into the size limit. Drip sends too slowly to get there, so only the
// time limit can end it.
INSTANTIATE_TEST_SUITE_P(
    Answers, WBFormPostRunOnTest,
    testing::Values(RunOnCase{"Endless", WBTestHTTPServer::Body::Endless,
                              "the answer is longer than 64 KB"},
                    RunOnCase{"OneGigabyte", WBTestHTTPServer::Body::AnnouncedLimit,
                              "the answer is longer than 64 KB"},
                    RunOnCase{"Drip", WBTestHTTPServer::Body::Drip,
                              "the answer did not end within 5 s of its start"}),
    [](const testing::TestParamInfo<RunOnCase>& info) { return std::string(info.param.name); });

namespace {

struct RedirectCase
{
    const char* name;
    // The target's scheme and host before the other server's port.
    const char* target;
};

class WBFormPostRedirectTest : public WBFormPostTest,
                               public testing::WithParamInterface<RedirectCase>
{
};

} // namespace

TEST_P(WBFormPostRedirectTest, ToAnotherSchemeHostOrPortIsNotFollowed)
{
    // A second server that really listens: a client that followed the redirect would connect to it
    // and be counted.
    WBTestHTTPServer elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    const QByteArray target = QByteArray(GetParam().target) + ':' +
                              QByteArray::number(elsewhere.port()) + "/email/support_request";
    server.redirectNext(target);
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), "warblet");
    const WBFormPostResult result = WBFormPost::post(url(), "WBSupportEmail", form, 5000);
    // A refused redirect is reported as a failure with status 0, not with the redirect's own
    // status.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.failure,
              QStringLiteral("An error occurred while sending email: the web service sent the "
                             "post on to %1, which is not followed. Check your internet "
                             "connection and try again.")
                  .arg(QString::fromLatin1(target)));
    EXPECT_EQ(server.requests().size(), 1);
    // Its answers would have come in by now.
    QTest::qWait(200);
    // Connections are counted rather than requests, because an attempt over https would open one
    // without ever sending a readable HTTP request.
    EXPECT_EQ(elsewhere.connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, WBFormPostRedirectTest,
                         testing::Values(RedirectCase{"AnotherPort", "http://127.0.0.1"},
                                         RedirectCase{"AnotherScheme", "https://127.0.0.1"},
                                         RedirectCase{"AnotherHostName", "http://localhost"}),
                         [](const testing::TestParamInfo<RedirectCase>& info) {
                             // GoogleTest would otherwise number the cases; the name tells which
                             // kind of target failed.
                             return std::string(info.param.name);
                         });

TEST_F(WBFormPostTest, RedirectOnTheSameServerIsFollowedWithTheForm)
{
    // Scheme, host and port are those of the first post and only the path differs, which is what
    // makes this redirect acceptable.
    server.redirectNext(
        QStringLiteral("http://127.0.0.1:%1/email/elsewhere").arg(server.port()).toLatin1());
    WBMultipartForm form;
    form.addField(QStringLiteral("product"), "warblet");
    EXPECT_EQ(WBFormPost::post(url(), "WBSupportEmail", form, 5000).status, 200);
    // The first request is the one answered with the redirect, the second the repeated post that
    // gets the 200.
    ASSERT_EQ(server.requests().size(), 2);
    // HTTP clients often turn a redirected POST into a GET without a body, which would lose the
    // form; method and body must both survive.
    EXPECT_EQ(server.requests().last().method, QByteArray("POST"));
    EXPECT_EQ(server.requests().last().path, QByteArray("/email/elsewhere"));
    EXPECT_EQ(server.requests().last().body, server.requests().first().body);
}
