#pragma once
// The preference store: int, float and string values under string keys, kept in an SQLite
// database in the data folder and mirrored in memory, so a read is a lookup and every set
// is written through at once. Keys are never listed or deleted by the game.
//
// Durability: WAL journal with synchronous=NORMAL, one transaction per set: a process that
// dies at any moment loses no set that has returned.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PrefStore {
 public:
  enum class Type { Int, Float, String };
  using Value = std::variant<int, float, std::string>;

  struct OpenResult {
    enum class Status {
      Opened,     // an existing or new store is in use
      Recovered,  // the file was corrupt or not a database: moved aside, a fresh store started
      Failed      // cannot be used (held by another game, no permission, disk full...)
    };
    Status status = Status::Failed;
    std::string message;  // for the player and the log
    std::filesystem::path movedAside;  // Recovered: where the old file went
  };

  // Opens (creating when missing) the store file in `folder`. On Failed nothing was written
  // and null is returned.
  static std::unique_ptr<PrefStore> Open(const std::filesystem::path& folder, OpenResult* result);
  // A store that lives only in memory (tests, benchmarks).
  static std::unique_ptr<PrefStore> InMemory();
  static constexpr const char* kFileName = "prefs.sqlite3";

  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Stores value under key, replacing any value of any type.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // The stored value; fallback when absent or of another type.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.f) const;
  std::string GetString(std::string_view key, const std::string& fallback = {}) const;
  bool HasKey(std::string_view key) const;
  std::optional<Type> TypeOf(std::string_view key) const;
  // The value as text: ints in decimal, floats in shortest form, strings as stored.
  std::optional<std::string> TextOf(std::string_view key) const;
  size_t Size() const { return _mirror.size(); }

  // True when the last write reached the database (false after a failed write, which is
  // logged; the value stays in memory for this run).
  bool LastWriteOk() const { return _lastWriteOk; }

  // Told the key of every set, in order, once the value is in memory (tests and tools that
  // check what a run writes); an empty function stops it.
  using WriteObserver = std::function<void(std::string_view key)>;
  void SetWriteObserver(WriteObserver observer) { _writeObserver = std::move(observer); }

 private:
  PrefStore() = default;
  void Write(std::string_view key, const Value& v);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> _mirror;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  int _lockFd = -1;
  bool _lastWriteOk = true;
  WriteObserver _writeObserver;
};

// Facade over the running engine's store.
class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.f);
  static std::string GetString(std::string_view key, const std::string& fallback = {});
  static bool HasKey(std::string_view key);
};

}  // namespace eng
