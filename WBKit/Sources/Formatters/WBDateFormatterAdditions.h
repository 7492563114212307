#pragma once

#include "WBDateFormatter.h"

#include <memory>

// Date formatters handed out to the reminder code: a new one, or one of six kept for the
// process's life whose styles are set again at every call.
namespace WBDateFormatterAdditions {

// A new formatter; the caller sets its styles or pattern.
std::unique_ptr<WBDateFormatter> formatter();

// Kept formatters, main thread only: date style none and the named time style ...
WBDateFormatter& shortTimeFormatter();
WBDateFormatter& mediumTimeFormatter();
WBDateFormatter& longTimeFormatter();
// ... and time style none with the named date style.
WBDateFormatter& shortDateFormatter();
WBDateFormatter& mediumDateFormatter();
WBDateFormatter& longDateFormatter();

} // namespace WBDateFormatterAdditions
