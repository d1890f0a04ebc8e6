// The animal kinds: one class per species, as the species code of a record
// makes them (Animal::CreateOfSpecies) and the save-game factory restores
// them by their save types. The herd family (Cow and its kin) are livestock;
// the birds (Dove and its kin) fly and are script objects of their own kind.
// Their behaviours of their own are not built yet: each kind runs the
// animal's.
// Contract: main (game) thread only. GAME STATE.
#pragma once

#include <cstdint>

#include "game/world/animals/animal.h"

#define VELDMARK_ANIMAL_KIND(Name, BaseClass, SaveType, Debug)          \
  class Name : public BaseClass {                                        \
   public:                                                               \
    using BaseClass::BaseClass;                                          \
    static constexpr int32_t kSaveType = SaveType;                       \
    int32_t GetSaveType() override { return kSaveType; }                 \
    const char* GetDebugName() override { return Debug; }                \
  }

// ---- the herd family ----
class Cow : public Animal {
 public:
  using Animal::Animal;
  static constexpr int32_t kSaveType = 130;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Cow"; }
  int IsLivestock() override { return 1; }
};
VELDMARK_ANIMAL_KIND(Sheep, Cow, 131, "Animal: Sheep");
VELDMARK_ANIMAL_KIND(Goat, Cow, 132, "Animal: Goat");
VELDMARK_ANIMAL_KIND(Horse, Cow, 133, "Animal: Horse");
VELDMARK_ANIMAL_KIND(Zebra, Cow, 134, "Animal: Zebra");
VELDMARK_ANIMAL_KIND(Pig, Cow, 135, "Animal: Pig");
VELDMARK_ANIMAL_KIND(Tortoise, Cow, 136, "Animal: Tortoise");

// ---- the predators ----
VELDMARK_ANIMAL_KIND(Lion, Animal, 137, "Animal: Lion");
VELDMARK_ANIMAL_KIND(Leopard, Lion, 138, "Animal: Leopard");
VELDMARK_ANIMAL_KIND(Tiger, Lion, 139, "Animal: Tiger");
VELDMARK_ANIMAL_KIND(Wolf, Animal, 140, "Animal: Wolf");
VELDMARK_ANIMAL_KIND(SpellWolf, Wolf, 141, "Animal: SpellWolf");

// ---- the birds ----
class Dove : public Animal {
 public:
  using Animal::Animal;
  static constexpr int32_t kSaveType = 142;
  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "Animal: Dove"; }
  int CanFly() override { return 1; }
  int32_t GetScriptObjectType() override { return 21; }
};
VELDMARK_ANIMAL_KIND(Crow, Dove, 143, "Animal: Crow");
VELDMARK_ANIMAL_KIND(SpellDove, Dove, 144, "Animal: SpellDove");
VELDMARK_ANIMAL_KIND(Swallow, Dove, 145, "Animal: Swallow");
VELDMARK_ANIMAL_KIND(Pigeon, Dove, 146, "Animal: Pigeon");
VELDMARK_ANIMAL_KIND(Seagull, Dove, 147, "Animal: Seagull");
VELDMARK_ANIMAL_KIND(Bat, Dove, 148, "Animal: Bat");
VELDMARK_ANIMAL_KIND(SpellBat, Bat, 149, "Animal: SpellBat");
VELDMARK_ANIMAL_KIND(Vulture, Dove, 150, "Animal: Vulture");

// ---- the board games' pieces (each its own save type, so a loaded board
// gets back the men it had) ----
VELDMARK_ANIMAL_KIND(PieceLion, Lion, 154, "Animal: Lion for Puzzle");
VELDMARK_ANIMAL_KIND(PieceSheep, Sheep, 155, "Animal: Sheep for Puzzle");
VELDMARK_ANIMAL_KIND(PieceWolf, Wolf, 156, "Animal: Wolf for Puzzle");
VELDMARK_ANIMAL_KIND(PieceVillager, Animal, 157, "Animal: Villager for Puzzle");
VELDMARK_ANIMAL_KIND(PieceHorse, Horse, 162, "Animal: Horse for Puzzle");
VELDMARK_ANIMAL_KIND(PiecePig, Pig, 163, "Animal: Pig for Puzzle");
VELDMARK_ANIMAL_KIND(PieceTortoise, Tortoise, 164, "Animal: Tortoise for Puzzle");

#undef VELDMARK_ANIMAL_KIND

// Whether a species code makes an animal (0..4, 6, 8..16, 20..26).
bool AnimalSpeciesIsMade(int32_t code);
