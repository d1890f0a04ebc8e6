// The temple's interior in the game's frame: "veldmark -NEWGAME" on the
// world our tools write, headless; after a few turns the player enters the
// temple, the hub's flight runs to its end and the frame shows the hub's
// room mesh (its wall and floor colours, data/citadel/rooms.txt) seen from
// the hub's camera at rest, its pool of water over the floor, with the
// land model in its middle (the island's
// texture, and a click on the relief, the pointer moved and pressed through
// the window's own events, maps to the land point under it and back), the player's temple and creature marked on it by their figures
// in the player's colour; Escape struck in the hub (through the window's
// own key events) leaves the temple, giving the
// camera back to the land, and the single-player game held while inside
// runs again.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/camera/gcamera.h"
#include "game/temple/hubroom.h"
#include "game/temple/innercamera.h"
#include "game/temple/worldroomcamera.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/game_boot/temple_input.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFramesInside = 10000;
// The hub's wall and floor (data/citadel/rooms.txt: "shell 40 30 c8a878 50647c").
const std::array<Rgb, 1> kWall = {Hex(0xc8a878)};
const std::array<Rgb, 1> kFloor = {Hex(0x50647c)};
// A check box shown checked ("part 40a040 TW_CheckBox_Display..._Checked").
const std::array<Rgb, 1> kCheckedBox = {Hex(0x40a040)};

template <class Colours>
long Count(const std::vector<uint16_t>& px, const Colours& colours) {
  long n = 0;
  for (uint16_t p : px) n += IsLit(Widen565(p), colours) ? 1 : 0;
  return n;
}

class TempleFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 12000) TWWin::RequestClose();  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      landEye = TW3DCamera::Get().eye;
      pausedBefore = game.State().IsPaused();
      game.EnterTemple(0, true);
      inside = game.templeState == 1;
      pausedInside = game.State().IsPaused();
      stage = 1;
      framesInside = 0;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    // The fade in from dark over the first frames inside.
    if (stage == 1 && fades.size() < 16) fades.push_back({game.interior.Fade().level, game.interior.Fade().Alpha()});
    InnerCamera* camera = game.interior.RoomAt(kTempleHub).Camera();
    // The hub's flight runs by the renderer's clock: a fast machine draws
    // many more frames of it than a slow one, so the wait is long in frames.
    if (stage == 1 && camera != nullptr && camera->state != InnerCamera::kSettled && ++framesInside < kMostFramesInside)
      return;
    if (stage == 1 && (camera == nullptr || camera->state == InnerCamera::kSettled || framesInside >= kMostFramesInside)) {
      // The hub's flight (6 s) has ended: the hub's camera is free;
      // two more frames let its eye settle.
      if (settle-- > 0) return;
      hubCurrent = game.interior.CurrentRoom() == kTempleHub;
      if (camera != nullptr) cameraState = camera->state;
      templeEye = TW3DCamera::Get().eye;
      temple = testsupport::ReadBackTarget565();
      NoteLandModel(game);
      width = TWWin::Screen().BackSurface() != nullptr ? TWWin::Screen().BackSurface()->Width() : 0;
      height = TWWin::Screen().BackSurface() != nullptr ? TWWin::Screen().BackSurface()->Height() : 0;
      stage = 2;
    } else if (stage == 2) {
      // The pointer pressed and let go over the temple's place on the model,
      // through the window's own mouse events.
      if (onScreen && !input.Click(clickX, clickY)) {
        if (++framesAfter > 200) stage = 4, TWWin::RequestClose();
        return;
      }
      if (onScreen) NoteModelClick(game);
      framesAfter = 0;
      stage = 6;
    } else if (stage == 6) {
      // Escape struck in the hub, through the window, leaves the temple.
      if (!input.Key(testsupport::TempleInput::kEscape)) {
        if (game.templeState == 1 && ++framesAfter > 200) stage = 4, TWWin::RequestClose();
        return;
      }
      escapeTaken = game.templeState == 0;
      stage = 3;
      framesAfter = 0;
    } else if (stage == 3 && ++framesAfter == 5) {
      left = game.templeState == 0;
      pausedAfter = game.State().IsPaused();
      afterEye = TW3DCamera::Get().eye;
      if (GCamera* own = TheCamera()) landCameraEye = own->EyeValue();
      land = testsupport::ReadBackTarget565();
      stage = 5;
      TWWin::RequestClose();
    }
  }

  // The hub's land model: its texture's land pixels, the triangles drawn,
  // and a click on the relief over player one's temple mapped back to the
  // land.
  void NoteLandModel(GGame& game) {
    auto* hub = dynamic_cast<TempleHubRoom*>(&game.interior.RoomAt(kTempleHub));
    const LandModel* model = hub != nullptr ? hub->Model() : nullptr;
    if (model == nullptr) return;
    hasModel = true;
    waterLoaded = hub->WaterLoaded();
    // The floor in the pool (radius 26) and beyond it, straight ahead.
    const auto pixel = [&](const TW3DVector& p, Rgb* out) {
      float fx = 0, fy = 0, depth = 0;
      if (TW3DCamera::ProjectToScreenF(p, &fx, &fy, &depth) != 2) return false;
      const int w = TWWin::Screen().BackSurface()->Width();
      const auto x = static_cast<size_t>(std::lround(fx)), y = static_cast<size_t>(std::lround(fy));
      if (temple.empty() || y * static_cast<size_t>(w) + x >= temple.size()) return false;
      *out = Widen565(temple[y * static_cast<size_t>(w) + x]);
      return true;
    };
    poolSeen = pixel({0, 0.1f, -22}, &poolPixel) && pixel({0, 0, -34}, &floorPixel);
    // A row across the far side of the pool, clear of the land model: its
    // ripples' light and shade, where a flat colour would be one value.
    for (float x = -16.0f; x <= 16.0f; x += 0.5f) {
      Rgb at{};
      if (pixel({x, 0.1f, -22}, &at)) poolRow.push_back(at);
    }
    // The check boxes in view: the checked one of each shown layer in its
    // green at its box's middle, the unchecked one hidden.
    const TempleSubMeshTable& table = hub->Scene().SubMeshes();
    for (const char* name : {"Citadel", "Creature", "MagicActivity", "Influence", "Challenges"}) {
      const TempleSubMeshEntry* e = table.Find(table.IndexOf(std::string("TW_CheckBox_Display") + name + "_Checked"));
      if (e == nullptr) continue;
      TW3DVector c = e->BoxCentre();
      e->matrix.TransformPoint(c);
      Rgb at{};
      if (!pixel(c, &at)) continue;
      ++boxesInView;
      boxesGreen += IsLit(at, kCheckedBox) ? 1 : 0;
    }
    // Each marker whose figure is in view: the pixel halfway up it.
    for (const TempleHubMarker& m : hub->Markers()) {
      if (!hub->MarkerMeshLoaded(m.layer)) continue;
      // The figures stand half a unit tall (their meshes ten units at a
      // twentieth): over them the model shows again.
      Rgb at{}, above{};
      if (!pixel({m.point.x, m.point.y + 0.2f, m.point.z}, &at) ||
          !pixel({m.point.x, m.point.y + 1.2f, m.point.z}, &above))
        continue;
      markerPixels.push_back({m.layer, at, above, Hex(m.colour)});
    }
    triangles = hub->TrianglesDrawn();
    for (uint16_t p : model->Texture()) texturedPixels += p != 0 ? 1 : 0;
    Citadel* own = game.State().temples.Of(0);
    if (own == nullptr || own->heart == nullptr) return;
    own->heart->position.ToWorld(&templeAt);
    const LandModelPoint on = model->MapPoint(templeAt.x, templeAt.z);
    // The temple's marker stands on the model by the temple's place.
    markersDrawn = hub->MarkersDrawn();
    halosDrawn = hub->HalosDrawn();
    for (const TempleHubMarker& m : hub->Markers())
      if (m.layer == WorldRoomDisplayFlags::kTemples) {
        const float dx = m.point.x - on.x, dz = m.point.z - on.z;
        templeMarkerGap = std::min(templeMarkerGap, std::sqrt(dx * dx + dz * dz));
      }
    // The pixel the pointer is then pressed on: the temple's place on the
    // model as the relief draws it, at its height (the press meets the
    // relief under the pointer, not the floor's plane beneath it).
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF({on.x, on.y, on.z}, &fx, &fy, &depth) != 2) return;
    clickX = static_cast<int32_t>(std::lround(fx)), clickY = static_cast<int32_t>(std::lround(fy));
    onScreen = true;
  }

  // The press the hub's camera took from the window's click: on the model
  // (place 1), its point mapped back to the land.
  void NoteModelClick(GGame& game) {
    auto* hub = dynamic_cast<TempleHubRoom*>(&game.interior.RoomAt(kTempleHub));
    const LandModel* model = hub != nullptr ? hub->Model() : nullptr;
    const InnerCamera* camera = hub != nullptr ? hub->Camera() : nullptr;
    if (model == nullptr || camera == nullptr) return;
    pressPlace = camera->press.place;
    const LandModelPoint at{camera->press.point.x, camera->press.point.y, camera->press.point.z};
    model->UnmapPoint(at, &clickedX, &clickedZ);
    clicked = pressPlace == 1;
  }

  bool hasModel = false, clicked = false, waterLoaded = false, poolSeen = false;
  Rgb poolPixel{}, floorPixel{};
  std::vector<Rgb> poolRow;
  int boxesInView = 0, boxesGreen = 0;
  struct MarkerPixel {
    int32_t layer;
    Rgb seen, above, own;
  };
  std::vector<MarkerPixel> markerPixels;
  int32_t triangles = 0, markersDrawn = 0, halosDrawn = 0;
  float templeMarkerGap = 1e9f;
  long texturedPixels = 0;
  TW3DVector templeAt{};
  float clickedX = 0, clickedZ = 0;
  int32_t clickX = 0, clickY = 0, pressPlace = -1;
  bool onScreen = false;
  testsupport::TempleInput input;
  struct FadeSeen {
    float level;
    uint8_t alpha;
  };
  std::vector<FadeSeen> fades;
  int frames = 0, stage = 0, framesInside = 0, framesAfter = 0, settle = 2;
  bool inside = false, hubCurrent = false, left = false, escapeTaken = false;
  bool pausedBefore = true, pausedInside = false, pausedAfter = true;
  int32_t cameraState = -1;
  int width = 0, height = 0;
  TW3DVector landEye{}, templeEye{}, afterEye{}, landCameraEye{};
  std::vector<uint16_t> temple, land;
};

float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(TempleFrame, TheHubsRoomMeshIsDrawnAndLeavingGivesTheCameraBackToTheLand) {
  TempleFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-temple-frame", &shot));

  ASSERT_EQ(shot.stage, 5) << "the frames did not run (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.temple.empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".temple.ppm", shot.width, shot.height, shot.temple);
    testsupport::WritePpm(std::string(keep) + ".land.ppm", shot.width, shot.height, shot.land);
  }
  EXPECT_TRUE(shot.inside);
  EXPECT_TRUE(shot.hubCurrent);
  // Entering fades in from dark: the level falls from 1.2 by the frame's
  // tenth of a second to 0, the screen wholly covered while it is over 1.
  ASSERT_EQ(shot.fades.size(), 16u);
  EXPECT_NEAR(shot.fades.front().level, 1.2f, 1e-4f);
  for (size_t k = 0; k < shot.fades.size(); ++k) {
    SCOPED_TRACE(k);
    const float want = std::max(0.0f, 1.2f - 0.1f * static_cast<float>(k));
    EXPECT_NEAR(shot.fades[k].level, want, 1e-4f);
    if (want > 1.0f + 1e-4f) EXPECT_EQ(shot.fades[k].alpha, 255);
  }
  EXPECT_EQ(shot.fades.back().alpha, 0) << "the fade is over";
  EXPECT_EQ(shot.cameraState, InnerCamera::kSettled) << "the opening flight has ended";
  // The flight blends into the hub view at its resting tilt.
  TW3DVector hubEye, hubTarget;
  WorldRoomCamera::HubView(WorldRoomCamera::kRestTilt, 0.0f, &hubEye, &hubTarget);
  EXPECT_LT(Distance(shot.templeEye, hubEye), 1.0f);
  const long wall = Count(shot.temple, kWall), floor = Count(shot.temple, kFloor);
  const long landFloor = Count(shot.land, kFloor);
  const long total = static_cast<long>(shot.temple.size());
  std::printf("hub wall %ld, floor %ld of %ld pixels; the land's floor-coloured %ld\n", wall, floor, total, landFloor);
  EXPECT_GE(wall, total / 20) << "the hub's wall";
  EXPECT_GE(floor, total / 20) << "the hub's floor";
  EXPECT_GT(floor, 3 * landFloor) << "the floor is the room's, not the land's";
  // The land model: the island's blocks in its texture (a part of the 32 x
  // 32 block map, not all of it), drawn, and a click over the temple maps
  // back to it within one of the model's cells (80 world units).
  ASSERT_TRUE(shot.hasModel) << "the hub has no land model";
  EXPECT_TRUE(shot.waterLoaded) << "the hub has no pool";
  ASSERT_TRUE(shot.poolSeen) << "the pool is not in view";
  std::printf("pool %d %d %d, floor beyond it %d %d %d\n", shot.poolPixel.r, shot.poolPixel.g, shot.poolPixel.b,
              shot.floorPixel.r, shot.floorPixel.g, shot.floorPixel.b);
  EXPECT_TRUE(IsLit(shot.floorPixel, kFloor)) << "the floor beyond the pool";
  EXPECT_FALSE(IsLit(shot.poolPixel, kFloor)) << "the pool's water over the floor";
  // Its blue water under the temple's warm light: still bluer than red, not
  // a grey of the light's.
  EXPECT_GT(shot.poolPixel.b, shot.poolPixel.r) << "the pool is not blue";
  // The ripples' texture on the water: its light and shade across the row.
  ASSERT_GE(shot.poolRow.size(), 32u) << "the pool's row is not in view";
  int darkest = 3 * 255, lightest = 0;
  for (const Rgb& c : shot.poolRow) {
    const int sum = c.r + c.g + c.b;
    darkest = std::min(darkest, sum), lightest = std::max(lightest, sum);
  }
  long red = 0, blue = 0;
  for (const Rgb& c : shot.poolRow) red += c.r, blue += c.b;
  std::printf("the pool's row: darkest %d, lightest %d (r+g+b); red %ld, blue %ld\n", darkest, lightest, red, blue);
  // The floor's blue shows through even a grey pool: the water's own blue
  // is told by the margin.
  EXPECT_GT(blue, 2 * red) << "the pool's row is not blue";
  EXPECT_GE(lightest - darkest, 60) << "the water is one flat colour: its ripples' texture is not drawn";
  std::printf("check boxes in view %d, green %d\n", shot.boxesInView, shot.boxesGreen);
  EXPECT_GT(shot.boxesInView, 0) << "no check box in the hub's view";
  EXPECT_EQ(shot.boxesGreen, shot.boxesInView) << "every layer shown: its checked box at its place";
  EXPECT_GT(shot.texturedPixels, 256L * 256L / 50L);
  EXPECT_LT(shot.texturedPixels, 256L * 256L);
  EXPECT_GT(shot.triangles, 100);
  // Drawn: the island's green over the hub's floor, below the wall's boxes.
  long island = 0;
  for (int y = shot.height / 3; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const Rgb c = Widen565(shot.temple[static_cast<size_t>(y) * shot.width + x]);
      island += c.g > c.r + 40 && c.g > c.b + 40 ? 1 : 0;
    }
  std::printf("the land model's green: %ld pixels\n", island);
  EXPECT_GT(island, total / 50) << "the land model is drawn";
  std::printf("markers drawn: %d, the temple's %.3f from its place on the model\n", shot.markersDrawn,
              shot.templeMarkerGap);
  EXPECT_GT(shot.markersDrawn, 0);
  // Each marker's figure in its colour on the model (the temples' and
  // the creatures' layers both shown by a new game), nothing of it above.
  std::vector<int32_t> layersSeen;
  for (const auto& m : shot.markerPixels) {
    std::printf("marker of layer %d: seen %d %d %d, above it %d %d %d, its own colour %d %d %d\n", m.layer, m.seen.r,
                m.seen.g, m.seen.b, m.above.r, m.above.g, m.above.b, m.own.r, m.own.g, m.own.b);
    const std::array<Rgb, 1> own = {m.own};
    EXPECT_TRUE(IsLit(m.seen, own)) << "the figure of layer " << m.layer;
    EXPECT_FALSE(IsLit(m.above, own)) << "over the figure of layer " << m.layer;
    layersSeen.push_back(m.layer);
  }
  for (const int32_t layer : {WorldRoomDisplayFlags::kTemples, WorldRoomDisplayFlags::kCreatures})
    EXPECT_NE(std::find(layersSeen.begin(), layersSeen.end(), layer), layersSeen.end()) << "no figure of layer " << layer;
  EXPECT_EQ(shot.halosDrawn, shot.markersDrawn) << "a halo under every marker";
  // Within a cell of the model (its whole map cell, at 11 / 1000 of the
  // land's size).
  EXPECT_LT(shot.templeMarkerGap, 0.5f) << "player one's temple has its marker";
  ASSERT_TRUE(shot.onScreen) << "the temple's place on the model is not on screen";
  ASSERT_TRUE(shot.clicked) << "the click at " << shot.clickX << ", " << shot.clickY
                            << " was not taken as a press on the model (place " << shot.pressPlace << ")";
  std::printf("temple at %.1f %.1f, clicked %.1f %.1f\n", shot.templeAt.x, shot.templeAt.z, shot.clickedX,
              shot.clickedZ);
  EXPECT_NEAR(shot.clickedX, shot.templeAt.x, 80.0f);
  EXPECT_NEAR(shot.clickedZ, shot.templeAt.z, 80.0f);
  EXPECT_TRUE(shot.escapeTaken) << "Escape struck in the hub";
  EXPECT_TRUE(shot.left);
  // A single-player game is held while the player is inside, and runs
  // again as it did once the player is out.
  EXPECT_FALSE(shot.pausedBefore);
  EXPECT_TRUE(shot.pausedInside);
  EXPECT_FALSE(shot.pausedAfter);
  EXPECT_GT(Distance(shot.afterEye, {0, 22, 22}), 100.0f) << "the camera is back over the land";
  EXPECT_LT(Distance(shot.afterEye, shot.landCameraEye), 1.0f) << "the engine camera is the land camera's again";
}

}  // namespace

