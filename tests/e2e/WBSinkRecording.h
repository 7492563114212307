#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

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
    }
    ~WBSinkRecording() { finish(); }
    std::vector<float> finish()
    {
        if (mRecorder.state() != QProcess::NotRunning) {
            mRecorder.terminate();
            mRecorder.waitForFinished(3000);
        }
        mData += mRecorder.readAllStandardOutput();
        std::vector<float> samples(std::size_t(mData.size()) / sizeof(float));
        std::memcpy(samples.data(), mData.constData(), samples.size() * sizeof(float));
        return samples;
    }

private:
    QProcess mRecorder;
    QByteArray mData;
};
