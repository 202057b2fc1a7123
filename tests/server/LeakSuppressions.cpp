// Leaks LeakSanitizer is told to pass over, read by it at the start of the test program.
// libpqxx 6.4 does not free libpq's error result when a prepared statement meets a broken
// connection (216 bytes each time); the tests that cut connections on purpose reach it.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:pqxx::connection_base::exec_prepared\n";
}
