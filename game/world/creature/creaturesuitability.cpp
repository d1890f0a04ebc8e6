#include "game/world/creature/creaturesuitability.h"

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creatures.h"
#include "game/world/features/football.h"
#include "game/world/forests/deadtree.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/features/bonfire.h"
#include "game/world/rocks/rock.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/pot.h"
#include "game/world/things/scaffold.h"
#include "game/world/trees/tree.h"

namespace {

const char* const kNames[] = {"",
                              "IsCreature",
                              "IsStone",
                              "NeedsHealing",
                              "IsFoodFor",
                              "CanBeEatenAliveBy",
                              "CanBePickedUpBy",
                              "CanBeStrokedBy",
                              "CanBeSetOnFire",
                              "CanBeStompedBy",
                              "CanBeThrownToImpress",
                              "CanBeHurledAt",
                              "CanBeStonedBy",
                              "CanBeExaminedByLooking",
                              "CanBeFought",
                              "IsStoragePit",
                              "NeedsRepair",
                              "IsOnFire",
                              "IsNotOnFire",
                              "IsAnimal",
                              "CanPutOutFire",
                              "CanReceiveFood",
                              "CanReceiveWood",
                              "IsVillager",
                              "IsFarFromHomeTown",
                              "CanBecomeBreederDisciple",
                              "CanBeBroughtToWorship",
                              "IsStealableVillager",
                              "IsFarmAnimal",
                              "CanBePooedOn",
                              "IsWithinDanceRange",
                              "CanBeRaisedOrLowered",
                              "ShouldBeFollowed",
                              "IsTownStore",
                              "IsWorshipSite",
                              "IsWorkshop",
                              "IsBuildingSite",
                              "HasFoodToEat",
                              "IsDryField",
                              "HasCrop",
                              "IsOtherPlayersField",
                              "IsOtherPlayersStore",
                              "IsOwnStore",
                              "CanBeWatered",
                              "IsTree",
                              "IsPlantingPlace",
                              "IsTallEnoughToEatFrom",
                              "IsLooseMagicFood",
                              "IsMagicWood",
                              "CanBeExaminedByFollowing",
                              "IsBuildingMaterial",
                              "CanBeBroken",
                              "IsTemplePart",
                              "IsFootballPlayer",
                              "HasScoredForCreature",
                              "HasScoredAgainstCreature",
                              "CanBeBroughtHome",
                              "IsOtherPlayersAnimal",
                              "IsOtherPlayersSpellSeed",
                              "IsAggressiveSpellSeed",
                              "IsCompassionateSpellSeed",
                              "IsPlayfulSpellSeed",
                              "IsHealthSpellSeed",
                              "CanBeKickedBy",
                              "CanBeStolen",
                              "IsStealableScaffold",
                              "HasStealableSpell",
                              "IsFreeCreature",
                              "IsBusyWithOtherCreature",
                              "IsToyAwayFromHome",
                              "IsToy",
                              "IsBall",
                              "IsDie",
                              "IsStrokableToy",
                              "IsLivingThing",
                              "IsQuietPlace",
                              "IsThrowable",
                              "CanReceiveAmusingSpell",
                              "CanBeThrownInSea"};
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(Suitability::kCount));

template <typename T>
T* As(GameThingWithPos* thing) {
  return dynamic_cast<T*>(thing);
}

bool IsRock(GameThingWithPos* t) {
  // Rocks, bonfires and fragments count as rocks; dead trees do not.
  return (As<Rock>(t) != nullptr && As<DeadTree>(t) == nullptr) || As<Bonfire>(t) != nullptr;
}

bool IsLivingNotDead(GameThingWithPos* t) {
  Living* living = As<Living>(t);
  return living != nullptr && living->IsDeadOrDying() == 0;
}

bool OtherPlayers(GameThingWithPos* t, Creature* c) {
  GPlayer* p = t->GetPlayer();
  return p != nullptr && p != c->Owner();
}

// Stand-in: the creature can pick up any movable thing (a movable object, a static object or a living thing
// other than a creature) of less than its own mass. Replaced by: the creature body's reach and grasp test.
bool CanPickUp(GameThingWithPos* t, Creature* c) {
  Object* object = As<Object>(t);
  if (object == nullptr || t->AsCreature() != nullptr) return false;
  // Trees too: the town work rows carry them to the storage pits and to houses to repair.
  if (As<Mobile>(t) == nullptr && As<MobileStatic>(t) == nullptr && t->AsTree() == nullptr) return false;
  return object->GetMass() < c->GetMass();
}
// The toys answer for themselves (the ball, the die and the cuddly toy).
bool IsToy(GameThingWithPos* t) {
  MobileStatic* piece = As<MobileStatic>(t);
  return piece != nullptr && piece->IsToy();
}

// What a creature may steal for its player: a toy, a scaffold or a one-off
// seed it can lift, lying where its player's hand could not pick it up
// (outside the player's influence; a creature without a player has none).
bool CanBeStolen(GameThingWithPos* t, Creature* c) {
  if (!IsToy(t) && As<Scaffold>(t) == nullptr && t->AsOneOffSpellSeed() == nullptr) return false;
  return CanPickUp(t, c) && CurrentGame().World().HasInfluenceAt(c->Owner(), t->position) == 0;
}

// A tree to plant: none of the creature's recent plantings, and more than
// 20 from where it planted last (anywhere, when that tree is gone or it has
// planted none).
bool IsPlantingPlace(GameThingWithPos* t, Creature* c) {
  if (t->AsTree() == nullptr) return false;
  const CreaturePlantedTrees& ring = c->plantedTrees;
  for (int32_t i = 0; i < ring.count; ++i)
    if (ring.trees[i] == t) return false;
  if (ring.count == 0) return true;
  auto* last = dynamic_cast<GameThingWithPos*>(
      ring.trees[(ring.next + CreaturePlantedTrees::kSize - 1) % CreaturePlantedTrees::kSize]);
  return last == nullptr || MapDistance(t->position, last->position) > 20.0f;
}

// A villager the creature may make a breeder disciple of its owner: not
// once the creature has learnt to dislike doing so (unless it is copying its
// owner), nor one with a temporary role, out of the game, dying or dead,
// held, or of no town; and only while its town has fewer than three
// disciples.
bool CanBecomeBreederDisciple(Villager* v, Creature* c) {
  constexpr int32_t kMakeBreederDisciple = 287;
  if (c->actions.liking[kMakeBreederDisciple] < 0.0f && c->mind.learning.mimic.mimicking == 0) return false;
  if ((v->villagerFlags & kVillagerTemporaryRole) != 0 || v->IsAvailable() == 0 || v->IsDeadOrDying() != 0 ||
      v->IsInHand() != 0)
    return false;
  Town* town = v->GetTown();
  if (town == nullptr) return false;
  int32_t disciples = 0;
  for (int32_t role = 1; role < TownStats::kDiscipleRoles; ++role) disciples += town->stats.disciplesByRole[role];
  return disciples < 3;
}

// The mobile object type of the water jug: the one movable thing that
// carries water to a fire.
constexpr int32_t kWaterJugType = 6;

// A totem the creature may raise or lower: a town's totem pole, or a totem
// statue of a town that the creature's player's hand could move.
bool CanBeRaisedOrLowered(GameThingWithPos* t, Creature* c) {
  if (auto* statue = As<TotemStatue>(t)) return statue->GetTown() != nullptr && statue->MayGrab(c->OwnerNumber());
  auto* pole = As<Totem>(t);
  return pole != nullptr && dynamic_cast<Town*>(pole->town) != nullptr;
}

// A storage pit small enough to eat from (no taller than 15 x the
// creature's scale) whose store holds food.
bool HasFoodToEat(GameThingWithPos* t, Creature* c) {
  auto* pit = As<StoragePit>(t);
  return pit != nullptr && pit->GetDisplayHeight() <= 15.0f * c->GetScale() && pit->GetResourceAmountOf(0) > 0.0f;
}

// The pitch the villager plays on (null: on no team of its town's pitch).
Football* PitchPlayedOn(Villager* v) {
  Town* town = v != nullptr ? v->GetTown() : nullptr;
  auto* pitch = town != nullptr ? dynamic_cast<Football*>(town->footballPitch) : nullptr;
  return pitch != nullptr && pitch->GetTeamIndex(v) >= 0 ? pitch : nullptr;
}

// A player on a pitch whose goal was just scored, by the player's team
// (1: for the creature's team, -1: against it, 0: no goal or no player).
// The creature plays for the team its throws at goal serve (the second for
// a human player's creature, the first for a computer's).
int32_t GoalFor(Villager* v, Creature* c) {
  Football* pitch = PitchPlayedOn(v);
  if (pitch == nullptr || pitch->gameState != kMatchScored) return 0;
  const int32_t team = pitch->IsInTeam0(v) ? 0 : 1;
  if (team != pitch->scoringSide) return 0;
  const int32_t creatureTeam = c->IsOwnerHuman() != 0 ? 1 : 0;
  return team == creatureTeam ? 1 : -1;
}

// A totem statue of another player's town that offers a spell to steal.
bool HasStealableSpell(GameThingWithPos* t, Creature* c) {
  auto* statue = As<TotemStatue>(t);
  Town* town = statue != nullptr ? statue->GetTown() : nullptr;
  if (town == nullptr || town->OwnerNumber() == c->OwnerNumber()) return false;
  for (int32_t s = 0; s < Town::kSpellTypes; ++s)
    if (town->IsSpellOffered(s)) return true;
  return false;
}

// The desire a creature's mind would act on with the thing as its target
// (kDesireNone when it holds no belief about the thing).
int32_t DesireFor(Creature* c, GameThing* thing) {
  CreatureBelief* belief = CreatureFindBelief(*c, thing);
  return belief != nullptr ? CreatureDesireForObject(c, belief, nullptr) : kDesireNone;
}

// On good enough terms for an amusing spell: this creature would neither
// attack (2) nor run from (5) the other, and the other would not attack it.
bool IsFriendlyCreature(Creature* other, Creature* c) {
  if (other == c) return false;
  const int32_t mine = DesireFor(c, other);
  return mine != 2 && mine != 5 && DesireFor(other, c) != 2;
}

}  // namespace

const char* SuitabilityName(Suitability test) {
  const auto i = static_cast<size_t>(test);
  return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "";
}

int AskSuitability(Suitability test, GameThingWithPos* t, Creature* c) {
  using S = Suitability;
  if (test == S::kNone) return 1;
  if (t == nullptr || c == nullptr) return 0;
  Object* object = As<Object>(t);
  Creature* other = t->AsCreature();
  Villager* villager = As<Villager>(t);
  const float size = c->GetDisplayHeight();
  bool yes = false;
  switch (test) {
    case S::kIsCreature:
      yes = other != nullptr;
      break;
    case S::kIsStone:
      yes = IsRock(t);
      break;
    case S::kNeedsHealing:
      yes = villager != nullptr && villager->GetLife() <= 0.7f;
      break;
    case S::kIsFoodFor:
      if (As<Field>(t) != nullptr || As<FishFarm>(t) != nullptr || As<StoragePit>(t) != nullptr)
        yes = true;
      else if (other != nullptr || t->AsOneOffSpellSeed() != nullptr)
        yes = false;
      else if (As<MobileStatic>(t) != nullptr)
        yes = !IsToy(t);
      else
        yes = CanPickUp(t, c);
      break;
    case S::kCanBeEatenAliveBy:
      yes = !IsToy(t) && CanPickUp(t, c);
      break;
    case S::kCanBePickedUpBy:
      yes = CanPickUp(t, c);
      break;
    case S::kCanBeStrokedBy:
      yes = t->GetLife() < 1.0f && CanPickUp(t, c);
      break;
    case S::kCanBeSetOnFire:
      yes = As<Fixed>(t) != nullptr && object->IsOnFire() == 0;
      break;
    case S::kCanBeStompedBy:
      if (other != nullptr)
        yes = other->GetDisplayHeight() < size * 0.5f;
      else if (As<Living>(t) != nullptr)
        yes = IsLivingNotDead(t);
      else if (As<Abode>(t) != nullptr)
        yes = object->GetDisplayHeight() < size * 0.25f;
      else if (As<Mobile>(t) != nullptr)
        yes = true;
      else if (object != nullptr)
        yes = object->GetDisplayHeight() < 0.2f * 15.0f * c->GetScale();
      break;
    case S::kCanBeThrownToImpress:
      yes = object != nullptr && object->GetMass() < 0.8f * c->GetMass();
      break;
    case S::kCanBeHurledAt:
      if (t->AsTree() != nullptr || As<Field>(t) != nullptr || As<FishFarm>(t) != nullptr)
        yes = false;
      else
        yes = As<Fixed>(t) != nullptr || IsLivingNotDead(t);
      break;
    case S::kCanBeStonedBy:
      yes = CanPickUp(t, c) && AskSuitability(S::kCanBeHurledAt, t, c) != 0;
      break;
    case S::kCanBeExaminedByLooking:
      yes = object != nullptr && other == nullptr && As<Field>(t) == nullptr && As<FishFarm>(t) == nullptr;
      break;
    case S::kCanBeFought:
      yes = other != nullptr && other->IsDead() == 0;
      break;
    case S::kIsStoragePit:
    case S::kIsTownStore:
    case S::kCanReceiveWood:
      yes = As<StoragePit>(t) != nullptr;
      break;
    case S::kNeedsRepair:
      yes = As<Abode>(t) != nullptr && t->GetLife() < 1.0f;
      break;
    case S::kIsOnFire:
      yes = object != nullptr && object->IsOnFire() != 0;
      break;
    case S::kIsNotOnFire:
      yes = object != nullptr && object->IsOnFire() == 0;
      break;
    case S::kIsAnimal:
      yes = As<Animal>(t) != nullptr;
      break;
    case S::kCanReceiveFood:
      yes = As<WorshipSite>(t) != nullptr || As<StoragePit>(t) != nullptr;
      break;
    case S::kIsVillager:
      yes = villager != nullptr;
      break;
    case S::kIsFarFromHomeTown: {
      Town* town = villager != nullptr ? villager->GetTown() : nullptr;
      yes = town != nullptr && MapDistance(t->position, town->position) > 40.0f;
      break;
    }
    case S::kCanBeBroughtToWorship:
      yes = villager != nullptr && !villager->IsInGroup();
      break;
    case S::kIsStealableVillager:
      yes = villager != nullptr && OtherPlayers(t, c);
      break;
    case S::kIsFarmAnimal:
      yes = As<Cow>(t) != nullptr;
      break;
    case S::kCanBePooedOn:
      yes = object != nullptr && As<Dove>(t) == nullptr && As<Field>(t) == nullptr && As<FishFarm>(t) == nullptr;
      break;
    case S::kIsWithinDanceRange:
      yes = villager != nullptr && MapDistance(t->position, c->position) <= 200.0f;
      break;
    case S::kShouldBeFollowed:
      yes = other != nullptr && other != c && other->ShouldBeFollowed(c) != 0;
      break;
    case S::kIsWorshipSite:
      yes = As<WorshipSite>(t) != nullptr;
      break;
    case S::kIsWorkshop:
      yes = As<Workshop>(t) != nullptr;
      break;
    case S::kHasCrop: {
      // A field with a crop to take a handful from.
      Field* field = As<Field>(t);
      yes = field != nullptr && field->HasCrop();
      break;
    }
    case S::kIsOtherPlayersField:
      yes = As<Field>(t) != nullptr && OtherPlayers(t, c);
      break;
    case S::kIsOtherPlayersStore:
      yes = As<StoragePit>(t) != nullptr && OtherPlayers(t, c);
      break;
    case S::kIsOwnStore:
      yes = As<StoragePit>(t) != nullptr && t->GetPlayer() == c->Owner();
      break;
    case S::kCanBeWatered:
      yes = t->AsTree() != nullptr || AskSuitability(S::kIsDryField, t, c) != 0;
      break;
    case S::kIsTree:
      yes = t->AsTree() != nullptr;
      break;
    case S::kIsBuildingSite: {
      // A building whose work is building work: not yet built, or built and
      // damaged (the town keeps a site for it until it stands whole again).
      MultiMapFixed* building = t->AsMultiMapFixed();
      yes = building != nullptr && !(building->IsBuilt() != 0 && building->IsUndamaged() != 0);
      break;
    }
    case S::kCanBecomeBreederDisciple:
      yes = villager != nullptr && CanBecomeBreederDisciple(villager, c);
      break;
    case S::kIsPlantingPlace:
      yes = IsPlantingPlace(t, c);
      break;
    case S::kIsStealableScaffold: {
      // A scaffold lying free (on no site), of no town or of another
      // player's.
      Scaffold* scaffold = As<Scaffold>(t);
      Town* town = scaffold != nullptr ? scaffold->town : nullptr;
      yes = scaffold != nullptr && scaffold->FeedsNoSite() &&
            (town == nullptr || town->OwnerNumber() != c->OwnerNumber());
      break;
    }
    case S::kIsTallEnoughToEatFrom:
      yes = t->AsTree() != nullptr && object != nullptr && object->GetDisplayHeight() >= 15.0f * c->GetScale();
      break;
    case S::kIsLooseMagicFood:
      yes = As<MagicFood>(t) != nullptr;
      break;
    case S::kIsMagicWood:
      yes = As<MagicWood>(t) != nullptr;
      break;
    case S::kIsBuildingMaterial:
      // A rock or a tree: its home is built of either (as a thing that had to
      // be both, which none is, no home could ever be built). The home keeps
      // no list of what it is made of, so nothing counts as used already.
      yes = IsRock(t) || t->AsTree() != nullptr;
      break;
    case S::kCanBeBroken:
      yes = IsRock(t) && CanPickUp(t, c);
      break;
    case S::kIsTemplePart:
      yes = As<CitadelPart>(t) != nullptr;
      break;
    case S::kCanBeBroughtHome:
      yes = As<Living>(t) == nullptr && MapDistance(t->position, c->homePoint) > 50.0f && CanPickUp(t, c);
      break;
    case S::kIsOtherPlayersAnimal:
      yes = As<Animal>(t) != nullptr && OtherPlayers(t, c);
      break;
    case S::kIsOtherPlayersSpellSeed:
      yes = t->AsOneOffSpellSeed() != nullptr && OtherPlayers(t, c);
      break;
    case S::kIsAggressiveSpellSeed:
      yes = CreatureSeedIsOfKind(t, CreatureSeedKind::kAggressive);
      break;
    case S::kIsCompassionateSpellSeed:
      yes = CreatureSeedIsOfKind(t, CreatureSeedKind::kCompassionate);
      break;
    case S::kIsPlayfulSpellSeed:
      yes = CreatureSeedIsOfKind(t, CreatureSeedKind::kPlayful);
      break;
    case S::kIsHealthSpellSeed:
      yes = CreatureSeedIsOfKind(t, CreatureSeedKind::kRestoresHealth);
      break;
    case S::kCanBeKickedBy:
      if (As<Abode>(t) != nullptr)
        yes = object->IsOnFire() == 0;
      else
        yes = object != nullptr && other == nullptr && object->GetMass() < 2.0f * c->GetMass() && t->IsInHand() == 0;
      break;
    case S::kCanBeStolen:
      yes = CanBeStolen(t, c);
      break;
    case S::kIsToyAwayFromHome:
      yes = IsToy(t) && MapDistance(t->position, c->homePoint) > 50.0f;
      break;
    case S::kIsToy:
      yes = IsToy(t);
      break;
    case S::kIsBall: {
      MobileStatic* piece = As<MobileStatic>(t);
      yes = piece != nullptr && piece->IsToyBall();
      break;
    }
    case S::kIsDie: {
      MobileStatic* piece = As<MobileStatic>(t);
      yes = piece != nullptr && piece->IsToyDie();
      break;
    }
    case S::kIsStrokableToy: {
      MobileStatic* piece = As<MobileStatic>(t);
      yes = piece != nullptr && piece->IsCuddlyToy();
      break;
    }
    case S::kIsFreeCreature:
      // Another creature with no partner at the moment (its own or anyone's).
      yes = other != nullptr && other != c && other->agenda.partner == nullptr;
      break;
    case S::kIsLivingThing:
      yes = As<Living>(t) != nullptr;
      break;
    case S::kIsQuietPlace: {
      yes = true;
      const float reach = 8.0f * size;
      if (const Creatures* list = BoundCreatures())
        for (Creature* near : list->List())
          if (near != c && MapDistance(near->position, t->position) <= reach) yes = false;
      break;
    }
    case S::kIsThrowable:
      yes = (IsRock(t) || As<MobileStatic>(t) != nullptr) && !IsToy(t);
      break;
    case S::kCanBeThrownInSea:
      yes = As<Mobile>(t) != nullptr || As<MobileStatic>(t) != nullptr || t->AsTree() != nullptr;
      break;
    case S::kCanPutOutFire:
      yes = As<MobileObject>(t) != nullptr && object->GetObjectType() == kWaterJugType;
      break;
    case S::kCanBeRaisedOrLowered:
      yes = CanBeRaisedOrLowered(t, c);
      break;
    case S::kHasFoodToEat:
      yes = HasFoodToEat(t, c);
      break;
    case S::kIsDryField: {
      // A field with no ripe food to give yet: one to water.
      Field* field = As<Field>(t);
      yes = field != nullptr && field->GetHarvestableFood() <= 0.0f;
      break;
    }
    case S::kIsFootballPlayer:
      yes = PitchPlayedOn(villager) != nullptr;
      break;
    case S::kHasScoredForCreature:
      yes = GoalFor(villager, c) > 0;
      break;
    case S::kHasScoredAgainstCreature:
      yes = GoalFor(villager, c) < 0;
      break;
    case S::kHasStealableSpell:
      yes = HasStealableSpell(t, c);
      break;
    case S::kIsBusyWithOtherCreature:
      yes = other != nullptr && other->agenda.partner != nullptr && other->agenda.partner != c;
      break;
    case S::kCanReceiveAmusingSpell:
      yes = other != nullptr && IsFriendlyCreature(other, c);
      break;
    default:
      // Stand-in: a villager's work shows the creature nothing it does not know yet. Replaced by: the action
      // of the villager's current job against the creature's known skills.
      yes = false;
      break;
  }
  return yes ? 1 : 0;
}

int CanBePlayedWith(GameThingWithPos* thing, Creature* creature) {
  auto* object = dynamic_cast<Object*>(thing);
  return object != nullptr && creature != nullptr && creature->ChoosePlayAction(object) != 0 ? 1 : 0;
}

int32_t GetTownReaction(GameThingWithPos* thing) {
  Object* object = dynamic_cast<Object*>(thing);
  if (object == nullptr || object->IsAlive() == 0) return 1;
  return dynamic_cast<Villager*>(thing) != nullptr ? 3 : 1;
}
