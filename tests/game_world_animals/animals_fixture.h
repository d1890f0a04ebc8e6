// The things fixture with the game's flock record bound and three animal
// records filled as the game's data fills them: sheep (a herd kind, record
// and species 4), lion (a hunter, 0) and dove (a bird, 12).
#pragma once

#include <cstring>
#include <vector>

#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animals.h"
#include "game/world/animals/flock.h"
#include "tests/game_world_things/things_fixture.h"

class AnimalsTest : public ThingsTest {
 public:
  static constexpr int32_t kLion = 0;
  static constexpr int32_t kSheep = 4;
  static constexpr int32_t kGoat = 5;  // a record whose species makes nothing
  static constexpr int32_t kDove = 12;

  // The values of an animal record the tests read (the rest stay zero).
  static void FillKind(int32_t record, int32_t species, uint32_t stages, int32_t hunger, int32_t sleep,
                       int32_t breed, int32_t mostInFlock) {
    GAnimalInfo& k = AnimalInfoTable()[record];
    k.SetObjectType(species == kLion ? 4 : 2);
    k.GLivingInfo::own.SetF32(0, 1.0f);  // starting life
    k.own.SetI32(0, species);
    k.own.SetI32(4, static_cast<int32_t>(stages));
    for (uint32_t i = 0; i < 4; ++i) k.own.SetF32(16 + 4 * i, 0.5f + 0.15f * static_cast<float>(i));
    k.own.SetI32(48, 700);  // walk speed
    k.own.SetI32(72, hunger);
    k.own.SetI32(76, sleep);
    k.own.SetI32(80, breed);
    k.own.SetI32(88, 1);   // the hand may lift it
    k.own.SetI32(96, 1);   // its flocks merge
    k.own.SetI32(132, 60);  // flock radius
    k.own.SetF32(136, 12.0f);  // flock spacing
    k.own.SetI32(140, mostInFlock);
  }

 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    // The flocks are wiped with the world's things, as a game's are.
    Animals::InstallListHooks();
    FillKind(kSheep, kSheep, 3, 100, 200, 50, 20);
    FillKind(kLion, kLion, 3, 100, 200, 50, 6);
    FillKind(kDove, kDove, 2, 100, 200, 50, 16);
    FillKind(kGoat, kGoat, 3, 100, 200, 50, 20);
    // The state rows as the game's data has them: the walks unsettled, the
    // needs counted in the ordinary states, every state resuming by deciding.
    for (int32_t s = 0; s < kAnimalStateCount; ++s) {
      GAnimalStateTableInfo& row = AnimalStateTableInfoTable()[s];
      const bool moving = s == 1 || s == 2 || s == 3 || s == 19 || s == 21 || s == 25 || s == 28 || s == 29;
      row.own.SetI32(12, moving ? 0 : 1);
      row.own.SetI32(28, kAnimalStateDecide);
      row.own.SetI32(164, s == 31 || s == 32 || s == 42 || s == 43 ? 1 : 0);
    }
  }
  void TearDown() override {
    DeleteAllWorldThings();
    Animals::UninstallListHooks();
    for (int32_t r : {kLion, kSheep, kGoat, kDove}) {
      std::memset(AnimalInfoTable()[r].own.bytes, 0, sizeof AnimalInfoTable()[r].own.bytes);
      AnimalInfoTable()[r].SetObjectType(0);
    }
    for (int32_t s = 0; s < kAnimalStateCount; ++s) {
      GAnimalStateTableInfo& row = AnimalStateTableInfoTable()[s];
      std::memset(row.own.bytes, 0, sizeof row.own.bytes);
    }
    ThingsTest::TearDown();
  }
  static GAnimalInfo* Kind(int32_t record) { return &AnimalInfoTable()[record]; }
  Animal* Make(int32_t record, const MapCoords& at, Flock* flock = nullptr, uint32_t age = 6) {
    return Animal::CreateInFlock(at, Kind(record), nullptr, flock, age);
  }
  static const MapCoords kLand;
};

inline const MapCoords AnimalsTest::kLand = MapCoords::FromCell(60, 60);
