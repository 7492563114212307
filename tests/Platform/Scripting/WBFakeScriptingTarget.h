/*
 * Stands in for the application behind the scripting service: commands only append a string to a
 * list, and the queries return members that a test sets directly.
 */
#pragma once

#include "WBScriptingTarget.h"

#include <QStringList>

// Records what the scripting service asks, in order.
class WBFakeScriptingTarget : public WBScriptingTarget
{
public:
    void startStopRecording() override { calls << QStringLiteral("startStopRecording"); }
    void playOrPause() override { calls << QStringLiteral("playOrPause"); }
    void setSkipReminderExistsMsg(bool skip) override
    {
        calls << (skip ? QStringLiteral("skip:YES") : QStringLiteral("skip:NO"));
    }
    void quitApplication() override { calls << QStringLiteral("quitApplication"); }
    void openRecorderWindow() override { calls << QStringLiteral("openRecorderWindow"); }
    // The URL becomes part of the entry, so a test can check exactly what was passed on.
    void handleGetURL(const QString& url) override { calls << QStringLiteral("url:") + url; }
    QString currentFilepath() const override { return path; }
    QString refusal() const override { return refusalReason; }

    QStringList calls;
    // Tests put a reason here to make the service refuse commands.
    QString refusalReason;
    QString path = QStringLiteral("/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga");
};
