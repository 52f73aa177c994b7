// Cairo is built without the thread checker, so it cannot see the locks that Cairo takes inside
// itself, and reports its own caches as races when levels are drawn on several threads.
extern "C" const char* __tsan_default_suppressions() { return "race:libcairo.so\n"; }
