#pragma once
// Shared set-up of the mailbox, letter and calendar scenarios: the real lobby, the post files
// the downloader would hand the mailbox, and the lobby's amounts and effect sounds.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/core/LoadDataFromWeb.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {

class EventsTest : public LobbyTest {
 protected:
  // One post element; every attribute is given as the file writes it.
  struct PostRow {
    std::string element;  // "Post_3"
    std::string id = "1", kind = "1", name = "Gift", info = "A gift", reward = "100",
                userId = "";
  };
  static std::string Element(const PostRow& p) {
    return "  <" + p.element + " Id=\"" + p.id + "\" Kind=\"" + p.kind + "\" Name=\"" + p.name +
           "\" Info=\"" + p.info + "\" Reward=\"" + p.reward + "\" UserId=\"" + p.userId +
           "\" />\n";
  }
  // A post at index i with id, kind and reward.
  static std::string Post(int i, int id, int kind = 1, int reward = 100,
                          const std::string& userId = "") {
    PostRow row;
    row.element = "Post_" + std::to_string(i);
    row.id = std::to_string(id);
    row.kind = std::to_string(kind);
    row.reward = std::to_string(reward);
    row.name = "Post " + std::to_string(id);
    row.info = "Body " + std::to_string(id);
    row.userId = userId;
    return Element(row);
  }
  // A post file of the rows, with a Version element unless `version` is null.
  static std::string PostFile(const std::string& rows, const char* version = "1.0.0") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
    if (version) xml += "  <Version Version=\"" + std::string(version) + "\" />\n";
    return xml + rows + "</rows>\n";
  }
  // Hands the mailbox a post file, as the downloader does.
  void DeliverPosts(const std::string& text) {
    eng::SceneObject* mailbox = tree.Find(LoadDataFromWeb::kMailboxObject);
    ASSERT_NE(mailbox, nullptr) << "the lobby has no mailbox";
    mailbox->SendMessage("CallPost", text);
    Frames(1);  // the entries wake
  }

  // Records every write and commit of the store from now on, in order.
  std::vector<std::string>& RecordStoreWrites() {
    Store().SetWriteObserver(
        [this](std::string_view key) { _storeEvents.push_back("write " + std::string(key)); });
    Store().SetCommitObserver([this](std::string_view key, const eng::PrefStore::Value&) {
      _storeEvents.push_back("commit " + std::string(key));
    });
    return _storeEvents;
  }

  int Gold() { return Store().GetInt("MyGold"); }
  int Rubies() { return Store().GetInt("MyRuby"); }
  int Energy() { return Store().GetInt("UserAp"); }
  // Effect sounds the lobby controller has started.
  int EffectsPlayed() const {
    auto* audio = Get<eng::AudioSource>("IntroMgr");
    return audio ? audio->PlayCount() : -1;
  }
  std::string LastEffect() const {
    auto* audio = Get<eng::AudioSource>("IntroMgr");
    return audio ? audio->ClipPath() : "";
  }
  // The information box's text while it shows; "" while it waits off screen.
  std::string InfoShown() const {
    eng::SceneObject* box = tree.FindAny("InfoMessage");
    if (!box || box->LocalPosition().x != 0) return "";
    return Text("LabelInfoMessage");
  }

 private:
  std::vector<std::string> _storeEvents;
};

}  // namespace qm::test
