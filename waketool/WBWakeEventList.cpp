/*
 * Turns the wake event list into text and back, and keeps it sorted and limited per user while it
 * changes. parse splits each line into fields, takes the ones that pass the number and tag checks
 * and sorts once at the end; format writes the same lines out again. add inserts in place and the
 * removals keep the order, so earliestAfter can stop at its first match. The alarm and the intent
 * are carried through the text unchanged and are not matched against the events.
 */
#include "WBWakeEventList.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace {

// parse does not check this line: it splits into two fields, which fits no known kind of line, so
// it is skipped.
constexpr std::string_view kHeader = "wakeplanner-events 1";

bool isTagCharacter(char c)
{
    // Space and newline must stay out of this set, because they separate the fields and lines of
    // the text form.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Plain decimal digits only, no sign, at most the given value.
template <typename T> std::optional<T> parseNumber(std::string_view text, T max)
{
    // The first character is tested because from_chars would accept a minus sign for a signed
    // type. Nineteen digits can still exceed 64 signed bits; from_chars then reports an error and
    // the number is refused.
    if (text.empty() || text.size() > 19 || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> result;
    // Stopping at five fields is enough to tell that a line is too long: "event 5 1000 a b" gives
    // five and so matches neither the four nor the three that parse expects. Two spaces in a row
    // give an empty field, which the number and tag checks refuse.
    while (!line.empty() && result.size() < 5) {
        const std::size_t space = line.find(' ');
        result.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return result;
}

bool validEvent(const WBWakeEvent& event)
{
    return event.time >= 0 && event.time <= WBWakeEventList::kMaxSeconds &&
           event.uid != uid_t(-1) && WBWakeEventList::isValidTag(event.tag);
}

bool earlier(const WBWakeEvent& a, const WBWakeEvent& b)
{
    // Time comes first, as earliestAfter needs; user and tag only settle ties, so equal events end
    // up side by side.
    return std::tie(a.time, a.uid, a.tag) < std::tie(b.time, b.uid, b.tag);
}

} // namespace

bool WBWakeEventList::isValidTag(std::string_view tag)
{
    return !tag.empty() && tag.size() <= kMaxTagLength &&
           std::all_of(tag.begin(), tag.end(), isTagCharacter);
}

WBWakeEventList WBWakeEventList::parse(std::string_view text)
{
    WBWakeEventList list;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

        const std::vector<std::string_view> parts = fields(line);
        if (parts.size() == 4 && parts[0] == "event") {
            const auto time = parseNumber<std::int64_t>(parts[1], kMaxSeconds);
            // The limit is 4294967294, one below uid_t(-1), which validEvent refuses as well.
            const auto uid = parseNumber<std::uint32_t>(parts[2], std::uint32_t(-2));
            if (!time || !uid || !isValidTag(parts[3]))
                continue;
            const WBWakeEvent event{*time, uid_t(*uid), std::string(parts[3])};
            const auto mine = std::count_if(list.mEvents.begin(), list.mEvents.end(),
                                            [&](const WBWakeEvent& e) { return e.uid == *uid; });
            // Once a user has 64 events, that user's further lines are dropped without failing the
            // rest of the text.
            if (std::size_t(mine) < kMaxEventsPerUser)
                list.mEvents.push_back(event);
        } else if (parts.size() == 3 && (parts[0] == "alarm" || parts[0] == "intent")) {
            std::optional<WBProgrammedAlarm>& alarm =
                parts[0] == "alarm" ? list.mProgrammed : list.mIntent;
            const auto eventTime = parseNumber<std::int64_t>(parts[1], kMaxSeconds);
            const auto rtcValue = parseNumber<std::int64_t>(parts[2], kMaxSeconds);
            // The first well-formed line of each kind wins and later ones are ignored.
            if (!alarm && eventTime && rtcValue)
                alarm = WBProgrammedAlarm{*eventTime, *rtcValue};
        }
    }
    // The order of the lines is not relied on, but add and earliestAfter need a sorted list.
    std::sort(list.mEvents.begin(), list.mEvents.end(), earlier);
    return list;
}

std::string WBWakeEventList::format() const
{
    std::string text(kHeader);
    text += '\n';
    const auto line = [&text](const char* name, const WBProgrammedAlarm& alarm) {
        text += std::string(name) + ' ' + std::to_string(alarm.eventTime) + ' ' +
                std::to_string(alarm.rtcValue) + '\n';
    };
    if (mProgrammed)
        line("alarm", *mProgrammed);
    // An intent to clear the alarm is written as "intent 0 0" and reads back as an intent, which
    // differs from having none.
    if (mIntent)
        line("intent", *mIntent);
    for (const WBWakeEvent& event : mEvents) {
        text += "event " + std::to_string(event.time) + ' ' + std::to_string(event.uid) + ' ' +
                event.tag + '\n';
    }
    return text;
}

void WBWakeEventList::prune(std::int64_t now)
{
    std::erase_if(mEvents, [now](const WBWakeEvent& event) { return event.time <= now; });
}

bool WBWakeEventList::add(const WBWakeEvent& event)
{
    if (!validEvent(event))
        return false;
    const auto mine = std::count_if(mEvents.begin(), mEvents.end(),
                                    [&](const WBWakeEvent& e) { return e.uid == event.uid; });
    // Listed copies of the same event count separately towards the limit.
    if (std::size_t(mine) >= kMaxEventsPerUser)
        return false;
    // upper_bound gives the place after any equal events, so the list stays sorted without a new
    // sort.
    mEvents.insert(std::upper_bound(mEvents.begin(), mEvents.end(), event, earlier), event);
    return true;
}

bool WBWakeEventList::removeOne(const WBWakeEvent& event)
{
    // Time, user and tag must all match; a second copy stays listed.
    const auto found = std::find(mEvents.begin(), mEvents.end(), event);
    if (found == mEvents.end())
        return false;
    mEvents.erase(found);
    return true;
}

std::size_t WBWakeEventList::removeAll(uid_t uid, std::string_view tag)
{
    return std::erase_if(
        mEvents, [&](const WBWakeEvent& event) { return event.uid == uid && event.tag == tag; });
}

std::optional<std::int64_t> WBWakeEventList::earliestAfter(std::int64_t now) const
{
    // An event exactly at now is passed over, in line with prune: with times 90, 100 and 130 and
    // now at 100, the answer is 130.
    const auto found = std::find_if(mEvents.begin(), mEvents.end(),
                                    [now](const WBWakeEvent& event) { return event.time > now; });
    if (found == mEvents.end())
        return std::nullopt;
    return found->time;
}
