/*
 * Turns observer calls on the audio thread into a Qt signal on the owner's thread, by way of an
 * eventfd counter.
 */
#include "WBDeviceChangeNotifier.h"

#include <QSocketNotifier>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

WBDeviceChangeNotifier::WBDeviceChangeNotifier(WBAudioBackend& backend, QObject* parent)
    : QObject(parent), mBackend(backend), mEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (mEvent < 0)
        return;
    mNotifier = new QSocketNotifier(mEvent, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &WBDeviceChangeNotifier::p_read);
    // The observer captures the descriptor's number, not this object.
    const int event = mEvent;
    mKey = mBackend.addDevicesObserver([event] {
        // Audio thread: a full counter already wakes the reader.
        [[maybe_unused]] const int written = ::eventfd_write(event, 1);
    });
}

WBDeviceChangeNotifier::~WBDeviceChangeNotifier()
{
    if (mEvent < 0)
        return;
    // The observer goes first, so that nothing writes to the descriptor once it is closed.
    mBackend.removeDevicesObserver(mKey);
    delete mNotifier;
    ::close(mEvent);
}

void WBDeviceChangeNotifier::p_read()
{
    // Reading resets the counter: three changes before this runs give a count of 3 and one signal.
    eventfd_t count = 0;
    if (::eventfd_read(mEvent, &count) == 0 && count > 0)
        emit devicesChanged();
}
