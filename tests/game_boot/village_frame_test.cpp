// The villages on screen: "veldmark -NEWGAME" on the world our tools write,
// headless, 100 turns, then the same moment drawn from five fixed views (over
// the village of player one's, the dead wood on the western slope, player
// two's village, the village nobody owns and the grove of living trees),
// each once as the game draws it and once with the things' display pass
// switched off. Where the two pictures differ inside the land's outline,
// the pixels must be the buildings' and the trees' own colours, lit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "game/world/display/objectdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/things/object.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace fs = std::filesystem;

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 100;

// The colours data/world/meshes.txt gives the villages' buildings (walls,
// roofs, doors, grave stones, the shrine's, tower's, market's, gate's,
// wonder's and temple's; not the well's stone, which is the rocks' colour), the dead wood (trunks and stumps) and the living trees
// (broadleaf, birch, pine and cypress: trunks and leaves).
const std::array<Rgb, 22> kBuildingColours = {
    Hex(0xcbb88c), Hex(0xa9863a), Hex(0xdccca4), Hex(0xa8402e), Hex(0x6b4a2b), Hex(0xd6c49c),
    Hex(0x8e6a36), Hex(0xe6dcc0), Hex(0x8a3324), Hex(0xb35a3a), Hex(0x5b4a3a), Hex(0xcdbf9a),
    Hex(0x7a5a36), Hex(0x7a746a), Hex(0xd0c4a4), Hex(0xece6d2), Hex(0xc9a640), Hex(0xc8bc98),
    Hex(0xd8b060), Hex(0xe0b84a), Hex(0xecece4), Hex(0xe4e0d0)};
const std::array<Rgb, 2> kTreeColours = {Hex(0x5e4a34), Hex(0x6a5238)};
const std::array<Rgb, 8> kLivingTreeColours = {Hex(0x6b4a2b), Hex(0x2f6b2a), Hex(0xd8d2c0), Hex(0x5f9a3a),
                                               Hex(0x5a3d22), Hex(0x1f4f2a), Hex(0x245a30), Hex(0x2a5a2e)};

float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

// The views: each a place looked at and where the eye stands.
struct View {
  float lookX, lookZ, eyeX, eyeZ, eyeUp;
};
enum ViewIndex { kVillage, kWood, kNorse, kGreek, kGrove, kViewCount };
constexpr std::array<View, kViewCount> kViews = {{
    {2375.0f, 2240.0f, 2380.0f, 2150.0f, 55.0f},  // player one's village
    {2285.0f, 2430.0f, 2300.0f, 2360.0f, 30.0f},  // the dead wood
    {2760.0f, 2560.0f, 2765.0f, 2470.0f, 55.0f},  // player two's village
    {2480.0f, 2520.0f, 2485.0f, 2430.0f, 55.0f},  // the village nobody owns
    {2598.0f, 2712.0f, 2600.0f, 2590.0f, 45.0f},  // the grove of living trees
}};
constexpr int kPhases = 2 * kViewCount;

struct Picture {
  std::vector<uint16_t> with, without;
  std::vector<uint8_t> onLand;  // the pixel's view ray meets a land cell
};

class VillageFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& /*game*/) override {
    if (!frozen) g_now += 100;  // a turn a frame, until the pictures
    ++frames;
    if (frames > 5000) TWWin::RequestClose();  // never hang
    const View& v = kViews[static_cast<std::size_t>(std::min(phase / 2, kViewCount - 1))];
    const TW3DVector look{v.lookX, GroundAt(v.lookX, v.lookZ), v.lookZ};
    const TW3DVector eye{v.eyeX, look.y + v.eyeUp, v.eyeZ};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }
  void OnFrameDrawn(GGame& game) override {
    if (phase == kPhases || game.State().data.gameTurn < kTurns) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = kPhases;
      TWWin::RequestClose();
      return;
    }
    // The frame after a camera move is the first drawn from the new view.
    if (settle > 0) {
      --settle;
      return;
    }
    frozen = true;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    Picture& pic = pictures[phase / 2];
    std::vector<uint16_t>& out = phase % 2 == 0 ? pic.with : pic.without;
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (phase == 0) turn = game.State().data.gameTurn;
    if (phase % 2 == 0) {
      Landscape::SetObjectDisplayUpdate(nullptr);
    } else {
      MarkLand(pic);
      Landscape::SetObjectDisplayUpdate(&ObjectDisplay::Update);
      settle = 2;
    }
    if (++phase == kPhases) TWWin::RequestClose();
  }

  // The land's outline on the screen, where the two pictures differ: the
  // pixel's view ray comes down onto a map cell of the island above the sea.
  void MarkLand(Picture& pic) const {
    const TW3DVector e = TW3DCamera::Get().eye;
    pic.onLand.assign(pic.with.size(), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        if (pic.with[i] == pic.without[i]) continue;
        TW3DVector p;
        TW3DCamera::ScreenToWorldRay(x, y, p, 0.0f);
        const float dx = p.x - e.x, dy = p.y - e.y, dz = p.z - e.z;
        const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (dy >= 0 || len <= 0) continue;
        // March down the ray until it passes under the ground.
        for (float d = 0.5f; d < 3000.0f; d += std::max(0.25f, d * 0.005f)) {
          const float wx = e.x + dx / len * d, wy = e.y + dy / len * d, wz = e.z + dz / len * d;
          if (wx < 0 || wz < 0 || wx >= 5120 || wz >= 5120) break;
          const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(static_cast<int>(wx / 10), static_cast<int>(wz / 10));
          const float ground = c != nullptr ? GroundAt(wx, wz) : 0.0f;
          if (wy <= ground) {
            pic.onLand[i] = c != nullptr && ground > 0.0f;
            break;
          }
        }
      }
  }

  int frames = 0, phase = 0, settle = 0;
  bool frozen = false;
  int32_t turn = 0;
  int width = 0, height = 0;
  std::array<Picture, kViewCount> pictures;
};

struct Tally {
  // building: a building's colour no tree has (walls, roofs, grave stones);
  // tree: the dead wood's; living: a living tree's that no building has;
  // anyBuilding: a building's colour, shared with the dead wood's browns or not
  long changed = 0, changedOffLand = 0, building = 0, tree = 0, living = 0, anyBuilding = 0;
};

Tally Count(const Picture& pic) {
  Tally t;
  for (std::size_t i = 0; i < pic.with.size(); ++i) {
    if (pic.with[i] == pic.without[i]) continue;
    ++t.changed;
    if (!pic.onLand[i]) {
      ++t.changedOffLand;
      continue;
    }
    const Rgb c = Widen565(pic.with[i]);
    const bool tree = IsLit(c, kTreeColours);
    const bool anyBuilding = IsLit(c, kBuildingColours);
    const bool building = !tree && anyBuilding;
    t.anyBuilding += anyBuilding;
    t.building += building;
    t.tree += tree;
    t.living += !tree && !building && IsLit(c, kLivingTreeColours);
  }
  return t;
}

TEST(VillageFrame, NewGameShowsTheVillageAndTreesOnTheIslandAfterAHundredTurns) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-village-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  VillageFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, kPhases) << "not every view's two frames after " << kTurns << " turns (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.pictures[0].with.empty()) << "no renderer";
  EXPECT_GE(shot.turn, kTurns);
  const char* const names[kViewCount] = {"village", "wood", "norse", "greek", "grove"};
  std::array<Tally, kViewCount> tallies;
  for (int v = 0; v < kViewCount; ++v) {
    const Picture& pic = shot.pictures[static_cast<std::size_t>(v)];
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + "." + names[v] + ".ppm", shot.width, shot.height, pic.with);
    const Tally& t = tallies[static_cast<std::size_t>(v)] = Count(pic);
    std::printf("%s: changed %ld (off land %ld), building %ld, dead wood %ld, living trees %ld\n", names[v], t.changed,
                t.changedOffLand, t.building, t.tree, t.living);
    // Nothing the things draw falls outside the land's outline.
    EXPECT_LE(t.changedOffLand, t.changed / 100) << names[v];
  }
  // Each village's buildings stand on the land, drawn in their own colours
  // (no dead wood stands there: their shaded browns may match its browns).
  for (const int v : {kVillage, kNorse, kGreek}) {
    const Tally& t = tallies[static_cast<std::size_t>(v)];
    EXPECT_GE(t.building, 400) << names[v];
    EXPECT_GE(t.anyBuilding, t.changed / 2) << names[v];
  }
  EXPECT_GE(tallies[static_cast<std::size_t>(kVillage)].building, tallies[static_cast<std::size_t>(kVillage)].changed / 2);
  const Tally& wood = tallies[static_cast<std::size_t>(kWood)];
  EXPECT_LE(wood.building, wood.changed / 10) << "the dead wood drawn in building colours";
  // The dead trees and stumps, in their wood's browns.
  EXPECT_GE(wood.tree, 100);
  EXPECT_GE(wood.tree, wood.changed / 2);
  // The grove's living trees, in their trunks' and leaves' colours.
  const Tally& grove = tallies[static_cast<std::size_t>(kGrove)];
  EXPECT_GE(grove.living, 400);
  EXPECT_GE(grove.living, grove.changed / 2);
  EXPECT_LE(grove.building, grove.changed / 10) << "the grove drawn in building colours";
}

}  // namespace
