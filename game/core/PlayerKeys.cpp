#include "game/core/PlayerKeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "game/core/StageNumbering.h"

namespace qm::keys {

std::string StageKey(int stage) {
  return fmt::format("Stage_{}", stage);
}
std::string InfiniteDungeonKey(int k) {
  return fmt::format("Stage_10000{}", k);
}
std::string InfiniteDungeonScoreKey(int k) {
  return fmt::format("Stage_10000{}_Score", k);
}
std::string HeroKey(int hero) {
  return fmt::format("Hero_{}", hero);
}
std::string StageGroupLockKey(int group) {
  return fmt::format("StageGroupLock_{}", group);
}
std::string DailyAchieveKey(int i) {
  return fmt::format("DailyAchieve{}", i);
}
std::string PostKey(int id) {
  return fmt::format("Post_{}", id);
}
std::string GetClearRewardKey(int m) {
  return fmt::format("GetClearReward_{}", m);
}
std::string DayKey(int year, int month, int day) {
  return fmt::format("{}_{}_{}", year, month, day);
}

namespace {

// The store's own reading of a missing key of a type.
Value StoreDefault(Type type) {
  switch (type) {
    case Type::Int:
      return 0;
    case Type::Float:
      return 0.f;
    case Type::String:
      return std::string();
  }
  return 0;
}

Type TypeOf(const Value& value) {
  if (std::holds_alternative<int>(value)) return Type::Int;
  if (std::holds_alternative<float>(value)) return Type::Float;
  return Type::String;
}

class TableBuilder {
 public:
  // A key written by the first-run creation (value unset: made at that moment).
  void FirstRun(std::string name, Type type, std::optional<Value> value, bool backedUp) {
    _keys.push_back(
        {std::move(name), type, Origin::FirstRun, std::move(value), StoreDefault(type), backedUp});
  }
  void WhenAbsent(std::string name, Value value) {
    const Type type = TypeOf(value);
    _keys.push_back({std::move(name), type, Origin::WhenAbsent, std::nullopt, value, false});
  }
  void OnEvent(std::string name, Type type, bool backedUp = false) {
    _keys.push_back(
        {std::move(name), type, Origin::OnEvent, std::nullopt, StoreDefault(type), backedUp});
  }
  std::vector<KeyInfo> Take() { return std::move(_keys); }

 private:
  std::vector<KeyInfo> _keys;
};

bool StartsOpen(int stage) {
  return std::ranges::find(stages::kGroupFirstStage, stage) != stages::kGroupFirstStage.end();
}

std::vector<KeyInfo> BuildTable() {
  constexpr bool kBackedUp = true;
  constexpr bool kLocal = false;
  TableBuilder t;
  t.FirstRun(std::string(kInstall), Type::String, std::string("1"), kLocal);
  t.FirstRun(std::string(kWordDataVersion), Type::Int, 0, kLocal);
  t.FirstRun(std::string(kWordData), Type::String, std::nullopt, kLocal);
  for (int n = 0; n < kStageKeyCount; ++n) {
    t.FirstRun(StageKey(n), Type::Int, StartsOpen(n) ? kStageOpen : kStageLocked, kBackedUp);
  }
  for (int k = 0; k < kInfiniteDungeonCount; ++k) {
    t.FirstRun(InfiniteDungeonKey(k), Type::Int, kStageLocked, kBackedUp);
  }
  for (int k = 0; k < kInfiniteDungeonCount; ++k) {
    t.FirstRun(InfiniteDungeonScoreKey(k), Type::Int, 0, kBackedUp);
  }
  for (int h = 0; h < kHeroCount; ++h) {
    t.FirstRun(HeroKey(h), Type::Int, h == 0 ? 1 : kHeroNotOwned, kBackedUp);
  }
  t.FirstRun(std::string(kSelectHero), Type::Int, 0, kBackedUp);
  t.FirstRun(std::string(kSelectStageNum), Type::Int, 0, kBackedUp);
  t.OnEvent(std::string(kMinWordNum), Type::Int);
  t.OnEvent(std::string(kMaxWordNum), Type::Int);
  for (int g = 0; g < kStageGroupLockCount; ++g) {
    t.FirstRun(StageGroupLockKey(g), Type::Int, 0, kBackedUp);
  }
  t.FirstRun(std::string(kMyGold), Type::Int, 0, kBackedUp);
  t.FirstRun(std::string(kMyRuby), Type::Int, 0, kBackedUp);
  t.FirstRun(std::string(kUserAp), Type::Int, 5, kBackedUp);
  t.FirstRun(std::string(kUserApMax), Type::Int, 5, kBackedUp);
  t.FirstRun(std::string(kLastPlayTime), Type::String, std::string("03/17/2016 22:37:44"),
             kBackedUp);
  t.FirstRun(std::string(kLastChargeTime), Type::String, std::string("0"), kBackedUp);
  t.FirstRun(std::string(kUserId), Type::String, std::nullopt, kBackedUp);
  // "0" never equals a day stamp, so the first lobby visit starts a new day.
  t.FirstRun(std::string(kRecDate), Type::String, std::string("0"), kBackedUp);
  t.OnEvent(std::string(kRecDateDailyGold), Type::String, kBackedUp);
  for (int i = 0; i < kDailyAchieveCount; ++i) {
    t.FirstRun(DailyAchieveKey(i), Type::Int, 0, kLocal);
  }
  for (int m = 0; m < kClearRewardCount; ++m) t.WhenAbsent(GetClearRewardKey(m), 0);
  t.WhenAbsent(std::string(kCalendarInstall), 1);
  t.WhenAbsent(std::string(kNotification), std::string("True"));
  t.WhenAbsent(std::string(kSoundVolume), 1.0f);
  t.WhenAbsent(std::string(kBgmVolume), 0.15f);
  t.WhenAbsent(std::string(kRateIt), 0);
  t.OnEvent(std::string(kPlayCount), Type::Int);
  t.WhenAbsent(std::string(kRomanization), 1);
  t.OnEvent(std::string(kCurrentLanguage), Type::String);
  t.OnEvent(std::string(kShowPreLesson), Type::Int);
  t.OnEvent(std::string(kMiniGame0), Type::Int);
  t.OnEvent(std::string(kMiniGame1), Type::Int);
  return t.Take();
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

template <class T>
T WhenAbsentOf(std::string_view name, T storeDefault) {
  const KeyInfo* key = FindKey(name);
  if (!key) return storeDefault;
  const T* value = std::get_if<T>(&key->_whenAbsent);
  return value ? *value : storeDefault;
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

int ReadInt(std::string_view name) {
  return eng::Prefs::GetInt(name, WhenAbsentOf(name, 0));
}

float ReadFloat(std::string_view name) {
  return eng::Prefs::GetFloat(name, WhenAbsentOf(name, 0.f));
}

std::string ReadString(std::string_view name) {
  return eng::Prefs::GetString(name, WhenAbsentOf(name, std::string()));
}

}  // namespace qm::keys
