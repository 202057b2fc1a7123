/*
 * Assembles the mini-game menu and its two games as objects with components, and connects buttons,
 * labels and effects to the controllers that run them. BuildMiniGames first builds the menu, which
 * yields the MiniGameMgr, then hangs both game panels under the menu's root and hands them to that
 * manager, and last adds the opener. Each game's builder fills its controller's fields with the
 * objects it has just made, including hidden templates for monsters, effects and cards. The
 * lobby's state lives in the back-key manager, so opening and closing the menu pairs a show or
 * hide with a state change.
 */
#include "game/scenes/LobbyMiniGames.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/minigames/MatchCard.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/MiniGameMgr.h"
#include "game/minigames/Minigame_MatchPic.h"
#include "game/minigames/MonsterBody.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/AutoDestroy.h"
#include "game/util/AutoMove.h"
#include "game/util/BN_ObjSetActive.h"
#include "game/util/SoundDataAssetLink.h"
#include "game/util/TriggerSendMessage.h"
#include "game/util/Trigger_SendMessage.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// --- the menu ---
constexpr Vec3 kMenuPlateAt{0, 10};
constexpr Vec3 kMenuCloseAt{262, 372};
constexpr float kMenuTitleY = 345;
constexpr float kChoiceY[2] = {140, -170};

// --- the tapping game ---
// The arena: the hero stands on the battlefield's ground, monsters spawn off screen at
// x = +-500 (the game's own spawn places, local to the arena) and walk to its middle.
constexpr Vec3 kArenaAt{0, 225};
constexpr Vec3 kHeroAt{0, 85};
// A monster covers its path of 500 units at half of it per second: 250 units a second. It
// shows about 1.3 s before it could reach the hero's back, and the quick spawns (0.5-0.7 s)
// still leave a turn between two monsters from opposite sides.
constexpr float kMonsterSpeed = 0.5f;
// Contacts, in the hero's own units (they turn with it): the sword in front, the back
// behind; a monster's body.
constexpr float kSwordFrom = 30, kSwordTo = 130, kBackFrom = -60, kBackTo = -10;
constexpr float kContactHeight = 160;
constexpr float kMonsterBodyWidth = 110, kMonsterBodyHeight = 150;
constexpr float kSlainLingers = 0.15f;  // a slain monster stands this long, then goes
constexpr Vec3 kHitLabelAt{110, 95};    // over the sword's tip, in the hero's units
constexpr float kHitLabelSeconds = 0.6f;
constexpr float kGraveSeconds = 3.0f;  // until the hero stands again
constexpr float kTurnButtonX = 180, kTurnButtonY = -410;
constexpr Vec3 kStartAt{0, -150};
constexpr Vec3 kRewardAt{0, -30};

// --- the card game ---
constexpr float kTimeBarY = 440;
constexpr float kScoreRowY = 392;
constexpr Vec3 kGridAt{0, -40};
constexpr float kCellWidth = 346, kCellHeight = 210;
constexpr int kColumns = 2;
constexpr Vec3 kPlayAt{0, -440};
constexpr Vec3 kResultAt{0, -30};

// The sound table is looked up by object name anywhere in the tree, so it has to exist before the
// card game is built; otherwise the lookup finds nothing to take clips from.
SceneObject* Clips(SceneObject* anywhere) {
  return anywhere->Tree().FindAny("SoundDataAssetLink");
}

// A missing table, or an object without the component, gives a null clip instead of failing, so
// the scene is still built.
std::shared_ptr<AudioClip> Clip(SceneObject* table, int sound) {
  auto* clips = table ? table->GetComponent<SoundDataAssetLink>() : nullptr;
  return clips ? clips->Clip(sound) : nullptr;
}

AudioSource* Player(SceneObject* obj) {
  auto* player = obj->AddComponent<AudioSource>();
  // Without this the player could start by itself when its object becomes active; the games decide
  // when to play.
  player->_playOnAwake = false;
  return player;
}

LobbyLink Link(const LobbyControllers& c) {
  return {c.intro->Object(), c.backKey->Object()};
}

// A close control of a game: hides the game and returns the lobby to the menu's state.
SceneObject* GameClose(SceneObject* parent, const std::string& name, Vec3 at, BackKeyMgr& keys) {
  // Only the change of state is wired here. Each caller adds its own hiding: a BN_ObjSetActive
  // component for the tapping game, a second click action for the card game.
  SceneObject* close = ButtonImage(parent, name, "Bn_Close", at);
  Clicks(close).OnClick(&keys, &BackKeyMgr::GameStateChangeMiniGame);
  return close;
}

// A choice of the menu: the game's picture with its name and a line about it.
SceneObject* Choice(SceneObject* plate, const std::string& name, const std::string& sprite, float y,
                    const Tr& title, const Tr& line) {
  // The button comes back without a click action; BuildMenu attaches the one that opens the
  // matching game.
  SceneObject* bn = ButtonImage(plate, name, sprite, {0, y});
  Text(bn, "Label_Title_" + name, title, {95, 40}, 310, 56, Title(36));
  Text(bn, "Label_Line_" + name, line, {95, -30}, 310, 70, Body(23, kWhite));
  return bn;
}

// --- the tapping game ---

SceneObject* BuildMonster(SceneObject* arena, SceneObject* hero) {
  // A hidden template, given to the game as _monsterBox. The collider and the walk sit on the
  // outer node and the drawing on a child, so the mirroring and the hit motion touch the picture
  // alone.
  SceneObject* monster = Hidden(Node(arena, "Monster_MiniGame0"));
  // Our monsters are drawn facing left; mirrored, the monster at scale 1 faces right.
  SceneObject* picture = Image(monster, "Picture_Monster", "Monster_0", {});
  picture->SetLocalScale({-1, 1, 1});
  auto* hit = picture->AddComponent<Animator>();
  // The hit motion lasts kSlainLingers, the same 0.15 s that the sword's contact waits before
  // destroying the monster, so the motion can play out in full.
  hit->AddState({MonsterBody::kHitState, Animator::Motion::Hit, kSlainLingers, {-24, 0, 0}, false});
  monster->AddComponent<Collider>(kMonsterBodyWidth, kMonsterBodyHeight, false);
  monster->AddComponent<MonsterBody>()->_picture = hit;
  auto* walk = monster->AddComponent<AutoMove>();
  // The walk starts from wherever the monster is spawned, so one template serves both sides.
  walk->_isStartPosSpawnPos = true;
  // Hero and monster are both children of the arena, so the hero's local position is a valid goal
  // for the monster without conversion. It is read once, here: moving the hero later does not move
  // the goal.
  walk->_endPos = hero->LocalPosition();
  walk->_speed = kMonsterSpeed;
  // A monster that reaches the end of its walk is removed, so none pile up on the hero's spot.
  walk->_isEndDestory = true;
  return monster;
}

// Both contacts are children of the hero, so a turn swaps the sides they cover. They report to the
// game's panel, where the MiniGame component sits, through message names given as text; the
// compiler will not notice if a handler is renamed.
void BuildContacts(SceneObject* hero, SceneObject* game) {
  SceneObject* sword = Node(hero, "Contact_Sword");
  auto* edge = sword->AddComponent<Collider>(kSwordTo - kSwordFrom, kContactHeight);
  // The collider is as wide as the span and is shifted to its middle: 30 to 130 gives a width of
  // 100 centred at 80. The back works the same way: -60 to -10 gives 50 centred at -35. Between
  // them, from -10 to 30, neither contact reaches.
  edge->_offset = {(kSwordFrom + kSwordTo) / 2, 0};
  auto* slay = sword->AddComponent<TriggerSendMessage>();
  slay->_messageTarget = game;
  slay->_message = "MonsterDeath";
  // The sword's contact also destroys what it hits, after the delay set below; the back's contact
  // only sends its message.
  slay->_isDestroy = true;
  slay->_delayDestroyTime = kSlainLingers;

  SceneObject* back = Node(hero, "Contact_Back");
  auto* body = back->AddComponent<Collider>(kBackTo - kBackFrom, kContactHeight);
  body->_offset = {(kBackFrom + kBackTo) / 2, 0};
  auto* reach = back->AddComponent<Trigger_SendMessage>();
  reach->_sendMessageTarget = game;
  reach->_message = "HeroDeath";
  // Only objects with the monster tag count as reaching the back.
  reach->_triggerTag = MiniGame::kMonsterTag;
}

SceneObject* BuildHitLabel(SceneObject* arena) {
  SceneObject* hit = Hidden(Text(arena, "Fx_HitLabel", "+1", {}, 120, 60, Title(44, kGold)));
  auto* pop = hit->AddComponent<Animator>();
  pop->AddState({"Appear", Animator::Motion::Appear, 0.25f, {}, false});
  pop->_defaultState = "Appear";
  auto* fade = hit->AddComponent<TweenAlpha>();
  fade->_delay = 0.3f;
  // The fade takes what is left of the label's life: it waits 0.3 s and lasts 0.6 - 0.3 = 0.3 s,
  // ending just as AutoDestroy's delay runs out. kHitLabelSeconds must stay above 0.3, or the
  // duration drops to zero or below.
  fade->_duration = kHitLabelSeconds - fade->_delay;
  hit->AddComponent<AutoDestroy>()->_delayTime = kHitLabelSeconds;
  return hit;
}

SceneObject* BuildHeroDeath(SceneObject* arena) {
  SceneObject* grave = Hidden(Image(arena, "Fx_HeroDeath", "Monster_Grave", {}));
  auto* fall = grave->AddComponent<Animator>();
  fall->AddState({"Appear", Animator::Motion::Appear, 0.35f, {}, false});
  fall->_defaultState = "Appear";
  // The grave takes 0.35 s to appear, which leaves 2.65 s of its 3 s standing in full.
  grave->AddComponent<AutoDestroy>()->_delayTime = kGraveSeconds;
  return grave;
}

// Shared by both games: the tapping game puts it on its panel, the card game on its result plate.
// It starts hidden and is stored in the game's _fxHighScore.
SceneObject* BuildHighScoreFx(SceneObject* parent, const std::string& name, Vec3 at) {
  SceneObject* fx = Hidden(Image(parent, name, "Fx_CriticalBurst", at));
  Text(fx, "Label_" + name, Tr{104, "New best!"}, {0, 2}, 240, 60, Title(36, kGold));
  auto* pulse = fx->AddComponent<Animator>();
  pulse->AddState({"Pulse", Animator::Motion::Pulse, 0.8f, {}, true});
  pulse->_defaultState = "Pulse";
  return fx;
}

// Returns the panel hidden. The MiniGame component is added first, so that every later step can
// store its object in it or use it as a click target.
SceneObject* BuildTappingGame(SceneObject* menu, const LobbyControllers& c) {
  SceneObject* panel = Hidden(Image(menu, "Panel_MiniGame0", "Battle_Backdrop", {}));
  auto* game = panel->AddComponent<MiniGame>();
  game->_lobbyLink = Link(c);

  // The count and the best score on a plate over the sky.
  SceneObject* board = Image(panel, "Board_MiniGame0", "MiniGame_ScoreBoard", {0, 520});
  game->_labelMonDeathCount =
      Text(board, "Label_MonDeathCount", "0", {0, -22}, 200, 66, Fitting(Title(52)))
          ->GetComponent<Label>();
  Text(board, "Label_MonDeathCountTitle", Tr{100, "Slain"}, {0, 22}, 200, 28, Strong(20, kGold));
  game->_labelBestScore =
      Text(panel, "Label_BestScore_MiniGame0", "", {-250, 540}, 190, 70, Fitting(Title(24)))
          ->GetComponent<Label>();
  game->_bnClose = GameClose(panel, "Bn_CloseMiniGame0", {300, 560}, *c.backKey);
  // The hiding is a component of the button, not one of its click actions, so this panel is
  // declared to the back key without the Invoke mode that the card game needs.
  auto* hide = game->_bnClose->AddComponent<BN_ObjSetActive>();
  hide->_targetObj = panel;
  hide->_isOn = false;
  c.backKey->DeclarePanel(LobbyState::MiniGame0, "Bn_CloseMiniGame0");

  // Hero, monsters and effects share this node, so their positions are all in the arena's units
  // and moving kArenaAt moves the whole fight together.
  SceneObject* arena = Node(panel, "Arena_MiniGame0", kArenaAt);
  SceneObject* hero = Image(arena, "Hero_MiniGame0", "HeroModel_0", kHeroAt);
  auto* ani = hero->AddComponent<Animator>();
  ani->AddState({"Idle", Animator::Motion::Idle, 1.4f, {}, true});
  ani->AddState({"Attack_b", Animator::Motion::Attack, 0.18f, {36, 0, 0}, false});
  ani->_defaultState = "Idle";
  game->_heroBox = hero;
  game->_heroAni = ani;
  BuildContacts(hero, panel);
  // An empty marker over the sword's tip. As a child of the hero it changes sides with each turn,
  // while the label template itself hangs on the arena.
  game->_fxPosition = Node(hero, "FxPosition_MiniGame0", kHitLabelAt);
  // Needs the finished hero, because the end of the monster's walk is copied from its position.
  game->_monsterBox = BuildMonster(arena, hero);
  game->_fxHitLabel = BuildHitLabel(arena);
  game->_fxHeroDeth = BuildHeroDeath(arena);

  SceneObject* start =
      CaptionButton(panel, "Bn_StartMiniGame0", "Bn_Start", Tr{0, "Start"}, kStartAt, Title(40));
  Clicks(start).OnClick(game, &MiniGame::GameStart);
  game->_bnStart = start;
  Text(panel, "Label_Hint_MiniGame0", Tr{99, "Face each monster before it reaches your back"},
       {0, -250}, 640, 40, Title(26));

  SceneObject* reward =
      Hidden(Text(panel, "Reward_MiniGame0", "", kRewardAt, 300, 80, Fitting(Title(60, kGold))));
  game->_rewardGroup = reward;
  game->_iconGold = Image(reward, "Icon_RewardGold", "Icon_GoldLarge", {});
  game->_fxHighScore = BuildHighScoreFx(panel, "Fx_HighScore_MiniGame0", {0, 70});

  SceneObject* left =
      ButtonImage(panel, "Bn_HeroTurnLeft", "Bn_TurnLeft", {-kTurnButtonX, kTurnButtonY});
  // Each button passes the side to face and does not toggle, so pressing the same one twice asks
  // for the same side twice.
  Clicks(left).OnClick(game, &MiniGame::HeroTurn, MiniGame::kFaceLeft);
  SceneObject* right =
      ButtonImage(panel, "Bn_HeroTurnRight", "Bn_TurnRight", {kTurnButtonX, kTurnButtonY});
  Clicks(right).OnClick(game, &MiniGame::HeroTurn, MiniGame::kFaceRight);
  return panel;
}

// --- the card game ---

SceneObject* BuildCardTemplate(SceneObject* grid) {
  // A hidden template under the grid, stored as _picCard. Its click is bound to the template's own
  // MatchCard.
  SceneObject* card = Hidden(ButtonImage(grid, "MatchCardTemplate", "MatchCard_Face", {}));
  auto* match = card->AddComponent<MatchCard>();
  match->_back = Image(card, "Back_MatchCard", "MatchCard_Back", {});
  match->tx =
      Text(card, "Label_MatchCard", "", {}, 310, 170, Fitting(Strong(32)))->GetComponent<Label>();
  Clicks(card).OnClick(match, &MatchCard::ClickCard);
  return card;
}

// Fills the game's score, gold and best-score fields as it goes, so it needs the game component to
// exist already. Both numbers start at "0" and the plate stays hidden.
SceneObject* BuildCardResult(SceneObject* panel, Minigame_MatchPic& game) {
  SceneObject* result = Hidden(Image(panel, "Result_MiniGame1", "Lobby_PausePlate", kResultAt));
  Text(result, "Label_ResultTitle_MiniGame1", Tr{103, "Time's up!"}, {0, 150}, 480, 70, Strong(46));
  Text(result, "Label_ResultScoreTitle", Tr{45, "Score"}, {-110, 40}, 200, 50,
       Body(32, kMutedInk, Label::Align::Left));
  game._textResultScore = Text(result, "Label_ResultScore", "0", {110, 40}, 200, 60,
                               Fitting(Strong(44, kInk, Label::Align::Right)))
                              ->GetComponent<Label>();
  Text(result, "Label_RewardGoldTitle", Tr{15, "Gold"}, {-110, -50}, 200, 50,
       Body(32, kMutedInk, Label::Align::Left));
  Image(result, "Icon_ResultGold", "Icon_GoldLarge", {-10, -50});
  game._textRewardGold = Text(result, "Label_RewardGold", "0", {110, -50}, 200, 60,
                              Fitting(Strong(44, kDeepGold, Label::Align::Right)))
                             ->GetComponent<Label>();
  game._fxHighScore = BuildHighScoreFx(result, "Fx_HighScore_MiniGame1", {0, -150});
  return result;
}

// The dimming block is a separate sibling made before the panel, which places it behind the panel.
// Both start hidden, and the panel is also parked to the right.
SceneObject* BuildCardGame(SceneObject* menu, const LobbyControllers& c) {
  SceneObject* block = Hidden(Image(menu, "Block_MiniGame1", "Lobby_Dim", {}, kDim));
  SceneObject* panel = Hidden(Image(menu, "Panel_MiniGame1", "Lobby_PageBackdrop", kParkedRight));
  auto* game = panel->AddComponent<Minigame_MatchPic>();
  game->uiBlock = block;
  game->_lobbyLink = Link(c);
  game->audio = Player(panel);
  SceneObject* clips = Clips(panel);
  // The clips are told apart by position: hit, correct, wrong. A clip that is not found leaves a
  // null in its place, so the others keep their positions.
  game->_sound = {Clip(clips, Sfx::Hit), Clip(clips, Sfx::Correct), Clip(clips, Sfx::Wrong)};
  // The voice has its own node and player, apart from the one for the effects, so the two can be
  // started and stopped separately.
  game->_voice = Player(Node(panel, "Voice_MiniGame1"));

  SceneObject* header = PageHeader(panel, "MiniGame1", Tr{96, "Word pairs"});
  // Closed by the back key through its click actions, so everything it does is one of them.
  SceneObject* close = GameClose(header, "Bn_CloseMiniGame1", {300, 0}, *c.backKey);
  // Runs as well as the state change that GameClose attached. With both as click actions, invoking
  // the button does the whole closing.
  Clicks(close).OnClick(game, &Minigame_MatchPic::HideMinigame);
  c.backKey->DeclarePanel(LobbyState::MiniGame1, "Bn_CloseMiniGame1", BackKeyMgr::Closing::Invoke);

  Image(panel, "Frame_Time_MiniGame1", "Gauge_TimerFrame", {0, kTimeBarY});
  game->_timeSlider =
      Image(panel, "Gauge_Time_MiniGame1", "Gauge_TimerFill", {0, kTimeBarY}, kGreen)
          ->GetComponent<Sprite>();
  game->_timeText = Text(panel, "Label_Time_MiniGame1", "40", {0, kScoreRowY}, 160, 56, Strong(44))
                        ->GetComponent<Label>();
  Text(panel, "Label_ScoreTitle_MiniGame1", Tr{45, "Score"}, {-270, kScoreRowY}, 120, 40,
       Body(28, kMutedInk, Label::Align::Left));
  game->_textScore = Text(panel, "Label_Score_MiniGame1", "0", {-150, kScoreRowY}, 110, 50,
                          Fitting(Strong(36, kInk, Label::Align::Left)))
                         ->GetComponent<Label>();
  Text(panel, "Label_BestTitle_MiniGame1", Tr{102, "Best"}, {150, kScoreRowY}, 100, 40,
       Body(28, kMutedInk, Label::Align::Left));
  game->_txHighScore = Text(panel, "Label_Best_MiniGame1", "0", {250, kScoreRowY}, 110, 50,
                            Fitting(Strong(36, kDeepGold, Label::Align::Left)))
                           ->GetComponent<Label>();

  SceneObject* grid = Node(panel, "Grid_MatchCard", kGridAt);
  auto* layout = grid->AddComponent<Grid>(kCellWidth, kCellHeight, kColumns);
  // The first cell goes at (-173, 210): half a cell left of the middle and one cell height above
  // the grid's node. With two columns 346 apart, the cards stand at x = -173 and x = 173, even
  // about the centre.
  layout->_origin = {-kCellWidth / 2, kCellHeight};
  game->_picCard = BuildCardTemplate(grid)->GetComponent<MatchCard>();

  SceneObject* play =
      CaptionButton(panel, "Bn_PlayMiniGame1", "Bn_Start", Tr{101, "Play"}, kPlayAt, Title(40));
  Clicks(play).OnClick(game, &Minigame_MatchPic::GameStart);
  game->_bnPlay = play;
  // Built last, so that the result plate lies over the cards and the play button.
  game->_resultGroup = BuildCardResult(panel, *game);
  return panel;
}

// --- the menu ---

SceneObject* BuildMenu(SceneObject* screen, MiniGameMgr*& mgr, const LobbyControllers& c) {
  // Parked at the manager's own constant, so the place where the panel starts and the place the
  // manager knows as parked are the same.
  SceneObject* root = PanelRoot(screen, "Panel_MiniGame", "Lobby_Dim", kDim, MiniGameMgr::kParked);
  // Handed back through the reference parameter, because the caller still has to give the manager
  // its two games and hook up the opener.
  mgr = root->AddComponent<MiniGameMgr>();
  mgr->_uiMinigame = root;
  mgr->_lobbyLink = Link(c);
  SceneObject* plate = Image(root, "Plate_MiniGame", "MiniGame_MenuPlate", kMenuPlateAt);
  Text(plate, "Label_Title_MiniGame", Tr{7, "Mini games"}, {0, kMenuTitleY}, 440, 70, Strong(46));
  SceneObject* close = ButtonImage(plate, "Bn_CloseMiniGame", "Bn_Close", kMenuCloseAt);
  // Closing takes both actions: the first hides the menu, the second tells the back key that the
  // lobby is in its main state again. Dropping the second would leave the back key acting on a
  // menu that is gone.
  Clicks(close).OnClick(mgr, &MiniGameMgr::HideMiniGameUi);
  Clicks(close).OnClick(c.backKey, &BackKeyMgr::GameStateChangeMain);
  c.backKey->DeclarePanel(LobbyState::MiniGame, "Bn_CloseMiniGame");
  SceneObject* tapping = Choice(plate, "Bn_MiniGame0", "MiniGame_ChoiceTapping", kChoiceY[0],
                                Tr{70, "Monster tapping"}, Tr{97, "Turn and slay the monsters"});
  Clicks(tapping).OnClick(mgr, &MiniGameMgr::ShowMiniGame0);
  SceneObject* cards = Choice(plate, "Bn_MiniGame1", "MiniGame_ChoiceCards", kChoiceY[1],
                              Tr{96, "Word pairs"}, Tr{98, "Match words with meanings"});
  Clicks(cards).OnClick(mgr, &MiniGameMgr::ShowMiniGame1);
  return root;
}

}  // namespace

void BuildMiniGames(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  // Set by BuildMenu before its first use below; the null is only a starting value.
  MiniGameMgr* mgr = nullptr;
  SceneObject* root = BuildMenu(screen, mgr, c);
  // The games are children of the menu's root, so they are placed relative to it and go wherever
  // it goes.
  mgr->minigame0 = BuildTappingGame(root, c);
  mgr->minigame1 = BuildCardGame(root, c);
  SceneObject* open = FeatureButton(menu, "Bn_Open_MiniGame", "Bn_MiniGame", Tr{95, "Games"},
                                    FeatureSlot::MiniGame);
  open->SetAsFirstSibling();  // under the pre-lesson's arrow, which points past it
  // The mirror of the menu's close button: show the menu, then set the state that the back key
  // uses to find Bn_CloseMiniGame.
  Clicks(open).OnClick(mgr, &MiniGameMgr::ShowMiniGameUi);
  Clicks(open).OnClick(c.backKey, &BackKeyMgr::GameStateChangeMiniGame);
}

}  // namespace qm::lobbyscene
