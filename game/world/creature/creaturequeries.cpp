// The small questions the creature's handlers, sub-actions, scripts and the
// computer player ask of it: where its owner looks and reaches from, where
// to walk, point and run, its allowed area, its fight queue and a few tests.
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"

namespace {

constexpr int32_t kMaxViews = 8;
// The player kind of a computer player.
constexpr int32_t kComputerPlayerKind = 2;

float Distance(const float a[3], const TW3DVector& b) {
  const float dx = a[0] - b.x, dy = a[1] - b.y, dz = a[2] - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The status whose point (eye or hand) is nearest the creature's world
// point: the first found wins a tie.
GInterfaceStatus* NearestView(const Creature& c, bool hand, TW3DVector* out) {
  if (c.Owner() == nullptr) return nullptr;
  GameWorld::PlayerView views[kMaxViews];
  const int32_t n = CurrentGame().World().PlayerViews(c.OwnerNumber(), views, kMaxViews);
  const TW3DVector at = CreatureWorldPoint(c.position);
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float d = Distance(hand ? views[i].hand : views[i].eye, at);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best < 0) return nullptr;
  if (out != nullptr) {
    const float* p = hand ? views[best].hand : views[best].eye;
    *out = TW3DVector{p[0], p[1], p[2]};
  }
  return views[best].status;
}

}  // namespace

// Game state: the statuses' cameras and hands as the players' commands last
// set them (saved with the player), never this machine's own camera. A
// creature without an owner has no view.
GInterfaceStatus* Creature::FindNearestOwnerView(TW3DVector* eye) { return NearestView(*this, false, eye); }

GInterfaceStatus* Creature::FindNearestOwnerHand(TW3DVector* hand) { return NearestView(*this, true, hand); }

// ---- where to walk, reach and run ----

void Creature::WalkToPosition(GameThing* belief, const TW3DVector& point, float minimum, float maximum) {
  const float root = std::sqrt(body.userSize > 0.0f ? body.userSize : 0.0f);
  body.stoppingDistance = (body.requiredSpeed == GetAlternateSpeed() ? 1.4f : 3.0f) * root;
  walkTarget = belief;
  if (maximum <= minimum) maximum = minimum + 0.01f;
  walkPoint = MapCoords(static_cast<int32_t>(point.x * kCreatureMapUnitsPerWorldUnit),
                        static_cast<int32_t>(point.z * kCreatureMapUnitsPerWorldUnit), 0.0f);
  walkLimitMs = WalkTimeLimit(point);
  body.WalkToPoint(point, minimum, maximum, 0);
}

void Creature::WalkToObject(GameThing* belief, Object* object, float minimum, float maximum) {
  if (object == nullptr) return;
  const float root = std::sqrt(body.userSize > 0.0f ? body.userSize : 0.0f);
  // Stand-in: the mind's test of the belief (whether it is worth a run) is not built: a run only at the
  // alternate speed level. Replaced by: the mind's belief test.
  body.stoppingDistance = (body.requiredSpeed == GetAlternateSpeed() ? 1.4f : 3.0f) * root;
  walkTarget = belief;
  if (maximum <= minimum) maximum = minimum + 0.01f;
  walkPoint = object->position;
  walkPoint.height = 0.0f;
  walkLimitMs = WalkTimeLimit(CreatureWorldPoint(object->position));
  body.WalkToObject(object, minimum, maximum, 0);
}

int32_t Creature::WalkTimeLimit(const TW3DVector& point) const {
  const float dx = point.x - body.position.x, dz = point.z - body.position.z;
  return static_cast<int32_t>(2.0f * std::sqrt(dx * dx + dz * dz)) + 5000;
}

TW3DVector Creature::GetReachPoint(const TW3DVector& point) const {
  const float dx = point.x - body.position.x, dz = point.z - body.position.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d <= 0.0f) return point;
  const float reach = 0.95f * body.GetWorldHalfLength() * 2.0f;
  return TW3DVector{body.position.x + dx / d * reach, point.y, body.position.z + dz / d * reach};
}

int Creature::IsOutsideAllowedArea(const MapCoords& point) const {
  if (!IsHeldToAllowedArea()) return 0;
  return point.Distance(confinementCentre) > confinementRadius ? 1 : 0;
}

int Creature::IsFarFromHomePoint() const { return position.Distance(homePoint) > 20.0f ? 1 : 0; }

int Creature::IsHomeFinished() const { return homeBuildStage > 6 ? 1 : 0; }

int Creature::CanRepeatAction(int32_t /*action*/, float seconds) const {
  const int32_t stored = mind.repeatValue;
  if (stored == 0) return 0;
  return static_cast<float>(stored) / 10.0f >= seconds ? 0 : 1;
}

int Creature::TestAbove51(uint32_t n) { return n > 51u ? 1 : 0; }

int Creature::IsOwnerHuman() const {
  return Owner() != nullptr && CurrentGame().World().PlayerKind(Owner()) != kComputerPlayerKind ? 1 : 0;
}

float Creature::GetViewHalfWidth() {
  if (Owner() == nullptr) return 0.0f;
  GameWorld::PlayerView views[kMaxViews];
  const int32_t n = CurrentGame().World().PlayerViews(OwnerNumber(), views, kMaxViews);
  TW3DVector eye{};
  GInterfaceStatus* nearest = FindNearestOwnerView(&eye);
  for (int32_t i = 0; i < n; ++i) {
    if (views[i].status != nearest) continue;
    const float dx = views[i].eye[0] - views[i].focus[0], dy = views[i].eye[1] - views[i].focus[1],
                dz = views[i].eye[2] - views[i].focus[2];
    // The view's half width at that distance: its half angle is 0.875 radians.
    return std::sqrt(dx * dx + dy * dy + dz * dz) * 1.19742163f;
  }
  return 0.0f;
}

// ---- the size limits and the body's fight state ----

float Creature::ClampSizeToPartnerBig(const Creature* partner) const {
  if (partner == nullptr) return bigSpellLimit;
  const float own = body.userSize;
  const float limit = 1.8f * partner->body.userSize;
  return limit < own ? own : limit;
}

float Creature::ClampSizeToPartnerSmall(const Creature* partner) const {
  if (partner == nullptr) return smallSpellLimit;
  const float own = body.userSize;
  const float limit = 0.5555556f * partner->body.userSize;
  return limit > own ? own : limit;
}

int32_t Creature::GetFightMoveKind() const {
  const int32_t a = body.currentAnim;
  if (a == 106) return 9;
  if (a >= 110 && a <= 112) return 4;
  if (a >= 122 && a <= 124) return 0;
  if ((a >= 125 && a <= 129) || (a >= 131 && a <= 135)) return 3;
  if (a == 130 || a == 136) return 5;
  if (a >= 137 && a <= 140) return 2;
  if (a >= 142 && a <= 144) return 1;
  if (a >= 179 && a <= 183) return 6;
  if (a >= 184 && a <= 188) return 7;
  if (a >= 189 && a <= 193) return 8;
  return 10;
}

void Creature::SetNoVariance(uint8_t on) { body.noVariance = on; }

float Creature::GetBodyScale() const { return body.userSize; }

float Creature::GetSizeFactor() const {
  // Stand-in: the kind's size offset and factor are 0 and 1 (the balance records do not name them). Replaced by:
  // CreatureInfo's size values.
  constexpr float kOffset = 0.0f, kFactor = 1.0f;
  const float s = body.userSize + kOffset;
  if (s < 1.0f) return kFactor;
  return kFactor * (s > 4.0f ? 4.0f : s);
}

void Creature::SetFightControl(int32_t mode) { body.fight.control = mode; }

int32_t Creature::GetFightControl() const { return body.fight.control; }

void Creature::QueueFightMove(int32_t move) { body.QueueFightMove(move, false); }

void Creature::QueueFightSpellMove(int32_t move) { body.QueueFightMove((move & kFightMoveLowBits) | kFightMoveSpell, false); }

void Creature::QueueFightDirectMove(int32_t move) {
  body.QueueFightMove((move & kFightMoveLowBits) | kFightMoveDirect, false);
}

int32_t Creature::CountQueuedStrikes() const {
  int32_t n = 0;
  for (int32_t i = 0; i < body.fight.queueCount && i < kFightQueueMost; ++i) {
    const int32_t code = body.fight.queue[static_cast<std::size_t>(i)];
    n += code == kFightMoveHigh || code == kFightMoveMiddle || code == kFightMoveLow ? 1 : 0;
  }
  return n;
}
