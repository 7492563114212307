#pragma once

// Registers one instance of each display transformer under its class name: WBLastPathComponent,
// WBRemindersCount, WBNotesCount, WBFileSizeTransformer, WBDurationTransformer.
void WBInitializeValueTransformers();
