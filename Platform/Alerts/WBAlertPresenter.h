#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// What an alert says and offers. Title and message are shown as plain text.
struct WBAlert
{
    QString title;
    QString message;
    QStringList buttons; // the first is the default; empty means one "OK"
    bool critical = false;
    QPointer<QObject> window; // shown as a sheet on this window (a QWidget) when set
    bool activates = false;   // raised and activated once shown, in front of other programs
};

// Shows alerts through the program's alert boxes (see WBMessageBoxes), or through a
// replacement that tests install to answer them. Main thread only.
class WBAlertPresenter
{
public:
    // Index of the chosen button; -1 when dismissed without choosing.
    using Presenter = std::function<int(const WBAlert&)>;
    using Completion = std::function<void(int)>;

    // How the program shows alerts: modally, and as a sheet answering later; and how it closes
    // every one that is up, each answering as its cancel would.
    struct Boxes
    {
        Presenter runModal;
        std::function<void(const WBAlert&, Completion)> beginSheet;
        std::function<void()> closeAll;
    };

    // Application-modal: returns when the user has answered. Without boxes or a replacement
    // the alert goes to the log and answers -1.
    static int runModal(const WBAlert& alert);
    // Window-modal on alert.window (application-modal without one); completion is called with
    // the answer after this returns.
    static void beginSheet(const WBAlert& alert, Completion completion = {});

    // While on (a quit on its way through a step of the launch, which nobody is to hold up):
    // every alert that is up closes as its cancel would, and each one asked for meanwhile
    // answers so at once, without being shown.
    static void setClosingAlerts(bool closing);
    static bool isClosingAlerts();
    // What the alert's cancel answers, as Escape does: its one button, the second of two; -1
    // (dismissed without choosing) among more.
    static int cancelAnswer(const WBAlert& alert);

    // The program's own alert boxes, installed once at start.
    static void setBoxes(Boxes boxes);
    // Replaces the boxes for runModal and beginSheet; an empty one restores them.
    static void setPresenter(Presenter presenter);
};
