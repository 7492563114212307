#pragma once

#include "WBActionHandler.h"

// Files the recording in the notes library under the first free name, with its note, and saves.
class WBSaveAsNoteActionHandler : public WBActionHandler
{
    Q_OBJECT

public:
    using WBActionHandler::WBActionHandler;
    static constexpr const char* kClassName = "WBSaveAsNoteActionHandler";

    static QString actionKey() { return QStringLiteral("WBSaveAsNoteActionHandler"); }
    static QString displayName();
    static bool hasCustomView() { return false; }
    static void registerAction()
    {
        registerActionClass(WBActionHandlerClass::of<WBSaveAsNoteActionHandler>(), actionKey());
    }

    void performAction(const QVariantMap& userInfo) override;

    // Whether a name in the notes folder is taken: by a file, or by an undeleted note of the
    // new-recordings folder (also one whose file is missing).
    static bool p_fileExistsAtPath(WBLibrary& library, const QString& path);
    // The file's duration in seconds; 0 when it cannot be read.
    static double p_movieDurationWithPath(const QString& path);
};
