#pragma once
// The lobby's other panels: the options panel with its switches, languages and links, the
// alphabet pre-lesson, the back key's pause panel and the three message boxes. Each waits off
// screen and glides in when opened (the message boxes jump).
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm {
class PreLessonMgr;
}

namespace qm::lobbyscene {

// "Panel_Option" with "SoundMgr", "RomanizationMgr", "OptionMgr" and "NotificationMgr".
eng::SceneObject* BuildOptionPanel(eng::SceneObject* screen, const LobbyControllers& c);
// "Panel_PreLesson" with its chart and its controller "PreLessonMgr", whose arrow is `arrow`.
struct PreLessonPanel {
  eng::SceneObject* root;
  PreLessonMgr* lesson;
};
PreLessonPanel BuildPreLessonPanel(eng::SceneObject* screen, const LobbyControllers& c,
                                   eng::SceneObject* arrow);
// "Panel_Pause": keep playing or quit.
void BuildPausePanel(eng::SceneObject* screen, const LobbyControllers& c);
// "WarningMessage", "InfoMessage" and "InfoMessageLvUp", parked on the right.
void BuildMessageBoxes(eng::SceneObject* screen);

}  // namespace qm::lobbyscene
