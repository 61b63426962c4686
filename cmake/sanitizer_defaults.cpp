// Linked into every target of a sanitized build (KW_SANITIZE): how the
// sanitizers behave when the environment says nothing, so that the build's
// own steps (the sample maker, the glossary maker, the listing of the tests)
// and a run by hand all stop at the first report. ASAN_OPTIONS and
// UBSAN_OPTIONS still override each setting.
//
// Leaks are not looked for: the libraries under the program (Qt, fontconfig,
// the platform plugins) keep memory until exit on purpose, and would bury
// the program's own reports.
extern "C" {

const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=0"; }

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

}
