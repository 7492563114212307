#pragma once

// Options of the command line: "-S" keeps the recorder window hidden at launch, "-f" makes
// the application come to the front at launch and when a reminder fires.
extern bool WBShowRecordWindowAtLaunch;
extern bool WBMustActivate;

// Reads the options without changing argc or argv. Parsing ends at the first argument that
// is not an option, and at the first option of Qt's own ("-platform", "-style", ...), so that
// their letters are not taken for ours. Unknown option letters are ignored.
void WBParseCommandLine(int argc, char** argv);
