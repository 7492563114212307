#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTest>

#include <cstring>
#include <vector>

// What reaches the test server's null sink, as its monitor records it: mono float at 22050 Hz.
class WBSinkRecording
{
public:
    WBSinkRecording()
    {
        mRecorder.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=nullsink.monitor"),
                         QStringLiteral("--rate=22050"), QStringLiteral("--channels=1"),
                         QStringLiteral("--format=float32le"),
                         QStringLiteral("--latency-msec=20")});
        mRecorder.waitForStarted();
        // The monitor always has sound, silence included: it records once data comes.
        (void)QTest::qWaitFor([this] { return mRecorder.bytesAvailable() > 0; },
                              WBProgramRun::kReactionMs);
    }
    ~WBSinkRecording() { finish(); }
    // What the sink has played so far; the recording goes on.
    std::vector<float> heard()
    {
        mData += mRecorder.readAllStandardOutput();
        std::vector<float> samples(std::size_t(mData.size()) / sizeof(float));
        std::memcpy(samples.data(), mData.constData(), samples.size() * sizeof(float));
        return samples;
    }
    std::vector<float> finish()
    {
        if (mRecorder.state() != QProcess::NotRunning) {
            mRecorder.terminate();
            mRecorder.waitForFinished(3000);
        }
        return heard();
    }

private:
    QProcess mRecorder;
    QByteArray mData;
};
