#pragma once
// Another program using the store's database file directly, as the sqlite3 shell would: it
// runs statements and can hold the database's write lock for as long as a test needs.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace qm::test {

class OtherProgram {
 public:
  explicit OtherProgram(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(_db);
      _db = nullptr;
    }
  }
  ~OtherProgram() {
    if (_db) sqlite3_close_v2(_db);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool Opened() const { return _db != nullptr; }
  // Runs statements; the error text, empty when they all ran.
  std::string Exec(const std::string& sql) {
    if (!_db) return "not opened";
    char* message = nullptr;
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string error = message ? message : "failed";
    sqlite3_free(message);
    return error;
  }
  // The first column of the first row a query gives; -1 when it fails or gives none.
  long long Number(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    long long value = -1;
    if (_db && sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      value = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return value;
  }
  // Takes the write lock (other writers wait, then fail) until Release.
  std::string HoldWriteLock() { return Exec("BEGIN IMMEDIATE"); }
  void Release() { Exec("ROLLBACK"); }

 private:
  sqlite3* _db = nullptr;
};

}  // namespace qm::test
