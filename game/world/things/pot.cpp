/*
 * Keeps food and wood in pots and piles, and moves whole units between the hand, stores, building
 * sites and the ground. Pot::Create picks the class from the balance record and fills it; later
 * changes go through AddAmount and TakeAmount, which end by refreshing the shown size. A pile in a
 * container passes both calls on to its building site or store, while a loose one counts its own
 * units. Content set down, applied or landed goes through SpillAt, which fills acceptors nearby
 * and heaps the rest as a free pile. The code that empties a pot this way zeroes its amount before
 * spilling, then removes it.
 */
#include "game/world/things/pot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/thinglists.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The game's turn length: 100 ms.
constexpr int32_t kTurnMilliseconds = 100;
// A capacity index from this value on lifts the capacity limit.
constexpr int32_t kNoCapacityLimit = 19;
// Pot::UpdateSize shows amount / step + 0.25, so this limit is reached at 4.75 steps: with a step
// of 100, from 475 units on.
constexpr float kMaxShownScale = 5.0f;
constexpr float kSpillReach = 2.0f;
// Compared with the squared speed, so no root is needed: a velocity of (2, 0, 1) gives 5 and still
// counts as gentle, (2, 1, 1) gives 6 and is a throw.
constexpr float kGentleDropSpeedSquared = 5.0f;
constexpr int32_t kSoundBank = 1;
constexpr int32_t kGlowVisualKind = 46;
constexpr int32_t kPotPlayerRecords = 8;

// The local count the pile sound picks its sample by (never game state).
struct PileSoundClock {
  uint32_t ticks = 0;
};
const PerGame<PileSoundClock> kSoundClock;

float Truncated(float v) { return std::trunc(v); }

// The pile sound: food 75/76 above 199, else 77..82; wood 86..91 above 199, else 92..97.
void PlayPileSound(Object* at, int32_t kind, float amount) {
  // Food and wood share one count. At tick 7, 200 food plays 75 + 1 = 76, while 199 food belongs
  // to the smaller set and plays 77 + 1 = 78.
  const uint32_t tick = kSoundClock->ticks++;
  int32_t sample = 0;
  if (kind == 0) sample = amount > 199.0f ? 75 + static_cast<int32_t>(tick & 1u) : 77 + static_cast<int32_t>(tick % 6u);
  else sample = (amount > 199.0f ? 86 : 92) + static_cast<int32_t>(tick % 6u);
  CurrentGame().Sound().PlaySampleAtThing(kSoundBank, sample, at);
}

bool IsBeingTornDown() { return CurrentGame().World().GameResetting(); }

// The building site that keeps this pile as its own, when there is one.
BuildingSite* OwningSite(Object* container, GameThing* pile) {
  // A null container fails the cast too, so a loose pile gets no site.
  auto* building = dynamic_cast<MultiMapFixed*>(container);
  if (building == nullptr) return nullptr;
  BuildingSite* site = building->buildingSite;
  return site != nullptr && site->IsOwnPile(pile) != 0 ? site : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the table

namespace potinfo {

// Every lookup by entry comes through here; an entry outside the table, such as the -1 of
// PotEntry, gives null and the callers answer 0 or make nothing.
GPotInfo* Record(int32_t entry) { return entry >= 0 && entry < kPotInfoCount ? &PotInfoTable()[entry] : nullptr; }

int32_t ScoopTurns(int32_t entry) {
  GPotInfo* r = Record(entry);
  if (r == nullptr) return 0;
  // The division gives 10 turns a second, so a scoop time of 2.5 seconds is 25 turns; a part of a
  // turn is dropped.
  return static_cast<int32_t>(static_cast<float>(1000 / kTurnMilliseconds) * r->ScoopTime());
}

float ScoopFraction(int32_t entry, int32_t turnsHeld) {
  const int32_t turns = ScoopTurns(entry);
  // A scoop time of nothing fills at once.
  float f = turns > 0 ? static_cast<float>(turnsHeld) / static_cast<float>(turns) : 1.0f;
  f = std::clamp(f, 0.0f, 1.0f);
  // Squaring makes the scoop start slowly: half the time held gives a quarter of the range, not
  // half.
  return f * f;
}

float ScoopAmount(int32_t entry, int32_t turnsHeld) {
  GPotInfo* r = Record(entry);
  if (r == nullptr) return 0.0f;
  // With a minimum of 10 and a maximum of 110, half the scoop time gives 10 + 100 * 0.25 = 35
  // units. Even a hold of no turns gives the minimum.
  return Truncated(r->ScoopMinimum() + (r->ScoopMaximum() - r->ScoopMinimum()) * ScoopFraction(entry, turnsHeld));
}

float Portion(int32_t entry) {
  GPotInfo* r = Record(entry);
  if (r == nullptr) return 0.0f;
  if (entry == kPotFreeWood || entry == kPotWoodPile) return Truncated(r->Portion());
  if (entry == kPotFreeFood || entry == kPotFoodPile) return r->Portion();
  return 0.0f;
}

}  // namespace potinfo

// ---------------------------------------------------------------- Pot

Pot::Pot(const MapCoords& at, GPotInfo* record, GameThing* newOwner, float newAngle, float newScale)
    : MobileObject(at, record, nullptr, newAngle, newScale) {
  potOwner = newOwner;
  resourceKind = record != nullptr ? record->PotResource() : 0;
}

Pot* Pot::Create(const MapCoords& at, int32_t entry, float newAmount, GameThing* newOwner, Town* /*town*/,
                 int32_t reactionSource, float newAngle, float newScale, bool open) {
  GPotInfo* record = potinfo::Record(entry);
  // A kind that holds nothing (no balance table read) makes no pot.
  if (record == nullptr || !(record->Capacity() > 0.0f)) return nullptr;
  Pot* made = nullptr;
  // The pile kind decides both the class and the resource kind, replacing what the constructor
  // read from the record: 0 is food, 1 is wood. A plain Pot keeps the record's own resource.
  switch (record->PileKind()) {
    case 1:
      made = entry == kPotFreeFood ? new (__FILE__, __LINE__) MagicFood(at, record, newOwner, newAngle, newScale)
                                   : new (__FILE__, __LINE__) PileFood(at, record, newOwner, newAngle, newScale);
      made->resourceKind = 0;
      break;
    case 2:
      made = entry == kPotFreeWood ? new (__FILE__, __LINE__) MagicWood(at, record, newOwner, newAngle, newScale)
                                   : new (__FILE__, __LINE__) PileWood(at, record, newOwner, newAngle, newScale);
      made->resourceKind = 1;
      break;
    default:
      made = new (__FILE__, __LINE__) Pot(at, record, newOwner, newAngle, newScale);
      break;
  }
  if (made == nullptr) return nullptr;
  // A record without a reaction (-1) overrides the caller's wish, so the flag below is set just
  // for kinds that have something to post.
  if (record->PotReaction() == -1) reactionSource = 0;
  if (auto* structure = dynamic_cast<PotStructure*>(made)) structure->reactOnPlacement = reactionSource == 1 ? 1 : 0;
  if (open) made->potFlags |= kPotOpen;
  made->InitDisplay(at);
  // The first amount, cut to the kind's capacity as any other.
  made->Pot::AddAmount(made->resourceKind, newAmount, false);
  // AddAmount refreshes the size when it adds something, but returns early for an amount of 0;
  // this call gives an empty pot its size as well. The fill names Pot's own version, so making a
  // free pile does not play the pile sound.
  made->UpdateSize();
  // Placed: a pot that asks for it calls villagers to it (a loaded one does not again).
  if (auto* structure = dynamic_cast<PotStructure*>(made);
      structure != nullptr && structure->reactOnPlacement != 0 && made->amount > 0 && !IsBeingTornDown())
    made->PostReaction();
  return made;
}

GPotInfo* Pot::PotRecord() const { return dynamic_cast<GPotInfo*>(info); }

int32_t Pot::PotEntry() const {
  GPotInfo* r = PotRecord();
  if (r == nullptr) return -1;
  // The entry is the record's place in the table, found by pointer distance, so a record has to be
  // the table's own element and not a copy.
  const std::ptrdiff_t n = r - PotInfoTable();
  return n >= 0 && n < kPotInfoCount ? static_cast<int32_t>(n) : -1;
}

float Pot::Capacity() const {
  GPotInfo* r = PotRecord();
  return r != nullptr ? r->Capacity() : 0.0f;
}

float Pot::RoomLeft() const {
  GPotInfo* r = PotRecord();
  // No record or no held capacity means no limit, expressed as a number larger than any scoop.
  if (r == nullptr || r->HeldCapacity() <= 0.0f) return 1.0e9f;
  return std::max(0.0f, r->HeldCapacity() - static_cast<float>(amount));
}

// Adds whole units and returns how many went in, which callers must use instead of what they
// offered. With a capacity of 500 and 480 held, an offer of 50.7 is cut to 50 and then to 20. An
// offer below 1 adds nothing, and so does one of another kind.
float Pot::AddAmount(int32_t kind, float added, bool variety) {
  if (kind != resourceKind || !(added > 0.0f)) return 0.0f;
  GPotInfo* r = PotRecord();
  added = Truncated(added);
  if (r != nullptr && r->CapacityIndex() < kNoCapacityLimit)
    added = std::min(added, std::max(0.0f, Truncated(r->Capacity()) - static_cast<float>(amount)));
  // This holds for kinds without a capacity limit too: the total stays below the 4,294,967,295 an
  // unsigned 32-bit count can hold, so it cannot wrap.
  added = std::min(added, 4.0e9f - static_cast<float>(amount));
  if (added <= 0.0f) return 0.0f;
  amount += static_cast<uint32_t>(added);
  if (variety) potFlags |= kPotVariety;
  UpdateSize();
  return added;
}

float Pot::TakeAmount(int32_t kind, float asked, bool* variety) {
  // Reported before the take, because emptying the pot clears the flag below and the caller has to
  // pass it on to the units it took.
  if (variety != nullptr) *variety = (potFlags & kPotVariety) != 0;
  if (kind != resourceKind || !(asked > 0.0f) || amount == 0) return 0.0f;
  float taken = Truncated(asked);
  if (taken < static_cast<float>(amount)) {
    amount -= static_cast<uint32_t>(taken);
  } else {
    // Asking for as much as is held, or more, empties the pot and returns what there was. Its
    // reaction ends and the reacted flag is cleared, so a refilled pot can post again. The pot
    // itself stays; PotStructure removes an emptied loose pile.
    taken = static_cast<float>(amount);
    amount = 0;
    RemoveReactions();
    potFlags = static_cast<uint8_t>(potFlags & ~kPotVariety);
  }
  UpdateSize();
  return taken;
}

int Pot::AddResource(int32_t kind, float added) { return AddAmount(kind, added, false) > 0.0f ? 1 : 0; }

void Pot::UpdateSize() {
  GPotInfo* r = PotRecord();
  const float step = r != nullptr ? r->UnitsPerStep() : 0.0f;
  // A kind without a step shows its base size.
  const float shown = step > 0.0f ? GetResourceAmount() / step + 0.25f : 1.0f;
  const float s = std::min(shown, kMaxShownScale);
  // An unchanged scale ends here, which spares the display matrix from being rebuilt, for instance
  // while a pot stays at the largest size.
  if (s == scale) return;
  // The size alone changes: the pot keeps its place in its cell's list.
  StoreScale(s);
  if (display != nullptr) {
    BuildDisplayMatrix(&display->matrix);
    display->scale = scale;
  }
}

void Pot::UpdateDisplayNow(bool offer) {
  if (amount == 0) return;
  Object::UpdateDisplayNow(offer);
}

void Pot::SetGlow(bool on) {
  if (on) potFlags |= kPotGlow;
  else potFlags = static_cast<uint8_t>(potFlags & ~kPotGlow);
}

void Pot::PostReaction() {
  GPotInfo* r = PotRecord();
  // The reacted flag lets a pot call once, until RemoveReactions clears it.
  if ((potFlags & kPotReacted) != 0 || r == nullptr || r->PotReaction() == -1) return;
  potFlags |= kPotReacted;
  CurrentGame().Reactions().CreateReaction(this, r->PotReaction(), GetPlayer());
}

void Pot::RemoveReactions() {
  potFlags = static_cast<uint8_t>(potFlags & ~kPotReacted);
  CurrentGame().Reactions().RemoveReactionsAt(this);
}

int32_t Pot::GetPhysicsMaterial() { return GetMeshIndex() == 323 ? 5 : 4; }

void Pot::Remove(bool deleteNow) {
  // A second removal does nothing. The links others hold to the pot, its reactions and the town's
  // pile, are dropped before the base class removes it.
  if ((flags & kThingRemoved) != 0) return;
  CurrentGame().Reactions().RemoveReactionsAt(this);
  Town::ForgetPile(this);
  MobileObject::Remove(deleteNow);
}

PhysicsObject* Pot::Drop(const ReleaseRecord& release) {
  const float* v = release.velocity;
  const float speed2 = v != nullptr ? v[0] * v[0] + v[1] * v[1] + v[2] * v[2] : 0.0f;
  // Without a thrower, with a holder still set, or above the gentle speed, the pot falls as any
  // mobile object does and Land or HitBy deals with its content later.
  if (release.thrower == nullptr || release.holder != nullptr || speed2 > kGentleDropSpeedSquared)
    return MobileObject::Drop(release);
  // Set down from the hand: the content goes into the stores around the
  // point (or lies there as a free pile) and the pot itself goes.
  MapCoords at = position;
  // The spill point is where the pot is shown, taken from its display matrix; without a display
  // the stored position serves.
  if (display != nullptr) {
    const TW3DVector world{display->matrix.t[0], display->matrix.t[1], display->matrix.t[2]};
    at.SetFromWorld(world);
  }
  // The holder's player is asked for while the hand links still stand, since the next call clears
  // them.
  GPlayer* giver = CurrentGame().World().HolderPlayerOf(this);
  ClearHandLinks();
  const float held = static_cast<float>(amount);
  const int32_t kind = resourceKind;
  // From here the units exist just in `held`; a pot that kept its amount as well would count them
  // twice during the spill.
  amount = 0;
  SpillAt(at, nullptr, kind, held, (potFlags & kPotVariety) != 0, (potFlags & kPotGlow) != 0, giver);
  CurrentGame().Display().AddFadingCopy(this);
  Remove(false);
  // The pot is gone, so there is no flying object to hand back.
  return nullptr;
}

int Pot::CanApplyTo(GInterfaceStatus* /*status*/, Object* target) {
  // A pot cannot be applied to another pot, to its own container or when empty.
  if (target == nullptr || target == this || target == GetContainer() || dynamic_cast<Pot*>(target) != nullptr ||
      (target->flags & kThingRemoved) != 0 || amount == 0)
    return 0;
  return target->AcceptsResource(resourceKind) != 0 ? 1 : 0;
}

int32_t Pot::ApplyTo(GInterfaceStatus* status, Object* target, const uint8_t* /*record*/) {
  // The hand's answers: nothing done, or the pot leaves the hand (the
  // removed pot is popped from it after; its deletion waits for the turn's
  // end).
  constexpr int32_t kNothingDone = 5;
  constexpr int32_t kLeavesTheHand = 22;
  if (CanApplyTo(status, target) == 0) return kNothingDone;
  // As when set down: the content goes into the thing (it stands at its
  // own place, well within the spill's reach), credited to the hand's
  // player, and the pot goes.
  GPlayer* giver = CurrentGame().World().HolderPlayerOf(this);
  ClearHandLinks();
  const float held = static_cast<float>(amount);
  amount = 0;
  SpillAt(target->position, nullptr, resourceKind, held, (potFlags & kPotVariety) != 0, (potFlags & kPotGlow) != 0, giver);
  CurrentGame().Display().AddFadingCopy(this);
  Remove(false);
  return kLeavesTheHand;
}

Object* Pot::Land(PhysicsObject* record, int insert) {
  Object* landed = MobileObject::Land(record, insert);
  // Stop when the base class answered with another object or the pot was removed on landing; its
  // content must not be given out again.
  if (landed != this || (flags & kThingRemoved) != 0) return landed;
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(position) : nullptr;
  if (cell != nullptr) {
    for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
      // A store's own pile shows the store's stock: taking it in would count that stock twice.
      if (o == this || o == GetContainer() || !o->AcceptsResource(resourceKind) || dynamic_cast<Pot*>(o) != nullptr)
        continue;
      // The first fixed thing in the cell that accepts the resource takes the whole pot, and the
      // search ends there.
      o->AbsorbObject(this, nullptr);
      return landed;
    }
  }
  const int32_t entry = PotEntry();
  // Just the two carried pile kinds are turned into a spill. A free pile stays as it landed, as
  // does anything that falls on water.
  if ((entry == kPotWoodPile || entry == kPotFoodPile) && position.IsWater() == 0 && amount > 0) {
    // A carried pile that falls on land heaps into what is there.
    PostReaction();
    const float held = static_cast<float>(amount);
    amount = 0;
    SpillAt(position, nullptr, resourceKind, held, (potFlags & kPotVariety) != 0, (potFlags & kPotGlow) != 0);
    CurrentGame().Display().AddFadingCopy(this);
    Remove(false);
    return landed;
  }
  if (CurrentGame().Reactions().FindReaction(this) == nullptr) PostReaction();
  return landed;
}

void Pot::HitBy(PhysicsObject* record, int /*how*/) {
  if (record == nullptr || record->collided == nullptr || (flags & kThingRemoved) != 0) return;
  // The thing the flying pot met takes it in.
  Object* hitter = record->collided->object;
  if (hitter == nullptr || hitter == this || hitter == GetContainer() || (hitter->flags & kThingRemoved) != 0) return;
  auto* pot = dynamic_cast<Pot*>(hitter);
  // A pot takes in another pot of the same resource; anything else has to say it accepts the
  // resource. A food pot that meets a wood pile is therefore not absorbed.
  if ((pot != nullptr && pot->resourceKind == resourceKind) || (pot == nullptr && hitter->AcceptsResource(resourceKind))) {
    // Taken in before it lands: a throw's show is seen all the same.
    ShowThrowArrived(record);
    hitter->AbsorbObject(this, nullptr);
  }
}

// Offers the units to acceptors in the centre cell and the eight round it, then heaps the rest at
// the point as a free pile. The return value counts what acceptors took, not the new pile: if 100
// are spilled and a store takes 60, it returns 60 and a pile is made from the other 40. On water
// the rest is lost.
float Pot::SpillAt(const MapCoords& at, GameThing* giver, int32_t kind, float spilled, bool variety, bool glow,
                   GPlayer* giverPlayer) {
  GMap* map = TheGameMap();
  if (map == nullptr || at.IsOnMap() == 0 || !(spilled > 0.0f)) return 0.0f;
  float left = Truncated(spilled);
  float stored = 0.0f;
  // The square spiral of nine cells: the centre, then round it.
  static constexpr int8_t kSpiral[9][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1},
                                           {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  const int32_t row = at.CellRow(), column = at.CellColumn();
  for (const auto& step : kSpiral) {
    if (left <= 0.0f) break;
    const int32_t r = row + step[0], c = column + step[1];
    // Checked while still signed: at the map's edge -1 would turn into a huge unsigned number in
    // the cast.
    if (r < 0 || c < 0 || r > 0xFFFF || c > 0xFFFF) continue;
    MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
    if (cell == nullptr) continue;
    // In each cell the fixed things come before the mobile ones, so a building is filled before a
    // loose pile beside it.
    for (int list = 0; list < 2 && left > 0.0f; ++list) {
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr && left > 0.0f;
           o = o->GetNextInCell(cell)) {
        if ((o->flags & kThingRemoved) != 0 || !o->AcceptsResource(kind)) continue;
        // The reach grows with the thing's size: one of radius 3 takes part up to a distance of 6.
        if (o->position.Distance(at) > kSpillReach * o->GetRadius()) continue;
        float took = 0.0f;
        if (auto* pot = dynamic_cast<Pot*>(o)) {
          took = pot->AddAmount(kind, left, variety);
        } else if (auto* abode = dynamic_cast<Abode*>(o)) {
          // What an abode took is measured as the rise of its stock, so a full one counts for
          // nothing and the rest moves on.
          const float before = abode->GetResourceAmountOf(kind);
          abode->DeliverResource(kind, left, giver);
          took = std::max(0.0f, abode->GetResourceAmountOf(kind) - before);
          // With a building site, wood counts as taken in full whatever the stock shows, so none
          // of it is offered again or heaped up.
          if (abode->buildingSite != nullptr && kind == 1) took = left;
        } else if (o->AddResource(kind, left) != 0) {
          // AddResource answers yes or no, so a yes counts for everything left. Pots, which can
          // take a part, are handled above through AddAmount.
          took = left;
        }
        if (took > 0.0f) {
          o->OnResourceGiven(kind, giver);
          left -= took;
          stored += took;
        }
      }
    }
  }
  if (left > 0.0f && at.IsWater() == 0) {
    // The player given outright goes before the giver's own; with neither, the pile's player stays
    // null and GetPlayer answers the neutral one.
    GPlayer* player = giverPlayer != nullptr ? giverPlayer : giver != nullptr ? giver->GetPlayer() : nullptr;
    Pot* pile = Create(at, kind == 0 ? kPotFreeFood : kPotFreeWood, left, nullptr, nullptr, 0, 0.0f, 1.0f, true);
    if (auto* free = dynamic_cast<PotStructure*>(pile)) {
      free->player = player;
      if (variety) free->potFlags |= kPotVariety;
      if (glow) free->SetGlow(true);
      PlayPileSound(free, kind, left);
    }
  }
  return stored;
}

int Pot::WriteSetupLine(std::string* out, const MapCoords* offset) {
  // Just pots that stand on their own are written: one in a container or with an owner is left
  // out, as is an empty one below.
  if (MarkVisited() == 0 || GetContainer() != nullptr || potOwner != nullptr) return 0;
  const int32_t entry = PotEntry();
  if (entry < 0 || amount == 0) return 0;
  const MapCoords at = offset != nullptr ? position.Minus(*offset) : position;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  char line[160];
  std::snprintf(line, sizeof line, "CREATE_POT(%s, %d, %d, %u)\n", where, entry, resourceKind, amount);
  *out += line;
  return 1;
}

void Pot::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  ar.Field(resourceKind);
  ar.Thing(potOwner);
  ar.Field(amount);
  ar.Field(potFlags);
  if (ar.Reading() && resourceKind != 0 && resourceKind != 1) ar.Fail("a pot of resource kind " + std::to_string(resourceKind));
}

// ---------------------------------------------------------------- PotStructure

float PotStructure::AddAmount(int32_t kind, float added, bool variety) {
  // A loose pile keeps its own count. In a container the site is asked first, then the abode; a
  // container that is neither takes nothing.
  if (container == nullptr) return Pot::AddAmount(kind, added, variety);
  // For a pile in a container, -2 stands for whatever kind the pile holds. A loose pile does not
  // know it and refuses it in Pot::AddAmount.
  if (kind != resourceKind && kind != -2) return 0.0f;
  if (BuildingSite* site = OwningSite(container, this)) return site->AddToOwnPile(this, resourceKind, added);
  auto* abode = dynamic_cast<Abode*>(container);
  if (abode == nullptr || !abode->AcceptsResource(resourceKind) || !(added > 0.0f)) return 0.0f;
  // The container keeps the stock; the pile shows it.
  const float before = abode->GetResourceAmountOf(resourceKind);
  abode->DeliverResource(resourceKind, Truncated(added), nullptr);
  // The abode may take less than was offered, so the rise of its stock is what is reported.
  const float took = std::max(0.0f, abode->GetResourceAmountOf(resourceKind) - before);
  if (variety && took > 0.0f) potFlags |= kPotVariety;
  // A storage pit's stock can show in several piles, so the pit refreshes them itself.
  if (auto* pit = dynamic_cast<StoragePit*>(abode)) pit->RefreshPiles();
  else UpdateSize();
  return took;
}

float PotStructure::TakeAmount(int32_t kind, float asked, bool* variety) {
  if (container == nullptr) {
    const float taken = Pot::TakeAmount(kind, asked, variety);
    // An emptied loose pile removes itself. Callers that go on to make a new pot have to fetch
    // what they need from this one with that in mind.
    if (amount == 0 && taken > 0.0f) Remove(false);
    return taken;
  }
  if (variety != nullptr) *variety = (potFlags & kPotVariety) != 0;
  if (BuildingSite* site = OwningSite(container, this)) return site->TakeFromOwnPile(this, kind, asked);
  auto* abode = dynamic_cast<Abode*>(container);
  if (abode == nullptr || kind != resourceKind || !(asked > 0.0f)) return 0.0f;
  // What the pile shows is what it gives, out of its container's stock.
  float taken = abode->WithdrawResource(kind, std::min(Truncated(asked), static_cast<float>(amount)), nullptr);
  if (auto* pit = dynamic_cast<StoragePit*>(abode)) {
    pit->RefreshPiles();
  } else {
    // The smaller of the two is subtracted, because the count is unsigned and would wrap below
    // zero. A pit's piles got their amounts from RefreshPiles instead.
    amount -= std::min(amount, static_cast<uint32_t>(taken));
    UpdateSize();
  }
  return taken;
}

GPlayer* PotStructure::GetPlayer() {
  // The container's player goes before the pile's own field, so a pile in a store belongs to
  // whoever holds the store.
  if (container != nullptr) return container->GetPlayer();
  if (player != nullptr) return player;
  return CurrentGame().World().NeutralPlayer();
}

Town* PotStructure::GetTown() { return container != nullptr ? container->GetTown() : nullptr; }

void PotStructure::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // A holder that is itself being removed is not told. Otherwise it is told while the container
  // link still stands, and the link is cleared afterwards.
  if (auto* holder = dynamic_cast<MultiMapFixed*>(container); holder != nullptr && (holder->flags & kThingRemoved) == 0) {
    // Its building (or the building's site, whose pile it is) forgets it.
    if (holder->buildingSite != nullptr) holder->buildingSite->OnPileGone(this);
    holder->OnAttachedRemoved(this);
  }
  container = nullptr;
  Pot::Remove(deleteNow);
}

void PotStructure::Archive(GameArchive& ar) {
  Pot::Archive(ar);
  ar.Thing(container);
  // The player by its number (-1: none, which answers the neutral player).
  int32_t number = -1;
  if (!ar.Reading())
    for (int32_t n = 0; n < kPotPlayerRecords && player != nullptr; ++n)
      if (CurrentGame().World().PlayerRecord(n) == player) number = n;
  ar.Field(number);
  // After a failed read the number means nothing, so the player is left as it was.
  if (ar.Reading() && ar.Ok()) {
    if (number < -1 || number >= kPotPlayerRecords) ar.Fail("a pile's player " + std::to_string(number) + " is not a player");
    player = number < 0 ? nullptr : CurrentGame().World().PlayerRecord(number);
  }
  ar.Field(reactOnPlacement);
}

// ---------------------------------------------------------------- PileResource

float PileResource::GetFullness() const {
  const float cap = Capacity();
  float x = cap > 0.0f ? static_cast<float>(amount) / cap : 0.0f;
  // Anything above empty shows at least 5 percent, so a few units stay visible: a half full pile
  // gives 0.95 * 0.5 + 0.05 = 0.525, a full one 1 and an empty one 0.
  if (x > 0.0f) x = 0.95f * x + 0.05f;
  return std::clamp(x, 0.0f, 1.0f);
}

float PileResource::AddAmount(int32_t kind, float added, bool variety) {
  const int32_t entry = PotEntry();
  // Played for the amount offered, before it is known how much fits. The two stored pile kinds
  // stay silent.
  if (entry != kPotWoodPile && entry != kPotFoodPile && added > 0.0f) PlayPileSound(this, kind, added);
  return PotStructure::AddAmount(kind, added, variety);
}

void PileResource::UpdateSize() {
  // The heap sinks into the ground as it empties: its sink curve runs
  // smoothly (an eased cubic) from where it is shown to the new depth; a
  // curve never run takes the depth at once.
  const float target = GetDisplayHeight() * (GetFullness() - 1.0f);
  // A duration of 0 marks a curve that has not run. Setting value, start and end alike places a
  // new heap at its depth without a visible slide.
  if (heap[kHeapDuration] <= 0.0f) {
    heap[kHeapValue] = heap[kHeapEnd] = heap[kHeapStart] = target;
    heap[kHeapDuration] = kHeapSinkSeconds;
    heap[kHeapTime] = kHeapSinkSeconds;
  } else if (target != heap[kHeapEnd]) {
    // The new curve starts from the depth shown now, not from the old target, so a change during a
    // running curve makes no jump.
    const float start = heap[kHeapValue], d = target - start, t = kHeapSinkSeconds;
    heap[kHeapTime] = 0.0f;
    heap[kHeapDuration] = t;
    heap[kHeapStart] = start;
    heap[kHeapRate] = heap[kHeapR] = heap[kHeapK] = heap[kHeapEndRate] = 0.0f;
    // These two terms make the curve start and stop at rest: after time t the distance is 6d/2 -
    // 12d/6 = d, and the speed is 6d/t - 6d/t = 0.
    heap[kHeapA] = 6.0f * d / (t * t);
    heap[kHeapJ] = -12.0f * d / (t * t * t);
    heap[kHeapEnd] = target;
    heap[kHeapRunning] = 1.0f;
  }
  // Unlike a pot, a heap keeps its full size whatever it holds (its reach
  // with it): only its place is shown again.
  if (display != nullptr) BuildDisplayMatrix(&display->matrix);
}

void PileResource::SetLife(float value) {
  // A pile's life is its fullness share; setting it sets nothing else.
  Object::SetLife(value);
}

// Returns 1 when the loose pile itself may go into the hand. Otherwise it returns 0, both when
// nothing could be taken and when a new pot with a portion has already been put there.
int PileResource::PickUp(GInterfaceStatus* status) {
  RemoveReactions();
  const int32_t own = GetPotInfoIndex();
  if (PotEntry() == own && container == nullptr) return 1;
  // A store's or a site's pile hands out a portion.
  const float stock = GetResourceAmount();
  float portion = potinfo::Portion(own);
  // The portion is cut to the stock: 500 asked of a pile of 120 takes 120.
  if (!(portion < stock)) portion = stock;
  portion = Truncated(portion);
  if (portion <= 0.0f) return 0;
  bool variety = false;
  // The units leave the stock before the new pot is made, and the pot is made from the amount
  // really given, not from the portion asked.
  const float taken = TakeAmount(resourceKind, portion, &variety);
  if (taken <= 0.0f) return 0;
  Pot* made = Create(position, own, taken, nullptr, nullptr, 0, GetAngle(), 1.0f, true);
  if (made == nullptr) return 0;
  if (variety) made->potFlags |= kPotVariety;
  CurrentGame().World().HandPicksUp(status, made);
  return 0;
}

int32_t PileResource::TakeHandful(GInterfaceStatus* status, const MapCoords& hand) {
  const int32_t own = GetPotInfoIndex();
  GPotInfo* r = potinfo::Record(own);
  if (r == nullptr) return 0;
  const float grab = Truncated(std::min(r->HandPortion(), GetResourceAmount()));
  if (grab <= 0.0f) return 0;
  // Read before the take, which can remove the pile when it gives its last units.
  GPlayer* credited = GetPlayer();
  bool variety = false;
  const float taken = TakeAmount(resourceKind, grab, &variety);
  if (taken <= 0.0f) return 0;
  Pot* made = Create(hand, own, taken, nullptr, nullptr, 0, 0.0f, 1.0f, true);
  if (made == nullptr) return 0;
  if (variety) made->potFlags |= kPotVariety;
  CurrentGame().World().HandPicksUp(status, made);
  // The new pot has no container, so this field is what its GetPlayer answers: the handful stays
  // credited to the player it was taken from.
  if (auto* s = dynamic_cast<PotStructure*>(made)) s->player = credited;
  return static_cast<int32_t>(taken);
}

int32_t PileResource::ScoopInto(Object* heldPot, int32_t turnsHeld) {
  auto* held = dynamic_cast<Pot*>(heldPot);
  // Scooping works between pots of the same entry; another resource or another pile kind gives 0.
  if (held == nullptr || (flags & kThingRemoved) != 0 || held->PotEntry() != PotEntry()) return 0;
  float n = std::min(potinfo::ScoopAmount(PotEntry(), turnsHeld), GetResourceAmount());
  // The held pot's room is applied before anything leaves this pile. With 35 units due by time, 20
  // in the pile and room for 12, the scoop takes 12.
  n = Truncated(std::min(n, held->RoomLeft()));
  if (n <= 0.0f) return 0;
  bool variety = false;
  const float taken = TakeAmount(resourceKind, n, &variety);
  if (taken <= 0.0f) return 0;
  held->AddAmount(resourceKind, taken, variety);
  return static_cast<int32_t>(taken);
}

Pot* PileResource::SplitOff(float asked) {
  bool variety = false;
  // Copied first, because taking everything removes a loose pile.
  const MapCoords at = position;
  const float taken = TakeAmount(resourceKind, asked, &variety);
  if (taken <= 0.0f) return nullptr;
  Pot* made = Create(at, GetPotInfoIndex(), taken, nullptr, nullptr, 0, 0.0f, 1.0f, true);
  if (made != nullptr && variety) made->potFlags |= kPotVariety;
  return made;
}

void PileResource::Archive(GameArchive& ar) {
  PotStructure::Archive(ar);
  // The curve is display state, so it is saved but kept out of the game state hash.
  if (!ar.Hashing()) ar.Fields(heap);
  // An older heap kept another state: the curve starts again at the depth.
  if (ar.Reading() && !ar.Since(kSaveFormatShownAnimations)) {
    // A zero duration sends the next UpdateSize down its first-time branch, which sets the depth
    // at once.
    for (float& v : heap) v = 0.0f;
  }
}

// ---------------------------------------------------------------- PileFood

float PileFood::GetFullness() const {
  const float x = PileResource::GetFullness();
  // Bends the curve so that a food heap rises quickly at first: 0.525 becomes 1 - 0.475 * 0.475,
  // about 0.77, while 0 and 1 stay as they are.
  return 1.0f - (1.0f - x) * (1.0f - x);
}

// The radius shrinks with the content, and with it the distance at which SpillAt lets this pile
// take part; an empty pile has radius 0.
float PileFood::GetRadius() { return Object::GetRadius() * GetFullness(); }

void PileFood::SetGlow(bool on) {
  const bool was = (potFlags & kPotGlow) != 0;
  Pot::SetGlow(on);
  // The visual is made or stopped just when the flag changes, so switching the glow on twice does
  // not start a second one.
  if (on && !was) {
    glow = GParticleContainer::CreateSpotVisualFor(position, kGlowVisualKind, 1.0f, 1, this);
  } else if (!on && was && glow != nullptr) {
    glow->StopEffect();
    glow = nullptr;
  }
}

void PileFood::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // While the game is being torn down the effect is not called, and the link alone is dropped.
  if (glow != nullptr && !IsBeingTornDown()) glow->StopEffect();
  glow = nullptr;
  PileResource::Remove(deleteNow);
}

void ProcessFoodPiles() {
  // The food piles are found on the mobile objects' list, in its order.
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next) {
    auto* pile = dynamic_cast<PileFood*>(n->thing);
    if (pile == nullptr || pile->glow == nullptr) continue;
    // A visual can end by itself. Its link is dropped here so that SetGlow and Remove do not later
    // stop one that has gone.
    if ((pile->glow->flags & kThingRemoved) != 0 || pile->glow->IsActive() != 1) pile->glow = nullptr;
  }
}

void PileFood::Archive(GameArchive& ar) {
  PileResource::Archive(ar);
  ar.Thing(glow);
}

// ---------------------------------------------------------------- searches

PileResource* NearestFreePile(int32_t kind, const MapCoords& at, float within) {
  PileResource* best = nullptr;
  float bestDistance = within;
  for (const ThingListNode* node = MobileObjectList().head; node != nullptr; node = node->next) {
    auto* pile = dynamic_cast<PileResource*>(node->thing);
    // Piles in a container are skipped, since their units belong to a store or a site, and so are
    // empty ones.
    if (pile == nullptr || pile->container != nullptr || pile->resourceKind != kind || pile->amount == 0) continue;
    if ((pile->flags & kThingRemoved) != 0 || (pile->mapFlags & 0x0004) != 0 || pile->IsActive() == 0) continue;
    const float d = pile->position.Distance(at);
    // The limit itself counts as within reach: with a limit of 10, a pile at exactly 10 is found,
    // and a second one at 10 does not replace it. Null means that no pile qualified.
    if (d <= bestDistance) {
      // Equal distances keep the first met.
      if (best != nullptr && d == bestDistance) continue;
      best = pile;
      bestDistance = d;
    }
  }
  return best;
}
