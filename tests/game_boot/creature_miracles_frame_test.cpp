// Each creature miracle on screen, one after another in one drawn game:
// "veldmark -NEWGAME" on the world our tools write, the camera held before
// the player's creature, looking at its face from a little above (the frost
// rises from its jaw, which its head hides from behind); once the spells of
// the case before have ended a picture is read back, the neutral player
// casts the case's miracle at the creature, and a second picture is read
// back some turns later. The pixels of the effect's colours about the body
// show in the second picture and (almost) none in the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/spell.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/game_boot/seeded_visuals.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }
// The drawn frame's clock steps with the game's tick, and the visuals draw
// a fixed sequence from the land's first frame, so the pictures are alike in
// every run (as in the other miracles' pixel test).
int32_t g_engine = 0;
int32_t FakeEngineClock() { return g_engine; }

constexpr int32_t kFirstTurn = 20;
constexpr int kSettleFrames = 3;
// A case whose earlier spells do not end within this many turns goes on.
constexpr int32_t kMostWait = 400;
// Pixels beyond the box of the body's bones on screen that still count.
constexpr int kMargin = 30;

using Colour = bool (*)(const Rgb&);

// The effects' sprites add their light to what lies behind them. The frost's
// pale blue rises to white at its heart (the body is brown, the grass green,
// the creature's eyes a far darker grey).
bool FrostPale(const Rgb& c) { return c.b >= 225 && c.g >= 215 && c.r >= 150 && c.b >= c.r; }
// The compassion's pink glow over the brown body: red far above green, with
// blue near green (the body's own lit squares hold far less blue than green).
bool GlowPink(const Rgb& c) { return c.r >= 160 && c.r >= c.g + 50 && c.b >= 80 && c.b + 16 >= c.g; }
// The itch's yellow-green specks, white at their heart.
bool SpeckYellow(const Rgb& c) { return c.r >= 200 && c.g >= 240 && c.b <= 240 && c.g >= c.b + 15; }

struct Case {
  const char* what;
  int32_t type;
  int32_t turnsAfter;
  Colour colour;  // null: not counted (see the spiral's rows)
  int minimum;    // pixels of the colour the cast must bring at least
};

// The creature miracles by their received spell's slot (type 26 + slot), each
// drawn by one of four effects. The spiral's rows are cast and their effect
// must still run at the second picture, but their pixels are not counted:
// the spiral's rule draws its pale gold wisps at an alpha of 20 rising to 50
// (of 255), so a wisp adds at most a fifth of its light to what lies behind
// it. Over the brown body that is the colour of the body's own lit squares,
// and over the grass less than the land's own change from place to place;
// nor does a count of the pixels lit between the two pictures tell them
// apart (the rows with no spiral count as many).
const Case kCases[] = {
    {"the freeze's frost", 26, 30, &FrostPale, 60},  // 117 in the second picture, none in the first
    {"the small's spiral", 27, 40, nullptr, 0},
    {"the big's spiral", 28, 40, nullptr, 0},
    {"the weak's spiral", 29, 40, nullptr, 0},
    {"the strong's spiral", 30, 40, nullptr, 0},
    {"the fat's spiral", 31, 40, nullptr, 0},
    {"the thin's spiral", 32, 40, nullptr, 0},
    {"the invisible's spiral", 33, 40, nullptr, 0},
    // The glow's sprites are small (0.7 of the body's scale on a body fifteen
    // times that tall) and born at the bones, most of them inside the body:
    // 45 in the second picture, none in the first.
    {"the nice's glow", 34, 25, &GlowPink, 20},
    {"the angry's spiral", 35, 40, nullptr, 0},
    {"the first need's spiral", 36, 40, nullptr, 0},
    {"the second need's spiral", 37, 40, nullptr, 0},
    {"the third need's spiral", 38, 40, nullptr, 0},
    {"the fourth need's spiral", 39, 40, nullptr, 0},
    {"the fifth need's spiral", 40, 40, nullptr, 0},
    {"the itch's specks", 41, 20, &SpeckYellow, 55},  // 111, none in the first
};
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

struct Shot {
  std::vector<Rgb> before, after;
  bool cast = false;
  int spellsAfter = 0;  // spells running at the second picture
  // The box of the body's bones on screen at each picture.
  int box[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
};

class CreatureFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (frames == 0) {
      g_engine = TW3DRender::EngineClock() + 5000;
      TW3DRender::SetClockSource(&FakeEngineClock);
      testsupport::SeededVisualsState() = 12345u;
    }
    g_now += 100;
    g_engine += 100;
    if (++frames > 30000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn || index >= kCaseCount) return;
    creature = dynamic_cast<Creature*>(state.Context().Creatures().PlayerCreature(0));
    if (creature == nullptr) return;
    if (!chosen) {
      chosen = true;
      waitFrom = state.data.gameTurn;
    }
    if (stage == 1 && castTurn < 0) {
      shots[index].cast = state.Context().Magic().CastSpellAtObject(state.players[kNeutralPlayer], kCases[index].type,
                                                                    creature, creature->position, nullptr, 1.0f);
      castTurn = state.data.gameTurn;
    }
    // Before the face (from the head towards the jaw, across the land), a
    // little above it, at a distance the body's height sets: a small or a big
    // creature fills the view alike.
    const CreatureBody& body = *creature->Get3DCreature();
    const TW3DVector at = body.position;
    const TW3DVector head = body.GetBonePosition(body.keys.headBone);
    const TW3DVector jaw = body.GetBonePosition(body.keys.freezeBone);
    float fx = jaw.x - head.x, fz = jaw.z - head.z;
    const float length = std::sqrt(fx * fx + fz * fz);
    if (length > 0.0f) fx /= length, fz /= length;
    const float h = std::max(head.y - at.y, 1.0f);
    const TW3DVector look{at.x, at.y + 0.55f * h, at.z};
    const TW3DVector eye{at.x + 1.5f * h * fx, at.y + 1.4f * h, at.z + 1.5f * h * fz};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (!chosen || index >= kCaseCount || creature == nullptr) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      index = kCaseCount;
      TWWin::RequestClose();
      return;
    }
    const int32_t turn = game.State().data.gameTurn;
    // The case before's spells end first (or the wait runs out).
    if (stage == 0 && Spell::Count() > 0 && turn < waitFrom + kMostWait) return;
    if (stage == 1) {
      if (castTurn < 0 || turn < castTurn + kCases[index].turnsAfter) return;
      stage = 2;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    Shot& s = shots[index];
    BodyBox(s.box[stage == 0 ? 0 : 1]);
    device->ReadBackTarget();
    testsupport::ReadBackFrame(stage == 0 ? &s.before : &s.after, &width, &height);
    if (stage == 0) {
      stage = 1;
      return;
    }
    s.spellsAfter = Spell::Count();
    // The next case.
    stage = 0;
    castTurn = -1;
    chosen = false;
    if (++index >= kCaseCount) TWWin::RequestClose();
  }

  // The screen box of the body's bones.
  void BodyBox(int* box) const {
    const CreatureBody& body = *creature->Get3DCreature();
    box[0] = box[1] = 1 << 20;
    box[2] = box[3] = -(1 << 20);
    for (int32_t bone = 0; bone < body.BoneCount(); ++bone) {
      float x = 0, y = 0, depth = 0;
      if (TW3DCamera::ProjectToScreenF(body.GetBonePosition(bone), &x, &y, &depth) == 0) continue;
      box[0] = std::min(box[0], static_cast<int>(x));
      box[1] = std::min(box[1], static_cast<int>(y));
      box[2] = std::max(box[2], static_cast<int>(x));
      box[3] = std::max(box[3], static_cast<int>(y));
    }
  }

  // The pixels of the case's colour within either picture's box.
  int Count(const std::vector<Rgb>& px, const Case& c, const Shot& s) const {
    const int x0 = std::max(0, std::min(s.box[0][0], s.box[1][0]) - kMargin);
    const int y0 = std::max(0, std::min(s.box[0][1], s.box[1][1]) - kMargin);
    const int x1 = std::min(width, std::max(s.box[0][2], s.box[1][2]) + kMargin);
    const int y1 = std::min(height, std::max(s.box[0][3], s.box[1][3]) + kMargin);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += c.colour(px[static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
    return n;
  }

  Creature* creature = nullptr;
  bool chosen = false;
  int index = 0;
  int32_t castTurn = -1, waitFrom = 0;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  Shot shots[kCaseCount];
};

}  // namespace

TEST(CreatureMiraclesFrame, EachCreatureMiracleShowsItsEffectsColoursAboutTheCreatureAndNotBefore) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-creature-miracles-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  CreatureFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  SetRandomFloatSource(&testsupport::SeededVisuals);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetRandomFloatSource(nullptr);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  TW3DRender::SetClockSource(nullptr);
  ASSERT_EQ(shot.index, kCaseCount) << "not every case drawn (" << shot.frames << " frames)";
  const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT");
  for (int i = 0; i < kCaseCount; ++i) {
    const Case& c = kCases[i];
    const Shot& s = shot.shots[i];
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(s.cast) << "not cast";
    EXPECT_GT(s.spellsAfter, 0) << "the spell ended before the second picture";
    if (keep != nullptr) {
      const std::string stem = std::string(keep) + ".creature" + std::to_string(c.type);
      testsupport::WritePpm(stem + ".before.ppm", shot.width, shot.height, s.before);
      testsupport::WritePpm(stem + ".after.ppm", shot.width, shot.height, s.after);
    }
    if (c.colour == nullptr) continue;
    const int before = shot.Count(s.before, c, s), after = shot.Count(s.after, c, s);
    std::printf("%s pixels: before %d, after %d\n", c.what, before, after);
    EXPECT_GE(after, c.minimum) << c.what << " shows";
    EXPECT_GT(after, 3 * before + c.minimum / 2) << c.what << " was not there before the cast";
  }
}
