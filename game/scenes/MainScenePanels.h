#pragma once
// The panels of the battle scene, each built under the screen root and wired to the battle
// controller: they start off screen and move as the controller or their buttons say.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"
#include "game/scenes/SceneKit.h"

namespace qm {
class SystemMgr;
}

namespace qm::mainscene {

// The battle's colours.
inline constexpr eng::Color kInk = eng::Color::Hex(0x24263a);  // text on light buttons and cards
inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kGold = eng::Color::Hex(0xffd166);
inline constexpr eng::Color kRed = eng::Color::Hex(0xef476f);
inline constexpr eng::Color kGreen = eng::Color::Hex(0x06d6a0);

// Bold text with a dark outline, readable over the arena and the cards' headers.
kit::TextStyle Outlined(int size, eng::Color color);

// "Panel_Result" with its groups, labels and departures; returns the three star objects
// (hidden) that the controller shows one by one.
std::vector<eng::ObjRef> BuildResultPanel(eng::SceneObject* screen, SystemMgr* battle);
// "Panel_PreResult": the game-over panel with its three comeback choices.
void BuildGameOverPanel(eng::SceneObject* screen, SystemMgr* battle);
// "Panel_NextStageInfo": the next stage's words with their five speaking entries, its start
// control and its close control "Bn_Close_NextStageInfo" (back to the result).
void BuildNextStagePanel(eng::SceneObject* screen, SystemMgr* battle);
// "Panel_Pause": resume, back to the lobby ("Bn_PauseGoLobby") and quit; returned for the
// pause button to slide in.
eng::SceneObject* BuildPausePanel(eng::SceneObject* screen, SystemMgr* battle);
// "Panel_RatePopup" and its controller "RatePopupMgr".
void BuildRatePrompt(eng::SceneTree& tree, eng::SceneObject* screen, SystemMgr* battle);
// "WarningMessage", parked out of view at (1500, 310).
void BuildWarningBox(eng::SceneObject* screen);

}  // namespace qm::mainscene
