#pragma once

#include <QList>

#include <functional>

// The lengths of the recorded stretches of one take, so that the elapsed time counts only the
// time spent recording: the last element is the running stretch, or 0 while paused.
class WBRecordingIntervals
{
public:
    // Seconds on any steady scale.
    using Clock = std::function<double()>;

    explicit WBRecordingIntervals(Clock clock = systemClock());

    static Clock systemClock();
    void setClock(Clock clock) { mClock = std::move(clock); }

    // A new take: one running stretch from now.
    void start();
    // Closes the running stretch and opens an empty one.
    void pause();
    // The empty stretch starts running from now.
    void resume();
    // The running stretch becomes now minus its start.
    void update();

    // The sum of all stretches; 0 for none.
    double duration() const;
    const QList<double>& intervals() const { return mIntervals; }

private:
    Clock mClock;
    double mStartTime = 0.0;
    QList<double> mIntervals;
};
