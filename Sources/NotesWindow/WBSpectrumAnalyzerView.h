#pragma once

#include "WBSpectrumBars.h"

#include <QBrush>
#include <QPointer>
#include <QWidget>

class WBMovie;
class WBMoviePlayer;

// A 12-band spectrum of the note being played, one bar per band lit up to its level, with a
// peak marker that holds and then falls. It follows the player through its notifications:
// playing starts the metering of the player's movie, every tick redraws, stopping ends it.
// A click switches the bars off and on.
class WBSpectrumAnalyzerView : public QWidget
{
    Q_OBJECT

public:
    explicit WBSpectrumAnalyzerView(QWidget* parent = nullptr);

    // Follows the player's notifications.
    void awakeFromNib(WBMoviePlayer* player);

    void start();
    void stop();
    void reset();
    bool isRunning() const { return mRunning; }
    bool isResting() const { return mBars.isResting(); }
    // The movie metered; not owned (the player keeps it), forgotten when it goes.
    void setMovie(WBMovie* movie);
    WBMovie* movie() const;
    // One data update: the levels of what plays now, then the bars.
    void retrieveData();

    const WBSpectrumBars& bars() const { return mBars; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void p_setup();
    void p_redisplayNotification();
    void p_startNotification(const WBMoviePlayer* player);
    void p_stopNotification();

    WBSpectrumBars mBars;
    QPointer<WBMovie> mMovie;
    int mSubbands = 12;
    bool mRunning = false;
    QBrush mActiveBarColor;
    QBrush mInactiveBarColor;
};
