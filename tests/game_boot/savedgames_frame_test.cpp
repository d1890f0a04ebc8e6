// The saved-games room in the game's frame: "veldmark -NEWGAME" on the
// world our tools write, headless; after a few turns the player enters the
// temple straight into the saved-games room, and once its camera's flight
// has ended a click on an empty slot's picture flies to it and the frame
// shows the slot's empty frame drawn from the frame picture the world
// writer paints (data/citadel/rooms.txt: "frames d8b040 802020 283038 14"):
// the good frame's gold border round its dark inside, the neutral player's
// half of the picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/temple/innercamera.h"
#include "game/temple/savedgamesroom.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFramesInside = 10000;
// The good frame's colour, the local player starting neutral.
const std::array<Rgb, 1> kGoodFrame = {Hex(0xd8b040)};

std::vector<uint16_t> ReadBack() {
  std::vector<uint16_t> out;
  platform::d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return out;
  device->ReadBackTarget();
  const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
  const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
  out.resize(static_cast<size_t>(back->Width()) * back->Height());
  for (int y = 0; y < back->Height(); ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * back->PitchBytes());
    for (int x = 0; x < back->Width(); ++x) out[static_cast<size_t>(y) * back->Width() + x] = row[x];
  }
  return out;
}

long Count(const std::vector<uint16_t>& px) {
  long n = 0;
  for (uint16_t p : px) n += IsLit(Widen565(p), kGoodFrame) ? 1 : 0;
  return n;
}

class SavedGamesFrames : public GameObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 12000) TWWin::RequestClose();  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      game.EnterTemple(kTempleSavedGamesRoom, true);
      stage = 1;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    auto* room = dynamic_cast<SavedGamesRoom*>(&game.interior.RoomAt(kTempleSavedGamesRoom));
    InnerCamera* camera = room != nullptr ? room->Camera() : nullptr;
    // The flights run by the renderer's clock, so the waits are long in
    // frames. First the room's opening flight, then the click on slot 4's
    // empty picture and the flight up to it.
    if (stage == 1) {
      if (camera != nullptr && camera->state == InnerCamera::kPath && ++framesInside < kMostFramesInside) return;
      if (room != nullptr) room->PictureClick(kSlot);
      stage = 2;
      framesInside = 0;
      return;
    }
    if (stage != 2) return;
    if (room != nullptr && room->Focus() < 1.0f && ++framesInside < kMostFramesInside) return;
    if (settle-- > 0) return;
    roomCurrent = game.interior.CurrentRoom() == kTempleSavedGamesRoom;
    if (room != nullptr) {
      hasFrame = room->EmptyFrame() != nullptr;
      focus = room->Focus();
    }
    width = TWWin::Screen().BackSurface() != nullptr ? TWWin::Screen().BackSurface()->Width() : 0;
    height = TWWin::Screen().BackSurface() != nullptr ? TWWin::Screen().BackSurface()->Height() : 0;
    inside = ReadBack();
    game.LeaveTemple();
    stage = 3;
    TWWin::RequestClose();
  }

  static constexpr int32_t kSlot = 4;
  float focus = 0.0f;
  int frames = 0, stage = 0, framesInside = 0, settle = 2;
  bool roomCurrent = false, hasFrame = false;
  int width = 0, height = 0;
  std::vector<uint16_t> inside;
};

TEST(SavedGamesFrame, TheEmptySlotsShowTheGoodFrameOfTheFramePicture) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-savedgames-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  SavedGamesFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&testsupport::CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.stage, 3) << "the frames did not run (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.inside.empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    testsupport::WritePpm(std::string(keep) + ".savedgames.ppm", shot.width, shot.height, shot.inside);
  EXPECT_TRUE(shot.roomCurrent);
  EXPECT_TRUE(shot.hasFrame);
  EXPECT_FLOAT_EQ(shot.focus, 1.0f) << "the camera is at the picture";
  // The camera looks at the picture's middle: the frame's dark inside at
  // the screen's centre, and going out from it every way the good frame's
  // gold border (its evil half's red would be the other lean) before the
  // room's wall.
  const auto pixel = [&](int x, int y) { return Widen565(shot.inside[static_cast<size_t>(y) * shot.width + x]); };
  const std::array<Rgb, 1> inside = {Hex(0x283038)};
  const int cx = shot.width / 2, cy = shot.height / 2;
  ASSERT_TRUE(IsLit(pixel(cx, cy), inside)) << "the frame's inside at the centre";
  const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& step : steps) {
    int x = cx, y = cy;
    while (x > 0 && x < shot.width - 1 && y > 0 && y < shot.height - 1 && IsLit(pixel(x, y), inside))
      x += step[0], y += step[1];
    // The filtered texture blends a pixel or two where inside meets border.
    for (int blend = 0; blend < 2 && !IsLit(pixel(x, y), kGoodFrame); ++blend) x += step[0], y += step[1];
    int border = 0;
    while (x > 0 && x < shot.width - 1 && y > 0 && y < shot.height - 1 && IsLit(pixel(x, y), kGoodFrame))
      x += step[0], y += step[1], ++border;
    std::printf("step %d %d: the gold border %d pixels wide at %d %d\n", step[0], step[1], border, x, y);
    EXPECT_GE(border, 3) << "the good frame's border, step " << step[0] << " " << step[1];
  }
  const long gold = Count(shot.inside);
  EXPECT_GT(gold, static_cast<long>(shot.inside.size()) / 200) << "the empty frames are drawn from the frame picture";
}

}  // namespace
