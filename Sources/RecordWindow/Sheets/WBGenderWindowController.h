#pragma once

#include <QDialog>

class WBGenderRecordingControl;
class WBUserDefaults;

// The sheet that asks once whether the voice to transform is a man's or a woman's, pausing
// the running recording for as long as it asks. It hangs from the top of its window and goes
// with it, within the window's width, without a title bar of its own.
class WBGenderWindowController : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaleVoice = 1;
    static constexpr int kFemaleVoice = 2;
    // How far the sheet keeps from each side of its window, and its width without a window.
    static constexpr int kSheetInset = 12;
    static constexpr int kWidthAlone = 296;

    // The controller deletes itself when the sheet ends. The answer goes to the defaults.
    WBGenderWindowController(WBGenderRecordingControl& recording, WBUserDefaults& defaults,
                             QWidget* window);

    // Pauses a recording that runs and is not paused, then shows the sheet on the window.
    void beginSheet();
    // Stores the answer ("gender" and "genderSelected"), ends the sheet and resumes the
    // recording only when the sheet paused it and it is still paused.
    void selectGender(int tag);

    bool pausedRecording() const { return mPausedRecording; }

public slots:
    // The sheet cannot be dismissed without an answer.
    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void p_placeOnWindow();
    void applicationWillTerminate();
    void endSheet();

    WBGenderRecordingControl& mRecording;
    WBUserDefaults& mDefaults;
    bool mPausedRecording = false;
};
