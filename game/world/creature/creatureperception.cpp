// What the creature sees (a position, another creature, its owner's hand
// and cameras) and the short exchange the player's hand starts by resting
// on it: it turns to the camera, shows the desire it acts on, and its
// interrupted plan starts again afterwards (the turn's restart).
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/gmap.h"

namespace {

// cos(1.2217305 x 0.6666667): the cone about a camera's line of sight in
// which it sees a creature.
constexpr float kLookCone = 0.686241597f;
constexpr float kLookRange = 400.0f;
// The kind that never takes part in the hand's interaction.
constexpr int32_t kNoHandKind = 13;
// The desire shown by none.
constexpr int32_t kNoDesireShown = 40;
constexpr int32_t kMaxViews = 8;

TW3DVector V(const float v[3]) { return TW3DVector{v[0], v[1], v[2]}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const TW3DVector& v) { return std::sqrt(Dot(v, v)); }

MapCoords WorldToMap(const TW3DVector& p) {
  return MapCoords(static_cast<int32_t>(p.x * kCreatureMapUnitsPerWorldUnit),
                   static_cast<int32_t>(p.z * kCreatureMapUnitsPerWorldUnit), 0.0f);
}

// |a - b| of two 11-bit angles: folded to the shorter way round, or as a
// plain 16-bit difference.
int32_t AngleGap(int32_t a, int32_t b, bool fold) {
  if (fold) {
    int32_t diff = (a - b) & 0x7FF;
    if (diff > 1024) diff = 2048 - diff;
    return diff;
  }
  const int16_t d = static_cast<int16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b));
  return d < 0 ? -static_cast<int32_t>(d) : d;
}

bool SameCell(const MapCoords& a, const MapCoords& b) { return a.CellRow() == b.CellRow() && a.CellColumn() == b.CellColumn(); }

}  // namespace

GInterfaceStatus* Creature::IsPlayerLookingAtMe() {
  if (Owner() == nullptr) return nullptr;
  GameWorld::PlayerView views[kMaxViews];
  const int32_t n = CurrentGame().World().PlayerViews(OwnerNumber(), views, kMaxViews);
  GInterfaceStatus* best = nullptr;
  float bestDistance = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const TW3DVector eye = V(views[i].eye);
    TW3DVector d1 = Sub(V(views[i].focus), eye);
    if (d1.x != 0.0f || d1.y != 0.0f || d1.z != 0.0f) d1.Normalise();
    TW3DVector d2 = Sub(body.position, eye);
    float distance = 0.0f;
    if (d2.x != 0.0f || d2.y != 0.0f || d2.z != 0.0f) {
      distance = Length(d2);
      d2.Normalise();
      if (distance >= kLookRange) continue;
    } else {
      // A camera at the body itself looks at it.
      if (best == nullptr || distance < bestDistance) {
        best = views[i].status;
        bestDistance = distance;
      }
      continue;
    }
    if (Dot(d1, d2) > kLookCone && (best == nullptr || distance < bestDistance)) {
      best = views[i].status;
      bestDistance = distance;
    }
  }
  return best;
}

int Creature::IsSelectedByOwner() {
  if (Owner() == nullptr) return 0;
  return CurrentGame().World().InterfaceSelects(OwnerNumber(), this) ? 1 : 0;
}

int Creature::CanSeePlayerHand() {
  if (Owner() == nullptr) return 0;
  GInterfaceStatus* s = IsPlayerLookingAtMe();
  if (s == nullptr) return 0;
  GameWorld::PlayerView views[kMaxViews];
  const int32_t n = CurrentGame().World().PlayerViews(OwnerNumber(), views, kMaxViews);
  for (int32_t i = 0; i < n; ++i)
    if (views[i].status == s) return IsLookingTowards(WorldToMap(V(views[i].hand)), 3);
  return 0;
}

int Creature::CanSeePosition(const MapCoords& p) const {
  if (SameCell(position, p)) return 1;
  const int32_t a = RadiansToAngle2048MinusQuarter(body.heading);
  const int32_t b = MapAngle(position, p);
  return AngleGap(a, b, true) < 683 ? 1 : 0;
}

int Creature::IsFacingPosition(const MapCoords& p, int32_t divisor) const {
  if (SameCell(position, p)) return 1;
  if (divisor <= 0) return 0;
  const int32_t a = RadiansToAngle2048MinusQuarter(body.heading);
  return AngleGap(a, MapAngle(position, p), false) < 2048 / divisor ? 1 : 0;
}

int Creature::IsLookingTowards(const MapCoords& p, int32_t divisor) const {
  if (SameCell(position, p)) return 1;
  if (divisor <= 0) return 0;
  const int32_t a = RadiansToAngle2048MinusQuarter(body.GetLookHeading());
  return AngleGap(a, MapAngle(position, p), false) < 2048 / divisor ? 1 : 0;
}

int Creature::CanSeeCreature(Creature* other) const {
  return other != nullptr ? IsLookingTowards(other->position, 4) : 0;
}

int Creature::IsObjectNearEnough(Object* o) {
  if (o == nullptr || o->position.IsOnMap() == 0) return 0;
  const float x = static_cast<float>(o->position.x) / kCreatureMapUnitsPerWorldUnit;
  const float z = static_cast<float>(o->position.z) / kCreatureMapUnitsPerWorldUnit;
  const float y = body.GroundHeight(x, z) + o->position.height;
  const float distance = Length(Sub(body.position, TW3DVector{x, y, z}));
  return distance < 10.0f || o->GetDisplayHeight() * 50.0f > distance ? 1 : 0;
}

// ---- the hand's interaction, in the interface's order ----

int Creature::CanSelectLock(GInterfaceStatus* /*status*/) {
  if (KindIndex() == kNoHandKind || (mapFlags & kCreatureLockedFlag) != 0) return 0;
  if (CurrentAction() == kActionDie && agenda.current <= 2) return 0;
  if (Owner() == nullptr) return 0;
  // A frozen creature keeps the hand off.
  return receivedSpells.IsAffectedBy(0) ? 0 : 1;
}

int Creature::OnLock(GInterfaceStatus* status) {
  TurnToFaceCamera();
  CurrentGame().World().SetStatusFlags(status, kCreatureStatusInteracting, true);
  return 1;
}

void Creature::TurnToFaceCamera() {
  if (Owner() == nullptr) return;
  float facing = 0.0f;
  TW3DVector eye{};
  if (FindNearestOwnerView(&eye) != nullptr) {
    const TW3DVector v = Sub(eye, body.position);
    if (std::fabs(v.x) > 0.01f || std::fabs(v.z) > 0.01f) facing = v.GetHeading();
  }
  body.handPoint = TW3DVector{};
  body.TurnToHeading(facing);
  handInteractState = 1;
}

int Creature::CheckBodyState() {
  const bool still = !body.IsInPhysicalAction() || body.IsInPhysicalState36();
  return body.IsLookingStraight() && still && !body.HasFaceExpression() ? 1 : 0;
}

int Creature::OnUnlock(GInterfaceStatus* status) {
  body.UnfreezePose();
  CurrentGame().World().SetStatusFlags(status, kCreatureStatusInteracting, false);
  return 1;
}

int Creature::PlayDesireAnimation() {
  if (body.IsInPhysicalAction()) return 0;
  int32_t desire = kNoDesireShown;
  const int32_t anim = ChooseDesireToShow(&desire);
  handInteractState = 0;
  body.FreezePose();
  if (anim > 0) body.SetNextIndividualAnimation(anim);
  body.SetHandFlag();
  // Stand-in: the advice of the desire shown (help 41) goes to no adviser. Replaced by: the creature's help.
  return 1;
}

int32_t Creature::ChooseDesireToShow(int32_t* desire) {
  // Stand-in: the mind keeps no training record, so the candidate is the current plan's desire; and the desire
  // balance data has no display table, so no desire is shown (40, no animation). Replaced by: the mind's training
  // record and the desire display table.
  const int32_t candidate = mind.plan.desire;
  *desire = kNoDesireShown;
  if (candidate < 0 || candidate >= kNoDesireShown) return 0;
  return 0;
}

void Creature::ReactToHandEvent(int32_t desire) {
  if (CanSeePlayerHand() != 1 || desire < 0 || desire >= kCreatureDesireCount) return;
  // Stand-in: the desire table's factor and the kind's desire scale are 1, so the desire is only held within
  // its limits. Replaced by: the desire balance's hand-event factor.
  const float x = 1.0f;
  mind.desires.value[desire] = mind.desires.Clamp(desire, mind.desires.value[desire] / x);
}

void Creature::ReceivePlayerFeedback(float amount) {
  mind.learning.ReceivePlayerFeedback(*this, amount);
}
