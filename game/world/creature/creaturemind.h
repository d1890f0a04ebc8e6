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
#include "game/world/creature/creatureattitude.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoicestate.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturevision.h"
#include "tw3dlib/maths/vector.h"

class GameThing;
struct CreatureBelief;

// Desires and actions the creature object starts itself.
inline constexpr int32_t kDesireForced = 24;
inline constexpr int32_t kActionMoveToPos = 1;
inline constexpr int32_t kActionDie = 9;
// The magic types a mind keeps a charge of (1..40; slot 0 unused).
inline constexpr int32_t kMindMagicTypes = 40;

// A planned action: the desire it serves (40: none) and that desire's
// object, the action (a row of the action table; 0: none), its target and
// second object, and five priority values. The plan names the things
// themselves; the mind's beliefs about them are found from the things
// (CreatureFindBelief).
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
  // The mind's beliefs about the desire's target, the action's object and
  // the second object (the things above are theirs; null when a plan was
  // made from things alone).
  CreatureBelief* targetBelief = nullptr;
  CreatureBelief* objectBelief = nullptr;
  CreatureBelief* secondBelief = nullptr;
};

// The routines an event may leave for the moment the creature is next not
// busy (each forces one action, most then queue a short sequence).
enum class CreatureWhatNext : int32_t {
  kNone,
  kAfterFright,
  kScratch,
  kCommunicate,
  kCommunicateGesture,
  kDance,
  kGetHigh,
  kFailedAttempt,
  kLearntResponse,
  kHeldObject,
  kWorshipSiteGift,
  kWalkToPoint,
  kCopyPlayerSpell,
  kCount
};

// The agenda's plans: one per desire with its latest score, the best found,
// the queue of desires waiting to be scored (popped from the end), the
// second plan, the command state, the what-to-do-next routine and the
// bookkeeping of the plan that runs. The creature keeps the rest of the
// agenda where its actions already did: the current plan (mind.plan), the
// sub-action agenda, the routine-driven flag (actions.obedience), the
// restart flag (actions.restartPending), the per-action blocks
// (actions.leftArea), the turn counter (agenda.turns) and the idle-turn
// counter (actions.idleTurns).
struct CreatureAgendaPlans {
  static constexpr int32_t kQueueSize = 41;
  CreatureAgendaPlans() {
    for (int32_t d = 0; d < kDesires; ++d) desirePlans[d].desire = d;
  }
  CreaturePlan desirePlans[kDesires];
  int32_t bestIndex = kDesireNone;
  int32_t currentDesire = kDesireNone;
  int32_t queue[kQueueSize] = {};
  int32_t queueCount = 0;
  CreaturePlan secondPlan;
  // Where the player's last direct command sent the creature.
  TW3DVector moveTarget{};
  int32_t playerAction = 0;
  int32_t sufficientlyCompleted = 0;
  int32_t townRefreshTurn = 0;
  // The last spell taken from a totem statue: its town, the spell, the
  // object holding its seed.
  GameThing* totemTown = nullptr;
  int32_t totemSpell = 0;
  GameThing* totemObject = nullptr;
  CreatureWhatNext routine = CreatureWhatNext::kNone;
  GameThing* routineObject = nullptr;
  TW3DVector routinePoint{};
  int32_t routineInteger = 0;
};

// The creature's mind: the running plan and the values the creature object sets, the desires and the
// agenda's plans, the attitude to the player, learning (the decision trees, feedback, mimicry and known
// skills), the beliefs, vision's memory and the action choice's, the attitudes to other creatures and the
// exploration map.
// Stand-in: its belief about the creature itself is the creature (selfBelief), and its initial lessons are
// a flag (lessonsGiven). Replaced by: the mind's own belief about its creature and its record of lessons.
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

  // ---- the mind's wants and plans ----
  CreatureDesires desires;
  CreatureAgendaPlans plans;
  CreatureAttitudeToPlayer attitude;
  CreatureLearning learning;
  // The physique's display, vision, and decisions suspended (the
  // sub-actions still run). (Thinking is the creature's processing flag.)
  int32_t physiqueDisplay = 1;
  int32_t vision = 1;
  int32_t decisionsSuspended = 0;
  // The town desire chosen (-1: none), its place in the town's list, whether
  // it is tracked, 0.85 x its value when chosen, and how often it repeated.
  int32_t townDesire = -1;
  int32_t townDesirePosition = 0;
  int32_t townDesireTracking = 1;
  float townDesireValue = 0.0f;
  uint32_t townDesireRepeats = 0;
  // While set, a desire to harm never takes a thing of the creature's own
  // player.
  int32_t spareOwnThings = 1;
  int32_t lastFlyingReactionTurn = 0;
  int32_t lastCrushedReactionTurn = 0;
  // ---- what the own-body actions keep (saved from format 218) ----
  // Where the creature last went to drink, the hill it last walked to, where
  // it is going (home), and how often it has held a thing of each object
  // kind to look at it.
  MapCoords drinkingPlace;
  MapCoords rememberedPlace;
  MapCoords destination;
  static constexpr int32_t kHoldKinds = 64;
  int32_t holdCounts[kHoldKinds] = {};
  // Where the creature is heading (set by the rows that send it home, to
  // its temple or exploring) and where the reaction that forced its action
  // happened (saved from format 221).
  MapCoords reactionPosition;

  // ---- what a mind swap and the player's mood leave in the mind ----
  // The scale and alignment of the body the mind last lived in.
  float previousBodyScale = 1.0f;
  float previousBodyAlignment = 0.0f;
  // The charge of each magic type 1..40 (the creature kind's value at birth).
  int32_t magicCharges[kMindMagicTypes + 1] = {};
  // The belief and the amount (x 10) of the last mood the player showed,
  // for the scene's follow-up.
  GameThing* moodBelief = nullptr;
  int32_t moodAmount = 0;

  // ---- beliefs, vision and the action choice's memory (saved from format 223) ----
  CreatureBeliefStore beliefs;
  CreatureVisionState visionState;
  CreatureChoiceState choice;
  // ---- the attitudes to other creatures and where it has been (saved from format 225) ----
  CreatureAttitudes attitudes;
  CreatureExplorationMap exploration;
  // The clear-spot search's record (not saved: each search starts afresh).
  ClearSpotSearch clearSpot;
  // A word scripts set, which the offering of targets to desire 2 consults
  // (saved from format 236; a mind file read back sets it to 1).
  int32_t scriptSwitch = 1;
};
