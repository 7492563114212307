#pragma once

// The MD5 digest of the wake helper tool that ships with the application, as 32 lower-case
// hexadecimal digits; generated from the built tool when it is linked.
extern const char* const kWBWakeplannerDigest;
