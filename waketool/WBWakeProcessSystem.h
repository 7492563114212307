#pragma once

#include "WBSysfsRtcAlarm.h"
#include "WBWakeSystem.h"
#include "WBWakeTimerLease.h"

// The running process as the tool sees it. Its folders are given by whoever makes it; the
// program gives the ones fixed when it was built.
class WBWakeProcessSystem : public WBWakeSystem
{
public:
    WBWakeProcessSystem(std::string stateFolder, std::string rtcFolder);

    // Makes the process safe to work in: standard descriptors open, files private, and the
    // environment emptied. Only a root run that is not a set-user-ID run keeps the
    // authorizing user (PKEXEC_UID) first; a set-user-ID run reads no variable at all.
    void beginRun() override;
    // A set-user-ID run takes root as its real user too, so that its caller may no longer
    // signal it; the terminal's stop signals are ignored.
    bool leaveCaller() override;

    uid_t realUid() const override;
    uid_t effectiveUid() const override;
    std::optional<uid_t> authorizingUser() const override { return mAuthorizingUser; }
    std::optional<WBWakeAccount> account(uid_t uid) const override;
    std::int64_t now() const override;
    int openOwnImage() const override;
    std::string stateFolder() const override { return mStateFolder; }
    WBRtcAlarm& rtc() override { return mRtc; }
    WBWakeLease& lease() override { return mLease; }

    // Whether the process was started set-user-ID or set-group-ID.
    static bool isSetUserIdRun();

private:
    std::string mStateFolder;
    WBSysfsRtcAlarm mRtc;
    WBWakeTimerLease mLease;
    std::optional<uid_t> mAuthorizingUser;
    // The real user the run had before it left its caller.
    std::optional<uid_t> mCaller;
};
