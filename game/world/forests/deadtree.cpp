/*
 * Turns trees into logs that can be thrown, burnt, offered or stripped of wood, and tells the
 * reaction system when a log is there to fetch. Wood is not stored but computed from scale, kind
 * and wood factor, so WithdrawResource takes wood by shrinking the log. The reaction posted when a
 * log is made from a tree goes with removal or fire, and comes back when the fire ends. FelledTree
 * adds the woodcutter: Create lays the log down and remembers him, and GiveWoodToFeller later
 * hands over wood through the same withdrawal and lets him go.
 */
#include "game/world/forests/deadtree.h"

#include <cstdio>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/people/villager.h"
#include "game/world/things/physicsobject.h"
#include "game/world/trees/tree.h"

namespace {

// The mobile-static record every dead tree is made of.
constexpr int32_t kDeadTreeRecord = 4;
// Exactly 10 / 65536: a difference of 65536 in map coordinates becomes 10.0.
constexpr float kMapToWorld = 0.000152587890625f;
// The players a log may name: the seven and the neutral one, by the names
// the land set-up reads.
constexpr int32_t kPlayerRecords = 8;
constexpr int32_t kNeutralRecord = 7;
const char* const kPlayerNames[kPlayerRecords] = {"PLAYER_ONE",  "PLAYER_TWO", "PLAYER_THREE", "PLAYER_FOUR",
                                                  "PLAYER_FIVE", "PLAYER_SIX", "PLAYER_SEVEN", "NEUTRAL"};

GObjectInfo* DeadTreeRecord() { return &MobileStaticInfoTable()[kDeadTreeRecord]; }

// A null or unknown player answers 7, so the result always fits kPlayerNames; the player of record
// 2 gives 2, which is PLAYER_THREE there.
int32_t PlayerNumber(GPlayer* player) {
  for (int32_t n = 0; n < kPlayerRecords; ++n)
    if (player != nullptr && CurrentGame().World().PlayerRecord(n) == player) return n;
  return kNeutralRecord;
}

}  // namespace

DeadTree::DeadTree(const MapCoords& at, GTreeInfo* kind, GPlayer* newPlayer)
    : Rock(at, DeadTreeRecord(), nullptr, newPlayer, 0.0f, 1.0f), kind_(kind) {}

DeadTree* DeadTree::CreateFromTree(Tree* tree, GPlayer* newPlayer) {
  if (tree == nullptr || tree->display == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) DeadTree(tree->position, tree->Kind(), newPlayer);
  made->woodFactor = tree->GetMagicFactor();
  made->life = tree->life;
  // The constructor starts a log at angle 0 and scale 1; the tree's own values replace them before
  // the display is made.
  made->StoreAngle(tree->angle);
  made->StoreScale(tree->scale);
  made->InitDisplay(tree->position);
  if (tree->fire != nullptr) CurrentGame().Fire().MoveFire(tree, made);
  made->PostWoodReaction();
  return made;
}

DeadTree* DeadTree::Create(const MapCoords& at, GTreeInfo* kind, GPlayer* newPlayer, float newLife, float pitch,
                           float heading, float roll, int32_t mesh) {
  if (kind == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) DeadTree(at, kind, newPlayer);
  made->woodFactor = 1.0f;
  made->mesh_ = mesh;
  made->SetLife(newLife);
  made->InitDisplay(at);
  made->SetOrientationAndScale(pitch, heading, roll, made->GetScale());
  return made;
}

int32_t DeadTree::KindNumber() const {
  const int32_t n = kind_ != nullptr ? static_cast<int32_t>(kind_ - TreeInfoTable()) : -1;
  return n >= 0 && n < kTreeInfoCount ? n : 0;
}

int32_t DeadTree::GetWood() {
  const float per = kind_ != nullptr ? kind_->WoodFactor() : 0.0f;
  return static_cast<int32_t>(scale * per * woodFactor);
}

int32_t DeadTree::WithdrawResource(int32_t kind, int32_t amount) {
  if (kind != 1) return 0;
  const int32_t available = GetWood();
  const float per = (kind_ != nullptr ? kind_->WoodFactor() : 0.0f) * woodFactor;
  if (amount < available && per > 0.0f) {
    // With 200 wood at scale 1 and wood factor 1, taking 50 leaves 150 and sets scale 0.75, from
    // which GetWood again computes 150.
    SetScale(static_cast<float>(available - amount) / per);
    return amount;
  }
  // Asking for exactly what is there also ends here, so no log of scale 0 is left behind.
  Remove(false);
  return available;
}

int32_t DeadTree::GetMeshIndex() { return mesh_ >= 0 ? mesh_ : Rock::GetMeshIndex(); }

void DeadTree::PostWoodReaction() {
  if ((flags & kThingRemoved) == 0) CurrentGame().Reactions().CreateReaction(this, kWoodReaction, GetPlayer());
}

void DeadTree::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) == 0) CurrentGame().Reactions().RemoveReactionsAt(this);
  MobileStatic::Remove(deleteNow);
}

Object* DeadTree::Land(PhysicsObject* record, int insert) {
  // Read before Rock::Land runs, so nothing the landing does to the record can change who is named
  // as thrower.
  GPlayer* thrower = record != nullptr ? PhysicsObject::GetThrowerPlayer(record) : nullptr;
  Object* landed = Rock::Land(record, insert);
  if (landed == this && (flags & kThingRemoved) == 0)
    CurrentGame().Reactions().CreateReaction(this, kWoodReaction, thrower);
  return landed;
}

void DeadTree::HitBy(PhysicsObject* record, int how) {
  // Goes to MobileStatic directly, past any handling of a knock in Rock. The removed flag is
  // tested only afterwards, because this call may have removed the log.
  MobileStatic::HitBy(record, how);
  Object* hitter = record != nullptr && record->collided != nullptr ? record->collided->object : nullptr;
  if (hitter == nullptr || hitter == this || (flags & kThingRemoved) != 0) return;
  if (CurrentGame().Towns().CollectorAcceptsKind(hitter, 1) != 0)
    CurrentGame().Towns().CollectorTakes(hitter, this, PhysicsObject::GetThrowerPlayer(record));
}

void DeadTree::SetupPhysicsBody(TW3DPhysicsBody* body) {
  SetupHullBody(this, body, GetMass(), GetDisplayHeight(), GetRadius(), GetScale());
}

// A burning log is no wood to fetch: its reactions go until the fire is out.
void DeadTree::OnFireStarted() {
  Rock::OnFireStarted();
  CurrentGame().Reactions().RemoveReactionsAt(this);
}

void DeadTree::OnFireEnded() {
  Rock::OnFireEnded();
  // A log that is no longer active when its fire ends stays without a reaction.
  if (IsActive() != 0) PostWoodReaction();
}

float DeadTree::OfferingValue() { return GetLife() * GetValue(); }

// Accepts the same two sorts of target as ApplyTo. Keep the two in step, or the hand would offer a
// drop that ApplyTo then refuses.
int DeadTree::CanApplyTo(GInterfaceStatus* /*status*/, Object* target) {
  if (target == nullptr || target == this) return 0;
  if (dynamic_cast<WorshipTotem*>(target) != nullptr) return 1;
  return CurrentGame().Towns().CollectorAcceptsKind(target, 1) != 0 ? 1 : 0;
}

int32_t DeadTree::ApplyTo(GInterfaceStatus* /*status*/, Object* target, const uint8_t* /*record*/) {
  // The hand's answer: a log taken has gone and leaves the hand.
  constexpr int32_t kLeavesTheHand = 22;
  if (target == nullptr || target == this || (flags & kThingRemoved) != 0) return 0;
  if (dynamic_cast<WorshipTotem*>(target) != nullptr) {
    // A totem without its site takes nothing: the log stays in the hand.
    if (!CurrentGame().Towns().AddTotemWorship(target, OfferingValue())) return 0;
    CurrentGame().Sound().PlaySacrificeSample(nullptr);
    // The copy is made while the log still exists, so it must come before Remove. The worship was
    // added before both, so a refusing totem leaves the log unchanged.
    CurrentGame().Display().AddFadingCopy(this);
    Remove(false);
    return kLeavesTheHand;
  }
  if (CurrentGame().Towns().CollectorAcceptsKind(target, 1) == 0) return 0;
  // The giver is the player whose hand holds the log.
  GPlayer* giver = CurrentGame().World().HoldingPlayer(this);
  return CurrentGame().Towns().CollectorTakes(target, this, giver) != 0 ? kLeavesTheHand : 0;
}

void DeadTree::Archive(GameArchive& ar) {
  Rock::Archive(ar);
  ar.Info(kind_, "a dead tree's kind");
  // Gives the factor a defined value before the read, should Field leave it untouched.
  if (ar.Reading()) woodFactor = 1.0f;
  ar.Field(woodFactor);
  ar.Field(mesh_);
}

int DeadTree::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0 || out == nullptr) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[256];
  std::snprintf(line, sizeof line, "CREATE_DEAD_TREE(%s, \"%s\", %d, %f, %f, %f, %f)\n", where,
                kPlayerNames[PlayerNumber(GetPlayer())], KindNumber(), static_cast<double>(life),
                static_cast<double>(GetPitch()), static_cast<double>(angle), static_cast<double>(GetRoll()));
  *out += line;
  return 0;
}

// ---------------------------------------------------------------- felled trees

FelledTree* FelledTree::Create(Tree* tree, Living* woodcutter) {
  if (tree == nullptr || tree->display == nullptr || woodcutter == nullptr) return nullptr;
  const float vx = static_cast<float>(tree->position.x - woodcutter->position.x) * kMapToWorld;
  const float vz = static_cast<float>(tree->position.z - woodcutter->position.z) * kMapToWorld;
  auto* made = new (__FILE__, __LINE__) FelledTree(tree->position, tree->Kind(), nullptr);
  made->woodFactor = tree->GetMagicFactor();
  made->life = tree->life;
  made->feller_ = woodcutter;
  // The serial is kept beside the pointer because a later living thing could be made at the same
  // address; Feller compares both.
  made->fellerSerial_ = woodcutter->serial;
  made->StoreAngle(tree->angle);
  made->StoreScale(tree->scale);
  made->InitDisplay(tree->position);
  if (tree->fire != nullptr) CurrentGame().Fire().MoveFire(tree, made);
  // The standing tree leaves the ground first: the log lies where it stood.
  if (tree->IsInMap() != 0) tree->RemoveFromMap();
  // Closer than about 0.03 units there is no usable direction, and the heading is 0. A tree 2
  // units from him along +x gives GameAtan2(2, 0), a quarter turn; one along -z gives 0.
  const float a = vx * vx + vz * vz > 0.001f ? GameAtan2(vx, -vz) : 0.0f;
  made->fallHeading = a;
  // The log comes to lie along the heading away from the woodcutter at
  // once: a fall under physics sinks the log's body through the ground.
  made->SetOrientationAndScale(0.0f, a, 0.0f, made->GetScale());
  if (made->IsInMap() == 0) made->InsertInMap();
  made->PostWoodReaction();
  return made;
}

Living* FelledTree::Feller() {
  if (feller_ == nullptr) return nullptr;
  for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
    if (l == feller_) return l->serial == fellerSerial_ ? l : nullptr;
  return nullptr;
}

void FelledTree::GiveWoodToFeller() {
  auto* villager = dynamic_cast<Villager*>(Feller());
  // Cleared before the early returns, so a feller who is no villager, is removed or has no room is
  // let go as well.
  feller_ = nullptr;
  if (villager == nullptr || (villager->flags & kThingRemoved) != 0) return;
  const int32_t room = villager->WoodCapacityLeft();
  if (room <= 0) return;
  // When room covers all the wood this removes the log and answers what there was, so the villager
  // is credited only with wood really taken.
  const int32_t taken = WithdrawResource(1, room);
  if (taken > 0) villager->AddResource(1, static_cast<float>(taken));
}

// Bypasses DeadTree::Land, so landing posts no reaction in the thrower's name; Create has already
// posted one.
Object* FelledTree::Land(PhysicsObject* record, int insert) { return Rock::Land(record, insert); }

bool FelledTree::StillFalling() { return (flags & kThingRemoved) == 0 && (mapFlags & kMapFlagInFlight) != 0; }

void FelledTree::Archive(GameArchive& ar) {
  DeadTree::Archive(ar);
  // A woodcutter who has gone is written as null, since Feller no longer finds him. The serial
  // itself is not archived but taken from the restored woodcutter.
  Living* waiting = ar.Reading() ? nullptr : Feller();
  ar.Thing(waiting);
  if (ar.Reading()) {
    feller_ = waiting;
    fellerSerial_ = waiting != nullptr ? waiting->serial : 0;
  }
  ar.Field(fallHeading);
}
