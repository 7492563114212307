#pragma once

#include "WBAudioBackend.h"

#include <memory>

struct pa_context;
struct pa_threaded_mainloop;

// The sound server reached through PulseAudio (also PipeWire's PulseAudio service), with its
// own threaded main loop: stream callbacks run on that thread.
class WBPulseBackend : public WBAudioBackend
{
public:
    // The process-wide connection; null while no server can be reached (the next call tries
    // again).
    static WBPulseBackend* shared();
    // Starts making the process-wide connection on another thread, so that the caller's own
    // start-up runs meanwhile; shared() then waits for it.
    static void connectAhead();
    // A new connection; null when no server can be reached.
    static std::unique_ptr<WBPulseBackend> connect();
    ~WBPulseBackend() override;

    int deviceList(std::vector<WBAudioDevice>* devices) override;
    QString defaultSourceUid() override;
    QString defaultSinkUid() override;
    std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                 WBCaptureCallback callback, int* error) override;
    std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                   WBPlaybackCallback callback,
                                                   int* error) override;
    QString errorString(int error) const override;

    pa_threaded_mainloop* mainloop() const { return mMainloop; }
    pa_context* context() const { return mContext; }
    // Waits, with the main loop locked, until the flag is set by a callback or the
    // connection ends; false when the connection ended.
    bool waitFor(const bool& done);

private:
    WBPulseBackend() = default;
    int lastError() const;

    pa_threaded_mainloop* mMainloop = nullptr;
    pa_context* mContext = nullptr;
};
