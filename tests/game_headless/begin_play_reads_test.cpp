// The start of play reads what the first turns would otherwise read on first
// use (the hand set's turn effect files, the dance figures' files), so that
// no early turn stops for the disk: with those files gone from the working
// folder after the start, the first turn still makes every effect of the
// hand set's turn step from its file, and a figure read from a file keeps
// its points.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "game/particles/effect_table.h"
#include "game/particles/hand_effects.h"
#include "game/particles/interface.h"
#include "game/world/dances/danceshapes.h"
#include "tests/support/headless_land.h"

namespace {

namespace fs = std::filesystem;

class BeginPlayReads : public testsupport::HeadlessLandTest {
 protected:
  // Every effect file and figure file of the working folder moved out of
  // the game's reach.
  void TakeTheFilesAway() {
    std::vector<fs::path> figures;
    for (const auto& entry : fs::recursive_directory_iterator(work_.Path()))
      if (entry.is_regular_file() && entry.path().extension() == ".dan") figures.push_back(entry.path());
    ASSERT_FALSE(figures.empty()) << "the default world writes figure files";
    for (const fs::path& f : figures) fs::remove(f);
    const fs::path effects = work_.Path() / "Data" / "Spells" / "ZSpellFiles";
    ASSERT_TRUE(fs::exists(effects)) << "build the default world's effects first";
    fs::rename(effects, work_.Path() / "effects-away");
  }
};

TEST_F(BeginPlayReads, TheFirstTurnFindsTheFilesItNeedsAlreadyRead) {
  StartLand();
  game_->BeginPlay();
  TakeTheFilesAway();
  game_->ProcessTurn();
  LocalHandEffectSet* set = PSysHandEffects();
  ASSERT_NE(set, nullptr);
  const struct {
    const char* member;
    RZPSysInterface* effect;
    int32_t slot;
  } made[] = {
      {"object explosion", set->explosion, kHandExplosionEffect},
      {"fire", set->fire, kHandFireEffect},
      {"mana path", set->manaPath, kHandManaPathEffect},
      {"belief sprites", set->beliefSprites, kHandBeliefSpriteEffect},
      {"gesture", set->gesture, kHandGestureEffect},
      {"lightning strike", set->lightningStrike, kHandLightningStrikeEffect},
  };
  for (const auto& m : made) {
    if (m.effect == nullptr) {
      ADD_FAILURE() << m.member << ": not made at the first turn";
      continue;
    }
    EXPECT_NE(GetEffectFile(m.slot), nullptr) << m.member;
    EXPECT_EQ(m.effect->manager->effectFile, GetEffectFile(m.slot)) << m.member;
  }
  // A figure of a file (the star) stands round the centre, not on it.
  int32_t offCentre = 0;
  for (int32_t i = 0; i < kDanceShapePoints; ++i) {
    const DanceShapePoint p = DanceShapes::GetPoint(kDanceShapeFirstFile, i);
    offCentre += p.x != 0 || p.z != 0 ? 1 : 0;
  }
  EXPECT_GT(offCentre, kDanceShapePoints / 2) << "the star's file was not read before its files went";
}

}  // namespace
