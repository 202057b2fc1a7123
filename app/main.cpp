// quillmoor: the game, in a window or headless, optionally driven by a script.
#include <string>
#include <vector>

#include "app/GameApp.h"

int main(int argc, char** argv) {
  qm::GameApp app;
  return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
