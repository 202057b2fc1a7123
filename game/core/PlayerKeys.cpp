#include "game/core/PlayerKeys.h"

#include <algorithm>
#include <unordered_map>

#include "game/core/StageNumbering.h"

namespace qm::keys {

int StageFirstRun(int stage) {
  const bool first = std::ranges::find(stages::kGroupFirstStage, stage) !=
                     stages::kGroupFirstStage.end();
  return first ? kStageOpen : kStageLocked;
}

int HeroFirstRun(int hero) {
  return hero == 0 ? 1 : kHeroNotOwned;
}

IntKey PostKey(int id) {
  return IntKey(fmt::format("Post_{}", id), Origin::OnEvent, std::nullopt, false);
}

IntKey DayKey(int year, int month, int day) {
  return IntKey(fmt::format("{}_{}_{}", year, month, day), Origin::OnEvent, std::nullopt, false);
}

namespace {

template <class T>
KeyInfo RowOf(const Key<T>& key) {
  std::optional<Value> firstRun;
  if (auto value = key.FirstRunValue()) firstRun = Value(*value);
  return {key.Name(), Key<T>::kType, key.GetOrigin(), firstRun, Value(key.WhenAbsent()),
          key.Saved()};
}

std::vector<KeyInfo> BuildTable() {
  std::vector<KeyInfo> rows;
#define QM_ROW(name, T, origin, value, saved) rows.push_back(RowOf(k##name));
#define QM_FAMILY_ROWS(function, pattern, T, members, origin, value, saved) \
  for (int n = 0; n < (members); ++n) rows.push_back(RowOf(function(n)));
  QM_PLAYER_KEYS(QM_ROW, QM_FAMILY_ROWS)
#undef QM_ROW
#undef QM_FAMILY_ROWS
  return rows;
}

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

const std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>& Index() {
  static const auto index = [] {
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> map;
    const auto& table = KeyTable();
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

const KeyInfo* FindKey(std::string_view name) {
  const auto& index = Index();
  auto it = index.find(name);
  return it == index.end() ? nullptr : &KeyTable()[it->second];
}

const std::vector<KeyPattern>& PatternKeys() {
  static const std::vector<KeyPattern> patterns{
      {"Post_<id>", Type::Int, 0},
      {"<year>_<month>_<day>", Type::Int, 0},
  };
  return patterns;
}

}  // namespace qm::keys
