// A small set of the mind's balance records for the creature tests: two
// desires a young creature has (lazing about by idling, staying home by
// hanging around it), each raised by one source, and a third that a later
// stage switches on; every kind's mind values alike.
#pragma once

#include <cstring>

#include "game/core/balance/inforecords_creature.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturedesires.h"

namespace mindtables {

// These numbers are row indexes into the desire tables, and the source numbers beside them index
// the source tables. Write repeats the pairing in its rows and again in the source records, so a
// change here has to be carried to both.
inline constexpr int32_t kLaze = 39;      // source 5 (character value 0), action idle
inline constexpr int32_t kStayHome = 35;  // source 56 (nearness of home), action hang around at home
inline constexpr int32_t kPlay = 9;       // source 35 (character value 3), stage 2, action idle
inline constexpr int32_t kFright = 5;     // no source, action idle
inline constexpr float kIncreaseSeconds = 10.0f;
inline constexpr float kThreshold = 0.3f;

// Wipes just the own.bytes part of each row and leaves any other member alone. The count must not
// exceed the table's length, since nothing here checks it.
template <class T>
void Zero(T* table, int32_t count) {
  for (int32_t i = 0; i < count; ++i) std::memset(table[i].own.bytes, 0, sizeof table[i].own.bytes);
}

// Leaves the mind's records blank, for a test that wants no desires or as the base that Write
// builds on.
inline void Clear() {
  Zero(CreatureInitialDesireInfoTable(), kCreatureInitialDesireInfoCount);
  Zero(CreatureDesireSourcesTable(), kCreatureDesireSourceTableCount);
  Zero(CreatureInitialSourceValueTable(), kCreatureInitialSourceValueCount);
  Zero(CreatureInitialSourceThresholdTable(), kCreatureInitialSourceThresholdCount);
  Zero(CreatureSourceBoundsInfoTable(), kCreatureSourceBoundsInfoCount);
  Zero(CreatureDevelopmentPhaseTable(), kCreatureDevelopmentPhaseCount);
  Zero(CreatureDesireDependencyTable(), kCreatureDesireDependencyCount);
  Zero(CreatureDesireActionTable(), kCreatureDesireActionCount);
  // Kind records are cleared over one span of four-byte floats instead of whole, so fields outside
  // it survive. The 36 bytes at the end cover the nine character values that Write sets.
  for (int32_t k = 0; k < kCreatureInfoCount; ++k)
    for (uint32_t o = desirebalance::kKindLowestDesire; o < desirebalance::kKindCharacter + 36u; o += 4)
      CreatureInfoTable()[k].own.SetF32(o, 0.0f);
  // Only the two actions that Write fills are reset, and only these three fields. The satisfy
  // factor is a float elsewhere, but integer zero has the same bits as 0.0f.
  for (int32_t a : {kActionBeIdle, kActionHangAroundAtHome})
    for (uint32_t o : {desirebalance::kActionDesire, desirebalance::kActionSatisfyFactor,
                       desirebalance::kActionSatisfyForce})
      CreatureActionInfoTable()[a].own.SetI32(o, 0);
  BuildDesireActionIndex();
}

// Starts from Clear, so calling it twice gives the same tables and a field not set below reads as
// zero.
inline void Write() {
  using namespace desirebalance;
  Clear();
  for (int32_t d = 0; d < kDesires; ++d) {
    auto& r = CreatureInitialDesireInfoTable()[d].own;
    // All eight source slots are emptied first; the rows below then fill slot 0 alone, leaving a
    // listed desire with one source at most.
    for (uint32_t i = 0; i < 8; ++i) r.SetI32(kSources + 4 * i, kDesireSourceNone);
    r.SetF32(kMaximum, 1.0f);
    r.SetF32(kDecayMin, 0.99f);
    r.SetF32(kDecayMax, 0.99f);
    r.SetF32(kFeedbackFactor, 0.5f);
    r.SetF32(kPeriod, 1.0f);
    for (uint32_t k = 0; k < 17; ++k) r.SetF32(kIncreaseTime + 4 * k, kIncreaseSeconds);
  }
  const struct {
    int32_t desire, source, action;
  } rows[] = {{kLaze, 5, kActionBeIdle}, {kStayHome, 56, kActionHangAroundAtHome}, {kPlay, 35, kActionBeIdle},
              {kFright, kDesireSourceNone, kActionBeIdle}};
  // A desire without a row keeps no source and a zeroed action record.
  for (const auto& row : rows) {
    CreatureInitialDesireInfoTable()[row.desire].own.SetI32(kSources, row.source);
    CreatureDesireActionTable()[row.desire].own.SetI32(0, row.action);
  }
  for (int32_t s = 0; s < kDesireSourceKinds; ++s) {
    auto& r = CreatureDesireSourcesTable()[s].own;
    r.SetI32(kSourceOwnDesire, kDesireNone);
    r.SetF32(kSourceWeight, 1.0f);
    CreatureSourceBoundsInfoTable()[s].own.SetF32(kBoundsMax, 1.0f);
    CreatureSourceBoundsInfoTable()[s].own.SetF32(kBoundsStep, 0.05f);
    for (uint32_t k = 0; k < 17; ++k) CreatureInitialSourceThresholdTable()[s].own.SetF32(4 * k, kThreshold);
  }
  // The link back from source to desire must agree with the rows above: desire 39 lists source 5,
  // and source 5 names desire 39.
  CreatureDesireSourcesTable()[5].own.SetI32(kSourceOwnDesire, kLaze);
  CreatureDesireSourcesTable()[56].own.SetI32(kSourceOwnDesire, kStayHome);
  CreatureDesireSourcesTable()[35].own.SetI32(kSourceOwnDesire, kPlay);
  for (int32_t k = 0; k < kCreatureDevelopmentPhaseCount; ++k) {
    auto& r = CreatureDevelopmentPhaseTable()[k].own;
    for (uint32_t i = 0; i < 14; ++i) r.SetI32(kStageActivate + 4 * i, kDevelopmentNoDesire);
    r.SetF32(kStageRoamDistance, 20.0f);
  }
  // These follow the loop because it empties all 14 slots of every stage. Stage 0 gets two
  // desires, stage 2 adds kPlay, and kFright is in no stage's list.
  CreatureDevelopmentPhaseTable()[0].own.SetI32(kStageActivate, kLaze);
  CreatureDevelopmentPhaseTable()[0].own.SetI32(kStageActivate + 4, kStayHome);
  CreatureDevelopmentPhaseTable()[2].own.SetI32(kStageActivate, kPlay);
  for (int32_t k = 0; k < kCreatureInfoCount; ++k) {
    auto& r = CreatureInfoTable()[k].own;
    r.SetF32(kKindIncreaseTimeMin, 1.0f);
    r.SetF32(kKindIncreaseTimeMax, 1000.0f);
    r.SetF32(kKindMaximumGain, 0.1f);
    for (uint32_t i = 0; i < 9; ++i) r.SetF32(kKindCharacter + 4 * i, 0.5f);
  }
  for (int32_t a : {kActionBeIdle, kActionHangAroundAtHome}) {
    auto& r = CreatureActionInfoTable()[a].own;
    // Three desires use the idle action, but its record can name one, so idling is tied to kLaze
    // and not to kPlay or kFright.
    r.SetI32(kActionDesire, a == kActionBeIdle ? kLaze : kStayHome);
    r.SetF32(kActionSatisfyFactor, 0.3f);
    r.SetI32(kActionSatisfyForce, 1);
  }
  // Clear built the index from zeroed tables, so it has to be built again now that the rows are in
  // place.
  BuildDesireActionIndex();
}

}  // namespace mindtables
