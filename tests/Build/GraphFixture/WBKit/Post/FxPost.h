// A header of the header-only library.
