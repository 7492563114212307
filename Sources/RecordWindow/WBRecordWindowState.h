#pragma once

#include <QString>

#include <optional>

// What the recorder window shows for a state of the engine and the take, and which of its
// menu items are enabled: the window's rules apart from its widgets.
struct WBRecordWindowState
{
    bool recording = false; // also while paused
    bool paused = false;
    bool hasTake = false;
    bool takePlaying = false;
    bool hasRecording = false; // a recording was started in this window

    // What the buttons and the two recorder menu items show.
    struct Look
    {
        QString recordGroup; // empty: unchanged
        QString playGroup;
        QString recordItemTitle;
        QString playItemTitle;
        bool showsLevelBar = true; // else the playback progress
    };
    Look look() const;

    // Whether the item with that selector is enabled; nothing when the window has no say.
    std::optional<bool> validateSelector(const QString& selector) const;

    // The image of a button group: "<group>_i" while the application is inactive (the record
    // group has none), else "<group>_n"; the pressed image is "<group>_p".
    static QString imageName(const QString& group, bool applicationActive);
    static QString pressedImageName(const QString& group);
};
