/*
 * Keeps the note list and the player in step. A movie reaches the player either pushed by
 * playSelectedNote or in answer to the player's own requests, which move the current note through
 * the rows. The note becomes current before its movie is opened, so the begin and stop reports
 * that follow set the state of the right note.
 */
#include "WBNotesPlayback.h"

#include "WBMovie.h"
#include "WBMoviePlayer.h"
#include "WBNote.h"
#include "WBNotesArrayController.h"
#include "WBSpectrumAnalyzerView.h"

WBNotesPlayback::WBNotesPlayback(WBNotesArrayController* notes, WBMoviePlayer* player,
                                 WBAudioBackend* movieBackend, QObject* parent)
    : QObject(parent), mNotes(notes), mPlayer(player), mMovieBackend(movieBackend)
{
    // Runs while the deleted note is still current, before the list lets go of it.
    connect(notes, &WBNotesArrayController::currentNoteDeleted, this, [this] { mPlayer->stop(); });
}

void WBNotesPlayback::setSpectrumAnalyzerView(WBSpectrumAnalyzerView* view)
{
    oSpectrumAnalyzerView = view;
}

void WBNotesPlayback::playSelectedNote()
{
    WBNote* note = mNotes->selectedObject();
    if (!note || note->deleted() || note->isMissing())
        return;
    mNotes->setCurrentNote(note);
    std::unique_ptr<WBMovie> movie = note->movie(mMovieBackend);
    const bool opened = movie != nullptr;
    mPlayer->setMovie(std::move(movie));
    // A file that cannot be opened has been shown once; playing would only ask for it again.
    if (opened)
        mPlayer->play();
}

std::unique_ptr<WBMovie> WBNotesPlayback::p_movieOfNewCurrentNote(WBNote* note)
{
    if (!note)
        return nullptr;
    WBNote* previous = mNotes->currentNote();
    mNotes->setCurrentNote(note);
    std::unique_ptr<WBMovie> movie = note->movie(mMovieBackend);
    // The player keeps its movie when there is none: so does the list keep its current note.
    if (!movie)
        mNotes->setCurrentNote(previous);
    return movie;
}

std::unique_ptr<WBMovie> WBNotesPlayback::movieForPlayer(WBMoviePlayer*)
{
    if (WBNote* current = mNotes->currentNote()) {
        // An unplayable current note gives nothing rather than falling back to the first row.
        if (current->deleted() || current->isDeleted() || current->isMissing())
            return nullptr;
        return current->movie(mMovieBackend);
    }
    return p_movieOfNewCurrentNote(mNotes->noteAtRow(0));
}

std::unique_ptr<WBMovie> WBNotesPlayback::nextMovieForPlayer(WBMoviePlayer*)
{
    // With five rows, row 3 leads to row 4, and row 4 to row 5, which has no note, so the current
    // one stays. A current note that is filtered out has row -1 and playing goes on from the top.
    const int row = mNotes->rowOfNote(mNotes->currentNote());
    if (row < 0)
        return p_movieOfNewCurrentNote(mNotes->noteAtRow(0));
    return p_movieOfNewCurrentNote(mNotes->noteAtRow(row + 1));
}

std::unique_ptr<WBMovie> WBNotesPlayback::prevMovieForPlayer(WBMoviePlayer*)
{
    const int row = mNotes->rowOfNote(mNotes->currentNote());
    if (row < 0)
        return p_movieOfNewCurrentNote(mNotes->noteAtRow(0));
    return p_movieOfNewCurrentNote(mNotes->noteAtRow(row - 1));
}

bool WBNotesPlayback::shouldKeepTimerAliveForMoviePlayer(WBMoviePlayer*)
{
    // The pointer clears itself when the view is destroyed, which lets the timer end.
    return oSpectrumAnalyzerView && !oSpectrumAnalyzerView->isResting();
}

void WBNotesPlayback::moviePlayerDidBeginPlayingMovie(WBMoviePlayer*, WBMovie*)
{
    if (WBNote* current = mNotes->currentNote())
        current->setState(WBNote::Playing);
}

void WBNotesPlayback::moviePlayerDidStopPlayingMovie(WBMoviePlayer*, WBMovie*)
{
    // Loaded, not Idle: a stopped note is still the current one.
    if (WBNote* current = mNotes->currentNote())
        current->setState(WBNote::Loaded);
}
