// The whole program with the notes library: takes recorded from the test server's real-time
// "mic" and saved as notes, the notes window driven with the pointer and the keyboard under
// Xvfb, what it plays measured on the null sink's monitor, its files checked on disk, and the
// deleted ones found in the freedesktop Trash after the quit.

#include "WBLibraryRows.h"
#include "WBProgramRun.h"
#include "WBRecordedTake.h"
#include "WBSinkRecording.h"
#include "WBTestFiles.h"
#include "WBTestHome.h"
#include "WBTestSoundServer.h"
#include "WBWindowProbe.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace {

// The loudness of what was played: the RMS of its loudest 200 ms, how long it sounded, and
// how long it has been quiet since it last sounded (since its start when it never did).
struct Heard
{
    double rms = 0;
    double seconds = 0;
    double quietSeconds = 0;
};

Heard listen(const std::vector<float>& samples)
{
    constexpr std::size_t kWindow = 4410;
    constexpr double kWindowSeconds = double(kWindow) / 22050.0;
    Heard heard;
    for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        double sum = 0;
        for (std::size_t i = at; i < at + kWindow; ++i)
            sum += double(samples[i]) * double(samples[i]);
        const double rms = std::sqrt(sum / kWindow);
        heard.rms = std::max(heard.rms, rms);
        if (rms > 0.01) {
            heard.seconds += kWindowSeconds;
            heard.quietSeconds = 0;
        } else {
            heard.quietSeconds += kWindowSeconds;
        }
    }
    return heard;
}

// A file manager on the session bus, as desktops provide one: it records what it shows.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    bool registerOnBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~FakeFileManager() override
    {
        QDBusConnection::sessionBus().unregisterService(
            QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::sessionBus().unregisterObject(
            QStringLiteral("/org/freedesktop/FileManager1"));
    }
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
    void ShowFolders(const QStringList&, const QString&) {}
    void ShowItemProperties(const QStringList&, const QString&) {}
};

class WBNotesProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Takes are recorded from the real-time 1 kHz tone.
        ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}));
        artifacts = QStringLiteral(WB_TEST_BINARY_DIR) + QStringLiteral("/artifacts");
        QDir().mkpath(artifacts);
    }
    void TearDown() override
    {
        if (HasFailure())
            WBPrintLog(home);
    }

    static QString waitForWindow(const QString& title)
    {
        return WBProgramRun::waitForWindow(title);
    }
    // The window's picture once it is drawn and shows what the test waits for (the last one
    // taken when that does not come), kept under the name when it has one.
    QImage grab(const QString& window, const QString& name,
                const std::function<bool(const QImage&)>& shows)
    {
        const QImage picture = WBProgramRun::waitForPicture(window, shows);
        if (!name.isEmpty())
            picture.save(artifacts + QLatin1Char('/') + name);
        return picture;
    }
    // Records the sink from before the action until the program has played what it plays:
    // until sound has come and been followed by half a second of quiet. Meanwhile runs the
    // other step over and over.
    std::vector<float> recordSink(const std::function<void()>& action,
                                  const std::function<void()>& meanwhile = {})
    {
        WBSinkRecording recording;
        action();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (meanwhile)
                    meanwhile();
                const Heard heard = listen(recording.heard());
                return heard.seconds > 0 && heard.quietSeconds >= 0.5;
            },
            WBProgramRun::kReactionMs))
            << "nothing was played to its end";
        return recording.finish();
    }
    // Records the sink from before the action for as long as sound would take to come.
    std::vector<float> recordSilence(const std::function<void()>& action)
    {
        WBSinkRecording recording;
        action();
        (void)QTest::qWaitFor([&] { return listen(recording.heard()).quietSeconds >= 1.5; },
                              WBProgramRun::kReactionMs);
        return recording.finish();
    }
    bool click(const QString& window, const QPoint& at, int button = 1)
    {
        return WBProgramRun::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                      window, QString::number(at.x()), QString::number(at.y()),
                                      QStringLiteral("click"), QString::number(button)});
    }
    bool doubleClick(const QString& window, const QPoint& at)
    {
        return WBProgramRun::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                      window, QString::number(at.x()), QString::number(at.y()),
                                      QStringLiteral("click"), QStringLiteral("--repeat"),
                                      QStringLiteral("2"), QStringLiteral("--delay"),
                                      QStringLiteral("80"), QStringLiteral("1")});
    }
    // Keys and text go to the window, which is given the keyboard first; a menu that is open
    // has the keys without (xdotool directly), as a focus change would close it.
    bool keys(const QString& window, const QStringList& keys)
    {
        return WBProgramRun::key(window, keys);
    }
    bool keys(const QString& window, const QString& keys)
    {
        return WBProgramRun::key(window, keys);
    }
    bool type(const QString& window, const QString& text)
    {
        return WBProgramRun::type(window, text);
    }
    // Drags with the left button from one point of the window to another, in steps of the
    // pointer across the screen (as a hand moves it, not warped). The program takes the steps
    // in order: the drag starts on one of them and follows the rest to the drop.
    bool drag(const QString& window, const QPoint& from, const QPoint& to)
    {
        const QPoint base = windows.clientGeometry(WBWindowProbe::windowFromId(window)).topLeft();
        const auto moveTo = [&](const QPoint& at) {
            const QPoint screen = base + at;
            return WBProgramRun::xdotool({QStringLiteral("mousemove"), QString::number(screen.x()),
                                          QString::number(screen.y())});
        };
        if (!moveTo(from) ||
            !WBProgramRun::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
            return false;
        for (int step = 1; step <= 24; ++step)
            if (!moveTo(from + (to - from) * step / 24))
                return false;
        return WBProgramRun::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    // Dark pixels in a part of a picture: text, bars and lines drawn there.
    static int inked(const QImage& picture, const QRect& part, int below = 140)
    {
        int count = 0;
        const QRect inside = part & picture.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(picture.pixel(x, y)) < below)
                    ++count;
        return count;
    }
    // Pixels of a part of a picture in the selection's blue.
    static int highlighted(const QImage& picture, const QRect& part)
    {
        int count = 0;
        const QRect inside = part & picture.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qBlue(pixel) > qRed(pixel) + 80)
                    ++count;
            }
        return count;
    }
    // Whether a row's name is being edited: its text is selected, on the blue, in a white
    // field; a row that is only selected is blue from side to side.
    static bool editing(const QImage& picture, const QRect& name)
    {
        const int third = name.width() / 3;
        return highlighted(picture, name.adjusted(0, 0, -2 * third, 0)) > 20 &&
               highlighted(picture, name.adjusted(2 * third, 0, 0, 0)) == 0;
    }
    void recordTake(WBProgramRun& run, double seconds)
    {
        ASSERT_FALSE(WBRecordTake(run, seconds).isEmpty());
    }

    WBTestSoundServer server;
    WBTestHome home;
    WBWindowProbe windows;
    QString artifacts;
};

} // namespace

// Places in the notes window as it opens (760 x 460, the main menu's bar on top).
namespace place {
constexpr int kBar = 19;
const QPoint volumeHalf(106 + 32, 7 + kBar + 8); // the middle of the volume slider's travel
const QRect spectrum(403, 7 + kBar, 104, 32);
const QPoint search(655, 13 + kBar + 11);
const QPoint addFolder(15, 448);
QPoint folderRow(int row)
{
    return QPoint(60, 76 + 18 * row);
}
QRect folderName(int row)
{
    return QRect(20, 69 + 18 * row, 150, 14);
}
QPoint noteRow(int row)
{
    return QPoint(260, 94 + 18 * row);
}
QRect noteName(int row)
{
    return QRect(205, 86 + 18 * row, 270, 16);
}
// A bar of the spectrum.
QRect bar(int band)
{
    return QRect(spectrum.x() + 8 * band, spectrum.y(), 7, spectrum.height());
}
} // namespace place

TEST_F(WBNotesProgramTest, NotesFromTwoTakesToTheTrash)
{
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.registerOnBus());
    const QString notes = home.file(QStringLiteral("Music/Warblet"));
    const QString library = notes + QStringLiteral("/Warblet Library.dat");
    const QString older = notes + QStringLiteral("/Recording.mov");
    const QString newer = notes + QStringLiteral("/Recording 2.mov");
    {
        WBProgramRun run;
        ASSERT_TRUE(run.start());
        const QString recorder = waitForWindow(QStringLiteral("^Warblet$"));
        ASSERT_FALSE(recorder.isEmpty());
        // Two takes, 1.5 s and 3 s, each saved as a note (the Actions menu's second item).
        recordTake(run, 1.5);
        ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+alt+2")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(older); }, WBProgramRun::kReactionMs));
        recordTake(run, 3.0);
        ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+alt+2")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(newer); }, WBProgramRun::kReactionMs));

        // The notes window: both notes in New Recordings, the newer one first, the badge 2.
        ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+2")));
        const QString window = waitForWindow(QStringLiteral("^Notes$"));
        ASSERT_FALSE(window.isEmpty());
        const QImage opened =
            grab(window, QStringLiteral("notes-program-opened.png"), [](const QImage& picture) {
                return inked(picture, place::noteName(0)) > 20 &&
                       inked(picture, place::noteName(1)) > 20;
            });
        EXPECT_GT(inked(opened, place::noteName(0)), 20);
        EXPECT_GT(inked(opened, place::noteName(1)), 20);
        EXPECT_EQ(inked(opened, place::noteName(2)), 0);

        // A click on the selected newest note renames it after the double-click interval: the
        // two clicks come further apart than that, so that they are not a double click.
        ASSERT_TRUE(click(window, place::noteRow(0)));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200);
        ASSERT_TRUE(click(window, place::noteRow(0)));
        const auto renaming = [](const QImage& picture) {
            return editing(picture, place::noteName(0));
        };
        ASSERT_TRUE(renaming(grab(window, QString(), renaming)));
        ASSERT_TRUE(keys(window, QStringLiteral("ctrl+a")));
        ASSERT_TRUE(type(window, QStringLiteral("Longer take")));
        ASSERT_TRUE(keys(window, QStringLiteral("Return")));
        const QString renamed = notes + QStringLiteral("/Longer take.mov");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(renamed); }, WBProgramRun::kReactionMs));
        EXPECT_FALSE(QFileInfo::exists(newer));
        // Undo renames it back, on disk.
        ASSERT_TRUE(keys(window, QStringLiteral("ctrl+z")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(newer); }, WBProgramRun::kReactionMs));
        EXPECT_FALSE(QFileInfo::exists(renamed));

        // The search narrows the list to the newer note, and widens it again.
        ASSERT_TRUE(click(window, place::search));
        ASSERT_TRUE(type(window, QStringLiteral("2")));
        const QImage searched =
            grab(window, QStringLiteral("notes-program-search.png"),
                 [](const QImage& picture) { return inked(picture, place::noteName(1)) == 0; });
        EXPECT_GT(inked(searched, place::noteName(0)), 20);
        EXPECT_EQ(inked(searched, place::noteName(1)), 0);
        ASSERT_TRUE(keys(window, QStringList{"ctrl+a", "BackSpace"}));
        const auto bothListed = [](const QImage& picture) {
            return inked(picture, place::noteName(1)) > 20;
        };
        EXPECT_TRUE(bothListed(grab(window, QString(), bothListed)));

        // Playing the newer note (a double click) at full volume: the tone on the sink for its
        // three seconds, and its band lit in the spectrum.
        // The bars are drawn in a pattern of lit and dark rows, on a floor of peak markers that
        // shows one lit row (7 points) in every bar; 1 kHz is in the seventh of the bands.
        // The take holds at least three seconds: its length is what the file says. The other
        // bands are read in the picture where the tone's band is fullest, away from the tone's
        // start and end, whose steps light every band for a moment.
        int toneBand = 0;
        QImage playing;
        const Heard full =
            listen(recordSink([&] { ASSERT_TRUE(doubleClick(window, place::noteRow(0))); },
                              [&] {
                                  const QImage picture = WBProgramRun::picture(window);
                                  const int tone = inked(picture, place::bar(6), 120);
                                  if (tone > toneBand) {
                                      toneBand = tone;
                                      playing = picture;
                                  }
                              }));
        playing.save(artifacts + QStringLiteral("/notes-program-playing.png"));
        EXPECT_GT(full.rms, 0.2);
        const double taken = WBMediaProbe::probe(newer).durationSeconds;
        EXPECT_GE(taken, 2.9);
        EXPECT_NEAR(full.seconds, taken, 0.5);
        // The tone, 6 dB below full scale, fills most of its bar: at least half of it lit.
        EXPECT_GE(toneBand, 7 * 8);
        int otherBands = 0;
        for (int band : {0, 1, 2, 10, 11})
            otherBands = std::max(otherBands, inked(playing, place::bar(band), 120));
        EXPECT_LE(otherBands, 7);

        // The volume slider at its middle: played at a quarter of the level.
        ASSERT_TRUE(click(window, place::volumeHalf));
        const Heard half =
            listen(recordSink([&] { ASSERT_TRUE(doubleClick(window, place::noteRow(0))); }));
        EXPECT_NEAR(half.rms / full.rms, 0.25, 0.04) << half.rms << " " << full.rms;

        // Reveal in File Manager from the note menu (its fourth item): the file is shown. A menu
        // opens as the press comes, before the keys that follow it.
        ASSERT_TRUE(click(window, place::noteRow(1), 3));
        ASSERT_TRUE(WBProgramRun::xdotool({QStringLiteral("key"), QStringLiteral("Down"),
                                           QStringLiteral("Down"), QStringLiteral("Down"),
                                           QStringLiteral("Down"), QStringLiteral("Return")}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); },
                                    WBProgramRun::kReactionMs));
        EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(older).toString()});

        // A new folder, named at once.
        ASSERT_TRUE(click(window, place::addFolder));
        const auto naming = [](const QImage& picture) {
            return editing(picture, place::folderName(1));
        };
        ASSERT_TRUE(naming(grab(window, QString(), naming)));
        ASSERT_TRUE(keys(window, QStringLiteral("ctrl+a")));
        ASSERT_TRUE(type(window, QStringLiteral("Ideas")));
        ASSERT_TRUE(keys(window, QStringLiteral("Return")));
        const QString ideas = notes + QStringLiteral("/Ideas");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo(ideas).isDir(); }, WBProgramRun::kReactionMs));
        EXPECT_FALSE(QFileInfo::exists(notes + QStringLiteral("/New Folder")));
        grab(window, QStringLiteral("notes-program-folder.png"),
             [](const QImage& picture) { return !editing(picture, place::folderName(1)); });

        // The older note dragged onto it moves there; Undo "Move Note" brings it back.
        ASSERT_TRUE(click(window, place::folderRow(0)));
        ASSERT_TRUE(drag(window, place::noteRow(1), place::folderRow(1)));
        const QString moved = ideas + QStringLiteral("/Recording.mov");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(moved); }, WBProgramRun::kReactionMs));
        EXPECT_FALSE(QFileInfo::exists(older));
        ASSERT_TRUE(keys(window, QStringLiteral("ctrl+z")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(older); }, WBProgramRun::kReactionMs));
        EXPECT_FALSE(QFileInfo::exists(moved));

        // The newer note deleted from its menu (the third item), then the folder from its own.
        ASSERT_TRUE(click(window, place::noteRow(0), 3));
        ASSERT_TRUE(WBProgramRun::xdotool({QStringLiteral("key"), QStringLiteral("Down"),
                                           QStringLiteral("Down"), QStringLiteral("Down"),
                                           QStringLiteral("Return")}));
        const auto oneNote = [](const QImage& picture) {
            return inked(picture, place::noteName(1)) == 0;
        };
        EXPECT_TRUE(oneNote(grab(window, QString(), oneNote)));
        ASSERT_TRUE(click(window, place::folderRow(1), 3));
        ASSERT_TRUE(WBProgramRun::xdotool({QStringLiteral("key"), QStringLiteral("Down"),
                                           QStringLiteral("Down"), QStringLiteral("Return")}));
        const auto oneFolder = [](const QImage& picture) {
            return inked(picture, place::folderName(1)) == 0 &&
                   highlighted(picture, place::folderName(1)) == 0;
        };
        EXPECT_TRUE(
            oneFolder(grab(window, QStringLiteral("notes-program-deleted.png"), oneFolder)));
        // Nothing is thrown away before the quit.
        EXPECT_TRUE(QFileInfo::exists(newer));
        EXPECT_TRUE(QFileInfo(ideas).isDir());
        EXPECT_TRUE(run.quit());
        EXPECT_FALSE(QFileInfo::exists(newer));
        EXPECT_FALSE(QFileInfo::exists(ideas));
        EXPECT_TRUE(QFileInfo::exists(older));
    }

    // Both are in the Trash, with .trashinfo files a Trash lister reads.
    QByteArray listed;
    ASSERT_EQ(WBRunProgram(QStringLiteral("trash-list"), {}, 20000, &listed), 0)
        << listed.constData();
    EXPECT_TRUE(listed.contains(QFile::encodeName(newer))) << listed.constData();
    EXPECT_TRUE(listed.contains(QFile::encodeName(notes + QStringLiteral("/Ideas"))))
        << listed.constData();
    EXPECT_EQ(QDir(home.file(QStringLiteral(".local/share/Trash/info")))
                  .entryList({QStringLiteral("*.trashinfo")})
                  .size(),
              2);
    EXPECT_EQ(WBCountRows(library, "SELECT COUNT(*) FROM Note"), 1);
    EXPECT_EQ(WBCountRows(library, "SELECT COUNT(*) FROM Folder"), 1);

    // Relaunched: neither comes back; the note whose file went is missing and does not play.
    {
        WBProgramRun run;
        ASSERT_TRUE(run.start());
        const QString recorder = waitForWindow(QStringLiteral("^Warblet$"));
        ASSERT_FALSE(recorder.isEmpty());
        ASSERT_TRUE(QFile::remove(older));
        ASSERT_TRUE(keys(recorder, QStringLiteral("ctrl+2")));
        const QString window = waitForWindow(QStringLiteral("^Notes$"));
        ASSERT_FALSE(window.isEmpty());
        const QImage relaunched =
            grab(window, QStringLiteral("notes-program-missing.png"), [](const QImage& picture) {
                return inked(picture, place::noteName(0), 235) > 20;
            });
        EXPECT_GT(inked(relaunched, place::noteName(0), 235), 20);
        EXPECT_EQ(inked(relaunched, place::noteName(1), 235), 0);
        // Missing: drawn in the disabled colour, not black.
        EXPECT_EQ(inked(relaunched, place::noteName(0), 100), 0);
        const Heard nothing =
            listen(recordSilence([&] { ASSERT_TRUE(doubleClick(window, place::noteRow(0))); }));
        EXPECT_LT(nothing.rms, 0.01);
        EXPECT_TRUE(run.quit());
    }
}

#include "WBNotesProgramTest.moc"
