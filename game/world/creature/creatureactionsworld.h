// The creature's world actions: its start handlers for fetching food, wood
// and fish, carrying and stealing, home life, offering, planting and
// dancing, football, play, attention to its player, looking and pointing,
// praying, moods and exploring. Each handler only queues sub-actions on the
// creature's agenda (creatureactions.h); this header gives the family's
// queue builder, the sub-action and look numbers its rows name, and the
// queries the handlers need that the creature does not answer itself.
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// answer reads saved state only (never the local camera), chance draws
// come from the synchronised generator in the order the rows give them.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creatureactions.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;
class Object;
class Town;

// Sub-action numbers (rows of the sub-action table) the world rows queue
// beside those of creatureagenda.h.
namespace worldsub {
inline constexpr int32_t kHeldObjectAction = 3;
inline constexpr int32_t kThrow = 5;
inline constexpr int32_t kFacialAnimation = 13;
inline constexpr int32_t kFaint = 14;
inline constexpr int32_t kMoveToThrowPos = 16;
inline constexpr int32_t kStomp = 17;
inline constexpr int32_t kRenderImmobile = 19;
inline constexpr int32_t kDance = 23;
inline constexpr int32_t kHeal = 27;
inline constexpr int32_t kFollowCamera = 30;
inline constexpr int32_t kTurnToFaceCamera = 31;
inline constexpr int32_t kStartTheDance = 44;
inline constexpr int32_t kPickupCreatedObject = 55;
inline constexpr int32_t kThrowAtPos = 56;
inline constexpr int32_t kRunAwayFromPlayer = 59;
inline constexpr int32_t kFollowInterestingObject = 63;
inline constexpr int32_t kLookAtFlyingObject = 65;
inline constexpr int32_t kLookAtCamera = 66;
inline constexpr int32_t kFaceDownSlope = 68;
inline constexpr int32_t kPointAtObject = 81;
inline constexpr int32_t kDoTeleport = 82;
inline constexpr int32_t kPickUpFromHand = 86;
inline constexpr int32_t kTurnToFaceOtherPlayersCamera = 87;
inline constexpr int32_t kGesture = 88;
inline constexpr int32_t kCreateFishFromSea = 92;
inline constexpr int32_t kPracticeDance = 94;
inline constexpr int32_t kThrowInPile = 95;
inline constexpr int32_t kConsiderActionCompleted = 97;
inline constexpr int32_t kResurrect = 101;
inline constexpr int32_t kSwapMindWithOtherCreature = 102;
inline constexpr int32_t kWaitForObjectToBeInMap = 104;
inline constexpr int32_t kClearObjectToActOn = 108;
inline constexpr int32_t kClearObjectToUse = 109;
inline constexpr int32_t kCatch = 110;
inline constexpr int32_t kKickObject = 111;
inline constexpr int32_t kRemoveAndCreateSpellFromTotemStatue = 113;
inline constexpr int32_t kAddAndDestroySpellFromTotemStatue = 114;
inline constexpr int32_t kShatterRock = 117;
inline constexpr int32_t kWatchPlayerWhileHeHasYourAttention = 124;
inline constexpr int32_t kMakeDisciple = 125;
inline constexpr int32_t kSingleKiss = 127;
inline constexpr int32_t kEatCreatedObject = 128;
inline constexpr int32_t kRestToGetBetter = 130;
inline constexpr int32_t kGetAwayFromObject = 135;
inline constexpr int32_t kLookAtCameraInWideScreen = 136;
inline constexpr int32_t kTalk = 137;
inline constexpr int32_t kCreatePickUpThenRemove = 138;
inline constexpr int32_t kWaitForSpellsToWearOff = 139;
}  // namespace worldsub

// The family's shorthands for a step's argument.
namespace worldarg {
inline SubArgument Point(const TW3DVector& p, float value) { return SubArgument::PointAndFloat(p, value); }
inline SubArgument At(const TW3DVector& p) { return SubArgument::Point(p); }
inline SubArgument Thing(GameThing* t) { return SubArgument::Object(t); }
inline SubArgument ThingF(GameThing* t, float value) { return SubArgument::ObjectAndFloat(t, value); }
inline SubArgument ThingI(GameThing* t, int32_t value) { return SubArgument::ObjectAndInteger(t, value); }
inline SubArgument Int(int32_t value) { return SubArgument::Integer(value); }
inline SubArgument Seconds(float s) { return SubArgument::Seconds(s); }
}  // namespace worldarg


// The exploration kinds the rows search for.
inline constexpr int32_t kExploreTown = 1;
inline constexpr int32_t kExploreCoast = 4;
inline constexpr int32_t kExploreWater = 5;
inline constexpr int32_t kExploreHill = 6;
inline constexpr int32_t kExploreLand = 7;

// A face handed with a step: an expression (kFaceNone: none) and how long
// it shows.
struct WorldFace {
  int32_t expression = kFaceNone;
  int32_t milliseconds = 0;
};

// The queue of one start: the steps in the rows' own words, their faces,
// and the places and things the rows name.
class WorldQueue {
 public:
  explicit WorldQueue(CreatureAgenda& agenda);

  void Add(int32_t subAction, const SubArgument& argument = {}, int32_t look = kLookNone, WorldFace face = {});
  void Final(int32_t subAction, const SubArgument& argument = {}, int32_t look = kLookNone, WorldFace face = {});
  // The activity text and a failed start.
  int32_t Fail(const char* text);

  // Faces: a fixed one; or one the face routine picks by the mind's face
  // variant each time it shows one while the step runs (16 or 25, 18 or 17,
  // 19 or 24, 16 or 22 by its parity; 22, 21 or 25 by it modulo 3).
  static WorldFace Fixed(int32_t expression, int32_t milliseconds) { return WorldFace{expression, milliseconds}; }
  static WorldFace Face16Or25() { return WorldFace{kFace16Or25, 0}; }
  static WorldFace Face18Or17() { return WorldFace{kFace18Or17, 0}; }
  static WorldFace Face19Or24() { return WorldFace{kFace19Or24, 0}; }
  static WorldFace Face16Or22() { return WorldFace{kFace16Or22, 0}; }
  static WorldFace Face22Or21Or25() { return WorldFace{kFace22Or21Or25, 0}; }

  Creature* GetCreature() const { return creature_; }
  CreatureAgenda& Agenda() const { return agenda_; }
  // The plan's target and second object (the beliefs are the things).
  GameThing* Target() const;
  GameThing* Second() const;
  Object* Held() const;
  bool HandEmpty() const { return Held() == nullptr; }
  // The creature's size (its display height), its home point's world point,
  // the world point of a thing's position (none: the origin), the approach
  // distance of a thing (1.2 x its radius + the creature's).
  float Size() const;
  TW3DVector Home() const;
  static TW3DVector PointOf(GameThing* thing);
  float ApproachDistance(GameThing* thing) const;

 private:
  CreatureAgenda& agenda_;
  Creature* creature_;
};

// ---- queries of the world rows (creatureactionsworldsupport.cpp) ----

// The nearest cell of an exploration kind from a position: true with the
// cell, false when the search passes none of that kind.
bool CreatureFindNearestExplorationCell(Creature* creature, int32_t kind, const MapCoords& from, MapCoords* out);
// The first spell number 0..29 the thing's town offers and none of the
// creature's player's towns does (the first the town offers when the player
// has none); -1 without a town, a player or such a number.
int32_t CreatureFindSpellToSteal(Creature* creature, GameThing* thing);
// The first town of the creature's player (in its list order) that does not
// offer the spell; null without a player, for a spell outside 0..41, or
// when every town offers it.
Town* CreatureFindOwnTownWithoutSpell(Creature* creature, int32_t spell);
// The nearest of the creature's player's towns (a strictly nearer one
// replaces the best so far, starting from `limit`); null: none.
Town* CreatureFindNearestOwnTown(Creature* creature, float limit);
// Where the creature runs to away from a point.
TW3DVector CreatureFindRunAwayPoint(Creature* creature, const TW3DVector& from);
// The fishing point of the nearest fish farm within 600 of the creature:
// false when there is none.
bool CreatureNearestFishingPoint(Creature* creature, TW3DVector* out);
// The moon's point in the sky.
TW3DVector CreatureMoonPoint();
// A tree the creature planted, kept in its ring of the last ten.
void CreatureRecordPlantedTree(Creature* creature, GameThing* tree);

// ---- rows whose decision is worth showing on its own ----

// "PointOutHighlight" once the camera point is known: the eye caught first
// when the camera lies more than 30 units away.
int32_t QueuePointOutHighlight(WorldQueue& q, const TW3DVector& camera);

// The family's rows, by part (each its own file), gathered by
// CreatureWorldStartHandlers.
CreatureStartHandlerTable CreatureWorldFetchStartHandlers();      // creatureactionsworldfetch.cpp
CreatureStartHandlerTable CreatureWorldPlayStartHandlers();       // creatureactionsworldplay.cpp
CreatureStartHandlerTable CreatureWorldAttentionStartHandlers();  // creatureactionsworldattention.cpp
