/*
 * Turns key events of a button into a shortcut for an owner to accept or refuse. startRecording
 * sets mRecording, which makes eventFilter send key presses to p_handleKey; a usable combination
 * ends the recording and goes out with keyComboDidChange. Neither typing nor clearing changes
 * mKey: the owner answers with setKey, and until then the old combination stays on show.
 */
#include "WBShortcutRecorder.h"

#include "WBLocalizedString.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>

namespace {

// Keys that cannot finish a combination. Without this test, pressing Shift on the way to Shift+A
// would already be taken as the key.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

WBShortcutRecorder::WBShortcutRecorder(QWidget* parent)
    : QWidget(parent), mButton(new QPushButton(this)), mClearButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(mButton, 1);
    layout->addWidget(mClearButton);
    mButton->setMinimumWidth(140);
    mButton->installEventFilter(this);
    mClearButton->setText(QStringLiteral("\u00d7"));
    mClearButton->setToolTip(WBLocalizedString("Clear the shortcut"));
    mClearButton->setAccessibleName(WBLocalizedString("Clear the shortcut"));
    connect(mButton, &QPushButton::clicked, this, &WBShortcutRecorder::startRecording);
    connect(mClearButton, &QToolButton::clicked, this, [this] {
        p_endRecording();
        emit keyComboDidChange(std::nullopt);
    });
    // Focus given to the control lands on the button, where the event filter listens.
    setFocusProxy(mButton);
    p_updateTitle();
}

QString WBShortcutRecorder::textForKey(const std::optional<WBShortcutKey>& key)
{
    return key ? QKeySequence(key->toQt()).toString(QKeySequence::NativeText) : QString();
}

void WBShortcutRecorder::setKey(const std::optional<WBShortcutKey>& key)
{
    mKey = key;
    p_updateTitle();
}

void WBShortcutRecorder::startRecording()
{
    if (mRecording)
        return;
    mRecording = true;
    mButton->setFocus(Qt::OtherFocusReason);
    p_updateTitle();
    emit recordingStarted();
}

// Does nothing when no recording runs, so Escape, a lost focus and the clear button can call it
// freely and recordingEnded stays paired with recordingStarted.
void WBShortcutRecorder::p_endRecording()
{
    if (!mRecording)
        return;
    mRecording = false;
    p_updateTitle();
    emit recordingEnded();
}

void WBShortcutRecorder::p_updateTitle()
{
    if (mRecording)
        mButton->setText(WBLocalizedString("Type the shortcut"));
    else if (mKey)
        mButton->setText(textForKey(mKey));
    else
        mButton->setText(WBLocalizedString("Click to record a shortcut"));
    mClearButton->setEnabled(mKey.has_value() || mRecording);
}

bool WBShortcutRecorder::p_handleKey(const QKeyEvent* event)
{
    if (isModifierKey(event->key()))
        return true;
    // Other modifier bits, such as the group switch, are dropped and do not become part of the
    // shortcut.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                              Qt::MetaModifier | Qt::KeypadModifier);
    // The keypad flag does not count here. Ctrl+Escape passes this test and can be recorded.
    if (event->key() == Qt::Key_Escape && !(modifiers & ~Qt::KeypadModifier)) {
        p_endRecording();
        return true;
    }
    const std::optional<WBShortcutKey> key =
        WBShortcutKey::fromQt(QKeyCombination(modifiers, Qt::Key(event->key())));
    // A key that has no shortcut form is swallowed and recording goes on.
    if (!key)
        return true;
    // Ended before the signal, so that a setKey made in reply shows the combination and not the
    // prompt.
    p_endRecording();
    emit keyComboDidChange(key);
    return true;
}

bool WBShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mButton || !mRecording)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While recording, every key is the control's, none is a menu's shortcut.
        event->accept();
        return true;
    case QEvent::KeyPress:
        return p_handleKey(static_cast<QKeyEvent*>(event));
    // Swallowed like the presses, so that Space or Return cannot click the button while recording.
    case QEvent::KeyRelease:
        return true;
    case QEvent::FocusOut:
        p_endRecording();
        // The button still has to see the loss of focus itself.
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
