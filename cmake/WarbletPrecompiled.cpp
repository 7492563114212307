// The translation unit that the precompiled header sets are made with.
