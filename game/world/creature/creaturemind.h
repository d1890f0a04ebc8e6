// The creature's mind as the creature object drives it: the plan it follows
// (desire, action, target, priority), the forced flags, the teleport
// control, what it was taught at birth, the cells it noted and the mind
// file the creature's owner keeps.
// Contract: main (game) thread; the creature embeds its mind. GAME STATE:
// saved with the creature; the mind file is the owner's record on disk.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/mapcoords.h"

class GameThing;

// Desires and actions the creature object starts itself.
inline constexpr int32_t kDesireForced = 24;
inline constexpr int32_t kActionMoveToPos = 1;
inline constexpr int32_t kActionDie = 9;

// A planned action: the desire it serves (40: none) and that desire's
// object, the action (a row of the action table; 0: none), its target and
// second object, and five priority values. Beliefs are the things
// themselves while the mind keeps no beliefs of its own.
struct CreaturePlan {
  static constexpr int32_t kPriorities = 5;
  CreaturePlan() = default;
  // Every priority value set to the given one.
  CreaturePlan(int32_t desireNumber, int32_t actionNumber, GameThing* desireObj, GameThing* targetObj,
               GameThing* extraObj, float priorityValue)
      : desire(desireNumber), action(actionNumber), desireObject(desireObj), target(targetObj), extra(extraObj) {
    for (float& p : priorities) p = priorityValue;
    priority = priorityValue;
  }
  // The desire is one of the 40 and has its object when it needs one, the
  // target is there, the action is a row other than 0, and the second object
  // is there when the action's row needs one.
  bool IsValid() const;

  int32_t desire = 40;
  int32_t action = 0;
  GameThing* desireObject = nullptr;
  GameThing* target = nullptr;  // the belief the plan is about (the creature itself for its own)
  GameThing* extra = nullptr;
  float priorities[kPriorities] = {};
  float priority = 0.0f;  // the first priority value as the creature object sets it
  int32_t learn = 0;
  int32_t tellPartner = 0;
};

// Stand-in: the mind is a plain record of the values the creature object sets: its plan is stored, never
// planned; its belief about the creature is the creature; its initial lessons are a flag; its exploration
// memory is the last cell noted; its mind file holds these values. Replaced by: the creature mind
// (CreatureMental) with its agenda, beliefs and exploration map.
class CreatureMind {
 public:
  // The mind at creation: no plan, nothing forced, nothing noted.
  void Reset();
  // Starts a plan (what Creature::StartPlan hands it).
  void StartPlan(const CreaturePlan& next) { plan = next; }
  void NoteCell(const MapCoords& at) {
    notedCell = at;
    ++cellsNoted;
  }
  // The mind's answer to a creature put at a new place: the exploration
  // updates and the objects noticed around it.
  void NoticePosition(const MapCoords& at) { noticedAt = at; }

  // The mind file: a magic word, a version and the fields; written to a
  // temporary name beside it, then renamed, so a failed write leaves the
  // old file. False when it cannot be written.
  bool SaveMindFile(const std::string& path) const;
  // Reads a mind file written by SaveMindFile; false (nothing changed) for a
  // missing, short or foreign file.
  bool LoadMindFile(const std::string& path);

  CreaturePlan plan;
  int32_t forced = 0;
  int32_t forcedBeside = 0;
  // The only desire the creature follows (40: none), the turns it has been
  // followed and its duration in seconds.
  int32_t onlyDesire = 40;
  uint32_t onlyDesireTurns = 0;
  uint32_t onlyDesireSeconds = 0;
  int32_t repeatValue = 0;
  int32_t teleportControl = 0;
  int32_t lessonsGiven = 0;
  int32_t cellsNoted = 0;
  MapCoords notedCell;
  MapCoords noticedAt;
  GameThing* selfBelief = nullptr;
};
