#pragma once

#include "WBSupportRequest.h"

#include <QPointer>
#include <QUrl>

#include <functional>

class QObject;

// Posts support requests, each on a thread of its own.
namespace WBSupportRequestSender {
// Called on the main thread with the HTTP status of the answer (0 when there was none).
using Completion = std::function<void(int statusCode)>;

// Called on the main thread. The request is posted to the URL on a new thread; the completion
// runs on the main thread afterwards, unless the context object is gone by then. Quitting the
// application abandons a post under way (logged) and waits only for its thread to end.
void send(const WBSupportRequest& request, const QUrl& url, int timeoutMs, QObject* context,
          Completion completion);
} // namespace WBSupportRequestSender
