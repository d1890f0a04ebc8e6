// TownDesire: what a town wants. Once a turn the town's state becomes
// seventeen desire values in -1..1 (food, wood, homes, civic buildings,
// children, rest...), sorted into the order villagers take work from, with
// the spoken guidance for the town's owner, the owner's happiness sample and
// the push on the owner's alignment when desires stay unmet.
// Contract: main (game) thread only. GAME STATE: embedded in its Town and
// saved inside the town's record; evaluated from the town's turn in its
// owner's list order. What it tells the players' help, statistics and
// alignment goes to those providers; the help decides itself whether the
// owner is the local player (nothing here reads the local player).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GameArchive;
class Town;
class Villager;

inline constexpr int32_t kTownDesires = 17;
enum TownDesireIndex : int32_t {
  kDesireFood = 0,
  kDesireWood = 1,
  kDesirePlaytime = 2,
  kDesireProtection = 3,
  kDesireMercy = 4,
  kDesireAbodes = 5,
  kDesireCivic = 6,
  kDesireSupplyWorship = 7,
  kDesireForChildren = 8,
  kDesireToBuild = 9,
  kDesireForRain = 10,
  kDesireForSun = 11,
  kDesireRepairTown = 12,
  kDesireSupplyWorkshop = 13,
  kDesireForWonder = 14,
  kDesireRelaxation = 15,
  kDesireSleep = 16,
};

// One entry of a sorted order: the boost and cheat (or the cheat alone for
// the raw order), the sum sorted by, and the desire.
struct TownDesireEntry {
  float offset = 0.0f;
  float total = 0.0f;
  int32_t index = 0;
};

class TownDesire {
 public:
  // Binds the evaluator to its town (on creation and after loading).
  void SetTown(Town* owner) { town = owner; }
  // The turn's evaluation: every desire, both orders, the log, and on every
  // 50th turn of an owned town the unhappiness report.
  void Update();
  void EvaluateDesire(int32_t i);
  // The clamped desire of `i` (0 for a desire without a value rule); sets
  // its raw desire.
  float ComputeDesire(int32_t i);
  // The food or wood desire as the town's stores have it now (what a gift
  // to the store meets), storing nothing and telling nobody; another
  // desire's value as last weighed.
  float PresentResourceDesire(int32_t i);
  float GetModifier(int32_t i);
  // The largest desire above 0 (the first of equals), -1 when none is.
  int32_t GetStrongestDesire() const;
  // The first desire of the raw order when its raw total is at least
  // `level`, else -1.
  int32_t GetTopRawDesireAbove(float level) const;
  // The n-th entry of the order by total (0: the most wanted); n outside
  // 0..16 reads entry 0.
  const TownDesireEntry& GetEntryByTotal(int32_t n) const;
  // Walks the order by total and gives the villager the first task whose
  // desire still stands above `margin` past its satisfied level; 1 when a
  // task was taken. A margin of 0 counts as 0.001.
  int ChooseFor(Villager* villager, float margin);
  // The same walk with the task given: `task` (desire index) answers 1 when
  // the villager took that desire's task.
  int Choose(bool child, float margin, const std::function<int(int32_t)>& task);
  // Whether a villager (a child when asked) may serve the desire: the row
  // names a task (and, for a child, is one of the children's rows).
  static bool Serves(int32_t i, bool child);
  // The total past its satisfied level, at least 0.
  float GetExcess(int32_t i) const;
  float GetWorkPressure() const;
  // The push on the owner's alignment (neglect counters run on).
  float GetAlignmentPressure();
  // One TOWN_DESIRE_BOOST line for each boosted desire.
  void WriteSetup(std::string* out, int32_t townNumber) const;
  void LogDesires();
  // One debug line per entry of the order by total.
  std::string DebugText() const;
  void Archive(GameArchive& ar);

  float Total(int32_t i) const { return Valid(i) ? cheat[i] + boost[i] + desire[i] : 0.0f; }
  float RawTotal(int32_t i) const { return Valid(i) ? cheat[i] + boost[i] + rawDesire[i] : 0.0f; }
  void SetBoost(int32_t i, float value) {
    if (Valid(i)) boost[i] = value;
  }
  static bool Valid(int32_t i) { return i >= 0 && i < kTownDesires; }

  // The town's two needs other rules set (not saved: those rules set them
  // again each time they act).
  float protectionNeed = 0.0f;
  float mercyNeed = 0.0f;

  int32_t spareA[kTownDesires] = {};
  int32_t spareB[kTownDesires] = {};
  float cheat[kTownDesires] = {};
  float boost[kTownDesires] = {};
  float desire[kTownDesires] = {};
  int32_t spareValue = 0;
  float surplus = 0.0f;
  float rawDesire[kTownDesires] = {};
  float haveCount[kTownDesires] = {};
  float plannedCount[kTownDesires] = {};
  int32_t spareC[kTownDesires] = {};
  TownDesireEntry byTotal[kTownDesires];
  TownDesireEntry byRawTotal[kTownDesires];
  int32_t neglect[kTownDesires] = {};
  float previousAmount[kTownDesires] = {};
  float previousCount[kTownDesires] = {};

 private:
  float Value(int32_t i);
  float StateAmount(int32_t i) const;
  // The food or wood rule's value before it is clamped.
  float Shortfall(int32_t i) const;
  float Population() const;
  Town* town = nullptr;
};
