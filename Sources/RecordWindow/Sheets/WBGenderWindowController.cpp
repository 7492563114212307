/*
 * Asks for a male or female voice, stores the answer in the defaults and holds the recording
 * meanwhile. beginSheet pauses and shows the sheet; a button click reaches selectGender through
 * the button group, which stores, closes and resumes. Application termination closes it without
 * storing or resuming anything. The object must be created with new, because ending the sheet
 * schedules its own deletion.
 */
#include "WBGenderWindowController.h"

#include "WBGenderRecordingControl.h"
#include "WBLocalizedString.h"
#include "WBNotificationCenter.h"
#include "WBUserDefaults.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WBGenderWindowController::WBGenderWindowController(WBGenderRecordingControl& recording,
                                                   WBUserDefaults& defaults, QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), mRecording(recording),
      mDefaults(defaults)
{
    setWindowTitle(WBLocalizedString("Voice"));
    // With a window only that window is blocked; without one the whole application is.
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // No title bar of the window manager's: the sheet draws its own edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("sheetPanel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    auto* question = new QLabel(WBLocalizedString(
        "Some effects sound best when they know the voice. Is it a male or a female voice?"));
    // Wrapping makes the height depend on the width, which is why p_placeOnWindow asks the layout
    // for the height at its chosen width.
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* buttons = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    auto* male = new QPushButton(WBLocalizedString("Male"));
    auto* female = new QPushButton(WBLocalizedString("Female"));
    male->setObjectName(QStringLiteral("maleButton"));
    female->setObjectName(QStringLiteral("femaleButton"));
    // The button ids are the very numbers that selectGender stores under "gender".
    group->addButton(male, kMaleVoice);
    group->addButton(female, kFemaleVoice);
    buttons->addStretch();
    buttons->addWidget(male);
    buttons->addWidget(female);
    layout->addLayout(buttons);
    connect(group, &QButtonGroup::idClicked, this, &WBGenderWindowController::selectGender);
    // The sheet is a top-level window itself and gets no event when its parent moves, so it has to
    // watch the parent's events.
    if (window)
        window->installEventFilter(this);

    WBNotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"), nullptr,
        [this](const WBNotification&) { applicationWillTerminate(); });
}

void WBGenderWindowController::beginSheet()
{
    // A recording the user had already paused leaves the flag false, so answering does not resume
    // it.
    if (mRecording.isRecording() && !mRecording.isPaused()) {
        mRecording.pauseRecording();
        mPausedRecording = true;
    }
    // Sized and placed before it opens, so that it does not first appear elsewhere.
    p_placeOnWindow();
    open();
}

bool WBGenderWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The sheet goes where its window goes.
    if (watched == parentWidget() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        p_placeOnWindow();
    return QDialog::eventFilter(watched, event);
}

void WBGenderWindowController::p_placeOnWindow()
{
    // Narrower than its window, hanging from the window's top edge, centred.
    const QWidget* window = parentWidget();
    // A window 600 wide gives a sheet 576 wide, centred with 12 on each side.
    const int width = window ? window->width() - 2 * kSheetInset : kWidthAlone;
    // Brings the layout up to date before its height is asked for, as the sheet may not have been
    // shown yet.
    layout()->activate();
    setFixedSize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                      : sizeHint().height());
    if (window) {
        // For a top-level window geometry() leaves out the frame, so the sheet hangs below the
        // title bar.
        const QRect area = window->geometry();
        move(area.left() + (area.width() - width) / 2, area.top());
    }
}

void WBGenderWindowController::selectGender(int tag)
{
    mDefaults.setObject(QStringLiteral("gender"), qlonglong(tag));
    mDefaults.setObject(QStringLiteral("genderSelected"), true);
    endSheet();
    // The state is asked afresh, since the recording may have ended or been resumed while the
    // sheet was open. Using members after endSheet works because deleteLater waits for the event
    // loop.
    if (mPausedRecording && mRecording.isRecording() && mRecording.isPaused())
        mRecording.resumeRecording();
    mPausedRecording = false;
}

void WBGenderWindowController::applicationWillTerminate()
{
    endSheet();
}

void WBGenderWindowController::endSheet()
{
    // Removed first, so that a termination notice cannot end the sheet a second time before the
    // deferred deletion.
    WBNotificationCenter::defaultCenter().removeObserver(this);
    // Calls done() directly, as reject() is overridden to do nothing.
    done(QDialog::Accepted);
    deleteLater();
}
