#pragma once

#include "WBMediaProbe.h"
#include "WBProgramRun.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QTest>

// Takes made by the program under test, measured by what reached their file.

// Waits until the take being recorded holds that many seconds of sound. The recorder writes
// its movie in fragments of a second, each readable at once.
inline bool WBWaitForSound(const QString& take, double seconds,
                           int timeoutMs = WBProgramRun::kReactionMs)
{
    qint64 probedSize = -1;
    return QTest::qWaitFor(
        [&] {
            const qint64 size = QFileInfo(take).size();
            if (size == probedSize)
                return false;
            probedSize = size;
            const WBMediaProbe probe = WBMediaProbe::probe(take);
            return probe.sampleRate > 0 &&
                   double(probe.samples.size()) >= seconds * double(probe.sampleRate);
        },
        timeoutMs);
}

// Records a take of at least that many seconds over the bus (StartOrStopRecording) and stops
// it; its path, empty when no take with that much sound came.
inline QString WBRecordTake(WBProgramRun& run, double seconds)
{
    const QString before = run.property(QStringLiteral("currentFilepath")).toString();
    if (run.call(QStringLiteral("StartOrStopRecording")).type() != QDBusMessage::ReplyMessage)
        return QString();
    const QString take = run.property(QStringLiteral("currentFilepath")).toString();
    const bool recorded =
        take != before && take.endsWith(QStringLiteral(".mov")) && WBWaitForSound(take, seconds);
    if (run.call(QStringLiteral("StartOrStopRecording")).type() != QDBusMessage::ReplyMessage ||
        !recorded)
        return QString();
    return take;
}
