// Writing to the preference store when writing is not simple: transactions (several sets
// reaching the database together or not at all, nesting, roll-back of the mirror), writes
// that fail because another program holds the database or the disk is full (kept, retried,
// reported once), and the observer told of what was committed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"
#include "support/OtherProgram.h"
#include "support/SmallDisk.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Failure = PrefStore::Failure;
using Notice = PrefStore::Notice;
using qm::test::OtherProgram;

constexpr std::chrono::milliseconds kShortWait{50};

class PrefStoreWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qm-writes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
    Log::SetCapture(true);
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    Log::SetCapture(false);
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
  std::unique_ptr<PrefStore> Open() {
    PrefStore::OpenResult result;
    auto store = PrefStore::Open(_folder, &result);
    EXPECT_TRUE(store) << result.message;
    if (store) {
      store->SetBusyTimeout(kShortWait);
      store->SetCommitObserver([this](std::string_view key, const PrefStore::Value& value) {
        committed.emplace_back(std::string(key), value);
      });
    }
    return store;
  }
  fs::path File() const { return _folder / PrefStore::kFileName; }

  fs::path _folder;
  std::vector<std::pair<std::string, PrefStore::Value>> committed;
};

using Committed = std::vector<std::pair<std::string, PrefStore::Value>>;

// What one transaction does to the mirror and to the file, for a file store and one in
// memory alike: committed sets all arrive (and are told to the observer) at the outermost
// commit; rolled-back sets leave the mirror as it was, absent keys absent again.
TEST_F(PrefStoreWriteTest, ATransactionReachesTheDatabaseWholeOrIsRolledBackWhole) {
  {
    auto store = Open();
    store->SetInt("MyGold", 10);
    store->SetString("RecDate", "3/17");
    committed.clear();

    store->Begin();
    store->SetInt("MyGold", 60);
    store->SetInt("Stage_1", 3);
    store->SetInt("MyGold", 70);
    EXPECT_EQ(store->GetInt("MyGold"), 70);  // the mirror has it at once
    EXPECT_TRUE(committed.empty());          // the database not yet
    EXPECT_EQ(store->WaitingCount(), 2u);
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(committed, (Committed{{"MyGold", 70}, {"Stage_1", 3}}));
    EXPECT_EQ(store->WaitingCount(), 0u);

    committed.clear();
    store->Begin();
    store->SetInt("MyGold", 999);
    store->SetFloat("RecDate", 1.5f);  // another type over a string
    store->SetInt("Stage_2", 1);       // absent before
    store->Rollback();
    EXPECT_TRUE(committed.empty());
    EXPECT_EQ(store->WaitingCount(), 0u);
    EXPECT_EQ(store->GetInt("MyGold"), 70);
    EXPECT_EQ(store->GetString("RecDate"), "3/17");
    EXPECT_FALSE(store->HasKey("Stage_2"));
    EXPECT_EQ(store->TransactionDepth(), 0);
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("MyGold"), 70);
  EXPECT_EQ(reopened->GetInt("Stage_1"), 3);
  EXPECT_EQ(reopened->GetString("RecDate"), "3/17");
  EXPECT_FALSE(reopened->HasKey("Stage_2"));

  // The same in memory.
  auto memory = PrefStore::InMemory();
  Committed told;
  memory->SetCommitObserver(
      [&](std::string_view key, const PrefStore::Value& v) { told.emplace_back(key, v); });
  memory->Begin();
  memory->SetInt("A", 1);
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(memory->Commit());
  EXPECT_EQ(told, (Committed{{"A", 1}}));
  memory->Begin();
  memory->SetInt("A", 2);
  memory->Rollback();
  EXPECT_EQ(memory->GetInt("A"), 1);
}

// Inner transactions join the enclosing one; an inner roll-back undoes only its own sets;
// an outer roll-back undoes everything inside it, inner commits included.
TEST_F(PrefStoreWriteTest, NestedTransactionsJoinTheEnclosingOne) {
  struct Case {
    const char* name;
    bool innerCommits, outerCommits;
    int a, b;          // the mirror afterwards (0: absent)
    Committed toDisk;  // what the outermost end commits
  };
  const Case cases[] = {
      {"both commit", true, true, 1, 2, {{"A", 1}, {"B", 2}}},
      {"inner rolled back", false, true, 1, 0, {{"A", 1}}},
      {"outer rolled back", true, false, 0, 0, {}},
      {"both rolled back", false, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = PrefStore::InMemory();
    Committed told;
    store->SetCommitObserver(
        [&](std::string_view key, const PrefStore::Value& v) { told.emplace_back(key, v); });
    store->Begin();
    store->SetInt("A", 1);
    store->Begin();
    EXPECT_EQ(store->TransactionDepth(), 2);
    store->SetInt("A", 1);
    store->SetInt("B", 2);
    if (c.innerCommits) {
      EXPECT_TRUE(store->Commit());
    } else {
      store->Rollback();
    }
    EXPECT_TRUE(told.empty());  // only the outermost end reaches the database
    if (c.outerCommits) {
      EXPECT_TRUE(store->Commit());
    } else {
      store->Rollback();
    }
    EXPECT_EQ(store->GetInt("A"), c.a);
    EXPECT_EQ(store->HasKey("B"), c.b != 0);
    EXPECT_EQ(told, c.toDisk);
    EXPECT_EQ(store->TransactionDepth(), 0);
  }
}

// The scope object: committed when the scope ends; ended once, however it is ended; an outer
// scope object ended first takes the inner one's sets with it.
TEST_F(PrefStoreWriteTest, TheScopeObjectEndsItsTransactionOnce) {
  auto store = PrefStore::InMemory();
  {
    PrefStore::Transaction t(*store);
    store->SetInt("Kept", 1);
  }
  EXPECT_EQ(store->TransactionDepth(), 0);
  EXPECT_EQ(store->WaitingCount(), 0u);
  EXPECT_EQ(store->GetInt("Kept"), 1);

  {
    PrefStore::Transaction t(*store);
    store->SetInt("Kept", 5);
    t.Rollback();
    EXPECT_FALSE(t.Commit());  // already ended
  }
  EXPECT_EQ(store->GetInt("Kept"), 1);

  {
    auto outer = std::make_unique<PrefStore::Transaction>(*store);
    PrefStore::Transaction inner(*store);
    store->SetInt("Inner", 7);
    outer->Rollback();  // ends the inner one too
    EXPECT_EQ(store->TransactionDepth(), 0);
    EXPECT_FALSE(store->HasKey("Inner"));
    store->SetInt("After", 1);  // not part of any transaction
  }
  EXPECT_EQ(store->GetInt("After"), 1);
  EXPECT_EQ(store->WaitingCount(), 0u);

  // Without a transaction there is nothing to end.
  EXPECT_FALSE(store->Commit());
  store->Rollback();
  EXPECT_EQ(store->GetInt("Kept"), 1);
}

// Another program holds the write lock: a write waits for the busy time-out, then fails. The
// value stays in the mirror and waits; the player is told once; every later write retries
// what waits, and once the lock is gone everything reaches the database.
TEST_F(PrefStoreWriteTest, WritesThatFailAreKeptRetriedAndReportedOnce) {
  auto store = Open();
  store->SetInt("MyGold", 1);
  OtherProgram other(File());
  ASSERT_EQ(other.HoldWriteLock(), "");

  store->SetInt("MyGold", 2);
  EXPECT_FALSE(store->LastWriteOk());
  EXPECT_EQ(store->GetInt("MyGold"), 2);
  EXPECT_EQ(store->CurrentFailure(), Failure::Busy);
  EXPECT_TRUE(store->AnyWriteFailed());
  std::optional<Notice> notice = store->TakeNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->kind, Notice::Kind::WriteFailed);
  EXPECT_EQ(notice->failure, Failure::Busy);
  EXPECT_STREQ(PrefStore::FailureText(notice->failure), "Another program is using the saved data");

  committed.clear();
  store->SetInt("MyRuby", 3);
  {
    PrefStore::Transaction t(*store);
    store->SetInt("Stage_4", 2);
    EXPECT_FALSE(t.Commit());  // fails, and stays in the mirror
  }
  EXPECT_EQ(store->GetInt("Stage_4"), 2);
  EXPECT_EQ(store->WaitingCount(), 3u);
  EXPECT_FALSE(store->TakeNotice());  // told once
  EXPECT_TRUE(committed.empty());
  int failureLines = 0;
  for (const std::string& line : Log::Captured()) {
    failureLines += line.find("Could not save") != std::string::npos;
  }
  EXPECT_EQ(failureLines, 1);

  other.Release();
  store->SetInt("UserAp", 4);
  EXPECT_TRUE(store->LastWriteOk());
  EXPECT_EQ(store->CurrentFailure(), Failure::None);
  EXPECT_EQ(store->WaitingCount(), 0u);
  EXPECT_EQ(committed, (Committed{{"MyGold", 2}, {"MyRuby", 3}, {"Stage_4", 2}, {"UserAp", 4}}));
  EXPECT_TRUE(store->AnyWriteFailed());  // the run still had a failure

  // A new stretch of failures is told again.
  ASSERT_EQ(other.HoldWriteLock(), "");
  store->SetInt("MyGold", 5);
  EXPECT_TRUE(store->TakeNotice());
  other.Release();
  store.reset();  // the last try at closing writes it

  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("MyGold"), 5);
  EXPECT_EQ(reopened->GetInt("MyRuby"), 3);
  EXPECT_EQ(reopened->GetInt("Stage_4"), 2);
  EXPECT_EQ(reopened->GetInt("UserAp"), 4);
}

// A lock another program gives up within the busy time-out only delays the write.
TEST_F(PrefStoreWriteTest, AWriteWaitsForAShortLockOfAnotherProgram) {
  auto store = Open();
  store->SetBusyTimeout(PrefStore::kBusyTimeout);
  OtherProgram other(File());
  ASSERT_EQ(other.HoldWriteLock(), "");
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Release();
  });
  const auto start = std::chrono::steady_clock::now();
  store->SetInt("MyGold", 7);
  releaser.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_TRUE(store->LastWriteOk());
  EXPECT_FALSE(store->AnyWriteFailed());
  EXPECT_FALSE(store->TakeNotice());
}

// A really full disk: the same keeping and retrying, told as a full disk; a transaction that
// cannot be written leaves nothing of itself in the file.
TEST_F(PrefStoreWriteTest, AFullDiskIsToldAsSuchAndNothingHalfIsWritten) {
  const auto verdict = qm::test::OnSmallDisk("600k", [](const fs::path& disk) -> std::string {
    Log::SetQuiet(true);
    const fs::path folder = disk / "data";
    {
      auto store = PrefStore::Open(folder, nullptr);
      if (!store) return "the store did not open on the small disk";
      store->SetInt("MyGold", 1);
      const fs::path filler = qm::test::FillDisk(disk);
      {
        PrefStore::Transaction t(*store);
        for (int i = 0; i < 500; ++i) {
          store->SetString("Stage_" + std::to_string(i), std::string(300, 'x'));
        }
        store->SetInt("MyGold", 2);
        if (t.Commit()) return "a transaction larger than the free space was committed";
      }
      if (store->CurrentFailure() != Failure::DiskFull) {
        return std::string("the failure reads as '") +
               PrefStore::FailureText(store->CurrentFailure()) + "'";
      }
      auto notice = store->TakeNotice();
      if (!notice || notice->failure != Failure::DiskFull) return "no full-disk notice";
      if (store->GetInt("MyGold") != 2) return "the mirror lost the value";
      fs::remove(filler);
      store->SetInt("UserAp", 5);
      if (!store->LastWriteOk() || store->WaitingCount() != 0) return "the retry did not write";
    }
    auto reopened = PrefStore::Open(folder, nullptr);
    if (!reopened) return "the store did not reopen";
    if (reopened->GetInt("MyGold") != 2 || reopened->GetString("Stage_499").size() != 300) {
      return "the retried transaction is not in the file";
    }
    return {};
  });
  if (!verdict) GTEST_SKIP() << "no small disk can be mounted here (user namespaces are off)";
  EXPECT_EQ(*verdict, "");
}

// Before the retry, the file holds nothing of a failed transaction: what another program
// reads is the state before it.
TEST_F(PrefStoreWriteTest, AFailedTransactionLeavesTheFileAsItWas) {
  auto store = Open();
  store->SetInt("MyGold", 1);
  store->SetInt("MyRuby", 1);
  OtherProgram other(File());
  ASSERT_EQ(other.HoldWriteLock(), "");
  {
    PrefStore::Transaction t(*store);
    store->SetInt("MyGold", 2);
    store->SetInt("MyRuby", 2);
  }
  other.Release();
  OtherProgram reader(File());
  EXPECT_EQ(reader.Number("SELECT count(*) FROM prefs WHERE value = 1"), 2);
  EXPECT_EQ(reader.Number("SELECT count(*) FROM prefs WHERE value = 2"), 0);
  EXPECT_EQ(store->WaitingCount(), 2u);
}

}  // namespace
}  // namespace eng
