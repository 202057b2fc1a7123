/*
 * Replaces whatever is scheduled with at most one reminder, depending on the stored setting, which
 * is kept as text and read leniently.
 */
#include "game/events/NotificationMgr.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/services/LocalNotifications.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

NotificationMgr::NotificationMgr() {
  Handle("SetNotification", &NotificationMgr::SetNotification);
}

void NotificationMgr::SetNotification() {
  // Cancelling comes before the setting is read, so it serves both cases: off leaves nothing
  // scheduled, and switching on twice does not leave two reminders.
  Notifications::CancelAll();
  if (!ParsesAsTrue(keys::kNotification.Get())) {
    Log::Info("Daily reminder: off");
    return;
  }
  const int id = Notifications::FreshId();
  Notifications::Schedule(id, kDelaySeconds,
                          {.title = kTitle,
                           .message = kMessage,
                           .smallIcon = kSmallIcon,
                           .smallIconColor = {1, 0.3f, 0.15f, 1}});
}

bool NotificationMgr::ParsesAsTrue(std::string_view stored) {
  // Trimmed before the length check, so " TRUE " shrinks to four characters and matches. The casts
  // matter because the character functions are undefined for negative values.
  while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.front()))) {
    stored.remove_prefix(1);
  }
  while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) {
    stored.remove_suffix(1);
  }
  constexpr std::string_view kTrue = "true";
  if (stored.size() != kTrue.size()) return false;
  for (size_t i = 0; i < kTrue.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(stored[i])) != kTrue[i]) return false;
  }
  return true;
}

}  // namespace qm
