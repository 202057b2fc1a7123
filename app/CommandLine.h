#pragma once
// The command line of quillmoor: every option of the automation contract, checked whole
// before anything runs.
#include <string>
#include <string_view>
#include <vector>

#include "app/LaunchOptions.h"

namespace qm {

class CommandLine {
 public:
  struct Result {
    bool ok = false;
    LaunchOptions options;  // valid when ok
    std::string error;      // one line saying what is wrong, when not ok
  };

  // Parses the arguments that follow the program name. Options take their value as the
  // next argument or after "=" ("--seed 7", "--seed=7"); a repeated option keeps the last.
  static Result Parse(const std::vector<std::string>& args);
  // The usage text, exit statuses included.
  static std::string Usage();
};

}  // namespace qm
