// The desires about other players: which rival to beat, which of its towns
// to win over, its creature, and the answers to attacks on the computer
// player's own towns and buildings (shields, water, things dropped by a
// burning or damaged building). Every handler reads the world and queues
// hand actions; none changes the world itself.
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/influencesource.h"
#include "game/core/kernel/systems/temple.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/handops.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/creature/creature.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/people/town.h"
#include "game/world/people/townspellicon.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/world/things/abode.h"
#include "game/world/mapsearch.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/pot.h"
#include "game/world/temple/worshipicon.h"

namespace {

constexpr int32_t kPlayerSlots = 8;
constexpr int32_t kTempleSites = 6;
constexpr int32_t kTownShield = 19;
constexpr int32_t kPhysicalShield = 20;
constexpr int32_t kWaterSpell = 22;

GPlayer* PlayerNumbered(int32_t n) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(n) : nullptr;
}

bool IsRival(const GPlayer* self, const GPlayer* other) {
  return other != nullptr && other != self && (other->type == kPlayerHuman || other->type == kPlayerComputer) &&
         !self->IsAlliedWith(other);
}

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

float RadiusOf(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  return object != nullptr ? object->GetRadius() : 0.0f;
}

// The fire burning on a thing, or null.
FireEffect* FireOn(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr || Gone(object->fire)) return nullptr;
  return dynamic_cast<FireEffect*>(object->fire);
}

// Town radius in world units.
float TownRadius(const Town& town) { return static_cast<float>(town.GetRadius()); }

float Min1(float v) { return v < 1.0f ? v : 1.0f; }

// How far the computer player's belief may win the town over: the more it
// already believes, the less there is to win (its own town's belief counts
// less still), kept within 0.1..1.
float Impressability(const Town& town, const GPlayer& player) {
  const int32_t n = player.GetPlayerNumber();
  float v = 1.0f - Min1(0.2f * town.GetBeliefIn(n));
  if (town.OwnerNumber() == n) v += 0.75f;
  return v < 0.1f ? 0.1f : (v > 1.0f ? 1.0f : v);
}

// The belief shield test: the town shield first, the physical one next,
// each only where no spell of its type is recorded.
float BeliefShieldTest(GComputerPlayer& player, int32_t type, const MapCoords* at) {
  if (type != kTownShield && type != kPhysicalShield) return 0.0f;
  if (at != nullptr && player.IsSpellCastNear(*at, type, 0.0f)) return 0.0f;
  return type == kTownShield ? 1.0f : 0.9f;
}

// The magic type the temple gives out for an icon.
int32_t IconType(GameThing* icon) {
  auto* worship = dynamic_cast<WorshipSpellIcon*>(icon);
  return worship != nullptr ? CurrentGame().Temple().IconMainSpell(worship) : 0;
}

// The hand looks for things to throw this far about it (world units).
constexpr float kThrowSearchRadius = 250.0f;
// What a rock thrown at a rival creature is worth beside the reach. A
// creature a rock hits is hurt, but it neither dodges the rock nor moves
// off from the thrower, so every throw lands, the creature stays, and the
// throws would crowd out all else: until it does, none is worth making
// (the rock is still chosen).
constexpr float kCreatureRockFactor = 0.0f;

// The town a target is, and no other (a thing of a town is not it).
Town* TownItself(GameThing* thing) {
  Town* town = thing != nullptr ? thing->GetTown() : nullptr;
  return town == thing && !Gone(town) ? town : nullptr;
}

// The effect row of a magic type, or null.
GMagicEffectInfo* EffectRowOf(int32_t type) {
  return type >= 0 && type < kMagicEffectInfoCount ? &MagicEffectInfoTable()[type] : nullptr;
}

// The spells' computer columns: the effect row's class word (its first
// creature desire: 2 aggressive, 1 compassionate), its impressiveness and
// its destruction.
float AggressiveTest(GComputerPlayer& /*player*/, int32_t type, const MapCoords* /*at*/) {
  GMagicEffectInfo* row = EffectRowOf(type);
  return row != nullptr && row->CreatureDesire(0) == 2 ? 1.0f : 0.0f;
}
float CompassionateTest(GComputerPlayer& /*player*/, int32_t type, const MapCoords* /*at*/) {
  GMagicEffectInfo* row = EffectRowOf(type);
  return row != nullptr && row->CreatureDesire(0) == 1 ? 1.0f : 0.0f;
}
float ImpressiveTest(GComputerPlayer& /*player*/, int32_t type, const MapCoords* /*at*/) {
  GMagicEffectInfo* row = EffectRowOf(type);
  return row != nullptr ? row->ComputerValue() : 0.0f;
}
float DestructiveTest(GComputerPlayer& /*player*/, int32_t type, const MapCoords* /*at*/) {
  GMagicEffectInfo* row = EffectRowOf(type);
  return row != nullptr ? row->ComputerTownValue() : 0.0f;
}

// What the hand looks over for a throw to impress: its status and the
// player it throws for.
struct ImpressSearch {
  GInterfaceStatus* hand = nullptr;
  GPlayer* self = nullptr;
};

// A thing to throw to impress: whatever the hand may take up and throw but
// the rocks kept for creatures, the living (a person or an animal thrown
// into a town to impress it would die of it), the trees (a tree thrown
// takes root where it lands: the god would uproot the land's woods to plant
// them in its rival's streets; and a tree stands by the hand wherever it
// rests, so shows crowd out the care of its own towns: with trees two
// computer gods' first one held a town at 20 of 60 samples, and a god with
// its hand at its nearly full field left the field's food there) and the
// stock of the player's own towns, by
// what its throw is worth. Every thing's throw is worth about
// the same, and the hand mostly rests by its own store: a handful of its
// own wood or food thrown into another town is gone from its own builders
// and households, whose sites then wait on a store the hand keeps emptying.
float ImpressThrowValue(Object* thing, void* context) {
  const auto* search = static_cast<const ImpressSearch*>(context);
  if (thing->IsThrowable() == 0 || thing->IsThrowWeapon() != 0 || thing->AsLiving() != nullptr) return 0.0f;
  if (thing->AsTree() != nullptr) return 0.0f;
  if (auto* pot = dynamic_cast<Pot*>(thing); pot != nullptr && pot->GetContainer() != nullptr) {
    Town* town = pot->GetTown();
    if (town != nullptr && town->GetPlayer() == search->self) return 0.0f;
  }
  if (search->hand == nullptr || HandMayTakeUp(thing, search->hand) == 0) return 0.0f;
  return thing->GetThrowValue();
}

// A thing to throw at a creature: a rock (one small enough for the hand)
// or a tree the hand may throw, the heavier the better.
float CreatureThrowValue(Object* thing) {
  if (thing->IsThrowable() == 0 || (thing->IsThrowWeapon() == 0 && thing->IsUprightTree() == 0)) return 0.0f;
  if (auto* rock = dynamic_cast<Rock*>(thing); rock != nullptr && !rock->IsSmall()) return 0.0f;
  return thing->GetMass();
}

float CreatureRadius(Creature& creature) { return 15.0f * creature.GetScale(); }

TW3DVector GroundOf(const MapCoords& at) {
  TW3DVector v{};
  at.ToWorld(&v);
  return v;
}

}  // namespace

float GComputerPlayer::RateTakeOver(GPlayer& rival, Town** best) {
  if (best != nullptr) *best = nullptr;
  if (player_ == nullptr) return 0.0f;
  const auto own = static_cast<float>(player_->GetPopulation());
  const MapCoords hand = GetHandMapPosition();
  Town* winner = nullptr;
  float bestValue = 0.0f;
  for (GameThing* t = rival.GetNextTown(nullptr); t != nullptr; t = rival.GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    // Spells the town offers that the computer player cannot cast yet.
    float a = 0.0f;
    for (TownSpellIcon* icon : town->spellIcons) {
      GSpellSeedInfo* seed = icon != nullptr ? icon->SeedInfo() : nullptr;
      if (seed == nullptr) continue;
      const int32_t type = seed->MainMagicType();
      if (player_->IsSpellAvailable(type)) continue;
      a += 0.5f;
      if (SpellInterest(type) != 0) a += 0.5f;
    }
    const float b = own != 0.0f ? static_cast<float>(town->Population()) / own : a + 1.0f;
    // A rival reaching as far as the computer player holds its towns better.
    float k = 0.0f;
    if (player_->influence != 0.0f) {
      const float ratio = rival.influence / player_->influence;
      k = (ratio > 1.0f ? 1.0f : ratio) * 0.85f;
    }
    const float n = 0.5f + 0.5f * ResponseCurve41(-0.9f, -MapDistance(hand, town->GetCentreMapCoords()) / 250.0f);
    const float i = Impressability(*town, *player_);
    const float v = n * i * (b + a) * (1.0f - k);
    if (v > bestValue) {
      bestValue = v;
      winner = town;
    }
  }
  if (best != nullptr) *best = winner;
  return Min1(bestValue);
}

float GComputerPlayer::RateExpandInfluence(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  Town* bestTown = nullptr;
  float bestValue = 0.0f;
  for (int32_t i = 0; i < kPlayerSlots; ++i) {
    GPlayer* p = PlayerNumbered(i);
    if (!IsRival(player_, p)) continue;
    Town* town = nullptr;
    const float v = RateTakeOver(*p, &town);
    if (town != nullptr && (bestTown == nullptr || v > bestValue)) {
      bestTown = town;
      bestValue = v;
    }
  }
  if (bestTown == nullptr) return 0.0f;
  node.target = bestTown;
  return bestValue;
}

float GComputerPlayer::RateTakeOverTown(CPDesireNode& node) {
  auto* rival = dynamic_cast<GPlayer*>(node.GetParentTarget());
  if (rival == nullptr || rival == player_) return 0.0f;
  Town* town = nullptr;
  const float v = RateTakeOver(*rival, &town);
  if (town == nullptr) return 0.0f;
  node.target = town;
  return v;
}

// A town's need of this player is the town's business; until towns weigh
// their players, every town needs each alike (1).
float GComputerPlayer::RateTakeOverByFood(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (Gone(town)) return 0.0f;
  node.target = town;
  return Min1(town->desires.Total(kDesireFood));
}

float GComputerPlayer::RateTakeOverByWood(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (Gone(town)) return 0.0f;
  node.target = town;
  return Min1(town->desires.Total(kDesireWood));
}

float GComputerPlayer::RatePlayerWithMoreWorshippers(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  TempleSystem& temple = CurrentGame().Temple();
  auto ratio = [&](GPlayer& p) {
    float worshippers = 0.0f;
    for (int32_t s = 0; s < kTempleSites; ++s) worshippers += static_cast<float>(temple.TempleSiteLinkedCount(p, s));
    return (worshippers + 0.0001f) / (static_cast<float>(p.GetPopulation()) + 0.0001f);
  };
  const float r0 = ratio(*player_);
  GPlayer* best = nullptr;
  float bestRatio = r0;
  for (int32_t i = 0; i < kPlayerSlots; ++i) {
    GPlayer* p = PlayerNumbered(i);
    if (!IsRival(player_, p)) continue;
    const float r = ratio(*p);
    if (r > bestRatio) {
      best = p;
      bestRatio = r;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestRatio - r0;
}

float GComputerPlayer::RateBeliefAttack(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  const int32_t self = player_->GetPlayerNumber();
  Town* best = nullptr;
  float bestValue = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    const float a = TownBeliefRivalry(town->belief, self);
    if (a > 0.0f && town->GetBeliefMargin(self) != 0.0f && a > bestValue) {
      best = town;
      bestValue = a;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return bestValue;
}

float GComputerPlayer::RateTownDamage(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  GameThing* lowest = nullptr;
  float lowestValue = 1.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    for (MultiMapFixed* building : town->buildings) {
      if (Gone(building)) continue;
      const float v = building->GetLife() * RateHandReach(building->position);
      if (v < lowestValue) {
        lowest = building;
        lowestValue = v;
      }
    }
  }
  if (lowest == nullptr) return 0.0f;
  node.target = lowest;
  return lowestValue >= 0.9f ? 1.0f - lowestValue * lowestValue : 1.0f;
}

float GComputerPlayer::RateAttackCreature(CPDesireNode& node) {
  auto* rival = dynamic_cast<GPlayer*>(node.GetParentTarget());
  if (rival == nullptr || rival == player_ || player_ == nullptr || player_->IsAlliedWith(rival)) return 0.0f;
  Creature* creature = rival->creature;
  if (Gone(creature)) return 0.0f;
  const float d = MapDistance(GetHandMapPosition(), creature->position);
  node.target = creature;
  return d < 100.0f ? 1.0f : ResponseCurveFalloff(d, 500.0f);
}

float GComputerPlayer::RateBurningAbode(CPDesireNode& node) {
  GameThing* abode = node.GetParentTarget();
  if (Gone(abode)) return 0.0f;
  FireEffect* fire = FireOn(abode);
  if (fire == nullptr || !fire->IsAlight()) return 0.0f;
  node.target = abode;
  return 1.0f;
}

float GComputerPlayer::RateDamagedAbode(CPDesireNode& node) {
  GameThing* abode = node.GetParentTarget();
  if (Gone(abode) || FireOn(abode) != nullptr) return 0.0f;
  node.target = abode;
  return 1.0f;
}

float GComputerPlayer::RateUnprotectedAbode(CPDesireNode& node) {
  GameThing* abode = node.GetParentTarget();
  if (Gone(abode)) return 0.0f;
  const int32_t type = FireOn(abode) != nullptr ? kTownShield : kPhysicalShield;
  if (IsSpellCastNear(MapOf(abode), type, 0.0f)) return 0.0f;
  node.target = abode;
  return 1.0f;
}

int GComputerPlayer::DoDropNearObject(CPDesireNode& node) {
  GameThing* thing = node.GetChosenTarget();
  if (!Require(thing != nullptr, "No Drop Object")) return 0;
  GameThing* object = node.GetTarget();
  if (!Require(object != nullptr, "No By Object")) return 0;
  const TW3DVector from = WorldOf(thing);
  const TW3DVector by = WorldOf(object);
  const float r = static_cast<float>(GameRand(1001, __FILE__, __LINE__)) * 0.00025f;
  const float distance = (1.25f + r) * RadiusOf(object) + RadiusOf(thing);
  float dx = by.x - from.x, dz = by.z - from.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  }
  const TW3DVector point{by.x + dx * distance, by.y, by.z + dz * distance};
  if (!PickUp(thing)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(point);
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

float GComputerPlayer::RatePhysicalShield(CPDesireNode& node) {
  GameThing* object = node.GetParentTarget();
  if (Gone(object)) return 0.0f;
  const MapCoords at = MapOf(object);
  if (IsSpellCastNear(at, kPhysicalShield, 0.0f)) return 0.0f;
  return Min1(2.0f * RateSpellForNode(node, kPhysicalShield, &at));
}

int GComputerPlayer::DoCastPhysicalShield(CPDesireNode& node) {
  GameThing* object = node.GetParentTarget();
  if (!Require(object != nullptr, "No Objects")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No Town")) return 0;
  const MapCoords at = MapOf(object);
  if (!Require(!IsSpellCastNear(at, IconType(icon), 0.0f), "Shield already there")) return 0;
  FetchSpell(icon);
  return CastSpellAtPosition(at, icon, 1.2f * RadiusOf(object)) ? 1 : 0;
}

float GComputerPlayer::RateShieldSpellForAbode(CPDesireNode& node) {
  if (player_ == nullptr || !CurrentGame().Temple().HasTemple(*player_)) return 0.0f;
  GameThing* abode = node.GetParentTarget();
  if (Gone(abode)) return 0.0f;
  const MapCoords at = MapOf(abode);
  int32_t type = kPhysicalShield;
  if (FireOn(abode) != nullptr && !IsSpellCastNear(at, kTownShield, 0.0f)) {
    type = kTownShield;
  } else if (IsSpellCastNear(at, kPhysicalShield, 0.0f)) {
    return 0.0f;
  }
  return RateSpellForNode(node, type, &at);
}

int GComputerPlayer::DoCastShieldSpell(CPDesireNode& node) {
  GameThing* object = node.GetParentTarget();
  if (!Require(object != nullptr, "No Object Set")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No Icon Set")) return 0;
  const float r = 2.0f * RadiusOf(object);
  const int32_t type = IconType(icon);
  const TW3DVector there = WorldOf(object);
  if (!Require(!IsSpellCastNear(MapOf(object), type, r), "Spell Shield aready there")) return 0;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(there);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(type);
  const PlayerSubActionArgument size = PlayerSubActionArgument::Number(r);
  Queue(2, MakeArgumentList(&which));
  return Queue(18, MakeArgumentList(&at, &spell, &size, &which)) ? 1 : 0;
}

float GComputerPlayer::RateWaterSpell(CPDesireNode& node) {
  return Min1(2.0f * RateSpellForNode(node, kWaterSpell, nullptr));
}

int GComputerPlayer::DoCastTownShield(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (!Require(icon != nullptr && town != nullptr, "No Town")) return 0;
  const MapCoords centre = town->GetCentreMapCoords();
  if (!Require(!IsSpellCastNear(centre, IconType(icon), 0.0f), "Shield already there")) return 0;
  FetchSpell(icon);
  return CastSpellAtPosition(centre, icon, TownRadius(*town)) ? 1 : 0;
}

// A thing thrown where the town's people will see it land: the town's
// impression at the hand gives the place (none while the town sleeps), the
// hand's reach towards it how well a throw gets there, the town's novelty
// for the player what one more show is still worth there (each throw wears
// it down, quiet restores it), and the best thing to throw within the
// hand's search.
float GComputerPlayer::RateThrowToImpress(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (Gone(town)) return 0.0f;
  const MapCoords hand = GetHandMapPosition();
  MapCoords point;
  const float impression = town->FindGatherPoint(hand, &point);
  if (!(impression > 0.01f)) return 0.0f;
  MapCoords rim;
  if (!player_->FindNearestInfluencePoint(point, &rim)) return 0.0f;
  const float novelty = town->GetImpressionNovelty(player_->GetPlayerNumber());
  const float v = Min1(impression) * RateReachToward(rim, point) * novelty;
  GInterfaceStatus* status = player_->GetActiveInterfaceStatus();
  ImpressSearch search{status, player_};
  Object* thing = FindBestObjectNear(hand, &ImpressThrowValue, &search, kThrowSearchRadius);
  if (thing == nullptr) return 0.0f;
  node.target = thing;
  node.argument = PlayerSubActionArgument::At(GroundOf(point));
  return v;
}

// The most impressive miracle ready for the town, by the town's impression
// at the hand; cast where that impression is made.
float GComputerPlayer::RateImpressiveSpell(CPDesireNode& node) {
  Town* town = TownItself(node.GetParentTarget());
  if (town == nullptr) return 0.0f;
  const MapCoords centre = town->GetCentreMapCoords();
  WorshipSpellIcon* icon = nullptr;
  const float spell = RateBestSpell(&ImpressiveTest, &centre, &icon);
  if (icon == nullptr) return 0.0f;
  MapCoords point = centre;
  const float impression = town->FindGatherPoint(GetHandMapPosition(), &point);
  node.target = icon;
  node.argument = PlayerSubActionArgument::At(GroundOf(point));
  return spell * Min1(impression);
}

// The most destructive miracle ready for the target: a town's best
// building to attack from the hand (else its centre), any other thing where
// it stands.
float GComputerPlayer::RateDestructiveSpell(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  if (Gone(parent)) return 0.0f;
  MapCoords place;
  if (Town* town = TownItself(parent)) {
    const MapCoords hand = GetHandMapPosition();
    GameThing* building = town->FindBestTarget(&hand);
    place = building != nullptr ? MapOf(building) : town->GetCentreMapCoords();
  } else {
    place = MapOf(parent);
  }
  return RateBestSpellForNode(node, &DestructiveTest, place);
}

// An aggressive miracle at a rival creature, unless the two creatures are
// already too close to fight with miracles.
float GComputerPlayer::RateAggressiveSpell(CPDesireNode& node) {
  auto* rival = dynamic_cast<Creature*>(node.GetParentTarget());
  if (rival == nullptr || Gone(rival)) return 0.0f;
  if (Creature* own = GetCreature(); own != nullptr && own != rival) {
    const float apart = std::fmax(30.0f, 2.0f * (CreatureRadius(*rival) + CreatureRadius(*own)));
    if (MapDistance(rival->position, own->position) < apart) return 0.0f;
  }
  const MapCoords at = rival->position;
  return RateBestSpellForNode(node, &AggressiveTest, at);
}

// A compassionate miracle for the creature the lesson is given (the
// parent's), ready and near the hand.
float GComputerPlayer::RateCompassionateSpell(CPDesireNode& node) {
  auto* creature = dynamic_cast<Creature*>(node.GetParentTarget());
  if (creature == nullptr || Gone(creature)) return 0.0f;
  const MapCoords at = creature->position;
  return RateBestSpellForNode(node, &CompassionateTest, at);
}

// A creature that is not its own nor an ally's, standing where the computer
// player's influence holds: the nearer its temple and the deeper in its
// towns, the more it must be answered (the strongest wins).
float GComputerPlayer::RateAggressiveCreature(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  InfluenceSource temple;
  if (!CurrentGame().Temple().HasTemple(*player_) || !CurrentGame().Temple().TempleInfluence(*player_, &temple))
    return 0.0f;
  const int32_t self = player_->GetPlayerNumber();
  const float reach = player_->influence + 1.0f;
  Creature* own = GetCreature();
  Creature* best = nullptr;
  float bestValue = 0.0f;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    auto* creature = dynamic_cast<Creature*>(l);
    if (creature == nullptr || creature == own || Gone(creature)) continue;
    GPlayer* owner = creature->GetPlayer();
    if (owner != nullptr && owner->type != kPlayerNeutral && !IsRival(player_, owner)) continue;
    if (CurrentGame().World().DominantPlayerAt(creature->position) != self) continue;
    float c = ResponseCurveFalloff(MapDistance(creature->position, temple.position), reach);
    for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
      Town* town = t->GetTown();
      if (Gone(town)) continue;
      const float d = MapDistance(creature->position, town->GetCentreMapCoords());
      if (d < 1.2f * TownRadius(*town)) c += 1.0f;
      c += ResponseCurveFalloff(d, TownRadius(*town));
    }
    if (c > bestValue) {
      best = creature;
      bestValue = c;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return Min1(bestValue);
}

// A rock or tree thrown at a rival creature: the heaviest within the hand's
// search, rated by how well a throw from the hand's reach gets to it.
float GComputerPlayer::RateThrowRockAtCreature(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  GameThing* parent = node.GetParentTarget();
  auto* rival = dynamic_cast<Creature*>(parent);
  if (rival != nullptr && Gone(rival)) return 0.0f;
  Creature* own = GetCreature();
  if (rival != nullptr && own != nullptr && own != rival) {
    const float apart = std::fmax(30.0f, 2.0f * (CreatureRadius(*rival) + CreatureRadius(*own)));
    if (MapDistance(rival->position, own->position) < apart) return 0.0f;
  }
  float v = 1.0f;
  if (rival != nullptr) {
    MapCoords rim;
    if (!player_->FindNearestInfluencePoint(rival->position, &rim)) return 0.0f;
    v = RateReachToward(rim, rival->position);
  }
  Object* thing = FindBestObjectNear(GetHandMapPosition(), &CreatureThrowValue, kThrowSearchRadius);
  if (thing == nullptr) return 0.0f;
  node.target = thing;
  return v * kCreatureRockFactor;
}

int GComputerPlayer::DoThrowToImpress(CPDesireNode& node) {
  GameThing* thing = node.GetTarget();
  if (!Require(thing != nullptr, "Nothing to throw")) return 0;
  GameThing* parent = node.GetParentTarget();
  if (!Require(parent != nullptr && parent->GetTown() != nullptr, "No town")) return 0;
  const TW3DVector hand = GetHandPosition();
  const TW3DVector at = node.argument.position;
  const float dx = at.x - hand.x, dz = at.z - hand.z;
  if (!Require(std::sqrt(dx * dx + dz * dz) < 700.0f, "Invalid Pos")) return 0;
  if (!PickUp(thing)) return 0;
  const PlayerSubActionArgument there = PlayerSubActionArgument::At(at);
  return Queue(7, MakeArgumentList(&there)) ? 1 : 0;
}

int GComputerPlayer::DoCastImpressiveSpell(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  if (!Require(parent != nullptr && parent->GetTown() != nullptr, "No town")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No spell icon man")) return 0;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(icon);
  const PlayerSubActionArgument spell = PlayerSubActionArgument::Whole(IconType(icon));
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(node.argument.position);
  Queue(2, MakeArgumentList(&which));
  Queue(32, MakeArgumentList(&spell, &which));
  return Queue(16, MakeArgumentList(&at, &spell, &which)) ? 1 : 0;
}

int GComputerPlayer::DoDestroyWithSpell(CPDesireNode& node) {
  GameThing* living = node.GetParentTarget();
  if (!Require(living != nullptr, "No town")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No spell icon man")) return 0;
  GameThing* object = nullptr;
  if (Town* town = living->GetTown(); town == living) {
    const MapCoords hand = GetHandMapPosition();
    object = town->FindBestTarget(&hand);
    if (!Require(object != nullptr, "Town has no object to attack")) return 0;
  } else {
    object = dynamic_cast<Object*>(living);
    if (!Require(object != nullptr, "Not an reconized object to attack")) return 0;
  }
  FetchSpell(icon);
  return CastSpellOnObject(object, icon, 0.0f) ? 1 : 0;
}

float GComputerPlayer::RateBeliefDefenceSpell(CPDesireNode& node) {
  // The town is the nearest target up the tree.
  Town* town = nullptr;
  for (CPDesireNode* n = node.Parent(); n != nullptr && town == nullptr; n = n->Parent())
    if (n->target != nullptr) town = n->target->GetTown();
  if (Gone(town) || town->GetMainBuilding() == nullptr) return 0.0f;
  const MapCoords centre = town->GetCentreMapCoords();
  WorshipSpellIcon* icon = nullptr;
  const float v = RateBestSpell(&BeliefShieldTest, &centre, &icon);
  if (icon != nullptr) node.target = icon;
  return v;
}

int GComputerPlayer::DoBeliefDefenceSpell(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  Town* town = parent != nullptr ? parent->GetTown() : nullptr;
  if (!Require(town != nullptr, "No Town")) return 0;
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  if (!Require(icon != nullptr, "No Object")) return 0;
  if (!Require(town->GetMainBuilding() != nullptr, "No town object to defend")) return 0;
  FetchSpell(icon);
  return CastSpellAtPosition(town->GetCentreMapCoords(), icon, TownRadius(*town)) ? 1 : 0;
}

int GComputerPlayer::DoThrowRockAtCreature(CPDesireNode& node) {
  GameThing* thing = node.GetTarget();
  if (!Require(thing != nullptr, "Nothing to throw")) return 0;
  GameThing* parent = node.GetParentTarget();
  if (!Require(parent != nullptr, "No town")) return 0;
  auto* creature = dynamic_cast<Creature*>(parent);
  if (creature == nullptr) {
    auto* rival = dynamic_cast<GPlayer*>(parent);
    creature = rival != nullptr ? rival->creature : nullptr;
  }
  if (!Require(creature != nullptr, "No creature")) return 0;
  if (!PickUp(thing)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(WorldOf(creature));
  return Queue(7, MakeArgumentList(&at)) ? 1 : 0;
}

// A thing thrown at the temple: strongest just after the 20 turns a throw
// takes to be noticed, fading to nothing over a minute.
float GComputerPlayer::RatePlayerThrowing(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  int32_t lastHit = 0;
  GameThing* part = CurrentGame().Temple().TempleHitRecord(*player_, &lastHit);
  if (part == nullptr || lastHit == 0) return 0.0f;
  const int32_t t = static_cast<int32_t>(DesireTreeTurn()) - lastHit;
  if (t <= 20) return 0.0f;
  node.target = part;
  return 1.0f - std::fmin(static_cast<float>(t) * 0.0016666667f, 1.0f);
}
