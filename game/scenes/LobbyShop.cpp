/*
 * Builds the shop page from a table of offers. Each table row becomes a clickable bar whose click
 * calls the ShopMgr method named in that row, while the opener and the close button report to the
 * back key under LobbyState::Shop. The labels are created with English texts, and the last step
 * replaces them by object name, so the names made in BuildOffer and the list at the end of
 * BuildShop must match.
 */
#include "game/scenes/LobbyShop.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/AdsGetGold.h"
#include "game/lobby/ShopMgr.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// With this offset the first offer's centre, 130 on the plate, lies at 115 on the screen.
constexpr Vec3 kPlateAt{0, -15};
// Plate coordinates. The offers start below the band where the lobby's message boxes show
// (y = 195 to 345 on the screen), so that the box a purchase shows never covers an offer.
constexpr float kTitleY = 414, kNoteY = 262, kFirstOfferY = 130, kOfferStep = 130;
constexpr Color kRubyTag = kRuby, kVideoTag = kBlue;

// One offer as data. `control` names the row and ends the names of its parts, so it must be unique
// within the shop.
struct OfferRow {
  const char* control;
  const char* icon;
  const char* title;
  const char* detail;
  const char* price;  // rubies; null: a video
  void (ShopMgr::*handler)();
};

// Listed from top to bottom. Amounts and prices are display text: the handler is called without
// them, so changing a number here does not change what is bought or paid.
constexpr OfferRow kOffers[] = {
    {"Bn_BuyApByRuby", "Icon_EnergyLarge", "10 Energy", "Enter ten more stages", "10",
     &ShopMgr::CallBuyApByRuby},
    {"Bn_BuyGoldA", "Icon_GoldLarge", "10,000 Gold", "For heroes and level-ups", "30",
     &ShopMgr::CallBuyGoldA},
    {"Bn_BuyGoldB", "Icon_GoldPile", "150,000 Gold", "A heap of gold", "300",
     &ShopMgr::CallBuyGoldB},
    {"Bn_GetFreeRuby", "Icon_RubyLarge", "3 Rubies", "Watch a short video", nullptr,
     &ShopMgr::CallGetFreeRuby},
    {"Bn_GetFreeAp", "Icon_RubyLarge", "3 Rubies", "Watch a partner's video", nullptr,
     &ShopMgr::CallGetFreeAp},
};

// Builds one offer centred at `y`. A null price selects the blue tag, the video icon and "Free";
// otherwise the tag is ruby coloured and shows the price. The whole row takes the click, not just
// the tag.
void BuildOffer(SceneObject* plate, const OfferRow& o, float y, ShopMgr* shop) {
  const std::string name = o.control;
  SceneObject* row = ButtonImage(plate, name, "Lobby_ShopRow", {0, y});
  Image(row, "Icon_" + name, o.icon, {-212, 0});
  Text(row, "Label_" + name, o.title, {-28, 18}, 250, 44, Strong(34, kInk, Label::Align::Left));
  Text(row, "Label_Detail_" + name, o.detail, {-28, -24}, 250, 34,
       Body(22, kMutedInk, Label::Align::Left));
  SceneObject* tag = Image(row, "Tag_" + name, "Lobby_PriceTag", {186, 0}, o.price ? kRubyTag : kVideoTag);
  Image(tag, "Icon_Tag_" + name, o.price ? "Icon_Ruby" : "Icon_Video", {-40, 0});
  Text(tag, "Label_Tag_" + name, o.price ? o.price : "Free", {22, 0}, 84, 40, Title(28));
  Clicks(row).OnClick(shop, o.handler);
}

}  // namespace

void BuildShop(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  SceneTree& tree = screen->Tree();
  // Created before the offers, because their clicks are bound to this object.
  auto* shop = tree.Create("ShopMgr")->AddComponent<ShopMgr>();
  tree.Create("AdsGetGold")->AddComponent<AdsGetGold>();

  SceneObject* panel = PanelRoot(screen, "Panel_Shop", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_Shop", "Lobby_TallPlate", kPlateAt);
  Text(plate, "Label_ShopTitle", "Shop", {0, kTitleY}, 400, 70, Strong(46));
  CloseButton(plate, "Bn_Close_Shop", {262, kTitleY + 6}, panel, kParkedRight, *c.backKey,
              LobbyState::Shop);
  Text(plate, "Label_ShopNote", "Rubies buy energy and gold.\nA video gives you rubies for free.",
       {0, kNoteY}, 540, 90, Body(28, kMutedInk));
  // Five offers give the centres 130, 0, -130, -260 and -390; a sixth would lie at -520.
  float y = kFirstOfferY;
  for (const OfferRow& o : kOffers) {
    BuildOffer(plate, o, y, shop);
    y -= kOfferStep;
  }
  SceneObject* open = FeatureButton(menu, "Bn_Open_Shop", "Bn_Shop", Tr{2, "Shop"}, FeatureSlot::Shop);
  Opens(open, panel, *c.backKey, LobbyState::Shop);
  // Runs after the rows exist, as it addresses labels by name. Both video offers give "3 Rubies"
  // and share text 158; the ruby prices are bare numbers and need no entry.
  TranslateNamed(panel, {{"Label_ShopTitle", 2},
                         {"Label_ShopNote", 161},
                         {"Label_Bn_BuyApByRuby", 152},
                         {"Label_Detail_Bn_BuyApByRuby", 153},
                         {"Label_Bn_BuyGoldA", 154},
                         {"Label_Detail_Bn_BuyGoldA", 155},
                         {"Label_Bn_BuyGoldB", 156},
                         {"Label_Detail_Bn_BuyGoldB", 157},
                         {"Label_Bn_GetFreeRuby", 158},
                         {"Label_Detail_Bn_GetFreeRuby", 159},
                         {"Label_Tag_Bn_GetFreeRuby", 62},
                         {"Label_Bn_GetFreeAp", 158},
                         {"Label_Detail_Bn_GetFreeAp", 160},
                         {"Label_Tag_Bn_GetFreeAp", 62}});
}

}  // namespace qm::lobbyscene
