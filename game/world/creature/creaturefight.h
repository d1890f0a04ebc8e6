// A creature's fights: the fight members its body keeps (health, stance,
// control, the move queue), the move codes, and the entry points the start
// handlers, sub-actions, commands and interface call. The body's fight
// states and moves are in creaturebodyfight.cpp; the creature's side (fight
// health through its life, the result, the fight command, effects and
// impacts) in creaturefight.cpp, creatureeffects.cpp and creatureimpacts.cpp.
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// value here is computed alike on every machine from the turn and the
// synchronised generator, except the gesture list, which only the player
// who controls the body sees (local: drawn, never read back into the game).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;

// The fight queue's size.
inline constexpr int32_t kFightQueueMost = 12;
// Who chooses the moves (the body's control word).
inline constexpr int32_t kFightControlNone = 0;
inline constexpr int32_t kFightControlPlayer = 1;
inline constexpr int32_t kFightControlComputer = 2;
// Move codes of the queue: the three height bands, the block and the
// special strike; a direct animation and a spell move carry their number in
// the low 14 bits.
inline constexpr int32_t kFightMoveHigh = 0;
inline constexpr int32_t kFightMoveMiddle = 1;
inline constexpr int32_t kFightMoveLow = 2;
inline constexpr int32_t kFightMoveBlock = 3;
inline constexpr int32_t kFightMoveSpecial = 4;
inline constexpr int32_t kFightMoveDirect = 0x8000;
inline constexpr int32_t kFightMoveSpell = 0x4000;
inline constexpr int32_t kFightMoveLowBits = 0x3FFF;
// The hold time of a move with none yet, and the longest hold.
inline constexpr int32_t kFightHoldNone = -1;
inline constexpr int32_t kFightHoldMost = 1200;
// The time the player has to queue a move before the computer takes over.
inline constexpr int32_t kFightMoveTimerMs = 15000;
// The gesture list's size.
inline constexpr int32_t kFightGesturesMost = 12;
// The actions the winner of a fight plays, and the loser's.
inline constexpr int32_t kActionShowImpressive = 39;
inline constexpr int32_t kActionPoo = 19;
inline constexpr int32_t kActionFight = 21;
// The winner's choice flips below this alignment weight.
inline constexpr float kFightWinnerPooBelow = -0.5f;

// A fight gesture shown to the player who controls the body: kind 0 a point
// on the opponent's mesh, 1 on the own mesh, 2 a pair of points in the
// body's frame, 3 a world point.
struct CreatureFightGesture {
  int32_t kind = 0;
  int32_t timer = 0;
  int32_t spare = 0;
  int32_t phase = 0;
  TW3DVector a{};
  TW3DVector b{};
};

// LOCAL: a fight gesture's marker as the controlling player's frame draws
// it: halfway between its point and the eye, its size, phase and colour.
struct CreatureFightMarker {
  TW3DVector at{};
  float size = 0.0f;
  int32_t phase = 0;
  uint32_t colour = 0;
};
// The marker colour of the i-th gesture of a queue of `capacity`: alpha 160,
// from red through yellow to white as the queue's fill q = (capacity - i) /
// capacity rises.
uint32_t CreatureFightGestureColour(int32_t index, int32_t capacity);

// The fight members of a creature's body.
struct CreatureFightState {
  // The standing in the current fight (1 fresh, 0 lost) and the second
  // value (stamina less exhaustion).
  float health = 1.0f;
  float second = 0.0f;
  // The computer's stance (-1..1; 0.33 and more is aggressive).
  float stance = 0.0f;
  int32_t control = kFightControlNone;
  int32_t queueCapacity = kFightQueueMost;
  int32_t queueCount = 0;
  std::array<int32_t, kFightQueueMost> queue{};
  std::array<int32_t, kFightQueueMost> queueHold{};
  // The last queued move is an attack of a height band (its hold still to come).
  uint8_t plainMoveQueued = 0;
  float aiStrength = 0.5f;
  int32_t hitMoveIndex = 0;
  int32_t hitHoldMs = 0;
  // LOCAL: the gestures shown to the controlling player (not saved).
  std::vector<CreatureFightGesture> gestures;
};

// ---- entry points of the start handlers ("Fight", the arena rows) ----
// The acting creature marked as starting a fight (its two fight marks).
void CreatureMarkFightStart(Creature& c);
// The mind's fight stance (minus the alignment unless the mind holds a
// fixed one) made the body's.
void CreatureSetFightStance(Creature& c);
// One fighter's body made ready: fight health (life + 1) x 0.5, the second
// value, and the control (1 when its owner's player type word is 1, else 2).
void CreaturePrepareFighter(Creature& c);

// ---- the fight's result (creaturefight.cpp) ----
// The fight is decided against `loser`: the winner (the owner of its
// opponent's body, when there is one) plays its win, counts it and is
// marked; the loser is marked and dies.
void CreatureDecideFight(Creature& loser);
// The winner's action for its alignment weight: 39 at -0.5 and above, 19 below.
int32_t CreatureWinnerAction(float alignmentWeight);

// ---- effects (creatureeffects.cpp) ----
// The flags set around an impact's effect and a fight's blow (each one call).
void SetCreatureImpactFlag(uint8_t on);
uint8_t CreatureImpactFlag();
uint8_t CreatureFightHitFlag();
// Desires 18 and 9 each rise by the amount, clamped to [0, 1].
void CreatureRaiseHurtDesires(Creature& c, float amount);

// ---- the game's fight-command flag (per game) ----
int32_t CreatureFightCommandFlag();
void SetCreatureFightCommandFlag(int32_t on);

// ---- what the fight asks of the rest of the game (creaturefightsupport.cpp) ----
// LOCAL: whether the creature is this machine's player's (help and gestures only).
bool CreatureIsLocalPlayers(Creature& c);
bool CreatureOwnerIsHuman(Creature& c);
// LOCAL: a help event of the player's moves counted.
void CreatureRecordHelpEvent(int32_t event);
// LOCAL: the game-wide flag that a gesture was just added.
void CreatureSetGestureAdded();
void CreatureClearGestureAdded();
bool CreatureGestureAdded();
// LOCAL: the developer's "Fight Queue %d" text.
void CreatureShowFightQueue(int32_t capacity);
// The three shared wound colours (blood lines).
uint32_t CreatureWoundColour(uint32_t index);
// The winner's reaction (kind 40) posted at it.
void CreatureReactAtWinner(Creature& winner);
// A spell move cast: the miracle of the effect index (a magic type, 0..41;
// any other casts nothing) cast by the creature at the opponent when its
// effect row's first targeting flag is set, else at itself when its second
// is, through the creature's own cast at a thing (the fight's spell energy,
// the practice, the strength left and the cost apply); a missing opponent
// creature takes nothing.
void CreatureCastFightSpell(Creature& caster, Creature* opponent, int32_t effectIndex);

// ---- the controlling player's spell gestures (creaturefightsupport.cpp) ----
// A spell-seed row the creature can cast in a fight: the row, its spell's
// own gesture and its main spell (the spell move's effect index).
struct CreatureFightSpellRow {
  int32_t row = -1;
  int32_t gesture = 0;
  int32_t spell = 0;
};
// The rows in row order whose main spell is a magic type of the creature
// magic table in use (1..41) that this creature knows, each with a gesture
// of its own; at most `room` of them written.
int32_t CreatureFightSpellRows(const Creature& c, CreatureFightSpellRow* out, int32_t room);

// ---- impacts and gifts (creatureimpacts.cpp, creaturefightsupport.cpp) ----
// The catch animation's reach along the body's z axis (mesh units; forward
// is negative).
float CreatureCatchReach(Creature& c);
// The action of the first magic row the creature knows that plays with a
// found thing (0: none).
int32_t CreatureFirstPlayMagicAction(Creature& c);

// ---- the fight command's rule ----
// Whether the sender may start or abort a fight for the creature: its own
// creature only (the sender's creature or a creature the sender owns).
bool CreatureFightCommandAllowed(Creature& creature, int32_t sender);
