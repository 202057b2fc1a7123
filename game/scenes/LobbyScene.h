#pragma once
// The lobby scene "Intro": the controller `IntroMgr` with the stage map, energy, back key,
// pre-lesson and options around it, laid out for the 720 x 1280 portrait screen (origin at
// the centre, y up). A top bar with the player id, gold, rubies, energy and the options
// button; the selected hero's display with its model, level, skill and three gauges; the
// openers of the four stage-group pages, the infinite dungeons and the alphabet pre-lesson;
// then the pages, the stage popup, the options, pre-lesson and pause panels and the message
// boxes, off screen until opened.
namespace eng {
class SceneTree;
}

namespace qm {

inline constexpr const char* kIntroSceneName = "Intro";

void BuildLobbyScene(eng::SceneTree& tree);

}  // namespace qm
