// The notice behaviour: what the player reads about the saved data, where each scene shows
// it, once each, and one at a time in a message box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/PrefStore.h"
#include "engine/ui/Label.h"
#include "game/core/SaveProblemNotice.h"
#include "support/OtherProgram.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using eng::PrefStore;
using Notice = PrefStore::Notice;

TEST(SaveProblemNoticeText, SaysWhatHappenedInLinesThatFit) {
  const struct {
    Notice notice;
    int lineLength;
    const char* text;
  } cases[] = {
      {{Notice::Kind::WriteFailed, PrefStore::Failure::DiskFull, {}},
       30,
       "Your progress cannot be saved.\nThe disk is full."},
      {{Notice::Kind::WriteFailed, PrefStore::Failure::Busy, {}},
       30,
       "Your progress cannot be saved.\nAnother program is using the\nsaved data."},
      {{Notice::Kind::WriteFailed, PrefStore::Failure::CannotWrite, {}},
       44,
       "Your progress cannot be saved. The saved\ndata cannot be written."},
      {{Notice::Kind::Recovered, PrefStore::Failure::None,
        "/home/p/.local/share/quillmoor/prefs.sqlite3.damaged-20240510-120000"},
       44,
       "Your saved data was damaged. It was kept as\nprefs.sqlite3.damaged-20240510-120000 and a\n"
       "new game begins."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveProblemNotice::Wrapped(SaveProblemNotice::NoticeText(c.notice), c.lineLength),
              c.text);
  }
  // A word longer than a line keeps a line of its own; Hangul counts by characters.
  EXPECT_EQ(SaveProblemNotice::Wrapped("a verylongword b", 5), "a\nverylongword\nb");
  EXPECT_EQ(SaveProblemNotice::Wrapped("사과 사과 사과", 5), "사과 사과\n사과");
}

// Answers "ShowWarningMessage" the way the lobby and battle controllers do, keeping the texts.
class WarningBox : public eng::Behaviour {
 public:
  WarningBox() { Handle("ShowWarningMessage", &WarningBox::ShowWarningMessage); }
  std::vector<std::string> _shown;
  void ShowWarningMessage(const std::string& text) { _shown.push_back(text); }
};

// A store on disk whose writes fail while another program holds its lock; it starts from a
// damaged file, so a second notice (the copy kept aside) is waiting from the start.
class SaveProblemNoticeTest : public ::testing::Test {
 protected:
  SaveProblemNoticeTest() : _folder{MakeFolder()}, engine(Setup(_folder.path)), other(File()) {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
  }
  ~SaveProblemNoticeTest() override {
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
  }
  fs::path File() const { return _folder.path / PrefStore::kFileName; }
  void Frames(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) engine.Frame(0.1);
  }
  void FailAWrite() {
    ASSERT_EQ(other.HoldWriteLock(), "");
    engine.GetStore().SetInt("MyGold", 5);
    other.Release();
  }

  static fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "qm-notice-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    std::ofstream(folder / PrefStore::kFileName) << "damaged";
    return folder;
  }
  static eng::EngineSetup Setup(const fs::path& folder) {
    eng::EngineSetup setup;
    setup.store = PrefStore::Open(folder, nullptr);
    setup.store->SetBusyTimeout(std::chrono::milliseconds(10));
    return setup;
  }

  struct Folder {
    fs::path path;
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } _folder;  // first: removed last
  eng::Engine engine;
  test::OtherProgram other;
};

TEST_F(SaveProblemNoticeTest, AMessageBoxShowsEachNoticeOnceAndOneAtATime) {
  auto* box = engine.Tree().Create("IntroMgr")->AddComponent<WarningBox>();
  SaveProblemNotice::ToReceiver(engine.Tree(), "IntroMgr", 30);
  FailAWrite();
  FailAWrite();  // the same stretch of failures: no second notice
  Frames(0.2);
  ASSERT_EQ(box->_shown.size(), 1u);
  EXPECT_TRUE(box->_shown[0].starts_with("Your saved data was damaged.")) << box->_shown[0];
  Frames(2);
  EXPECT_EQ(box->_shown.size(), 1u);  // the first is still on show
  Frames(1);
  ASSERT_EQ(box->_shown.size(), 2u);
  EXPECT_EQ(box->_shown[1],
            "Your progress cannot be saved.\nAnother program is using the\nsaved data.");
  Frames(5);
  EXPECT_EQ(box->_shown.size(), 2u);
}

TEST_F(SaveProblemNoticeTest, ALabelShowsEveryNoticeAndHoldsTheSceneWhileItIsRead) {
  eng::SceneObject* labelObj = engine.Tree().Create("Label_SaveProblem");
  auto* label = labelObj->AddComponent<eng::Label>();
  auto* notice = SaveProblemNotice::ToLabel(engine.Tree(), "Label_SaveProblem", 44, 6);
  EXPECT_EQ(SaveProblemNotice::_saveProblemNotice, notice);
  EXPECT_FALSE(notice->Holding());
  FailAWrite();
  Frames(0.3);
  EXPECT_TRUE(notice->Holding());
  const std::string text = label->Text();
  EXPECT_NE(text.find("Your saved data was damaged. It was kept as\nprefs.sqlite3.damaged-"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("new game begins.\n\nYour progress cannot be saved."), std::string::npos)
      << text;
  Frames(6);
  EXPECT_FALSE(notice->Holding());
}

TEST_F(SaveProblemNoticeTest, ANoticeNobodyCanShowIsLogged) {
  SaveProblemNotice::ToReceiver(engine.Tree(), "Nobody", 30);
  Frames(0.2);
  EXPECT_TRUE(eng::Log::Contains("Saved data: no \"Nobody\" shows the notice"));
}

}  // namespace
}  // namespace qm
