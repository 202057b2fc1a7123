// Keyboard play in the scenes beyond the lobby: the backup scene's forms filled in by typing
// where the focus is (Space types there, Tab leaves), the story's next button, and the
// princess event's.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/render/KeyboardFocus.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/TextInput.h"
#include "game/scenes/GameDataSaveScene.h"
#include "game/scenes/PrincessEventScene.h"
#include "game/scenes/StoryScene.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

class SceneKeyboardTest : public LobbyTest {
 protected:
  void Open(const char* scene) {
    engine.GetScenes().Load(scene);
    Frames(3);
  }
  void TabTo(const std::string& name) {
    if (Focused().empty()) Key(eng::Key::Tab);
    for (int i = 0; i < 100 && Focused() != name; ++i) Key(eng::Key::Tab);
    ASSERT_EQ(Focused(), name);
  }
  // What the window sends for a typed text: the keys and their characters.
  void Type(const std::string& text) {
    for (char c : text) {
      if (c == ' ') engine.GetInput().QueueKeyPress(eng::Key::Space);
      engine.GetInput().QueueText(std::string(1, c));
      Frames(1);
    }
  }
  std::string Value(const std::string& input) { return Get<eng::TextInput>(input)->Value(); }
};

TEST_F(SceneKeyboardTest, TheBackupFormsAreFilledInWhereTheFocusIs) {
  Open(kGameDataSaveSceneName);
  TabTo("Bn_ShowPanelDataSave");
  Key(eng::Key::Return);
  Run(1.5);
  TabTo("Input_SaveId");
  Type("ann lee");  // a blank is typed, not a press
  Key(eng::Key::Tab);
  EXPECT_EQ(Focused(), "Input_SavePw");
  Type("pw12");
  EXPECT_EQ(Value("Input_SaveId"), "ann lee");
  EXPECT_EQ(Value("Input_SavePw"), "pw12");
  EXPECT_FALSE(Get<eng::TextInput>("Input_SaveId")->_selected);
  EXPECT_TRUE(Get<eng::TextInput>("Input_SavePw")->_selected);
  TabTo("Bn_HidePanelDataSave");
  Key(eng::Key::Return);
  Run(1.5);
  TabTo("Bn_ShowPanelDataLoad");
  Key(eng::Key::Return);
  Run(1.5);
  TabTo("Input_LoadPw");
  Type("x");
  EXPECT_EQ(Value("Input_LoadPw"), "x");
  TabTo("Bn_StartLoad");
  TabTo("Bn_HidePanelDataLoad");
}

TEST_F(SceneKeyboardTest, TheStoryAndThePrincessEventGoOnWithReturn) {
  Open(kStorySceneName);
  Run(12);  // the first line stands whole and its button shows
  TabTo("Bn_Next");
  const std::string first = Text("Label_DialogText");
  Key(eng::Key::Return);
  Run(3);
  EXPECT_NE(Text("Label_DialogText"), first);  // the next line
  Open(kPrincessEventSceneName);
  Run(12);
  if (Focused().empty()) Key(eng::Key::Tab);
  EXPECT_EQ(Focused().rfind("Bn_DialogNext_", 0), 0u) << Focused();
}

}  // namespace
}  // namespace qm::test
