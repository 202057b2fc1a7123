#pragma once
// How long the page's frames take to run (input, the frame, drawing and putting it on the
// canvas), as the frame loop measures them: what a tester asks for through WebProbe.
#include <vector>

namespace eng::web {

class FrameTimes {
 public:
  static constexpr size_t kKept = 3600;  // a minute of frames at 60 per second

  static void Record(double milliseconds) {
    auto& kept = Kept();
    if (kept.size() >= kKept) kept.erase(kept.begin(), kept.begin() + kKept / 2);
    kept.push_back(milliseconds);
  }
  // The frames recorded since the last call, oldest first; they are forgotten.
  static std::vector<double> Take() {
    std::vector<double> taken;
    taken.swap(Kept());
    return taken;
  }

 private:
  static std::vector<double>& Kept() {
    static std::vector<double> kept;
    return kept;
  }
};

}  // namespace eng::web
