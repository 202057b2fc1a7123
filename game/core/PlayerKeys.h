#pragma once
// Every key of the player state in the preference store, declared once in the list below
// with all that is known of it: its name, its type, who writes it first and with what value,
// and whether the save document carries it. The list makes both the typed constants the game
// reads and writes through (`keys::kMyGold.Get()`, `keys::StageKey(7).Set(3)`) and the rows
// of the key table (`KeyTable()`), in the fixed order that the save document follows.
//
// The game reaches the store only through these typed keys; a source test holds it to that.
// Reading a key gives exactly what the store gives for it (0, 0.0 or "" while it is absent,
// or while it holds a value of another type, which counts as absent):
// the value an owner writes when it finds its key missing is written by that owner, never
// substituted on read.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/services/PrefStore.h"

namespace qm::keys {

using Type = eng::PrefStore::Type;
using Value = eng::PrefStore::Value;

// Who writes a key first.
enum class Origin {
  FirstRun,    // the first-run creation
  WhenAbsent,  // its owner, the first time it finds the key missing
  OnEvent,     // nothing until the event that gives it a value
};

// --- sizes of the enumerable key families ---
inline constexpr int kStageKeyCount = 500;  // Stage_0 .. Stage_499, more than the 137 stages
inline constexpr int kInfiniteDungeonCount = 4;
inline constexpr int kHeroCount = 9;
inline constexpr int kStageGroupLockCount = 3;
inline constexpr int kDailyAchieveCount = 5;
inline constexpr int kClearRewardCount = 4;
inline constexpr int kWordRecordCount = 685;  // one learning record per word id, 0 .. 684

// --- values with a meaning of their own ---
inline constexpr int kStageLocked = -1;  // stage state: locked
inline constexpr int kStageOpen = 0;     // stage state: open, not yet cleared
inline constexpr int kHeroNotOwned = 0;  // hero level of a hero the player does not have

// The first-run values of the two families whose members start differently: the first stage
// of each group starts open, and the first hero is owned at level 1.
int StageFirstRun(int stage);
int HeroFirstRun(int hero);

template <class T>
struct TypeOf;
template <>
struct TypeOf<int> {
  static constexpr Type kType = Type::Int;
};
template <>
struct TypeOf<float> {
  static constexpr Type kType = Type::Float;
};
template <>
struct TypeOf<std::string> {
  static constexpr Type kType = Type::String;
};

// Whether the store holds `name` with a value of `type`. A value of another type (which this
// game never writes; another program or a damaged file may have) counts as absent, so its
// owner writes the value it writes for a missing key; it is logged once a run for each key.
bool HeldAs(const std::string& name, Type type);

// One key of the store with the type of its value.
template <class T>
class Key {
 public:
  // `value`: what the first-run creation writes (FirstRun; unset for the two keys whose value
  // is made at that moment), or what the owner writes when the key is missing (WhenAbsent).
  Key(std::string name, Origin origin, std::optional<T> value, bool saved)
      : _name(std::move(name)), _origin(origin), _value(std::move(value)), _saved(saved) {}

  const std::string& Name() const { return _name; }
  Origin GetOrigin() const { return _origin; }
  bool Saved() const { return _saved; }  // carried by the save document
  static constexpr Type kType = TypeOf<T>::kType;

  // The stored value; an absent key reads as the store's own default (0, 0.0, "").
  T Get() const;
  void Set(const T& value) const;
  bool Has() const { return HeldAs(_name, kType); }

  // The value its owner writes when the key is missing: the declared one for WhenAbsent keys,
  // the store's default for the others.
  T WhenAbsent() const {
    return _origin == Origin::WhenAbsent && _value ? *_value : T{};
  }
  // The stored value, or the when-absent value while the key is missing.
  T Read() const { return Has() ? Get() : WhenAbsent(); }
  // What an owner does at set-up: writes the when-absent value when the key is missing.
  void CreateIfAbsent() const {
    if (!Has()) Set(WhenAbsent());
  }
  // The value the first-run creation writes; unset for keys it does not write and for the
  // keys whose value is made at that moment ("WordData", "UserId").
  std::optional<T> FirstRunValue() const {
    return _origin == Origin::FirstRun ? _value : std::nullopt;
  }

 private:
  std::string _name;
  Origin _origin;
  std::optional<T> _value;
  bool _saved;
};

using IntKey = Key<int>;
using FloatKey = Key<float>;
using StringKey = Key<std::string>;

template <>
inline int Key<int>::Get() const {
  return eng::Prefs::GetInt(_name);
}
template <>
inline float Key<float>::Get() const {
  return eng::Prefs::GetFloat(_name);
}
template <>
inline std::string Key<std::string>::Get() const {
  return eng::Prefs::GetString(_name);
}
template <>
inline void Key<int>::Set(const int& value) const {
  eng::Prefs::SetInt(_name, value);
}
template <>
inline void Key<float>::Set(const float& value) const {
  eng::Prefs::SetFloat(_name, value);
}
template <>
inline void Key<std::string>::Set(const std::string& value) const {
  eng::Prefs::SetString(_name, value);
}

// The declarations. Each line is one key or one family of keys named by a pattern:
//   KEY(name, type, origin, value, saved)
//   FAMILY(function, pattern, type, members, origin, value of member n, saved)
// A KEY's constant is `k` + its name; a FAMILY's function takes the member's number. The
// order is the table's, which the save document follows.
#define QM_PLAYER_KEYS(KEY, FAMILY)                                                          \
  KEY(Install, std::string, FirstRun, std::string("1"), false)                               \
  KEY(WordDataVersion, int, FirstRun, 0, false)                                              \
  KEY(WordData, std::string, FirstRun, std::nullopt, false) /* the shipped word list */      \
  FAMILY(StageKey, "Stage_{}", int, kStageKeyCount, FirstRun, StageFirstRun(n), true)        \
  FAMILY(InfiniteDungeonKey, "Stage_10000{}", int, kInfiniteDungeonCount, FirstRun,          \
         kStageLocked, true)                                                                 \
  FAMILY(InfiniteDungeonScoreKey, "Stage_10000{}_Score", int, kInfiniteDungeonCount,         \
         FirstRun, 0, true)                                                                  \
  FAMILY(HeroKey, "Hero_{}", int, kHeroCount, FirstRun, HeroFirstRun(n), true)               \
  KEY(SelectHero, int, FirstRun, 0, true)                                                    \
  KEY(SelectStageNum, int, FirstRun, 0, true)                                                \
  KEY(MinWordNum, int, OnEvent, std::nullopt, false)                                         \
  KEY(MaxWordNum, int, OnEvent, std::nullopt, false)                                         \
  FAMILY(StageGroupLockKey, "StageGroupLock_{}", int, kStageGroupLockCount, FirstRun, 0,     \
         true)                                                                               \
  KEY(MyGold, int, FirstRun, 0, true)                                                        \
  KEY(MyRuby, int, FirstRun, 0, true)                                                        \
  KEY(UserAp, int, FirstRun, 5, true)                                                        \
  KEY(UserApMax, int, FirstRun, 5, true)                                                     \
  KEY(LastPlayTime, std::string, FirstRun, std::string("03/17/2016 22:37:44"), true)         \
  KEY(LastChargeTime, std::string, FirstRun, std::string("0"), true)                         \
  KEY(UserId, std::string, FirstRun, std::nullopt, true) /* the generated player id */       \
  /* "0" never equals a day stamp, so the first lobby visit starts a new day. */             \
  KEY(RecDate, std::string, FirstRun, std::string("0"), true)                                \
  KEY(RecDateDailyGold, std::string, OnEvent, std::nullopt, true)                            \
  FAMILY(DailyAchieveKey, "DailyAchieve{}", int, kDailyAchieveCount, FirstRun, 0, false)     \
  FAMILY(GetClearRewardKey, "GetClearReward_{}", int, kClearRewardCount, WhenAbsent, 0,      \
         false)                                                                              \
  KEY(CalendarInstall, int, WhenAbsent, 1, false)                                            \
  KEY(Notification, std::string, WhenAbsent, std::string("True"), false)                     \
  KEY(SoundVolume, float, WhenAbsent, 1.0f, false)                                           \
  KEY(BgmVolume, float, WhenAbsent, 0.15f, false)                                            \
  KEY(RateIt, int, WhenAbsent, 0, false)                                                     \
  KEY(PlayCount, int, OnEvent, std::nullopt, false)                                          \
  KEY(Romanization, int, WhenAbsent, 1, false)                                               \
  KEY(CurrentLanguage, std::string, OnEvent, std::nullopt, false)                            \
  KEY(ShowPreLesson, int, OnEvent, std::nullopt, false)                                      \
  KEY(MiniGame_0, int, OnEvent, std::nullopt, false) /* best monster-tapping score */        \
  KEY(MiniGame_1, int, OnEvent, std::nullopt, false) /* best card-matching score */          \
  /* Seconds played, all scenes together: the cloud save's play time. */                     \
  KEY(PlayTimeSeconds, int, WhenAbsent, 0, false)                                            \
  /* The game service's session: its account and token (never the password). */              \
  KEY(GameServiceAccount, std::string, OnEvent, std::nullopt, false)                         \
  KEY(GameServiceToken, std::string, OnEvent, std::nullopt, false)                           \
  /* The learning record of each word (WordRecords.h): one short text a word, so an answer */ \
  /* writes one key. Bookmarked word ids; the answer timer's option (AnswerTime.h). */        \
  FAMILY(WordRecordKey, "WordRecord_{}", std::string, kWordRecordCount, OnEvent,              \
         std::nullopt, false)                                                                 \
  KEY(BookmarkWords, std::string, OnEvent, std::nullopt, false)                               \
  KEY(AnswerTime, int, WhenAbsent, 0, false)

#define QM_DECLARE_KEY(name, T, origin, value, saved) \
  inline const Key<T> k##name{#name, Origin::origin, value, saved};
#define QM_DECLARE_FAMILY(function, pattern, T, members, origin, value, saved) \
  inline Key<T> function(int n) {                                               \
    return Key<T>(fmt::format(pattern, n), Origin::origin, value, saved);       \
  }
QM_PLAYER_KEYS(QM_DECLARE_KEY, QM_DECLARE_FAMILY)
#undef QM_DECLARE_KEY
#undef QM_DECLARE_FAMILY

// Keys that only a pattern can name (no list of them exists): both int markers written on
// their event, reading 0 while absent.
IntKey PostKey(int id);                       // "Post_17": the mailbox post was received
IntKey DayKey(int year, int month, int day);  // "2016_3_17": questions asked that day

// --- the table ---

struct KeyInfo {
  std::string _name;
  Type _type;
  Origin _origin;
  // The value first-run creation writes; unset for keys it does not write and for the two
  // whose value is made at that moment ("WordData", the shipped word list; "UserId").
  std::optional<Value> _firstRun;
  // What the key's owner writes when it finds the key missing (the store's default for keys
  // no owner creates).
  Value _whenAbsent;
  bool _backedUp;  // carried by the save document
};

// Every enumerable key, in the order of the declarations: the fixed keys and the families
// Stage_0..499, the infinite dungeons and their scores, Hero_0..8, StageGroupLock_0..2,
// DailyAchieve0..4, GetClearReward_0..3 and WordRecord_0..684.
const std::vector<KeyInfo>& KeyTable();
// The entry of a key of the table; null for a name outside it (Post_<id>, day keys).
const KeyInfo* FindKey(std::string_view name);

// --- the keys of the table by their rows (the save document reads and writes them so) ---

// The stored value of a key of the table, read with the getter of its type (the store's
// default, 0, 0.0 or "", while it is absent).
Value StoredValue(const KeyInfo& key);

// One value for a key of the table.
struct KeyWrite {
  const KeyInfo* _key;
  Value _value;
};
// Writes every value under its key, in order, in one store transaction (below): on disk all
// of them or none. Refuses (false, nothing written, one log line) a list with a key outside
// the table or a value of another type than its key's. True when the values reached the
// disk; false when the commit failed, the values then staying in memory to be retried with
// the next write, as every failed commit's (the player is told).
bool WriteTogether(const std::vector<KeyWrite>& writes);

struct KeyPattern {
  std::string_view _pattern;
  Type _type;
  Value _whenAbsent;
};
const std::vector<KeyPattern>& PatternKeys();

// --- the store as a whole ---

// Writes that reach the disk together or not at all: a transaction of the running store for
// the life of a scope, committed when the scope ends unless committed or rolled back before
// (eng::PrefStore::Transaction).
class Transaction : public eng::PrefStore::Transaction {
 public:
  Transaction() : eng::PrefStore::Transaction(eng::Prefs::Store()) {}
};

// What the store has to tell the player about the saved data, given out once each.
using Notice = eng::PrefStore::Notice;
inline std::optional<Notice> TakeNotice() {
  return eng::Prefs::Store().TakeNotice();
}

}  // namespace qm::keys
