#pragma once
// The options panel of the lobby beyond its sound and romanization switches: the daily
// reminder's switch, the answer timer's option (AnswerTime.h: each press steps normal, x1.5,
// x2, untimed), the build version, the support mail link, the more-games link (Android and
// iOS only) and the way into the web backup scene.
#include <array>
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
  // The answer timer's option: one label per choice, one shown; the hint under it for timed
  // and for untimed play (set by the scene's builder).
  std::array<eng::ObjRef, 4> _answerTimeValues;
  eng::ObjRef _timedHint, _untimedHint;

  void Awake() override;
  void Start() override;

  // Flips the reminder, stores it ("True" or "False"), shows it and tells "NotificationMgr".
  void NotificationChange();
  // The next choice of the answer timer, stored at once.
  void AnswerTimeChange();
  void ShowAnswerTime();
  void CreditsMailto();
  void GoMoreGame();
  void GoGameDataSave();

  // URL form-escaping (UTF-8 percent-escapes, a space as "+"), then every "+" as "%20": only
  // spaces become "%20", a "+" of the text is already "%2B".
  static std::string MyEscapeURL(std::string_view text);
};

}  // namespace qm
