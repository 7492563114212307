/*
 * Collects undo actions in one open group, which moves to the undo stack when the nesting level
 * returns to zero. With grouping by event, the first registration opens a group by itself and a
 * zero timer ends it. Undo and redo share one routine that runs a group backwards while the
 * actions registered meanwhile gather in the open group, which then goes to the opposite stack.
 * Begin and end calls must be paired, and so must disabling and enabling.
 */
#include "WBUndoStack.h"

#include "WBLocalizedString.h"
#include "WBProgrammingError.h"

#include <QTimer>

WBUndoStack::WBUndoStack(QObject* parent) : QObject(parent) {}

WBUndoStack::~WBUndoStack() = default;

void WBUndoStack::registerUndo(Action action)
{
    if (!isUndoRegistrationEnabled())
        return;
    checkpoint();
    add(std::move(action));
}

void WBUndoStack::registerAutomaticUndo(Action action)
{
    if (!isUndoRegistrationEnabled())
        return;
    add(std::move(action));
}

void WBUndoStack::add(Action action)
{
    openEventGroupIfNeeded();
    WBAssert(mLevel > 0, QStringLiteral("undo registration outside of a group"));
    // A new action makes the redo groups stale. While undoing or redoing, the registrations are
    // inverse actions, so the redo groups must stay.
    if (mState == State::Normal && !mRedoGroups.empty()) {
        mRedoGroups.clear();
        emit changed();
    }
    mOpen.actions.push_back(std::move(action));
}

void WBUndoStack::checkpoint()
{
    if (mCheckpoint)
        mCheckpoint();
}

void WBUndoStack::openEventGroupIfNeeded()
{
    // Without grouping by event, the caller must have begun a group, or the assertion in add()
    // fails.
    if (mLevel > 0 || !mGroupsByEvent || mState != State::Normal)
        return;
    mLevel = 1;
    mEventGroupOpen = true;
    mEventPassEnded = false;
    // The timer fires when control is back in the event loop; passing this as context drops the
    // call if the stack is destroyed first.
    QTimer::singleShot(0, this, [this] { closeEventGroup(); });
}

void WBUndoStack::closeEventGroup()
{
    if (!mEventGroupOpen)
        return;
    // A group still open at the end of the pass closes the event group when it ends.
    mEventPassEnded = true;
    if (mLevel == 1 && mState == State::Normal)
        endUndoGrouping();
}

void WBUndoStack::beginUndoGrouping()
{
    checkpoint();
    // The event group takes level 1, so the first explicit group in a pass is at level 2.
    openEventGroupIfNeeded();
    ++mLevel;
}

void WBUndoStack::endUndoGrouping()
{
    WBAssert(mLevel > 0, QStringLiteral("endUndoGrouping without beginUndoGrouping"));
    // The checkpoint comes before the level drops, so entries it adds still land in this group.
    checkpoint();
    // If the pass ended inside an explicit group, ending it takes the level from 2 to 1 here and
    // then to 0, closing the event group with it.
    if (--mLevel == 1 && mEventGroupOpen && mEventPassEnded && mState == State::Normal)
        --mLevel;
    if (mLevel > 0)
        return;
    mEventGroupOpen = false;
    mEventPassEnded = false;
    Group group = std::move(mOpen);
    mOpen = Group();
    // An empty group leaves no entry to undo and sends no signal.
    if (group.actions.empty())
        return;
    mUndoGroups.push_back(std::move(group));
    emit changed();
}

void WBUndoStack::setActionName(const QString& name)
{
    if (mState != State::Normal)
        return;
    if (mLevel > 0)
        mOpen.actionName = name;
    else if (!mUndoGroups.empty())
        mUndoGroups.back().actionName = name;
    emit changed();
}

QString WBUndoStack::undoActionName() const
{
    if (mLevel > 0 && !mOpen.actions.empty())
        return mOpen.actionName;
    return mUndoGroups.empty() ? QString() : mUndoGroups.back().actionName;
}

QString WBUndoStack::redoActionName() const
{
    return mRedoGroups.empty() ? QString() : mRedoGroups.back().actionName;
}

QString WBUndoStack::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? WBLocalizedString("Undo") : WBLocalizedString("Undo %1").arg(name);
}

QString WBUndoStack::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? WBLocalizedString("Redo") : WBLocalizedString("Redo %1").arg(name);
}

bool WBUndoStack::canUndo()
{
    // The handler may register entries that are still pending, so it runs before the stacks are
    // examined; this is why the method is not const.
    checkpoint();
    return !mUndoGroups.empty() || (mLevel > 0 && !mOpen.actions.empty());
}

bool WBUndoStack::canRedo()
{
    checkpoint();
    return !mRedoGroups.empty();
}

void WBUndoStack::undo()
{
    // Undo in the same pass as the change closes the event group first, so that its actions are
    // the ones undone.
    if (mEventGroupOpen && mLevel == 1)
        endUndoGrouping();
    WBAssert(mLevel == 0, QStringLiteral("undo while a group is open"));
    run(mUndoGroups, mRedoGroups, State::Undoing);
}

void WBUndoStack::redo()
{
    if (mEventGroupOpen && mLevel == 1)
        endUndoGrouping();
    WBAssert(mLevel == 0, QStringLiteral("redo while a group is open"));
    run(mRedoGroups, mUndoGroups, State::Redoing);
}

void WBUndoStack::run(std::vector<Group>& from, std::vector<Group>& to, State state)
{
    if (from.empty() || mState != State::Normal)
        return;
    Group group = std::move(from.back());
    from.pop_back();
    mState = state;
    mLevel = 1;
    // The inverse group starts with the same name, so redo shows the name that undo did.
    mOpen = Group{group.actionName, {}};
    try {
        checkpoint();
        for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
            (*it)();
        checkpoint();
    } catch (...) {
        // After an exception the partial inverse is dropped and the group stays off its stack;
        // resetting the state lets later registrations work again.
        mState = State::Normal;
        mLevel = 0;
        mOpen = Group();
        throw;
    }
    Group inverse = std::move(mOpen);
    mOpen = Group();
    mLevel = 0;
    // The state is back to normal before the signal, so that a listener sees the finished result.
    mState = State::Normal;
    if (!inverse.actions.empty())
        to.push_back(std::move(inverse));
    emit changed();
}

void WBUndoStack::enableUndoRegistration()
{
    WBAssert(mDisableCount > 0, QStringLiteral("enableUndoRegistration without disable"));
    --mDisableCount;
}

void WBUndoStack::removeAllActions()
{
    mUndoGroups.clear();
    mRedoGroups.clear();
    // Only the actions go: the level stays, so a group that is open must still be ended.
    mOpen.actions.clear();
    emit changed();
}
