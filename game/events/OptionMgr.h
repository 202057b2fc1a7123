#pragma once
// The options panel of the lobby beyond its sound and romanization switches: the daily
// reminder's switch, the build version, the support mail link, the more-games link (Android
// and iOS only) and the way into the web backup scene.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class OptionMgr : public eng::Behaviour {
 public:
  static constexpr const char* kMailSubject = "[To Brasswick_qmda]..";
  static constexpr const char* kBackupScene = "GameDataSave";

  OptionMgr();

  std::string _publisherUrlAndroid;  // the more-games pages (configuration)
  std::string _publisherUrlIos;
  std::string _supportMail;    // the support address (configuration)
  eng::ObjRef _checkMarkNoti;  // "CheckMarkNoti"
  bool noti = false;

  void Awake() override;
  void Start() override;

  // Flips the reminder, stores it ("True" or "False"), shows it and tells "NotificationMgr".
  void NotificationChange();
  void CreditsMailto();
  void GoMoreGame();
  void GoGameDataSave();

  // URL form-escaping (UTF-8 percent-escapes, a space as "+"), then every "+" as "%20": only
  // spaces become "%20", a "+" of the text is already "%2B".
  static std::string MyEscapeURL(std::string_view text);
};

}  // namespace qm
