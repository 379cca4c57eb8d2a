// Sanitizer settings of every fuzz target. Freed memory waits 16 MB of later frees before reuse
// (256 MB by default): an input frees well under 1 MB, so a use after free within an input, or
// from the inputs just before, is still caught, and pages are not faulted in afresh all the time.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
