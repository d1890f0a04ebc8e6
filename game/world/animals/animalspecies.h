// The animal kinds: one class per species, as the species code of a record
// makes them (Animal::CreateOfSpecies) and the save-game factory restores
// them by their save types. The herd family (Cow and its kin) are livestock;
// the predators (Lion and its kin) hunt, sleep at night and send other
// livings away; the birds (Dove and its kin) fly and are script objects of
// their own kind; the board games' pieces have no needs of their own.
// Contract: main (game) thread only. GAME STATE.
#pragma once

#include <cstdint>

class GameArchive;
class GPlayer;

#include "game/core/kernel/smoothfloat.h"
#include "game/world/animals/animal.h"

#define VELDMARK_ANIMAL_KIND(Name, BaseClass, SaveType, Debug)          \
  class Name : public BaseClass {                                        \
   public:                                                               \
    using BaseClass::BaseClass;                                          \
    static constexpr int32_t kSaveType = SaveType;                       \
    int32_t GetSaveType() override { return kSaveType; }                 \
    const char* GetDebugName() override { return Debug; }                \
  }

// ---- the herd family (animalherd.cpp) ----
class Cow : public Animal {
 public:
  using Animal::Animal;
  static constexpr int32_t kSaveType = 130;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Cow"; }
  int IsLivestock() override { return 1; }
  // Breed, merge, keep with a driven herd, lead or catch up, then the needs.
  int32_t Decide() override;
  // Breeding to the herd's target size, then grazing, then sleep.
  int32_t ActOnNeeds() override;
  bool FindGrazingSpot(MapCoords* out) override;
  int32_t StepStartEating() override;
};
VELDMARK_ANIMAL_KIND(Sheep, Cow, 131, "Animal: Sheep");
VELDMARK_ANIMAL_KIND(Goat, Cow, 132, "Animal: Goat");
VELDMARK_ANIMAL_KIND(Horse, Cow, 133, "Animal: Horse");
VELDMARK_ANIMAL_KIND(Zebra, Cow, 134, "Animal: Zebra");
VELDMARK_ANIMAL_KIND(Pig, Cow, 135, "Animal: Pig");
VELDMARK_ANIMAL_KIND(Tortoise, Cow, 136, "Animal: Tortoise");

// ---- the predators (animalpredator.cpp) ----
// Each carries a standing "flee from predator" reaction (kind 28) from its
// making to its removal.
class Lion : public Animal {
 public:
  Lion() = default;
  Lion(const MapCoords& at, GAnimalInfo* kind, uint32_t age);
  ~Lion() override;
  static constexpr int32_t kSaveType = 137;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Lion"; }
  void Remove(bool deleteNow) override;
  // Breed, sleep after 22:00, keep with the pride, then the needs.
  int32_t Decide() override;
  // The hunt: attack a target still in reach, else search for prey.
  int32_t LookForFood() override;
  int32_t StepEat() override;
  void PlaceFlockCentre() override;
  // A weaker predator is no cause to flee.
  int32_t PredatorReactionPriority(Living* predator) override;
  // n cells of the spiral; the first prey found becomes the target.
  int32_t SearchForPrey(const MapCoords& at, int32_t n);
};
class Leopard : public Lion {
 public:
  using Lion::Lion;
  static constexpr int32_t kSaveType = 138;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Leopard"; }
};
class Tiger : public Lion {
 public:
  using Lion::Lion;
  static constexpr int32_t kSaveType = 139;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Tiger"; }
  void PlaceFlockCentre() override;
};
// Wolves rest at their den (Hunt, 51) and raid herds and towns after 23:00.
class Wolf : public Lion {
 public:
  using Lion::Lion;
  static constexpr int32_t kSaveType = 140;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Wolf"; }
  int32_t Decide() override;
  int32_t ActOnNeeds() override;
  int32_t StepHunt() override;
  void PlaceFlockCentre() override;
  // The raid's target: the nearest flock whose leader is no stronger, else
  // the nearest town (false: none).
  bool FindRaidTarget(MapCoords* out);
};
// A wolf a miracle summons (animalsummoned.cpp): it runs home along the
// corridor the miracle gives it, takes only the prey inside it, and dies and
// fades out at its end.
class SpellWolf : public Lion {
 public:
  SpellWolf() = default;
  // The age is the record's grown age whatever is asked; hungry at once.
  SpellWolf(const MapCoords& at, GAnimalInfo* kind, uint32_t age);
  static constexpr int32_t kSaveType = 141;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: SpellWolf"; }
  void Archive(GameArchive& ar) override;
  GPlayer* GetPlayer() override { return owner; }
  void SetPlayer(GPlayer* player) { owner = player; }
  // The corridor from start to end of the half-width: the wolf sets off home
  // (its end) at once.
  void SetCorridor(const MapCoords& start, const MapCoords& end, float width);
  // Only while not fading: a living neither dying, dead nor caught, inside
  // the corridor and not behind the wolf by more than the half-width.
  int CanTarget(GameThing* thing) override;
  int32_t StepWalkAround() override;
  int32_t Decide() override;
  int32_t StepGraze() override;
  void GiveUpHunt() override;
  int32_t StepStand() override { return 1; }
  // Its speed is only ever set by its run home.
  void SetSpeedMapUnits(int32_t /*value*/) override {}
  void ReturnHome();
  // Told to die, it fades out over its dying time instead (once).
  int Kill() override;
  void StartFading(float seconds) override;
  int UpdateFade() override;

  MapCoords home;
  float normalX = 0.0f;
  float normalY = 1.0f;
  float normalZ = 0.0f;
  float offset = 0.0f;
  float halfWidth = 0.0f;
  SmoothFloat fade;
  GPlayer* owner = nullptr;
};

// ---- the birds (animalbirds.cpp) ----
// A flock of birds is steered by its leader through the flock's member
// state, arrival state, flight phase and target; a bird keeps its state
// while it flies to a place (its walks queue the state to take on arrival).
class Dove : public Animal {
 public:
  Dove() = default;
  // At the species' cruising height (the record's first scale), no roll.
  Dove(const MapCoords& at, GAnimalInfo* kind, uint32_t age);
  static constexpr int32_t kSaveType = 142;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Dove"; }
  int CanFly() override { return 1; }
  int32_t GetScriptObjectType() override { return 21; }
  bool RestartsAnimation() override { return false; }
  float GetBankFactor() override { return 2.0f; }
  float GetTurnFactor() override { return 0.5f; }
  // The flock's flight height, else the species' cruising height.
  float GetCruiseHeight();
  int32_t Decide() override;
  int32_t StepWander() override;
  int32_t StepFlyOff() override;
  int32_t StepFlyWithFlock() override;
  int32_t StepLand() override;
  int32_t StepSleep() override;
  int32_t StepDying() override;
  int32_t ActOnNeeds() override;
  bool FindLandingSpot(MapCoords* out) override;
  bool FindGrazingSpot(MapCoords* out) override;
  // A place is one the bird can fly to: the straight way to it lies over
  // the landscape.
  int CanStandHere(const MapCoords& at) override { return CanFlyTo(at) ? 1 : 0; }
  bool CanFlyTo(const MapCoords& at);
  // The leave and enter checks of a change, the state queued for the walk's
  // end, the current state and the animation kept.
  int32_t SetMovingState(int32_t movementKind, int32_t wanted) override;
  void StartLanding(const MapCoords& at);
  int32_t FollowLeader();
  int32_t KeepFormation();
};
VELDMARK_ANIMAL_KIND(Crow, Dove, 143, "Animal: Crow");
// A summoned bird: no needs, and it fades out (over its dying time when it
// is told to die) and goes.
class SpellDove : public Dove {
 public:
  SpellDove() = default;
  SpellDove(const MapCoords& at, GAnimalInfo* kind, uint32_t age);
  static constexpr int32_t kSaveType = 144;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: SpellDove"; }
  void Archive(GameArchive& ar) override;
  float GetBankFactor() override { return 0.5f; }
  int32_t ActOnNeeds() override { return kAnimalNothing; }
  int Kill() override;
  void StartFading(float seconds) override;
  int UpdateFade() override;
  SmoothFloat fade;
};
VELDMARK_ANIMAL_KIND(Swallow, Dove, 145, "Animal: Swallow");
VELDMARK_ANIMAL_KIND(Pigeon, Dove, 146, "Animal: Pigeon");
VELDMARK_ANIMAL_KIND(Seagull, Dove, 147, "Animal: Seagull");
VELDMARK_ANIMAL_KIND(Bat, Dove, 148, "Animal: Bat");
VELDMARK_ANIMAL_KIND(SpellBat, SpellDove, 149, "Animal: SpellBat");
VELDMARK_ANIMAL_KIND(Vulture, Dove, 150, "Animal: Vulture");

// ---- the board games' pieces (each its own save type, so a loaded board
// gets back the men it had). They have no needs and decide nothing: the
// puzzle games move them. ----
#define VELDMARK_ANIMAL_PIECE(Name, BaseClass, SaveType, Debug)         \
  class Name : public BaseClass {                                        \
   public:                                                               \
    using BaseClass::BaseClass;                                          \
    static constexpr int32_t kSaveType = SaveType;                       \
    int32_t GetSaveType() override { return kSaveType; }                 \
    const char* GetDebugName() override { return Debug; }                \
    bool HasNeeds() override { return false; }                           \
    int32_t Decide() override { return 1; }                              \
  }
VELDMARK_ANIMAL_PIECE(PieceLion, Lion, 154, "Animal: Lion for Puzzle");
VELDMARK_ANIMAL_PIECE(PieceSheep, Sheep, 155, "Animal: Sheep for Puzzle");
VELDMARK_ANIMAL_PIECE(PieceWolf, Wolf, 156, "Animal: Wolf for Puzzle");
VELDMARK_ANIMAL_PIECE(PieceVillager, Animal, 157, "Animal: Villager for Puzzle");
VELDMARK_ANIMAL_PIECE(PieceHorse, Horse, 162, "Animal: Horse for Puzzle");
VELDMARK_ANIMAL_PIECE(PiecePig, Pig, 163, "Animal: Pig for Puzzle");
VELDMARK_ANIMAL_PIECE(PieceTortoise, Tortoise, 164, "Animal: Tortoise for Puzzle");
#undef VELDMARK_ANIMAL_PIECE

#undef VELDMARK_ANIMAL_KIND

// Whether a species code makes an animal (0..4, 6, 8..16, 20..26).
bool AnimalSpeciesIsMade(int32_t code);
