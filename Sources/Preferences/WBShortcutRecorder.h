#pragma once

#include "WBShortcutKey.h"

#include <QWidget>

#include <optional>

class QPushButton;
class QToolButton;

// The shortcut control: shows a key combination; a click starts recording and the next key
// pressed with its modifiers becomes the combination (Escape alone ends recording without a
// change, as does leaving the control); the clear button removes it.
class WBShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    explicit WBShortcutRecorder(QWidget* parent = nullptr);

    std::optional<WBShortcutKey> key() const { return mKey; }
    // Shows the combination; nothing is announced.
    void setKey(const std::optional<WBShortcutKey>& key);
    bool isRecording() const { return mRecording; }
    void startRecording();

    // The text a combination is shown with, "" for none.
    static QString textForKey(const std::optional<WBShortcutKey>& key);

signals:
    void recordingStarted();
    void recordingEnded();
    // The user typed a combination (also one without modifiers, for the owner to refuse) or
    // cleared it (none).
    void keyComboDidChange(const std::optional<WBShortcutKey>& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void p_endRecording();
    void p_updateTitle();
    bool p_handleKey(const QKeyEvent* event);

    QPushButton* mButton;
    QToolButton* mClearButton;
    std::optional<WBShortcutKey> mKey;
    bool mRecording = false;
};
