/*
 * Runs a player's hand through a queue of scripted actions, one small step for each RunStep call.
 * A static table gives each action its start, run and finish handlers, a time estimate and an
 * optional move that must come first. The front action passes through its three phases in order,
 * with handlers sharing the hand and target positions, the countdown and the failure text. A
 * handler answers done, not yet or abort; an abort clears the queue and lets go of what the hand
 * holds. Handlers reach the world through the player's interface status and the game systems, and
 * Archive saves the state so that a half-finished action can resume.
 */
#include "game/player/playeractions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/player/ginterface.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/computerplayer.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"

namespace {

// Ten turns to a second, so a turn is 100 ms; hand speeds and estimates are per second, while
// countdowns are in turns.
constexpr float kTurnsPerSecond = 1000.0f / 100.0f;
// In seconds, which makes it one turn.
constexpr float kShortEstimate = 0.1f;

// Argument i counted from 1; null when the list is shorter.
PlayerSubActionArgument* Arg(HandActionArguments& a, size_t i) { return i >= 1 && i <= a.size() ? &a[i - 1] : nullptr; }
// Does not look at the argument's kind: an argument made as a position or a number yields whatever
// its object field holds. A missing argument gives null, so handlers test the pointer rather than
// the list's length.
GameThing* ThingArg(HandActionArguments& a, size_t i) {
  PlayerSubActionArgument* p = Arg(a, i);
  return p != nullptr ? p->object : nullptr;
}
// Null both for a missing argument and for a thing that is not an Object, since dynamic_cast
// passes null through.
Object* ObjectArg(HandActionArguments& a, size_t i) { return dynamic_cast<Object*>(ThingArg(a, i)); }
// A missing argument reads as 0, which SpellReadied later rejects as a spell number.
int32_t WholeArg(HandActionArguments& a, size_t i) {
  PlayerSubActionArgument* p = Arg(a, i);
  return p != nullptr ? p->whole : 0;
}
float NumberArg(HandActionArguments& a, size_t i) {
  PlayerSubActionArgument* p = Arg(a, i);
  return p != nullptr ? p->number : 0.0f;
}
TW3DVector PositionArg(HandActionArguments& a, size_t i) {
  PlayerSubActionArgument* p = Arg(a, i);
  return p != nullptr ? p->position : TW3DVector{};
}

// World units become map units at 65536 for each 10, so x = 25 gives 163840. The cast drops the
// fraction, and the result fits 32 bits only while a coordinate stays within about 327,680 units
// of zero. The world y is not carried over; the map height is set to 0.
MapCoords ToMapCoords(const TW3DVector& v) {
  return MapCoords(static_cast<int32_t>(v.x * 6553.6f), static_cast<int32_t>(v.z * 6553.6f), 0.0f);
}

float GroundAt(const TW3DVector& v) {
  return LandscapeHeightAt(static_cast<int32_t>(v.x * 6553.6f), static_cast<int32_t>(v.z * 6553.6f));
}

// The reverse of ToMapCoords, with the height rebuilt: an object's stored height is relative to
// the ground, so the landscape height under it is added to get a world y.
TW3DVector WorldOf(const Object* object) {
  const float k = 1.0f / 6553.6f;
  TW3DVector v{static_cast<float>(object->position.x) * k, 0.0f, static_cast<float>(object->position.z) * k};
  v.y = GroundAt(v) + object->position.height;
  return v;
}

// Distance in the ground plane. The walking moves measure with it so that hills and the hand's
// hover height do not count as distance left to go.
float Flat(const TW3DVector& a, const TW3DVector& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

float Full(const TW3DVector& a, const TW3DVector& b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Moves `from` by `d` towards `to` in the ground plane (height unchanged).
void StepTowards(TW3DVector* from, const TW3DVector& to, float d) {
  // A zero length would divide by zero below, so a hand already on the spot stays there. Nothing
  // here stops an overshoot when d exceeds the length; the callers limit d themselves.
  const float length = Flat(*from, to);
  if (length <= 0.0f) return;
  from->x += (to.x - from->x) * d / length;
  from->z += (to.z - from->z) * d / length;
}

// Cuts text that is too long and still ends it with a zero; null becomes an empty string. The
// source must not overlap the destination, as snprintf does not allow it.
void Copy(char* out, size_t capacity, const char* text) { std::snprintf(out, capacity, "%s", text != nullptr ? text : ""); }

using S = PlayerActionState;
// A null start, run or finish counts as done at once in RunStep, yet it still uses up one turn.
constexpr HandActionHandler kNone = nullptr;

// name, start, run, finish, estimate, approach
const HandActionRow kTable[kHandActionCount] = {
    {"PickUpObject", &S::TargetObject, &S::PickUp, kNone, &S::EstimateShort, 2},
    {"MoveHandToPos", &S::TargetPosition, &S::StraightMove, kNone, &S::EstimateToPosition, kHandActionNone},
    {"MoveHandToObject", &S::TargetObject, &S::SteppedMove, kNone, &S::EstimateToObject, kHandActionNone},
    {"MoveHandToCreatureHead", &S::TargetCreatureHead, &S::FollowCreatureHead, kNone, &S::EstimateToObject,
     kHandActionNone},
    {"MoveHandNearPos", &S::TargetPosition, &S::NearMovePosition, kNone, &S::EstimateNearPosition, kHandActionNone},
    {"MoveHandNearObject", &S::TargetObject, &S::NearMoveObject, kNone, &S::EstimateNearObject, kHandActionNone},
    {"MoveHandToPosStopWhenOutOfInfluence", &S::TargetPosition, &S::StraightMoveInInfluence, kNone,
     &S::EstimateToPosition, kHandActionNone},
    {"ThrowObjectInHandAtPos", kNone, &S::Throw, kNone, &S::EstimateShort, 4},
    {"DropObjectInHandAtPos", kNone, &S::Drop, kNone, &S::EstimateShort, 1},
    {"SayText", kNone, &S::SayText, &S::CountDown, &S::EstimateShort, kHandActionNone},
    {"GiveObjectInHandToCreature", kNone, &S::GiveToCreature, kNone, &S::EstimateShort, 2},
    {"SetLeash", kNone, &S::SetLeash, kNone, &S::EstimateShort, kHandActionNone},
    {"AttachLeashToObject", &S::FreeLeash, &S::AttachLeash, &S::FollowLeashed, &S::EstimateShort, kHandActionNone},
    {"SlapCreature", kNone, &S::Slap, &S::FollowAndCountDown, &S::EstimateShort, 2},
    {"StrokeCreature", kNone, &S::Stroke, &S::FollowAndCountDown, &S::EstimateShort, 2},
    {"CastSpellAtObject", &S::PrepareSpellForObject, &S::CastAtObject, &S::FollowSpellTarget, &S::EstimateShort, 2},
    {"CastSpellAtPos", &S::PrepareSpell, &S::CastAtPosition, &S::CountDown, &S::EstimateShort, 1},
    {"CastSpellTowardPos", &S::PrepareSpell, &S::CastAtPosition, &S::CountDown, &S::EstimateShort, kHandActionNone},
    {"CastShieldAtPos", kNone, &S::CastShield, kNone, &S::EstimateShort, 1},
    {"CloseDownCurrentSpell", kNone, &S::CloseDownSpell, kNone, &S::EstimateShort, kHandActionNone},
    {"RaiseTotem", &S::RaiseTotem, kNone, kNone, &S::EstimateShort, 2},
    {"LowerTotem", &S::LowerTotem, kNone, kNone, &S::EstimateShort, 2},
    {"MakeGesture", &S::StartGesture, &S::TraceGesture, &S::CastGesture, &S::EstimateGesture, kHandActionNone},
    {"Wait", &S::StartWait, &S::CountDown, kNone, &S::EstimateWait, kHandActionNone},
    {"DropObjectInHandOnObject", kNone, &S::ApplyToObject, kNone, &S::EstimateShort, 2},
    {"ForceCreatureToPerformAction", &S::ForceAction, &S::FollowForced, kNone, &S::EstimateShort, 2},
    {"ForceCreatureDominantDesire", &S::ForceDesire, &S::Done, kNone, &S::EstimateShort, 2},
    {"WaitForObjectToBeNearPos", &S::ClearCounter, &S::WaitNearPosition, kNone, &S::EstimateShort, 2},
    {"WaitForSpellToWearOff", kNone, &S::WaitForSpells, kNone, &S::EstimateShort, 2},
    {"CreateFoodFromContainer", kNone, &S::TakeFood, kNone, &S::EstimateShort, 2},
    {"CreateWoodFromContainer", kNone, &S::TakeWood, kNone, &S::EstimateShort, 2},
    {"SetCreatureSpeedForJourney", kNone, &S::SetJourneySpeed, kNone, &S::EstimateShort, 2},
    {"MakeWorshippersChantForSpell", &S::CheckIcon, &S::StartCharging, &S::WaitCharged, &S::EstimateShort,
     kHandActionNone},
    {"MakeWorshippersChantForSpellNoWait", &S::CheckIcon, &S::StartCharging, kNone, &S::EstimateShort,
     kHandActionNone},
    {"SetHandToPos", kNone, &S::SetHandGround, kNone, &S::EstimateShort, kHandActionNone},
    {"MoveHandToPosDirectYInterpolation", &S::TargetPosition, &S::StraightMove3D, kNone, &S::EstimateToPosition,
     kHandActionNone},
    {"SetHandToPosDirectY", kNone, &S::SetHandExact, kNone, &S::EstimateShort, kHandActionNone},
};

}  // namespace

// An action number is simply a row's position in the table. The approach column and the numbers 15
// and 16 in RunStep rely on the same positions, as do saved queues, so a row inserted in the
// middle would shift the meaning of all of them.
const HandActionRow* HandActionTableRow(int32_t action) {
  return action >= 0 && action < kHandActionCount ? &kTable[action] : nullptr;
}

// ---- arguments ----

PlayerSubActionArgument PlayerSubActionArgument::Of(GameThing* thing) {
  PlayerSubActionArgument a;
  a.kind = kArgObject;
  a.object = thing;
  return a;
}
PlayerSubActionArgument PlayerSubActionArgument::At(const TW3DVector& point) {
  PlayerSubActionArgument a;
  a.kind = kArgPosition;
  a.position = point;
  return a;
}
// The text is copied into the argument, so the caller's string need not outlive the call; a longer
// one is cut to the buffer.
PlayerSubActionArgument PlayerSubActionArgument::Text(const char* value) {
  PlayerSubActionArgument a;
  a.kind = kArgText;
  Copy(a.text, sizeof a.text, value);
  return a;
}
PlayerSubActionArgument PlayerSubActionArgument::Whole(int32_t value) {
  PlayerSubActionArgument a;
  a.kind = kArgWhole;
  a.whole = value;
  return a;
}
PlayerSubActionArgument PlayerSubActionArgument::Player(GPlayer* value) {
  PlayerSubActionArgument a;
  a.kind = kArgPlayer;
  a.player = value;
  return a;
}
PlayerSubActionArgument PlayerSubActionArgument::Number(float value) {
  PlayerSubActionArgument a;
  a.kind = kArgNumber;
  a.number = value;
  return a;
}

void PlayerSubActionArgument::Describe(char* out, int32_t capacity) const {
  const size_t n = static_cast<size_t>(capacity);
  switch (kind) {
    case kArgObject: Copy(out, n, object != nullptr ? object->GetDebugName() : ""); break;
    case kArgPosition:
      std::snprintf(out, n, "%.1f, %.1f, %.1f", static_cast<double>(position.x), static_cast<double>(position.y),
                    static_cast<double>(position.z));
      break;
    case kArgText: Copy(out, n, text); break;
    case kArgWhole: std::snprintf(out, n, "%d", whole); break;
    case kArgPlayer:
      if (player != nullptr) player->NarrowName(out, capacity);
      else Copy(out, n, "");
      break;
    case kArgNumber: std::snprintf(out, n, "%.2f", static_cast<double>(number)); break;
    default: Copy(out, n, "Invalid"); break;
  }
}

// ---- the state ----

PlayerActionState::PlayerActionState(int32_t playerNumber, float speed)
    : playerNumber_(playerNumber), position_(MapCoords::FromCell(128, 128)), speed_(speed) {
  Copy(failure_, sizeof failure_, "Undefined");
  Copy(context_, sizeof context_, "Undefined");
  // Besides emptying the queue, this puts down whatever the player's interface already holds.
  Reset();
}

PlayerActionState::PlayerActionState(int32_t playerNumber, float speed, ForLoad)
    : playerNumber_(playerNumber), position_(MapCoords::FromCell(128, 128)), speed_(speed) {
  // Uses ClearActions instead of Reset, so that building a state which Archive is about to fill
  // does not make the player's hand drop anything.
  ClearActions();
}

// Looked up by number at each call instead of being kept as a pointer, so there is no stored
// player to go stale. Null while there is no world, and callers must allow for that.
GPlayer* PlayerActionState::Player() const {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(playerNumber_) : nullptr;
}

GInterfaceStatus* PlayerActionState::Status() const {
  GPlayer* p = Player();
  return p != nullptr ? p->GetActiveInterfaceStatus() : nullptr;
}

// RunStep indexes the table with the queued number and makes no check of its own, so unknown
// actions have to be turned away here. Archive makes the same test for queues it reads.
bool PlayerActionState::AddSubAction(int32_t action, HandActionArguments arguments) {
  if (HandActionTableRow(action) == nullptr) return false;
  queue_.push_back(PlayerSubAction{action, std::move(arguments)});
  return true;
}

// One null or removed object anywhere in the queue drops the whole queue, not just the action that
// names it, and the hand's load with it. Later actions usually depend on earlier ones, such as a
// throw on its pick-up.
bool PlayerActionState::Validate() {
  for (const PlayerSubAction& s : queue_)
    for (const PlayerSubActionArgument& a : s.arguments)
      if (a.kind == kArgObject && (a.object == nullptr || (a.object->flags & kThingRemoved) != 0)) {
        // Reset empties the queue these loops are walking, so the return must follow at once.
        Reset();
        return false;
      }
  return true;
}

// Adds up the seconds of the queued actions; the start is kept in turns but the duration in
// seconds. Each move is measured from where the hand is now, not from where the action before it
// would leave it, and the approach moves that RunStep inserts later are not counted.
void PlayerActionState::EstimateDuration(int32_t gameTurn) {
  startTurn_ = gameTurn;
  duration_ = 0.0f;
  for (PlayerSubAction& s : queue_) {
    const HandActionRow* row = HandActionTableRow(s.action);
    if (row != nullptr && row->estimate != nullptr) duration_ += (this->*row->estimate)(s.arguments);
  }
}

// Touches only this object and leaves the player's interface alone, which is what the loading
// constructor needs. Setting fresh_ to 1 lets the next queued action have its approach move.
void PlayerActionState::ClearActions() {
  queue_.clear();
  phase_ = 0;
  fresh_ = 1;
  approaching_ = 0;
  countdown_ = 0;
  startTurn_ = 0;
  spellTarget_ = nullptr;
  Copy(failure_, sizeof failure_, "Undefined");
  Copy(context_, sizeof context_, "Undefined");
}

// The queue is emptied before the hand lets go, so no action is left that counts on the held
// thing.
void PlayerActionState::Reset() {
  ClearActions();
  if (Player() != nullptr) DropHeld();
}

void PlayerActionState::ApplyAtHand() {
  GInterfaceStatus* status = Status();
  if (status == nullptr || status->GetInterface() == nullptr) return;
  // The interface takes a 24-byte record with the hand's x, y and z at offsets 4, 8 and 12; the
  // other bytes stay zero. memcpy writes the floats without treating the byte array as a float
  // array.
  uint8_t record[24] = {};
  std::memcpy(record + 4, &hand_.x, 4);
  std::memcpy(record + 8, &hand_.y, 4);
  std::memcpy(record + 12, &hand_.z, 4);
  status->GetInterface()->OnApplyHeldAt(ToMapCoords(hand_), record);
}

// Sets down what the hand holds, if anything. The motion record is replaced first, with only its
// aim filled in, so that a velocity left by an earlier ThrowArc does not go into this release.
void PlayerActionState::DropHeld() {
  GInterfaceStatus* status = Status();
  if (status == nullptr || status->IsHandEmpty()) return;
  HandMotionRecord still;
  still.aim = hand_;
  status->SetMotionRecord(still);
  ApplyAtHand();
}

void PlayerActionState::SetFailureText(const char* text) { Copy(failure_, sizeof failure_, text != nullptr ? text : ""); }

// Stores the text only when the flag is zero and hands the flag back unchanged, so a call can be
// wrapped around a check without altering its outcome.
int PlayerActionState::SetContextText(int flag, const char* text) {
  if (flag == 0) Copy(context_, sizeof context_, text);
  return flag;
}

// Builds text like "Wait(2.00)" in a member buffer, so the returned pointer shows this action only
// until the next call. Text that does not fit is cut: the length in use stays below the buffer
// size, so the room left is at least one byte for the closing zero.
const char* PlayerActionState::DescribeSubAction(const PlayerSubAction& action) {
  const HandActionRow* row = HandActionTableRow(action.action);
  std::snprintf(description_, sizeof description_, "%s(", row != nullptr ? row->name : "");
  for (size_t i = 0; i < action.arguments.size(); ++i) {
    char text[128];
    action.arguments[i].Describe(text, sizeof text);
    const size_t used = std::strlen(description_);
    std::snprintf(description_ + used, sizeof description_ - used, "%s%s", i > 0 ? ", " : "", text);
  }
  const size_t used = std::strlen(description_);
  std::snprintf(description_ + used, sizeof description_ - used, ")");
  return description_;
}

// One turn of the hand. It either puts an approach move in front of the action or calls one phase
// handler, not both, so an action without an approach takes at least three turns. Returns 0 only
// when a handler aborted; an empty queue still gives 1.
int PlayerActionState::RunStep() {
  int result = 1;
  // The map position and the interface's hand are brought up to date before the handler runs,
  // since a handler may pick up, release or cast from them. CastShield reads position_ directly.
  position_ = ToMapCoords(hand_);
  GInterfaceStatus* status = Status();
  if (status != nullptr) status->SetHandPosition(hand_, hand_);
  if (!queue_.empty()) {
    PlayerSubAction& s = queue_.front();
    const HandActionRow& row = kTable[s.action];
    // fresh_ means that the front action has not had its approach yet. The moves used as
    // approaches have none of their own, so this cannot nest.
    if (fresh_ != 0 && row.approach != kHandActionNone) {
      int32_t approach = row.approach;
      // Actions 15 and 16 are CastSpellAtObject and CastSpellAtPos. For a spell of cast kind 2 the
      // hand only goes near the target, by row 5 or 4, instead of right up to it by row 2 or 1.
      // The spell number is checked against 0..41 before it is looked up.
      if ((s.action == 15 || s.action == 16) && s.arguments.size() >= 2 && s.arguments[1].whole >= 0 &&
          s.arguments[1].whole < 42 && CurrentGame().Magic().SpellCastKind(s.arguments[1].whole) == 2)
        approach = s.action == 15 ? 5 : 4;
      // The approach gets a copy of the first argument, the object or position to go to. It is
      // copied before the insert, which may move the queue's elements and leave s and its
      // arguments naming something else.
      HandActionArguments first;
      if (!s.arguments.empty()) first.push_back(s.arguments.front());
      queue_.insert(queue_.begin(), PlayerSubAction{approach, std::move(first)});
      // With fresh_ at 0 the action will not ask for a second approach when its turn comes. With
      // approaching_ at 1, AdvancePhase knows that the next action to finish is the approach and
      // not the action itself.
      fresh_ = 0;
      approaching_ = 1;
    } else {
      const HandActionHandler handler = phase_ == 0 ? row.start : phase_ == 1 ? row.run : row.finish;
      const int r = handler != nullptr ? (this->*handler)(s.arguments) : kActionDone;
      if (r == kActionDone) {
        AdvancePhase();
      } else if (r == kActionAbort) {
        // The reset clears both texts; the reason the handler gave outlives
        // it, so the computer player can still read why its action failed.
        char reason[kActionTextSize];
        // A handler that returns kActionAbort without calling Abort leaves failure_ as it was, so
        // the reason kept here is then whatever text stood there before.
        Copy(reason, sizeof reason, failure_);
        Reset();
        Copy(failure_, sizeof failure_, reason);
        result = 0;
      }
    }
  }
  // Fetched again because a handler has run in between; the second update shows the interface
  // where the hand ended this turn.
  status = Status();
  if (status != nullptr) status->SetHandPosition(hand_, hand_);
  for (const PlayerSubAction& s : queue_) CurrentGame().Display().DebugPage(4, DescribeSubAction(s));
  return result;
}

// Moves to the next phase, and after the finish phase removes the action from the queue. If that
// was an approach, fresh_ stays 0 so the action behind it starts directly; otherwise fresh_
// becomes 1 and the next action may have its own approach. For a PickUpObject the queue goes from
// pick-up, to move and pick-up, to pick-up, to empty.
void PlayerActionState::AdvancePhase() {
  const int32_t ended = phase_++;
  if (ended != 2) return;
  phase_ = 0;
  if (!queue_.empty()) queue_.erase(queue_.begin());
  if (approaching_ != 0)
    approaching_ = 0;
  else
    fresh_ = 1;
}

// Lets a handler record its reason and give up in one return statement; RunStep carries the text
// across the reset.
int PlayerActionState::Abort(const char* text) {
  Copy(failure_, sizeof failure_, text);
  return kActionAbort;
}

// Rounds to the nearest turn: 5 seconds give 50 turns, and 0.04 seconds give 0.
int32_t PlayerActionState::SecondsToTurns(float seconds) {
  return static_cast<int32_t>(std::lround(seconds * kTurnsPerSecond));
}

// ---- movement ----

float PlayerActionState::Step() const { return speed_ / kTurnsPerSecond; }

// Keeps the hand 10 units above the land beneath it, whatever its height was before.
void PlayerActionState::FollowGround() { hand_.y = GroundAt(hand_) + 10.0f; }

// Moves one turn's distance in a straight line. At speed 50 a step is 5 units, so a target 12 away
// leaves 7, then 2, and the third call lands on it. In 3D the height is interpolated along with x
// and z; otherwise the hand follows the ground.
int PlayerActionState::StraightMoveTo(bool threeD) {
  const float step = Step();
  const float d = threeD ? Full(hand_, target_) : Flat(hand_, target_);
  if (d > step) {
    if (threeD) {
      hand_.x += (target_.x - hand_.x) * step / d;
      hand_.y += (target_.y - hand_.y) * step / d;
      hand_.z += (target_.z - hand_.z) * step / d;
    } else {
      StepTowards(&hand_, target_, step);
      FollowGround();
    }
    return kActionNotYet;
  }
  // The last step puts the hand exactly on the target, so no rounding error remains and the hand
  // cannot swing past. In the flat case the target's height is then replaced by the hover height.
  hand_ = target_;
  if (!threeD) FollowGround();
  return kActionDone;
}

// Covers long distances in strides that do not depend on the hand's speed: 100 units beyond 300,
// 10 units beyond 100, and only then its own step. From 450 away it goes to 350, 250, 240 and so
// on down to 100. The stride is smaller than the distance in each case, so it does not overshoot,
// and being within 1 unit counts as arrived.
int PlayerActionState::SteppedMoveTo(bool creatureHead, float headHeight) {
  const float d = Flat(hand_, target_);
  const float step = d > 300.0f ? 100.0f : d > 100.0f ? 10.0f : std::fmin(Step(), d);
  StepTowards(&hand_, target_, step);
  hand_.y = GroundAt(hand_) + (creatureHead ? headHeight : 10.0f);
  return Flat(hand_, target_) <= 1.0f ? kActionDone : kActionNotYet;
}

int PlayerActionState::NearMove(float cap) {
  const float step = Step();
  if (Flat(hand_, target_) < 26.4f) {
    const float away = std::fmin(step, cap);
    hand_.x += away;
    hand_.y += away;
    FollowGround();
    return kActionNotYet;
  }
  StepTowards(&hand_, target_, std::fmin(step, Flat(hand_, target_)));
  FollowGround();
  // Tested after the step, so a hand 85 away with a step of 10 ends at 75 and is done in the same
  // call. The estimates for near moves subtract the same 80.
  return Flat(hand_, target_) < 80.0f ? kActionDone : kActionNotYet;
}

// Used by handlers that keep the hand with something that may move. The target is worked out anew
// at each call, and the arrival result is ignored because those handlers decide by countdown or
// state when to stop. The height set by the move is then replaced by two and a half times the
// object's own height above the ground.
void PlayerActionState::MoveHandTowardsObject(Object* object) {
  if (object == nullptr) return;
  const float height = object->GetDisplayHeight();
  target_ = WorldOf(object);
  target_.y += height;
  SteppedMoveTo(false, 0.0f);
  hand_.y = GroundAt(hand_) + 2.5f * height;
}

void PlayerActionState::ThrowArc(const TW3DVector& to) {
  GInterfaceStatus* status = Status();
  if (status == nullptr) return;
  const float d = Full(hand_, to);
  // The flight time is the square root of distance over gravity, 0.10193679 being 1 / 9.81. A
  // level throw over 39.24 units takes 2 seconds: 19.62 units a second across, and 4.905 * 4 / 2 =
  // 9.81 upwards, which gravity brings back to the starting height on arrival.
  const float t = std::sqrt(d * 0.10193679f);
  HandMotionRecord motion;
  // A target at the hand itself gives a time of zero, and the divisions are skipped.
  if (t > 0.0f)
    motion.velocity = TW3DVector{(to.x - hand_.x) / t, (to.y - hand_.y + 4.905f * t * t) / t, (to.z - hand_.z) / t};
  motion.aim = hand_;
  // This only stores the motion. The thing leaves the hand when ApplyAtHand is called afterwards,
  // so the order of the two matters.
  status->SetMotionRecord(motion);
}

// ---- handlers: targets and moves ----

int PlayerActionState::TargetObject(HandActionArguments& a) {
  if (Object* o = ObjectArg(a, 1)) target_ = WorldOf(o);
  return kActionDone;
}

int PlayerActionState::TargetPosition(HandActionArguments& a) {
  target_ = PositionArg(a, 1);
  return kActionDone;
}

int PlayerActionState::TargetCreatureHead(HandActionArguments& a) {
  if (Object* o = ObjectArg(a, 1)) {
    target_ = WorldOf(o);
    target_.y = GroundAt(target_) + o->GetDisplayHeight();
  }
  return kActionDone;
}

int PlayerActionState::StraightMove(HandActionArguments&) { return StraightMoveTo(false); }

// Ends either at the target or at the first step that takes the hand out of the player's
// influence. Both count as done, so the rest of the queue carries on from wherever the hand
// stopped. The step is taken before the test, so the hand may end just outside. Without a world
// there is no limit.
int PlayerActionState::StraightMoveInInfluence(HandActionArguments&) {
  const int r = StraightMoveTo(false);
  if (r == kActionDone) return r;
  PlayerWorld* world = ThePlayerWorld();
  const bool inside = world == nullptr || world->InfluenceAt(playerNumber_, ToMapCoords(hand_)) > 0.0f;
  return inside ? kActionNotYet : kActionDone;
}

int PlayerActionState::StraightMove3D(HandActionArguments&) { return StraightMoveTo(true); }

int PlayerActionState::SteppedMove(HandActionArguments&) { return SteppedMoveTo(false, 0.0f); }

// The creature may walk on, so its place is read again each turn. If the object is missing, the
// hand finishes the move to the last known target at the normal hover height.
int PlayerActionState::FollowCreatureHead(HandActionArguments& a) {
  Object* o = ObjectArg(a, 1);
  if (o == nullptr) return SteppedMoveTo(false, 0.0f);
  target_ = WorldOf(o);
  return SteppedMoveTo(true, o->GetDisplayHeight());
}

int PlayerActionState::NearMovePosition(HandActionArguments&) {
  const int r = NearMove(1.4142f);
  target_.y = 0.0f;
  return r;
}

int PlayerActionState::NearMoveObject(HandActionArguments&) { return NearMove(1.41421f); }

// Sets the target as well as the hand, so no older target stays behind.
int PlayerActionState::SetHandGround(HandActionArguments& a) {
  hand_ = target_ = PositionArg(a, 1);
  FollowGround();
  return kActionDone;
}

int PlayerActionState::SetHandExact(HandActionArguments& a) {
  hand_ = target_ = PositionArg(a, 1);
  return kActionDone;
}

// ---- handlers: the hand's things ----

int PlayerActionState::PickUp(HandActionArguments& a) {
  GInterfaceStatus* status = Status();
  Object* o = ObjectArg(a, 1);
  if (status == nullptr || status->GetInterface() == nullptr) return kActionAbort;
  if (!status->IsHandEmpty()) {
    // A full hand is emptied first and the pick-up tried again next turn; the action stays in its
    // run phase until then.
    DropHeld();
    return kActionNotYet;
  }
  // Something already held or in flight is not taken. This abort sets no text of its own.
  if (o == nullptr || (o->mapFlags & (kHandFlagHeld | kHandFlagFlying)) != 0) return kActionAbort;
  status->GetInterface()->PickUpObject(o);
  // The interface may refuse it (or its pile hand out nothing): what was
  // to be done with it would then be done with an empty hand, and the
  // choice that queued it would count as carried out and come again.
  if (status->IsHandEmpty()) return Abort("Could not pick up");
  // A god's hand takes a field's whole crop with the pot its pick-up made.
  // The pot is filled first and the field gives up what went in: a pot
  // without room for all of it leaves the rest on the field, never lost.
  TownSystem& towns = CurrentGame().Towns();
  if (towns.IsField(o)) {
    const auto crop = static_cast<int32_t>(towns.FieldCropAmount(o));
    Object* held = status->GetHeldObject();
    if (crop > 0 && held != nullptr) {
      const int32_t before = towns.ResourceAmount(held, 0);
      held->AddResource(0, static_cast<float>(crop));
      // The pot's real gain is measured rather than assumed. With a crop of 300 and a pot that
      // takes only 200, the field loses 200 and keeps 100.
      const int32_t received = towns.ResourceAmount(held, 0) - before;
      if (received > 0) towns.FieldTakeCrop(o, received);
    }
  }
  // A free pile that held no more than a portion gave it all to the pot in
  // the hand and is gone. The queue would still name it, and a queue that
  // names a removed thing is dropped with what the hand holds: the pot
  // would be set down where the pile lay, a pile as before would come of
  // it, and the same choice would pick it up again, for ever. The pick-up
  // is done and its thing is the pot now in the hand.
  if ((o->flags & kThingRemoved) != 0) Arg(a, 1)->object = status->GetHeldObject();
  return kActionDone;
}

int PlayerActionState::Throw(HandActionArguments& a) {
  GInterfaceStatus* status = Status();
  Object* held = status != nullptr ? status->GetHeldObject() : nullptr;
  if (held == nullptr) return Abort("Nothing to throw");
  // The motion has to be stored before the release below, which is what makes the thing leave the
  // hand.
  ThrowArc(PositionArg(a, 1));
  ApplyAtHand();
  // The interface may refuse the release (where the hand may not let go):
  // the thing stays in the hand, and the choice that queued the throw must
  // learn it failed rather than count a show that never flew.
  if (status->GetHeldObject() == held) return Abort("Could not throw");
  return kActionDone;
}

// The gift is thrown at the creature where it stands: its argument is the
// creature (the approach moves the hand to it), whose position field is
// empty, so the arc aims at the creature's world position.
int PlayerActionState::GiveToCreature(HandActionArguments& a) {
  Object* creature = ObjectArg(a, 1);
  ThrowArc(creature != nullptr ? WorldOf(creature) : PositionArg(a, 1));
  ApplyAtHand();
  return kActionDone;
}

int PlayerActionState::Drop(HandActionArguments&) {
  GInterfaceStatus* status = Status();
  if (status != nullptr) {
    HandMotionRecord still;
    still.aim = hand_;
    status->SetMotionRecord(still);
  }
  ApplyAtHand();
  return kActionDone;
}

// Applies the held thing to an object instead of to a spot on the land. The record has the same
// layout as in ApplyAtHand, and no motion record is set first.
int PlayerActionState::ApplyToObject(HandActionArguments& a) {
  GInterfaceStatus* status = Status();
  if (status != nullptr && status->GetInterface() != nullptr) {
    uint8_t record[24] = {};
    std::memcpy(record + 4, &hand_.x, 4);
    std::memcpy(record + 8, &hand_.y, 4);
    std::memcpy(record + 12, &hand_.z, 4);
    status->GetInterface()->OnApplyHeldTo(ObjectArg(a, 1), record);
  }
  return kActionDone;
}

int PlayerActionState::SayText(HandActionArguments& a) {
  PlayerSubActionArgument* text = Arg(a, 1);
  CurrentGame().Display().ShowScreenMessage(text != nullptr ? text->text : "");
  // The finish phase counts these 50 turns down, which holds back the next action while the
  // message can be read.
  countdown_ = SecondsToTurns(5.0f);
  return kActionDone;
}

// Shared by several actions; an earlier phase must have set countdown_. A value of 50 gives 49
// answers of not yet and is done on the 50th call, while 0 or 1 is done on the first.
int PlayerActionState::CountDown(HandActionArguments&) {
  if (countdown_ <= 1) {
    countdown_ = 0;
    return kActionDone;
  }
  --countdown_;
  return kActionNotYet;
}

// The start phase only sets the count and the run phase uses it up. With one turn each for the
// start and the empty finish, a wait of 2 seconds takes 22 turns.
int PlayerActionState::StartWait(HandActionArguments& a) {
  countdown_ = SecondsToTurns(NumberArg(a, 1));
  return kActionDone;
}

int PlayerActionState::Done(HandActionArguments&) { return kActionDone; }

// ---- handlers: the leash and the creature ----

int PlayerActionState::SetLeash(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature != nullptr && CurrentGame().Creatures().IsCreature(creature))
    if (GPlayer* owner = CurrentGame().Creatures().CreaturePlayer(creature)) CurrentGame().Leash().SetLeashMode(*owner, WholeArg(a, 2));
  return kActionDone;
}

// Runs as the start phase of AttachLeashToObject, so any existing leash is off before AttachLeash
// ties the new one.
int PlayerActionState::FreeLeash(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  GPlayer* owner = creature != nullptr && CurrentGame().Creatures().IsCreature(creature) ? CurrentGame().Creatures().CreaturePlayer(creature) : nullptr;
  if (owner == nullptr) return Abort("No player for creature so can't attach leash");
  CurrentGame().Leash().FreeLeash(*owner, creature);
  return kActionDone;
}

int PlayerActionState::AttachLeash(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  GameThing* object = ThingArg(a, 2);
  GPlayer* owner = creature != nullptr && CurrentGame().Creatures().IsCreature(creature) ? CurrentGame().Creatures().CreaturePlayer(creature) : nullptr;
  if (owner == nullptr || object == nullptr) return Abort("Invalid params");
  CurrentGame().Leash().TieLeash(*owner, creature, object);
  countdown_ = SecondsToTurns(2.0f);
  return kActionDone;
}

// Follows the object for the 2 seconds set by AttachLeash, then goes on until the hand is within
// 30 units of it on the ground. If the object is missing, the action ends once the countdown is
// over.
int PlayerActionState::FollowLeashed(HandActionArguments& a) {
  Object* o = ObjectArg(a, 2);
  MoveHandTowardsObject(o);
  if (countdown_ > 0) {
    --countdown_;
    return kActionNotYet;
  }
  return o == nullptr || Flat(hand_, WorldOf(o)) <= 30.0f ? kActionDone : kActionNotYet;
}

int PlayerActionState::Slap(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature != nullptr && CurrentGame().Creatures().IsCreature(creature)) CurrentGame().Creatures().CreatureFeedback(creature, -1.0f);
  // The random number is drawn and the countdown set even if the argument was no creature, so the
  // number of draws does not depend on it. Stroke does the same.
  countdown_ = SecondsToTurns(GameFloatRand(2.0f, __FILE__, __LINE__) + 3.0f);
  return kActionDone;
}

int PlayerActionState::Stroke(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature != nullptr && CurrentGame().Creatures().IsCreature(creature)) CurrentGame().Creatures().CreatureFeedback(creature, 1.0f);
  countdown_ = SecondsToTurns(GameFloatRand(2.0f, __FILE__, __LINE__) + 3.0f);
  return kActionDone;
}

// The hand stays with the creature while the countdown runs, and only the countdown decides when
// this ends.
int PlayerActionState::FollowAndCountDown(HandActionArguments& a) {
  MoveHandTowardsObject(ObjectArg(a, 1));
  return CountDown(a);
}

int PlayerActionState::ForceAction(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature != nullptr && CurrentGame().Creatures().IsCreature(creature)) CurrentGame().Creatures().ForceCreatureAction(creature, WholeArg(a, 2), ThingArg(a, 3));
  countdown_ = 0;
  return kActionDone;
}

// Has no time limit: the hand follows for as long as the creature system reports the forced action
// as going on.
int PlayerActionState::FollowForced(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature != nullptr && CurrentGame().Creatures().CreatureStillForced(creature)) {
    MoveHandTowardsObject(dynamic_cast<Object*>(creature));
    return kActionNotYet;
  }
  return kActionDone;
}

int PlayerActionState::ForceDesire(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature != nullptr && CurrentGame().Creatures().IsCreature(creature))
    CurrentGame().Creatures().ForceDominantDesire(creature, WholeArg(a, 2), NumberArg(a, 3));
  countdown_ = 0;
  return kActionDone;
}

// Waits without a time limit until the creature is free of spells; a missing creature ends the
// wait at once.
int PlayerActionState::WaitForSpells(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  return creature != nullptr && CurrentGame().Creatures().CreatureAffectedBySpells(creature) ? kActionNotYet : kActionDone;
}

int PlayerActionState::SetJourneySpeed(HandActionArguments& a) {
  GameThing* creature = ThingArg(a, 1);
  if (creature == nullptr || !CurrentGame().Creatures().IsCreature(creature)) return Abort("No creature");
  float first = 0.0f, second = 0.0f;
  CurrentGame().Creatures().CreatureLevels(creature, &first, &second);
  Object* body = dynamic_cast<Object*>(creature);
  const TW3DVector to = PositionArg(a, 2);
  float level;
  // The choice depends on the creature's distance from the destination, not the hand's. With
  // levels 4 and 2, a creature more than 100 units away gets 6 and a nearer one gets the mean, 3.
  if (body != nullptr && Flat(WorldOf(body), to) > 100.0f) {
    level = 1.5f * first;
  } else {
    GameFloatRand(0.4f, __FILE__, __LINE__);  // drawn and not used: every machine draws alike
    level = (first + second) * 0.5f;
  }
  CurrentGame().Creatures().SetCreatureBodyLevel(creature, level);
  return kActionDone;
}

// WaitNearPosition counts up in the same field that other actions count down, so it must start
// from zero.
int PlayerActionState::ClearCounter(HandActionArguments&) {
  countdown_ = 0;
  return kActionDone;
}

int PlayerActionState::WaitNearPosition(HandActionArguments& a) {
  // Counts the turns waited; 600 are allowed and the next one aborts, which ends the whole queue.
  if (++countdown_ > SecondsToTurns(60.0f)) return Abort("Waited too long");
  Object* o = ObjectArg(a, 1);
  // A missing object does not fail at once but waits until the time limit above.
  if (o == nullptr) return kActionNotYet;
  return Full(WorldOf(o), PositionArg(a, 2)) < NumberArg(a, 2) ? kActionDone : kActionNotYet;
}

// ---- handlers: spells ----

int PlayerActionState::PrepareSpellForObject(HandActionArguments& a) {
  if (GPlayer* p = Player()) CurrentGame().ComputerPlayers().PrepareComputerSpell(*p, WholeArg(a, 2));
  spellTarget_ = ThingArg(a, 1);
  return kActionDone;
}

int PlayerActionState::PrepareSpell(HandActionArguments& a) {
  if (GPlayer* p = Player()) CurrentGame().ComputerPlayers().PrepareComputerSpell(*p, WholeArg(a, 2));
  return kActionDone;
}

namespace {

// A spell is cast only from the hand that holds it readied: one its hand
// could not ready (no icon of it charged) is not made.
bool SpellReadied(GPlayer* p, int32_t spell) {
  // Also rejects spell 0, the value WholeArg gives for a missing argument. The callers test this
  // before they use *p, so it covers a null player for them too.
  return p != nullptr && spell > 0 && CurrentGame().ComputerPlayers().ComputerReadiedSpell(*p) == spell;
}

}  // namespace

int PlayerActionState::CastAtObject(HandActionArguments& a) {
  GPlayer* p = Player();
  const int32_t spell = WholeArg(a, 2);
  // Kind 2 spells are cast from where the near approach left the hand; for the others the hand
  // takes one more step after the target, which may have moved during the approach.
  if (CurrentGame().Magic().SpellCastKind(spell) != 2) MoveHandTowardsObject(ObjectArg(a, 1));
  if (!SpellReadied(p, spell) ||
      !CurrentGame().Magic().CastSpellAtObject(*p, spell, ThingArg(a, 1), ToMapCoords(hand_), ThingArg(a, 3), 1.0f))
    return Abort("No spell created");
  // Reached only when a spell was really made, so a failed cast is not noted and starts no
  // countdown.
  CurrentGame().Magic().NoteSpellCast(*p);
  countdown_ = SecondsToTurns(CurrentGame().Magic().SpellDuration(spell));
  return kActionDone;
}

// The same countdown as CountDown, but the hand goes with the target while the spell lasts. On the
// last call the hand is not moved.
int PlayerActionState::FollowSpellTarget(HandActionArguments& a) {
  if (countdown_ <= 1) {
    countdown_ = 0;
    return kActionDone;
  }
  --countdown_;
  MoveHandTowardsObject(ObjectArg(a, 1));
  return kActionNotYet;
}

// Serves both CastSpellAtPos and CastSpellTowardPos. The table sends the hand to the position
// first only for the former; for the latter the cast starts from wherever the hand is.
int PlayerActionState::CastAtPosition(HandActionArguments& a) {
  GPlayer* p = Player();
  const int32_t spell = WholeArg(a, 2);
  if (!SpellReadied(p, spell) ||
      !CurrentGame().Magic().CastSpellAtPosition(*p, spell, ToMapCoords(PositionArg(a, 1)), ToMapCoords(hand_), ThingArg(a, 3), 1.0f))
    return Abort("No spell created");
  CurrentGame().Magic().NoteSpellCast(*p);
  countdown_ = SecondsToTurns(CurrentGame().Magic().SpellDuration(spell));
  return kActionDone;
}

// Readies and casts within a single phase, unlike the other casts. Argument 3 takes the place of
// the fixed 1.0 they pass, and argument 4 is the thing that they take from argument 3.
int PlayerActionState::CastShield(HandActionArguments& a) {
  GPlayer* p = Player();
  if (p == nullptr) return Abort("No spell created");
  const int32_t spell = WholeArg(a, 2);
  CurrentGame().ComputerPlayers().PrepareComputerSpell(*p, spell);
  if (!SpellReadied(p, spell) || !CurrentGame().Magic().CastSpellAtPosition(*p, spell, ToMapCoords(PositionArg(a, 1)), position_, ThingArg(a, 4), NumberArg(a, 3)))
    return Abort("No spell created");
  CurrentGame().Magic().NoteSpellCast(*p);
  return kActionDone;
}

int PlayerActionState::CloseDownSpell(HandActionArguments& a) {
  if (GPlayer* p = Player())
    CurrentGame().ComputerPlayers().PrepareComputerSpell(*p, a.size() == 2 ? WholeArg(a, 2) : WholeArg(a, 1));
  return kActionDone;
}

// ---- handlers: totems and gestures ----

int PlayerActionState::RaiseTotem(HandActionArguments& a) {
  GameThing* totem = ThingArg(a, 1);
  GPlayer* p = Player();
  if (totem != nullptr && p != nullptr && CurrentGame().Towns().IsTotem(totem)) CurrentGame().Towns().SetTotemHeight(*p, totem, Status(), WholeArg(a, 2), true);
  return kActionDone;
}

int PlayerActionState::LowerTotem(HandActionArguments& a) {
  GameThing* totem = ThingArg(a, 1);
  GPlayer* p = Player();
  if (totem != nullptr && p != nullptr && CurrentGame().Towns().IsTotem(totem)) CurrentGame().Towns().SetTotemHeight(*p, totem, Status(), 0, false);
  return kActionDone;
}

int PlayerActionState::StartGesture(HandActionArguments& a) {
  // The gesture is drawn around this point, so it must be saved before the hand moves to the first
  // point. CastGesture puts the hand back here.
  savedHand_ = hand_;
  gesture_ = CurrentGame().Magic().SeedGesture(WholeArg(a, 1), WholeArg(a, 2) != 0);
  gestureProgress_ = 0.0f;
  float u = 0.0f, v = 0.0f;
  if (CurrentGame().Magic().GesturePoint(gesture_, 0.0f, &u, &v))
    hand_ = TW3DVector{savedHand_.x + 30.0f * u, savedHand_.y + 30.0f * v, savedHand_.z};
  return kActionDone;
}

int PlayerActionState::TraceGesture(HandActionArguments&) {
  // The span is the number of turns the drawing takes. A span of 4 adds 0.25 a turn, so the hand
  // is moved at 0.25, 0.5 and 0.75, and the fourth call is done. A span of zero or less finishes
  // on the first call instead of dividing by it.
  const float span = CurrentGame().Magic().GestureLength(gesture_) * CurrentGame().Magic().GestureSpeedFactor();
  gestureProgress_ += span > 0.0f ? 1.0f / span : 1.0f;
  if (gestureProgress_ >= 1.0f) return kActionDone;
  float u = 0.0f, v = 0.0f;
  if (CurrentGame().Magic().GesturePoint(gesture_, gestureProgress_, &u, &v))
    hand_ = TW3DVector{savedHand_.x + 30.0f * u, savedHand_.y + 30.0f * v, savedHand_.z};
  return kActionNotYet;
}

int PlayerActionState::CastGesture(HandActionArguments&) {
  // The hand goes back to the origin first, because recognition is given the hand's position
  // together with the scale of 30 used for the drawing.
  hand_ = savedHand_;
  CurrentGame().Magic().GestureRecognised(gesture_, hand_, 30.0f, Status());
  return kActionDone;
}

// ---- handlers: resources and worship ----

int PlayerActionState::TakeResource(HandActionArguments& a, int32_t resource, const char* failure) {
  GInterfaceStatus* status = Status();
  if (status == nullptr) return Abort(failure);
  Object* held = status->GetHeldObject();
  Object* pile = held != nullptr && CurrentGame().Towns().PileResource(held) == resource ? held : nullptr;
  if (!status->IsHandEmpty() && pile == nullptr) return kActionNotYet;
  Object* container = ObjectArg(a, 1);
  // What the hand holds counts towards the request. If 500 are wanted, 200 held and 250 in the
  // container, the 300 missing are cut to 250 and the hand ends with 450. A missing container has
  // 0 to give.
  int32_t amount = WholeArg(a, 2) - (pile != nullptr ? CurrentGame().Towns().ResourceAmount(pile, resource) : 0);
  const int32_t available = container != nullptr ? CurrentGame().Towns().ResourceAmount(container, resource) : 0;
  if (amount > available) amount = available;
  if (amount > 0 && container != nullptr) {
    CurrentGame().Towns().TakeResource(container, resource, amount);
    if (pile != nullptr) {
      pile->AddResource(resource, static_cast<float>(amount));
    } else if (Object* made = CurrentGame().Towns().CreatePile(resource, amount, container->position)) {
      if (status->GetInterface() != nullptr) status->GetInterface()->PickUpObject(made);
    }
  }
  // Judged by the hand alone: a pile already held counts as success even when nothing was added,
  // while an empty container or a refused pick-up leaves the hand empty and fails.
  return status->GetHeldObject() != nullptr ? kActionDone : Abort(failure);
}

// Resource 0 is also what PickUp moves from a field into the pot.
int PlayerActionState::TakeFood(HandActionArguments& a) {
  return TakeResource(a, 0, "Failed to create food from container");
}

int PlayerActionState::TakeWood(HandActionArguments& a) {
  return TakeResource(a, 1, "Failed to create food from container");
}

int PlayerActionState::CheckIcon(HandActionArguments& a) {
  GameThing* icon = ThingArg(a, 2);
  if (icon == nullptr || !CurrentGame().Temple().IsSpellIcon(icon)) return kActionAbort;
  // StartCharging and WaitCharged count up from here.
  countdown_ = 0;
  return CurrentGame().Temple().IconHasWorshipSite(icon) ? kActionDone : kActionAbort;
}

// Tries each turn until the icon can start, and is done at once if it is already charging. The row
// without the wait ends after this phase.
int PlayerActionState::StartCharging(HandActionArguments& a) {
  GameThing* icon = ThingArg(a, 2);
  const int32_t index = CurrentGame().Temple().SpellWorshipIndex(WholeArg(a, 1));
  ++countdown_;
  if (icon == nullptr || !CurrentGame().Temple().IsSpellIcon(icon)) return kActionAbort;
  if (CurrentGame().Temple().IconCharging(icon)) return kActionDone;
  if (CurrentGame().Temple().IconCanStartCharging(icon, Status(), index)) {
    CurrentGame().Temple().IconStartCharging(icon, Status(), index);
    return kActionDone;
  }
  // Whole-number division: counts 1 to 59 give at most 5 and keep trying, and the 60th call gives
  // 6 and aborts. An icon that has lost its worship site aborts without waiting.
  if (CurrentGame().Temple().IconHasWorshipSite(icon) && countdown_ / static_cast<int32_t>(kTurnsPerSecond) <= 5) return kActionNotYet;
  return kActionAbort;
}

int PlayerActionState::WaitCharged(HandActionArguments& a) {
  GameThing* icon = ThingArg(a, 2);
  if (icon == nullptr || !CurrentGame().Temple().IsSpellIcon(icon)) return kActionAbort;
  if (CurrentGame().Temple().IconRemainingCost(icon) <= 0.0f) return kActionDone;
  // The count goes on from StartCharging, so the 60 seconds cover both phases. If charging began
  // on the 30th try, 570 turns remain here.
  return ++countdown_ > SecondsToTurns(60.0f) ? kActionAbort : kActionNotYet;
}

// ---- estimates ----

float PlayerActionState::EstimateShort(HandActionArguments&) { return kShortEstimate; }

// Distance over speed, in seconds: 100 units at speed 50 give 2. A speed of zero gives 0 instead
// of a division by zero.
float PlayerActionState::EstimateToPosition(HandActionArguments& a) {
  return speed_ > 0.0f ? Flat(hand_, PositionArg(a, 1)) / speed_ : 0.0f;
}

float PlayerActionState::EstimateToObject(HandActionArguments& a) {
  Object* o = ObjectArg(a, 1);
  return o != nullptr && speed_ > 0.0f ? Flat(hand_, WorldOf(o)) / speed_ : 0.0f;
}

float PlayerActionState::EstimateNearPosition(HandActionArguments& a) {
  // A hand that starts within 80 units would give a negative time, so the distance is held at zero
  // or more.
  return speed_ > 0.0f ? std::fmax(0.0f, Flat(hand_, PositionArg(a, 1)) - 80.0f) / speed_ : 0.0f;
}

float PlayerActionState::EstimateNearObject(HandActionArguments& a) {
  Object* o = ObjectArg(a, 1);
  return o != nullptr && speed_ > 0.0f ? (Flat(hand_, WorldOf(o)) - 80.0f) / speed_ : 0.0f;
}

// A fixed guess in seconds that does not look at the gesture's length.
float PlayerActionState::EstimateGesture(HandActionArguments&) { return 8.0f; }

float PlayerActionState::EstimateWait(HandActionArguments& a) { return NumberArg(a, 1); }

// Null pointers are left out and the rest move up: with a null second argument, the third one
// given becomes argument 2 for the handlers.
HandActionArguments MakeArgumentList(const PlayerSubActionArgument* first, const PlayerSubActionArgument* second,
                                     const PlayerSubActionArgument* third, const PlayerSubActionArgument* fourth) {
  HandActionArguments list;
  for (const PlayerSubActionArgument* a : {first, second, third, fourth})
    if (a != nullptr) list.push_back(*a);
  return list;
}

// Reads and writes by the same path, so the order of the calls is the saved layout. The player
// number is not stored here; it comes from the constructor.
void PlayerActionState::Archive(GameArchive& ar) {
  const bool reading = ar.Reading();
  int32_t count = static_cast<int32_t>(queue_.size());
  ar.Count(count, ar.EntryLimit(8), "the computer hand's actions");
  // A bad count ends the read before the queue is given that size.
  if (!ar.Ok()) return;
  if (reading) queue_.assign(static_cast<size_t>(count), PlayerSubAction{});
  for (PlayerSubAction& s : queue_) {
    ar.Field(s.action);
    int32_t arguments = static_cast<int32_t>(s.arguments.size());
    ar.Count(arguments, ar.EntryLimit(24), "a computer hand action's arguments");
    if (!ar.Ok()) return;
    // RunStep and the debug text trust the queued numbers, and RunStep indexes the table with them
    // directly, so a bad number has to fail the load here.
    if (reading && (s.action < 0 || s.action >= kHandActionCount)) {
      ar.Fail("a computer hand action names no row of the hand-action table");
      return;
    }
    if (reading) s.arguments.assign(static_cast<size_t>(arguments), PlayerSubActionArgument{});
    for (PlayerSubActionArgument& a : s.arguments) {
      ar.Field(a.kind);
      ar.Thing(a.object);
      ar.Text(a.text, sizeof a.text, "a computer hand action's text");
      ar.Field(a.whole);
      // A player is saved as a number, with -1 for none, and looked up again on reading, because a
      // pointer means nothing in a later run.
      int32_t playerNumber = a.player != nullptr ? a.player->GetPlayerNumber() : -1;
      ar.Field(playerNumber);
      ar.Field(a.number);
      ar.Vector(a.position);
      if (!ar.Ok()) return;
      if (!reading) continue;
      // This range test relies on kArgObject being the first kind and kArgNumber the last.
      if (a.kind < kArgObject || a.kind > kArgNumber) {
        ar.Fail("a computer hand action's argument is of no known kind");
        return;
      }
      if (playerNumber < -1 || playerNumber >= 8) {
        ar.Fail("a computer hand action's argument names a player outside 0..7");
        return;
      }
      PlayerWorld* world = ThePlayerWorld();
      a.player = playerNumber >= 0 && world != nullptr ? world->PlayerRecord(playerNumber) : nullptr;
    }
  }
  // Both flags are needed to resume: without them, a state saved between an approach and its
  // action would send the hand on the approach a second time.
  ar.Field(fresh_);
  ar.Field(approaching_);
  ar.Field(phase_);
  ar.Field(startTurn_);
  ar.Field(duration_);
  ar.Field(countdown_);
  ar.Coords(position_);
  ar.Vector(hand_);
  ar.Vector(target_);
  ar.Field(speed_);
  ar.Thing(spellTarget_);
  ar.Field(gestureProgress_);
  ar.Field(gesture_);
  ar.Vector(savedHand_);
  ar.Text(failure_, sizeof failure_, "the computer hand's failure text");
  ar.Text(context_, sizeof context_, "the computer hand's context text");
  // AdvancePhase goes back to 0 only from exactly 2. A larger phase would run the finish handler
  // and count up without the action ever leaving the queue.
  if (reading && ar.Ok() && (phase_ < 0 || phase_ > 2)) ar.Fail("the computer hand's phase is outside 0..2");
}
