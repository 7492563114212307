/*
 * Builds the Recorder menu and finds its parts again later. Nothing is cached: each lookup goes
 * through the responder chain, by tag for the menu itself, by position for its items and by title
 * for the effects submenu. The order of the calls in build() therefore has to agree with the index
 * constants in the header.
 */
#include "WBRecorderMenu.h"

#include "WBLocalizedString.h"
#include "WBResponderChain.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace WBRecorderMenu {

namespace {
// How the recorder window finds the effects submenu; not translated.
const QString kEffectsTitle = QStringLiteral("Effects");
} // namespace

QMenu* build(WBResponderChain& chain, const QList<WBEffectTitles::Effect>& effects)
{
    using Chain = WBResponderChain;
    QMenu* menu = chain.addMenu(WBLocalizedString("Recorder"), kRecorderMenuTag);
    Chain::addItem(menu, WBLocalizedString("Start Recording"), "firstButtonPressed", kRecordItemTag)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    Chain::addItem(menu, WBLocalizedString("Play"), "secondButtonPressed", kPlayItemTag)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // This untitled entry takes place 2, after Start Recording at 0 and Play at 1, which puts the
    // current action at 3.
    Chain::addItem(menu, QString(), nullptr);
    // Index 3: the current action, titled by the actions controller.
    Chain::addItem(menu, WBLocalizedString("Perform Action"), "performCurrentAction")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Chain::addItem(menu, QString(), nullptr);
    // Index 5: the effects area toggle.
    Chain::addItem(menu, WBLocalizedString("Hide Effects"), "toggleEffects")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));

    // Added last, so the submenu does not shift the places counted above.
    QMenu* effectsMenu = chain.addSubmenu(menu, kEffectsTitle);
    for (const WBEffectTitles::Effect& effect : effects) {
        QAction* item = Chain::addItem(effectsMenu, effect.title, "selectEffect");
        // All effect items share one selector; the tag stored here tells them apart.
        item->setData(effect.tag);
        item->setCheckable(true);
    }
    return menu;
}

QAction* itemAt(const WBResponderChain& chain, int index)
{
    QMenu* recorder = chain.submenuWithTag(kRecorderMenuTag);
    // A missing menu or an index outside 0 to size - 1 gives null, since at() must not be called
    // out of range.
    if (!recorder || index < 0 || index >= recorder->actions().size())
        return nullptr;
    return recorder->actions().at(index);
}

QMenu* effectsMenu(const WBResponderChain& chain)
{
    QAction* item = chain.itemWithTitle(kEffectsTitle);
    return item ? item->menu() : nullptr;
}

} // namespace WBRecorderMenu
