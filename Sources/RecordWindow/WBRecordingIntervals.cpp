/*
 * Times a take as a list of stretches, rewriting the last one until a pause closes it.
 */
#include "WBRecordingIntervals.h"

#include <QDateTime>

WBRecordingIntervals::WBRecordingIntervals(Clock clock) : mClock(std::move(clock)) {}

WBRecordingIntervals::Clock WBRecordingIntervals::systemClock()
{
    return [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
}

void WBRecordingIntervals::start()
{
    mStartTime = mClock();
    mIntervals = {0.0};
}

void WBRecordingIntervals::pause()
{
    // Started at 10 and paused at 15, the list is {5, 0}; resumed at 20 and updated at 23, it is
    // {5, 3}, 8 seconds in all.
    update();
    mIntervals.append(0.0);
}

void WBRecordingIntervals::resume()
{
    mStartTime = mClock();
}

void WBRecordingIntervals::update()
{
    if (!mIntervals.isEmpty())
        mIntervals.removeLast();
    mIntervals.append(mClock() - mStartTime);
}

double WBRecordingIntervals::duration() const
{
    double sum = 0.0;
    for (double interval : mIntervals)
        sum += interval;
    return sum;
}
