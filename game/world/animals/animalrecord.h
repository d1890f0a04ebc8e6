// The animal's balance records as the animal code reads them: the 31 animal
// kinds (GAnimalInfo, the animal's own block after the living block) and the
// 53 rows of the animal state table (GAnimalStateTableInfo). The offsets are
// our balance sources' layout (tools/infodata/make_infodata.py).
// Contract: main (game) thread; the records are read-only after start-up.
// GAME STATE: every value feeds the simulation alike on every machine.
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords_world.h"

inline constexpr int32_t kAnimalStateCount = kAnimalStateTableInfoCount;  // 53
inline constexpr int32_t kAnimalGrowthStageSlots = 4;

namespace animalrecord {

inline int32_t Species(const GAnimalInfo& r) { return r.own.I32(0); }
inline uint32_t GrowthStages(const GAnimalInfo& r) { return r.own.U32(4); }
inline int32_t MaxTurn(const GAnimalInfo& r) { return static_cast<int16_t>(r.own.I32(8)); }
inline int32_t DefaultMesh(const GAnimalInfo& r) { return r.own.I32(12); }
// The display scale of a growth stage (clamped to the table's slots); birds
// read the first as their cruising height.
inline float StageScale(const GAnimalInfo& r, uint32_t stage) {
  return r.own.F32(16 + 4 * (stage < kAnimalGrowthStageSlots ? stage : kAnimalGrowthStageSlots - 1));
}
inline int32_t StageMesh(const GAnimalInfo& r, uint32_t stage) {
  return r.own.I32(32 + 4 * (stage < kAnimalGrowthStageSlots ? stage : kAnimalGrowthStageSlots - 1));
}
inline int32_t WalkSpeed(const GAnimalInfo& r) { return r.own.I32(48); }
inline int32_t FleeSpeed(const GAnimalInfo& r) { return r.own.I32(52); }
inline int32_t FarApproachSpeed(const GAnimalInfo& r) { return r.own.I32(56); }
inline int32_t NearApproachSpeed(const GAnimalInfo& r) { return r.own.I32(60); }
inline int32_t RunSpeed(const GAnimalInfo& r) { return r.own.I32(64); }
inline int32_t MovingState(const GAnimalInfo& r) { return r.own.I32(68) & 0xFF; }
inline int32_t HungerPeriod(const GAnimalInfo& r) { return r.own.I32(72); }
inline int32_t SleepPeriod(const GAnimalInfo& r) { return r.own.I32(76); }
inline int32_t BreedPeriod(const GAnimalInfo& r) { return r.own.I32(80); }
inline int32_t FieldOfView(const GAnimalInfo& r) { return r.own.I32(84); }
inline bool CanBePickedUp(const GAnimalInfo& r) { return r.own.I32(88) != 0; }
inline int32_t DietMask(const GAnimalInfo& r) { return r.own.I32(92); }
inline bool MergesFlocks(const GAnimalInfo& r) { return r.own.I32(96) != 0; }
inline float StalkFar(const GAnimalInfo& r) { return r.own.F32(100); }
inline float StalkNear(const GAnimalInfo& r) { return r.own.F32(104); }
inline float GiveUpDistance(const GAnimalInfo& r) { return r.own.F32(108); }
inline int32_t ForageRadius(const GAnimalInfo& r) { return r.own.I32(112); }
inline int32_t HuntRadius(const GAnimalInfo& r) { return static_cast<uint16_t>(r.own.I32(116)); }
inline int32_t HuntTime(const GAnimalInfo& r) { return r.own.I32(120); }
inline bool ChecksGround(const GAnimalInfo& r) { return r.own.I32(124) != 0; }
inline int32_t RoamDistance(const GAnimalInfo& r) { return r.own.I32(128); }
inline uint16_t FlockRadius(const GAnimalInfo& r) { return static_cast<uint16_t>(r.own.I32(132)); }
// Truncated to 16 bits as a flock keeps it.
inline uint16_t FlockSpacing(const GAnimalInfo& r) {
  const float s = r.own.F32(136);
  return static_cast<uint16_t>(s > 0.0f && s < 65535.0f ? static_cast<int32_t>(s) : 0);
}
inline int32_t MaxFlockSize(const GAnimalInfo& r) { return r.own.I32(140); }
inline int32_t DwellTime(const GAnimalInfo& r) { return r.own.I32(144); }
inline float ClimbRate(const GAnimalInfo& r) { return r.own.F32(148); }
inline float BirdLow(const GAnimalInfo& r) { return r.own.F32(152); }
inline float BirdHigh(const GAnimalInfo& r) { return r.own.F32(156); }
inline float BirdSpread(const GAnimalInfo& r) { return r.own.F32(160); }
inline float Strength(const GAnimalInfo& r) { return r.own.F32(164); }
inline const char* SpeciesName(const GAnimalInfo& r) { return r.own.Text(168); }

// ---- the state table's rows ----
inline bool IsSettled(const GAnimalStateTableInfo& r) { return r.own.I32(12) != 0; }
inline int32_t FirstAttribute(const GAnimalStateTableInfo& r) { return r.own.I32(20); }
inline int32_t SecondAttribute(const GAnimalStateTableInfo& r) { return r.own.I32(24); }
inline int32_t ResumeState(const GAnimalStateTableInfo& r) { return r.own.I32(28) & 0xFF; }
inline const char* StateName(const GAnimalStateTableInfo& r) { return r.own.Text(36); }
inline bool CountsNeeds(const GAnimalStateTableInfo& r) { return r.own.I32(164) != 0; }

// The row of a state, or null past the table (a state byte of 53 and above
// names no row: it is never read).
inline GAnimalStateTableInfo* StateRow(int32_t state) {
  return state >= 0 && state < kAnimalStateCount ? &AnimalStateTableInfoTable()[state] : nullptr;
}
// The record of an index, or null past the table.
inline GAnimalInfo* Record(int32_t index) {
  return index >= 0 && index < kAnimalInfoCount ? &AnimalInfoTable()[index] : nullptr;
}

}  // namespace animalrecord
