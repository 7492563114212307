#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>

// One run of the warblet program in the test environment, reached over the session bus.
class WBProgramRun
{
public:
    // The longest a test waits for the program to do what it was asked: it saves and syncs its
    // files on its main thread, which the disk of a busy machine can stretch to seconds.
    static constexpr int kReactionMs = 30000;

    WBProgramRun();
    ~WBProgramRun();

    // Starts the program and waits until it owns its bus name and answers there, which it does
    // once it has finished launching (or shows an alert of its launch).
    bool start(const QStringList& arguments = {}, int timeoutMs = kReactionMs);
    // Starts the program and waits only until it owns its bus name, which comes before the
    // rest of its launch.
    bool startUntilNamed(const QStringList& arguments = {}, int timeoutMs = kReactionMs);
    // Runs the program to its end (a second launch) and gives its exit code.
    static int runToEnd(const QStringList& arguments, int timeoutMs = kReactionMs);

    QProcess& process() { return mProcess; }
    // What goes before the program's command line when it starts (a namespace of its own).
    void setCommandPrefix(const QStringList& prefix) { mCommandPrefix = prefix; }
    bool waitForExit(int timeoutMs = kReactionMs);
    // Asks the program to quit over the bus and waits for its end: success when the call was
    // answered and the program ended with status 0; else what went wrong.
    testing::AssertionResult quit(int timeoutMs = kReactionMs);
    // At a test's end: asks the program to quit over the bus if it still runs, whatever the
    // call's answer (an alert may be up), and gives whether it has ended.
    bool quitIfRunning(int timeoutMs = kReactionMs);

    QDBusMessage call(const QString& method, const QVariantList& arguments = {});
    QVariant property(const QString& name);
    // The program's record streams on the test sound server; -1 when the server cannot be asked.
    int captureStreams() const;

    // Whether a window whose title holds the text is mapped on the X server.
    static bool hasMappedWindow(const QString& title);

    // The mapped windows whose titles match the pattern.
    static QStringList windowIds(const QString& titlePattern);
    // The first mapped window whose title matches the pattern; empty when there is none.
    static QString windowId(const QString& titlePattern);
    // The window's title; empty when it has none or is gone.
    static QString title(const QString& window);
    // The first mapped window whose title matches, waited for; empty when none came.
    static QString waitForWindow(const QString& titlePattern, int timeoutMs = kReactionMs);
    // Waits until no mapped window's title matches the pattern.
    static bool waitUntilGone(const QString& titlePattern, int timeoutMs = kReactionMs);
    // The window's picture, as the X server has it.
    static QImage picture(const QString& window);
    // Whether a window's picture shows it drawn: what is not drawn yet is black, of which a
    // drawn window has only a little (its text).
    static bool isDrawn(const QImage& picture);
    // Waits until the window is drawn and its picture shows what the test looks for; that
    // picture, or the last one taken when it did not come.
    static QImage waitForPicture(const QString& window,
                                 const std::function<bool(const QImage&)>& shows = {},
                                 int timeoutMs = kReactionMs);
    // Waits until the window is drawn (see isDrawn).
    static bool waitUntilDrawn(const QString& window, int timeoutMs = kReactionMs);
    // Waits until a menu or another pop-up of the display is mapped, which holds the keyboard
    // and the pointer; and until none is.
    static bool waitForPopup(int timeoutMs = kReactionMs);
    static bool waitUntilNoPopup(int timeoutMs = kReactionMs);
    // Clicks a menu's title at a point of the window's menu bar, waits for the menu and types
    // the keys to it ("Down", "Return").
    static bool chooseFromMenu(const QString& window, int x, int y, const QStringList& keys);
    // Chooses Warblet > Preferences... in the recorder window's menu bar.
    static bool choosePreferences(const QString& recorder);
    // Clicks a button (the left one, or 3 for the right one) at a point of the window, once no
    // pop-up holds the pointer.
    static bool click(const QString& window, int x, int y, int button = 1);
    // Gives the window the keyboard focus (once no pop-up holds the keyboard) and types the key
    // combination ("ctrl+alt+2"), or several, one after the other. What a window does with a key it
    // has in order: a key whose effect cannot be seen needs no wait before the next one.
    static bool key(const QString& window, const QString& keys);
    static bool key(const QString& window, const QStringList& keys);
    // Gives the window the keyboard focus and types the text.
    static bool type(const QString& window, const QString& text);
    // Runs xdotool with the arguments as they are; whether it succeeded.
    static bool xdotool(const QStringList& arguments);

    static QString program();
    static bool nameIsOwned();
    // Waits until the instance that owns the bus name answers there from its event loop, which
    // runs once it has finished launching (or shows an alert of its launch).
    static bool waitUntilLaunched(int timeoutMs = kReactionMs);
    // Waits until the program answers a call on the bus from its event loop: by then it has
    // handled what it was sent before (calls, signals, input) and what that left for the
    // loop's next turn.
    static bool waitForAnswer(int timeoutMs = kReactionMs);

private:
    QProcess mProcess;
    QStringList mCommandPrefix;
};
