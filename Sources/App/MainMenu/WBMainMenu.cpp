#include "WBMainMenu.h"

#include "WBLocalizedString.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
WBMainMenu* gMainMenu = nullptr;
const char* const kSelectorProperty = "selector";

QAction* findIn(const QList<QAction*>& items, const std::function<bool(QAction*)>& matches)
{
    for (QAction* item : items) {
        if (matches(item))
            return item;
        if (QMenu* submenu = item->menu()) {
            if (QAction* found = findIn(submenu->actions(), matches))
                return found;
        }
    }
    return nullptr;
}
} // namespace

WBMainMenu::WBMainMenu(const QList<Effect>& effects, QObject* parent) : QObject(parent)
{
    buildApplicationMenu();
    buildFileMenu();
    buildEditMenu();
    buildRecorderMenu(effects);
    buildActionsMenu();
    buildWindowMenu();
    buildHelpMenu();
    gMainMenu = this;
}

WBMainMenu::~WBMainMenu()
{
    if (gMainMenu == this)
        gMainMenu = nullptr;
    qDeleteAll(mMenus);
}

WBMainMenu* WBMainMenu::mainMenu()
{
    return gMainMenu;
}

QMenuBar* WBMainMenu::createMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    for (QMenu* menu : mMenus)
        bar->addMenu(menu);
    return bar;
}

QAction* WBMainMenu::itemWithTag(int value) const
{
    QList<QAction*> tops;
    for (QMenu* menu : mMenus)
        tops.append(menu->menuAction());
    return findIn(tops, [value](QAction* item) {
        return item->data().isValid() && WBMainMenu::tag(item) == value;
    });
}

QAction* WBMainMenu::itemWithTitle(const QString& title) const
{
    QList<QAction*> tops;
    for (QMenu* menu : mMenus)
        tops.append(menu->menuAction());
    return findIn(tops, [&title](QAction* item) { return item->text() == title; });
}

QMenu* WBMainMenu::submenuWithTag(int value) const
{
    QAction* item = itemWithTag(value);
    return item ? item->menu() : nullptr;
}

QAction* WBMainMenu::recorderItemAt(int index) const
{
    QMenu* recorder = submenuWithTag(kRecorderMenuTag);
    if (!recorder || index < 0 || index >= recorder->actions().size())
        return nullptr;
    return recorder->actions().at(index);
}

int WBMainMenu::tag(const QAction* item)
{
    return item ? item->data().toInt() : 0;
}

QString WBMainMenu::selector(const QAction* item)
{
    return item ? item->property(kSelectorProperty).toString() : QString();
}

QAction* WBMainMenu::addItem(QMenu* menu, const QString& title, const char* selector, int tag)
{
    if (!selector)
        return menu->addSeparator();
    QAction* item = menu->addAction(title);
    item->setProperty(kSelectorProperty, QString::fromLatin1(selector));
    if (tag != 0)
        item->setData(tag);
    return item;
}

void WBMainMenu::addResponder(QObject* owner, Responder responder)
{
    mResponders.push_back({owner, owner, std::move(responder)});
}

void WBMainMenu::removeResponders(QObject* owner)
{
    std::erase_if(mResponders, [owner](const Registration& r) { return r.key == owner; });
}

bool WBMainMenu::perform(QAction* item)
{
    const QString name = selector(item);
    if (name.isEmpty())
        return false;
    std::erase_if(mResponders, [](const Registration& r) { return r.owner.isNull(); });
    // Copied: a responder may add or remove responders while it performs.
    const std::vector<Registration> chain(mResponders.rbegin(), mResponders.rend());
    for (const Registration& registration : chain) {
        if (registration.owner && registration.responder.perform &&
            registration.responder.perform(name, item))
            return true;
    }
    emit unhandled(name, item);
    return false;
}

void WBMainMenu::validate(QMenu* menu)
{
    std::erase_if(mResponders, [](const Registration& r) { return r.owner.isNull(); });
    for (QAction* item : menu->actions()) {
        const QString name = selector(item);
        if (name.isEmpty())
            continue;
        for (auto it = mResponders.rbegin(); it != mResponders.rend(); ++it) {
            if (!it->responder.validate)
                continue;
            if (const std::optional<bool> enabled = it->responder.validate(name, item)) {
                item->setEnabled(*enabled);
                break;
            }
        }
    }
}

QMenu* WBMainMenu::newMenu(const QString& title, int tagValue)
{
    auto* menu = new QMenu(title);
    if (tagValue != 0)
        menu->menuAction()->setData(tagValue);
    watch(menu);
    return menu;
}

void WBMainMenu::watch(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(menu); });
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* item) {
        // A submenu's item reaches every menu above it; only its own menu sends it.
        if (item->associatedObjects().contains(menu))
            perform(item);
    });
}

void WBMainMenu::buildApplicationMenu()
{
    QMenu* menu = newMenu(QStringLiteral("Warblet"));
    QAction* about = addItem(menu, WBLocalizedString("About Warblet"), "openAboutWindow");
    about->setMenuRole(QAction::AboutRole);
    addItem(menu, QString(), nullptr);
    QAction* preferences =
        addItem(menu, WBLocalizedString("Preferences..."), "openPreferencesWindow");
    preferences->setShortcut(QKeySequence::Preferences);
    preferences->setMenuRole(QAction::PreferencesRole);
    addItem(menu, QString(), nullptr);
    QAction* quit = addItem(menu, WBLocalizedString("Quit Warblet"), "quitApplication");
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    mMenus.append(menu);
}

void WBMainMenu::buildFileMenu()
{
    QMenu* menu = newMenu(WBLocalizedString("File"));
    QAction* save = addItem(menu, WBLocalizedString("Save As..."), "save");
    save->setShortcut(QKeySequence::SaveAs);
    addItem(menu, QString(), nullptr);
    addItem(menu, WBLocalizedString("Close"), "performClose")->setShortcut(QKeySequence::Close);
    mMenus.append(menu);
}

void WBMainMenu::buildEditMenu()
{
    QMenu* menu = newMenu(WBLocalizedString("Edit"));
    addItem(menu, WBLocalizedString("Undo"), "undo")->setShortcut(QKeySequence::Undo);
    addItem(menu, WBLocalizedString("Redo"), "redo")->setShortcut(QKeySequence::Redo);
    addItem(menu, QString(), nullptr);
    addItem(menu, WBLocalizedString("Cut"), "cut")->setShortcut(QKeySequence::Cut);
    addItem(menu, WBLocalizedString("Copy"), "copy")->setShortcut(QKeySequence::Copy);
    addItem(menu, WBLocalizedString("Paste"), "paste")->setShortcut(QKeySequence::Paste);
    addItem(menu, WBLocalizedString("Delete"), "delete");
    addItem(menu, WBLocalizedString("Select All"), "selectAll")
        ->setShortcut(QKeySequence::SelectAll);
    mMenus.append(menu);
}

void WBMainMenu::buildRecorderMenu(const QList<Effect>& effects)
{
    QMenu* menu = newMenu(WBLocalizedString("Recorder"), kRecorderMenuTag);
    addItem(menu, WBLocalizedString("Start Recording"), "firstButtonPressed", kRecordItemTag)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addItem(menu, WBLocalizedString("Play"), "secondButtonPressed", kPlayItemTag)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addItem(menu, QString(), nullptr);
    // Index 3: the current action, titled by the actions controller.
    addItem(menu, WBLocalizedString("Perform Action"), "performCurrentAction")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(menu, QString(), nullptr);
    // Index 5: the effects area toggle.
    addItem(menu, WBLocalizedString("Hide Effects"), "toggleEffects")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));

    // The "Effects" title is how the recorder window finds this submenu; it is not translated.
    QMenu* effectsMenu = new QMenu(QStringLiteral("Effects"), menu);
    watch(effectsMenu);
    for (const Effect& effect : effects) {
        QAction* item = addItem(effectsMenu, effect.title, "selectEffect");
        item->setData(effect.tag);
        item->setCheckable(true);
    }
    menu->addMenu(effectsMenu);
    mMenus.append(menu);
}

void WBMainMenu::buildActionsMenu()
{
    // Filled with the active actions by the actions controller.
    mMenus.append(newMenu(WBLocalizedString("Actions"), kActionsMenuTag));
}

void WBMainMenu::buildWindowMenu()
{
    QMenu* menu = newMenu(WBLocalizedString("Window"));
    addItem(menu, WBLocalizedString("Minimize"), "performMiniaturize")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    addItem(menu, QString(), nullptr);
    addItem(menu, WBLocalizedString("Recorder"), "openRecorderWindow")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    addItem(menu, WBLocalizedString("Notes"), "openNotesWindow")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    addItem(menu, WBLocalizedString("Reminders"), "openRemindersWindow")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    mMenus.append(menu);
}

void WBMainMenu::buildHelpMenu()
{
    QMenu* menu = newMenu(WBLocalizedString("Help"), kHelpMenuTag);
    addItem(menu, WBLocalizedString("Warblet Help"), "showHelp")
        ->setShortcut(QKeySequence::HelpContents);
    mMenus.append(menu);
}
