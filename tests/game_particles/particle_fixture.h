// Shared set-up of the particle tests: the game's generator bound with the
// session seed, a flat test landscape (ground 0, land everywhere but a pool
// of water cells), a game link (the state's answers) and a local link (the
// frame time, drawn fraction and hand the drawing reads) that the test sets,
// and the default world's folder as the working folder (effect files,
// headers and pictures are read from it, as the game reads them). The built world is
// every test's to read and no test's to write: what a test writes goes to
// its own scratch folder (Scratch).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/kernel/gdata.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/display/hooks.h"
#include "game/particles/display/local_link.h"
#include "game/particles/effect_file.h"
#include "game/particles/effect_table.h"
#include "game/particles/game_link.h"
#include "tests/support/temp_dir.h"
#include "game/particles/hooks.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/core/kernel/landscapequery.h"

namespace psystest {

// Ground at height 0 (or a plane tilted by `slope` along x); cells with row
// 100..109 are water.
class FlatLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t x, int32_t) const override { return slope * static_cast<float>(x) * 10.0f / 65536.0f; }
  bool GetCell(uint32_t row, uint32_t, LandscapeCell* cell) const override {
    cell->flags = row >= 100 && row < 110 ? kLandCellWater : 0;
    cell->altitude = 0;
    return true;
  }
  float slope = 0.0f;
};

// The same ground with its dry cells 10 steps above the sea.
class HighLand : public FlatLand {
 public:
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    FlatLand::GetCell(row, column, cell);
    cell->altitude = (cell->flags & kLandCellWater) != 0 ? 0 : 10;
    return true;
  }
};

class TestLink : public PSysGameLink {
 public:
  int SpellEvent(GameThing*, const PSysSpellEvent& event) override {
    ++events[event.kind & 15];
    return 1;
  }
  int32_t events[16] = {};
};

class TestLocalLink : public PSysLocalLink {
 public:
  int32_t FrameMilliseconds() override { return frameMs; }
  float DrawFraction() override { return fraction; }
  bool LocalHandPosition(TW3DVector* out) override {
    if (!hasHand) return false;
    *out = hand;
    return true;
  }
  int32_t frameMs = 33;
  float fraction = 0.0f;
  bool hasHand = false;
  TW3DVector hand{0, 0, 0};
};

inline std::filesystem::path WorldFolder() {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  return std::filesystem::path(build != nullptr ? build : ".") / "world";
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.syncSeed = kSessionSeed;
    data_.quickSeed = kSessionSeed;
    BindGameData(&data_);
    SetLandscapeQuery(&land_);
    PSysSetGameLink(&link_);
    PSysSetLocalLink(&local_);
    previous_ = std::filesystem::current_path();
    ASSERT_TRUE(std::filesystem::exists(WorldFolder() / "Data/Spells/ZSpellFiles")) << "build the default world first";
    std::filesystem::current_path(WorldFolder());
    ClearEffectFileTable();
    PSysNameTables::Reset();
  }
  void TearDown() override {
    PSysReset();
    PSysDisplayReset();
    ClearEffectFileTable();
    PSysNameTables::Reset();
    std::filesystem::current_path(previous_);
    PSysSetLocalLink(nullptr);
    PSysSetGameLink(nullptr);
    SetLandscapeQuery(nullptr);
    BindGameData(nullptr);
  }
  // Steps a synchronised effect through `turns` game turns.
  int RunTurns(RZPSysInterface* effect, int turns, const PSysUpdateParams& params = PSysUpdateParams()) {
    int result = kPSysRunning;
    for (int i = 0; i < turns && result == kPSysRunning; ++i) {
      ++data_.gameTurn;
      result = effect->UpdateOneTurn(&params);
    }
    return result;
  }

  // A file of the test's own scratch folder.
  std::filesystem::path Scratch(const char* name) const { return scratch_.Path() / name; }

  GData data_;
  FlatLand land_;
  TestLink link_;
  TestLocalLink local_;
  std::filesystem::path previous_;
  testsupport::TempDir scratch_{"veldmark-particles"};
};

// Every atom of the tree, depth first.
template <typename Fn>
void ForEachAtom(AtomCollection* c, Fn&& fn) {
  for (; c != nullptr; c = c->next) {
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
      fn(a);
      ForEachAtom(a->subCollections, fn);
    }
  }
}

inline int32_t CountAtoms(const PSysManager* m) {
  int32_t n = 0;
  ForEachAtom(m->collections, [&](AtomCore*) { ++n; });
  return n;
}

// A digest of everything a synchronised effect decides: the shared seed, the
// manager's clock and every atom's state, in tree order.
inline uint64_t Digest(const PSysManager* m) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 0x100000001B3ull;
    }
  };
  const GData* data = GetGameData();
  mix(&data->syncSeed, 4);
  mix(&m->age, 4);
  mix(&m->liveAtomCount, 4);
  ForEachAtom(m->collections, [&](AtomCore* a) {
    mix(&a->position, 12);
    mix(&a->velocity, 12);
    mix(&a->colour, 4);
    mix(&a->scale, 4);
    mix(&a->baseScale, 4);
    mix(a->orientation.m, 36);
    mix(&a->frame, 4);
  });
  return h;
}

}  // namespace psystest
