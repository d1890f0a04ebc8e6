// Synchronised effects decide alike on every machine: two runs from the same
// seed give the same digest every turn, however the frames between turns are
// timed and drawn; another seed gives another run; and a game saved mid-effect
// and loaded continues with exactly the digests of the run that never saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/particles/display/drawing.h"
#include "game/particles/save.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::Digest;
using psystest::ParticleTest;

// The effects of the test: a fountain, smoke (noise wind) and fireworks
// (bursts in a second group), all synchronised.
constexpr int32_t kEffects[] = {134, 115, 2};

class DeterminismTest : public ParticleTest {
 protected:
  struct Run {
    std::vector<RZPSysInterface*> effects;
    ~Run() {
      for (RZPSysInterface* e : effects) delete e;
    }
  };

  void Start(Run& run, uint32_t seed) {
    data_.syncSeed = seed;
    data_.gameTurn = 0;
    int i = 0;
    for (int32_t index : kEffects) {
      const TW3DVector at{50.0f + 20.0f * static_cast<float>(i++), 0, 80};
      RZPSysInterface* e = CreateParticleEffect(nullptr, index, &at, nullptr, 1.0f, 1);
      ASSERT_NE(e, nullptr) << EffectFileError(index);
      run.effects.push_back(e);
    }
  }
  // One turn of every effect, then `frames` drawn frames with jittered times
  // and fractions (the quick generator, as the renderer uses it).
  uint64_t Turn(Run& run, int frames) {
    ++data_.gameTurn;
    PSysUpdateParams p;
    p.castPosition = {10, 5, 10};
    uint64_t h = 0;
    for (RZPSysInterface* e : run.effects) {
      e->UpdateOneTurn(&p);
      h = h * 31 + Digest(e->manager);
    }
    for (int f = 0; f < frames; ++f) {
      local_.frameMs = 10 + static_cast<int32_t>(GameQuickRand(60));
      for (RZPSysInterface* e : run.effects) DrawEffect(e, GameQuickFloatRand(1.2f), false);
    }
    return h;
  }
};

TEST_F(DeterminismTest, TwoRunsFromOneSeedAgreeEveryTurnWhateverTheFrames) {
  std::vector<uint64_t> a, b, c;
  {
    Run run;
    Start(run, kSessionSeed);
    for (int t = 0; t < 80; ++t) a.push_back(Turn(run, 1));
  }
  {
    Run run;
    Start(run, kSessionSeed);
    data_.quickSeed += 12345;  // another machine's local generator
    for (int t = 0; t < 80; ++t) b.push_back(Turn(run, 1 + t % 4));
  }
  {
    Run run;
    Start(run, kSessionSeed + 1);
    for (int t = 0; t < 80; ++t) c.push_back(Turn(run, 1));
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c) << "the digest sees the random draws";
}

TEST_F(DeterminismTest, AGameSavedMidEffectAndLoadedContinuesWithTheSameDigests) {
  constexpr int kBefore = 35, kAfter = 45;
  std::vector<uint64_t> straight;
  {
    Run run;
    Start(run, kSessionSeed);
    for (int t = 0; t < kBefore + kAfter; ++t) straight.push_back(Turn(run, 2));
  }
  const std::filesystem::path savePath = Scratch("determinism.sav");
  std::vector<uint64_t> resumed;
  uint32_t seed = 0;
  int32_t turn = 0;
  {
    Run run;
    Start(run, kSessionSeed);
    for (int t = 0; t < kBefore; ++t) resumed.push_back(Turn(run, 2));
    GameOSFile file;
    ASSERT_EQ(file.Open(savePath.string().c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    for (RZPSysInterface* e : run.effects) ASSERT_TRUE(SaveParticleEffect(&file, e));
    file.Close();
    seed = data_.syncSeed;  // the game's own record, saved by the game
    turn = data_.gameTurn;
  }
  {
    // A fresh process as far as the particle system goes: no effect file loaded.
    ClearEffectFileTable();
    data_.syncSeed = 1;
    GameOSFile file;
    ASSERT_EQ(file.Open(savePath.string().c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    GameOSFile::BeginLoad();
    Run run;
    for (size_t i = 0; i < std::size(kEffects); ++i) {
      RZPSysInterface* e = LoadParticleEffect(&file);
      ASSERT_NE(e, nullptr);
      run.effects.push_back(e);
    }
    file.Close();
    data_.syncSeed = seed;
    data_.gameTurn = turn;
    for (int t = 0; t < kAfter; ++t) resumed.push_back(Turn(run, 3));
  }
  std::filesystem::remove(savePath);
  EXPECT_EQ(resumed, straight);
}

}  // namespace
