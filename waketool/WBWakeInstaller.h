#pragma once

#include "WBWakeSystem.h"

// "-i": copies the running program into the authorizing user's "Warblet" data folder as a
// set-user-ID root program that user may run.
namespace WBWakeInstaller {

// The data folder that "-i" must be given, relative to the user's home.
constexpr const char* kDataFolder = ".local/share";
// The installed program, relative to that data folder.
constexpr const char* kInstalledName = "Warblet/wakeplanner";
constexpr unsigned kInstalledMode = 04710;

// Answers an exit status.
int install(const char* dataFolder, WBWakeSystem& system);

} // namespace WBWakeInstaller
