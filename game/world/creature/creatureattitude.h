// The creature's attitudes: one small record for each other creature it has
// dealt with (regard, a reaction value, contact) and one about its own
// player (how the player treats and watches it, the hand's activity near
// it, and the boosts the player's deeds give its desires and opinions).
// Contract: main (game) thread; the mind owns both. GAME STATE: saved with
// the creature; boosts from player deeds arrive through the turn's
// commands, so every machine applies them in the same order.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class Creature;
class GameArchive;
class GameThing;
class GPlayer;
struct MapCoords;

inline constexpr int32_t kCreatureDesireBoosts = 40;
inline constexpr int32_t kCreatureOpinionBoosts = 17;
inline constexpr int32_t kCreatureBoostHistory = 30;
// The desires a friendly and a hostile turn towards a creature train.
inline constexpr int32_t kDesireCompassionForCreature = 16;
inline constexpr int32_t kDesireAggressionForCreature = 2;

// The attitude to one other creature.
struct CreatureAttitude {
  Creature* creature = nullptr;
  float regard = 0.0f;   // -1..1
  float valueB = 0.0f;   // 0..1, raised by reactions
  float contact = 0.0f;  // 0..1, raised as the creature is noticed
};

// The records, in order of first meeting.
class CreatureAttitudes {
 public:
  // The record for the creature; a new one with every value 0 is appended
  // when none exists (null only for no creature).
  CreatureAttitude* FindOrAddAttitude(Creature* other);
  const CreatureAttitude* Find(const Creature* other) const;
  // The turn's decay: value B x 0.999999, contact x 0.9999.
  void DecayAttitudes();
  // Both clamped to [0, 1]; nothing for a thing that is no creature.
  void AddToValueB(GameThing* thing, float amount);
  void AddContact(Creature* other, float amount);
  // Records of creatures that left the game are dropped.
  void ForgetRemoved();
  // How much the creature misses its friends: over the records with regard
  // above 0.4 and contact below 0.4, the sum of 1 - contact.
  float MissedFriends() const;
  void Archive(GameArchive& ar);

  std::vector<CreatureAttitude> records;
};

// A boost with its history of even-turn samples.
struct CreatureBoost {
  float value = 0.0f;
  float samples[kCreatureBoostHistory] = {};
  int32_t write = 0;
  int32_t count = 0;
};

class CreatureAttitudeToPlayer {
 public:
  // The turn's step: every boost x 0.9995; on even turns each boost's value
  // joins its history.
  void Update(int32_t gameTurn);
  // For every activated desire with a boost above 0 the boost goes to 0;
  // the last such desire, or 40 when none.
  int32_t TakeBoostedDesire(const Creature& c);
  // Added and clamped to [0, 1]; an index outside the boosts is ignored.
  void AddDesireBoost(int32_t desire, float amount);
  void AddOpinionBoost(int32_t opinion, float amount);
  // The player's last feedback and its turn.
  void RecordFeedback(float amount, int32_t gameTurn);
  // What the player's feedback does to the attitude: the feedback recorded,
  // niceness = 0.7 x niceness + 0.05 x amount, and |amount| on desire boost
  // 1 (a positive amount) or 2.
  void TakeFeedback(float amount, int32_t gameTurn);
  // The hand's activity near the creature for a hand at the point (none:
  // no player) holding a thing of the radius (0: nothing).
  void UpdateHandActivity(const TW3DVector* hand, float heldRadius);
  float LastFeedback() const;
  void Archive(GameArchive& ar);

  // The interaction counter the creature's turn resets.
  int32_t interactions = 0;
  // Turns the player has ignored the creature and turns since it last dealt
  // with it.
  int32_t ignoredTurns = 0;
  int32_t attention = 0;
  int32_t sinceInteractionTurns = 0;
  float niceness = 0.0f;
  // The last feedback amount as the bits of a float.
  int32_t lastFeedbackBits = 0;
  int32_t lastFeedbackTurn = 0;
  int32_t spare = 0;
  float handActivity = 1.0f;
  TW3DVector lastHandPosition{};
  float handMovement = 0.0f;
  int32_t firstSample = 1;
  CreatureBoost desireBoosts[kCreatureDesireBoosts];
  CreatureBoost opinionBoosts[kCreatureOpinionBoosts];
  // The player action recorded for copying (46: none).
  int32_t copyRecord[4] = {46, 0, 0, 0};
  // Stand-in: the living things the creature has eaten alive are counted here (never changed but by the
  // desires' sources and the eating sub-action). Replaced by: the eating effect's own counter.
  int32_t eatenAlive = 0;
};

// The regard for a thing changes (clamped to [-1, 1], a record made when
// missing) and two target-choice lessons follow: an amount of at least 0
// trains the desire to help creatures towards the thing (+0.5) and the
// desire to harm them away from it (-0.5); a negative amount the other way
// round. The lessons are given even when no record can be made (a thing
// that is no creature); a plan that cannot be valid (no thing, or a desire
// with no candidate action) teaches nothing.
void CreatureAdjustRegard(Creature& self, GameThing* thing, float amount);


// The player's deeds boost its creature's desire or opinion when the
// creature can see the place; otherwise the boost is lost.
void PlayerAddCreatureDesireBoost(GPlayer* player, int32_t desire, float amount, const MapCoords& place);
void PlayerAddCreatureOpinionBoost(GPlayer* player, int32_t opinion, float amount, const MapCoords& place);
