#pragma once

// Looks for crash logs written since the last report and offers to send them.
void WBCrashReporterCheckForCrashEmailMandatory(bool emailMandatory);
