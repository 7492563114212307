#pragma once

#include "WBDateAdditions.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <array>

class ClockControl;
class QCheckBox;
class QDateTimeEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The reminder sheet: a date and time (with the analog clock), a switch for repeating every
// week and the seven weekday toggles, Sunday first; OK only for a valid choice (a recurring one
// with a weekday, or a one-shot date now or later), checked again every second. Shown as a
// window-modal sheet; accepted is OK, rejected is Cancel, closing or the application's quit.
class WBReminderSheetController : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kOneShotHeight = 330;
    static constexpr int kRecurringHeight = 370;

    explicit WBReminderSheetController(
        WBDateAdditions::Clock clock = WBDateAdditions::systemClock(), QWidget* parent = nullptr);
    ~WBReminderSheetController() override;

    bool recurring() const { return mRecurring; }
    // Shows or hides the weekday row (the sheet grows or shrinks by 40 at the bottom); off clears
    // the weekdays. The toggles follow recurDays.
    void setRecurring(bool recurring);
    int recurDays() const { return mRecurDays; }
    // Only stores the value; the toggles follow at the next setRecurring.
    void setRecurDays(int recurDays) { mRecurDays = recurDays; }
    // Weekday t (0 = Sunday) on or off.
    void setRecurringDay(int weekday, bool on);

    QDateTime reminderDate() const { return mReminderDate; }
    // Holds the date in whole seconds and applies the OK rule.
    void setReminderDate(const QDateTime& date);
    // The clock's side: holds the date as it comes, the OK rule follows at the next tick.
    QDateTime reminderCalendarDate() const { return mReminderDate; }
    void setReminderCalendarDate(const QDateTime& date);
    // The next multiple of 5 minutes 5 to 9 minutes ahead; from :55 the next full hour.
    void resetToDefaultReminderDate();
    static QDateTime defaultReminderDate(const QDateTime& now, const QTimeZone& zone);

    QPushButton* setReminderButton() const { return oSetReminderButton; }
    QPushButton* cancelButton() const { return mCancelButton; }
    QCheckBox* recurringSwitch() const { return mRecurringSwitch; }
    QToolButton* dayToggle(int weekday) const { return oRecurringDaysMatrix[std::size_t(weekday)]; }
    ClockControl* clock() const { return oClock; }
    QDateTimeEdit* timePicker() const { return oTimePicker; }

    void theSheetOK();
    void theSheetCancel();

private:
    void p_disableSetReminderButtonIfNeeded();
    void p_updateRecurringDaysMatrix(int recurDays);
    void p_showDate();

    WBDateAdditions::Clock mClock;
    QPushButton* oSetReminderButton;
    QPushButton* mCancelButton;
    std::array<QToolButton*, 7> oRecurringDaysMatrix{};
    QWidget* mDaysRow;
    QDateTimeEdit* oTimePicker;
    ClockControl* oClock;
    QCheckBox* mRecurringSwitch;
    QDateTime mReminderDate;
    QTimer mTimer;
    bool mRecurring = false;
    int mRecurDays = 0;
    bool mShowing = false;
};
