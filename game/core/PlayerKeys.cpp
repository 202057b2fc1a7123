/*
 * Builds the run-time side of the key list: a table with one row per declared key, an index from
 * name to row, and reads and writes by row. BuildTable expands the declaration macro, KeyTable
 * keeps the result for the whole run and Index maps names to positions in it; both are made on
 * first use. FindKey hands out pointers into that table, and WriteTogether recognises a row by its
 * address.
 */
#include "game/core/PlayerKeys.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

#include "engine/core/Log.h"
#include "game/core/StageNumbering.h"

namespace qm::keys {

bool HeldAs(const std::string& name, Type type) {
  const std::optional<Type> held = eng::Prefs::Store().TypeOf(name);
  if (!held) return false;
  if (*held == type) return true;
  static std::unordered_set<std::string> told;
  if (told.insert(name).second) {
    // Indexed by the enum's value, so the texts must stand in the order of Type's enumerators.
    constexpr const char* kNames[] = {"an integer", "a float", "a text"};
    eng::Log::Warn("The saved data holds {} under '{}', which holds {}; it reads as absent",
                   kNames[static_cast<int>(*held)], name, kNames[static_cast<int>(type)]);
  }
  return false;
}

int StageFirstRun(int stage) {
  const auto& firsts = stages::kGroupFirstStage;
  const bool first = std::find(firsts.begin(), firsts.end(), stage) != firsts.end();
  return first ? kStageOpen : kStageLocked;
}

int HeroFirstRun(int hero) {
  return hero == 0 ? 1 : kHeroNotOwned;
}

IntKey PostKey(int id) {
  return IntKey(fmt::format("Post_{}", id), Origin::OnEvent, std::nullopt, false);
}

IntKey DayKey(int year, int month, int day) {
  // The numbers are not padded; a changed format would no longer find markers already stored.
  return IntKey(fmt::format("{}_{}_{}", year, month, day), Origin::OnEvent, std::nullopt, false);
}

namespace {

template <class T>
KeyInfo RowOf(const Key<T>& key) {
  std::optional<Value> firstRun;
  // Stays unset when the first run writes nothing, which keeps that case apart from a written 0.
  if (auto value = key.FirstRunValue()) firstRun = Value(*value);
  return {key.Name(), Key<T>::kType, key.GetOrigin(), firstRun, Value(key.WhenAbsent()),
          key.Saved()};
}

std::vector<KeyInfo> BuildTable() {
  std::vector<KeyInfo> rows;
// The name is pasted onto k, so MyGold adds the row of kMyGold.
#define QM_ROW(name, T, origin, value, saved) rows.push_back(RowOf(k##name));
// A family adds one row per member from 0 up: HeroKey, with nine members, adds HeroKey(0) to
// HeroKey(8).
#define QM_FAMILY_ROWS(function, pattern, T, members, origin, value, saved) \
  for (int n = 0; n < (members); ++n) rows.push_back(RowOf(function(n)));
  QM_PLAYER_KEYS(QM_ROW, QM_FAMILY_ROWS)
#undef QM_ROW
#undef QM_FAMILY_ROWS
  return rows;
}

// Together with equal_to<> this lets find take a string_view without building a std::string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

const std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> map;
    const auto& table = KeyTable();
    // If two declarations shared a name, emplace would keep the first and FindKey would never give
    // the second.
    for (size_t i = 0; i < table.size(); ++i) map.emplace(table[i]._name, i);
    return map;
  }();
  return index;
}

}  // namespace

const std::vector<KeyInfo>& KeyTable() {
  static const std::vector<KeyInfo> table = BuildTable();
  return table;
}

// The pointer stays valid for the whole run, since the table does not change once built.
const KeyInfo* FindKey(std::string_view name) {
  const auto& index = Index();
  auto it = index.find(name);
  return it == index.end() ? nullptr : &KeyTable()[it->second];
}

Value StoredValue(const KeyInfo& key) {
  switch (key._type) {
    case Type::Int:
      return eng::Prefs::GetInt(key._name);
    case Type::Float:
      return eng::Prefs::GetFloat(key._name);
    case Type::String:
      return eng::Prefs::GetString(key._name);
  }
  return 0;
}

namespace {

bool OfItsKeysType(const KeyWrite& write) {
  switch (write._key->_type) {
    case Type::Int:
      return std::holds_alternative<int>(write._value);
    case Type::Float:
      return std::holds_alternative<float>(write._value);
    case Type::String:
      return std::holds_alternative<std::string>(write._value);
  }
  return false;
}

}  // namespace

bool WriteTogether(const std::vector<KeyWrite>& writes) {
  // Everything is checked before the first value is set.
  for (const KeyWrite& write : writes) {
    // Compares addresses, not just names: a copy of a row is refused even when its name is in the
    // table. The null test has to come first.
    if (!write._key || FindKey(write._key->_name) != write._key) {
      eng::Log::Error("Store: a value for a key outside the key table; nothing written");
      return false;
    }
    if (!OfItsKeysType(write)) {
      eng::Log::Error("Store: a value of another type for '{}'; nothing written", write._key->_name);
      return false;
    }
  }
  // Opened after the checks, so a refused list starts no transaction. If a key is listed twice,
  // the later value stands.
  Transaction together;
  for (const KeyWrite& write : writes) {
    const std::string& name = write._key->_name;
    if (const int* i = std::get_if<int>(&write._value)) {
      eng::Prefs::SetInt(name, *i);
    } else if (const float* f = std::get_if<float>(&write._value)) {
      eng::Prefs::SetFloat(name, *f);
    } else {
      eng::Prefs::SetString(name, std::get<std::string>(write._value));
    }
  }
  // Committed here rather than at the scope's end so that the result can be returned.
  return together.Commit();
}

// These patterns are plain text and are not used to build names; keep them in step by hand with
// PostKey and DayKey.
const std::vector<KeyPattern>& PatternKeys() {
  static const std::vector<KeyPattern> patterns{
      {"Post_<id>", Type::Int, 0},
      {"<year>_<month>_<day>", Type::Int, 0},
  };
  return patterns;
}

}  // namespace qm::keys
