#pragma once
// The real back ends, created by factories so that nothing above the engine sees SDL: a
// window with its event pump, an offscreen renderer for headless screenshots, and the sound
// card. Each logs one clear line and hands back what still works when the machine lacks
// what it needs (no display, no sound device, no font).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/PrefStore.h"
#include "engine/services/UrlOpener.h"

namespace eng {

class Engine;

// Reads the window's events into the engine: pointer presses and moves in UI units through
// the letter-box, the device back key (the Android back key, and Escape) as Key::Back, the
// keyboard's Escape, P, 1-4, arrows, Tab, Return, Space and Backspace, and typed text; focus
// changes, and the window hidden or minimised (as focus lost), to Engine::SetFocus; closing
// the window to Application::Quit.
class WindowPump {
 public:
  virtual ~WindowPump() = default;
  // Call once per frame, before the frame runs.
  virtual void Pump(Engine& engine) = 0;
  // Where the host paces the frames (a page's animation frames): the real length of the
  // frame about to run, after Pump. nullopt on the desktop, whose frame loop keeps time.
  virtual std::optional<double> PacedFrameLength() { return std::nullopt; }
};

// What the device the game runs on is and can do.
struct DeviceTraits {
  std::string platform;  // the platform's name for the game: "Linux", "WebGLPlayer"
  bool canQuit = true;   // a web page cannot close itself
  PrefStore::Journal storeJournal = PrefStore::Journal::WriteAhead;
  bool debugLines = false;  // the debug log's Debug lines are written
};
DeviceTraits ThisDevice();

// Runs frame() again and again until it returns false. On the desktop a plain loop; in a web
// page frame() runs once per animation frame of the page, and this call does not return
// (the page goes on running frames after it): what frame() uses must live as long as the page.
void RunFrames(const std::function<bool()>& frame);

struct WindowBackend {
  std::unique_ptr<RenderBackend> renderer;  // goes into EngineSetup::renderer
  std::unique_ptr<WindowPump> pump;         // stays with the frame loop
};

// Opens a resizable window that letter-boxes the portrait UI space, sized to fit the
// desktop; it draws every frame in software at the window's size in pixels (no graphics
// driver is loaded), paces frames to the display when Application::VSyncCount() asks for it
// and measures text with its fonts. nullopt, with the reason logged, when no window can be
// opened.
std::optional<WindowBackend> MakeWindow(const std::string& title);

// Draws on a 720 x 1280 image with SDL's software renderer; needs no display. With
// drawEveryFrame false it draws only when a screenshot is asked for (headless runs stay
// fast); with true it draws each presented frame. Another size letter-boxes the UI space in
// it as a window of that many pixels would (what the window draws, without the window).
std::unique_ptr<RenderBackend> MakeOffscreenRenderer(bool drawEveryFrame, int width = 720,
                                                     int height = 1280);

// Plays through the sound card; the null back end, with one log line, when no sound device
// opens.
std::unique_ptr<AudioBackend> MakeSdlAudio();

// Opens URLs with the desktop's mail client or browser (SDL_OpenURL, which runs xdg-open); in
// a web page, in a new tab of the browser.
std::unique_ptr<UrlOpener> MakeDesktopUrlOpener();

// Shows due notifications through the desktop's notification daemon (libnotify), as
// appName; while no daemon answers, Show reports that and the service logs the notification.
// In a web page through the browser's notifications, once the player has allowed them.
std::unique_ptr<NotificationPresenter> MakeDesktopNotifier(const std::string& appName);

// The desktop's preferred UI languages, most preferred first, as locale names ("ko_KR",
// "en"); empty when the desktop names none.
std::vector<std::string> PreferredLocales();

// The characters of a UTF-8 text that none of the drawing back end's fonts has, each once in
// the order met: what a label would leave out.
std::u32string CharactersWithoutGlyph(std::string_view text);

}  // namespace eng
