// The save document: the first-run document line by line, values that read back as they were
// written (escaped), which elements a restore keeps or skips, and the documents it refuses
// whole before anything is written.
#include <set>
#include <string>
#include <vector>

#include "game/core/SaveDocument.h"
#include "tests/game/backup/BackupFixture.h"

namespace qm::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

constexpr const char* kHeader = "<Header AppId='com.example.quillmoor' SaveDate='2024-05-10' />";

// A document of this game with the given data lines.
std::string DocumentWith(const std::vector<std::string>& data, const std::string& header = kHeader) {
  std::string text = "<?xml version='1.0' encoding='utf-8'?>\n<rows>\n" + header + "\n";
  for (const std::string& line : data) text += line + "\n";
  return text + "</rows>";
}

class SaveDocumentTest : public BackupTest {
 protected:
  SaveDocumentTest() {
    StartGame("game", "http://127.0.0.1:9/");
    Open();
    Store().SetWriteObserver([this](std::string_view key) { written.emplace_back(key); });
  }

  // Reads a document as a confirmed restore does (its header first); the keys it wrote.
  std::vector<std::string> Restore(const std::string& text) {
    written.clear();
    Document()._loadData = text;
    Document().ReadHeader();
    Document().ReadData();
    return written;
  }

  std::vector<std::string> written;
};

TEST_F(SaveDocumentTest, TheFirstRunDocumentHas535LinesInTheKeyTablesOrder) {
  const std::string text = Document().SaveData();
  EXPECT_NE(text.back(), '\n');
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 535u);
  EXPECT_EQ(lines[0], "<?xml version='1.0' encoding='utf-8'?>");
  EXPECT_EQ(lines[1], "<rows>");
  EXPECT_EQ(lines[2], kHeader);
  EXPECT_EQ(lines[3], "<Data Name='Stage_0' Value='0' Format='i' />");
  EXPECT_EQ(lines[4], "<Data Name='Stage_1' Value='-1' Format='i' />");
  EXPECT_EQ(lines[502], "<Data Name='Stage_499' Value='-1' Format='i' />");
  EXPECT_EQ(lines[503], "<Data Name='Stage_100000' Value='-1' Format='i' />");
  EXPECT_EQ(lines[507], "<Data Name='Stage_100000_Score' Value='0' Format='i' />");
  EXPECT_EQ(lines[511], "<Data Name='Hero_0' Value='1' Format='i' />");
  EXPECT_EQ(lines[512], "<Data Name='Hero_1' Value='0' Format='i' />");
  EXPECT_EQ(lines[527], "<Data Name='UserAp' Value='5' Format='i' />");
  EXPECT_EQ(lines[529], "<Data Name='LastPlayTime' Value='03/17/2016 22:37:44' Format='s' />");
  EXPECT_EQ(lines[531], "<Data Name='UserId' Value='" + keys::kUserId.Get() + "' Format='s' />");
  EXPECT_EQ(lines[532], "<Data Name='RecDate' Value='0' Format='s' />");
  // "RecDateDailyGold" is absent after the first run: written with an empty value.
  EXPECT_EQ(lines[533], "<Data Name='RecDateDailyGold' Value='' Format='s' />");
  EXPECT_EQ(lines[534], "</rows>");

  // The keys of the table the document carries, each key once, in the table's order.
  std::vector<std::string> names, expected;
  int stageOpen = 0, stageLocked = 0;
  for (size_t i = 3; i < 534; ++i) {
    const auto reading = SaveDocument::Read(DocumentWith(std::vector<std::string>{lines[i]}),
                                            "com.example.quillmoor");
    ASSERT_TRUE(reading.Accepted()) << lines[i];
    ASSERT_EQ(reading.writes.size(), 1u) << lines[i];
    names.push_back(reading.writes[0]._key->_name);
    if (i < 503) (lines[i].find("Value='0'") != std::string::npos ? stageOpen : stageLocked)++;
  }
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    if (key._backedUp) expected.push_back(key._name);
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(stageOpen, 4);
  EXPECT_EQ(stageLocked, 496);
}

TEST_F(SaveDocumentTest, EveryValueReadsBackAsItWasWrittenQuotesAndMarkupIncluded) {
  const std::string tricky = "O'Neil \"<b>\" & co\n\ttab]>";
  keys::kUserId.Set(tricky);
  keys::StageKey(5).Set(3);
  keys::HeroKey(8).Set(-2147483647 - 1);
  keys::kRecDateDailyGold.Set("5/10");
  const std::string text = Document().SaveData();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("Value='O&apos;Neil &quot;&lt;b&gt;&quot; &amp; co&#10;&#9;tab]&gt;'"),
            std::string::npos);
  const auto before = BackedUpValues(Store());

  // Another player's progress in its place, then the restore.
  keys::kUserId.Set("Someone");
  keys::StageKey(5).Set(-1);
  keys::HeroKey(8).Set(0);
  keys::DailyAchieveKey(0).Set(4);  // not carried: stays as it is
  const std::vector<std::string> wrote = Restore(text);
  EXPECT_EQ(wrote.size(), 531u);
  EXPECT_EQ(BackedUpValues(Store()), before);
  EXPECT_EQ(keys::kUserId.Get(), tricky);
  EXPECT_EQ(keys::DailyAchieveKey(0).Get(), 4);
}

TEST_F(SaveDocumentTest, ADocumentOfOnlyMyGoldChangesOnlyMyGold) {
  EXPECT_EQ(Restore(DocumentWith({"<Data Name='MyGold' Value='777' Format='i' />"})),
            std::vector<std::string>{"MyGold"});
  EXPECT_EQ(Store().TextOf("MyGold"), "777");
}

TEST_F(SaveDocumentTest, OnlyTheLastHeaderCounts) {
  const std::string other = "<Header AppId='com.example.other' SaveDate='2020-01-01' />";
  const std::string data = "<Data Name='MyGold' Value='5' Format='i' />";
  const auto lastOurs = SaveDocument::Read(
      DocumentWith({data}, other + "\n" + kHeader), "com.example.quillmoor");
  EXPECT_TRUE(lastOurs.Accepted());
  EXPECT_EQ(lastOurs.saveDate, "2024-05-10");
  const auto lastOther = SaveDocument::Read(
      DocumentWith({data}, std::string(kHeader) + "\n" + other), "com.example.quillmoor");
  EXPECT_EQ(lastOther.verdict, SaveDocument::Reading::Verdict::OtherGame);
  EXPECT_EQ(lastOther.appId, "com.example.other");
}

// Elements that name a key the writer does not write, or carry another format than the
// writer's for their key, are skipped (and logged); the rest of the document is written.
TEST_F(SaveDocumentTest, OnlyTheWritersKeysInTheWritersFormatsAreWritten) {
  const std::vector<std::string> skipped = {
      "<Data Name='WordData' Value='&lt;rows/&gt;' Format='s' />",   // not carried
      "<Data Name='Install' Value='' Format='s' />",                 // not carried
      "<Data Name='MinWordNum' Value='3' Format='i' />",             // in the table, not carried
      "<Data Name='Post_3' Value='1' Format='i' />",                 // no key of the table
      "<Data Name='BgmVolume' Value='0.5' Format='f' />",            // a float, not carried
      "<Data Name='NewVolume' Value='0.5' Format='f' />",            // a float of no key
      "<Data Name='MyRuby' Value='50' Format='s' />",                // an int key as a string
      "<Data Name='UserId' Value='12' Format='i' />",                // a string key as an int
      "<Data Name='MyRuby' Value='50' Format='f' />",                // an int key as a float
      "<Data Name='MyRuby' Value='50' Format='x' />",                // no format at all
  };
  std::vector<std::string> data = skipped;
  data.push_back("<Data Name='MyGold' Value='42' Format='i' />");
  data.push_back("<Data Name='RecDate' Value='5/10' Format='s' />");
  const std::string install = keys::kInstall.Get();
  const std::string userId = keys::kUserId.Get();
  EXPECT_EQ(Restore(DocumentWith(data)), (std::vector<std::string>{"MyGold", "RecDate"}));
  EXPECT_EQ(keys::kInstall.Get(), install);
  EXPECT_EQ(keys::kUserId.Get(), userId);
  EXPECT_EQ(keys::kMinWordNum.Has(), false);
  EXPECT_FALSE(Store().HasKey("Post_3"));
  EXPECT_FALSE(Store().HasKey("NewVolume"));
  EXPECT_FALSE(keys::kBgmVolume.Has());
  EXPECT_EQ(keys::kWordData.Get().substr(0, 5), "<?xml");
  EXPECT_TRUE(eng::Log::Contains("'Post_3' is not a key of the save document"));
  EXPECT_TRUE(eng::Log::Contains("'MyRuby' has the format 's', not 'i'"));
}

// One malformed element, or a document that is not this game's, refuses the whole
// document: nothing of it is written, not even the elements before the fault.
TEST_F(SaveDocumentTest, AMalformedDocumentIsRefusedWholeBeforeAnythingIsWritten) {
  const std::string good = "<Data Name='MyGold' Value='999' Format='i' />";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no name", DocumentWith({good, "<Data Value='1' Format='i' />"})},
      {"no value", DocumentWith({good, "<Data Name='MyRuby' Format='i' />"})},
      {"no format", DocumentWith({good, "<Data Name='MyRuby' Value='1' />"})},
      {"letters in an int", DocumentWith({good, "<Data Name='MyRuby' Value='12abc' Format='i' />"})},
      {"an empty int", DocumentWith({good, "<Data Name='MyRuby' Value='' Format='i' />"})},
      {"a blank before an int", DocumentWith({good, "<Data Name='MyRuby' Value=' 5' Format='i' />"})},
      {"a fraction as an int", DocumentWith({good, "<Data Name='MyRuby' Value='1.5' Format='i' />"})},
      {"beyond 32 bits", DocumentWith({good, "<Data Name='MyRuby' Value='2147483648' Format='i' />"})},
      {"a bad int of another key",
       DocumentWith({good, "<Data Name='Unknown' Value='many' Format='i' />"})},
      {"not a float", DocumentWith({good, "<Data Name='Volume' Value='loud' Format='f' />"})},
      {"no number", DocumentWith({good, "<Data Name='Volume' Value='nan' Format='f' />"})},
      {"another game",
       DocumentWith({good}, "<Header AppId='com.example.other' SaveDate='2024-05-10' />")},
      {"no header", DocumentWith({good}, "")},
      {"a header without AppId", DocumentWith({good}, "<Header SaveDate='2024-05-10' />")},
      {"cut short", DocumentWith({good, good}).substr(0, DocumentWith({good, good}).size() - 3)},
      {"an error page", "<!DOCTYPE html><html><body>Not found</body></html>"},
      {"empty", ""},
  };
  const std::string gold = Store().TextOf("MyGold").value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(SaveDocument::Read(c.text, "com.example.quillmoor").Accepted());
    EXPECT_EQ(Restore(c.text), std::vector<std::string>{});
    EXPECT_EQ(Store().TextOf("MyGold"), gold);
  }
}

}  // namespace
}  // namespace qm::test
