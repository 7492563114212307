#include "WBCrashReporter.h"

void WBCrashReporterCheckForCrashEmailMandatory(bool) {}
