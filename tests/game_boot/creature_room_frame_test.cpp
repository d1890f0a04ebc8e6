// The creature room in the game's frame: "veldmark -NEWGAME" on the world
// our tools write, headless; the creature is taught the fireball wholly,
// then the player enters the temple at the hub and goes on into the
// creature room. The creature's body stands on the room's floor between
// its places (data/citadel/rooms.txt, the movement line) and shows there;
// over the fire's place, where nothing stands, only the room shows. The
// default land's creature (its alignment 0 at the start: each belt row at
// level 17) earns white, yellow and blue belts at grade 4 and a green one
// at grade 2 in both rows, and no red one; its best miracle stands on the
// first plinth, and no second one on the next. The camera is held at each
// place in turn, looking from the room: an earned belt shows in its colour
// (its belt line) over its control, the plinth's seed in the seed mesh's
// gold above it; where nothing is earned neither shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/temple/creatureroom.h"
#include "game/temple/innercamera.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturescript.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/object/object.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFrames = 4000;
// Half the side of the square looked at round a belt's place, in pixels;
// half the width of the column looked at over a plinth (its seed turns
// above it).
constexpr int kReach = 10, kColumn = 60;
// The room's own colours ("shell 40 30 a08060 504030"), and the fire's
// place ("movement": its second point), where nothing is drawn; half the
// height of the window looked at over a place, in pixels.
const std::array<Rgb, 2> kRoomShell = {Hex(0xa08060), Hex(0x504030)};
constexpr TW3DVector kFirePlace{108.0f, 0.0f, -128.0f};
constexpr int kBodyReach = 40;
// The least top channel of a seed's lit gold.
constexpr int kBright = 140;
// The miracle the creature is taught before the visit: the fireball, whose
// seed is the default world's gold seed mesh.
constexpr int32_t kTaughtMagic = 1;

struct TrophyLook {
  const char* name;
  int32_t subMesh;
  uint32_t rgb;  // its belt line's colour, or the seed mesh's
  bool shown;
  bool plinth;
};
constexpr TrophyLook kLooks[] = {
    {"row A yellow belt", CreatureRoom::kBeltRowA + 1, 0xe8c020, true, false},
    {"row B blue belt", CreatureRoom::kBeltRowB + 2, 0x2858d0, true, false},
    {"row A red belt", CreatureRoom::kBeltRowA + 4, 0xd02820, false, false},
    {"first plinth", CreatureRoom::kPlinthSubMeshes[0], 0xe8d060, true, true},
    {"second plinth", CreatureRoom::kPlinthSubMeshes[1], 0xe8d060, false, true},
};

struct Seen {
  bool focused = false, onScreen = false;
  long coloured = 0, looked = 0;
};

class BeltVisits : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 30000) Finish(game);  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      // The creature has learnt one miracle wholly: the first plinth's.
      if (GPlayer* local = game.GetLocalPlayer(); local != nullptr && local->creature != nullptr)
        taught = CreatureScriptSetKnown(*local->creature, 1, kTaughtMagic, true);
      game.EnterTemple(kTempleHub, true);
      stage = 1;
    } else if (stage == 1 && ++waited == 3) {
      // The creature room opens once the hub has been seen.
      game.EnterTemple(kTempleCreatureRoom, true);
      entered = game.interior.CurrentRoom() == kTempleCreatureRoom;

      stage = 2;
      waited = 0;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    auto* room = dynamic_cast<CreatureRoom*>(&game.interior.RoomAt(kTempleCreatureRoom));
    InnerCamera* camera = room != nullptr ? room->Camera() : nullptr;
    if (stage < 2) return;
    if (room == nullptr || camera == nullptr || ++waited > kMostFrames) {
      Finish(game);
      return;
    }
    if (stage == 2) {
      // The opening flight and the fade in first, then the camera looks
      // about freely.
      if (camera->state != InnerCamera::kFreeLook || game.interior.Fade().level > 0.0f || waited < 10) return;
      iconsDrawn = room->IconsDrawn();
      plinthsDrawn = room->PlinthsDrawn();
      creatureDrawn = room->CreatureDrawn();
      creatureAt = room->CreatureAt();
      LookAtPlace(*camera, creatureAt);
      stage = 6, waited = 0;
    } else if (stage == 6 || stage == 7) {
      // The creature's place, then the fire's, each seen from the room.
      if (waited < 3) return;
      const bool body = stage == 6;
      CountOverPlace(body ? creatureAt : kFirePlace, body ? &bodyPixels : &firePixels, body ? &bodySeen : &fireSeen);
      if (body) {
        LookAtPlace(*camera, kFirePlace);
        stage = 7, waited = 0;
      } else {
        LookAt(*room, *camera, kLooks[visit].subMesh);
        stage = 3, waited = 0;
      }
    } else if (stage == 3) {
      if (waited < 3) return;
      Look(*room, visit);
      if (++visit == std::size(kLooks)) {
        Finish(game);
        return;
      }
      LookAt(*room, *camera, kLooks[visit].subMesh);
      waited = 0;
    }
  }

  // The camera put 8 units into the room from the control, looking at it,
  // as the free look holds it.
  static void LookAt(CreatureRoom& room, InnerCamera& camera, int32_t subMesh) {
    const TempleSubMeshEntry* entry = room.Scene().SubMeshes().Find(subMesh);
    if (entry == nullptr) return;
    const float* m = entry->matrix.m;
    // The control's first axis points out of the wall.
    const float at[3] = {m[9], m[10], m[11]};
    const float eye[3] = {m[9] - 8.0f * m[0], m[10] - 8.0f * m[1], m[11] - 8.0f * m[2]};
    for (int i = 0; i < 3; ++i) {
      camera.eye[i].Reset(eye[i]);
      camera.target[i].Reset(at[i]);
    }
  }

  // The camera 10 units off a place on the floor, looking at a point 2
  // units over it.
  static void LookAtPlace(InnerCamera& camera, const TW3DVector& at) {
    const float eye[3] = {at.x + 7.0f, at.y + 5.0f, at.z + 7.0f}, target[3] = {at.x, at.y + 2.0f, at.z};
    for (int i = 0; i < 3; ++i) {
      camera.eye[i].Reset(eye[i]);
      camera.target[i].Reset(target[i]);
    }
  }

  // The pixels over a place that are neither the room's wall nor its floor.
  void CountOverPlace(const TW3DVector& at, long* body, bool* inView) {
    const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (px.empty() || back == nullptr) return;
    const int width = back->Width(), height = back->Height();
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + ".creature-place" + std::to_string(stage) + ".ppm", width, height, px);
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    *inView = TW3DCamera::ProjectToScreen(at, &x, &y, &depth) != 0 && depth > 0.0f && x >= kBodyReach &&
              x < width - kBodyReach && y >= 2 * kBodyReach && y < height;
    if (!*inView) return;
    for (int j = y - 2 * kBodyReach; j < y; ++j)
      for (int i = x - kBodyReach; i <= x + kBodyReach; ++i) {
        const Rgb p = Widen565(px[static_cast<size_t>(j) * width + i]);
        *body += IsLit(p, kRoomShell) ? 0 : 1;
      }
  }

  // The pixels round the trophy's place that are its colour.
  void Look(CreatureRoom& room, size_t k) {
    Seen& s = seen[k];
    s.focused = true;
    const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (px.empty() || back == nullptr) return;
    const int width = back->Width(), height = back->Height();
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + ".creature-trophy" + std::to_string(k) + ".ppm", width, height, px);
    const TempleSubMeshEntry* entry = room.Scene().SubMeshes().Find(kLooks[k].subMesh);
    if (entry == nullptr) return;
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    const TW3DVector at{entry->matrix.m[9], entry->matrix.m[10], entry->matrix.m[11]};
    const int reach = kLooks[k].plinth ? kColumn : kReach;
    s.onScreen = TW3DCamera::ProjectToScreen(at, &x, &y, &depth) != 0 && depth > 0.0f && x >= reach &&
                 y >= kReach && x < width - reach && y < height - kReach;
    if (!s.onScreen) return;
    // A belt round its place; a plinth's seed anywhere up its column.
    const int top = kLooks[k].plinth ? 0 : y - kReach, bottom = kLooks[k].plinth ? y : y + kReach;
    const std::array<Rgb, 1> colour = {Hex(kLooks[k].rgb)};
    for (int j = top; j <= bottom; ++j)
      for (int i = x - reach; i <= x + reach; ++i) {
        ++s.looked;
        // A seed's gold bright as well: the room's dim browns scale to it.
        const Rgb p = Widen565(px[static_cast<size_t>(j) * width + i]);
        const bool bright = !kLooks[k].plinth || std::max({p.r, p.g, p.b}) >= kBright;
        s.coloured += IsLit(p, colour) && bright ? 1 : 0;
      }
  }

  void Finish(GGame& game) {
    if (stage == 5) return;
    stage = 5;
    game.LeaveTemple();
    TWWin::RequestClose();
  }

  int frames = 0, stage = 0, waited = 0;
  bool entered = false;
  int32_t iconsDrawn = 0, plinthsDrawn = 0;
  bool creatureDrawn = false, bodySeen = false, fireSeen = false;
  TW3DVector creatureAt{};
  long bodyPixels = 0, firePixels = 0;
  bool taught = false;
  size_t visit = 0;
  std::array<Seen, std::size(kLooks)> seen{};
};

TEST(CreatureRoomFrame, EarnedBeltsAndTheBestMiracleShowAtTheirPlacesAndNothingWhereNoneIsEarned) {
  BeltVisits visits;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-creature-room-frame", &visits));

  ASSERT_TRUE(visits.taught);
  // The creature's body stands between the room's places, on its floor,
  // and shows there; over the empty fire's place only the room shows.
  EXPECT_TRUE(visits.creatureDrawn);
  EXPECT_GE(visits.creatureAt.x, 116.0f);
  EXPECT_LE(visits.creatureAt.x, 124.0f);
  EXPECT_FLOAT_EQ(visits.creatureAt.y, 0.0f);
  std::printf("creature at %.2f %.2f %.2f: %ld pixels of its body; %ld over the fire's place\n", visits.creatureAt.x,
              visits.creatureAt.y, visits.creatureAt.z, visits.bodyPixels, visits.firePixels);
  ASSERT_TRUE(visits.bodySeen && visits.fireSeen) << "both places in the rest view";
  EXPECT_GE(visits.bodyPixels, 200) << "the body over its place";
  EXPECT_LE(visits.firePixels, 20) << "nothing over the fire's place";
  ASSERT_TRUE(visits.entered) << "the creature room opens after the hub";
  ASSERT_EQ(visits.visit, std::size(kLooks)) << "the frames did not run (" << visits.frames << " frames)";
  // Three belts earned in each row and a fourth at grade 2, and the whole
  // miracle's medal (the average over every miracle earns none); its seed
  // on one plinth.
  EXPECT_EQ(visits.iconsDrawn, 9);
  EXPECT_EQ(visits.plinthsDrawn, 1);
  for (size_t k = 0; k < std::size(kLooks); ++k) {
    const TrophyLook& b = kLooks[k];
    const Seen& s = visits.seen[k];
    SCOPED_TRACE(b.name);
    std::printf("%s: %ld of %ld pixels in its colour\n", b.name, s.coloured, s.looked);
    ASSERT_TRUE(s.focused);
    ASSERT_TRUE(s.onScreen) << "the camera looks at the trophy's place";
    if (!b.shown) EXPECT_LT(s.coloured, s.looked / 100 + 1) << "nothing shown";
    else if (b.plinth) EXPECT_GE(s.coloured, 20) << "the seed over its plinth";
    else EXPECT_GE(s.coloured, s.looked / 4) << "the belt over its control";
  }
}

}  // namespace
