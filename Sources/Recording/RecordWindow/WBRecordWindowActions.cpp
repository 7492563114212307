/*
 * Holds one process-wide controller pointer, null until set and never deleted here.
 */
#include "WBRecordWindowActions.h"

namespace {
WBRecordWindowActions* gShared = nullptr;
}

WBRecordWindowActions* WBRecordWindowActions::sharedController()
{
    return gShared;
}

void WBRecordWindowActions::setSharedController(WBRecordWindowActions* controller)
{
    gShared = controller;
}
