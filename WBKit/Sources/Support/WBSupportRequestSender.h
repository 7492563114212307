#pragma once

#include "WBFormPost.h"
#include "WBSupportRequest.h"

#include <QPointer>
#include <QUrl>

#include <functional>

class QObject;

// Posts support requests, each on a thread of its own.
namespace WBSupportRequestSender {
// Called on the main thread with what came of the post.
using Completion = std::function<void(const WBFormPostResult& result)>;

// Called on the main thread. The request is posted to the URL on a new thread; the completion
// runs on the main thread afterwards, unless the context object is gone by then. Quitting the
// application abandons a post under way (logged) and waits only for its thread to end.
void send(const WBSupportRequest& request, const QUrl& url, int timeoutMs, QObject* context,
          Completion completion);
} // namespace WBSupportRequestSender
