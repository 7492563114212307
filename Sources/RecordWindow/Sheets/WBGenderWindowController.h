#pragma once

#include <QDialog>

class WBGenderRecordingControl;

// The sheet that asks once whether the voice to transform is a man's or a woman's, pausing
// the running recording for as long as it asks.
class WBGenderWindowController : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaleVoice = 1;
    static constexpr int kFemaleVoice = 2;

    // The controller deletes itself when the sheet ends.
    WBGenderWindowController(WBGenderRecordingControl& recording, QWidget* window);

    // Pauses a recording that runs and is not paused, then shows the sheet on the window.
    void beginSheet();
    // Stores the answer ("gender" and "genderSelected"), ends the sheet and resumes the
    // recording only when the sheet paused it and it is still paused.
    void selectGender(int tag);

    bool pausedRecording() const { return mPausedRecording; }

public slots:
    // The sheet cannot be dismissed without an answer.
    void reject() override {}

private:
    void applicationWillTerminate();
    void endSheet();

    WBGenderRecordingControl& mRecording;
    bool mPausedRecording = false;
};
