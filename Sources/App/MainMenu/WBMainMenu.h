#pragma once

#include "WBEffectTitles.h"
#include "WBRecorderMenu.h"
#include "WBResponderChain.h"

#include <QList>

// The application's main menu: the application, File, Edit, Recorder, Actions, Window and Help
// menus, their items sent down the responder chain.
class WBMainMenu : public WBResponderChain
{
    Q_OBJECT

public:
    static constexpr int kHelpMenuTag = 100;
    static constexpr int kRecorderMenuTag = WBRecorderMenu::kRecorderMenuTag;
    static constexpr int kRecordItemTag = WBRecorderMenu::kRecordItemTag;
    static constexpr int kPlayItemTag = WBRecorderMenu::kPlayItemTag;
    static constexpr int kActionsMenuTag = 912004;
    // Places in the recorder menu.
    static constexpr int kCurrentActionItemIndex = WBRecorderMenu::kCurrentActionItemIndex;
    static constexpr int kEffectsToggleItemIndex = WBRecorderMenu::kEffectsToggleItemIndex;

    using Effect = WBEffectTitles::Effect;

    // The effects make the "Effects" submenu, one checkable item per effect tag.
    explicit WBMainMenu(const QList<Effect>& effects = {}, QObject* parent = nullptr);

    // A menu bar for a narrow window (the recorder window in the taskbar mode): tighter items let
    // every menu fit at the usual font size; with larger fonts the last menus are behind the
    // bar's extension button.
    QMenuBar* createCompactMenuBar(QWidget* parent) const;

    // The recorder menu's item at the index; null when there is none.
    QAction* recorderItemAt(int index) const { return WBRecorderMenu::itemAt(*this, index); }
    // File > Save As..., which the status menu offers as well.
    QAction* saveAsItem() const { return mSaveAsItem; }

private:
    void buildApplicationMenu();
    void buildFileMenu();
    void buildEditMenu();
    void buildActionsMenu();
    void buildWindowMenu();
    void buildHelpMenu();

    QAction* mSaveAsItem = nullptr;
};
