// A creature kind: its balance record (one of the 17 CreatureInfo records)
// and the values of it that the creature object reads.
// Contract: main (game) thread. GAME STATE: the records are filled once at
// start-up and read alike on every machine.
#pragma once

#include <cstdint>

class CreatureInfo;

inline constexpr int32_t kCreatureKindCount = 17;

// The body file names of the kinds, in record order.
const char* CreatureKindBodyName(int32_t kind);

// The record's index in the 17-record table (-1: not one of them) and the
// record of an index (null outside 0..16).
int32_t CreatureKindIndex(const CreatureInfo* record);
CreatureInfo* CreatureKindRecord(int32_t kind);

// Stand-in: the kind's values as fixed defaults: the kind number is the record's index, the alignment change
// rate 1/36000, the default and alternate speed levels 0.5 and 1.0, the walking speed level 0.5, every effect
// factor 1, the strength base value 0.5. Replaced by: the creature balance record's named fields.
struct CreatureKindValues {
  int32_t kindNumber = 0;
  float alignmentChangeRate = 1.0f / 36000.0f;
  float defaultSpeed = 0.5f;
  float alternateSpeed = 1.0f;
  float walkingSpeed = 0.5f;
  float strengthBase = 0.5f;
};
CreatureKindValues CreatureKindValuesOf(const CreatureInfo* record);
