#pragma once
// The version a word-list document names on its root element: <rows Version="20261225">.
// The list shipped with the game names one, so that a start can tell whether the list it
// has stored is older than the one the game (and its word voices, spoken by word id) came
// with. A list that names none, as older lists do, is version 0.
#include <string_view>

namespace qm {

// The root's "Version" as a plain decimal number that fits an int; 0 when the document
// names none, names something else, or cannot be parsed.
int WordListVersion(std::string_view document);

}  // namespace qm
