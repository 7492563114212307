#pragma once

// The exit statuses of wakeplanner.
enum WBWakeStatus : int
{
    kWBWakeOK = 0,
    // An option other than "-i": the program's own file is not root's.
    kWBWakeNotOwnedByRoot = 100,
    // More than two arguments, the path or an argument longer than 255 bytes, an unknown
    // option or an option without its value.
    kWBWakeBadArguments = 102,
    // "-s": the wake event could not be scheduled.
    kWBWakeScheduleFailed = 105,
    // "-d" or "-x": a wake event could not be cancelled.
    kWBWakeCancelFailed = 106,
    // "-i": not the user's data folder, or no "Warblet" folder of the user's in it.
    kWBWakeBadFolder = 194,
    // "-i": the program's own file cannot be read.
    kWBWakeCannotReadSelf = 195,
    // "-i": the installed file cannot be written.
    kWBWakeCannotWriteTarget = 196,
    // "-i": not a root run through the authorization, or the file cannot be given to root.
    kWBWakeNoRootRights = 197,
    // "-i": the installed file's mode cannot be set.
    kWBWakeCannotSetMode = 198,
    // An option other than "-i": the program's own file cannot be examined.
    kWBWakeCannotExamineSelf = 199
};
