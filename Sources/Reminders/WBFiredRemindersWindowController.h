#pragma once

#include <QObject>
#include <QPointer>

class WBFiredReminderTextFieldCell;
class WBFiredRemindersModel;
class WBFiredRemindersWindow;
class WBReminder;
class WBRemindersController;

// The alert window of fired reminders: one row per firing with its recording playing at once,
// each row played and stopped, snoozed (a new one-shot reminder 5 minutes to an hour later on
// the same copy) or dismissed (a one-shot reminder is soft-deleted). It grows with its rows up
// to five; closing it dismisses every row and has the reminders controller drop it.
class WBFiredRemindersWindowController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaximumVisibleRows = 5;

    explicit WBFiredRemindersWindowController(WBRemindersController& reminders,
                                              QObject* parent = nullptr);
    ~WBFiredRemindersWindowController() override;

    WBFiredRemindersWindow* window() const;
    WBFiredRemindersModel& firedReminders() const { return *mModel; }
    WBFiredReminderTextFieldCell* cell() const { return mCell; }

    // A new row for the reminder, whose recording starts playing; the caller shows the window.
    void addReminder(WBReminder* reminder);
    // Shows the window in front, restored when it was minimized, and makes it the active one.
    void showWindow();

    // The row's actions, by the row's id.
    void playStopReminder(quint64 rowId);
    void removeFiredReminder(quint64 rowId);
    void snoozeReminderForMin(quint64 rowId, int minutes);
    // The window's close button: the attention request ends with the window.
    void closeWindow();

    // Content height for n rows: min(n, 5) rows of 52 and 13 below them; the top edge stays.
    static int contentHeightForRows(int rows);

private:
    void p_resizeAlertPanel();
    void p_windowWillClose();
    void p_reminderDidEndPlaying();

    WBRemindersController& mReminders;
    WBFiredRemindersModel* mModel;
    QPointer<WBFiredRemindersWindow> mWindow;
    WBFiredReminderTextFieldCell* mCell;
    bool mClosing = false;
};
