// The people's fixture with a temples record bound, the worship sites'
// balance values, and spell-seed rows whose main spells are magic types
// 1.. with the costs the tests name.
#pragma once

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "tests/game_world_people/people_fixture.h"

inline void FillTempleRecords() {
  for (int32_t t = 0; t < kWorshipSiteInfoCount; ++t) {
    GWorshipSiteInfo& site = WorshipSiteInfoTable()[t];
    site.own.SetI32(0, 50);        // the dance takes 50
    site.own.SetF32(4, 1.0f);      // prayer a worshipper makes in a turn
    site.own.SetF32(20, 100.0f);   // reserve base
    site.own.SetF32(24, 20.0f);    // reserve per worshipper
    site.own.SetF32(28, 0.0f);     // held back
    site.own.SetF32(40, 0.0f);     // no life drain unless a test asks
  }
  GCitadelHeartInfo& heart = CitadelHeartInfoTable()[0];
  heart.own.SetF32(4, 100.0f);  // influence per unit of scale
  heart.own.SetI32(12, 10);     // animals
  for (uint32_t f = 0; f < 7; ++f) heart.GObjectInfo::own.SetF32(GObjectInfo::kEffectFactors + 4 * f, 1.0f);
  // Seed kind k's main spell is magic type k + 1 and costs 10 (k + 1).
  for (int32_t k = 0; k < kSpellSeedInfoCount; ++k) {
    GSpellSeedInfo& seed = SpellSeedInfoTable()[k];
    seed.own.SetI32(36, k + 1);
    seed.own.SetF32(12, 10.0f * static_cast<float>(k + 1));
  }
}

class TempleTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    BindTemples(&temples_);
    FillTempleRecords();
  }
  void TearDown() override {
    DeleteAllWorldThings();
    BindTemples(nullptr);
    PeopleTest::TearDown();
  }
  Citadel* MakeTemple(const MapCoords& at, int32_t player) {
    if (Citadel::Create(at, &CitadelHeartInfoTable()[0], player, 0.0f) == 0) return nullptr;
    return temples_.Of(player);
  }
  Town* MakeTribeTown(const MapCoords& at, int32_t owner, int32_t tribe, int32_t number) {
    return MakeSetupTown(at, owner, tribe, number);
  }
  // A turn of the livings, the towns, the temples and their prayer.
  void TempleTurn() {
    Turn();
    temples_.ProcessTurns();
    temples_.ProcessWorshipSites();
  }

  Temples temples_;
};
