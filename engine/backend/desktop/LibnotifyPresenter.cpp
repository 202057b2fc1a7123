// Due notifications shown by the desktop's notification daemon, through libnotify. The
// daemon is asked for when a notification falls due (one may have started since the game
// did); without one, Show says so and the service logs the notification instead.
#include <libnotify/notify.h>

#include "engine/backend/Backends.h"
#include "engine/core/Log.h"
#include "engine/services/Resources.h"

namespace eng {
namespace {

class LibnotifyPresenter final : public NotificationPresenter {
 public:
  explicit LibnotifyPresenter(std::string appName) : _appName(std::move(appName)) {}
  ~LibnotifyPresenter() override {
    if (notify_is_initted()) notify_uninit();
  }

  bool Show(const ScheduledNotification& n, std::string* why) override {
    if (!notify_is_initted() && !notify_init(_appName.c_str())) {
      if (why) *why = "libnotify did not start";
      return false;
    }
    if (!DaemonRuns()) {
      if (why) *why = "no notification daemon runs";
      return false;
    }
    // The small icon is the sprite's picture, where the build made one.
    std::string icon;
    if (auto file = Resources::Find("sprites/" + n.content.smallIcon, {".png"})) {
      std::error_code ec;
      icon = std::filesystem::absolute(*file, ec).string();
    }
    NotifyNotification* shown = notify_notification_new(
        n.content.title.c_str(), n.content.message.c_str(), icon.empty() ? nullptr : icon.c_str());
    GError* error = nullptr;
    const bool ok = notify_notification_show(shown, &error);
    if (!ok && why) *why = error ? error->message : "the daemon refused it";
    if (error) g_error_free(error);
    g_object_unref(G_OBJECT(shown));
    return ok;
  }

 private:
  static bool DaemonRuns() {
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *spec = nullptr;
    const bool runs = notify_get_server_info(&name, &vendor, &version, &spec);
    if (runs) Log::Info("Notification daemon: {} {}", name ? name : "?", version ? version : "");
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(spec);
    return runs;
  }

  std::string _appName;
};

}  // namespace

std::unique_ptr<NotificationPresenter> MakeDesktopNotifier(const std::string& appName) {
  return std::make_unique<LibnotifyPresenter>(appName);
}

}  // namespace eng
