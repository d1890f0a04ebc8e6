// The desires about the computer player's own towns and temple: the food
// and wood miracles cast on a town's store, a worship site or a building
// site, charging a spell, breeder disciples, scaffolds and the worshippers
// carried to and from their site. Every handler reads the world and
// queues hand actions; none changes the world itself but through its hand.
#include <cmath>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/temple.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/people/townstats.h"
#include "game/world/people/villager.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/object.h"
#include "game/world/temple/worshipicon.h"

namespace {

constexpr int32_t kFoodSpell = 14;
constexpr int32_t kWoodSpell = 21;
constexpr int32_t kFoodMaterial = 0;
constexpr int32_t kWoodMaterial = 1;
constexpr int32_t kBreederRole = 5;
constexpr int32_t kBreedersWanted = 2;
constexpr float kFetchByGestureDistance = 200.0f;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

MapCoords MapOf(GameThing* thing) {
  auto* placed = dynamic_cast<GameThingWithPos*>(thing);
  return placed != nullptr ? placed->position : MapCoords();
}

TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}

float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

int32_t IconType(GameThing* icon) {
  auto* worship = dynamic_cast<WorshipSpellIcon*>(icon);
  return worship != nullptr ? CurrentGame().Temple().IconMainSpell(worship) : 0;
}

// The place a food or wood miracle of a node lands: a town parent's store
// of the material, a building site's building, else the parent itself.
GameThing* MiraclePlace(CPDesireNode& node, int32_t material) {
  GameThing* parent = node.GetParentTarget();
  if (Gone(parent)) return nullptr;
  if (Town* town = parent->GetTown(); town == parent) return town->GetMainStore(material);
  if (auto* site = dynamic_cast<BuildingSite*>(parent)) return site->GetBuilding();
  return parent;
}

}  // namespace

float GComputerPlayer::RateFoodSpell(CPDesireNode& node) {
  GameThing* place = MiraclePlace(node, kFoodMaterial);
  if (place == nullptr) return 0.0f;
  const MapCoords at = MapOf(place);
  return RateSpellForNode(node, kFoodSpell, &at);
}

float GComputerPlayer::RateWoodSpell(CPDesireNode& node) {
  GameThing* place = MiraclePlace(node, kWoodMaterial);
  if (place == nullptr) return 0.0f;
  const MapCoords at = MapOf(place);
  return RateSpellForNode(node, kWoodSpell, &at);
}

float GComputerPlayer::RateTownNeedsSpell(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (Gone(town)) return 0.0f;
  MultiMapFixed* building = town->GetMainBuilding();
  if (building == nullptr) return 0.0f;
  const MapCoords at = building->position;
  WorshipSpellIcon* food = nullptr;
  WorshipSpellIcon* wood = nullptr;
  const float f = RateSpell(kFoodSpell, &at, &food) * town->desires.Total(kDesireFood);
  const float w = RateSpell(kWoodSpell, &at, &wood) * town->desires.Total(kDesireWood);
  if (f > w && food != nullptr) {
    node.target = food;
    return f;
  }
  if (w != 0.0f && wood != nullptr) {
    node.target = wood;
    return w;
  }
  return 0.0f;
}

int GComputerPlayer::DoCastSpellOnTownStore(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No icon")) return 0;
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (!Require(town != nullptr, "No Town Set")) return 0;
  Object* store = town->GetMainStore(IconType(icon) == kWoodSpell ? kWoodMaterial : kFoodMaterial);
  if (!Require(store != nullptr, "No Town storage pit")) return 0;
  FetchSpell(icon);
  return CastSpellOnObject(store, icon, 0.0f) ? 1 : 0;
}

int GComputerPlayer::DoCastSpellOnTarget(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No icon")) return 0;
  GameThing* object = node.GetParentTarget();
  if (!Require(object != nullptr, "No object to cast on")) return 0;
  FetchSpell(icon);
  CastSpellOnObject(object, icon, 0.0f);
  const PlayerSubActionArgument seconds = PlayerSubActionArgument::Number(8.0f);
  Queue(23, MakeArgumentList(&seconds));
  return Queue(19, MakeArgumentList()) ? 1 : 0;
}

int GComputerPlayer::DoCastSpellOnWorshipSite(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  auto* site = dynamic_cast<Object*>(node.GetParentTarget());
  if (icon == nullptr || site == nullptr) return 0;
  // The site's front: 9 along its own x axis, -38 along its z axis.
  const float a = site->GetAngle();
  const float c = GameCos(a), s = GameSin(a);
  const float fx = 9.0f * c - 38.0f * s, fz = 9.0f * s + 38.0f * c;
  const MapCoords at(site->position.x + WorldToMapUnits(fx), site->position.z + WorldToMapUnits(-fz));
  FetchSpell(icon);
  return CastSpellAtPosition(at, icon, 0.0f) ? 1 : 0;
}

int GComputerPlayer::DoChargeUpSpell(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No spell icon man")) return 0;
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(IconType(icon));
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  if (Distance(GetHandPosition(), WorldOf(icon)) >= kFetchByGestureDistance) {
    const PlayerSubActionArgument none = PlayerSubActionArgument::Whole(0);
    Queue(22, MakeArgumentList(&spell, &none));
  } else {
    Queue(2, MakeArgumentList(&which));
  }
  return Queue(33, MakeArgumentList(&spell, &which)) ? 1 : 0;
}

float GComputerPlayer::RateTownPopulation(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  std::vector<Town*> towns;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t))
    if (Town* town = t->GetTown(); !Gone(town)) towns.push_back(town);
  const auto n = static_cast<uint32_t>(towns.size());
  if (n == 0) return 0.0f;
  // From a town drawn at random, back through the list (wrapping) once.
  int32_t at = static_cast<int32_t>(GameRand(n, __FILE__, __LINE__));
  for (uint32_t tried = 0; tried < n; ++tried) {
    Town* town = towns[static_cast<size_t>(at)];
    if (town->stats.disciplesByRole[kBreederRole] < kBreedersWanted) {
      node.target = town;
      return 1.0f;
    }
    at = at == 0 ? static_cast<int32_t>(n) - 1 : at - 1;
  }
  return 0.0f;
}

namespace {

// The town desire each disciple role serves (-1: none): farmer and
// fisherman food, forester wood, builder building, breeder children.
constexpr int32_t kDiscipleDesire[TownStats::kDiscipleRoles] = {
    -1, kDesireFood, kDesireWood, kDesireFood, kDesireToBuild, kDesireForChildren, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

// Stand-in: the tree's disciple rating is 0, so evaluation never makes a
// disciple. Made by the table's rule (RateDiscipleByTable), the land's
// rival's village of four adults, none worshipping, had room for two
// disciples (half its people); the breeder step, which comes before that
// room is weighed, made two breeders at once, and from then on the room
// was full (2.001 disciples against 2, later 4.001 against 2 to 2.5) so
// the table made no other; but the hand's drops at its sites, which make
// builders of the free villagers with the rating off too, made builders
// of the other two. Every adult a disciple, each doing its role's work in
// place of its town's desires and none handed back when its town goes
// hungry, its field was left unsown and its store unfed. Replaced by: the
// villagers' return of a disciple to its town's needs.
float GComputerPlayer::RateDiscipleForDesire(CPDesireNode& /*node*/) { return 0.0f; }

// Breeders first, two a town; then the role whose desire the town wants
// most (its raw want, before the town's modifier), the less the more
// disciples the town already has against the half of its people who do not
// worship, and the more of that role there are.
float GComputerPlayer::RateDiscipleByTable(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (Gone(town)) return 0.0f;
  const TownStats& stats = town->stats;
  if (stats.disciplesByRole[kBreederRole] < kBreedersWanted) {
    const float breeder = FindBreederCandidate(node);
    if (breeder > 0.0f) {
      node.argument = PlayerSubActionArgument::Whole(kBreederRole);
      return breeder;
    }
  }
  float disciples = 0.001f;
  for (int32_t role = 0; role < TownStats::kDiscipleRoles; ++role)
    disciples += static_cast<float>(stats.disciplesByRole[role]);
  // The worship site's share of the town's people (its worship level).
  const float room = static_cast<float>(town->Population()) * (1.0f - town->worshipLevel) * 0.5f;
  if (room == 0.0f) return 0.0f;
  const float filled = 1.0f - std::fmin(disciples / room, 1.0f);
  int32_t bestRole = 0;
  float best = 0.0f;
  for (int32_t role = 1; role < TownStats::kDiscipleRoles; ++role) {
    const int32_t desire = kDiscipleDesire[role];
    if (desire < 0) continue;
    const float share = (static_cast<float>(stats.disciplesByRole[role]) + 0.001f) / disciples;
    const float v = town->desires.RawTotal(desire) * filled * 0.25f * (1.0f - share);
    if (v > best) {
      best = v;
      bestRole = role;
    }
  }
  if (bestRole == 0) return 0.0f;
  const float r = RateFreeBuilderInTown(node);
  node.argument = PlayerSubActionArgument::Whole(bestRole);
  return r * best;
}

int GComputerPlayer::DoCreateDisciple(CPDesireNode& node) {
  auto* villager = dynamic_cast<Villager*>(node.GetTarget());
  if (!Require(villager != nullptr, "No Villager")) return 0;
  GameThing* parent = node.GetParentTarget();
  if (!Require(parent != nullptr && parent->GetTown() != nullptr, "No Town")) return 0;
  villager->SetDisciple(node.argument.whole, 0);
  if (!PickUp(villager)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(WorldOf(villager));
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

int GComputerPlayer::DoDropAtWorshipSite(CPDesireNode& node) {
  GameThing* food = node.GetChosenTarget();
  GameThing* site = node.GetTarget();
  if (food == nullptr || site == nullptr) return 0;
  if (!PickUp(food)) return 0;
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(site);
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}

int GComputerPlayer::DoCombineScaffolds(CPDesireNode& node) {
  GameThing* first = node.GetTarget();
  if (!Require(first != nullptr, "No First Scaffold")) return 0;
  GameThing* second = node.GetChosenTarget();
  if (!Require(second != nullptr && second != first, "No Second Scaffold")) return 0;
  if (!PickUp(first)) return 0;
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(second);
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}
