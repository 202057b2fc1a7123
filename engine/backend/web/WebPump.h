#pragma once
// The page's events, read into the engine: touches as touch (the first finger down is the
// pointer; a touch the browser cancels lets go of its control without clicking it), the mouse's
// left button, the keyboard (as in the desktop window: Escape is the device back key and the
// keyboard's Escape, Shift+Tab a key of its own) and typed text; a hidden page is a window
// hidden on the desktop (focus lost, so a battle pauses), and shown again gains the focus back. The
// first touch, click or key starts the page's sound, which browsers hold until then (the first that
// the browser counts as a gesture). A touch on a text input brings up the phone's keyboard (the
// page's hidden text field) until the editing ends. Each frame also gives the store's writes to the
// saved-data copier, and a page being hidden or left has them copied at once.
#include <memory>
#include <optional>

#include "engine/backend/Backends.h"
#include "engine/backend/web/WebCanvas.h"

namespace eng {

class WebPump final : public WindowPump {
 public:
  explicit WebPump(std::shared_ptr<WebCanvas> canvas);
  ~WebPump() override;
  WebPump(const WebPump&) = delete;
  WebPump& operator=(const WebPump&) = delete;

  void Pump(Engine& engine) override;
  // The time since the last frame (the first lasts one sixtieth of a second), at most 0.1 s:
  // a page that was hidden resumes where it stood.
  std::optional<double> PacedFrameLength() override;

  // Called by the page's event handlers. kind: 0 down, 1 up, 2 move, 3 cancelled; above them
  // the finger (0: the mouse).
  void Pointer(int kind, double pageX, double pageY);
  void Gesture();
  void Hidden(bool hidden);

 private:
  std::shared_ptr<WebCanvas> _canvas;
  bool _mouseDown = false;
  bool _fingerDown = false;
  long _finger = 0;
  bool _soundStarted = false;  // the page's sound runs: gestures need not resume it
  double _lastFrameMs = -1;
  double _frameLength = 1.0 / 60;
};

}  // namespace eng
