/*
 * Answers questions about heroes from one constant table and computes monster values from plain
 * formulas. Hero lookups go through Hero(), which logs a bad id under the caller's name and
 * returns null, and the caller then gives a zero or empty result. Sums and products are formed in
 * 64 bits and cut back by Wrap, except in HeroLevelUpPrice, which keeps the wide result. The
 * instance only registers itself and survives scene changes; the table functions never touch it.
 */
#include "game/core/HeroStateMgr.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/Amounts.h"

using namespace eng;

namespace qm {

namespace {

struct HeroRow {
  const char* name;
  std::array<int, 3> grades;    // hit points, attack, defence
  std::array<float, 3> skills;  // extra seconds, shields, rebirths
  const char* skillInfo;
  // In hundreds of gold: 10 means a price of 1000.
  int buyCostHundreds;
};

// A row's position is the hero id, so the order must not change. The skill text is not derived
// from the numbers, so both have to be edited together.
constexpr std::array<HeroRow, HeroStateMgr::kHeroCount> kHeroes{{
    {"Lancelot", {1, 1, 1}, {0.f, 0.f, 0.f}, "None", 0},
    {"Galahad", {2, 1, 1}, {0.5f, 0.f, 0.f}, "Time_+0.5", 10},
    {"Percival", {1, 2, 1}, {0.f, 1.f, 0.f}, "Shield_x1", 30},
    {"Merlin", {2, 2, 1}, {1.f, 0.f, 0.f}, "Time_+1", 90},
    {"Tristan", {1, 2, 2}, {0.f, 2.f, 0.f}, "Shield_x2", 150},
    {"Mordred", {2, 2, 2}, {1.5f, 0.f, 0.f}, "Time_+1.5", 200},
    {"Hector", {3, 2, 1}, {0.5f, 1.f, 0.f}, "Time_+0.5\nShield_x1", 500},
    {"Gawain", {2, 3, 1}, {0.5f, 0.f, 1.f}, "Time_+0.5\nRebirth_x1", 700},
    {"Arthur", {3, 3, 1}, {0.f, 1.f, 1.f}, "Shield_x1\nRebirth_x1", 900},
}};

constexpr std::array<const char*, HeroStateMgr::kMonsterCount> kMonsterNames{
    "Orc soldier", "Orc gladiator", "Orc warrior", "Orc chief", "Orc knight", "Iron orc"};

// Indices into HeroRow::grades. The third grade, defence, enters no formula here; only
// HeroGaugeState hands it out.
constexpr int kHpGrade = 0;
constexpr int kAttackGrade = 1;

// The low 32 bits of a 64-bit result: 32-bit arithmetic that wraps instead of overflowing.
int Wrap(std::int64_t value) {
  // Keeps the value modulo 2^32: 2147483648 becomes -2147483648.
  return static_cast<int>(static_cast<std::int32_t>(value));
}

const HeroRow* Hero(int id, const char* what) {
  if (id >= 0 && id < HeroStateMgr::kHeroCount) return &kHeroes[id];
  Log::Warn("HeroStateMgr.{}: hero id {} is not one of 0..8", what, id);
  return nullptr;
}

}  // namespace

HeroStateMgr* HeroStateMgr::_heroStateMgr = nullptr;

void HeroStateMgr::Awake() {
  if (_heroStateMgr && _heroStateMgr != this) {
    Object()->Tree().Destroy(Object());
    return;
  }
  Object()->MarkPersistent();
  _heroStateMgr = this;
}

void HeroStateMgr::OnDestroy() {
  // The surplus copy that Awake destroys comes through here too and must not clear the kept
  // instance's registration.
  if (_heroStateMgr == this) _heroStateMgr = nullptr;
}

int HeroStateMgr::HeroHp(int _rare, int _lv) {
  const HeroRow* hero = Hero(_rare, "HeroHp");
  return hero ? Wrap(std::int64_t{hero->grades[kHpGrade]} * 100 + _lv) : 0;
}

int HeroStateMgr::HeroPa(int _rare, int _lv) {
  const HeroRow* hero = Hero(_rare, "HeroPa");
  return hero ? Wrap(std::int64_t{hero->grades[kAttackGrade]} * 12 + _lv) : 0;
}

// Id 6 has grades {3, 2, 1}, so level 10 gives 2 x 2 + 10 = 14, from attack grade 2.
int HeroStateMgr::HeroPd(int _rare, int _lv) {
  const HeroRow* hero = Hero(_rare, "HeroPd");
  return hero ? Wrap(std::int64_t{hero->grades[kAttackGrade]} * 2 + _lv) : 0;
}

int HeroStateMgr::MonsterHp(int _rare, int _lv) {
  return Wrap(std::int64_t{_rare} * 10 + std::int64_t{_lv} * 4 + 100);
}

int HeroStateMgr::MonsterPa(int _rare, int _lv) {
  return Wrap(std::int64_t{_rare} * 2 + _lv + 10);
}

int HeroStateMgr::MonsterPd(int _rare, int _lv) {
  // Halving before the wrap would differ: a sum of 2147483648 gives -1073741824 here, not
  // 1073741824.
  return Wrap(std::int64_t{_rare} + _lv) / 2;  // the sum wraps first, as 32-bit code would
}

int HeroStateMgr::HeroBuyCost(int _rare) {
  const HeroRow* hero = Hero(_rare, "HeroBuyCost");
  return hero ? hero->buyCostHundreds * 100 : 0;
}

int HeroStateMgr::HeroLevelUpCost(int _rare, int _lv) {
  if (!Hero(_rare, "HeroLevelUpCost")) return 0;
  // The id is raised by one so that hero 0 has a price as well: id 2 at level 5 costs 5 x 3 x 100
  // = 1500. For id 8 the result first wraps at level 2386093.
  return Wrap(std::int64_t{_lv} * (_rare + 1) * 100);
}

long long HeroStateMgr::HeroLevelUpPrice(int _rare, int _lv) {
  if (!Hero(_rare, "HeroLevelUpPrice")) return 0;
  return SaturatingMultiply(SaturatingMultiply(_lv, _rare + 1), 100);
}

float HeroStateMgr::HeroSkill(int _rare, int kind) {
  const HeroRow* hero = Hero(_rare, "HeroSkill");
  // Unlike a bad hero id, an unknown kind gives 0 without a log entry.
  if (!hero || kind < 0 || kind >= static_cast<int>(hero->skills.size())) return 0.f;
  return hero->skills[kind];
}

std::string HeroStateMgr::HeroSkillInfo(int _rare) {
  const HeroRow* hero = Hero(_rare, "HeroSkillInfo");
  return hero ? hero->skillInfo : "";
}

std::string HeroStateMgr::HeroName(int _rare) {
  const HeroRow* hero = Hero(_rare, "HeroName");
  return hero ? hero->name : "";
}

std::string HeroStateMgr::MonsterName(int index) {
  if (index >= 0 && index < kMonsterCount) return kMonsterNames[index];
  Log::Warn("HeroStateMgr.MonsterName: monster index {} is not one of 0..5", index);
  return "";
}

std::array<int, 3> HeroStateMgr::HeroGaugeState(int _rare) {
  const HeroRow* hero = Hero(_rare, "HeroGaugeState");
  return hero ? hero->grades : std::array<int, 3>{0, 0, 0};
}

}  // namespace qm
