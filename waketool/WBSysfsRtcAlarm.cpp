/*
 * Reads and sets an RTC's wake alarm through its sysfs attributes. Both readers fetch the text
 * with readAttribute and turn it into a number with parseSeconds, while the writer sends its text
 * as given. Each call opens the attribute anew and closes it on return, so no descriptor or value
 * is kept between calls.
 */
#include "WBSysfsRtcAlarm.h"

#include "WBUniqueFd.h"
#include "WBWakeEventList.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Digits with at most one newline after them; nothing at all reads as no value.
bool parseSeconds(const std::string& text, std::optional<std::int64_t>& value)
{
    std::string_view digits(text);
    if (!digits.empty() && digits.back() == '\n')
        digits.remove_suffix(1);
    if (digits.empty()) {
        value.reset();
        return true;
    }
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // from_chars takes a minus sign and stops at the first odd character, so sign and end are both
    // checked: "12x" fails although 12 was read.
    if (error != std::errc() || end != digits.data() + digits.size() || parsed < 0 ||
        parsed > WBWakeEventList::kMaxSeconds)
        return false;
    value = parsed;
    return true;
}

} // namespace

bool WBSysfsRtcAlarm::readAttribute(const char* name, std::string& text) const
{
    // The RTC's own folder is a link that the kernel makes; the attribute is never a link.
    const std::string path = mFolder + '/' + name;
    WBUniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return false;
    char buffer[64];
    ssize_t got;
    do
        got = ::read(fd.get(), buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    // A full buffer may hold only the start of a longer text, so at most 63 bytes are accepted.
    if (got < 0 || got == ssize_t(sizeof buffer))
        return false;
    text.assign(buffer, size_t(got));
    return true;
}

bool WBSysfsRtcAlarm::readAlarm(std::optional<std::int64_t>& alarm)
{
    std::string text;
    return readAttribute("wakealarm", text) && parseSeconds(text, alarm);
}

bool WBSysfsRtcAlarm::readTime(std::int64_t& seconds)
{
    std::string text;
    std::optional<std::int64_t> value;
    // Empty text is a failure for the clock, while readAlarm passes it on as no alarm set.
    if (!readAttribute("since_epoch", text) || !parseSeconds(text, value) || !value)
        return false;
    seconds = *value;
    return true;
}

int WBSysfsRtcAlarm::writeAlarm(const std::string& text)
{
    const std::string path = mFolder + "/wakealarm";
    WBUniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return errno;
    ssize_t written;
    do
        written = ::write(fd.get(), text.data(), text.size());
    while (written < 0 && errno == EINTR);
    if (written < 0)
        return errno;
    // A short write is not continued, since a second write would reach the attribute as a separate
    // value.
    return written == ssize_t(text.size()) ? 0 : EIO;
}
