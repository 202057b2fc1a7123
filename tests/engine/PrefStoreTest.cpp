// The preference store on disk: values of the three types, persistence across reopening,
// recovery from files that are not or no longer a store, refusal of folders it cannot own,
// and durability when the process is killed in the middle of writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"
#include "support/OtherProgram.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Status = PrefStore::OpenResult::Status;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares a file with the bytes expected in it, naming the first difference rather than
// printing two store images.
void ExpectFileHolds(const fs::path& file, const std::string& bytes) {
  const std::string got = ReadBytes(file);
  const auto diff = std::mismatch(got.begin(), got.end(), bytes.begin(), bytes.end());
  EXPECT_TRUE(got == bytes) << file << ": " << got.size() << " bytes, expected " << bytes.size()
                            << ", first difference at byte " << (diff.first - got.begin());
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void Set(PrefStore& store, const std::string& key, const PrefStore::Value& value) {
  if (auto* i = std::get_if<int>(&value)) {
    store.SetInt(key, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    store.SetFloat(key, *f);
  } else {
    store.SetString(key, std::get<std::string>(value));
  }
}

// Compares floats by their bits, so -0 and 0 differ and a NaN equals a NaN.
void ExpectHolds(const PrefStore& store, const std::string& key, const PrefStore::Value& value) {
  SCOPED_TRACE("key " + key);
  ASSERT_TRUE(store.HasKey(key));
  if (auto* i = std::get_if<int>(&value)) {
    EXPECT_EQ(store.TypeOf(key), PrefStore::Type::Int);
    EXPECT_EQ(store.GetInt(key), *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    EXPECT_EQ(store.TypeOf(key), PrefStore::Type::Float);
    const float got = store.GetFloat(key);
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f)) << got;
    }
  } else {
    EXPECT_EQ(store.TypeOf(key), PrefStore::Type::String);
    EXPECT_EQ(store.GetString(key), std::get<std::string>(value));
  }
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qm-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _root = pattern;
    _folder = _root / "data";
    Log::SetCapture(true);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    Log::SetCapture(false);
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(_root, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(_root, ec);
  }

  std::unique_ptr<PrefStore> Open(Status expected) {
    PrefStore::OpenResult result;
    auto store = PrefStore::Open(_folder, &result);
    EXPECT_EQ(result.status, expected) << result.message;
    EXPECT_EQ(store != nullptr, expected != Status::Failed);
    _lastResult = result;
    return store;
  }
  fs::path StoreFile() const { return _folder / PrefStore::kFileName; }

  fs::path _root;
  fs::path _folder;
  PrefStore::OpenResult _lastResult;
};

TEST_F(PrefStoreTest, AbsentKeysReadAsZeroOrEmptyOrTheGivenFallback) {
  auto store = Open(Status::Opened);
  EXPECT_EQ(store->GetInt("MinWordNum"), 0);
  EXPECT_EQ(store->GetFloat("SoundVolume"), 0.f);
  EXPECT_EQ(store->GetString("RecDateDailyGold"), "");
  EXPECT_EQ(store->GetInt("2016_3_17", 7), 7);
  EXPECT_FALSE(store->HasKey("MinWordNum"));
  EXPECT_EQ(store->TypeOf("MinWordNum"), std::nullopt);
  EXPECT_EQ(store->TextOf("MinWordNum"), std::nullopt);
}

// Every value goes through the database and back, bit for bit.
TEST_F(PrefStoreTest, ValuesSurviveCloseAndReopenExactly) {
  const std::vector<std::pair<std::string, PrefStore::Value>> cases = {
      {"int zero", 0},
      {"int min", std::numeric_limits<int>::min()},
      {"int max", std::numeric_limits<int>::max()},
      {"float tenth", 0.1f},
      {"float 0.15", 0.15f},
      {"float negative zero", -0.0f},
      {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
      {"float max", std::numeric_limits<float>::max()},
      {"float third", 1.f / 3.f},
      {"float infinity", -std::numeric_limits<float>::infinity()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"string empty", std::string()},
      {"string hangul", std::string("사과 [sagwa]")},
      {"string lines", std::string("<rows>\n  <WORD_0/>\n</rows>\n")},
      {"string zero byte", std::string("a\0b", 3)},
      {"string long", std::string(1 << 20, 'w')},
      {"", std::string("empty key")},
      {"키", 3},
  };
  {
    auto store = Open(Status::Opened);
    for (const auto& [key, value] : cases) Set(*store, key, value);
    EXPECT_TRUE(store->LastWriteOk());
    for (const auto& [key, value] : cases) ExpectHolds(*store, key, value);
  }
  auto reopened = Open(Status::Opened);
  EXPECT_EQ(reopened->Size(), cases.size());
  for (const auto& [key, value] : cases) ExpectHolds(*reopened, key, value);
}

// Where no shared memory is to be had (a web page, which copies the file to the browser's
// storage between writes) the store keeps a rollback journal: after every write the file
// alone is a whole database holding everything written, and WritesOnDisk counts the writes
// that reached it.
TEST_F(PrefStoreTest, WithARollbackJournalTheFileAloneHoldsEveryWrite) {
  PrefStore::OpenResult result;
  auto store = PrefStore::Open(_folder, &result, PrefStore::Journal::Rollback);
  ASSERT_TRUE(store) << result.message;
  EXPECT_EQ(store->WritesOnDisk(), 0u);
  store->SetInt("MyGold", 60);
  {
    PrefStore::Transaction t(*store);
    store->SetInt("Stage_0", 3);
    store->SetString("Name", "Lancelot");
  }
  EXPECT_EQ(store->WritesOnDisk(), 2u);
  EXPECT_FALSE(fs::exists(StoreFile().string() + "-wal"));
  // The file copied alone while the store holds it, as the page copies it.
  const fs::path copied = _root / "copied";
  fs::create_directories(copied);
  fs::copy_file(StoreFile(), copied / PrefStore::kFileName);
  auto copy = PrefStore::Open(copied, &result);
  ASSERT_TRUE(copy) << result.message;
  EXPECT_EQ(copy->GetInt("MyGold"), 60);
  EXPECT_EQ(copy->GetInt("Stage_0"), 3);
  EXPECT_EQ(copy->GetString("Name"), "Lancelot");
  EXPECT_EQ(PrefStore::InMemory()->WritesOnDisk(), 0u);
}

// A set replaces a value of any other type; the other getters then read their fallback.
TEST_F(PrefStoreTest, SetReplacesAValueOfAnotherType) {
  const std::vector<std::pair<PrefStore::Value, PrefStore::Value>> cases = {
      {5, 2.5f},
      {2.5f, std::string("five")},
      {std::string("five"), 5},
      {5, std::string("")},
  };
  {
    auto store = Open(Status::Opened);
    for (size_t i = 0; i < cases.size(); ++i) {
      const std::string key = "Key_" + std::to_string(i);
      Set(*store, key, cases[i].first);
      Set(*store, key, cases[i].second);
      ExpectHolds(*store, key, cases[i].second);
    }
    store->SetInt("Both", 9);
    store->SetString("Both", "nine");
    EXPECT_EQ(store->GetInt("Both", -1), -1);
    EXPECT_EQ(store->GetFloat("Both", -1.f), -1.f);
  }
  auto reopened = Open(Status::Opened);
  for (size_t i = 0; i < cases.size(); ++i) {
    ExpectHolds(*reopened, "Key_" + std::to_string(i), cases[i].second);
  }
  EXPECT_EQ(reopened->GetInt("Both", -1), -1);
}

// The text form scripts compare against: decimal ints, shortest float text, strings as is.
TEST_F(PrefStoreTest, TextOfGivesDecimalShortestFloatAndRawString) {
  const std::vector<std::pair<PrefStore::Value, std::string>> cases = {
      {42, "42"},
      {-7, "-7"},
      {0.15f, "0.15"},
      {0.1f, "0.1"},
      {1.f, "1"},
      {0.f, "0"},
      {1234567.f, "1234567"},
      {std::string("03/17/2016 22:37:44"), "03/17/2016 22:37:44"},
      {std::string(""), ""},
  };
  auto store = Open(Status::Opened);
  for (const auto& [value, text] : cases) {
    Set(*store, "Key", value);
    EXPECT_EQ(store->TextOf("Key"), text);
  }
}

// Files that are not a store at all: moved aside untouched and replaced by a fresh store.
TEST_F(PrefStoreTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
  std::mt19937 rng(7);
  std::string noise(8192, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"random bytes", noise},
      {"a short text", "MyGold=100\n"},
      {"a store header over noise", std::string("SQLite format 3\0", 16) + noise},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    WriteBytes(StoreFile(), bytes);
    Log::SetCapture(true);
    {
      auto store = Open(Status::Recovered);
      ASSERT_TRUE(store);
      ExpectFileHolds(_lastResult.movedAside, bytes);
      EXPECT_TRUE(Log::Contains(_lastResult.movedAside.string()));
      EXPECT_EQ(store->Size(), 0u);
      store->SetInt("MyGold", 100);
    }
    auto reopened = Open(Status::Opened);
    EXPECT_EQ(reopened->GetInt("MyGold"), 100);
  }
}

constexpr size_t kPage = 4096;

// Overwrites one page of a store image with a pattern no valid page has.
void Damage(std::string& bytes, size_t page) {
  const size_t at = page == SIZE_MAX ? bytes.size() - kPage : page * kPage;
  for (size_t i = 0; i < kPage; ++i) bytes[at + i] = static_cast<char>(0xA5 ^ i);
}

void FillStages(PrefStore& store, char letter) {
  for (int i = 0; i < 500; ++i) {
    store.SetString("Stage_" + std::to_string(i), std::string(300, letter + i % 26));
  }
}

// A real store with pages overwritten: found at open, kept aside byte for byte. A store in
// rollback-journal mode must not have its header switched to WAL on the way.
TEST_F(PrefStoreTest, ADamagedStoreIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    std::string name;
    size_t page;
    bool rollbackJournal;
  };
  const std::vector<Case> cases = {{"first page", 0, false},
                                   {"second page", 1, false},
                                   {"a middle page", 20, false},
                                   {"the last page", SIZE_MAX, false},
                                   {"a middle page of a rollback-journal store", 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(_folder);
    FillStages(*Open(Status::Opened), 'a');
    std::string bytes = ReadBytes(StoreFile());
    ASSERT_GT(bytes.size(), 30 * kPage);
    if (c.rollbackJournal) bytes[18] = bytes[19] = 1;  // file format: legacy journal
    Damage(bytes, c.page);
    WriteBytes(StoreFile(), bytes);

    auto store = Open(Status::Recovered);
    ASSERT_TRUE(store);
    ExpectFileHolds(_lastResult.movedAside, bytes);
    EXPECT_EQ(store->Size(), 0u);
    EXPECT_TRUE(Log::Contains("damaged"));
  }
}

// A store left by a killed game holds its last sets in the journal beside it; when the main
// file is damaged, both go aside as they were, and the journal is not folded into the file.
TEST_F(PrefStoreTest, ADamagedStoreKeepsItsJournalAside) {
  FillStages(*Open(Status::Opened), 'a');
  const fs::path wal = StoreFile().string() + "-wal";
  std::string bytes, journal;
  {
    auto store = Open(Status::Opened);
    store->SetString("Stage_0", "changed after the last checkpoint");
    bytes = ReadBytes(StoreFile());
    journal = ReadBytes(wal);
  }
  ASSERT_FALSE(journal.empty());
  Damage(bytes, 20);
  WriteBytes(StoreFile(), bytes);
  WriteBytes(wal, journal);
  fs::remove(StoreFile().string() + "-shm");

  auto store = Open(Status::Recovered);
  ASSERT_TRUE(store);
  ExpectFileHolds(_lastResult.movedAside, bytes);
  ExpectFileHolds(_lastResult.movedAside.string() + "-wal", journal);
}

// The player is told once where the damaged copy was kept.
TEST_F(PrefStoreTest, AMovedAsideStoreLeavesOneNoticeNamingTheCopy) {
  fs::create_directories(_folder);
  WriteBytes(StoreFile(), "not a store");
  auto store = Open(Status::Recovered);
  auto notice = store->TakeNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->kind, PrefStore::Notice::Kind::Recovered);
  EXPECT_EQ(notice->keptAs, _lastResult.movedAside);
  EXPECT_FALSE(store->TakeNotice());
  store.reset();
  EXPECT_FALSE(Open(Status::Opened)->TakeNotice());
}

// A move-aside stopped between its renames leaves the journal beside no main file; the next
// start moves it to the copy, so the copy is whole (SQLite would delete it otherwise).
TEST_F(PrefStoreTest, AnInterruptedMoveAsideIsCompletedAtTheNextStart) {
  FillStages(*Open(Status::Opened), 'a');
  const fs::path wal = StoreFile().string() + "-wal";
  std::string bytes, journal;
  {
    auto store = Open(Status::Opened);
    store->SetString("Stage_0", "changed after the last checkpoint");
    bytes = ReadBytes(StoreFile());
    journal = ReadBytes(wal);
  }
  ASSERT_FALSE(journal.empty());
  // Old copies that already have their journal, or were moved before the journal was last
  // written, are not the journal's owner.
  const fs::path older = _folder / "prefs.sqlite3.damaged-20200101-000000";
  WriteBytes(older, "an older damaged copy");
  const fs::path owner = _folder / "prefs.sqlite3.damaged-20240101-000000";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  WriteBytes(wal, journal);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  WriteBytes(StoreFile(), bytes);
  fs::rename(StoreFile(), owner);  // the first rename of the move-aside, and no more
  fs::remove(StoreFile().string() + "-shm");

  auto store = Open(Status::Opened);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Size(), 0u);
  ExpectFileHolds(owner, bytes);
  ExpectFileHolds(owner.string() + "-wal", journal);
  EXPECT_FALSE(fs::exists(older.string() + "-wal"));

  // The kept copy reads as the store it was, journal included.
  fs::copy_file(owner, _root / "copy.sqlite3");
  fs::copy_file(owner.string() + "-wal", _root / "copy.sqlite3-wal");
  qm::test::OtherProgram copy(_root / "copy.sqlite3");
  EXPECT_EQ(copy.Number("SELECT count(*) FROM prefs WHERE value = 'changed after the last "
                        "checkpoint'"),
            1);
}

// A journal beside no file, with no damaged copy it can belong to, is kept aside too.
TEST_F(PrefStoreTest, AJournalWithoutAnyOwnerIsKeptAside) {
  fs::create_directories(_folder);
  WriteBytes(StoreFile().string() + "-wal", "journal bytes");
  auto store = Open(Status::Opened);
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(_folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite3.damaged-") && name.ends_with("-wal")) {
      kept = true;
      ExpectFileHolds(entry.path(), "journal bytes");
    }
  }
  EXPECT_TRUE(kept);
}

// A sound database that is not this store's: refused before anything is written to it (its
// journal mode stays as it was), and said to be another program's. An empty database, as a
// first start stopped before creating its table leaves, is taken.
TEST_F(PrefStoreTest, ADatabaseOfAnotherProgramIsRefusedUntouched) {
  struct Case {
    const char* name;
    const char* sql;
    bool refused;
  };
  const Case cases[] = {
      {"another program's tables",
       "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
       "INSERT INTO notes (body) VALUES ('keep me');",
       true},
      {"a prefs table of another layout",
       "CREATE TABLE prefs (name TEXT, setting TEXT); INSERT INTO prefs VALUES ('a', 'b');", true},
      {"a prefs table without the key", "CREATE TABLE prefs (key TEXT, type INTEGER, value);",
       true},
      {"only a view", "CREATE VIEW answer AS SELECT 42;", true},
      {"an empty database", "", false},
      {"an empty database in WAL mode", "PRAGMA journal_mode=WAL;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    {
      qm::test::OtherProgram other(StoreFile());
      ASSERT_EQ(other.Exec(std::string("PRAGMA user_version = 7;") + c.sql), "");
    }
    const std::string before = ReadBytes(StoreFile());
    if (c.refused) {
      Open(Status::Failed);
      EXPECT_NE(_lastResult.message.find("is not this game's saved data"), std::string::npos)
          << _lastResult.message;
      EXPECT_EQ(_lastResult.message.find("free the disk"), std::string::npos);
      ExpectFileHolds(StoreFile(), before);
      EXPECT_FALSE(fs::exists(StoreFile().string() + "-wal"));
      EXPECT_EQ(std::distance(fs::directory_iterator(_folder), fs::directory_iterator()), 2)
          << "only the store file and the lock file";
    } else {
      auto store = Open(Status::Opened);
      ASSERT_TRUE(store);
      store->SetInt("MyGold", 3);
      store.reset();
      EXPECT_EQ(Open(Status::Opened)->GetInt("MyGold"), 3);
    }
  }
}

// Values this store would never write read as absent (the key too), with one log line.
TEST_F(PrefStoreTest, StoredValuesOutOfRangeOrOfUnknownTypeReadAsAbsent) {
  Open(Status::Opened)->SetInt("Sound", 1);
  {
    qm::test::OtherProgram other(StoreFile());
    ASSERT_EQ(other.Exec("INSERT INTO prefs VALUES "
                         "('Big', 0, 1099511627781), ('Low', 0, -2147483649),"
                         "('IntMax', 0, 2147483647), ('IntMin', 0, -2147483648),"
                         "('Huge', 1, 1e300), ('FloatText', 1, 'x'), ('IntText', 0, '5'),"
                         "('IntReal', 0, 5.5), ('Odd', 7, 5), ('TypeText', 'int', 5),"
                         "('Blob', 2, x'41'), ('Whole', 1, 2)"),
              "");
  }
  auto store = Open(Status::Opened);
  const char* absent[] = {"Big",     "Low",     "Huge", "FloatText",
                          "IntText", "IntReal", "Odd",  "TypeText"};
  for (const char* key : absent) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    EXPECT_EQ(store->GetInt(key), 0);
    EXPECT_EQ(store->GetFloat(key), 0.f);
    EXPECT_EQ(store->GetString(key), "");
  }
  EXPECT_EQ(store->GetInt("IntMax"), 2147483647);
  EXPECT_EQ(store->GetInt("IntMin"), -2147483648);
  EXPECT_EQ(store->GetString("Blob"), "A");
  EXPECT_EQ(store->GetFloat("Whole"), 2.f);
  EXPECT_EQ(store->GetInt("Sound"), 1);
  int lines = 0;
  for (const std::string& line : Log::Captured()) {
    lines += line.find("cannot be read") != std::string::npos;
  }
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(Log::Contains("8 value(s)"));
  // A set replaces such a value as usual.
  store->SetInt("Big", 5);
  store.reset();
  EXPECT_EQ(Open(Status::Opened)->GetInt("Big"), 5);
}

// Two recoveries within one second must not overwrite the first kept copy.
TEST_F(PrefStoreTest, EveryDamagedCopyIsKept) {
  std::vector<fs::path> kept;
  for (const std::string bytes : {"first damaged file", "second damaged file"}) {
    fs::create_directories(_folder);
    WriteBytes(StoreFile(), bytes);
    { Open(Status::Recovered); }
    kept.push_back(_lastResult.movedAside);
    fs::remove(StoreFile());
  }
  ASSERT_NE(kept[0], kept[1]);
  ExpectFileHolds(kept[0], "first damaged file");
  ExpectFileHolds(kept[1], "second damaged file");
}

TEST_F(PrefStoreTest, AStoreHeldByAnotherIsRefusedAndLeftUntouched) {
  auto holder = Open(Status::Opened);
  holder->SetInt("MyGold", 250);
  std::vector<std::pair<fs::path, std::string>> before;
  for (const auto& entry : fs::directory_iterator(_folder)) {
    before.emplace_back(entry.path(), ReadBytes(entry.path()));
  }

  auto second = Open(Status::Failed);
  EXPECT_FALSE(_lastResult.message.empty());
  EXPECT_TRUE(Log::Contains(_lastResult.message));
  EXPECT_EQ(std::distance(fs::directory_iterator(_folder), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(before.size()));
  for (const auto& [file, bytes] : before) ExpectFileHolds(file, bytes);

  holder->SetInt("MyGold", 300);
  EXPECT_TRUE(holder->LastWriteOk());
  holder.reset();
  auto next = Open(Status::Opened);
  EXPECT_EQ(next->GetInt("MyGold"), 300);
}

TEST_F(PrefStoreTest, AFolderThatCannotHoldTheStoreIsRefused) {
  WriteBytes(_root / "plain-file", "not a folder");
  _folder = _root / "plain-file";
  Open(Status::Failed);
  _folder = _root / "plain-file" / "below";
  Open(Status::Failed);
}

TEST_F(PrefStoreTest, AFolderWithoutWritePermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::vector<std::pair<std::string, bool>> cases = {{"empty folder", false},
                                                           {"folder with a store", true}};
  for (const auto& [name, withStore] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    if (withStore) Open(Status::Opened)->SetInt("MyGold", 5);
    fs::permissions(_folder, fs::perms::owner_read | fs::perms::owner_exec);
    Open(Status::Failed);
    fs::permissions(_folder, fs::perms::owner_all);
    if (withStore) {
      EXPECT_EQ(Open(Status::Opened)->GetInt("MyGold"), 5);
    }
  }
}

// A child writes keys as fast as it can and reports each set that returned; it is killed at
// a random moment. Every reported set must be found afterwards, with its value.
class StoreWriterChild {
 public:
  explicit StoreWriterChild(const fs::path& folder, const std::string& prefix) {
    int fds[2];
    if (pipe(fds) != 0) return;
    _pid = fork();
    if (_pid == 0) {
      close(fds[0]);
      Run(folder, prefix, fds[1]);
    }
    close(fds[1]);
    _reports = fds[0];
  }
  ~StoreWriterChild() {
    if (_reports >= 0) close(_reports);
  }
  bool Started() const { return _pid > 0 && _reports >= 0; }

  // Blocks until the child has reported its first set.
  bool WaitForFirstReport() { return ReadReport(); }

  // Kills the child and returns the number of sets it reported in all.
  int KillAndCount() {
    kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
    while (ReadReport()) {
    }
    return _reported;
  }

 private:
  [[noreturn]] static void Run(const fs::path& folder, const std::string& prefix, int out) {
    auto store = PrefStore::Open(folder, nullptr);
    if (!store) _exit(1);
    for (int i = 0; i < 10'000'000; ++i) {
      store->SetInt(prefix + "Key_" + std::to_string(i), i);
      store->SetString(prefix + "Text_" + std::to_string(i), std::string(i % 300, 'x'));
      store->SetInt(prefix + "Counter", i);
      if (!store->LastWriteOk() || write(out, &i, sizeof i) != sizeof i) _exit(1);
    }
    _exit(0);
  }

  bool ReadReport() {
    int value = 0;
    char* at = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
      const ssize_t n = read(_reports, at + got, sizeof value - got);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    _reported = value + 1;
    return true;
  }

  pid_t _pid = -1;
  int _reports = -1;
  int _reported = 0;
};

TEST_F(PrefStoreTest, AKilledWriterLosesNothingThatWasReportedSaved) {
  std::random_device seed;
  std::mt19937 rng(seed());
  std::uniform_int_distribution<int> delayMicros(0, 80'000);
  for (int round = 0; round < 4; ++round) {
    const int delay = delayMicros(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                 " us");
    const std::string prefix = "R" + std::to_string(round) + "_";
    int reported = 0;
    {
      StoreWriterChild child(_folder, prefix);
      ASSERT_TRUE(child.Started());
      ASSERT_TRUE(child.WaitForFirstReport());
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      reported = child.KillAndCount();
    }
    ASSERT_GT(reported, 0);
    auto store = Open(Status::Opened);
    ASSERT_TRUE(store);
    for (int i = 0; i < reported; ++i) {
      const std::string n = std::to_string(i);
      ASSERT_EQ(store->GetInt(prefix + "Key_" + n, -1), i) << "set " << n << " was lost";
      ASSERT_EQ(store->GetString(prefix + "Text_" + n), std::string(i % 300, 'x'));
    }
    // The kill may land after a commit and before its report, never before a reported one.
    const int counter = store->GetInt(prefix + "Counter");
    EXPECT_GE(counter, reported - 1);
    EXPECT_LE(counter, reported);
  }
}

}  // namespace
}  // namespace eng
