// The mailbox building its list from a post file of 200 posts in the real lobby: the file
// read in one pass, 200 entries copied from the template and placed, and their first frame
// (names, wrapped bodies, rewards, icons). It happens on the frame the download ends, so it
// must not be a hitch. Goal: at most 2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/InstallMgr.h"
#include "game/events/PostMgr.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LobbyScene.h"

namespace {

constexpr int kPosts = 200;

// Posts of every kind with bodies of a sentence or two, some for another player, and a
// version; indices run down the file in reverse, as an operator adding posts on top writes it.
std::string PostFileDocument() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
  xml += "  <Version Version=\"1.0.0\" />\n";
  static const int kKinds[] = {0, 1, 2, 3, 10, 11, 12, 13};
  for (int i = kPosts - 1; i >= 0; --i) {
    const int kind = kKinds[i % 8];
    xml += "  <Post_" + std::to_string(i) + " Id=\"" + std::to_string(1000 + i) + "\" Kind=\"" +
           std::to_string(kind) + "\" Name=\"Gift number " + std::to_string(i) +
           "\" Info=\"Thank you for learning with us every day. Here is a little something for "
           "the road.\" Reward=\"" +
           std::to_string(100 * (i + 1)) + "\" UserId=\"" + (i % 16 == 5 ? "Other" : "") +
           "\" />\n";
  }
  return xml + "</rows>\n";
}

void BM_MailboxList(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine{eng::EngineSetup{}};
  qm::RegisterGameScenes(engine.GetScenes());
  qm::InstallMgr install;
  install.FirstDataCreat();
  engine.GetScenes().Load(qm::kIntroSceneName);
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  eng::SceneTree& tree = engine.Tree();
  qm::PostMgr* mailbox = qm::PostMgr::_postMgr;
  eng::SceneObject* list = mailbox ? mailbox->_panelPost.Get() : nullptr;
  if (!list) {
    state.SkipWithError("the lobby has no mailbox");
    return;
  }
  const std::string file = PostFileDocument();
  for (auto _ : state) {
    mailbox->CallPost(file);
    tree.RunStarts();
    state.PauseTiming();
    if (list->ChildCount() == 0 || mailbox->_dataCount == 0) {
      state.SkipWithError("no entries were listed");
      break;
    }
    for (size_t i = 0; i < list->ChildCount(); ++i) tree.Destroy(list->Child(i));
    tree.FlushDestroyed();
    mailbox->_dataCount = 0;
    state.ResumeTiming();
  }
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_MailboxList)->Unit(benchmark::kMillisecond);

}  // namespace
