// The word database: which words are read, the single instance across scenes, the stage
// ranges, and what happens when the stored word list cannot be read.
#include <pugixml.hpp>

#include <map>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/services/PrefStore.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordDataLoad.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

using namespace eng;
using test::IdsUpTo;
using test::WordList;

class WordDataLoadTest : public test::CoreTest {
 protected:
  // The database object as a scene holds it, with the id of the last word set.
  WordDataLoad* Create(int lastTextIdNum = 684) {
    WordDataLoad* words = nullptr;
    Build("WordDataLoad", [&](SceneObject* o) {
      words = o->AddComponent<WordDataLoad>();
      // Set inside the build step because the list has already been read when Create returns; a
      // later assignment could no longer bound the reading.
      words->_lastTextIdNum = lastTextIdNum;
    });
    return words;
  }
};

TEST_F(WordDataLoadTest, ReadsIdsUpToTheLastWordAndIgnoresTheRest) {
  // The list holds ids 0 to 685 and then 900. With 684 as the last word, 685 tests the id just
  // past the end and 900 one far beyond it.
  std::vector<int> ids = IdsUpTo(685);
  ids.push_back(900);
  keys::kWordData.Set(WordList(ids, "stored"));

  WordDataLoad* words = Create(684);
  ASSERT_EQ(WordDataLoad::_wordDataLoad, words);
  // Starting up raises the field by one, from the last id to an exclusive end. As ids begin at 0,
  // 685 is also the number of words when there are no gaps.
  EXPECT_EQ(words->_lastTextIdNum, 685);
  EXPECT_EQ(words->_lastTextIdNum - 1, 684) << "the lobby's all-words range ends at 684";
  ASSERT_EQ(words->_wordDataDbJp.size(), 685u);
  ASSERT_EQ(words->_wordDataDbKr.size(), 685u);
  EXPECT_EQ(words->_wordDataDbJp.begin()->first, 0);
  EXPECT_EQ(words->_wordDataDbJp.rbegin()->first, 684);
  // The map with Jp in its name holds the English attribute, and the one with Kr holds the
  // Japanese attribute, whose texts in these lists are Korean.
  EXPECT_EQ(words->_wordDataDbJp.at(684), "stored-en-684");
  EXPECT_EQ(words->_wordDataDbKr.at(0), "stored-kr-0");
  EXPECT_FALSE(words->_wordDataDbKr.count(685));
  EXPECT_FALSE(words->_wordDataDbKr.count(900));
  EXPECT_TRUE(tree.Find("WordDataLoad")->IsPersistent());
}

TEST_F(WordDataLoadTest, MissingWordStaysAGap) {
  std::vector<int> ids = IdsUpTo(20);
  // std::erase removes by value, so id 10 goes and 20 of the 21 ids remain. The neighbours checked
  // below show that later words keep their own ids instead of moving up.
  std::erase(ids, 10);
  keys::kWordData.Set(WordList(ids, "stored"));
  WordDataLoad* words = Create(20);
  EXPECT_FALSE(words->_wordDataDbJp.count(10));
  EXPECT_FALSE(words->_wordDataDbKr.count(10));
  EXPECT_EQ(words->_wordDataDbKr.at(9), "stored-kr-9");
  EXPECT_EQ(words->_wordDataDbKr.at(11), "stored-kr-11");
  EXPECT_EQ(words->_wordDataDbKr.size(), 20u);
}

// The single walk over the document must read what looking each id up by its path would.
TEST_F(WordDataLoadTest, ReadsWhatThePathLookupOfEachIdFinds) {
  // Each row tries one way a walk could differ from a path lookup: order, extra attributes,
  // entities, nesting, letter case. WORD_007 matters because 7 is within range here, so a lenient
  // number parse would wrongly store it. WORD_1 has empty texts but still counts as an entry.
  const std::string document =
      "<?xml version='1.0' encoding='utf-8'?>\n<rows>\n"
      "  <!-- a comment -->\n"
      "  <WORD_3 English='three' Japanese='셋[set]' Note='extra'/>\n"
      "  some text\n"
      "  <WORD_0 English='zero' Japanese='영'/>\n"
      "  <WORD_007 English='not seven' Japanese='x'/>\n"
      "  <WORD_2x English='not two' Japanese='x'/>\n"
      "  <word_4 English='not four' Japanese='x'/>\n"
      "  <Group><WORD_5 English='nested' Japanese='x'/></Group>\n"
      "  <WORD_6 English='six &amp; more' Japanese='&lt;여섯&gt;'></WORD_6>\n"
      "  <WORD_9 English='beyond' Japanese='x'/>\n"
      "  <WORD_1 English='' Japanese=''/>\n"
      "</rows>";
  const int lastId = 7;
  keys::kWordData.Set(document);
  WordDataLoad* words = Create(lastId);
  // Rules out the fallback to the shipped list, after which the comparison would say nothing about
  // this document.
  ASSERT_FALSE(Log::Contains("cannot be read")) << "the document itself is acceptable";

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(document.c_str()));
  std::map<int, std::string> learner, studied;
  for (int id = 0; id <= lastId; ++id) {
    // An entry is made only inside this loop, so an id without a match stays out of both maps
    // instead of being stored as an empty text.
    for (const auto& hit : doc.select_nodes(("/rows/WORD_" + std::to_string(id)).c_str())) {
      learner[id] = hit.node().attribute("English").value();
      studied[id] = hit.node().attribute("Japanese").value();
    }
  }
  EXPECT_EQ(words->_wordDataDbJp, learner);
  EXPECT_EQ(words->_wordDataDbKr, studied);
  // The explicit size guards against both sides being equal only because both are empty.
  EXPECT_EQ(words->_wordDataDbJp.size(), 4u);  // 0, 1, 3, 6
}

TEST_F(WordDataLoadTest, LaterCopyIsDestroyedAndTheFirstStaysInUse) {
  keys::kWordData.Set(WordList(IdsUpTo(684), "first"));
  for (const char* scene : {"Intro", "Main"}) {
    engine.GetScenes().Register(scene, [](SceneTree& t) {
      t.Create("WordDataLoad")->AddComponent<WordDataLoad>()->_lastTextIdNum = 684;
    });
  }
  engine.GetScenes().Load("Intro");
  Frames(1);
  WordDataLoad* first = WordDataLoad::_wordDataLoad;
  ASSERT_NE(first, nullptr);
  // Leaves a stage range on the first instance, checked at the end to show that its state outlives
  // the scene change.
  first->InputWordMinInStage(0, 0);

  // Changed before the second scene loads, so a second reading would show up as second-en-5.
  keys::kWordData.Set(WordList(IdsUpTo(684), "second"));
  engine.GetScenes().Load("Main");
  Frames(2);
  EXPECT_EQ(WordDataLoad::_wordDataLoad, first);
  EXPECT_EQ(tree.FindAll("WordDataLoad").size(), 1u);
  EXPECT_EQ(first->_lastTextIdNum, 685) << "counted up once only";
  EXPECT_EQ(first->_wordDataDbJp.at(5), "first-en-5") << "read once per run";
  EXPECT_EQ(first->_wordDataMin.at(0), 0);
}

TEST_F(WordDataLoadTest, StageRangesKeepTheFirstRegistrationUntilTheEndFlag) {
  keys::kWordData.Set(WordList({0}, "stored"));
  WordDataLoad* words = Create(0);
  // Stage 3 covers ids 15 to 19. The later 99s are dropped, and the attempt is logged with the id
  // already held.
  words->InputWordMinInStage(3, 15);
  words->InputWordMaxInStage(3, 19);
  words->InputWordMinInStage(3, 99);
  words->InputWordMaxInStage(3, 99);
  EXPECT_EQ(words->_wordDataMin.at(3), 15);
  EXPECT_EQ(words->_wordDataMax.at(3), 19);
  EXPECT_TRUE(Log::Contains("stage 3 already has its first word id 15"));

  // From here on registrations are ignored for new stages too, so stage 4 must not appear in
  // either map.
  words->_allStageMinMaxWordInputEnd = true;
  words->InputWordMinInStage(4, 20);
  words->InputWordMaxInStage(4, 24);
  words->InputWordMinInStage(3, 0);
  EXPECT_EQ(words->_wordDataMin, (std::map<int, int>{{3, 15}}));
  EXPECT_EQ(words->_wordDataMax, (std::map<int, int>{{3, 19}}));
}

// A stored list that cannot be read is left as it is, and this run reads the shipped one.
TEST_F(WordDataLoadTest, UnreadableStoredListFallsBackToTheShippedOne) {
  ShipWordList(WordList(IdsUpTo(9), "shipped"));
  const std::string head = "<?xml version='1.0' encoding='utf-8'?>";
  const struct {
    const char* name;
    // nullopt leaves the key unwritten, while an empty string is written as a value. Both are
    // reported as empty, but the Has check below keeps them apart.
    std::optional<std::string> stored;
    const char* reason;
  } cases[] = {
      {"absent", std::nullopt, "empty"},
      {"empty", "", "empty"},
      {"no declaration", "<rows><WORD_0 English='a' Japanese='b'/></rows>", "declaration"},
      {"not well-formed", head + "<rows><WORD_0 English='a' Japanese='b'>", "well-formed"},
      {"other root", head + "<words><WORD_0 English='a' Japanese='b'/></words>", "root"},
      {"word without a language", head + "<rows><WORD_1 English='a'/></rows>", "WORD_1"},
      {"repeated id", WordList({0, 1, 1, 2}, "stored"), "WORD_1 appears more than once"},
      // What a download would refuse too, but an empty text, which a stored list may hold.
      {"a text too long",
       head + "<rows><WORD_0 English='" + std::string(121, 'a') + "' Japanese='b'/></rows>",
       "longer than 120 characters"},
      {"a line break", head + "<rows><WORD_0 English='a&#10;b' Japanese='b'/></rows>",
       "line break"},
      {"not UTF-8", head + "<rows><WORD_0 English='\xff' Japanese='b'/></rows>", "UTF-8"},
      {"too many rows",
       head + "<rows>" +
           [] {
             std::string notes;
             // 2001 is one above the limit of 2000. The elements are not words, so the limit
             // covers all children of the root, whatever their names.
             for (int i = 0; i < 2001; ++i) notes += "<Note/>";
             return notes;
           }() +
           "</rows>",
       "more than 2000 child elements"},
  };
  for (const auto& c : cases) {
    // Each case gets its own engine, so a list stored by one cannot reach the next. The resources
    // are shared, which is how each engine finds the shipped list.
    Engine run{[&] {
      EngineSetup setup;
      setup.resources = engine.GetResources();
      return setup;
    }()};
    if (c.stored) keys::kWordData.Set(*c.stored);
    Log::SetCapture(true);
    // The component is created between BeginBuild and EndBuild so that the last id of 2 is in
    // place before reading; only three of the ten shipped words are then taken.
    run.Tree().BeginBuild();
    auto* words = run.Tree().Create("WordDataLoad")->AddComponent<WordDataLoad>();
    words->_lastTextIdNum = 2;
    run.Tree().EndBuild();
    const std::map<int, std::string> learner{
        {0, "shipped-en-0"}, {1, "shipped-en-1"}, {2, "shipped-en-2"}};
    const std::map<int, std::string> studied{
        {0, "shipped-kr-0"}, {1, "shipped-kr-1"}, {2, "shipped-kr-2"}};
    EXPECT_EQ(words->_wordDataDbJp, learner) << c.name;
    EXPECT_EQ(words->_wordDataDbKr, studied) << c.name;
    EXPECT_TRUE(Log::Contains(c.reason)) << c.name;
    EXPECT_TRUE(Log::Contains("the list shipped with the game is read for this run")) << c.name;
    // The fallback serves this run alone: an absent key stays absent and an unreadable text stays
    // as it was, so the shipped list is not copied into the store.
    EXPECT_EQ(keys::kWordData.Has(), c.stored.has_value()) << c.name;
    if (c.stored) {
      EXPECT_EQ(keys::kWordData.Get(), *c.stored) << c.name;
    }
  }
}

TEST_F(WordDataLoadTest, NoUsableListLeavesTheDatabaseEmpty) {
  const struct {
    const char* name;
    std::optional<std::string> shipped;
  } cases[] = {{"shipped list missing", std::nullopt}, {"shipped list broken", "<rows>"}};
  // The order of the cases matters. Both use the fixture's engine, and a list shipped by one case
  // would still be there for the next, so the missing one comes first.
  for (const auto& c : cases) {
    if (c.shipped) ShipWordList(*c.shipped);
    keys::kWordData.Set("not xml");
    Log::SetCapture(true);
    WordDataLoad* words = Create(684);
    EXPECT_TRUE(words->_wordDataDbJp.empty()) << c.name;
    EXPECT_TRUE(words->_wordDataDbKr.empty()) << c.name;
    // The end is raised even when nothing was read, so this number does not tell whether any words
    // are loaded.
    EXPECT_EQ(words->_lastTextIdNum, 685) << c.name;
    EXPECT_TRUE(Log::Contains("the database stays empty")) << c.name;
    // The instance must be gone before the next case, or that case's database would be a later
    // copy and be destroyed in favour of this one.
    tree.Destroy(words->Object());
    Frames(1);
    EXPECT_EQ(WordDataLoad::_wordDataLoad, nullptr);
  }
}

TEST_F(WordDataLoadTest, WordDataReadFillsOnlyTheMapOfItsLanguage) {
  keys::kWordData.Set(WordList({0, 1}, "stored"));
  WordDataLoad* words = Create(1);
  // Start-up has already filled both maps, so they are emptied to see what a single call adds.
  words->_wordDataDbJp.clear();
  words->_wordDataDbKr.clear();
  words->WordDataRead("Japanese");
  EXPECT_TRUE(words->_wordDataDbJp.empty());
  EXPECT_EQ(words->_wordDataDbKr.size(), 2u);
  words->WordDataRead("English");
  EXPECT_EQ(words->_wordDataDbJp.at(1), "stored-en-1");
  // The argument names an attribute of the list, not the language of its texts: "Korean" is
  // refused and logged, and the maps keep what they hold.
  words->WordDataRead("Korean");
  EXPECT_TRUE(Log::Contains("'Korean' is not one of the word list's languages"));
  EXPECT_EQ(words->_wordDataDbJp.size(), 2u);
}

}  // namespace
}  // namespace qm
