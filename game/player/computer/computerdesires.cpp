// The rating and action handlers the desire tree's records name: what the
// computer player wants of its towns, its rivals and its creature, and the
// hand actions that carry each choice out.
#include <cmath>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/people/town.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/object.h"

namespace {

constexpr int32_t kScriptMarkerType = 124;
constexpr int32_t kFoodMaterial = 0;
constexpr int32_t kWoodMaterial = 1;

GPlayer* PlayerNumbered(int32_t n) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(n) : nullptr;
}

// Another player in the game, human or computer.
bool IsRival(const GPlayer* self, const GPlayer* other) {
  return other != nullptr && other != self && (other->type == kPlayerHuman || other->type == kPlayerComputer) &&
         !self->IsAlliedWith(other);
}

TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}


// What a thing in the hand is: wood things give wood, every other food.
int32_t MaterialOf(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) return kFoodMaterial;
  // A tree is wood for a store, though it keeps no resource record.
  if (object->AsTree() != nullptr) return kWoodMaterial;
  if (object->GetResource(kWoodMaterial) != nullptr && object->GetResource(kFoodMaterial) == nullptr)
    return kWoodMaterial;
  return kFoodMaterial;
}

}  // namespace

float GComputerPlayer::RateNothing(CPDesireNode& /*node*/) { return 0.0f; }

float GComputerPlayer::RateAlways(CPDesireNode& /*node*/) { return 1.0f; }

// Always fails: the desire keeps its turn from being spent on nothing.
int GComputerPlayer::DoNothing(CPDesireNode& /*node*/) { return 0; }

float GComputerPlayer::RateDefeatPlayer(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  GPlayer* best = nullptr;
  float bestValue = 0.0f;
  for (int32_t i = 0; i < 8; ++i) {
    GPlayer* p = PlayerNumbered(i);
    if (!IsRival(player_, p)) continue;
    const float a = player_->RateRival(*p) * GetAttitude(*p);
    if (best == nullptr || a > bestValue) {
      best = p;
      bestValue = a;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestValue < 1.0f ? bestValue : 1.0f;
}

float GComputerPlayer::RateRivalPlayer(CPDesireNode& node) {
  for (int32_t i = 0; i < 8 && player_ != nullptr; ++i) {
    GPlayer* p = PlayerNumbered(i);
    if (!IsRival(player_, p)) continue;
    node.target = p;
    return 1.0f;
  }
  return 0.0f;
}

float GComputerPlayer::RateTownFoodDesire(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  Town* best = nullptr;
  float bestValue = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (town == nullptr || (town->flags & kThingRemoved) != 0) continue;
    const float v = town->desires.Total(kDesireFood);
    if (v > bestValue) {
      best = town;
      bestValue = v;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  // The town's food requirement less its stock is the town's business: the
  // spare food it reports (negative when short) stands for it.
  node.argument.whole = -best->GetSpareFood();
  return bestValue;
}

float GComputerPlayer::RateTownWoodDesire(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  Town* best = nullptr;
  float bestValue = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (town == nullptr || (town->flags & kThingRemoved) != 0 || town->centre == nullptr) continue;
    const float v = town->desires.Total(kDesireWood);
    if (v > bestValue) {
      best = town;
      bestValue = v;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestValue;
}

// The food place of the player's towns worth most from the hand: its food
// fraction x the falloff of its distance from the hand over 250 x the
// hand's reach, strictly above the floor (none: 0, no target). The places
// are given as each town's list, the fraction by the caller.
float GComputerPlayer::RateFoodPlace(CPDesireNode& node, float floor,
                                     std::vector<MultiMapFixed*> (*places)(Town& town),
                                     float (*fraction)(MultiMapFixed& place)) {
  if (player_ == nullptr) return 0.0f;
  const MapCoords hand = GetHandMapPosition();
  MultiMapFixed* best = nullptr;
  float bestValue = floor;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (town == nullptr) continue;
    for (MultiMapFixed* place : places(*town)) {
      if (place == nullptr || (place->flags & kThingRemoved) != 0) continue;
      const float f = fraction(*place);
      if (f < 0.0f) continue;
      const MapCoords at = place->position;
      const float v = f * ResponseCurveFalloff(MapDistance(hand, at), 250.0f) * RateHandReach(at);
      if (v > bestValue) {
        best = place;
        bestValue = v;
      }
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestValue;
}

namespace {

std::vector<MultiMapFixed*> TownFields(Town& town) {
  std::vector<MultiMapFixed*> out;
  for (MultiMapFixed* building : town.buildings)
    if (dynamic_cast<Field*>(building) != nullptr) out.push_back(building);
  return out;
}

// A field's share of its capacity, while it has a crop the hand can grab
// (-1 otherwise: not a candidate).
float FieldFoodFraction(MultiMapFixed& place) {
  auto& field = static_cast<Field&>(place);
  return field.HasCropToGrab() ? field.GetFoodFraction() : -1.0f;
}

std::vector<MultiMapFixed*> TownFishFarms(Town& town) {
  std::vector<MultiMapFixed*> out;
  for (GameThing* g : CurrentGame().JobSites().TownFishFarms(&town))
    if (auto* farm = dynamic_cast<FishFarm*>(g)) out.push_back(farm);
  return out;
}

// Every fish farm counts as full: the hand takes a pot of its town's
// portion from it whatever its stock.
float FishFarmFoodFraction(MultiMapFixed& /*place*/) { return 1.0f; }

}  // namespace

float GComputerPlayer::RateFoodFromField(CPDesireNode& node) {
  return RateFoodPlace(node, 0.1f, &TownFields, &FieldFoodFraction);
}

float GComputerPlayer::RateFoodFromFishFarm(CPDesireNode& node) {
  return RateFoodPlace(node, 0.0f, &TownFishFarms, &FishFarmFoodFraction);
}

int GComputerPlayer::DoCarryToTownStore(CPDesireNode& node) {
  GameThing* thing = node.GetChosenTarget();
  if (!Require(thing != nullptr, "No Object")) return 0;
  GameThing* own = node.GetTarget();
  Town* town = own != nullptr ? own->GetTown() : nullptr;
  if (!Require(town != nullptr, "No Object")) return 0;
  Object* store = town->GetMainStore(MaterialOf(thing));
  if (!Require(store != nullptr, "No Place To Drop Object")) return 0;
  if (!PickUp(thing)) return 0;
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(store);
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}

int GComputerPlayer::DoDirectPickupAndDrop(CPDesireNode& node) {
  GameThing* object = node.target;
  if (!Require(object != nullptr, "No Pickup object")) return 0;
  GameThing* marker = node.argument.object;
  if (!Require(marker != nullptr && marker->GetSaveType() == kScriptMarkerType, "No Drop Pos")) return 0;
  if (!PickUp(object)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(WorldOf(marker));
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

int GComputerPlayer::DoDropOnObject(CPDesireNode& node) {
  GameThing* thing = node.GetChosenTarget();
  if (!Require(thing != nullptr, "No from object")) return 0;
  GameThing* workshop = node.GetTarget();
  if (!Require(workshop != nullptr, "No to object")) return 0;
  if (!PickUp(thing)) return 0;
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(workshop);
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}

int GComputerPlayer::DoThrowObjectAtTown(CPDesireNode& node) {
  GameThing* thing = node.target;
  if (!Require(thing != nullptr, "Nothing to throw")) return 0;
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (!Require(town != nullptr, "No town")) return 0;
  if (!PickUp(thing)) return 0;
  const MapCoords centre = town->GetCentreMapCoords();
  const PlayerSubActionArgument at =
      PlayerSubActionArgument::At(TW3DVector{MapUnitsToWorld(centre.x), 0.0f, MapUnitsToWorld(centre.z)});
  return Queue(7, MakeArgumentList(&at)) ? 1 : 0;
}

// Not built yet: the creature's illness. The creature's physique keeps
// no illness (nothing in its body makes it ill or cures it), so the
// emergency rates 0 and evaluation never chooses it (its action always
// fails anyway).
float GComputerPlayer::RateIllEmergency(CPDesireNode& /*node*/) { return 0.0f; }
