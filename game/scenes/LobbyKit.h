#pragma once
// Builders the parts of the lobby scene share: panels that wait off screen and glide in,
// the controls that open and close them, and their headers.
#include <string>

#include "engine/core/Math.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/scenes/LobbyLayout.h"
#include "game/scenes/SceneKit.h"

namespace eng {
class SceneObject;
}

namespace qm {
class ApMgr;
class IntroMgr;
class ListScroll;
class StageInfoMgr;
}  // namespace qm

namespace qm::lobbyscene {

// The lobby's controllers, made first, for the builders to wire their controls to.
struct LobbyControllers {
  IntroMgr* intro;
  StageInfoMgr* stageMap;
  BackKeyMgr* backKey;
  ApMgr* energy;
};

using LobbyState = BackKeyMgr::GameState;

// The name of stage group g (0 to 3), "Level 1" to "Level 4": texts 9 to 12.
inline kit::Tr LevelName(int group) {
  return {9 + group, "Level " + std::to_string(group + 1)};
}

// A full-screen panel parked at `parked` with a disabled spring mover; `sprite` and `tint`
// draw its backdrop.
eng::SceneObject* PanelRoot(eng::SceneObject* screen, const std::string& name,
                            const std::string& sprite, eng::Color tint, eng::Vec3 parked);
// A click on `button` glides `panel` to `to`.
void Slides(eng::SceneObject* button, eng::SceneObject* panel, eng::Vec3 to);
// A click on `opener` glides `panel` in and puts the lobby into `state`.
void Opens(eng::SceneObject* opener, eng::SceneObject* panel, BackKeyMgr& keys, LobbyState state);
// The round close control "name" at `at` under parent of the panel that the lobby `state`
// stands for: glides `panel` back to `parked`, returns the lobby to Main, and is what the
// back key closes the panel with.
eng::SceneObject* CloseButton(eng::SceneObject* parent, const std::string& name, eng::Vec3 at,
                              eng::SceneObject* panel, eng::Vec3 parked, BackKeyMgr& keys,
                              LobbyState state);
// The same for a popup that `flag` stands for; the control clears it through `off`.
eng::SceneObject* CloseButton(eng::SceneObject* parent, const std::string& name, eng::Vec3 at,
                              eng::SceneObject* panel, eng::Vec3 parked, BackKeyMgr& keys,
                              bool BackKeyMgr::*flag, BackKeyMgr::StateHandler off);
// A round feature opener of the lobby screen at its slot, with its caption under it
// ("Label_" + name).
eng::SceneObject* FeatureButton(eng::SceneObject* menu, const std::string& name,
                                const std::string& sprite, const kit::Tr& caption,
                                FeatureSlot slot);
// A page's title bar across the top of the screen, opaque so the list scrolls under it.
eng::SceneObject* PageHeader(eng::SceneObject* panel, const std::string& suffix,
                             const kit::Tr& title);
// A page's bar across the bottom of the screen; the scroll arrows of a long list go on it.
eng::SceneObject* PageFooter(eng::SceneObject* panel, const std::string& suffix);
// The two arrows that scroll `list`, named "Bn_ScrollUp_" and "Bn_ScrollDown_" + suffix.
void ScrollArrows(eng::SceneObject* footer, const std::string& suffix, ListScroll* list);

}  // namespace qm::lobbyscene
