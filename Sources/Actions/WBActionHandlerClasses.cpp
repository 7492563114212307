// The class-name factory: every handler class the actions may name, the built-in ones and
// those added from above.

#include "WBActionHandler.h"
#include "WBAppleScriptActionHandler.h"
#include "WBMailActionHandler.h"
#include "WBSaveAsNoteActionHandler.h"
#include "WBSaveToDesktopActionHandler.h"
#include "WBiTunesActionHandler.h"

#include <list>

namespace {

// A list keeps the addresses of its elements, which the registry holds.
std::list<WBActionHandlerClass>& addedClasses()
{
    // A local static exists by the time of its first use, even if another file's static
    // initialisation asks for it.
    static std::list<WBActionHandlerClass> classes;
    return classes;
}

} // namespace

const WBActionHandlerClass* WBActionHandler::classNamed(const QString& className)
{
    // Each pointer leads to the single static object of its of<T>(), so the addresses hold for the
    // whole run. This table is searched before the added classes, so a built-in wins over an added
    // class of the same name.
    static const WBActionHandlerClass* const classes[] = {
        &WBActionHandlerClass::of<WBAppleScriptActionHandler>(),
        &WBActionHandlerClass::of<WBMailActionHandler>(),
        &WBActionHandlerClass::of<WBSaveToDesktopActionHandler>(),
        &WBActionHandlerClass::of<WBiTunesActionHandler>(),
        &WBActionHandlerClass::of<WBSaveAsNoteActionHandler>(),
    };
    for (const WBActionHandlerClass* handlerClass : classes)
        if (handlerClass->className == className)
            return handlerClass;
    for (const WBActionHandlerClass& handlerClass : addedClasses())
        if (handlerClass.className == className)
            return &handlerClass;
    return nullptr;
}

const WBActionHandlerClass&
WBActionHandler::addHandlerClass(const WBActionHandlerClass& handlerClass)
{
    std::list<WBActionHandlerClass>& classes = addedClasses();
    WBActionHandlerClass* added = nullptr;
    for (WBActionHandlerClass& existing : classes)
        if (existing.className == handlerClass.className)
            added = &existing;
    // Assigning into the existing element keeps its address, so pointers handed out earlier now
    // reach the new functions.
    if (added)
        *added = handlerClass;
    else
        added = &classes.emplace_back(handlerClass);
    // Before the fill this is skipped, because registry() looks the class up itself. After it, the
    // fill does not run again.
    if (isRegistryInitialized() && added->className == kRemindHandlerClassName)
        added->registerAction();
    return *added;
}
