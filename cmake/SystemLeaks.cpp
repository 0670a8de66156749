// Keeps the leak checker's reports to our own leaks.

// Fontconfig stores offsets in place of pointers, so what it holds looks lost. D-Bus, which SDL starts,
// loses a buffer when there is no session bus.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus";
}

extern "C" [[gnu::visibility("default")]] const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// So does what the GL driver's globals hold, once the driver has been unloaded.
extern "C" [[gnu::visibility("default")]] int dlclose(void*) {
    return 0;
}

// GCC 12's runtime guesses the extent of a loaded library's thread-local block from its address. Some addresses
// mislead it, and the leak check then crashes at exit.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
