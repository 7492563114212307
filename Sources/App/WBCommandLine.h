#pragma once

// Options of the command line, handed to the application delegate.
struct WBCommandLine
{
    // "-S" clears it: the recorder window stays hidden at launch.
    bool showRecordWindowAtLaunch = true;
    // "-f": the application comes to the front at launch and when a reminder fires.
    bool mustActivate = false;
};

// Reads the options without changing argc or argv. Parsing ends at the first argument that
// is not an option, and at the first option of Qt's own ("-platform", "-style", ...), so that
// their letters are not taken for ours. Unknown option letters are ignored.
WBCommandLine WBParseCommandLine(int argc, char** argv);
