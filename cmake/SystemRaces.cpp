// Pango loads fonts on threads of its own, under locks that the race checker cannot see.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
    return "race:libfontconfig\nrace:libpango";
}
