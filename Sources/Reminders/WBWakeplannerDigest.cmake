# Writes the digest of the built wake helper tool into a source file.
# Run with -DTOOL=<the built tool> -DOUTPUT=<the source file to write>.
file(MD5 "${TOOL}" digest)
file(WRITE "${OUTPUT}"
    "// Generated from the built wakeplanner when it was linked.\n"
    "#include \"WBWakeplannerDigest.h\"\n\n"
    "const char* const kWBWakeplannerDigest = \"${digest}\";\n")
