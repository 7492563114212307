/*
 * Turns the player's notifications into a moving bar display. A tick merely asks for a repaint;
 * paintEvent then pulls fresh levels from the movie through retrieveData, lets mBars work out
 * values and peaks, and fills the rectangles it lays out. mRunning decides whether levels count or
 * the bars are drawn unlit, and both the notifications and a mouse click change it. Because the
 * data step lives in painting, the speed at which peaks age is the speed of repaints.
 */
#include "WBSpectrumAnalyzerView.h"

#include "WBImageCache.h"
#include "WBLogging.h"
#include "WBMovie.h"
#include "WBMovieAdditions.h"
#include "WBMoviePlayer.h"
#include "WBNotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>

WBSpectrumAnalyzerView::WBSpectrumAnalyzerView(QWidget* parent) : QWidget(parent)
{
    p_setup();
}

void WBSpectrumAnalyzerView::p_setup()
{
    mSubbands = mBars.displayBands();
    mActiveBarColor = QBrush(WBImageCache::image(QStringLiteral("bar")));
    mInactiveBarColor = QBrush(WBImageCache::image(QStringLiteral("bar_back")));
}

// The start handler keeps the bare player pointer and reads its movie when playing starts, so the
// player must be alive whenever that notification arrives.
void WBSpectrumAnalyzerView::awakeFromNib(WBMoviePlayer* player)
{
    WBNotificationCenter& center = WBNotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(WBMoviePlayerTimerFiredNotification), player,
                       [this](const WBNotification&) { p_redisplayNotification(); });
    center.addObserver(this, QString::fromLatin1(WBMoviePlayerPlaybackDidStartNotification), player,
                       [this, player](const WBNotification&) { p_startNotification(player); });
    center.addObserver(this, QString::fromLatin1(WBMoviePlayerPlaybackDidStopNotification), player,
                       [this](const WBNotification&) { p_stopNotification(); });
}

void WBSpectrumAnalyzerView::start()
{
    mRunning = true;
    reset();
}

void WBSpectrumAnalyzerView::stop()
{
    mRunning = false;
    reset();
}

void WBSpectrumAnalyzerView::reset()
{
    mBars.reset();
}

void WBSpectrumAnalyzerView::setMovie(WBMovie* movie)
{
    if (movie == mMovie)
        return;
    mMovie = movie;
    if (!movie)
        return;
    // A new movie begins switched off, so start() has to come after setMovie(), as in
    // p_startNotification.
    mRunning = false;
    reset();
    const int metered = movie->setFrequencyMeteringBandCount(mSubbands);
    if (metered <= 0) {
        WBLog(QStringLiteral("Problems after calling SetMovieAudioFrequencyMeteringNumBands"));
        return;
    }
    // The movie may grant another number of bands than asked for. The bars must learn it, since
    // retrieveData accepts a levels record only if its size is channels times reported bands.
    mSubbands = metered;
    mBars.setReportedBands(metered);
}

WBMovie* WBSpectrumAnalyzerView::movie() const
{
    return mMovie;
}

void WBSpectrumAnalyzerView::retrieveData()
{
    // At time 0 or without a time scale the movie is not asked, and the previous record stays in
    // use.
    if (mRunning && mMovie && mMovie->timeScale() != 0 &&
        WBMovieAdditions::currentTimeInSeconds(*mMovie) > 0.0) {
        std::vector<float> levels;
        if (!mMovie->frequencyLevels(&levels) ||
            levels.size() != std::size_t(mBars.channels() * mBars.reportedBands()))
            WBLog(QStringLiteral("Problem after calling GetMovieAudioFrequencyLevels"));
        else
            mBars.levels() = levels;
    }
    // Runs even when no levels were read, so that peaks go on falling after playing stops.
    mBars.update(mRunning);
}

void WBSpectrumAnalyzerView::paintEvent(QPaintEvent*)
{
    retrieveData();
    const double w = width();
    const double h = height();
    const WBSpectrumBars::Rects rects = mBars.layout(w, h, mRunning);
    // The flip maps y to h - y: a bar from 0 to 20 in a view 50 high covers 30 to 50 on screen.
    QPainter painter(this);
    // Bars stand on the bottom edge: y grows upwards.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, h));
    // The bar brushes are textures, and their pattern shifts by one point with the parity of the
    // grandparent's position.
    const QWidget* above = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    const bool odd = above && (above->y() % 2) != 0;
    painter.setBrushOrigin(QPointF(0, odd ? 0 : 1));
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRectF& rect : rects.inactive)
        painter.fillRect(rect, mInactiveBarColor);
    for (const QRectF& rect : rects.active)
        painter.fillRect(rect, mActiveBarColor);
}

void WBSpectrumAnalyzerView::mousePressEvent(QMouseEvent* event)
{
    mRunning = !mRunning;
    reset();
    event->accept();
}

void WBSpectrumAnalyzerView::p_redisplayNotification()
{
    // Updating the parent's area redraws what lies behind the view together with the bars.
    QWidget* parent = parentWidget();
    if (parent)
        parent->update(geometry());
    else
        update();
}

void WBSpectrumAnalyzerView::p_startNotification(const WBMoviePlayer* player)
{
    setMovie(player->movie());
    start();
}

void WBSpectrumAnalyzerView::p_stopNotification()
{
    // Clearing the movie returns before it touches mRunning, so stop() is still needed to switch
    // the bars off.
    setMovie(nullptr);
    stop();
}
