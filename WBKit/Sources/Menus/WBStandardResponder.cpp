/*
 * Builds the responder for the standard window and editing commands. Validation and performing
 * each look up the focused text field anew, so no focus is remembered between them. Undo and redo
 * go to that field when there is one, otherwise to the undo stack, also fetched at the time of
 * use. Selectors it does not know are left to the other responders in the chain.
 */
#include "WBStandardResponder.h"

#include "WBUndoStack.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// The text field with the keyboard focus, also inside a spin box or an editable combo box.
struct TextField
{
    // At most one of these is set. Apart from exists(), the members below fall through to plain
    // when line and rich are null, so exists() must be true before they are called.
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;

    static TextField focused()
    {
        TextField field;
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return field;
        // Combo and spin boxes hold the focus on behalf of their inner line edit, so the edit is
        // fetched from the box. A combo box that is not editable has none and counts as no text
        // field.
        if (auto* box = qobject_cast<QComboBox*>(focus))
            field.line = box->lineEdit();
        else if (qobject_cast<QAbstractSpinBox*>(focus))
            field.line = focus->findChild<QLineEdit*>();
        else
            field.line = qobject_cast<QLineEdit*>(focus);
        field.rich = qobject_cast<QTextEdit*>(focus);
        field.plain = qobject_cast<QPlainTextEdit*>(focus);
        return field;
    }

    bool exists() const { return line || rich || plain; }
    bool readOnly() const
    {
        return line ? line->isReadOnly() : rich ? rich->isReadOnly() : plain->isReadOnly();
    }
    bool hasSelection() const
    {
        if (line)
            return line->hasSelectedText();
        return rich ? rich->textCursor().hasSelection() : plain->textCursor().hasSelection();
    }
    bool isEmpty() const
    {
        if (line)
            return line->text().isEmpty();
        return rich ? rich->document()->isEmpty() : plain->document()->isEmpty();
    }
    bool canUndo() const
    {
        if (line)
            return line->isUndoAvailable();
        return (rich ? rich->document() : plain->document())->isUndoAvailable();
    }
    bool canRedo() const
    {
        if (line)
            return line->isRedoAvailable();
        return (rich ? rich->document() : plain->document())->isRedoAvailable();
    }
    // Copying a password field would give its text away.
    bool canCopy() const
    {
        // Any echo mode other than Normal refuses, not just Password. Rich and plain text need
        // only a selection.
        return hasSelection() && (!line || line->echoMode() == QLineEdit::Normal);
    }
    bool canPaste() const
    {
        // Only text counts: with nothing but an image on the clipboard, paste is disabled even in
        // a rich text field.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return !readOnly() && data && data->hasText();
    }

    void undo() const { line ? line->undo() : rich ? rich->undo() : plain->undo(); }
    void redo() const { line ? line->redo() : rich ? rich->redo() : plain->redo(); }
    void cut() const { line ? line->cut() : rich ? rich->cut() : plain->cut(); }
    void copy() const { line ? line->copy() : rich ? rich->copy() : plain->copy(); }
    void paste() const { line ? line->paste() : rich ? rich->paste() : plain->paste(); }
    void selectAll() const
    {
        line ? line->selectAll() : rich ? rich->selectAll() : plain->selectAll();
    }
    // Needs a selection: without one, QLineEdit::del() would delete the character after the
    // cursor. For the other two, textCursor() returns a copy, but removing through it still edits
    // the document.
    void removeSelection() const
    {
        if (line)
            line->del();
        else
            (rich ? rich->textCursor() : plain->textCursor()).removeSelectedText();
    }
};

} // namespace

namespace WBStandardResponder {

WBResponderChain::Responder make(std::function<WBUndoStack*()> undoManager)
{
    // The function is asked at each use, so the stack may change or be absent from one call to the
    // next. Capturing by value lets the responder outlive this call.
    const auto undoStack = [undoManager]() -> WBUndoStack* {
        return undoManager ? undoManager() : nullptr;
    };

    WBResponderChain::Responder responder;
    responder.validate = [undoStack](const QString& selector,
                                     QAction* item) -> std::optional<bool> {
        const TextField field = TextField::focused();
        QWidget* window = QApplication::activeWindow();
        // Returning a bool, even false, settles the question: responders registered earlier are
        // then not asked.
        if (selector == QLatin1String("performClose") ||
            selector == QLatin1String("performMiniaturize"))
            return window != nullptr;
        if (selector == QLatin1String("undo") || selector == QLatin1String("redo")) {
            const bool isUndo = selector == QLatin1String("undo");
            // A focused field takes undo and redo entirely. If it has nothing to undo, the item is
            // disabled rather than passed on to the stack.
            if (field.exists()) {
                // Puts the plain title back, since the stack branch below may have set another one
                // at an earlier validation.
                item->setText(isUndo ? QApplication::translate("Localizable", "Undo")
                                     : QApplication::translate("Localizable", "Redo"));
                return isUndo ? field.canUndo() : field.canRedo();
            }
            WBUndoStack* stack = undoStack();
            // Without a stack the item is disabled and keeps its last title.
            if (!stack)
                return false;
            item->setText(isUndo ? stack->undoMenuItemTitle() : stack->redoMenuItemTitle());
            return isUndo ? stack->canUndo() : stack->canRedo();
        }
        // canCopy makes cut follow the password rule as well, since cutting also puts the text on
        // the clipboard.
        if (selector == QLatin1String("cut"))
            return field.exists() && !field.readOnly() && field.canCopy();
        if (selector == QLatin1String("copy"))
            return field.exists() && field.canCopy();
        if (selector == QLatin1String("paste"))
            return field.exists() && field.canPaste();
        // Tests hasSelection rather than canCopy: deleting puts nothing on the clipboard, so it is
        // allowed in a password field.
        if (selector == QLatin1String("delete"))
            return field.exists() && !field.readOnly() && field.hasSelection();
        // A read-only field qualifies, because selecting changes no text.
        if (selector == QLatin1String("selectAll"))
            return field.exists() && !field.isEmpty();
        // No say: the chain goes on to the responders registered before this one.
        return std::nullopt;
    };
    responder.perform = [undoStack](const QString& selector, QAction*) {
        const TextField field = TextField::focused();
        if (selector == QLatin1String("performClose")) {
            // The active window is looked up again and may be null; the command then does nothing
            // but still counts as performed.
            if (QWidget* window = QApplication::activeWindow())
                window->close();
        } else if (selector == QLatin1String("performMiniaturize")) {
            if (QWidget* window = QApplication::activeWindow())
                window->showMinimized();
        } else if (selector == QLatin1String("undo") || selector == QLatin1String("redo")) {
            const bool isUndo = selector == QLatin1String("undo");
            if (field.exists())
                isUndo ? field.undo() : field.redo();
            else if (WBUndoStack* stack = undoStack())
                isUndo ? stack->undo() : stack->redo();
        } else if (selector == QLatin1String("cut")) {
            // This branch and the four after it use the field without testing exists(), so they
            // need a focused text field. WBResponderChain::perform asks the chain whether the item
            // is enabled before it gets here.
            field.cut();
        } else if (selector == QLatin1String("copy")) {
            field.copy();
        } else if (selector == QLatin1String("paste")) {
            field.paste();
        } else if (selector == QLatin1String("delete")) {
            field.removeSelection();
        } else if (selector == QLatin1String("selectAll")) {
            field.selectAll();
        } else {
            // Lets the chain try the next responder, or emit unhandled when none is left.
            return false;
        }
        // Reached for each selector known here, even when undo found neither a field nor a stack,
        // so the chain stops.
        return true;
    };
    return responder;
}

} // namespace WBStandardResponder
