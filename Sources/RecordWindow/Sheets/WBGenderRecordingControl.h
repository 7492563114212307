#pragma once

// What the gender sheet needs of the recording it interrupts; the recorder window implements it.
class WBGenderRecordingControl
{
public:
    virtual ~WBGenderRecordingControl() = default;

    // True while a recording runs, also while it is paused.
    virtual bool isRecording() const = 0;
    virtual bool isPaused() const = 0;
    virtual void pauseRecording() = 0;
    // Resumes the way the window's own resume does, so the time paused does not count.
    virtual void resumeRecording() = 0;
};
