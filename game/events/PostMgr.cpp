/*
 * Turns the text of a post file into entries in the mailbox list and counts how many wait.
 * ReadPostFile parses, sorts and validates without touching the scene; CallPost then filters the
 * posts, has PlaceEntry copy the template for those that remain, and afterwards deals with the
 * version and the badge. A received entry finds the mailbox through the static _postMgr and sends
 * ConfirmPost, which lowers the count until the badge goes out. Start zeroes that count, so it has
 * to run before CallPost.
 */
#include "game/events/PostMgr.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/PlayerKeys.h"
#include "game/events/PostItem.h"
#include "game/events/TextNumber.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

PostMgr* PostMgr::_postMgr = nullptr;

namespace {

constexpr std::string_view kPostElement = "Post_";

// The index i of an element named "Post_<i>" (i written without leading zeros, below 1000);
// nothing for any other name.
std::optional<int> PostIndexOf(std::string_view name) {
  if (!name.starts_with(kPostElement)) return std::nullopt;
  const std::string_view digits = name.substr(kPostElement.size());
  // Three digits at most keep the index below 1000 and the arithmetic below free of overflow; the
  // leading-zero test gives each index one spelling, so Post_7 is read and Post_07 is not.
  if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == '0')) {
    return std::nullopt;
  }
  int index = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "42" the index goes 0, 4, 42.
    index = index * 10 + (c - '0');
  }
  return index;
}

// Reads one post element; the text of what is wrong with it when it does not read.
std::optional<std::string> ReadPost(const pugi::xml_node& node, PostMgr::Post& post) {
  // Presence is checked first: pugixml returns empty text for a missing attribute, which could not
  // be told from one that is present but empty.
  for (const char* name : {"Id", "Kind", "Name", "Info", "Reward", "UserId"}) {
    if (!node.attribute(name)) return std::string("it has no ") + name;
  }
  const struct {
    const char* name;
    int* into;
  } numbers[] = {{"Id", &post.id}, {"Kind", &post.kind}, {"Reward", &post.reward}};
  for (const auto& number : numbers) {
    const std::optional<int> value = ParseWholeNumber(node.attribute(number.name).value());
    if (!value) {
      return std::string("its ") + number.name + " \"" + node.attribute(number.name).value() +
             "\" is not a whole number";
    }
    *number.into = *value;
  }
  post.name = node.attribute("Name").value();
  post.info = node.attribute("Info").value();
  post.userId = node.attribute("UserId").value();
  // No text means the post was read; the caller tests for a problem, not for a value.
  return std::nullopt;
}

}  // namespace

PostMgr::PostMgr() {
  Handle("CallPost", &PostMgr::CallPost);
  Handle("ConfirmPost", &PostMgr::ConfirmPost);
}

void PostMgr::Awake() {
  _postMgr = this;
}

void PostMgr::OnDestroy() {
  // Another mailbox's Awake may already have replaced the pointer, and then it must stay.
  if (_postMgr == this) _postMgr = nullptr;
}

void PostMgr::Start() {
  _dataCount = 0;
}

PostMgr::PostFile PostMgr::ReadPostFile(std::string_view text) {
  PostFile file;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    file.problem = std::string("the post file is not an XML document (") + parsed.description() +
                   ")";
    return file;
  }
  file.parsed = true;
  // One walk over the document: the posts with their index, the last version.
  struct Found {
    int index;
    pugi::xml_node node;
  };
  // The nodes are handles into doc and are valid only while it lives, so the posts copy their
  // texts out before this method returns.
  std::vector<Found> found;
  const pugi::xml_node rows = doc.child("rows");
  for (const pugi::xml_node& node : rows.children()) {
    if (node.type() != pugi::node_element) continue;
    const std::string_view name = node.name();
    if (name == "Version") {
      file.hasVersion = true;
      // A Version element without the attribute still counts, with an empty version.
      file.version = node.attribute("Version").value();
    } else if (const std::optional<int> index = PostIndexOf(name)) {
      found.push_back({*index, node});
    }
  }
  // By index; posts of one index keep their document order.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.index < b.index; });
  file.posts.reserve(found.size());
  for (const Found& f : found) {
    Post post;
    post.index = f.index;
    if (const std::optional<std::string> problem = ReadPost(f.node, post)) {
      file.problem = std::string(kPostElement) + std::to_string(f.index) + ": " + *problem;
      // The posts already read stay in the result with complete left false, which is how CallPost
      // tells a cut-short list from a whole one.
      return file;
    }
    file.posts.push_back(std::move(post));
  }
  file.complete = true;
  return file;
}

bool PostMgr::IsForThisPlayer(const Post& post) {
  return !PostItem::IsAddressed(post.kind) || keys::kUserId.Get() == post.userId;
}

void PostMgr::CallPost(std::string text) {
  const PostFile file = ReadPostFile(text);
  if (!file.parsed) {
    Log::Error("Mailbox: {}; nothing is listed", file.problem);
    return;
  }
  float y = kFirstEntryY;
  for (const Post& post : file.posts) {
    if (keys::PostKey(post.id).Has()) continue;  // received on this device
    if (!IsForThisPlayer(post)) continue;          // takes no place in the list
    if (!PlaceEntry(post, y)) continue;
    ++_dataCount;
    // Only a placed entry moves the position on, so filtered posts leave no gap: entries stand at
    // -28, -218, -408.
    y -= kEntrySpacing;
  }
  if (!file.complete) {
    Log::Error("Mailbox: the post file stops at {}; the posts after it are not read",
               file.problem);
    return;
  }
  if (file.hasVersion) _gameVersion = file.version;
  if (!CheckGameVersion(_gameVersion) && Application::Platform() == "Android") {
    if (SceneObject* lobby = _lobbyController.Get()) {
      lobby->SendMessage("ShowInfoMessage", std::string(kVersionMessage));
    } else {
      Log::Info("Mailbox: no lobby controller to show the version message");
    }
  }
  if (_dataCount > 0) SetActive(_postIcon, true);
}

bool PostMgr::PlaceEntry(const Post& post, float y) {
  const SceneObject* slot = _postSlotObj.Get();
  SceneObject* list = _panelPost.Get();
  // The template is checked for its PostItem before copying, so the component fetched from the
  // copy can be used without a test.
  if (!slot || !list || !slot->GetComponent<PostItem>()) {
    Log::Error("Mailbox: no entry template or list; post {} is not shown", post.id);
    return false;
  }
  SceneObject* entry = Engine::Current().Tree().Instantiate(*slot, list);
  entry->SetName(kEntryPrefix + std::to_string(post.index));
  entry->SetLocalPosition({0, y, 0});
  entry->SetLocalScale({1, 1, 1});
  auto* item = entry->GetComponent<PostItem>();
  item->_postId = post.id;
  item->_postKind = post.kind;
  item->_postName = post.name;
  item->_postInfo = post.info;
  item->_postReward = post.reward;
  item->_postUserId = post.userId;
  // Activated only after the fields are filled, since PostItem::Start builds its labels from them.
  entry->SetActive(true);
  SetActive(_emptyNote, false);
  return true;
}

void PostMgr::ConfirmPost() {
  --_dataCount;
  if (_dataCount <= 0) SetActive(_postIcon, false);
}

bool PostMgr::CheckGameVersion(const std::string& version) {
  return Application::Version() == version;
}

}  // namespace qm
