#pragma once
// The daily reminder: each time the player switches notifications on, one local notification
// is scheduled 24 hours ahead; switching off cancels it. Reached by the named message
// "SetNotification" to the object "NotificationMgr".
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace qm {

class NotificationMgr : public eng::Behaviour {
 public:
  static constexpr double kDelaySeconds = 24 * 60 * 60;
  static constexpr const char* kTitle = "The princess is waiting.";
  static constexpr const char* kMessage = "Come back and learn a few Korean words with her today!";
  static constexpr const char* kSmallIcon = "Icon_Crown";

  NotificationMgr();

  // Cancels every scheduled reminder; schedules a new one when "Notification" is on.
  void SetNotification();

  // Whether a stored "Notification" text reads as true ("True", "true", " TRUE "); any other
  // text, "False" and unreadable ones alike, reads as false.
  static bool ParsesAsTrue(std::string_view stored);
};

}  // namespace qm
