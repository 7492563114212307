#pragma once

#include "WBAudioBackend.h"

#include <map>
#include <memory>
#include <vector>

struct pa_context;
struct pa_threaded_mainloop;

// The sound server reached through PulseAudio (also PipeWire's PulseAudio service). One main
// loop thread serves the object's whole life: stream callbacks and device observers run on it.
// The connection is made on the first call that needs the server; once it is lost, every open
// stream fails and the next such call makes a new one. Its methods may be called from several
// threads at once (the main thread and the start-up's connecting thread), never from its own.
class WBPulseBackend : public WBAudioBackend
{
public:
    // The process-wide backend: one object for the whole run, never null, destroyed at exit.
    static WBPulseBackend* shared();
    // Starts connecting the process-wide backend on another thread, and listing its devices
    // and defaults, so that the caller's own start-up runs meanwhile; calls that need the
    // server then wait for that connection.
    static void connectAhead();
    // A backend of its own (tests); null when no server can be reached. It must outlive the
    // streams it opened.
    static std::unique_ptr<WBPulseBackend> connect();
    ~WBPulseBackend() override;
    WBPulseBackend(const WBPulseBackend&) = delete;
    WBPulseBackend& operator=(const WBPulseBackend&) = delete;

    // Connects when no connection stands; 0 or the error.
    int ensureConnected();

    int deviceList(std::vector<WBAudioDevice>* devices) override;
    QString defaultSourceUid() override;
    QString defaultSinkUid() override;
    std::unique_ptr<WBCaptureStream> openCapture(const QString& sourceUid, int sampleRate,
                                                 WBCaptureCallback callback, int* error) override;
    std::unique_ptr<WBPlaybackStream> openPlayback(const QString& sinkUid, int sampleRate,
                                                   WBPlaybackCallback callback,
                                                   int* error) override;
    int addDevicesObserver(WBDevicesObserver observer) override;
    void removeDevicesObserver(int key) override;
    QString errorString(int error) const override;

private:
    struct SharedBackend;
    static SharedBackend& sharedBackend();

    WBPulseBackend();

    // With the main loop locked: the connection, made anew when it was lost; 0 or the error.
    int p_connectLocked();
    void p_dropContextLocked();
    // With the main loop locked: waits until the flag is set by a callback; false when the
    // connection of that generation ended first.
    bool p_waitFor(unsigned generation, const bool& done);
    QString p_serverDefault(bool source);
    // With the main loop locked and connected: asks the server for its defaults unless they
    // stand from an earlier question.
    void p_serverDefaultsLocked();
    int p_lastErrorLocked() const;
    void p_notifyObserversLocked();
    static void p_contextStateCallback(pa_context* context, void* userdata);

    pa_threaded_mainloop* mMainloop = nullptr;
    pa_context* mContext = nullptr;
    unsigned mGeneration = 0; // counts the connections made
    bool mWasConnected = false;
    // The last listing, given again until the server tells of any change to its devices (or
    // the connection it came from ends).
    std::vector<WBAudioDevice> mListedDevices;
    unsigned mListedGeneration = 0; // 0: no listing stands
    // The server's defaults, kept on the same terms as the listing.
    QString mDefaultSource;
    QString mDefaultSink;
    unsigned mDefaultsGeneration = 0; // 0: not asked since the last change
    std::map<int, WBDevicesObserver> mObservers;
    int mNextObserverKey = 1;
};
