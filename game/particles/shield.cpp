/*
 * Keeps this game's live shields in a doubly linked list and answers geometric questions about
 * them. Construction links a shield in at the head and destruction unlinks it, so no caller has
 * to. The searches walk from the head and ask each shield through its virtual tests, which the
 * sphere answers with its radius widened by the caller's margin.
 */
#include "game/particles/shield.h"

#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/particles/manager.h"
#include "game/particles/save.h"

namespace {

struct ShieldListState {
  DefensiveShield* head = nullptr;
  int32_t count = 0;
};
const PerGame<ShieldListState> kPerGame;

float Distance2(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

DefensiveShield::DefensiveShield() {
  auto& list = *kPerGame;
  next = list.head;
  if (list.head != nullptr) list.head->previous = this;
  list.head = this;
  ++list.count;
}

DefensiveShield::~DefensiveShield() {
  auto& list = *kPerGame;
  if (previous != nullptr) previous->next = next;
  if (next != nullptr) next->previous = previous;
  if (list.head == this) list.head = next;
  if (list.count > 0) --list.count;
  previous = next = nullptr;
}

void DefensiveShield::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ParticleRef(ar, manager);
}

void DefensiveShield::AddHitPoint(const TW3DVector& p) {
  if (manager != nullptr) manager->targets.AddPosition(p);
}

GameThing* DefensiveShield::GetSpell() const { return manager != nullptr ? manager->GetSpell() : nullptr; }

void DefensiveSphere::Archive(GameArchive& ar) {
  DefensiveShield::Archive(ar);
  ar.Field(radius);
  ar.Field(centre.x);
  ar.Field(centre.y);
  ar.Field(centre.z);
}

// Compares squares to spare a root. Radius 10 and margin 2 give 144, so a point at distance 11
// (121) is inside; one at exactly 12 is outside.
bool DefensiveSphere::Contains(const TW3DVector& p, float margin) const {
  const float r = radius + margin;
  return r * r > Distance2(p, centre);
}

// Tests the two ends alone: a segment that crosses the whole sphere and ends outside is not an
// entry, though Intersect reports it.
bool DefensiveSphere::SegmentEnters(const TW3DVector& from, const TW3DVector& to, float margin) const {
  return Contains(to, margin) && !Contains(from, margin);
}

void DefensiveSphere::Reflect(const TW3DVector& p, TW3DVector* v) const {
  TW3DVector n{p.x - centre.x, p.y - centre.y, p.z - centre.z};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 0.0f) {
    n.Set(n.x / length, n.y / length, n.z / length);
  } else {
    n.Set(0, 0, 0);
  }
  // Takes away twice the part of v along the normal. Straight above the centre n is (0, 1, 0), so
  // v = (1, -2, 0) gives k = -4 and becomes (1, 2, 0). At the centre itself n is zero and v stays
  // unchanged.
  const float k = 2.0f * (v->x * n.x + v->y * n.y + v->z * n.z);
  v->Set(v->x - k * n.x, v->y - k * n.y, v->z - k * n.z);
}

bool DefensiveSphere::Intersect(const TW3DVector& a, const TW3DVector& b, float margin, TW3DVector* out) const {
  *out = b;
  const float r = radius + margin;
  TW3DVector d{b.x - a.x, b.y - a.y, b.z - a.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0.0f) d.Set(d.x / length, d.y / length, d.z / length);
  const TW3DVector ac{a.x - centre.x, a.y - centre.y, a.z - centre.z};
  // With d of unit length the crossings solve t*t + w*t + k = 0, t being the distance from a. For
  // radius 5 at the origin, a.x = -10 and b.x = 10: w = -20, k = 75, root = 10, so t0 = 5, t1 = 15
  // and *out has x = -5.
  const float w = 2.0f * (ac.x * d.x + ac.y * d.y + ac.z * d.z);
  const float k = ac.x * ac.x + ac.y * ac.y + ac.z * ac.z - r * r;
  const float disc = w * w - 4.0f * k;
  if (disc < 0.0f) return false;
  const float root = std::sqrt(disc);
  const float t0 = (-w - root) / 2.0f;
  const float t1 = (root - w) / 2.0f;
  // The sphere lies behind a when t1 is negative and beyond b when t0 exceeds the length. A start
  // inside has t0 below zero and gives a itself.
  if (t1 < 0.0f || t0 > length) return false;
  *out = t0 > 0.0f ? TW3DVector{a.x + t0 * d.x, a.y + t0 * d.y, a.z + t0 * d.z} : a;
  return true;
}

DefensiveSphere* CreateDefensiveSphere(PSysManager* manager, const TW3DVector& centre, float radius) {
  DefensiveSphere* s = PSYS_NEW DefensiveSphere();
  if (s == nullptr) return nullptr;
  s->manager = manager;
  s->centre = centre;
  s->radius = radius;
  return s;
}

void DeleteDefensiveShield(DefensiveShield* shield) { delete shield; }

DefensiveShield* FindShieldContaining(const TW3DVector& p, float margin) {
  for (DefensiveShield* s = kPerGame->head; s != nullptr; s = s->next) {
    if (s->Contains(p, margin)) return s;
  }
  return nullptr;
}

DefensiveShield* FindShieldEntered(const TW3DVector& from, const TW3DVector& to, float margin) {
  for (DefensiveShield* s = kPerGame->head; s != nullptr; s = s->next) {
    if (s->SegmentEnters(from, to, margin)) return s;
  }
  return nullptr;
}

int32_t DefensiveShieldCount() { return kPerGame->count; }

// The loop ends because each destructor moves the head on to the next shield.
void DeleteAllDefensiveShields() {
  while (kPerGame->head != nullptr) delete kPerGame->head;
}
