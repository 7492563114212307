#pragma once

// What the actions controller needs of the recorder window: stopping before an action, and
// whether there is a recording to act on. The application delegate implements it.
class WBActionsRecorder
{
public:
    virtual ~WBActionsRecorder() = default;

    // Stops a running recording as the record button does, then a running playback.
    virtual void stopRecordingAndPlayback() = 0;
    virtual bool hasRecording() const = 0;
};
