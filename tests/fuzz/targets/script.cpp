// The automation script: any text parses whole or is refused with the line and a reason;
// a script that parsed has every command on a line of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qm::Script script;
  const qm::Script::ParseResult parsed = qm::Script::Parse(text, script);
  if (!parsed.ok) {
    if (parsed.error.empty() || !script.Commands().empty()) std::abort();
    return 0;
  }
  int previous = 0;
  for (const qm::Script::Command& command : script.Commands()) {
    if (command.line <= previous) std::abort();
    previous = command.line;
    (void)qm::Script::Escape(command.text);
  }
  if (script.FirstFrameCommand() > script.Commands().size()) std::abort();
  return 0;
}
