// Creators, render particles, the player symbol and the preload hook: what a
// creator writes into a new atom and its render particle (and what the
// drawing makes beside it), the sprite recycle stack, draw offsets, the
// golden shower's spark fade, the rotating texture offsets and the preload
// schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "game/particles/caches.h"
#include "game/particles/creator.h"
#include "game/particles/display/caches.h"
#include "game/particles/display/creator_draw.h"
#include "game/particles/display/display_object.h"
#include "game/particles/display/drawing.h"
#include "game/particles/display/hooks.h"
#include "game/particles/display/player_symbol.h"
#include "game/particles/effect_table.h"
#include "game/particles/hooks.h"
#include "game/particles/render_particle.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/mapcoords.h"
#include "tests/game_particles/particle_fixture.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace {

// Stands in for the game's answer to a player's colour. It ignores the player pointer and returns
// the field, so a test can pass any non-null player and choose the colour itself.
class ColourLink : public psystest::TestLink {
 public:
  uint32_t PlayerColourValue(GPlayer*) override { return playerColour; }
  uint32_t playerColour = 0;
};

// Tests run in one order: Build loads creators from text and starts a manager on them, Creator
// finds one by name, Make gives it an atom. The manager is constructed on a raw pointer to the
// file data, so file_ has to outlive manager_ wherever either is replaced.
class CreatorTest : public psystest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&colours_);
    ASSERT_EQ(TW3DMesh::Open(), 1);
    ASSERT_EQ(TW3DTexture::Open(), 1);
  }
  void TearDown() override {
    // Goes back through the set-up in reverse. The manager goes before the file data it points
    // into, and the caches are cleared while the texture and mesh libraries are still open, with
    // the base fixture torn down last.
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    PSysCaches::Clear();
    TW3DTexture::Close();
    TW3DMesh::Close();
    ParticleTest::TearDown();
  }
  // An effect of the given creators, started, with the synchronised source on.
  void Build(const std::string& objects) {
    // A test may call Build repeatedly, as the colour cases do. The old manager has to go first,
    // because the next line destroys the file data it was built on.
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "creators.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n" + objects))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->Start();
    PSysRandomSource::SelectSynchronised();
  }
  // Searches the loaded file's children by name. The result is null both for an unknown name and
  // for a creator that is not a T, so a misspelt name and a wrong type look alike to the caller.
  template <typename T>
  T* Creator(const char* name) {
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }
  // A new atom of the top collection with the creator's render particle.
  AtomCore* Make(ParticleCreator* creator) {
    // The creator receives the atom itself because it writes colour, scale and frame settings into
    // it as well as returning the render particle. Storing that particle on the atom is left to
    // the caller, as done here.
    AtomCore* a = AtomCore::NewAtom();
    manager_->collections->AddAtom(a);
    a->renderParticle = creator->CreateRenderParticle(a);
    return a;
  }

  ColourLink colours_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

// The tint multiplies each channel by the blended player colour and divides by 256, so even pure
// white costs a little: 0x80 x 255 / 256 = 0x7F and 0xFF becomes 0xFE. With a blend of 0.5 and a
// red player, red keeps 255 while green and blue get 128: 0x40 x 128 / 256 = 0x20 and 0x20 becomes
// 0x10.
TEST_F(CreatorTest, ThePlayersColourTintsTheAtomAsTheBlendSays) {
  struct Case {
    const char* what;
    bool player;
    uint32_t playerColour;
    const char* blend;
    uint32_t expected;
  } cases[] = {
      // The creator's colour is 0xFF804020.
      {"no player: untouched", false, 0x0000FF00u, "1", 0xFF804020u},
      {"a black player tints white", true, 0x00000000u, "1", 0xFE7F3F1Fu},
      {"blend 0 gives white", true, 0x0000FF00u, "0", 0xFE7F3F1Fu},
      {"blend 1 gives the pure colour", true, 0x0000FF00u, "1", 0xFE003F00u},
      // a = 127: 255 + floor(-255 x 127 / 256) = 128 for a channel of 0.
      {"blend 0.5 halves towards white", true, 0x00FF0000u, "0.5", 0xFE7F2010u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(std::string("BEGINCLASS ParticlePointCreator P BEGINPROPERTIES PROPERTY UsePlayerColor BOOL 1 "
                      "PROPERTY UsePlayerColorBlend FLOAT ") +
          c.blend +
          " PROPERTY ColorR INTEGER 128 PROPERTY ColorG INTEGER 64 PROPERTY ColorB INTEGER 32 "
          "PROPERTY SpecColorR INTEGER 1 PROPERTY SpecColorB INTEGER 3 PROPERTY InitialScale FLOAT 2.5 "
          "ENDPROPERTIES ENDCLASS\n");
    int dummy = 0;
    manager_->player = c.player ? reinterpret_cast<GPlayer*>(&dummy) : nullptr;  // only its presence is read
    colours_.playerColour = c.playerColour;
    AtomCore* a = Make(Creator<ParticleCreator>("P"));
    EXPECT_EQ(a->colour, c.expected) << std::hex << a->colour;
    // SpecColorG is not given in the text, so the middle byte stays 0.
    EXPECT_EQ(a->specular, 0x010003u);
    EXPECT_EQ(a->scale, 2.5f);
    // The pointer refers to a local of this loop pass, so it is cleared before that local goes out
    // of scope and before the next Build destroys the manager.
    manager_->player = nullptr;
  }
}

TEST_F(CreatorTest, SpriteCreatorsStretchTurnFramesAndRecycleTheirRecords) {
  Build("BEGINCLASS ParticleSpriteCreator Plain BEGINPROPERTIES PROPERTY StretchVertically FLOAT 1 "
        "PROPERTY ScaleAlpha INTEGER 200 PROPERTY CentreAtBase BOOL 1 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ParticleSpriteCreator Tall BEGINPROPERTIES PROPERTY StretchVertically FLOAT 2 "
        "PROPERTY NumFrames INTEGER 8 PROPERTY FrameRate FLOAT 4 PROPERTY RandomiseFrameDirection BOOL 1 "
        "ENDPROPERTIES ENDCLASS\n");
  AtomCore* plain = Make(Creator<ParticleCreator>("Plain"));
  plain->heightStretch = 0.5f;
  auto* sprite = dynamic_cast<Particle3DSprite*>(plain->renderParticle);
  ASSERT_NE(sprite, nullptr);
  // Bit 0x01 marks the centre at the base and bit 0x02 a vertical stretch. The Tall creator below,
  // stretched by 2, is the one that sets the second bit.
  EXPECT_EQ(sprite->spriteFlags, 0x01) << "centre at base; no stretch flag at exactly 1.0";
  EXPECT_EQ(sprite->alphaScale, 200);
  EXPECT_EQ(sprite->creator, Creator<ParticleSpriteCreator>("Plain"));
  TW3DSprite* drawn = MakeCreatorSprite(*sprite->creator);
  EXPECT_NE(drawn, nullptr) << "the drawing has a sprite record for it";
  RecycleParticleSprite(drawn);

  int backwards = 0;
  constexpr int kAtoms = 1000;
  for (int i = 0; i < kAtoms; ++i) {
    AtomCore* a = Make(Creator<ParticleCreator>("Tall"));
    if (i == 0) {
      EXPECT_EQ(a->heightStretch, 2.0f);
      EXPECT_EQ(dynamic_cast<Particle3DSprite*>(a->renderParticle)->spriteFlags & 0x02, 0x02);
      EXPECT_EQ(a->frameCount, 8);
    }
    // Only the sign of the rate is random; its size stays at the 4 given in the text.
    EXPECT_EQ(std::fabs(a->frameRate), 4.0f);
    // Adds one for a negative rate. The expected count is 1000 x 127 / 256 = 496, and 60 is nearly
    // four standard deviations for that many draws.
    backwards += a->frameRate < 0.0f;
  }
  // 127 of 256 values (129..255) turn the frames backwards.
  EXPECT_NEAR(backwards, kAtoms * 127 / 256, 60);

  // The stack keeps 2000 released records; the next is freed at once.
  FreeRecycledSprites();
  // The stack was emptied just before, so the count starts at zero and 2001 releases go exactly
  // one past the limit.
  for (int i = 0; i < 2001; ++i) RecycleParticleSprite(TW3DSprite::AllocArray(1, 0));
  EXPECT_EQ(RecycledSpriteCount(), 2000);
  TW3DSprite* again = AllocParticleSprite(true);
  EXPECT_EQ(RecycledSpriteCount(), 1999) << "the most recent record is taken back";
  // The flag is checked on a recycled record, which shows that asking with true sets it on reuse
  // too.
  EXPECT_EQ(again->flags & 0x80u, 0x80u);
  RecycleParticleSprite(again);
  FreeRecycledSprites();
  EXPECT_EQ(RecycledSpriteCount(), 0);
}

TEST_F(CreatorTest, MistChainAndSlidingTextureSettings) {
  const std::filesystem::path cube = Scratch("cube.t3d");
  {
    // The smallest mesh that will do: one triangle whose corners lie in a line at x = 0, 1 and 2.
    // The test needs a file that loads, not a visible shape.
    meshbuild::Primitive p;
    for (int i = 0; i < 3; ++i) p.vertices.push_back(meshbuild::Vertex{static_cast<float>(i), 0, 0});
    p.triangles.push_back({0, 1, 2});
    meshbuild::Mesh mesh;
    mesh.parts.push_back(meshbuild::Part{0xE0000000u, {p}, {}});
    const std::vector<std::uint8_t> image = meshbuild::WriteMesh(mesh);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Build has the creator open it.
    std::ofstream(cube, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  Build("BEGINCLASS ParticleMistCreator Random BEGINPROPERTIES PROPERTY LoadLightMap BOOL 0 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ParticleMistCreator Fixed BEGINPROPERTIES PROPERTY LoadLightMap BOOL 0 PROPERTY Ratio FLOAT 3 "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ParticleChainCreator Spread BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ParticleChainCreator Four BEGINPROPERTIES PROPERTY NumTexturesForWholeChain INTEGER 4 "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ParticleMeshCreatorAnimTextured Slide BEGINPROPERTIES PROPERTY MeshFileName STRING " +
        cube.string() +
        " PROPERTY SlideU BOOL 1 PROPERTY InitialOffsetFrac FLOAT 1 PROPERTY FrameRate FLOAT 0.5 "
        "ENDPROPERTIES ENDCLASS\n");
  // A set keeps distinct values only, so its size tells whether the ratio is drawn afresh for each
  // object or once for the creator.
  std::set<float> ratios;
  for (int i = 0; i < 20; ++i) {
    auto* mist = dynamic_cast<RenderParticleMist*>(Make(Creator<ParticleCreator>("Random"))->renderParticle);
    ASSERT_NE(mist, nullptr);
    ASSERT_NE(mist->creator, nullptr);
    std::unique_ptr<PSysDisplayObject> drawn(MakeMistObject(*mist->creator));
    EXPECT_GE(drawn->ratio, 2.5f);
    EXPECT_LT(drawn->ratio, 5.0f);
    ratios.insert(drawn->ratio);
  }
  EXPECT_GT(ratios.size(), 10u) << "each drawn mist object draws its own ratio";
  auto* fixed = dynamic_cast<RenderParticleMist*>(Make(Creator<ParticleCreator>("Fixed"))->renderParticle);
  EXPECT_EQ(std::unique_ptr<PSysDisplayObject>(MakeMistObject(*fixed->creator))->ratio, 3.0f);

  // A chain made with 9 has 8 segments. Without a setting the texture pieces follow that length,
  // while an explicit 4 holds whatever the length.
  std::unique_ptr<Chain> spread(Creator<ParticleChainCreator>("Spread")->CreateChain(9));
  std::unique_ptr<Chain> four(Creator<ParticleChainCreator>("Four")->CreateChain(9));
  EXPECT_EQ(spread->texturePieces, 8) << "-1: one piece per segment";
  EXPECT_EQ(four->texturePieces, 4);

  // Sliding reuses the frame counter with 1000 frames to one texture width. The rate scales
  // likewise, 0.5 x 1000 = 500, and the starting frame is held to 999, the last valid one.
  AtomCore* slid = Make(Creator<ParticleCreator>("Slide"));
  auto* textured = dynamic_cast<Particle3DObjAnimTextured*>(slid->renderParticle);
  ASSERT_NE(textured, nullptr);
  ASSERT_NE(textured->creator, nullptr) << "the mesh was found";
  EXPECT_EQ(slid->frameCount, 1000);
  EXPECT_EQ(textured->frameDivisor, 1000);
  EXPECT_EQ(slid->frame, 999.0f) << "an offset of 1.0 starts at 999 thousandths";
  EXPECT_EQ(slid->frameRate, 500.0f);
  std::filesystem::remove(cube);
}

TEST_F(CreatorTest, RenderParticleOffsetsFadesAndTextureShifts) {
  DrawOffsetLT lt;
  // The fraction is clamped to the range 0 to 1 on both sides.
  lt.Set({1, 2, 3}, 1.7f);
  EXPECT_EQ(lt.fraction, 1.0f);
  lt.Set({1, 2, 3}, -0.2f);
  EXPECT_EQ(lt.fraction, 0.0f);

  // A decaying offset fades with the frames drawn; its state stays as made.
  auto* decay = new DrawOffsetDecay({4, 0, -2});
  // The rate is the share lost per second, and updates are given in milliseconds: after 1000 ms, 4
  // x (1 - 0.5) = 2. At 2500 ms the plain formula would give -1, so the result has to stop at
  // zero.
  decay->rate = 0.5f;
  EXPECT_EQ(DrawnOffset(decay).x, 4.0f) << "drawn first: all of it";
  // Counted after the first draw, so this offset's drawn record is already included and deleting
  // the offset must lower the count by one.
  const int32_t live = DrawOffsetDecayCount();
  UpdateDrawOffsetDecays(1000);
  TW3DVector o = DrawnOffset(decay);
  EXPECT_NEAR(o.x, 2.0f, 1e-5f) << "half after one second";
  EXPECT_NEAR(o.z, -1.0f, 1e-5f);
  UpdateDrawOffsetDecays(1000);
  EXPECT_EQ(DrawnOffset(decay).x, 0.0f) << "none from two seconds on";
  UpdateDrawOffsetDecays(500);
  EXPECT_EQ(DrawnOffset(decay).x, 0.0f);
  EXPECT_EQ(decay->current.x, 4.0f) << "the drawing never moves the state";
  EXPECT_EQ(decay->elapsed, 0.0f);
  delete decay;
  EXPECT_EQ(DrawOffsetDecayCount(), live - 1) << "the drawn record goes with its offset";

  Particle3DObj empty;
  // No rotation and a shift of 7 in y. A result of 1000000 rather than 7 shows that the matrix
  // plays no part when there is no mesh.
  const TW3DMatrix m{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 7, 0}};
  EXPECT_EQ(empty.GetBottomHeight(m), 1000000.0f) << "a mesh particle without a mesh";

  // The top byte is the alpha: it starts at zero, is full at 5000 and is back to zero at 8000.
  EXPECT_EQ(GoldenShowerEffect::SparkColour(0, 255) >> 24, 0u);
  EXPECT_EQ(GoldenShowerEffect::SparkColour(5000, 255) >> 24, 255u);
  EXPECT_EQ(GoldenShowerEffect::SparkColour(8000, 255) >> 24, 0u);

  struct Case {
    // Update makes the current offset the previous one and the target the current one. If both are
    // then far enough out, both step back one period, which keeps the 0.1 between them: 2.4 and
    // 2.5 become 1.4 and 1.5. With 1.9 and 2.5 neither moves, since shifting one alone would make
    // the texture jump. Negative offsets mirror this.
    float current, target, previousAfter, currentAfter;
  } cases[] = {{2.4f, 2.5f, 1.4f, 1.5f}, {1.9f, 2.5f, 1.9f, 2.5f}, {-2.4f, -2.5f, -1.4f, -1.5f}};
  for (const Case& c : cases) {
    RenderParticleRZMeshRotatingUV uv;
    uv.periodU = 1.0f;
    uv.currentU = c.current;
    uv.targetU = c.target;
    uv.Update(nullptr);
    EXPECT_NEAR(uv.previousU, c.previousAfter, 1e-6f) << c.current;
    EXPECT_NEAR(uv.currentU, c.currentAfter, 1e-6f) << c.current;
  }
}

// One SetSize call serves both sprites: the symbol takes 2 as given and the glow 2 x 1.5 = 3.
// SetColour likewise gives the glow a lower alpha than the full 255 passed in.
TEST_F(CreatorTest, ThePlayerSymbolsGlowIsHalfAgainAsLargeAndFainter) {
  PlayerSymbolSprite* s = PlayerSymbolSprite::Create(2);
  ASSERT_NE(s, nullptr);
  s->SetSize(2.0f);
  s->SetColour(0xFF20C040u);
  EXPECT_EQ(s->glow->size, 3.0f);
  EXPECT_EQ(s->symbol->size, 2.0f);
  EXPECT_EQ(s->glow->colour >> 24, 99u);
  PlayerSymbolSprite::Delete(s);
}

TEST_F(CreatorTest, TheCommonEffectsArePreloadedOneEveryTwentyTurnsAndNeverAgain) {
  ASSERT_EQ(PreloadCursor(), 0);
  ASSERT_EQ(PSysFileData::Count(), 0);
  // Turn 0 loads the first file, turn 20 the second and turn 120 the seventh. Running on to 300
  // shows that the cursor stays at 7 and nothing is loaded again.
  for (int32_t turn = 0; turn <= 300; ++turn) {
    data_.gameTurn = turn;
    PSysUpdateTurnEarly();
    const int32_t expected = std::min(turn / 20 + 1, 7);
    ASSERT_EQ(PreloadCursor(), expected) << "turn " << turn;
    ASSERT_EQ(PSysFileData::Count(), expected) << "one file loaded at turn " << turn - turn % 20;
  }
  // The seven effects of the schedule by table index; an empty error text means the file loaded.
  for (int32_t index : {35, 48, 22, 30, 26, 29, 37}) {
    EXPECT_TRUE(EffectFileError(index).empty()) << index << ": " << EffectFileError(index);
  }
}

TEST_F(CreatorTest, SpellPointsFollowTheirAccumulatorAndTheCycleClockWrapsEvery333Seconds) {
  struct Case {
    float amount;
    // One character per call, 1 where a point was emitted. An amount of 0.1 adds 0.1 x 40 = 4 per
    // call: 8 is not enough and 12 is, so the third and sixth calls emit.
    const char* emitted;  // per call, 40 ms frames
  } cases[] = {{0.0f, "000000"}, {1.0f, "111111"}, {0.1f, "001001"}};  // 0.1: 4, 8, 12
  const MapCoords from(0, 0), to(65536, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    local_.frameMs = 40;
    std::string got;
    for (int i = 0; i < 6; ++i) got += EmitSpellPoint(from, to, 0xFF8040FFu, c.amount) ? '1' : '0';
    EXPECT_EQ(got, c.emitted);
  }
  // The fraction 0.5 becomes 127, and alpha is scaled like the colours: 0xFF gives 0x7E, 0x80
  // gives 0x3F and 0x40 gives 0x1F.
  EXPECT_EQ(SpellPointColour(0xFF8040FFu, 0.5f), 0x7E3F1F7Eu) << "each channel x 127 / 256";

  // The clock is shared, so it is reset before measuring. A cycle is 3330 ms, and the frame update
  // advances it by the local frame time.
  PSysCycleClock::Reset();
  local_.frameMs = 1665;  // half a cycle
  PSysUpdateFrame();
  EXPECT_NEAR(PSysCycleClock::Fraction(), 0.5f, 1e-5f);
  // A quarter cycle has passed since phase 0.25: 0.25 x 3.33 = 0.8325 s. Phase 0.75 lies ahead of
  // 0.5, so the time runs round the end: 0.75 x 3.33 = 2.4975 s.
  EXPECT_NEAR(PSysCycleClock::SecondsSince(0.25f), 0.8325f, 1e-4f);
  EXPECT_NEAR(PSysCycleClock::SecondsSince(0.75f), 2.4975f, 1e-4f) << "from a later phase: round the cycle";
  // Two whole cycles and a tenth in one step: the count rises by 2 and the fraction goes from 0.5
  // to 0.6, so a long step loses no cycles.
  PSysCycleClock::Advance(3330 * 2 + 333);
  EXPECT_EQ(PSysCycleClock::Cycles(), 2);
  EXPECT_NEAR(PSysCycleClock::Fraction(), 0.6f, 1e-4f);
  PSysDisplayReset();
  EXPECT_EQ(PSysCycleClock::Cycles(), 0);
}

}  // namespace
