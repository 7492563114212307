// Event sounds through libcanberra on the test environment's sound server, read back from the
// server's list of playback streams.

#include "WBEventSound.h"
#include "WBTestSoundServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The theme names of the event sounds this process plays on the server, one per stream.
QStringList playingSounds()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    // A failure gives a marker instead of an empty list; otherwise waiting for silence would
    // succeed whenever pactl could not be run.
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return {QStringLiteral("(pactl failed)")};
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QStringList sounds;
    const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
    // The piece before the first heading has no process id and is skipped like the streams of
    // other programs.
    for (const QString& block : text.split(QStringLiteral("Sink Input #"))) {
        if (!block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid)))
            continue;
        const QRegularExpressionMatch event =
            QRegularExpression(QStringLiteral("event\\.id = \"([^\"]*)\"")).match(block);
        // A stream of this process without an event name still counts, so a stray stream makes the
        // comparison fail.
        sounds << (event.hasMatch() ? event.captured(1) : QStringLiteral("(no event)"));
    }
    return sounds;
}

bool waitForSounds(const QStringList& expected, int timeoutMs = 3000)
{
    // The whole list must match, in order and number, so an extra stream is as wrong as a missing
    // one. It is polled because the server adds and drops streams some time after play() and
    // stop() return.
    return QTest::qWaitFor([&] { return playingSounds() == expected; }, timeoutMs);
}

TEST(WBEventSound, PlaysTheThemesSoundOnTheServerUntilStopped)
{
    WBEventSound sound;
    QString error;
    // 6 s long: it plays until stopped.
    ASSERT_TRUE(sound.play(QStringLiteral("alarm-clock-elapsed"), &error)) << error.toStdString();
    EXPECT_EQ(sound.soundName(), "alarm-clock-elapsed");
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_TRUE(waitForSounds({QStringLiteral("alarm-clock-elapsed")}))
        << playingSounds().join(' ').toStdString();
    // The object's own state changes at once, while the stream may take a moment to leave the
    // server, hence the wait for the empty list.
    sound.stop();
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_TRUE(sound.soundName().isEmpty());
    EXPECT_TRUE(waitForSounds({})) << playingSounds().join(' ').toStdString();
}

TEST(WBEventSound, ANewSoundStopsTheOnePlaying)
{
    WBEventSound sound;
    ASSERT_TRUE(sound.play(QStringLiteral("alarm-clock-elapsed")));
    ASSERT_TRUE(waitForSounds({QStringLiteral("alarm-clock-elapsed")}));
    // No stop() in between: the list expected below has the new sound alone, so play() itself must
    // have ended the first stream.
    ASSERT_TRUE(sound.play(QStringLiteral("phone-incoming-call")));
    EXPECT_EQ(sound.soundName(), "phone-incoming-call");
    EXPECT_TRUE(waitForSounds({QStringLiteral("phone-incoming-call")}))
        << playingSounds().join(' ').toStdString();
    // A sound that ends by itself ends its stream.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sound.isPlaying(); }, 5000));
    EXPECT_TRUE(waitForSounds({}));
}

TEST(WBEventSound, ASoundTheThemeLacksIsRefusedWithTheReason)
{
    WBEventSound sound;
    // An unknown name, an empty one, and one that tries to reach a sound by a path. Each must
    // leave a reason and no trace of a playing sound.
    for (const char* name : {"no-such-sound", "", "../stereo/bell"}) {
        QString error;
        EXPECT_FALSE(sound.play(QString::fromLatin1(name), &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_TRUE(sound.soundName().isEmpty()) << name;
        EXPECT_FALSE(sound.isPlaying()) << name;
    }
    // It still plays what the theme has.
    EXPECT_TRUE(sound.play(QStringLiteral("complete")));
}

TEST(WBEventSound, AServerThatWentAwayIsReachedAgain)
{
    WBTestSoundServer server;
    ASSERT_TRUE(server.start());
    WBEventSound sound;
    ASSERT_TRUE(sound.play(QStringLiteral("phone-incoming-call")));
    // The server goes while the sound object still has its connection to it, which is then dead.
    ASSERT_TRUE(server.stop());
    QString error;
    EXPECT_FALSE(sound.play(QStringLiteral("phone-incoming-call"), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(server.start());
    // The same object is used again on purpose: it has to drop the dead connection and make a new
    // one, which a fresh object would not show.
    EXPECT_TRUE(sound.play(QStringLiteral("alarm-clock-elapsed"), &error)) << error.toStdString();
    QByteArray streams;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The server is asked through its own pactl() here. The output is searched only if the
            // call worked, and its last text is printed when the wait fails.
            return server.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")},
                                &streams) &&
                   streams.contains("event.id = \"alarm-clock-elapsed\"");
        },
        10000))
        << streams.constData();
    sound.stop();
}

} // namespace
