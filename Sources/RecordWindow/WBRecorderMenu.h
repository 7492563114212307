#pragma once

#include "WBEffectTitles.h"

#include <QList>

class QAction;
class QMenu;
class WBResponderChain;

// The main menu's Recorder menu, which the recorder window drives: its tags, its places, and
// how it is built.
namespace WBRecorderMenu {

constexpr int kRecorderMenuTag = 912003;
constexpr int kRecordItemTag = 91200301;
constexpr int kPlayItemTag = 91200302;
// Places in the recorder menu.
constexpr int kCurrentActionItemIndex = 3;
constexpr int kEffectsToggleItemIndex = 5;

// Adds the Recorder menu to the chain, its "Effects" submenu holding one checkable item per
// effect tag.
QMenu* build(WBResponderChain& chain, const QList<WBEffectTitles::Effect>& effects);

// The recorder menu's item at the index; null when there is none.
QAction* itemAt(const WBResponderChain& chain, int index);
// The "Effects" submenu; null when there is none.
QMenu* effectsMenu(const WBResponderChain& chain);

} // namespace WBRecorderMenu
