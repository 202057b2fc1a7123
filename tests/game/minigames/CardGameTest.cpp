// The card-matching game in the real lobby: picks and pairs with their timings, cleared
// boards, the clock and its bonuses, the result with its gold and best score, the words a
// board is dealt, the voices of turned cards, and closing the game mid-way.
#include <algorithm>
#include <set>
#include <string>

#include "engine/ui/Sprite.h"
#include "game/core/WordDataLoad.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace qm::test {
namespace {

using namespace eng;

class CardGameTest : public MiniGameTest {
 protected:
  void Play() { EXPECT_SCRIPT("click Bn_PlayMiniGame1\n"); }
  bool FaceUp(int place) { return !Shown(place).empty(); }
  // Two places of different pairs.
  std::pair<int, int> WrongPair() {
    const auto pairs = PlacesByPair();
    return {pairs[0][0], pairs[1][0]};
  }
};

TEST_F(CardGameTest, ShowingTheGameLaysOutAFaceDownBoardThatWaitsForPlay) {
  OpenCards();
  EXPECT_EQ(KeyState(), State::MiniGame1);
  EXPECT_EQ(Any("Panel_MiniGame1")->LocalPosition(), Vec3(0, 0, 0));
  EXPECT_TRUE(Active("Block_MiniGame1"));
  EXPECT_TRUE(Active("Bn_PlayMiniGame1"));
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "40");
  EXPECT_EQ(Text("Label_Score_MiniGame1"), "0");
  EXPECT_EQ(tree.FindAllWithTag(MatchCard::kTag).size(), 6u);
  // Three rows of two, named row by row.
  const float xs[2] = {-173, 173}, ys[3] = {210, 0, -210};
  for (int place = 0; place < 6; ++place) {
    ASSERT_NE(Card(place), nullptr) << place;
    EXPECT_FALSE(FaceUp(place)) << place;
    EXPECT_EQ(Card(place)->Object()->LocalPosition(), Vec3(xs[place % 2], ys[place / 2], 0));
  }
  for (const auto& pair : PlacesByPair()) {
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NE(Card(pair[0])->_isStudied, Card(pair[1])->_isStudied);
  }
}

TEST_F(CardGameTest,
       CardsAreIgnoredAndTheClockStandsBeforePlayDuringTheResultAndWhileABoardIsReplaced) {
  OpenCards();
  // Before Play.
  Pick(0);
  Run(1);
  EXPECT_FALSE(FaceUp(0));
  EXPECT_EQ(Cards()._leftTime, 40);
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "40");

  // While a board is replaced.
  Play();
  Run(0.5);
  Cards()._state = CardState::_wait;
  const float left = Cards()._leftTime;
  Pick(0);
  Run(1);
  EXPECT_FALSE(FaceUp(0));
  EXPECT_EQ(Cards()._leftTime, left);
  Cards()._state = CardState::_play;

  // During the result.
  Run(left + 0.6);
  ASSERT_TRUE(Active("Result_MiniGame1"));
  Pick(1);
  Run(1);
  EXPECT_FALSE(FaceUp(1));
  EXPECT_EQ(Cards()._leftTime, 0);
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "0");
}

TEST_F(CardGameTest, TheCardTurnedFirstStaysTurnedWhenClickedAgain) {
  OpenCards();
  Play();
  Pick(2);
  Pick(2);
  Run(1);
  EXPECT_TRUE(FaceUp(2));
  EXPECT_EQ(Cards()._selectCard.Get(), Card(2));
  EXPECT_EQ(Cards()._selectNum, Card(2)->_cardId);
  EXPECT_EQ(Card(2)->bg->_color, Color(1, 1, 1, 1));
}

TEST_F(CardGameTest, AWrongPairShowsForAMomentAndAThirdCardStartsTheNextPickAtOnce) {
  OpenCards();
  Play();
  const auto [a, b] = WrongPair();
  const int c = PlacesByPair()[2][0];
  Pick(a);
  Pick(b);
  EXPECT_TRUE(FaceUp(a) && FaceUp(b));
  EXPECT_EQ(Cards()._selectNum, Minigame_MatchPic::kNoCard);
  Run(0.2);
  EXPECT_TRUE(FaceUp(a) && FaceUp(b));
  Pick(c);  // during the 0.3 s
  EXPECT_EQ(Cards()._selectCard.Get(), Card(c));
  Run(0.15);
  EXPECT_FALSE(FaceUp(a) || FaceUp(b));
  EXPECT_EQ(Card(a)->bg->_color, Color(0.75f, 0.75f, 0.75f, 1));
  EXPECT_TRUE(FaceUp(c));
  EXPECT_EQ(Text("Label_Score_MiniGame1"), "0");
}

TEST_F(CardGameTest, ACardOfAWrongPairPickedAgainAtOnceStaysUp) {
  OpenCards();
  Play();
  const auto [a, b] = WrongPair();
  Pick(a);
  Pick(b);
  Run(0.1);
  Pick(a);  // while it still shows: it is the first card of the next pick
  Run(0.5);
  EXPECT_TRUE(FaceUp(a));
  EXPECT_FALSE(FaceUp(b));
  EXPECT_EQ(Cards()._selectCard.Get(), Card(a));
}

TEST_F(CardGameTest, TheThirdPairScoresAndDealsANewBoardWithFiveMoreSeconds) {
  OpenCards();
  Play();
  Run(1);
  const auto pairs = PlacesByPair();
  // By the object's id: a new card may take the place in memory of one destroyed.
  const std::uint64_t first = Card(pairs[0][0])->Object()->Id();
  Pick(pairs[0][0]);
  Pick(pairs[0][1]);
  Pick(pairs[1][0]);
  Pick(pairs[1][1]);
  EXPECT_EQ(Text("Label_Score_MiniGame1"), "0");  // single pairs score nothing
  Run(0.4);
  EXPECT_EQ(Card(pairs[0][0]), nullptr);  // a pair goes after showing
  EXPECT_FALSE(FaceUp(pairs[2][0]));
  Pick(pairs[2][0]);
  const float before = Cards()._leftTime;
  Pick(pairs[2][1]);
  EXPECT_EQ(Text("Label_Score_MiniGame1"), "3");
  EXPECT_EQ(Cards()._score, 3);
  Run(0.2);
  EXPECT_NEAR(Cards()._leftTime, before - 0.2f, 1e-3);
  Run(0.15);
  // 0.3 s on: six new face-down cards, and 5 s more.
  EXPECT_NEAR(Cards()._leftTime, before - 0.35f + 5, 0.02);
  EXPECT_EQ(tree.FindAllWithTag(MatchCard::kTag).size(), 6u);
  for (int place = 0; place < 6; ++place) {
    ASSERT_NE(Card(place), nullptr);
    EXPECT_NE(Card(place)->Object()->Id(), first);
    EXPECT_FALSE(FaceUp(place));
  }
  EXPECT_EQ(Cards()._state, CardState::_play);
  EXPECT_EQ(Cards()._matchCount, 3);
}

TEST_F(CardGameTest, BonusesRaiseTheClockAboveFortySeconds) {
  OpenCards();
  Play();
  Run(1.5);
  ClearBoard();
  Run(0.35);
  // 40 - 1.85 + 5 seconds left: the text shows the whole seconds, the bar more than full.
  EXPECT_NEAR(Cards()._leftTime, 43.15, 0.05);
  Frames(1);
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "43");
  EXPECT_GT(Get<Sprite>("Gauge_Time_MiniGame1")->_fillAmount, 1.07f);
}

TEST_F(CardGameTest, TheEndPaysTheScoreShowsTheResultForThreeAndAHalfSecondsAndDealsAgain) {
  Store().SetInt("MyGold", 100);
  OpenCards();
  Play();
  EXPECT_EQ(KeyState(), State::MiniGamePlay);
  ClearBoard();
  Run(0.4);
  ClearBoard();
  Run(0.4);
  Cards()._leftTime = 0.4f;
  Run(0.5);
  // The clock ran out: the score is paid at once, the result follows 0.5 s later.
  EXPECT_EQ(Gold(), 106);
  EXPECT_EQ(Text("Label_MyGold"), "106");
  EXPECT_EQ(Text("Label_RewardGold"), "6");
  EXPECT_EQ(Text("Label_ResultScore"), "6");
  EXPECT_FALSE(Active("Result_MiniGame1"));
  Run(0.55);
  EXPECT_TRUE(Active("Result_MiniGame1"));
  EXPECT_TRUE(Active("Fx_HighScore_MiniGame1"));
  EXPECT_EQ(Store().GetInt("MiniGame_1"), 6);
  EXPECT_EQ(Text("Label_Best_MiniGame1"), "6");
  EXPECT_EQ(KeyState(), State::MiniGamePlay);  // the back key still waits
  Run(2.7);
  EXPECT_TRUE(Active("Result_MiniGame1"));
  Run(0.3);
  // Back to the waiting state, and to the card game's own back-key state.
  EXPECT_FALSE(Active("Result_MiniGame1"));
  EXPECT_TRUE(Active("Bn_PlayMiniGame1"));
  EXPECT_EQ(Text("Label_Score_MiniGame1"), "0");
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "40");
  EXPECT_EQ(KeyState(), State::MiniGame1);
  EXPECT_EQ(tree.FindAllWithTag(MatchCard::kTag).size(), 6u);
  EXPECT_EQ(Gold(), 106);  // paid once
}

TEST_F(CardGameTest, AScoreOfZeroIsPaidAndShownAndOnlyAGreaterScoreIsTheNewBest) {
  struct Case {
    int best;     // stored before the game
    int boards;   // boards cleared
    int stored;   // the best score after it
    bool effect;  // the new-best effect shows
  } cases[] = {{0, 0, 0, false}, {3, 1, 3, false}, {3, 2, 6, true}, {9, 2, 9, false}};
  for (const Case& c : cases) {
    Store().SetInt("MiniGame_1", c.best);
    Store().SetInt("MyGold", 10);
    OpenCards();
    EXPECT_EQ(Text("Label_Best_MiniGame1"), std::to_string(c.best));
    Play();
    for (int b = 0; b < c.boards; ++b) {
      ClearBoard();
      Run(0.4);
    }
    Cards()._leftTime = 0.01f;
    Run(0.6);
    ASSERT_TRUE(Active("Result_MiniGame1")) << c.best << "/" << c.boards;
    EXPECT_EQ(Text("Label_ResultScore"), std::to_string(3 * c.boards));
    EXPECT_EQ(Text("Label_RewardGold"), std::to_string(3 * c.boards));
    EXPECT_EQ(Gold(), 10 + 3 * c.boards);
    EXPECT_EQ(Store().GetInt("MiniGame_1"), c.stored) << c.best << "/" << c.boards;
    EXPECT_EQ(Active("Fx_HighScore_MiniGame1"), c.effect) << c.best << "/" << c.boards;
  }
}

TEST_F(CardGameTest, TheClockRunningOutWhileTheLastPairShowsEndsTheGameWithoutANewBoard) {
  Store().SetInt("MyGold", 0);
  OpenCards();
  Play();
  Cards()._leftTime = 0.15f;
  ClearBoard();  // 3 points; the next board would come 0.3 s later
  Run(0.5);
  EXPECT_EQ(Gold(), 3);
  EXPECT_EQ(Cards()._state, CardState::_inGUI);
  EXPECT_EQ(Cards()._leftTime, 0);
  EXPECT_TRUE(tree.FindAllWithTag(MatchCard::kTag).empty());  // no board dealt into the result
  Run(4);
  EXPECT_EQ(Gold(), 3);
  EXPECT_EQ(Cards()._state, CardState::_inGUI);
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "40");
  EXPECT_EQ(KeyState(), State::MiniGame1);
}

TEST_F(CardGameTest, EachBoardHoldsThreeDistinctWordsFromItsRangeWithoutPronunciations) {
  EnterLobby();
  auto& words = *WordDataLoad::_wordDataLoad;
  for (int id = 0; id < 139; ++id) words._wordDataDbKr[id] += "[p" + std::to_string(id) + "]";
  struct Case {
    int stage139;
    int bound;
  } cases[] = {{-1, 64}, {0, 64}, {1, 139}};
  for (const Case& c : cases) {
    Store().SetInt("Stage_139", c.stage139);
    EXPECT_SCRIPT("click Bn_Open_MiniGame\nwait 1.2\nclick Bn_MiniGame1\nframes 1\n");
    int highest = 0;
    for (int deal = 0; deal < 200; ++deal) {
      Cards().GameReset();
      std::set<int> ids(Cards()._wordIds.begin(), Cards()._wordIds.end());
      EXPECT_EQ(ids.size(), 3u);
      highest = std::max(highest, *ids.rbegin());
      for (int place = 0; place < 6; ++place) {
        const MatchCard& card = *Card(place);
        const std::string n = std::to_string(card._wordId);
        EXPECT_EQ(card.txString, (card._isStudied ? "kr" : "en") + n);
      }
    }
    EXPECT_LT(highest, c.bound) << c.stage139;
    EXPECT_GE(highest, c.bound - 10) << c.stage139;  // the whole range is drawn from
    EXPECT_SCRIPT("click Bn_CloseMiniGame1\nclick Bn_CloseMiniGame\nwait 1.2\n");
  }
}

TEST_F(CardGameTest, AStudiedLanguageCardSpeaksItsWordAsItTurns) {
  OpenCards();
  Play();
  auto* sounds = Get<AudioSource>("Panel_MiniGame1");
  auto* voice = Get<AudioSource>("Voice_MiniGame1");
  const auto pairs = PlacesByPair();
  // Each pair's two cards: one studied, one not; pick the learner's card first.
  auto studied = [&](int pair) { return Card(pairs[pair][0])->_isStudied ? 0 : 1; };
  const int korean = pairs[0][studied(0)], english = pairs[0][1 - studied(0)];
  const int id = Card(korean)->_wordId;
  const int sounded = sounds->PlayCount();
  Pick(english);
  EXPECT_EQ(voice->PlayCount(), 0);
  EXPECT_EQ(sounds->PlayCount(), sounded + 1);
  Pick(korean);  // the pair: the match sound, then the word
  EXPECT_EQ(sounds->PlayCount(), sounded + 2);
  EXPECT_EQ(voice->PlayCount(), 1);
  EXPECT_EQ(voice->ClipPath(), "WordAudio/WordAudio_" + std::to_string(id));
  Pick(pairs[1][studied(1)]);  // a first card in the studied language speaks too
  EXPECT_EQ(voice->PlayCount(), 2);
}

TEST_F(CardGameTest, ClosingStopsTheGameAndTheNextShowingStartsAfresh) {
  Store().SetInt("MyGold", 50);
  OpenCards();
  Play();
  ClearBoard();
  Run(1);
  // Mid-game: closed by touch (the back key is ignored in play); nothing more happens.
  EXPECT_SCRIPT("click Bn_CloseMiniGame1\n");
  EXPECT_FALSE(Active("Panel_MiniGame1"));
  EXPECT_FALSE(Active("Block_MiniGame1"));
  EXPECT_EQ(Any("Panel_MiniGame1")->LocalPosition(), Vec3(1500, 0, 0));
  EXPECT_EQ(KeyState(), State::MiniGame);
  Run(45);
  EXPECT_EQ(Gold(), 50);
  EXPECT_EQ(KeyState(), State::MiniGame);

  // Closed during the result: the score was paid when the clock ran out, and only then.
  EXPECT_SCRIPT("click Bn_MiniGame1\nframes 1\n");
  EXPECT_EQ(Text("Label_Score_MiniGame1"), "0");
  EXPECT_EQ(Text("Label_Time_MiniGame1"), "40");
  EXPECT_TRUE(Active("Bn_PlayMiniGame1"));
  Play();
  ClearBoard();
  Cards()._leftTime = 0.1f;
  Run(1);
  ASSERT_TRUE(Active("Result_MiniGame1"));
  EXPECT_EQ(Gold(), 53);
  EXPECT_SCRIPT("click Bn_CloseMiniGame1\n");
  Run(5);
  EXPECT_EQ(Gold(), 53);
  EXPECT_EQ(KeyState(), State::MiniGame);
  EXPECT_SCRIPT("click Bn_MiniGame1\nframes 1\n");
  EXPECT_FALSE(Active("Result_MiniGame1"));
  EXPECT_EQ(Cards()._state, CardState::_inGUI);
}

}  // namespace
}  // namespace qm::test
