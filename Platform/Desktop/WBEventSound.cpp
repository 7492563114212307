/*
 * Plays one named sound at a time over a libcanberra context that is made at the first play and
 * kept for later ones. A start that succeeds records the name, and stopping clears it, so a name
 * that is set tells the other methods that the current id belongs to a started sound. The library
 * must be loaded before any of its functions is called; a context exists only after that, so
 * testing it is enough elsewhere.
 */
#include "WBEventSound.h"

#include "WBBundle.h"

#include "WBCanberraCalls.h"

WBEventSound::WBEventSound() = default;

WBEventSound::~WBEventSound()
{
    // Comes first because cancelling needs the context that p_close() destroys.
    stop();
    p_close();
}

bool WBEventSound::play(const QString& name, QString* error)
{
    stop();
    if (QString reason; !WBCanberra::load(&reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // A name, never a path: the theme is searched for it.
    int result = name.contains(QLatin1Char('/')) ? CA_ERROR_NOTFOUND : p_start(name);
    // A context whose server went away stays broken: the next one connects afresh.
    if (result != CA_SUCCESS && result != CA_ERROR_NOTFOUND) {
        // Tried again just once. A sound that was not found skips this, as a new connection would
        // not change the theme.
        p_close();
        result = p_start(name);
    }
    if (result != CA_SUCCESS) {
        if (error)
            *error = QString::fromUtf8(ca_strerror(result));
        return false;
    }
    mName = name;
    return true;
}

int WBEventSound::p_start(const QString& name)
{
    if (!mContext) {
        int result = ca_context_create(&mContext);
        if (result != CA_SUCCESS)
            return result;
        ca_context_change_props(mContext, CA_PROP_APPLICATION_NAME, "Warblet",
                                CA_PROP_APPLICATION_ID, WBBundle::identifier().toUtf8().constData(),
                                nullptr);
        result = ca_context_open(mContext);
        if (result != CA_SUCCESS) {
            // p_start() takes a context that is there to be open, so one that failed to open must
            // not be kept.
            p_close();
            return result;
        }
    }
    // A fresh id for each start lets cancelling and asking refer to this sound alone.
    ++mId;
    return ca_context_play(mContext, mId, CA_PROP_EVENT_ID, name.toUtf8().constData(),
                           CA_PROP_MEDIA_ROLE, "event", nullptr);
}

void WBEventSound::stop()
{
    if (mContext && !mName.isEmpty())
        ca_context_cancel(mContext, mId);
    mName.clear();
}

bool WBEventSound::isPlaying() const
{
    int playing = 0;
    return mContext && !mName.isEmpty() &&
           ca_context_playing(mContext, mId, &playing) == CA_SUCCESS && playing;
}

void WBEventSound::p_close()
{
    if (mContext)
        ca_context_destroy(mContext);
    mContext = nullptr;
}
