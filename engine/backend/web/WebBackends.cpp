// A web page's back ends: the canvas and the page's events, the sound card through the
// browser with the clips left out of the package fetched on first use, links in new tabs,
// reminders as the browser's notifications, and the frame loop on the page's animation
// frames. The page's package is at QM_WEB_ASSETS (set by the web build).
#include <emscripten.h>

#include <fstream>
#include <iterator>

#include "engine/backend/Backends.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlOffscreenRenderer.h"
#include "engine/backend/sdl/SdlWindowRenderer.h"
#include "engine/backend/web/FrameTimes.h"
#include "engine/backend/web/WebAudio.h"
#include "engine/backend/web/WebCanvas.h"
#include "engine/backend/web/WebPage.h"
#include "engine/backend/web/WebPump.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// The files served beside the page rather than inside its package, listed inside it.
constexpr const char* kRemoteList = QM_WEB_ASSETS "/remote-files.txt";
// Where they are, from the page.
constexpr const char* kRemoteBase = "assets/";

class TabOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url, std::string* error) override {
    if (web::OpenInNewTab(url)) return true;
    if (error) *error = "the browser refused to open it";
    return false;
  }
};

class BrowserNotifier final : public NotificationPresenter {
 public:
  bool Show(const ScheduledNotification& n, std::string* why) override {
    const std::string permission = web::NotificationPermission();
    if (permission != "granted") {
      if (why) {
        *why = permission == "unsupported" ? "this browser has no notifications"
                                           : "the player has not allowed notifications";
      }
      return false;
    }
    const std::string icon = n.content.smallIcon.empty() ? ""
                                                         : std::string(kRemoteBase) + "sprites/" +
                                                               n.content.smallIcon + ".png";
    if (web::ShowNotification(n.content.title, n.content.message, icon)) return true;
    if (why) *why = "the browser refused it";
    return false;
  }
  // Asked while the player's choice that scheduled it is fresh: browsers ask only after a
  // gesture of the player.
  void Scheduled(const ScheduledNotification&) override {
    if (web::NotificationPermission() == "default") {
      Log::Info("Notifications: asking the player to allow them");
      web::RequestNotificationPermission();
    }
  }
};

std::function<bool()> g_frame;

void RunOneFrame() {
  if (!g_frame) return;
  const double began = web::NowMs();
  const bool goOn = g_frame();
  web::FrameTimes::Record(web::NowMs() - began);
  if (!goOn) {
    emscripten_cancel_main_loop();
    g_frame = nullptr;
  }
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

DeviceTraits ThisDevice() {
  DeviceTraits device;
  device.platform = "WebGLPlayer";
  device.canQuit = false;
  // No shared memory for a write-ahead log, and the file is copied to IndexedDB between
  // writes: a rollback journal leaves a whole database in the file at every such moment.
  device.storeJournal = PrefStore::Journal::Rollback;
  device.debugLines = true;
  return device;
}

void RunFrames(const std::function<bool()>& frame) {
  g_frame = frame;
  // On the page's animation frames; this call does not return (the stack stays as it is).
  emscripten_set_main_loop(RunOneFrame, 0, 1);
}

std::optional<WindowBackend> MakeWindow(const std::string&) {
  auto canvas = std::make_shared<WebCanvas>();
  WindowBackend backend;
  backend.renderer = std::make_unique<SdlWindowRenderer>(canvas);
  backend.pump = std::make_unique<WebPump>(canvas);
  return backend;
}

std::unique_ptr<RenderBackend> MakeOffscreenRenderer(bool drawEveryFrame, int width, int height) {
  return std::make_unique<SdlOffscreenRenderer>(drawEveryFrame, width, height);
}

std::unique_ptr<AudioBackend> MakeSdlAudio() {
  std::string error;
  std::unique_ptr<AudioBackend> inner = SdlAudio::Open(&error);
  if (!inner) {
    Log::Warn("No sound could be opened ({}): the game runs silent", error);
    inner = MakeNullAudio();
  }
  auto remote = WebAudio::ParseRemoteList(ReadFile(kRemoteList));
  Log::Info("Sound: {} clip files are fetched from beside the page when first played",
            remote.size());
  return std::make_unique<WebAudio>(std::move(inner), std::move(remote), kRemoteBase,
                                    QM_WEB_ASSETS);
}

std::unique_ptr<UrlOpener> MakeDesktopUrlOpener() {
  return std::make_unique<TabOpener>();
}

std::unique_ptr<NotificationPresenter> MakeDesktopNotifier(const std::string&) {
  return std::make_unique<BrowserNotifier>();
}

}  // namespace eng
