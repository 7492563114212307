#pragma once

#include "WBMoviePlayerDelegate.h"

#include <QObject>
#include <QPointer>

#include <memory>

class WBAudioBackend;
class WBMovie;
class WBMoviePlayer;
class WBNote;
class WBNotesArrayController;
class WBSpectrumAnalyzerView;

// The note list in the player, as the player's delegate: hands it the movies of the current
// note and its neighbours, follows its playing in the notes' states, lets its tick go once the
// spectrum has come to rest, and takes a deleted current note out of it.
class WBNotesPlayback : public QObject, public WBMoviePlayerDelegate
{
    Q_OBJECT

public:
    // The movies open on movieBackend. Neither the list nor the player is owned.
    WBNotesPlayback(WBNotesArrayController* notes, WBMoviePlayer* player,
                    WBAudioBackend* movieBackend, QObject* parent = nullptr);

    // The analyzer whose bars must come to rest before the player's timer stops.
    void setSpectrumAnalyzerView(WBSpectrumAnalyzerView* view);

    // Plays the selected note from its start; nothing for a missing one or without selection.
    void playSelectedNote();

    std::unique_ptr<WBMovie> movieForPlayer(WBMoviePlayer* player) override;
    std::unique_ptr<WBMovie> nextMovieForPlayer(WBMoviePlayer* player) override;
    std::unique_ptr<WBMovie> prevMovieForPlayer(WBMoviePlayer* player) override;
    bool shouldKeepTimerAliveForMoviePlayer(WBMoviePlayer* player) override;
    void moviePlayerDidBeginPlayingMovie(WBMoviePlayer* player, WBMovie* movie) override;
    void moviePlayerDidStopPlayingMovie(WBMoviePlayer* player, WBMovie* movie) override;

private:
    std::unique_ptr<WBMovie> p_movieOfNewCurrentNote(WBNote* note);

    WBNotesArrayController* mNotes;
    WBMoviePlayer* mPlayer;
    WBAudioBackend* mMovieBackend;
    QPointer<WBSpectrumAnalyzerView> oSpectrumAnalyzerView;
};
