/*
 * Answers the lobby's option buttons, each of which arrives as a named message that the
 * constructor binds to a method. Awake creates the notification key and reads the configured
 * address and store pages; Start then paints the panel from stored values, so Awake has to come
 * first. The two settings write their player key before refreshing what is shown, while the links
 * and the backup button hand over to the platform or another scene.
 */
#include "game/events/OptionMgr.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Config.h"
#include "engine/ui/Label.h"
#include "game/core/AnswerTime.h"
#include "game/core/PlayerKeys.h"
#include "game/events/NotificationMgr.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

OptionMgr::OptionMgr() {
  Handle("NotificationChange", &OptionMgr::NotificationChange);
  Handle("CreditsMailto", &OptionMgr::CreditsMailto);
  Handle("GoMoreGame", &OptionMgr::GoMoreGame);
  Handle("GoGameDataSave", &OptionMgr::GoGameDataSave);
  Handle("AnswerTimeChange", &OptionMgr::AnswerTimeChange);
}

void OptionMgr::Awake() {
  keys::kNotification.CreateIfAbsent();
  _checkMarkNoti = FindNamed("OptionMgr", "CheckMarkNoti");
  _supportMail = Config::Get("support.mail");
  _publisherUrlAndroid = Config::Get("store.android_publisher");
  _publisherUrlIos = Config::Get("store.ios_publisher");
}

void OptionMgr::Start() {
  SetText(ComponentNamed<Label>("OptionMgr", "Label_BuildVersions"),
          "Build Versions : " + Application::Version());
  // The switch starts from what is stored, so that its first press turns off a reminder the
  // mark shows on.
  noti = NotificationMgr::ParsesAsTrue(keys::kNotification.Get());
  SetActive(_checkMarkNoti, noti);
  keys::kAnswerTime.CreateIfAbsent();
  ShowAnswerTime();
}

void OptionMgr::AnswerTimeChange() {
  answertime::Store(answertime::Next(answertime::Stored()));
  ShowAnswerTime();
}

void OptionMgr::ShowAnswerTime() {
  const AnswerTime chosen = answertime::Stored();
  // A label's position in the list has to equal the numeric value of its AnswerTime choice: with a
  // stored value of 2 the third label shows and the other three hide.
  for (size_t i = 0; i < _answerTimeValues.size(); ++i) {
    SetActive(_answerTimeValues[i], static_cast<int>(i) == static_cast<int>(chosen));
  }
  SetActive(_timedHint, chosen != AnswerTime::Untimed);
  SetActive(_untimedHint, chosen == AnswerTime::Untimed);
}

void OptionMgr::NotificationChange() {
  noti = !noti;
  // The new value is stored before the message goes out, so a receiver that reads the key finds
  // the new setting.
  keys::kNotification.Set(noti ? "True" : "False");
  SetActive(_checkMarkNoti, noti);
  if (SceneObject* reminder = FindNamed("OptionMgr", "NotificationMgr")) {
    reminder->SendMessage("SetNotification");
  }
}

void OptionMgr::CreditsMailto() {
  if (_supportMail.empty()) {
    Log::Warn("Support mail: no support address is configured");
    return;
  }
  Application::OpenURL("mailto:" + _supportMail + "?subject=" + MyEscapeURL(kMailSubject) +
                       "&body=" + MyEscapeURL(""));
}

void OptionMgr::GoMoreGame() {
  const std::string& platform = Application::Platform();
  // Stays null on platforms without a page, which keeps that case apart from a page that is left
  // empty in the configuration.
  const std::string* page = platform == "Android"        ? &_publisherUrlAndroid
                            : platform == "IPhonePlayer" ? &_publisherUrlIos
                                                         : nullptr;
  if (!page) {
    Log::Info("More games: there is a page for Android and iOS only, not for {}", platform);
  } else if (page->empty()) {
    Log::Warn("More games: no publisher page is configured for {}", platform);
  } else {
    Application::OpenURL(*page);
  }
}

void OptionMgr::GoGameDataSave() {
  Scenes::Load(kBackupScene);
}

std::string OptionMgr::MyEscapeURL(std::string_view text) {
  std::string escaped;
  // The bytes are taken as unsigned so that those of a multi-byte UTF-8 character print as two hex
  // digits: é is C3 A9 and becomes %C3%A9.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '*';
    if (plain) {
      escaped += static_cast<char>(c);
    } else if (c == ' ') {
      escaped += '+';
    } else {
      escaped += fmt::format("%{:02X}", c);
    }
  }
  std::string out;
  // Any + found here stands for a space, since a + of the text was escaped above: "a+b c" is first
  // a%2Bb+c, then a%2Bb%20c.
  for (char c : escaped) out += c == '+' ? std::string("%20") : std::string(1, c);
  return out;
}

}  // namespace qm
