#pragma once
// Every key of the player state in the preference store, in one table: its name, type, the
// value the first-run creation writes, and the value readers take while the key is missing.
// Keys named by a pattern ("Stage_<n>") are spelled out by the functions below; the table
// lists the enumerable ones one by one, in a fixed order that the backup document follows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/PrefStore.h"

namespace qm::keys {

using Type = eng::PrefStore::Type;
using Value = eng::PrefStore::Value;

// --- fixed keys ---
inline constexpr std::string_view kInstall = "Install";
inline constexpr std::string_view kWordDataVersion = "WordDataVersion";
inline constexpr std::string_view kWordData = "WordData";
inline constexpr std::string_view kSelectHero = "SelectHero";
inline constexpr std::string_view kSelectStageNum = "SelectStageNum";
inline constexpr std::string_view kMinWordNum = "MinWordNum";
inline constexpr std::string_view kMaxWordNum = "MaxWordNum";
inline constexpr std::string_view kMyGold = "MyGold";
inline constexpr std::string_view kMyRuby = "MyRuby";
inline constexpr std::string_view kUserAp = "UserAp";
inline constexpr std::string_view kUserApMax = "UserApMax";
inline constexpr std::string_view kLastPlayTime = "LastPlayTime";
inline constexpr std::string_view kLastChargeTime = "LastChargeTime";
inline constexpr std::string_view kUserId = "UserId";
inline constexpr std::string_view kRecDate = "RecDate";
inline constexpr std::string_view kRecDateDailyGold = "RecDateDailyGold";
inline constexpr std::string_view kCalendarInstall = "CalendarInstall";
inline constexpr std::string_view kNotification = "Notification";
inline constexpr std::string_view kSoundVolume = "SoundVolume";
inline constexpr std::string_view kBgmVolume = "BgmVolume";
inline constexpr std::string_view kRateIt = "RateIt";
inline constexpr std::string_view kPlayCount = "PlayCount";
inline constexpr std::string_view kRomanization = "Romanization";
inline constexpr std::string_view kCurrentLanguage = "CurrentLanguage";
inline constexpr std::string_view kShowPreLesson = "ShowPreLesson";
inline constexpr std::string_view kMiniGame0 = "MiniGame_0";  // best monster-tapping score
inline constexpr std::string_view kMiniGame1 = "MiniGame_1";  // best card-matching score

// --- sizes of the enumerable key families ---
inline constexpr int kStageKeyCount = 500;  // Stage_0 .. Stage_499, more than the 137 stages
inline constexpr int kInfiniteDungeonCount = 4;
inline constexpr int kHeroCount = 9;
inline constexpr int kStageGroupLockCount = 3;
inline constexpr int kDailyAchieveCount = 5;
inline constexpr int kClearRewardCount = 4;

// --- values with a meaning of their own ---
inline constexpr int kStageLocked = -1;  // stage state: locked
inline constexpr int kStageOpen = 0;     // stage state: open, not yet cleared
inline constexpr int kHeroNotOwned = 0;  // hero level of a hero the player does not have

// --- key name patterns; numbers are written in plain decimal ---
std::string StageKey(int stage);                   // "Stage_7"
std::string InfiniteDungeonKey(int k);             // "Stage_10000" + k: "Stage_100002"
std::string InfiniteDungeonScoreKey(int k);        // "Stage_10000" + k + "_Score"
std::string HeroKey(int hero);                     // "Hero_3"
std::string StageGroupLockKey(int group);          // "StageGroupLock_1"
std::string DailyAchieveKey(int i);                // "DailyAchieve4"
std::string PostKey(int id);                       // "Post_17"
std::string GetClearRewardKey(int m);              // "GetClearReward_2"
std::string DayKey(int year, int month, int day);  // "2016_3_17"

// Who writes a key first.
enum class Origin {
  FirstRun,    // the first-run creation
  WhenAbsent,  // its owner, the first time it finds the key missing
  OnEvent,     // nothing until the event that gives it a value
};

struct KeyInfo {
  std::string _name;
  Type _type;
  Origin _origin;
  // The value first-run creation writes; unset for keys it does not write and for the two
  // whose value is made at that moment ("WordData", the shipped word list; "UserId").
  std::optional<Value> _firstRun;
  // What a reader takes while the key is missing (and what a WhenAbsent owner writes).
  Value _whenAbsent;
  bool _backedUp;  // carried by the backup document
};

// Every enumerable key, in table order: the fixed keys and the families Stage_0..499,
// the infinite dungeons and their scores, Hero_0..8, StageGroupLock_0..2, DailyAchieve0..4
// and GetClearReward_0..3.
const std::vector<KeyInfo>& KeyTable();
// The entry of a key of the table; null for a name outside it (Post_<id>, day keys).
const KeyInfo* FindKey(std::string_view name);

// Keys that only a pattern can name (no list of them exists): Post_<id> and the day keys,
// both int markers that read 0 while absent.
struct KeyPattern {
  std::string_view _pattern;
  Type _type;
  Value _whenAbsent;
};
const std::vector<KeyPattern>& PatternKeys();

// Reads a key with its when-absent value (the store's own default for names outside the
// table).
int ReadInt(std::string_view name);
float ReadFloat(std::string_view name);
std::string ReadString(std::string_view name);

}  // namespace qm::keys
