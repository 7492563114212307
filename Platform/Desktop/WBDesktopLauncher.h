#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// Starts the desktop's programs (an opener, a mail composer, a settings panel) without waiting
// for them, and tells whether one did its job. Each runs in a session of its own with its
// input from /dev/null, and outlives this process. Main thread only.
namespace WBDesktopLauncher {

// A program that ends within this time after its start tells by its exit status whether it
// worked; one still running then is taken to have done its job.
inline constexpr int kVerdictMs = 15000;

// One program to start: a name looked up on PATH, or a path, then its arguments.
using Command = QStringList;
// Called once, on the main thread: true when a command worked, false when every one failed.
using Verdict = std::function<void(bool worked)>;

// Tries the commands in turn, the next one when one cannot be started or ends with a status
// other than 0 within verdictMs; the verdict comes after this returns, on the context (not
// null). When the context goes first the verdict is dropped; the programs run on.
void launch(const QList<Command>& commands, QObject* context, Verdict verdict,
            int verdictMs = kVerdictMs);

} // namespace WBDesktopLauncher
