#pragma once

// Registers the application's default settings; called first thing at start-up.
namespace WBUserDefaultsController {
void registerDefaults();
} // namespace WBUserDefaultsController
