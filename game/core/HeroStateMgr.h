#pragma once
// The table of numbers for the nine heroes (ids 0..8) and the monsters: hit points, attack
// and defence by hero and level or by stage, names, grades, abilities and prices. Every
// operation is a pure function of its arguments, callable without an instance. One instance
// is registered in `_heroStateMgr` and kept across scene changes; a copy that a later scene
// carries removes itself.
//
// Arithmetic is 32-bit integer arithmetic that wraps around instead of overflowing. Hero ids
// outside 0..8 and monster indices outside 0..5 are logged and give 0, "" or {0, 0, 0}.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/core/PlayerKeys.h"

namespace qm {

class HeroStateMgr : public eng::Behaviour {
 public:
  static constexpr int kHeroCount = keys::kHeroCount;
  static constexpr int kMonsterCount = 6;

  // The registered instance; null while none exists.
  static HeroStateMgr* _heroStateMgr;

  void Awake() override;
  void OnDestroy() override;

  static int HeroHp(int _rare, int _lv);     // hp grade x 100 + level
  static int HeroPa(int _rare, int _lv);     // attack grade x 12 + level
  static int HeroPd(int _rare, int _lv);     // attack grade x 2 + level (defence follows attack)
  static int MonsterHp(int _rare, int _lv);  // stage x 10 + level x 4 + 100
  static int MonsterPa(int _rare, int _lv);  // stage x 2 + level + 10
  static int MonsterPd(int _rare, int _lv);  // (stage + level) / 2, truncated toward zero
  static int HeroBuyCost(int _rare);         // gold
  static int HeroLevelUpCost(int _rare, int _lv);  // level x (id + 1) x 100 gold
  // The same price in 64 bits, never wrapped: what the roster charges and the hero display
  // shows, as a level far above 100 prices a level-up beyond the 32-bit range.
  static long long HeroLevelUpPrice(int _rare, int _lv);
  // Ability of a kind: 0 extra answer seconds, 1 shields, 2 rebirths; 0 for other kinds.
  static float HeroSkill(int _rare, int kind);
  static std::string HeroSkillInfo(int _rare);
  static std::string HeroName(int _rare);
  static std::string MonsterName(int index);
  // The grades {hit points, attack, defence}, each 1..3.
  static std::array<int, 3> HeroGaugeState(int _rare);
};

}  // namespace qm
