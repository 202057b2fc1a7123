/*
 * Assembles the pieces that lobby pages have in common. A click on an opener or a close control
 * does two independent things: `BN_SpringPosition` moves the panel, and a `BackKeyMgr` handler
 * records the new state. Close controls are also declared to `BackKeyMgr` by name, so the back key
 * has a control to close with.
 */
#include "game/scenes/LobbyKit.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/SpringPosition.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/ListScroll.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/BN_SpringPosition.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

SceneObject* PanelRoot(SceneObject* screen, const std::string& name, const std::string& sprite,
                       Color tint, Vec3 parked) {
  SceneObject* panel = Image(screen, name, sprite, parked, tint);
  // The mover's target is the screen's centre; enabled from the start, it would pull the panel in
  // as soon as the lobby opens.
  panel->AddComponent<SpringPosition>(Vec3{0, 0, 0})->SetEnabled(false);
  return panel;
}

// The target is kept on the button, so an opener and a close control can send the same panel to
// different places.
void Slides(SceneObject* button, SceneObject* panel, Vec3 to) {
  auto* slide = button->AddComponent<BN_SpringPosition>();
  slide->_moveTarget = panel;
  slide->_moveTargetPosition = to;
}

void Opens(SceneObject* opener, SceneObject* panel, BackKeyMgr& keys, LobbyState state) {
  Slides(opener, panel, {0, 0, 0});
  Clicks(opener).OnClick(&keys, BackKeyMgr::StateHandlerOf(state));
}

namespace {

// Only the part both `CloseButton` versions share; the back key's state and declaration are left
// to them.
SceneObject* RoundClose(SceneObject* parent, const std::string& name, Vec3 at, SceneObject* panel,
                        Vec3 parked) {
  SceneObject* close = ButtonImage(parent, name, "Bn_Close", at);
  Slides(close, panel, parked);
  return close;
}

}  // namespace

SceneObject* CloseButton(SceneObject* parent, const std::string& name, Vec3 at, SceneObject* panel,
                         Vec3 parked, BackKeyMgr& keys, LobbyState state) {
  SceneObject* close = RoundClose(parent, name, at, panel, parked);
  Clicks(close).OnClick(&keys, &BackKeyMgr::GameStateChangeMain);
  // The same `name` that was given to the control; a different one would leave the back key
  // without its control.
  keys.DeclarePanel(state, name);
  return close;
}

SceneObject* CloseButton(SceneObject* parent, const std::string& name, Vec3 at, SceneObject* panel,
                         Vec3 parked, BackKeyMgr& keys, bool BackKeyMgr::*flag,
                         BackKeyMgr::StateHandler off) {
  SceneObject* close = RoundClose(parent, name, at, panel, parked);
  Clicks(close).OnClick(&keys, off);
  keys.DeclarePopup(flag, name);
  return close;
}

// The caption is as wide as the step between slots (116), so neighbours do not overlap. For
// `MiniGame`, index 8, the column is 2 and the row 1, which gives x = (2 - 2.5) * 116 = -58 and y
// = -460. The click is left to the caller.
SceneObject* FeatureButton(SceneObject* menu, const std::string& name, const std::string& sprite,
                           const Tr& caption, FeatureSlot slot) {
  SceneObject* button = ButtonImage(menu, name, sprite, FeatureSlotAt(slot));
  Text(button, "Label_" + name, caption, {0, kFeatureCaptionY}, kFeatureSpacing, 28,
       Title(22));
  return button;
}

SceneObject* PageHeader(SceneObject* panel, const std::string& suffix, const Tr& title) {
  SceneObject* header = Image(panel, "Header_" + suffix, "Lobby_PageHeader", {0, 565});
  // Shifted left by 30, the title spans -290 to 230 and leaves the right end free for a close
  // control.
  Text(header, "Label_Title_" + suffix, title, {-30, 0}, 520, 70, Title(46));
  return header;
}

SceneObject* PageFooter(SceneObject* panel, const std::string& suffix) {
  // Above the bottom banner, which takes the last 100 units of the screen.
  return Image(panel, "Footer_" + suffix, "Lobby_PageFooter", {0, -480});
}

void ScrollArrows(SceneObject* footer, const std::string& suffix, ListScroll* list) {
  SceneObject* up = ButtonImage(footer, "Bn_ScrollUp_" + suffix, "Bn_ScrollUp", {-90, 0});
  Clicks(up).OnClick(list, &ListScroll::ScrollUp);
  SceneObject* down = ButtonImage(footer, "Bn_ScrollDown_" + suffix, "Bn_ScrollDown", {90, 0});
  Clicks(down).OnClick(list, &ListScroll::ScrollDown);
}

}  // namespace qm::lobbyscene
