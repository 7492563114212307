/*
 * Lets the user pick a date on a clock or in a date field, or a set of weekdays, and ends as
 * accepted or rejected. The state is mReminderDate, mRecurring and mRecurDays; the controls feed
 * it through the setters, and p_showDate writes the date back to both the clock and the field.
 * p_disableSetReminderButtonIfNeeded decides from that state whether the sheet can be accepted,
 * after changes and once a second, because a date can fall into the past while the sheet is open.
 * The caller reads the result from the sheet after it has finished.
 */
#include "WBReminderSheetController.h"

#include "ClockControl.h"
#include "WBDateField.h"
#include "WBLocalizedString.h"
#include "WBNotificationCenter.h"
#include "WBWeekdayToggle.h"
#include "WBWhiteView.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kWillTerminate = "WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION";
// The value of each weekday's decimal digit in mRecurDays, from Sunday at index 0 to Saturday at
// index 6.
constexpr std::array<int, 7> kPowers{1, 10, 100, 1000, 10000, 100000, 1000000};

} // namespace

WBReminderSheetController::WBReminderSheetController(WBDateAdditions::Clock clock, QWidget* parent)
    : QDialog(parent), mClock(std::move(clock)),
      oSetReminderButton(new QPushButton(WBLocalizedString("Set Reminder"))),
      mCancelButton(new QPushButton(WBLocalizedString("Cancel"))), mDaysRow(new QWidget),
      oTimePicker(new WBDateField), oClock(new ClockControl(mClock)),
      mRecurringSwitch(new QCheckBox(WBLocalizedString("Repeat every week on:")))
{
    setWindowTitle(WBLocalizedString("Remind"));
    setObjectName(QStringLiteral("ReminderSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new WBWhiteView;
    outer->addWidget(background);

    auto* content = new QVBoxLayout(background);
    content->setContentsMargins(20, 16, 20, 16);
    content->setSpacing(12);
    auto* title = new QLabel(WBLocalizedString("Remind me of this recording at:"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    content->addWidget(title);

    // The clock, and beside it, centred on it, the date and time and the weekly switch.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(20);
    middle->addWidget(oClock);
    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    side->addStretch(1);
    auto* dateLabel = new QLabel(WBLocalizedString("Date and time:"));
    dateLabel->setBuddy(oTimePicker);
    side->addWidget(dateLabel);
    oTimePicker->setCalendarPopup(true);
    oTimePicker->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
    side->addWidget(oTimePicker);
    side->addSpacing(18);
    side->addWidget(mRecurringSwitch);
    side->addStretch(1);
    middle->addLayout(side, 1);
    content->addLayout(middle);

    // The weekday row, shown while the reminder repeats.
    auto* days = new QHBoxLayout(mDaysRow);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(4);
    for (int day = 0; day < 7; ++day) {
        // Here Sunday is 0, while QLocale counts Monday as 1 to Sunday as 7; so 0 is passed as 7
        // and the others as they are.
        auto* toggle =
            new WBWeekdayToggle(QLocale().dayName(day == 0 ? 7 : day, QLocale::ShortFormat));
        toggle->setMinimumWidth(42);
        toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The clicked signal comes from the user only, not from setChecked, so showing the state
        // in the toggles does not call the setter again. The weekly switch below relies on this
        // too.
        connect(toggle, &QToolButton::clicked, this,
                [this, day](bool on) { setRecurringDay(day, on); });
        oRecurringDaysMatrix[std::size_t(day)] = toggle;
        days->addWidget(toggle);
    }
    content->addWidget(mDaysRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mCancelButton);
    buttons->addWidget(oSetReminderButton);
    oSetReminderButton->setDefault(true);
    content->addLayout(buttons);

    // The sheet is as wide as its widest row, the weekdays included; the clock takes the
    // height of the one-shot sheet that the other rows leave, and the weekday row adds the
    // rest of the recurring sheet's height below it.
    mDaysRow->setFixedHeight(kRecurringHeight - kOneShotHeight - content->spacing());
    // A known size for measuring. The size hint then holds the clock's 180, the weekday row with
    // its spacing, and the other rows; taking off the first two leaves the height of the others.
    // The clock gets what these leave of the one-shot height, but never less than 180.
    oClock->setFixedSize(180, 180);
    const int others = content->sizeHint().height() - 180 - (kRecurringHeight - kOneShotHeight);
    const int clockSide = std::max(180, kOneShotHeight - others);
    oClock->setFixedSize(clockSide, clockSide);
    // Drops the sizes cached during the measuring, so that the width below is worked out with the
    // clock's final size.
    middle->invalidate();
    content->invalidate();
    setFixedWidth(content->sizeHint().width());

    connect(oSetReminderButton, &QPushButton::clicked, this,
            &WBReminderSheetController::theSheetOK);
    connect(mCancelButton, &QPushButton::clicked, this, &WBReminderSheetController::theSheetCancel);
    connect(mRecurringSwitch, &QCheckBox::clicked, this, &WBReminderSheetController::setRecurring);
    connect(oClock, &ClockControl::timeChanged, this,
            &WBReminderSheetController::setReminderCalendarDate);
    // Takes the user's edits in the field. The field also emits this when p_showDate sets it, and
    // mShowing keeps that from being taken as an edit.
    connect(oTimePicker, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& date) {
        if (!mShowing)
            setReminderDate(date);
    });
    // When the application ends, an open sheet ends as cancelled, so whoever waits for its
    // finished signal still gets it.
    WBNotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kWillTerminate), nullptr,
        [this](const WBNotification&) { theSheetCancel(); });

    setFixedHeight(kOneShotHeight);
    // Brings the switch, the weekday row, the height and the button into agreement from the start.
    setRecurring(false);
    // Also while the clock's hand is dragged.
    mTimer.setInterval(1000);
    connect(&mTimer, &QTimer::timeout, this,
            &WBReminderSheetController::p_disableSetReminderButtonIfNeeded);
    mTimer.start();
}

WBReminderSheetController::~WBReminderSheetController() = default;

void WBReminderSheetController::setRecurring(bool recurring)
{
    mRecurring = recurring;
    mRecurringSwitch->setChecked(recurring);
    // Switching the repeat off forgets the chosen weekdays. Switching it on again starts with
    // none, and the button stays disabled until one is chosen.
    if (!recurring)
        mRecurDays = 0;
    p_disableSetReminderButtonIfNeeded();
    mDaysRow->setEnabled(recurring);
    mDaysRow->setVisible(recurring);
    // The top edge stays; the weekday row comes and goes at the bottom.
    setFixedHeight(recurring ? kRecurringHeight : kOneShotHeight);
    p_updateRecurringDaysMatrix(mRecurDays);
}

void WBReminderSheetController::setRecurringDay(int weekday, bool on)
{
    if (weekday < 0 || weekday > 6)
        return;
    const int power = kPowers[std::size_t(weekday)];
    // Reads the weekday's digit: for 100010 and Monday, 100010 / 10 is 10001, whose last digit 1
    // means set, and switching Monday off leaves 100000. The test keeps each digit at 0 or 1;
    // adding Monday twice would make 20, which is no longer a plain on or off.
    const bool set = (mRecurDays / power) % 10 != 0;
    if (on && !set)
        mRecurDays += power;
    else if (!on && set)
        mRecurDays -= power;
    oRecurringDaysMatrix[std::size_t(weekday)]->setChecked(on);
    p_disableSetReminderButtonIfNeeded();
}

void WBReminderSheetController::p_updateRecurringDaysMatrix(int recurDays)
{
    const std::array<bool, 7> flags = WBDateAdditions::arrayFromRecurringDaysOfWeek(recurDays);
    for (std::size_t day = 0; day < flags.size(); ++day)
        oRecurringDaysMatrix[day]->setChecked(flags[day]);
}

void WBReminderSheetController::setReminderDate(const QDateTime& date)
{
    // Milliseconds are cut so that dates compare by whole seconds. An unchanged date returns below
    // without touching the controls.
    const QDateTime whole = date.addMSecs(-date.time().msec());
    if (whole == mReminderDate)
        return;
    mReminderDate = whole;
    p_showDate();
    p_disableSetReminderButtonIfNeeded();
}

void WBReminderSheetController::setReminderCalendarDate(const QDateTime& date)
{
    // If the clock sends back the date it was just given, it stops here instead of going round
    // again. Unlike setReminderDate, this keeps the date as it comes and leaves the button to the
    // timer, which catches up within a second.
    if (date == mReminderDate)
        return;
    mReminderDate = date;
    p_showDate();
}

void WBReminderSheetController::p_showDate()
{
    // Raised while both controls are set, so that the field's change signal is not taken for the
    // user's.
    mShowing = true;
    oClock->setTime(mReminderDate);
    oTimePicker->setDateTime(mReminderDate);
    mShowing = false;
}

QDateTime WBReminderSheetController::defaultReminderDate(const QDateTime& now,
                                                         const QTimeZone& zone)
{
    const QDateTime local = now.toTimeZone(zone);
    int hour = local.time().hour();
    const int minute = local.time().minute();
    const int rounded = minute - minute % 5;
    // Picks the next multiple of five that is at least 5 minutes ahead, counted in whole minutes.
    // At 10:40 that is 10:45; at 10:42, 10:45 is only 3 minutes away, so it becomes 10:50.
    int candidate = rounded + 5 - minute < 5 ? rounded + 10 : rounded + 5;
    // Past the hour the default is the next full hour: at 10:57, 11:00.
    if (candidate > 59) {
        hour += 1;
        candidate = 0;
    }
    QDate day = local.date();
    // Past the last hour the day moves on too: 23:57 gives hour 24, which becomes 0:00 on the next
    // day.
    if (hour > 23) {
        hour -= 24;
        day = day.addDays(1);
    }
    return WBDateAdditions::dateFromWallClock(day, QTime(hour, candidate), zone);
}

void WBReminderSheetController::resetToDefaultReminderDate()
{
    // Uses the sheet's own clock, the same one the button's check compares with.
    setReminderDate(defaultReminderDate(mClock(), QTimeZone::systemTimeZone()));
}

void WBReminderSheetController::p_disableSetReminderButtonIfNeeded()
{
    // A weekly reminder needs at least one weekday and its date is not checked, as a past one
    // still has later occurrences. A one-shot reminder needs a valid date that is not before now.
    const bool valid = mRecurring ? WBDateAdditions::selectsAWeekday(mRecurDays)
                                  : mReminderDate.isValid() && mReminderDate >= mClock();
    oSetReminderButton->setEnabled(valid);
}

void WBReminderSheetController::theSheetOK()
{
    // The checks end with the sheet; done then hides it and emits finished with the code, on which
    // the caller acts.
    mTimer.stop();
    done(QDialog::Accepted);
}

void WBReminderSheetController::theSheetCancel()
{
    mTimer.stop();
    done(QDialog::Rejected);
}
