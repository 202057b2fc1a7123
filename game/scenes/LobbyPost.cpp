/*
 * Builds the mailbox: its opener with the badge, the page that slides in from the right, and the
 * controller that gets them. The page starts with an empty list node, a note for an empty mailbox
 * and one hidden entry that serves as the template. BuildPost first creates these objects and then
 * stores them in PostMgr's fields, so a part added for the controller must exist before that last
 * step. The controllers in `c` must already be built, since their objects are passed on here.
 */
#include "game/scenes/LobbyPost.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "game/core/LoadDataFromWeb.h"
#include "game/events/PostItem.h"
#include "game/events/PostMgr.h"
#include "game/lobby/ApMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/lobby/ListScroll.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// The badge sits on the opener's upper right rim.
constexpr Vec3 kBadgeAt{32, 32};
// The list starts below the page's header: its first entry (at -28 in the list) is centred
// at y = 382, and an entry is fully in view down to the footer while its centre is at or
// above -335 on screen, -745 in the list.
constexpr Vec3 kListAt{0, 410};
constexpr float kLowestShownEntry = -745;
// Two entry spacings a step, so the list moves by whole entries.
constexpr float kScrollStep = 2 * PostMgr::kEntrySpacing;
constexpr Vec3 kEmptyNoteAt{0, 250};

// --- one entry, 640 x 170: the reward on the left, the texts, the receive marker ---
constexpr Vec3 kIconSlotAt{-236, 18};
constexpr Vec3 kRewardAt{-236, -47};
// Positions are centres, so the texts run from -10 - 158 = -168 to 148. The name covers y = 24 to
// 64 and the info -65 to 21, which keeps the two apart.
constexpr float kTextsX = -10, kTextsWidth = 316;
constexpr Vec3 kNameAt{kTextsX, 44};
constexpr Vec3 kInfoAt{kTextsX, -22};
constexpr Vec3 kMarkerAt{234, 0};

// The index is the reward slot in PostItem::_rewardIcon, so the order matters. If kIconSlots grew
// without a new name here, the extra element would be null.
constexpr const char* kRewardIcons[PostItem::kIconSlots] = {"Icon_PostNotice", "Icon_PostGold",
                                                           "Icon_PostRuby", "Icon_PostEnergy"};

SceneObject* BuildEntryTemplate(SceneObject* panel, const LobbyControllers& c) {
  SceneObject* entry = Hidden(ButtonImage(panel, "PostItemTemplate", "Lobby_PostEntry", {}));
  auto* item = entry->AddComponent<PostItem>();
  SceneObject* slot = Image(entry, "PostIconSlot", "Icon_PostSlot", kIconSlotAt);
  // The pictures share the slot's centre and start hidden; PostItem gets them by index to show the
  // fitting one.
  for (int s = 0; s < PostItem::kIconSlots; ++s) {
    item->_rewardIcon[s] =
        Hidden(Image(slot, "Icon_Reward_" + std::to_string(s), kRewardIcons[s], {}));
  }
  item->_labelReward =
      Text(entry, "Label_Reward", "", kRewardAt, 150, 34, Fitting(Strong(26, kDeepGold)))
          ->GetComponent<Label>();
  item->_labelItemName =
      Text(entry, "Label_ItemName", "", kNameAt, kTextsWidth, 40,
           Fitting(Strong(28, kInk, Label::Align::Left)))
          ->GetComponent<Label>();
  item->_labelItemInfo =
      Text(entry, "Label_ItemInfo", "", kInfoAt, kTextsWidth, 86,
           Body(22, kMutedInk, Label::Align::Left))
          ->GetComponent<Label>();
  // The marker is a plain image; the click is taken by the whole entry below.
  SceneObject* marker = Image(entry, "Bn_GetReward", "Lobby_PostGet", kMarkerAt, kGreen);
  Text(marker, "Label_GetReward", "Get", {}, 100, 44, Title(30));
  item->_bnGetReward = marker;
  item->_lobbyController = c.intro->Object();
  item->_energyController = c.energy->Object();
  Clicks(entry).OnClick(item, &PostItem::OnClick);
  return entry;
}

}  // namespace

void BuildPost(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  SceneObject* open = FeatureButton(menu, "Bn_Open_Post", "Bn_Post", Tr{4, "Mailbox"}, FeatureSlot::Post);
  SceneObject* badge = Hidden(Image(open, "Icon_PostBadge", "Icon_PostBadge", kBadgeAt));

  SceneObject* panel = PanelRoot(screen, "Panel_Post", "Lobby_PageBackdrop", {}, kParkedRight);
  SceneObject* empty = Text(panel, "Label_PostEmpty", "No mail for now.\nCome back later!",
                            kEmptyNoteAt, 560, 120, Body(30, kMutedInk));
  SceneObject* list = Node(panel, "Panel_ScrollView_Post", kListAt);
  auto* scroll = list->AddComponent<ListScroll>();
  scroll->_step = kScrollStep;
  scroll->_lowestShown = kLowestShownEntry;
  SceneObject* entry = BuildEntryTemplate(panel, c);
  // Header and footer come after the list among the panel's children, so they are drawn over
  // entries that scroll beneath them.
  SceneObject* header = PageHeader(panel, "Post", Tr{4, "Mailbox"});
  CloseButton(header, "Bn_Close_Post", {300, 0}, panel, kParkedRight, *c.backKey,
              &BackKeyMgr::_isPost, &BackKeyMgr::GameStateChangePostOff);
  ScrollArrows(PageFooter(panel, "Post"), "Post", scroll);

  // Opening takes both lines: one moves the page, the other tells the back key that the mailbox is
  // open.
  Slides(open, panel, {0, 0, 0});
  Clicks(open).OnClick(c.backKey, &BackKeyMgr::GameStateChangePostOn);

  // The object's name comes from the downloader's own constant, so both sides agree on it.
  auto* mailbox = Node(panel, LoadDataFromWeb::kMailboxObject)->AddComponent<PostMgr>();
  mailbox->_panelPost = list;
  mailbox->_postSlotObj = entry;
  mailbox->_postIcon = badge;
  mailbox->_emptyNote = empty;
  mailbox->_lobbyController = c.intro->Object();
  TranslateNamed(panel, {{"Label_GetReward", 23}, {"Label_PostEmpty", 181}});
}

}  // namespace qm::lobbyscene
