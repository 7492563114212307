#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// An undo manager: registrations are gathered in groups (one per event pass, and nested
// explicit groups inside it); undo runs a group's actions last first, and what they register
// becomes the redo group. A checkpoint handler (the context's) runs before each registration,
// at group boundaries and around undo and redo, so automatic entries keep their order.
class WBUndoStack : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit WBUndoStack(QObject* parent = nullptr);
    ~WBUndoStack() override;

    void registerUndo(Action action);
    // For the context's own entries: no checkpoint first.
    void registerAutomaticUndo(Action action);
    void setCheckpointHandler(std::function<void()> handler) { mCheckpoint = std::move(handler); }

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return mLevel; }
    void setGroupsByEvent(bool groupsByEvent) { mGroupsByEvent = groupsByEvent; }

    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    bool canUndo();
    bool canRedo();
    void undo();
    void redo();
    bool isUndoing() const { return mState == State::Undoing; }
    bool isRedoing() const { return mState == State::Redoing; }

    void disableUndoRegistration() { ++mDisableCount; }
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return mDisableCount == 0; }

    void removeAllActions();

signals:
    void changed();

private:
    enum class State
    {
        Normal,
        Undoing,
        Redoing
    };
    struct Group
    {
        QString actionName;
        std::vector<Action> actions;
    };

    void add(Action action);
    void checkpoint();
    void openEventGroupIfNeeded();
    void closeEventGroup();
    void run(std::vector<Group>& from, std::vector<Group>& to, State state);

    std::vector<Group> mUndoGroups;
    std::vector<Group> mRedoGroups;
    Group mOpen;
    int mLevel = 0;
    bool mEventGroupOpen = false;
    bool mEventPassEnded = false;
    bool mGroupsByEvent = true;
    int mDisableCount = 0;
    State mState = State::Normal;
    std::function<void()> mCheckpoint;
};
