/*
 * Parses the whole document just to read one root attribute, and turns each kind of failure into
 * version 0.
 */
#include "game/core/WordListVersion.h"

#include <charconv>
#include <pugixml.hpp>

namespace qm {

int WordListVersion(std::string_view document) {
  pugi::xml_document doc;
  if (!doc.load_buffer(document.data(), document.size(), pugi::parse_default,
                       pugi::encoding_utf8)) {
    return 0;
  }
  const std::string_view value = doc.document_element().attribute("Version").value();
  int version = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), version);
  // from_chars would accept "-5" and stop early on "12a", so the sign and the end position are
  // tested too.
  if (value.empty() || value.front() == '-' || error != std::errc() ||
      end != value.data() + value.size()) {
    return 0;
  }
  return version;
}

}  // namespace qm
