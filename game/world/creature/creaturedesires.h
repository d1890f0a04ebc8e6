// The creature's desires: forty wants, each a value that rises while its
// sources call for it and decays otherwise, with their activation,
// inhibition, the only desire scripts set, dominance and suppression, the
// feedback's adjustments and the development stages that switch groups of
// desires on as the creature grows up. The sources themselves (levels,
// thresholds, the rise curve, the character values) are creaturesources.cpp.
// Contract: main (game) thread; the creature's mind embeds one. GAME STATE:
// saved with the creature; the only chance draws are at birth, from the
// synchronised generator, in desire order (decay, then increase time), then
// in source order (level, then threshold).
#pragma once

#include <cstdint>
#include <string>

class Creature;
class CreatureInfo;
class GameArchive;

inline constexpr int32_t kDesires = 40;
inline constexpr int32_t kDesireNone = 40;
inline constexpr int32_t kDesireSourceKinds = 61;  // 0..60
inline constexpr int32_t kDesireSourceNone = 61;
inline constexpr int32_t kSourcesPerDesire = 8;
inline constexpr int32_t kCharacterValues = 9;
inline constexpr int32_t kDevelopmentStageCount = 14;
// An empty entry of a development stage's lists.
inline constexpr int32_t kDevelopmentNoDesire = 42;

// ---- the balance records' fields (byte offsets in the records' own block) ----
namespace desirebalance {
// Per desire (CreatureInitialDesireInfo).
inline constexpr uint32_t kSources = 32;  // eight source numbers
inline constexpr uint32_t kNeedsTarget = 64;
inline constexpr uint32_t kGrowth = 68;
inline constexpr uint32_t kMaximum = 72;
inline constexpr uint32_t kDecayMin = 76;
inline constexpr uint32_t kDecayMax = 80;
inline constexpr uint32_t kFeedbackFactor = 84;
inline constexpr uint32_t kDistanceWeight = 88;
inline constexpr uint32_t kPeriod = 92;
inline constexpr uint32_t kPeriodFeedback = 96;
inline constexpr uint32_t kIncreaseTime = 100;  // one float per creature kind
// Per source (CreatureDesireSourceTable).
inline constexpr uint32_t kSourceOwnDesire = 32;
inline constexpr uint32_t kSourceReset = 36;
inline constexpr uint32_t kSourceWeight = 40;
inline constexpr uint32_t kSourceLevelJitter = 44;
inline constexpr uint32_t kSourceThresholdJitter = 48;
// Per source bounds (CreatureSourceBoundsInfo).
inline constexpr uint32_t kBoundsMin = 0;
inline constexpr uint32_t kBoundsMax = 4;
inline constexpr uint32_t kBoundsStep = 8;
// Per development stage (CreatureDevelopmentPhaseEntry).
inline constexpr uint32_t kStageActivate = 32;    // ten desires
inline constexpr uint32_t kStageDeactivate = 72;  // four desires
inline constexpr uint32_t kStageRoamDistance = 88;
// The creature kind's mind values (CreatureInfo).
inline constexpr uint32_t kKindLowestDesire = 360;
inline constexpr uint32_t kKindIncreaseTimeMin = 364;
inline constexpr uint32_t kKindIncreaseTimeMax = 368;
inline constexpr uint32_t kKindMaximumGain = 372;
inline constexpr uint32_t kKindSourceRaise = 376;
inline constexpr uint32_t kKindCharacter = 380;  // nine floats
// Per action (CreatureActionInfo): the desire it satisfies, by which factor,
// and whether it satisfies without the satisfying step.
inline constexpr uint32_t kActionDesire = 152;
inline constexpr uint32_t kActionSatisfyFactor = 192;
inline constexpr uint32_t kActionSatisfyForce = 200;
}  // namespace desirebalance

// One source of a desire.
struct CreatureDesireSource {
  float level = 0.0f;
  float threshold = 0.0f;
  float accumulated = 0.0f;  // responses since the desire's last plan switch
  int32_t source = kDesireSourceNone;
};

class CreatureDesires {
 public:
  // Empty: nothing activated, every value 0, no sources (the save-game
  // factory's form, before Archive reads it).
  CreatureDesires() = default;
  // The birth of the desires of a creature of the kind: values, decays and
  // increase times, then the sources (the draws in that order).
  // Without draws (an older saved creature's), every decay is its minimum and
  // no value is jittered.
  void Create(Creature* owner, const CreatureInfo* kind, int32_t kindIndex, bool draw);
  // The creature and kind the desires read (a loaded creature's, before its
  // saved values are read).
  void SetOwner(Creature* owner, const CreatureInfo* kind, int32_t kindIndex);
  // The character values drawn from the kind (after the rest of the mind's
  // birth draws that come before them); without draws, the kind's own.
  void DrawCharacter(bool draw);

  // ---- activation, inhibition ----
  // Activated, or every desire in a game with the gathering flag.
  bool IsActivated(int32_t d) const;
  void SetActivated(int32_t d, bool on);
  void ClearDesireChanges();
  void ClearInhibition(int32_t d);
  // Inhibits for whole turns of the seconds; a longer inhibition than the
  // current one also clears the desire's plan.
  void Inhibit(int32_t d, float seconds);
  bool IsInhibited(int32_t d) const { return Valid(d) && inhibition[d] > 0; }
  // No inhibitions, every desire off, then for each stage up to this one its
  // activate list switched on and its deactivate list off.
  void ActivateStage(int32_t stage);

  // ---- the turn ----
  // The sources' refresh, then each activated desire rises or decays.
  void Update();

  // ---- changes of value ----
  void MakeDominant(int32_t d, float factor);
  void SetDominant(int32_t d);
  // SetDominant plus every source of d filled (FocusOnDesire does this).
  void RaiseToMaximum(int32_t d);
  void Suppress(int32_t d, float factor);
  void ScaleValue(int32_t d, float factor);
  void ScaleIncreaseTime(int32_t d, float factor);
  void SatisfyByAction(int32_t action);
  // One more completed action of d; true (and the count restarts) when it
  // makes a whole period.
  bool PeriodDue(int32_t d);
  void AdjustFromFeedback(int32_t d, int32_t source, float amount);
  // A plan of d starts: the desires d's dependency row inhibits.
  void StartEffects(int32_t d);
  // Every desire's value clamped to the kind's floor and its maximum.
  float Clamp(int32_t d, float v) const;

  // ---- selections (activated desires only; ties keep the lower number) ----
  int32_t HighestDesire(int32_t except) const;
  int32_t HighestAnimatedDesire(int32_t except) const;
  int32_t HighestGrowthDesire() const;
  float GrowthDesireValue() const;
  int32_t LowestDesire() const;
  int32_t CountAbove(int32_t d) const;

  // ---- the sources (creaturesources.cpp) ----
  // Every desire's source records built again from the balance records
  // (jittered by the generator when told to).
  void BuildSources(bool randomise);
  void RefreshSources();
  float Rise(int32_t d);
  CreatureDesireSource* FindSource(int32_t s);
  void SetSource(int32_t s, float level);
  void AddToSource(int32_t s, float amount);
  void FillSources(int32_t d);
  void ResetSources(int32_t d);
  int32_t DominantSource(int32_t d) const;
  // The responses since the last plan switch forgotten (a plan of d starts).
  void ClearAccumulated(int32_t d);
  float ThresholdShift(int32_t d) const;
  // The number of the creature room's text for the desire (1120..1130).
  int32_t DescribeDesireText(int32_t d) const;
  // That text as the creature room shows it.
  std::u16string DescribeDesire(int32_t d) const;
  // The level a source's reader gives (false: the source has none).
  bool ReadSource(int32_t s, float* level) const;
  void WriteSource(int32_t s, float level);

  void Archive(GameArchive& ar);

  static bool Valid(int32_t d) { return d >= 0 && d < kDesires; }

  int32_t activated[kDesires] = {};
  int32_t inhibition[kDesires] = {};
  float value[kDesires] = {};
  float increaseTime[kDesires] = {};
  float decay[kDesires] = {};
  float maximum[kDesires] = {};
  float period[kDesires] = {};
  int32_t periodCounter[kDesires] = {};
  int32_t pullCounter[kDesires] = {};
  CreatureDesireSource sources[kDesires][kSourcesPerDesire] = {};
  int32_t sourceCount[kDesires] = {};
  int32_t satisfied = 0;
  float activatedSum = 0.0f;
  float eventLevel = 0.0f;
  // The character values (levels of sources 5, 11, 26, 35 and 39 first).
  float character[kCharacterValues] = {};

 private:
  float KindValue(uint32_t offset) const;
  Creature* owner_ = nullptr;
  const CreatureInfo* kind_ = nullptr;
  int32_t kindIndex_ = 0;
};

// The desire callback table: whether a desire may be pursued now, its
// animation, whether it acts through its target and the multiplier of its
// object score for a thing.
enum class DesireFilter : uint8_t {
  kNone, kDesire0Target, kDesire0Object, kDesire1Target, kDesire1Object, kDesire2Target, kDesire2Object,
  kDesire3Object, kDesire5Object, kDesire6Object, kTall, kDesire8Object, kPickUpThing, kCreature,
  kDesire16Object, kDesire34Object
};
// The object multiplier's rule: none (1), the favourite-or-toy rule of
// desire 3 (5, 3 or 1), the unknown-action rule of desire 6 (5 or 1).
enum class DesireObjectMultiplier : uint8_t { kNone, kFavouriteOrToy, kShowsUnknownAction };
struct CreatureDesireCallbacks {
  int32_t possibleTest = -1;  // the test's desire number; -1: none
  int32_t animation = -1;     // -1: no animation
  int32_t actsThroughTarget = 1;
  DesireFilter targetFilter = DesireFilter::kNone;
  DesireFilter objectFilter = DesireFilter::kNone;
  DesireObjectMultiplier multiplier = DesireObjectMultiplier::kNone;
};
const CreatureDesireCallbacks& DesireCallbacks(int32_t d);
// The desire's possible-now test for the creature (true with none).
bool DesirePossibleNow(Creature* creature, int32_t d);

// The desire a source's record is kept in (kDesireNone: none).
int32_t CreatureDesiresOwnDesire(int32_t source);

// The turns of a second (1000 / the turn's milliseconds).
int32_t DesireTurnsPerSecond();
