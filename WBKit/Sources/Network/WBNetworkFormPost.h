#pragma once

#include "WBFormPart.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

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
    int timeoutMs = 0;
    // Reached directly, whatever proxy the environment names (a local test server).
    bool direct = false;
};

// The module's one function: posts the form and waits for the answer in an event loop of the
// calling thread. The HTTP status, 0 when there was none; the reason in error when not 200.
extern "C" __attribute__((visibility("default"))) int
wbNetworkFormPost(const WBNetworkFormPostRequest& request, QString* error);
