#pragma once
// Game time. The time scale is applied once, at the top of each frame: a frame of unscaled
// length dt advances game time by dt × scale. While the scale is 0, fixed steps and
// game-time waits stand still. A hold stops game time the same way without touching the scale
// (what reads the scale still sees it), for a game that waits on something outside it.
namespace eng {

struct TimeState {
  static constexpr double kFixedStep = 0.02;
  double timeScale = 1;
  bool held = false;      // game time stands still while set, whatever the scale
  double frameScale = 1;  // the scale this frame runs with (0 while held)
  double deltaTime = 0;   // scaled length of this frame
  double unscaledDeltaTime = 0;
  double gameTime = 0;  // scaled time since start
  double unscaledTime = 0;
  long long frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  // Scaled length of this frame; the fixed step while a fixed step runs.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return static_cast<float>(TimeState::kFixedStep); }
  static float TimeScale();
  // Takes effect from the next frame on.
  static void SetTimeScale(float scale);
  // Holds game time from the next frame on (false: lets it run at the scale again).
  static void SetHeld(bool held);
  static bool Held();
  static double GameTime();
  static double UnscaledTime();
  static long long FrameCount();
};

}  // namespace eng
