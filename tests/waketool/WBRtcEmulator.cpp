/*
 * Turns text written to the alarm into a change of one stored state, or into an errno value. No
 * timer runs: an alarm rings only when alarm() is next called and finds that the RTC clock has
 * reached it. Reads and writes both go through that method before they judge whether an alarm is
 * set. saveState and parseState carry the state through text, without the recorded writes.
 */
#include "WBRtcEmulator.h"

#include <cerrno>
#include <climits>
#include <sstream>

namespace {

// The kernel's kstrtos64 with base 0: an optional sign, then "0x" hexadecimal, "0" octal or
// decimal digits, and at most one newline after them.
int parseKernelInteger(std::string text, std::int64_t& value)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // "012" is octal and gives 10, "0x1F" gives 31. A lone "0" stays decimal, or its only digit
    // would be consumed and the text refused as empty.
    int base = 10;
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        at += 2;
    } else if (at + 1 < text.size() && text[at] == '0') {
        base = 8;
        ++at;
    }
    if (at >= text.size())
        return EINVAL;
    unsigned long long magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return EINVAL;
        if (digit >= base)
            return EINVAL;
        // Checked before multiplying, because unsigned arithmetic would wrap unnoticed.
        if (magnitude > (ULLONG_MAX - unsigned(digit)) / unsigned(base))
            return ERANGE;
        magnitude = magnitude * unsigned(base) + unsigned(digit);
    }
    // The negative side reaches one further, to 2^63; negating while still unsigned avoids signed
    // overflow there.
    if (magnitude > (negative ? 1ULL + LLONG_MAX : (unsigned long long)LLONG_MAX))
        return ERANGE;
    value = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return 0;
}

} // namespace

WBRtcEmulator::WBRtcEmulator(std::function<std::int64_t()> systemClock)
    : mSystemClock(std::move(systemClock))
{
}

std::optional<std::int64_t> WBRtcEmulator::alarm()
{
    if (mState.enabled && mState.alarm <= rtcNow())
        mState.enabled = false; // it rang
    if (!mState.enabled)
        return std::nullopt;
    return mState.alarm;
}

bool WBRtcEmulator::readAlarm(std::optional<std::int64_t>& alarm)
{
    if (!mState.present)
        return false;
    alarm = this->alarm();
    return true;
}

bool WBRtcEmulator::readTime(std::int64_t& seconds)
{
    if (!mState.present)
        return false;
    seconds = rtcNow();
    return true;
}

int WBRtcEmulator::writeAlarm(const std::string& text)
{
    if (!mState.present)
        return ENOENT;
    // Texts refused below are recorded too, but none while the RTC is absent.
    mWrites.push_back(text);
    std::string digits = text;
    bool adjust = false;
    bool push = false;
    if (!digits.empty() && digits.front() == '+') {
        digits.erase(0, 1);
        if (!digits.empty() && digits.front() == '=') {
            digits.erase(0, 1);
            push = true;
        } else {
            adjust = true;
        }
    }
    std::int64_t value = 0;
    if (const int error = parseKernelInteger(digits, value))
        return error;
    const std::int64_t now = rtcNow();
    if (adjust)
        value += now;
    // Asking through alarm() first drops one that has rung, which would otherwise give EBUSY.
    const bool set = alarm().has_value();
    // A "+=" value is still a distance here, not a time, so it must not be compared with the
    // clock.
    if (value > now || push) {
        if (set && !push)
            return EBUSY;
        if (!set && push)
            return EINVAL;
        if (push)
            value += mState.alarm;
        mState.enabled = true;
        mState.alarm = value;
    } else {
        mState.enabled = false;
    }
    return 0;
}

std::string WBRtcEmulator::saveState() const
{
    return std::to_string(mState.present) + ' ' + std::to_string(mState.offset) + ' ' +
           std::to_string(mState.enabled) + ' ' + std::to_string(mState.alarm) + '\n';
}

WBRtcEmulator::State WBRtcEmulator::parseState(const std::string& text)
{
    // Text that ends early leaves the remaining fields at their defaults, so empty text gives a
    // present RTC with no alarm.
    State state;
    std::istringstream in(text);
    in >> state.present >> state.offset >> state.enabled >> state.alarm;
    return state;
}
