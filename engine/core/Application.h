#pragma once
// The running application as the game sees it: platform name, version and identifier,
// device language, frame-rate settings, focus, quitting and opening URLs.
#include <string>
#include <vector>

namespace eng {

struct AppState {
  std::string platform = "Linux";
  std::string version = "1.0.0";
  std::string identifier = "com.example.quillmoor";
  std::string systemLanguage = "English";
  int targetFrameRate = 60;
  int vSyncCount = 0;
  bool focused = true;
  bool canQuit = true;  // false where the game cannot close itself (a web page)
  bool quitRequested = false;
  std::vector<std::string> openedUrls;  // what OpenURL was asked to open, in order
};

class Application {
 public:
  static const std::string& Platform();
  static const std::string& Version();
  static const std::string& Identifier();
  // The device language by its English name ("English", "Korean", "French", ...).
  static const std::string& SystemLanguage();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static int VSyncCount();
  static void SetVSyncCount(int count);
  static bool IsFocused();
  // Whether the game can close itself; where it cannot, its quit controls are not shown.
  static bool CanQuit();
  // Asks the frame loop to end after this frame; ignored (logged) where the game cannot quit.
  static void Quit();
  static bool IsQuitRequested();
  static void OpenURL(const std::string& url);
};

}  // namespace eng
