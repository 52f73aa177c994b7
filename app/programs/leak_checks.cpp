// The system's message bus library keeps a buffer for the life of the process, which the leak
// checker of a sanitizer build would report when the game ends, or cannot open its window.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
