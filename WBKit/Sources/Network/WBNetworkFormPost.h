#pragma once

#include "WBFormPart.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <mutex>

// Lets a post under way be given up from any thread: the post then ends at once without an
// answer, and one not started yet ends as it starts. Shared by the poster and the module.
class WBFormPostAbandon
{
public:
    // Any thread.
    void abandon()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mAbandoned = true;
        if (mOnAbandon)
            mOnAbandon();
    }
    bool isAbandoned() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mAbandoned;
    }
    // The module's side, on the posting thread: what ends the post, run at once when it was
    // abandoned already, else on the abandoning thread; an empty one once the post is over.
    void setOnAbandon(std::function<void()> onAbandon)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mOnAbandon = std::move(onAbandon);
        if (mAbandoned && mOnAbandon)
            mOnAbandon();
    }

private:
    mutable std::mutex mMutex;
    bool mAbandoned = false;
    std::function<void()> mOnAbandon;
};

// What the network module is handed for one form post. The module (Qt Network and the
// libraries under it) is loaded on the first post, not at every start.
struct WBNetworkFormPostRequest
{
    QUrl url;
    QByteArray userAgent;
    // The form's parts, its boundary and its "Content-Type".
    QList<WBFormPart> parts;
    QByteArray boundary;
    QByteArray contentType;
    // The longest the post may take, its answer included.
    int timeoutMs = 0;
    // Reached directly, whatever proxy the environment names (a local test server).
    bool direct = false;
    // Gives the post up when abandoned; none: the post ends only with its answer or timeout.
    WBFormPostAbandon* abandon = nullptr;
};

// The module's one function: posts the form and waits for the answer in an event loop of the
// calling thread, or until the post is abandoned. Only the answer's status is kept: a post whose
// answer runs past a small size or past the time, or that is sent on to another scheme, host or
// port, is given up. The HTTP status, 0 when there was none or the post was given up; the reason
// in error when not 200 (the status and its phrase when there was one).
extern "C" __attribute__((visibility("default"))) int
wbNetworkFormPost(const WBNetworkFormPostRequest& request, QString* error);
