// A camera-scaled effect in a game: a spot visual whose effect scales its
// atoms by their distance to the camera. The camera scales them as drawn and
// never reaches the game: the game's state hash is the same at any distance,
// while the hash does see the effect's own state.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/syncstate.h"
#include "game/particles/collection.h"
#include "game/particles/display/drawing.h"
#include "game/particles/effect_table.h"
#include "game/particles/interface.h"
#include "game/world/things/particlecontainer.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/camera/camera.h"

namespace {

// Effect file 30, written into the test's own folder: atoms emitted upwards,
// scaled from 0.1 at 10 units from the camera to 1 at 100.
constexpr char kEffect[] =
    "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
    "BEGINCLASS ParticlePointCreator Dot BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS EmitterRuleConical Source BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Dot "
    "PROPERTY EmissionFreq FLOAT 10 PROPERTY MaxAtoms INTEGER 20 PROPERTY Speed FLOAT 3 ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS UR_ScaleByCameraDist Far BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY CameraDistMin FLOAT 10 "
    "PROPERTY CameraDistMax FLOAT 100 PROPERTY ScaleAtCameraDistMin FLOAT 0.1 PROPERTY ScaleAtCameraDistMax FLOAT 1 "
    "ENDPROPERTIES ENDCLASS\n";
constexpr int32_t kKind = 3;
const TW3DVector kAt{200.0f, 0.0f, 200.0f};

struct Drawn {
  uint32_t digest = 0;
  float drawnScale = 0.0f;
  float stateScale = 0.0f;
};

class CameraScaledEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("Data/Spells/ZSpellFiles");
    std::ofstream("Data/Spells/ZSpellFiles/SF_MagicObjectCreated.txt") << kEffect;
    ClearEffectFileTable();
    GSpotVisualInfo& row = SpotVisualInfoTable()[kKind];
    row.own.SetI32(32, 30);  // effect file
    row.own.SetI32(36, -1);  // no end
    row.own.SetI32(40, kSpotVisualNoReaction);
  }
  void TearDown() override {
    SpotVisualInfoTable()[kKind].own.SetI32(32, 0);
    ClearEffectFileTable();
  }

  // Ten turns of a game holding the owned visual, the effect drawn after each
  // from `distance` away.
  Drawn RunAt(float distance) {
    Drawn out;
    // A game heap of its own: both games lay their things out alike.
    testsupport::ScopedGameHeap heap;
    GameState* game = new (__FILE__, __LINE__) GameState();
    game->data.syncSeed = kSessionSeed;
    GParticleContainer* visual =
        GParticleContainer::CreateSpotVisual(MapCoords::FromWorldWithHeight(kAt), kKind, 1.0f, nullptr);
    EXPECT_NE(visual, nullptr);
    if (visual == nullptr) {
      delete game;
      return out;
    }
    // The rule scales the effects of owned visuals only.
    visual->SetPlayer(&game->players[0]);
    auto* effect = dynamic_cast<RZPSysInterface*>(visual->effect);
    for (int turn = 0; turn < 10; ++turn) {
      game->ProcessTurn();
      TW3DCamera::SetLookAt({kAt.x, kAt.y + 5.0f, kAt.z - distance}, kAt);
      DrawEffect(effect, 1.0f, false);
    }
    EXPECT_GT(effect->manager->liveAtomCount, 0);
    out.digest = ComputeStateDigest(*game);
    out.drawnScale = PSysDrawStatistics().lastState.scale;
    out.stateScale = effect->manager->collections->atoms->world.scale;
    // The hash sees the effect's own state: a scale the camera had written
    // into an atom would change it.
    effect->manager->collections->atoms->baseScale *= 2.0f;
    EXPECT_NE(ComputeStateDigest(*game), out.digest) << "the state hash covers the running effect";
    delete game;
    return out;
  }

  testsupport::WorkingDir work_{"veldmark-camera-scale"};
};

TEST_F(CameraScaledEffect, TheStateHashIsTheSameAtEveryCameraDistance) {
  const Drawn near = RunAt(5.0f);
  const Drawn far = RunAt(200.0f);
  EXPECT_EQ(near.digest, far.digest);
  EXPECT_EQ(near.stateScale, far.stateScale);
  // The camera's distance still scales what is drawn: 0.1 near, 1 far.
  EXPECT_NEAR(near.drawnScale / near.stateScale, 0.1f, 1e-3f);
  EXPECT_NEAR(far.drawnScale / far.stateScale, 1.0f, 1e-3f);
}

}  // namespace
