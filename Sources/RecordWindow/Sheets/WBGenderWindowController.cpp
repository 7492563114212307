#include "WBGenderWindowController.h"

#include "WBGenderRecordingControl.h"
#include "WBLocalizedString.h"
#include "WBNotificationCenter.h"
#include "WBUserDefaults.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WBGenderWindowController::WBGenderWindowController(WBGenderRecordingControl& recording,
                                                   QWidget* window)
    : QDialog(window), mRecording(recording)
{
    setWindowTitle(WBLocalizedString("Voice"));
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    setMinimumWidth(340);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(WBLocalizedString(
        "Some effects sound best when they know the voice. Is it a male or a female voice?"));
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* buttons = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    auto* male = new QPushButton(WBLocalizedString("Male"));
    auto* female = new QPushButton(WBLocalizedString("Female"));
    male->setObjectName(QStringLiteral("maleButton"));
    female->setObjectName(QStringLiteral("femaleButton"));
    group->addButton(male, kMaleVoice);
    group->addButton(female, kFemaleVoice);
    buttons->addStretch();
    buttons->addWidget(male);
    buttons->addWidget(female);
    layout->addLayout(buttons);
    connect(group, &QButtonGroup::idClicked, this, &WBGenderWindowController::selectGender);

    WBNotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("WB_Z_APPLICATION_WILL_TERMINATE_NOTIFICATION"), nullptr,
        [this](const WBNotification&) { applicationWillTerminate(); });
}

void WBGenderWindowController::beginSheet()
{
    if (mRecording.isRecording() && !mRecording.isPaused()) {
        mRecording.pauseRecording();
        mPausedRecording = true;
    }
    open();
}

void WBGenderWindowController::selectGender(int tag)
{
    WBUserDefaults& defaults = WBUserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("gender"), qlonglong(tag));
    defaults.setObject(QStringLiteral("genderSelected"), true);
    endSheet();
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
    WBNotificationCenter::defaultCenter().removeObserver(this);
    done(QDialog::Accepted);
    deleteLater();
}
