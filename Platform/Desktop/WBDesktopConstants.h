#pragma once

// The maker's addresses and the URL scheme that addresses its support mailbox.
inline constexpr const char* kWBCompanyWebSite = "https://www.warblet.org/";
inline constexpr const char* kWBSupportEmail = "support@warblet.org";
inline constexpr const char* kWBSupportURLScheme = "warblet-support";
