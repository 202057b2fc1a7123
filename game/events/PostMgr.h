#pragma once
// The mailbox: the lobby's downloader hands it the post file ("CallPost"); it lists every
// post this device has not received yet and that is meant for this player as an entry (a
// copy of the entry template), shows the badge on the lobby's mailbox button while any entry
// waits, and on Android tells a device whose version differs from the store's to update.
//
// The post file is read in one pass (ReadPostFile): its posts by index, Post_0 to Post_999,
// and those sharing an index in document order. A post with a missing attribute or a
// non-numeric Id, Kind or Reward ends the reading there: the entries before it stay, and
// neither the version message nor the badge follows.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class PostMgr : public eng::Behaviour {
 public:
  static constexpr int kPostIndexEnd = 1000;  // posts Post_0 .. Post_999 are read
  static constexpr float kFirstEntryY = -28;
  static constexpr float kEntrySpacing = 190;
  static constexpr const char* kEntryPrefix = "PostItem_";
  static constexpr const char* kVersionMessage =
      "The version in the store \nand current version is different.\nPlease, check the update.";

  PostMgr();

  static PostMgr* _postMgr;

  eng::ObjRef _panelPost;        // the scrolling list that receives the entries
  eng::ObjRef _postSlotObj;      // the entry template, a PostItem
  eng::ObjRef _postIcon;         // the waiting-mail badge on the mailbox button
  eng::ObjRef _emptyNote;        // shown while the list holds no entry
  eng::ObjRef _lobbyController;  // receives "ShowInfoMessage"
  std::string _gameVersion;      // the store's version, from the post file
  int _dataCount = 0;            // entries listed and not yet received

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Handler of "CallPost": builds the list from the post file's text.
  void CallPost(std::string text);
  // Handler of "ConfirmPost", sent by an entry as it is received.
  void ConfirmPost();
  // Whether the running application's version is `version`.
  static bool CheckGameVersion(const std::string& version);

  // --- the post file ---
  struct Post {
    int index = 0;  // the <i> of Post_<i>: orders the posts and names their entries
    int id = 0, kind = 0, reward = 0;
    std::string name, info, userId;
  };
  struct PostFile {
    bool parsed = false;     // the text is an XML document
    std::vector<Post> posts;  // in list order, up to the first post that does not read
    bool complete = false;   // every post read
    std::string problem;     // why the reading stopped
    bool hasVersion = false;
    std::string version;  // the Version attribute of the last Version element
  };
  static PostFile ReadPostFile(std::string_view text);

 private:
  // Whether the post goes to this player: kinds 11 to 13 only to the id they name.
  static bool IsForThisPlayer(const Post& post);
  // Copies the template for the post at y in the list; false when there is none to copy.
  bool PlaceEntry(const Post& post, float y);
};

}  // namespace qm
