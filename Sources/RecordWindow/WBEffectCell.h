#pragma once

#include <QAbstractButton>

#include <functional>

// One effect button of the recorder window: a rounded body that shows whether the effect is
// selected, and, while it is selected during a recording, a dashed border that moves one step
// per redraw unless the recording is paused.
class WBEffectCell : public QAbstractButton
{
    Q_OBJECT

public:
    struct RecordingState
    {
        bool recording = false; // also while paused
        bool paused = false;
    };
    using RecordingSource = std::function<RecordingState()>;

    WBEffectCell(int tag, const QString& title, QWidget* parent = nullptr);

    int tag() const { return mTag; }
    void setRecordingSource(RecordingSource source) { mRecordingSource = std::move(source); }

    // The dash phase shared by every cell.
    static float phase();
    static void setPhase(float phase);

    // Body white level and alpha for a cell state.
    static std::pair<float, float> bodyShade(bool selected, bool recording);

    QSize sizeHint() const override { return QSize(90, 60); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applicationStateChanged(Qt::ApplicationState state);

    int mTag;
    RecordingSource mRecordingSource;
};
