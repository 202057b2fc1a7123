// quillmoor in a web page: the same program as app/main.cpp, kept for the life of the page
// (its frames go on after main has handed them to the page).
#include <string>
#include <vector>

#include "app/GameApp.h"

int main(int argc, char** argv) {
  static qm::GameApp app;
  return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
