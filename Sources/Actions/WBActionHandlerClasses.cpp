// The class-name factory: every handler class the actions may name.

#include "WBActionHandler.h"
#include "WBAppleScriptActionHandler.h"
#include "WBMailActionHandler.h"
#include "WBRemindActionHandler.h"
#include "WBSaveAsNoteActionHandler.h"
#include "WBSaveToDesktopActionHandler.h"
#include "WBiTunesActionHandler.h"

const WBActionHandlerClass* WBActionHandler::classNamed(const QString& className)
{
    static const WBActionHandlerClass* const classes[] = {
        &WBActionHandlerClass::of<WBAppleScriptActionHandler>(),
        &WBActionHandlerClass::of<WBMailActionHandler>(),
        &WBActionHandlerClass::of<WBSaveToDesktopActionHandler>(),
        &WBActionHandlerClass::of<WBiTunesActionHandler>(),
        &WBActionHandlerClass::of<WBSaveAsNoteActionHandler>(),
        &WBActionHandlerClass::of<WBRemindActionHandler>(),
    };
    for (const WBActionHandlerClass* handlerClass : classes)
        if (handlerClass->className == className)
            return handlerClass;
    return nullptr;
}
