/*
 * Builds the loading screen and the objects that work behind it, then ties them together. The
 * screen gives back its loading label and the downloader its object, and both go into InstallMgr
 * along with the shipped word list. The notice about saved data is tied to its label by name
 * instead of by pointer.
 */
#include "game/scenes/BootScene.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Config.h"
#include "engine/services/Resources.h"
#include "game/core/InstallMgr.h"
#include "game/core/LoadDataFromWebB.h"
#include "game/core/SaveProblemNotice.h"
#include "game/core/WordDataLoad.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/StoryScene.h"
#include "game/util/AutoRotateObj.h"

namespace qm {
using namespace eng;
using namespace kit;

namespace {

constexpr Color kGold = Color::Hex(0xffd166);
constexpr Color kPale = Color::Hex(0xc9d3f2);
constexpr Color kMuted = Color::Hex(0x7c86a8);
constexpr Color kOutline{0.08f, 0.08f, 0.12f, 1};
constexpr Color kWarning = Color::Hex(0xff9e80);
constexpr float kLoaderDelay = 0.3f;
// The saved data's notices: lines of the boot screen's width, read before the hand-over.
constexpr int kNoticeLineLength = 44;
constexpr double kNoticeHoldSeconds = 6;

// Both web addresses come from the configuration. The whole object is returned, not the component,
// because that is what the boot controller's field takes.
SceneObject* BuildDownloader(SceneTree& tree) {
  SceneObject* obj = tree.Create("LoadDataFromWebB");
  auto* downloader = obj->AddComponent<LoadDataFromWebB>();
  downloader->_versionPath = Config::Get("web.version_url");
  downloader->_dataPath = Config::Get("web.wordlist_url");
  downloader->_lastWordId = kLastWordId;
  downloader->SetEnabled(false);  // the boot controller enables it when it checks
  return obj;
}

// Returns only the loading label, the one part of the screen that the boot controller is given.
Label* BuildScreen(SceneTree& tree) {
  SceneObject* screen = ScreenRoot(tree, "UIRoot");
  Image(screen, "Backdrop", "Boot_Backdrop", {});
  Image(screen, "Logo", "Boot_Logo", {0, 330});
  Text(screen, "Label_Title", "Quillmoor", {0, 110}, 660, 120,
       {.size = 92,
        .color = kGold,
        .effect = Label::Effect::Outline,
        .effectColor = kOutline,
        .bold = true});
  Text(screen, "Label_Subtitle", Tr{92, "Korean words, one battle at a time"}, {0, 20}, 660, 50,
       {.size = 30, .color = kPale});
  // Starts empty and is filled through its name, which must match the one given to
  // SaveProblemNotice. At 44 characters a line, the width of 660 leaves 15 units for each
  // character.
  Text(screen, "Label_SaveProblem", "", {0, -170}, 660, 180,
       {.size = 26, .color = kWarning, .effect = Label::Effect::Outline, .effectColor = kOutline});
  Image(screen, "Loading_Spinner", "Loading_Spinner", {0, -330}, kGold)
      ->AddComponent<AutoRotateObj>();
  SceneObject* info =
      Text(screen, "Label_LoadingInfo", "", {0, -440}, 660, 50, {.size = 28, .color = kPale});
  Text(screen, "Label_Version", "v" + Application::Version(), {0, -600}, 660, 36,
       {.size = 22, .color = kMuted});
  return info->GetComponent<Label>();
}

}  // namespace

void BuildBootScene(SceneTree& tree) {
  TranslationTable(tree);
  Label* loadingInfo = BuildScreen(tree);
  SceneObject* downloader = BuildDownloader(tree);
  SceneLoader(tree, "PreLoading_Intro", kIntroSceneName, kLoaderDelay);
  SceneLoader(tree, "PreLoading_Story", kStorySceneName, kLoaderDelay);

  // Created after the screen and the downloader, since it takes pointers to both.
  auto* boot = tree.Create("InstallMgr")->AddComponent<InstallMgr>();
  boot->_labelLoadingInfo = loadingInfo;
  boot->_loadDataFromWebB = downloader;
  // A word list that cannot be loaded becomes an empty text, so building the scene still
  // completes.
  boot->_defaultWordDataTxt = Resources::LoadText(WordDataLoad::kShippedWordList).value_or("");
  SaveProblemNotice::ToLabel(tree, "Label_SaveProblem", kNoticeLineLength, kNoticeHoldSeconds);
}

}  // namespace qm
