// The second village's football pitch on screen: "veldmark -NEWGAME" on the
// world our tools write, headless; the village's grown-ups are sent to the
// pitch as its visitors (the referee, then a team), and once they stand on
// it the camera looks down on the pitch over the referee and two pictures of
// the same moment are read back, as the game draws it and with the things'
// display pass off. The pitch's turf, lines and goals show where the bare
// land shows without it, and its players show on it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/state/gamestate.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"

namespace {

constexpr int kTurns = 20;
constexpr float kUnit = 10.0f / 65536.0f;

// The pitch mesh's turf and its white lines and goals, and the villagers'
// coat (data/world/meshes.txt).
const std::array<Rgb, 2> kTurf = {Hex(0x4f9e3a), Hex(0x5fb447)};
const std::array<Rgb, 1> kLines = {Hex(0xeeeae0)};
const std::array<Rgb, 1> kCoat = {Hex(0x3a5a8a)};
const std::array<Rgb, 1> kSkin = {Hex(0xd9a07a)};

class PitchFrames : public testsupport::CloseUpFrames {
 public:
  PitchFrames() : CloseUpFrames(kTurns, 0.0f, TW3DVector{0.0f, 20.0f, -17.0f}) {}
  Living* Choose(GGame& game) override {
    Town* town = game.State().people.FindTown(2);
    pitch = town != nullptr ? dynamic_cast<Football*>(town->footballPitch) : nullptr;
    if (pitch == nullptr) return nullptr;
    if (!sent) {
      for (Villager* v : town->Villagers())
        if (v->GetAge() >= 15 && pitch->AddVisitor(v) == 1) ++visitors;
      sent = true;
    }
    if (pitch->referee == nullptr) return nullptr;
    // Every visitor on the turf (within its half length and half width).
    for (Villager* v : town->Villagers()) {
      if (v->stateThing[4] != pitch) continue;
      const float dx = static_cast<float>(v->position.x - pitch->position.x) * kUnit;
      const float dz = static_cast<float>(v->position.z - pitch->position.z) * kUnit;
      if (dx < -15.0f || dx > 15.0f || dz < -9.0f || dz > 9.0f || v->IsMoving()) return nullptr;
    }
    townNumber = town->number;
    return pitch->referee;
  }
  Football* pitch = nullptr;
  bool sent = false;
  int visitors = 0;
};

TEST(PitchFrame, TheSecondVillagesPitchAndItsPlayersShowWhereTheBareLandShowsWithoutThem) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-pitch-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  PitchFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&testsupport::CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_GE(shot.visitors, 3) << "the village's grown-ups did not come to the pitch";
  ASSERT_EQ(shot.phase, 2) << "no two frames with the players on the pitch (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.with.empty()) << "no renderer";
  EXPECT_EQ(shot.townNumber, 2);
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".pitch.with.ppm", shot.width, shot.height, shot.with);
    testsupport::WritePpm(std::string(keep) + ".pitch.without.ppm", shot.width, shot.height, shot.without);
  }
  // Below the horizon, where the camera looks down on the pitch. Changed
  // pixels are the things' (the pitch and the players on it).
  long changed = 0, turf = 0, lines = 0, coats = 0, skin = 0;
  for (int y = shot.height / 4; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      const Rgb with = Widen565(shot.with[i]);
      const bool differs = shot.with[i] != shot.without[i];
      changed += differs ? 1 : 0;
      turf += differs && IsLit(with, kTurf) ? 1 : 0;
      lines += differs && IsLit(with, kLines) ? 1 : 0;
      coats += differs && IsLit(with, kCoat) ? 1 : 0;
      skin += differs && IsLit(with, kSkin) ? 1 : 0;
    }
  }
  std::printf("pitch picture: %ld pixels changed by the things: turf %ld, lines %ld, coats %ld, faces %ld\n", changed,
              turf, lines, coats, skin);
  const long area = static_cast<long>(shot.width) * shot.height;
  EXPECT_GE(turf, area / 6) << "the pitch's turf where the bare land was";
  // The bare land's grey rock is close to a shaded white: only the changed
  // pixels count.
  EXPECT_GE(lines, 1500) << "its white lines and goals";
  EXPECT_GE(coats, 150) << "its players' coats";
  EXPECT_GE(skin, 30) << "and faces";
}

}  // namespace
