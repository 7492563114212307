#pragma once

#include "WBCurrentFile.h"
#include "WBEffectTitles.h"
#include "WBRecorderMenu.h"
#include "WBResponderChain.h"

// A main menu holding the items that reach the recorder window: File's "Save As..." and the
// recorder menu with the shipped effects.
class WBTestRecorderMenu : public WBResponderChain
{
public:
    WBTestRecorderMenu()
    {
        addItem(addMenu(QStringLiteral("File")), QStringLiteral("Save As..."), "save");
        WBRecorderMenu::build(*this, WBEffectTitles::effects());
    }
    QAction* recorderItemAt(int index) const { return WBRecorderMenu::itemAt(*this, index); }
};

// The application's current recording, as the delegate keeps it.
class WBTestCurrentFile : public WBCurrentFile
{
public:
    QString currentFilepath() const override { return mPath; }
    void setCurrentFilepath(const QString& path) override { mPath = path; }

private:
    QString mPath;
};
