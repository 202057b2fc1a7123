#include "game/scenes/LobbyScene.h"

#include <array>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Config.h"
#include "engine/ui/Animator.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "game/core/HeroStateMgr.h"
#include "game/core/LoadDataFromWeb.h"
#include "game/core/PreLessonMgr.h"
#include "game/core/SaveProblemNotice.h"
#include "game/lobby/ApMgr.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/lobby/StageInfoMgr.h"
#include "game/scenes/LobbyCalendar.h"
#include "game/scenes/LobbyDaily.h"
#include "game/scenes/LobbyGameService.h"
#include "game/scenes/LobbyHeroes.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyLearning.h"
#include "game/scenes/LobbyLetters.h"
#include "game/scenes/LobbyMiniGames.h"
#include "game/scenes/LobbyPanels.h"
#include "game/scenes/LobbyPost.h"
#include "game/scenes/LobbyShop.h"
#include "game/scenes/LobbyStagePages.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/ObjectLink.h"

namespace qm {
using namespace eng;
using namespace kit;
using namespace lobbyscene;

namespace {

constexpr float kGaugeLeft = 61;  // the left end the gauges grow from
// The roster's opener covers the hero's picture on the display.
constexpr Vec3 kRosterOpenerAt{-180, -5}, kRosterOpenerSize{270, 370};
// The pre-lesson's arrow: its place right of the opener, and how far it nudges each way.
constexpr float kArrowGap = 84, kArrowNudge = 12;

// --- controllers and the objects around them ---

LobbyControllers BuildControllers(SceneTree& tree) {
  SoundTable(tree);
  SceneLoader(tree, "PreLoading", "Main", 0.5f);
  auto* posts = tree.Create("LoadDataFromWeb")->AddComponent<LoadDataFromWeb>();
  posts->path = Config::Get("web.post_url");  // the mailbox's post file
  auto* energy = tree.Create("ApMgr")->AddComponent<ApMgr>();
  auto* backKey = tree.Create("BackKeyMgr")->AddComponent<BackKeyMgr>();
  auto* stageMap = tree.Create("StageInfoMgr")->AddComponent<StageInfoMgr>();
  SceneObject* introObj = tree.Create("IntroMgr");
  auto* intro = introObj->AddComponent<IntroMgr>();
  introObj->AddComponent<AudioSource>()->_playOnAwake = false;  // the effect sounds
  return {intro, stageMap, backKey, energy};
}

// --- top bar: player id, currencies, energy, options ---

// A slot of the bar: the icon at x, the amount right of it. Amounts of up to 2,147,483,647
// shrink to fit the slot.
void Currency(SceneObject* bar, const char* icon, const char* label, float x, float width) {
  Image(bar, std::string(icon), icon, {x, -14});
  Text(bar, label, "0", {x + 28 + width / 2, -14}, width, 44,
       Fitting(Strong(30, kWhite, Label::Align::Left)));
}

// Returns the options button, wired once the options panel exists.
SceneObject* BuildTopBar(SceneObject* screen) {
  SceneObject* bar = Image(screen, "TopBar", "Lobby_TopBar", kTopBarAt);
  Text(bar, "LabelUserId", "", {-170, 36}, 340, 30, Fitting(Body(20, kWhite, Label::Align::Left)));
  Currency(bar, "Icon_Gold", "Label_MyGold", -326, 158);
  Currency(bar, "Icon_Ruby", "Label_MyRuby", -104, 158);
  Currency(bar, "Icon_Energy", "Label_ApCount", 118, 104);
  Text(bar, "Label_ChargeTime", "", {170, 26}, 100, 26, Body(20, kGold, Label::Align::Left));
  return ButtonImage(bar, "Bn_Open_Option", "Bn_Option", {308, 0});
}

// --- the selected hero ---

void Gauge(SceneObject* plate, const Tr& caption, const char* name, float y, Color fill) {
  Text(plate, std::string("Label_") + name + "_Title", caption, {10, y}, 80, 30,
       Strong(22, kMutedInk, Label::Align::Left));
  Image(plate, std::string("Frame_") + name, "Lobby_GaugeFrame", {146, y});
  SceneObject* gauge = Image(plate, name, "Lobby_GaugeFill", {kGaugeLeft, y}, fill);
  LayoutRect::Of(gauge)._pivot = {0, 0.5f, 0};  // grows to the right as its width changes
}

void BuildHeroModels(SceneObject* plate) {
  SceneObject* holder = Node(plate, "HeroObjLink");
  auto* link = holder->AddComponent<ObjectLink>();
  for (int i = 0; i < HeroStateMgr::kHeroCount; ++i) {
    const std::string name = "HeroModel_" + std::to_string(i);
    SceneObject* model = Image(holder, name, name, {});
    auto* ani = model->AddComponent<Animator>();
    ani->AddState({"Idle", Animator::Motion::Idle, 1.6f, {}, true});
    ani->_defaultState = "Idle";
    link->_object.push_back(Hidden(model));
  }
}

HeroDisplay BuildHeroDisplay(SceneObject* screen) {
  SceneObject* plate = Image(screen, "HeroDisplay", "Lobby_HeroPlate", kHeroDisplayAt);
  Image(plate, "HeroStage", "Lobby_HeroStage", {-175, -90});
  SceneObject* slot = Node(plate, "HeroSlot", {-175, 0});
  BuildHeroModels(plate);
  // The whole picture of the hero opens the roster; its tag says so.
  SceneObject* open =
      Box(plate, "Bn_Open_HeroList", kRosterOpenerAt, kRosterOpenerSize.x, kRosterOpenerSize.y);
  open->AddComponent<Button>();
  SceneObject* tag = Image(open, "Tag_HeroList", "Lobby_HeroTag", {0, -158});
  Text(tag, "Label_HeroList", Tr{1, "Heroes"}, {}, 180, 40, Title(26));
  Text(plate, "Label_HeroName", "", {130, 165}, 360, 50, Fitting(Title(38)));
  Text(plate, "Label_HeroLv", "", {130, 118}, 360, 40, Fitting(Strong(30, kDeepGold)));
  Gauge(plate, Tr{117, "HP"}, "Gauge_Hp", 60, kGreen);
  Gauge(plate, Tr{118, "ATK"}, "Gauge_ATK", 15, kRuby);
  Gauge(plate, Tr{119, "DEF"}, "Gauge_DEF", -30, kBlue);
  Text(plate, "Label_HeroSkill", "", {130, -88}, 360, 60, Body(24));
  // The next level's price, on the control that pays it; shown in full however high it is.
  SceneObject* levelUp =
      ButtonImage(plate, "Bn_HeroLevelUp", "Lobby_LevelUpButton", {145, -152}, kGreen);
  Text(levelUp, "Label_HeroBuyCostTitle", Tr{26, "Level up"}, {-120, 0}, 104, 40, Title(22));
  Image(levelUp, "Icon_LevelUpGold", "Icon_GoldSmall", {-50, 0});
  TextStyle price = Fitting(Title(22));
  price.align = Label::Align::Left;
  // Room for the longest price a level can have, "1,932,735,282,300".
  Text(levelUp, "Label_HeroBuyCost", "", {72, 0}, 200, 40, price);
  return {plate, slot, open, levelUp};
}

// --- the openers of the pages and the pre-lesson ---

void BuildGroupOpener(SceneObject* menu, int g, SceneObject* page, BackKeyMgr& keys) {
  const std::string letter(1, "ABCD"[g]);
  const Vec3 at{kGroupOpenerColumnX[g % 2], kGroupOpenerRowY[g / 2]};
  SceneObject* bn =
      ButtonImage(menu, "Bn_Open_Dungeon" + letter, "Lobby_DungeonButton", at, kGroupTint[g]);
  Text(bn, "Label_Open_Dungeon" + letter, LevelName(g), {0, 20}, 280, 52, Title(40));
  Text(bn, "LabelStageClearRate" + letter, "0%", {0, -30}, 200, 40, Title(30, kGold));
  if (g > 0) Image(bn, "Icon_LockStage" + letter, "Icon_Lock", {118, 30});
  Opens(bn, page, keys, PageState(g));
}

void BuildInfiniteOpener(SceneObject* menu, SceneObject* page, BackKeyMgr& keys) {
  SceneObject* bn =
      ButtonImage(menu, "Bn_Open_DungeonE", "Lobby_WideButton", kInfiniteOpenerAt, kGroupTint[4]);
  Image(bn, "Icon_Open_DungeonE", "Icon_InfiniteDungeonSmall", {-260, 0});
  Text(bn, "Label_Open_DungeonE", Tr{13, "Infinite dungeon"}, {0, 0}, 420, 60, Title(40));
  Image(bn, "Icon_LockStageE", "Icon_Lock", {268, 0});
  Opens(bn, page, keys, PageState(stages::kGroupCount));
}

// The pre-lesson's opener, and the arrow that points at it until it has been opened once.
struct PreLessonOpener {
  SceneObject* button;
  SceneObject* arrow;
};

PreLessonOpener BuildPreLessonOpener(SceneObject* menu) {
  SceneObject* button = FeatureButton(menu, "Bn_Open_PreLesson", "Bn_PreLesson", Tr{49, "Alphabet"},
                                      FeatureSlot::PreLesson);
  // It rests in the free slot right of the button and nudges toward it.
  const Vec3 at = FeatureSlotAt(FeatureSlot::PreLesson) + Vec3{kArrowGap, 0};
  SceneObject* arrow = Image(menu, "Arrow_PreLesson", "Icon_ArrowLeft", at);
  // A pointer only: a touch on it reaches what lies below.
  arrow->GetComponent<Sprite>()->_coversTouches = false;
  auto* bob = arrow->AddComponent<TweenPosition>();
  bob->_from = at + Vec3{kArrowNudge, 0};
  bob->_to = at - Vec3{kArrowNudge, 0};
  bob->_duration = 0.6f;
  bob->_style = Tween::Style::PingPong;
  return {button, arrow};
}

void WirePreLessonOpener(SceneObject* open, const PreLessonPanel& panel, BackKeyMgr& keys) {
  Opens(open, panel.root, keys, LobbyState::PreLesson);
  Clicks(open).OnClick(panel.lesson, &PreLessonMgr::IShowPreLesson);
}

}  // namespace

void BuildLobbyScene(SceneTree& tree) {
  // The long-lived objects first: the controllers read them as they wake.
  LongLivedObjects(tree);
  const LobbyControllers c = BuildControllers(tree);

  SceneObject* screen = ScreenRoot(tree, "UIRoot");
  Image(screen, "Backdrop", "Lobby_Backdrop", {});
  SceneObject* openOptions = BuildTopBar(screen);
  const HeroDisplay heroDisplay = BuildHeroDisplay(screen);
  SceneObject* menu = Node(screen, "LobbyMenu");
  const PreLessonOpener lessonOpener = BuildPreLessonOpener(menu);

  SceneObject* popup = BuildStagePopup(screen, c);
  const std::array<SceneObject*, 5> pages = BuildStagePages(screen, c, popup);
  popup->SetAsLastSibling();  // drawn over the pages it opens from
  for (int g = 0; g < stages::kGroupCount; ++g) BuildGroupOpener(menu, g, pages[g], *c.backKey);
  BuildInfiniteOpener(menu, pages[stages::kGroupCount], *c.backKey);

  Opens(openOptions, BuildOptionPanel(screen, c), *c.backKey, LobbyState::Option);
  const PreLessonPanel lesson = BuildPreLessonPanel(screen, c, lessonOpener.arrow);
  WirePreLessonOpener(lessonOpener.button, lesson, *c.backKey);
  BuildHeroRoster(screen, c, heroDisplay);
  BuildShop(screen, menu, c);
  BuildDailyHabits(screen, menu, c);
  BuildMiniGames(screen, menu, c);
  BuildPost(screen, menu, c);
  BuildLetters(screen, menu, c);
  BuildCalendar(screen, menu, c);
  BuildGameService(tree, screen, menu, c);
  BuildLearning(screen, menu, c);
  BuildPausePanel(screen, c);
  BuildMessageBoxes(screen);
  SaveProblemNotice::ToReceiver(tree, "IntroMgr", 30);
}

}  // namespace qm
