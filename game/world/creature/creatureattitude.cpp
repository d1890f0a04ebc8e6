/*
 * Holds what a creature feels about the other creatures it has met, one record each, and about its
 * own player. Changes to a record go through FindOrAddAttitude, which creates it when missing, and
 * DecayAttitudes wears two of its values down. Player deeds at a place pass through
 * SeeingCreature, which drops them when the creature cannot see it, and raise boosts that Update
 * fades and TakeBoostedDesire spends. CreatureAdjustRegard also turns a change of regard into two
 * opposite lessons for the mind.
 */
#include "game/world/creature/creatureattitude.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturesubactionhandlers.h"

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The hand's movement bound and the held thing's radius bound.
constexpr float kHandMovementLimit = 60.0f;
constexpr float kHeldRadiusLimit = 30.0f;

void AddBoost(CreatureBoost& b, float amount) { b.value = Clamp01(b.value + amount); }

// Fades before sampling, so the history holds decayed values. At 0.9995 a turn an untouched boost
// halves in about 1386 turns.
void StepBoost(CreatureBoost& b, bool sample) {
  b.value *= 0.9995f;
  if (!sample) return;
  b.samples[b.write] = b.value;
  // The write index wraps from 29 to 0 and overwrites the oldest sample; with one sample every
  // second turn, a full ring spans about 60 turns.
  b.write = b.write + 1 >= kCreatureBoostHistory ? 0 : b.write + 1;
  if (b.count < kCreatureBoostHistory) ++b.count;
}

void ArchiveBoost(GameArchive& ar, CreatureBoost& b) {
  ar.Field(b.value);
  ar.Fields(b.samples);
  ar.Field(b.write);
  ar.Field(b.count);
  // StepBoost stores at samples[write] without a check, so a loaded index outside the ring has to
  // be refused here or it would write past the array.
  if (ar.Reading() && ar.Ok() &&
      (b.write < 0 || b.write >= kCreatureBoostHistory || b.count < 0 || b.count > kCreatureBoostHistory))
    ar.Fail("creature boost history is not in its ring");
}

// A regard lesson: a plan of the desire's first candidate action with the
// thing as target, object and second object, learnt from as a target
// choice. (Which lesson origin it has is not said: the indirect one, which
// writes no lesson line, so the player's last lesson stays on show.)
void RegardLesson(Creature& c, int32_t desire, GameThing* thing, float feedback, int32_t* counter) {
  // A desire outside the table falls back to action 0 rather than reading past the rows.
  const int32_t action = desire >= 0 && desire < kCreatureDesireActionCount
                             ? CreatureDesireActionTable()[desire].own.I32(0)
                             : 0;
  const CreaturePlan plan(desire, action, thing, thing, thing, 1.0f);
  CreatureContext record = CreatureDeedRecord(c, plan, kDesireSourceNone, false);
  c.mind.learning.Learn(c, record, feedback, kLearnActivityObject, counter, kLessonOriginIndirect);
}

}  // namespace

// ---- the attitudes to other creatures ----

CreatureAttitude* CreatureAttitudes::FindOrAddAttitude(Creature* other) {
  if (other == nullptr) return nullptr;
  for (CreatureAttitude& a : records)
    if (a.creature == other) return &a;
  // Appending can move the vector's storage, so a pointer returned earlier must not be used after
  // another creature's record is added.
  records.push_back(CreatureAttitude{other});
  return &records.back();
}

const CreatureAttitude* CreatureAttitudes::Find(const Creature* other) const {
  for (const CreatureAttitude& a : records)
    if (a.creature == other) return &a;
  return nullptr;
}

void CreatureAttitudes::DecayAttitudes() {
  for (CreatureAttitude& a : records) {
    // The two fade at very different speeds: contact halves in about 6,900 turns, value B in about
    // 693,000.
    a.valueB *= 0.999999f;
    a.contact *= 0.9999f;
  }
}

void CreatureAttitudes::AddToValueB(GameThing* thing, float amount) {
  Creature* other = thing != nullptr ? thing->AsCreature() : nullptr;
  // A thing that is no creature leaves other null, FindOrAddAttitude then returns null and no
  // record is made.
  if (CreatureAttitude* a = FindOrAddAttitude(other)) a->valueB = Clamp01(a->valueB + amount);
}

void CreatureAttitudes::AddContact(Creature* other, float amount) {
  if (CreatureAttitude* a = FindOrAddAttitude(other)) a->contact = Clamp01(a->contact + amount);
}

void CreatureAttitudes::ForgetRemoved() {
  // The test calls into the creature, so this must run while a removed creature's object still
  // exists.
  std::erase_if(records, [](const CreatureAttitude& a) { return a.creature == nullptr || a.creature->IsActive() == 0; });
}

float CreatureAttitudes::MissedFriends() const {
  float sum = 0.0f;
  // A friend with contact 0.1 adds 0.9, while one at exactly 0.4 adds nothing, so each friend
  // counted adds more than 0.6.
  for (const CreatureAttitude& a : records)
    if (a.regard > 0.4f && a.contact < 0.4f) sum += 1.0f - a.contact;
  return sum;
}

void CreatureAttitudes::Archive(GameArchive& ar) {
  int32_t n = static_cast<int32_t>(records.size());
  // A creature meets at most the other players' creatures and the scripts'.
  constexpr int32_t kMostRecords = 256;
  ar.Count(n, kMostRecords, "creature attitudes");
  if (!ar.Ok()) return;
  // The records are sized before the loop so that the same loop both saves and loads them.
  if (ar.Reading()) records.assign(static_cast<size_t>(n), CreatureAttitude{});
  for (CreatureAttitude& a : records) {
    ar.Thing(a.creature);
    ar.Field(a.regard);
    ar.Field(a.valueB);
    ar.Field(a.contact);
  }
  if (ar.Reading() && ar.Ok()) {
    for (const CreatureAttitude& a : records) {
      if (a.creature == nullptr) {
        ar.Fail("creature attitude names no creature");
        return;
      }
      // Written as negated "inside the range" tests so that a NaN, which fails every comparison,
      // is refused as well.
      if (!(a.regard >= -1.0f && a.regard <= 1.0f) || !(a.valueB >= 0.0f && a.valueB <= 1.0f) ||
          !(a.contact >= 0.0f && a.contact <= 1.0f)) {
        ar.Fail("creature attitude value out of its range");
        return;
      }
    }
  }
}

void CreatureAdjustRegard(Creature& self, GameThing* thing, float amount) {
  Creature* other = thing != nullptr ? thing->AsCreature() : nullptr;
  if (CreatureAttitude* a = self.mind.attitudes.FindOrAddAttitude(other))
    a->regard = std::clamp(a->regard + amount, -1.0f, 1.0f);
  // The deed records describe the thing itself, as every lesson's do.
  const bool friendly = amount >= 0.0f;
  const int32_t d1 = friendly ? kDesireCompassionForCreature : kDesireAggressionForCreature;
  const int32_t d2 = friendly ? kDesireAggressionForCreature : kDesireCompassionForCreature;
  int32_t counter = 0;
  RegardLesson(self, d1, thing, 0.5f, &counter);
  RegardLesson(self, d2, thing, -0.5f, &counter);
}

// ---- the attitude to the player ----

void CreatureAttitudeToPlayer::Update(int32_t gameTurn) {
  const bool sample = gameTurn % 2 == 0;
  for (CreatureBoost& b : desireBoosts) StepBoost(b, sample);
  for (CreatureBoost& b : opinionBoosts) StepBoost(b, sample);
}

int32_t CreatureAttitudeToPlayer::TakeBoostedDesire(const Creature& c) {
  int32_t last = kCreatureDesireBoosts;
  for (int32_t d = 0; d < kCreatureDesireBoosts; ++d) {
    // All activated boosts are spent in one call, though only the highest index is returned: with
    // desires 3 and 9 both boosted, both drop to 0 and the result is 9.
    if (c.mind.desires.activated[d] == 0 || !(desireBoosts[d].value > 0.0f)) continue;
    desireBoosts[d].value = 0.0f;
    last = d;
  }
  return last;
}

void CreatureAttitudeToPlayer::AddDesireBoost(int32_t desire, float amount) {
  // Clamp01 lets a NaN through, and a boost that became NaN would stay so through every later
  // decay and addition.
  if (desire < 0 || desire >= kCreatureDesireBoosts || !std::isfinite(amount)) return;
  AddBoost(desireBoosts[desire], amount);
}

void CreatureAttitudeToPlayer::AddOpinionBoost(int32_t opinion, float amount) {
  if (opinion < 0 || opinion >= kCreatureOpinionBoosts || !std::isfinite(amount)) return;
  AddBoost(opinionBoosts[opinion], amount);
}

void CreatureAttitudeToPlayer::RecordFeedback(float amount, int32_t gameTurn) {
  // Kept as raw bits, so the amount is archived with the integer fields and LastFeedback gets back
  // exactly the same float.
  lastFeedbackBits = std::bit_cast<int32_t>(amount);
  lastFeedbackTurn = gameTurn;
}

void CreatureAttitudeToPlayer::TakeFeedback(float amount, int32_t gameTurn) {
  if (!std::isfinite(amount)) return;
  RecordFeedback(amount, gameTurn);
  // Old niceness fades as new feedback arrives: from 0.1, feedback of -0.5 gives 0.07 - 0.025 =
  // 0.045 and adds 0.5 to desire boost 2. Constant feedback of 1 settles near 0.167.
  niceness = 0.7f * niceness + 0.05f * amount;
  AddDesireBoost(amount > 0.0f ? 1 : 2, std::fabs(amount));
}

float CreatureAttitudeToPlayer::LastFeedback() const { return std::bit_cast<float>(lastFeedbackBits); }

void CreatureAttitudeToPlayer::UpdateHandActivity(const TW3DVector* hand, float heldRadius) {
  float raw = 0.0f;
  if (hand != nullptr) {
    // The first sample only stores the position; measuring from the zero start point would count
    // as a large movement.
    if (firstSample != 0) {
      firstSample = 0;
    } else {
      const float dx = hand->x - lastHandPosition.x, dy = hand->y - lastHandPosition.y,
                  dz = hand->z - lastHandPosition.z;
      handMovement += std::sqrt(dx * dx + dy * dy + dz * dz);
      // Movement is bounded before it fades, so it never exceeds 58.8. From 10, a move of 20 gives
      // 30 x 0.98 = 29.4, or 0.49 of raw activity; a held radius of 6 adds 0.2.
      handMovement = std::clamp(handMovement, 0.0f, kHandMovementLimit) * 0.98f;
    }
    lastHandPosition = *hand;
    raw = Clamp01(handMovement / kHandMovementLimit + std::clamp(heldRadius, 0.0f, kHeldRadiusLimit) / kHeldRadiusLimit);
  }
  // Activity rises at once but closes only half the gap when falling: from 1.0 with raw 0.2 it
  // goes to 0.6, then 0.4. With no hand raw is 0, so it dies away.
  if (raw > handActivity)
    handActivity = raw;
  else
    handActivity += (raw - handActivity) * 0.5f;
}

void CreatureAttitudeToPlayer::Archive(GameArchive& ar) {
  // Saving and loading share this sequence, so reordering or inserting a field changes the saved
  // layout.
  for (int32_t* v : {&interactions, &attention, &lastFeedbackBits, &lastFeedbackTurn, &spare, &firstSample})
    ar.Field(*v);
  ar.Vector(lastHandPosition);
  ar.Field(handMovement);
  for (CreatureBoost& b : desireBoosts) ArchiveBoost(ar, b);
  for (CreatureBoost& b : opinionBoosts) ArchiveBoost(ar, b);
  ar.Fields(copyRecord);
}

// ---- the player's deeds ----

namespace {
Creature* SeeingCreature(GPlayer* player, const MapCoords& place) {
  if (player == nullptr) return nullptr;
  Creature* c = CurrentGame().World().PlayerCreature(player);
  // The place has to be visible at the moment of the deed; nothing is kept for later.
  if (c == nullptr || c->CanSeePosition(place) == 0) return nullptr;
  return c;
}
}  // namespace

void PlayerAddCreatureDesireBoost(GPlayer* player, int32_t desire, float amount, const MapCoords& place) {
  if (Creature* c = SeeingCreature(player, place)) c->mind.attitude.AddDesireBoost(desire, amount);
}

void PlayerAddCreatureOpinionBoost(GPlayer* player, int32_t opinion, float amount, const MapCoords& place) {
  if (Creature* c = SeeingCreature(player, place)) c->mind.attitude.AddOpinionBoost(opinion, amount);
}

// The hand's activity counts the radius of the thing in it, as the hand's
// synchronised status holds it.
void Creature::UpdateHandActivity() {
  TW3DVector hand{};
  const bool seen = Owner() != nullptr && CreatureOwnerHandPoint(*this, &hand);
  Object* held = seen ? CurrentGame().World().PlayerHandHeld(OwnerNumber()) : nullptr;
  const float radius = held != nullptr ? held->GetRadius() : 0.0f;
  // A null hand tells the attitude that there is nothing to measure. A radius that is not finite
  // becomes 0, since a NaN would pass through the clamps into the activity.
  mind.attitude.UpdateHandActivity(seen ? &hand : nullptr, std::isfinite(radius) ? radius : 0.0f);
}
