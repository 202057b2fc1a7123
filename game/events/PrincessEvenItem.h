#pragma once
// One line of the princess event: its dialogue row, the speech box that shows it (0 the
// hero's, 1 the princess's) and its text.
#include <string>

namespace qm {

struct PrincessEvenItem {
  int id = 0;
  int dir = 0;
  std::string dialog;
};

}  // namespace qm
