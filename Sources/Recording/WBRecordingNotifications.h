#pragma once

// Names of the capture engine's notifications, posted with no object.
inline constexpr const char* kWBDidStartRecordingNotification =
    "WB_Z_DID_START_RECORDING_NOTIFICATION";
inline constexpr const char* kWBDidStopRecordingNotification =
    "WB_Z_DID_STOP_RECORDING_NOTIFICATION";
inline constexpr const char* WBPowerLevelDidUpdateNotification =
    "WBPowerLevelDidUpdateNotification";
