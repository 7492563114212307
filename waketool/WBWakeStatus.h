#pragma once

// The exit statuses of wakeplanner.
enum WBWakeStatus : int
{
    kWBWakeOK = 0,
    kWBWakeNotOwnedByRoot = 100, // an option other than "-i": the program file is not root's
    kWBWakeBadArguments = 102,   // too many arguments, or one of them (or the path) too long
    kWBWakeScheduleFailed = 105, // "-s": the wake event could not be scheduled
    kWBWakeCancelFailed = 106,   // "-d" or "-x": a wake event could not be cancelled
    kWBWakeBadFolder = 194,      // "-i": not the user's data folder, or no "Warblet" folder in it
    kWBWakeCannotReadSelf = 195, // "-i": the program file cannot be read
    kWBWakeCannotWriteTarget = 196, // "-i": the installed file cannot be written
    kWBWakeNoRootRights = 197,      // "-i": not an authorized root run, or the owner cannot be set
    kWBWakeCannotSetMode = 198,     // "-i": the installed file's mode cannot be set
    kWBWakeCannotExamineSelf = 199 // an option other than "-i": the program file cannot be examined
};
