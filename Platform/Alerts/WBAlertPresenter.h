#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// What an alert says and offers. Title and message are shown as plain text.
struct WBAlert
{
    QString title;
    QString message;
    QStringList buttons; // the first is the default; empty means one "OK"
    bool critical = false;
    QPointer<QWidget> window; // shown as a sheet on this window when set
};

// Shows alerts; tests replace the presenter to answer them.
class WBAlertPresenter
{
public:
    // Index of the chosen button; -1 when dismissed without choosing.
    using Presenter = std::function<int(const WBAlert&)>;
    using Completion = std::function<void(int)>;

    // Application-modal: returns when the user has answered.
    static int runModal(const WBAlert& alert);
    // Window-modal on alert.window (application-modal without one); completion is called with
    // the answer after this returns.
    static void beginSheet(const WBAlert& alert, Completion completion = {});

    // Replaces the presenter for runModal and beginSheet; an empty one restores the real one.
    static void setPresenter(Presenter presenter);

private:
    static int showMessageBox(const WBAlert& alert);
};
