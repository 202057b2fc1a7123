/*
 * Lays out the lobby's stage map and keeps its locks in step with saved progress. Awake collects
 * the scene objects by name; CreatStageBn then runs the build in a fixed order, in which BuildPage
 * makes the buttons and sums their saved stars before StageClearRate turns those sums into
 * percentages. The running stage number _i and the star sums are members shared by the steps, so
 * the pages are built once and in group order. UnLockStage takes its rubies through the lobby
 * controller and ends in the same ShowGroupOpen that the build uses.
 */
#include "game/lobby/StageInfoMgr.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Label.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordDataLoad.h"
#include "game/lobby/BN_InfiniteDungeonInfo.h"
#include "game/lobby/BN_StageInfo.h"
#include "game/lobby/IntroMgr.h"

#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

StageInfoMgr* StageInfoMgr::_stageInfoMgr = nullptr;

namespace {

// These steps give rows of four buttons, at x -210, -70, 70 and 210; a fifth would land at 350,
// past 240, so the row wraps.
constexpr float kFirstX = -210, kFirstY = -10, kColumnStep = 140, kRowStep = 160, kRowEndX = 240;

}  // namespace

StageInfoMgr::StageInfoMgr() {
  Handle("UnLockStage", &StageInfoMgr::UnLockStage);
}

// For one index the lock names run from B but the rate labels from A, because lock g guards page g
// + 1: index 0 is the icon and cover of B, yet the label of A. Covers and the labels of lockable
// groups stay hidden until CheckUnLockStageGroup has read the saved locks.
void StageInfoMgr::Awake() {
  _stageInfoMgr = this;
  const char* groups = "BCDE";
  for (int g = 0; g < stages::kGroupCount; ++g) {
    const std::string letter(1, groups[g]);
    _iconLockStage[g] = FindNamed("Stage map", "Icon_LockStage" + letter);
    if (g < keys::kStageGroupLockCount) _boxLockStage[g] = FindNamed("Stage map", "Box_StageLock" + letter);
    SceneObject* rate = FindNamed("Stage map", std::string("LabelStageClearRate") + "ABCD"[g]);
    _labelStageClearRate[g] = rate ? rate->GetComponent<Label>() : nullptr;
  }
  for (int g = 0; g < keys::kStageGroupLockCount; ++g) {
    SetActive(_boxLockStage[g], false);
    if (auto* label = _labelStageClearRate[g + 1].Get()) label->Object()->SetActive(false);
  }
}

void StageInfoMgr::OnDestroy() {
  // Cleared only while it still names this object, so a newer map that took the pointer in its own
  // Awake keeps it.
  if (_stageInfoMgr == this) _stageInfoMgr = nullptr;
}

// --- building ---

void StageInfoMgr::CreatStageBn() {
  if (_built) {
    Log::Warn("Stage map: already built in this lobby; not built again");
    return;
  }
  _built = true;
  for (int g = 0; g < stages::kGroupCount; ++g) BuildPage(g);
  if (auto* words = WordDataLoad::_wordDataLoad) words->_allStageMinMaxWordInputEnd = true;
  ArrayBnInfinitePage();
  StageClearRate();
  CheckUnLockStageGroup();
}

// The words and stars in the result are references to members, so what BuildPage adds to
// page.stars is what StageClearRate later reads.
StageInfoMgr::Page StageInfoMgr::PageOf(int group) {
  switch (group) {
    case 0:
      return {_panelSelectStagePageA.Get(), _bnstageInfoA.Get(), _infiniteDunWordNumA,
              _stageclearCountA};
    case 1:
      return {_panelSelectStagePageB.Get(), _bnstageInfoB.Get(), _infiniteDunWordNumB,
              _stageclearCountB};
    case 2:
      return {_panelSelectStagePageC.Get(), _bnstageInfoC.Get(), _infiniteDunWordNumC,
              _stageclearCountC};
    default:
      return {_panelSelectStagePageD.Get(), _bnstageInfoD.Get(), _infiniteDunWordNumD,
              _stageclearCountD};
  }
}

void StageInfoMgr::BuildPage(int group) {
  Page page = PageOf(group);
  if (!page.panel || !page.templateButton) {
    Log::Error("Stage map: page {} has no panel or button template", group);
    return;
  }
  SceneTree& tree = Engine::Current().Tree();
  WordDataLoad* database = WordDataLoad::_wordDataLoad;
  float x = kFirstX, y = kFirstY;
  // Here w only counts out the stages, one per kWordsPerStage words; the range a button carries
  // comes from its number _i through StageWords.
  for (int w = page.words[0]; w < page.words[1]; w += stages::kWordsPerStage) {
    SceneObject* bn = tree.Instantiate(*page.templateButton, page.panel);
    bn->SetLocalScale({1, 1, 1});
    bn->SetLocalPosition({x, y, 0});
    if (auto* info = bn->GetComponent<BN_StageInfo>()) {
      info->_stageNum = _i;
      info->_stageClear = keys::StageKey(_i).Get();
      if (info->_stageClear > 0) page.stars += static_cast<float>(info->_stageClear);
      const stages::WordRange words = stages::StageWords(_i);
      info->_minWordNum = words.min;
      info->_maxWordNum = words.max;
      if (database) {
        database->InputWordMinInStage(_i, info->_minWordNum);
        database->InputWordMaxInStage(_i, info->_maxWordNum);
      }
    }
    bn->SetName("Bn_Stage_" + std::to_string(_i));
    bn->SetActive(true);
    ++_i;
    if (x + kColumnStep > kRowEndX) {
      x = kFirstX;
      y -= kRowStep;
    } else {
      x += kColumnStep;
    }
  }
}

void StageInfoMgr::ArrayBnInfinitePage() {
  // The keys are opened before the second loop reads them, so a dungeon earned since the last
  // build already has its open state in _stageClear when drawn. One cleared group is enough to
  // hide the page's single lock icon.
  for (int k = 0; k < stages::kGroupCount; ++k) {
    if (keys::StageKey(stages::kGroupLastStage[k]).Get() > 0) {
      keys::InfiniteDungeonKey(k).Set(keys::kStageOpen);
      SetActive(_iconLockStage[kInfiniteLockIcon], false);
    }
  }
  for (int k = 0; k < stages::kGroupCount; ++k) {
    SceneObject* obj = _infiniteDunBn[k].Get();
    auto* bn = obj ? obj->GetComponent<BN_InfiniteDungeonInfo>() : nullptr;
    if (!bn) {
      Log::Error("Stage map: infinite-dungeon button {} is missing", k);
      continue;
    }
    bn->_stageNum = stages::kInfiniteDungeonBase + k;
    bn->_stageClear = keys::InfiniteDungeonKey(k).Get();
    const stages::WordRange words = stages::InfiniteDungeonWords(bn->_stageNum);
    bn->_minWordNum = words.min;
    bn->_maxWordNum = words.max;
    bn->_stageScore = keys::InfiniteDungeonScoreKey(k).Get();
    bn->Draw();
  }
}

void StageInfoMgr::StageClearRate() {
  const float stars[] = {_stageclearCountA, _stageclearCountB, _stageclearCountC,
                         _stageclearCountD};
  for (int g = 0; g < stages::kGroupCount; ++g) {
    const std::array<int, 2>& words = PageOf(g).words;
    const int count = (words[1] - words[0]) / stages::kWordsPerStage;
    // Three stars per stage make 100%: 45 stars over 30 stages give 45 / 90 * 100 = 50.
    const float rate = stars[g] / static_cast<float>(count * 3) * 100;
    if (auto* label = _labelStageClearRate[g].Get()) label->SetText(FormatFixed0(rate) + "%");
  }
}

void StageInfoMgr::CheckUnLockStageGroup() {
  for (int g = 0; g < keys::kStageGroupLockCount; ++g) ShowGroupOpen(g, keys::StageGroupLockKey(g).Get() > 0);
}

void StageInfoMgr::ShowGroupOpen(int group, bool open) {
  SetActive(_iconLockStage[group], !open);
  SetActive(_boxLockStage[group], !open);
  if (auto* label = _labelStageClearRate[group + 1].Get()) label->Object()->SetActive(open);
}

// --- buying a group ---

void StageInfoMgr::UnLockStage(int _stage) {
  if (_stage < 0 || _stage >= keys::kStageGroupLockCount) {
    Log::Error("Stage map: there is no stage group {} to buy", _stage);
    return;
  }
  if (keys::StageGroupLockKey(_stage).Get() > 0) {
    Log::Info("Stage map: stage group {} is open already; nothing is bought", _stage);
    return;
  }
  IntroMgr* lobby = IntroMgr::_introMgr;
  if (!lobby) {
    Log::Error("Stage map: no lobby controller to pay the stage group with");
    return;
  }
  if (lobby->_myRuby < kGroupPrice) {
    lobby->Object()->SendMessage("ShowWarningMessage", std::string(kNoRubyMessage));
    return;
  }
  {
    keys::Transaction buying;  // the rubies and the open group are saved together
    lobby->SpendRuby(kGroupPrice);
    keys::StageGroupLockKey(_stage).Set(1);
  }
  ShowGroupOpen(_stage, true);
  lobby->Object()->SendMessage("ShowInfoMessage", std::string(kUnlockedMessage));
  lobby->EffectSoundPlay(Sfx::Unlock);
}

}  // namespace qm
