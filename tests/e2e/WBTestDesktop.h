#pragma once

#include "WBProgramRun.h"
#include "WBWindowProbe.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// A desktop on the test's display for one test: the openbox window manager and, when asked, a
// system tray (trayer, an XEmbed tray), each started here, waited for by asking the X server,
// and stopped when the desktop goes. What a test reads of the windows comes from WBWindowProbe.
class WBTestDesktop : public WBWindowProbe
{
public:
    enum class Tray
    {
        None,
        XEmbed
    };

    WBTestDesktop();
    ~WBTestDesktop();

    // Starts the window manager, and the tray when asked; false (with the reason in error())
    // when one of them does not come up.
    bool start(Tray tray = Tray::None);
    void stop();
    QString error() const { return mError; }

    // The window manager's window on the screen whose whole title matches the pattern, waited
    // for; 0 when none comes. Popups and the icon in the tray carry the program's name too, but
    // are none of the window manager's.
    Window waitForWindow(const QString& titlePattern,
                         int timeoutMs = WBProgramRun::kReactionMs) const;
    // The same window's id as xdotool prints it (and WBProgramRun takes it); empty when none
    // comes.
    QString waitForWindowId(const QString& titlePattern,
                            int timeoutMs = WBProgramRun::kReactionMs) const;
    // The window manager's window whose whole title matches the pattern, shown or not (a
    // minimized one is not shown), waited for; 0 when none comes.
    Window waitForClient(const QString& titlePattern,
                         int timeoutMs = WBProgramRun::kReactionMs) const;
    bool waitUntilGone(Window window, int timeoutMs = WBProgramRun::kReactionMs) const;
    // Waits until the window has the one size it asks for: a window manager takes a request
    // to resize, and gives the size, after the program has gone on.
    bool waitForFixedSize(Window window, int timeoutMs = WBProgramRun::kReactionMs) const;
    // The window's frame once the window manager has framed and placed it: two readings in a
    // row that agree, with the frame's sides known; the last reading when that does not come.
    QRect settledFrame(Window window, int timeoutMs = WBProgramRun::kReactionMs) const;
    // The settled frame once the frame meets the condition (a busy window manager can show a
    // frame for a while before it takes the one asked for); the last one when it does not.
    QRect frameWhen(Window window, const std::function<bool(const QRect&)>& condition,
                    int timeoutMs = WBProgramRun::kReactionMs) const;
    QRect frameWhenAt(Window window, const QRect& expected,
                      int timeoutMs = WBProgramRun::kReactionMs) const;
    // Keeps what the screen shows in the area, and a little around it, as <name>.png in the build
    // tree's artifacts/desktop folder, to be looked at; whether it was written.
    bool savePicture(const QString& name, const QRect& area) const;
    // Asks the window manager to close the window, as its close button does.
    bool closeWindow(Window window) const;
    // Asks the window manager to activate the window as a taskbar entry's click does
    // (_NET_ACTIVE_WINDOW from a pager).
    bool activate(Window window) const;

private:
    bool p_startProgram(QProcess& process, const QString& program, const QStringList& arguments);
    bool p_waitForSelection(const QByteArray& selection, bool owned, int timeoutMs) const;
    bool p_windowManagerIsUp() const;
    bool p_windowManagerAnswers(int timeoutMs) const;
    // The first of the candidates, asked anew each time, whose whole title matches the pattern.
    Window p_waitForTitle(const QString& titlePattern, int timeoutMs,
                          const std::function<QList<Window>()>& candidates) const;
    bool p_sendToRoot(Window window, const char* message, std::uint32_t first,
                      std::uint32_t second) const;

    QProcess mWindowManager;
    QProcess mTray;
    QString mError;
};
