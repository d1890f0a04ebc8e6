// A scaffold on screen, then its building: "veldmark -NEWGAME" on the world
// our tools write, headless; after 20 turns a scaffold of five units is set
// down beside player two's planned house (as the hand would carry one
// there), the camera sits over it and two pictures of the same moment are read back
// (the game's, and one with the things' display pass off). Then the
// scaffold is committed to a house at its place and the house is finished;
// once the turns have taken the scaffold away, two more pictures. The logs' colours show where the scaffold stands and are gone
// from the second pair, where the house's colours show instead.
// The pictures are the same on every run: the engine's clock (whose frame
// step sinks a wood heap into the ground) steps with the game's.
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
#include "game/camera/gcamera.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/state/gamestate.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/people/town.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/thinglists.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 20;
// The logs' colours (data/world/meshes.txt: the scaffold's shape).
const std::array<Rgb, 2> kLogs = {Hex(0x7a5a36), Hex(0x6b4a2b)};
// The house's walls and roof.
const std::array<Rgb, 2> kHouse = {Hex(0xdccca4), Hex(0xa8402e)};

// The engine's clock, held from where it stood when the game's first frame
// began.
int32_t g_engine = 0;
bool g_engineHeld = false;
int32_t FakeEngineClock() { return g_engine; }

// Beside player two's planned house (data/world/Land2.txt).
const MapCoords kBesideThePlan(static_cast<int32_t>(2820.0 * 6553.6), static_cast<int32_t>(2530.0 * 6553.6));

Town* PlayerTwosTown(GGame& game) {
  for (Town* t : game.State().people.towns)
    if (t->number == 2) return t;
  return nullptr;
}

class ScaffoldFrames : public testsupport::FrameTestObserver {
 public:
  struct Pair {
    std::vector<uint16_t> with, without;
  };

  void OnFrame(GGame& game) override {
    if (!g_engineHeld) {
      g_engine = TW3DRender::EngineClock();
      TW3DRender::SetClockSource(&FakeEngineClock);
      g_engineHeld = true;
    }
    if (!frozen) {
      testsupport::CloseUpClock() += 100;
      g_engine += 100;
    }
    if (++frames > 8000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns) return;
    if (scaffold == nullptr && stage == 0) {
      scaffold = Scaffold::Create(kBesideThePlan, &ScaffoldInfoTable()[0], PlayerTwosTown(game), nullptr, 1.57f,
                                  Scaffold::ScaleForUnits(5));
      if (scaffold == nullptr) return;
      scaffold->position.ToWorld(&at);
    }
    if (stage == 1 && !committed) Build(game);
    if (stage == 1 && committed && !frozen && game.State().data.gameTurn >= builtTurn + 3) {
      scaffoldGone = !IsLiveScaffold();
      frozen = true;
      settle = 3;
    }
    const TW3DVector look{at.x, at.y + 2.0f, at.z};
    const TW3DVector eye{at.x + 6.0f, at.y + 9.0f, at.z - 15.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage >= 2 || at.x == 0.0f || game.State().data.gameTurn < kTurns) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    if (stage == 0) frozen = true;
    if (!frozen) return;
    if (settle > 0) {
      --settle;
      return;
    }
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    Pair& pair = stage == 0 ? before : after;
    std::vector<uint16_t>& out = !withDone ? pair.with : pair.without;
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (!withDone) {
      withDone = true;
      Landscape::SetObjectDisplayUpdate(nullptr);
      settle = 2;
      return;
    }
    Landscape::SetObjectDisplayUpdate(&ObjectDisplay::Update);
    withDone = false;
    if (++stage == 1) {
      frozen = false;  // the turns go on while the house goes up
    } else {
      TWWin::RequestClose();
    }
  }

  // The scaffold's plan becomes player two's planned house, committed where
  // the scaffold stands; the house is finished at once. The village's
  // homeless villager sees to its town's needs as it joins, and its builder
  // may have begun the planned house already: its kind is then the site's.
  void Build(GGame& game) {
    committed = true;
    Town* town = scaffold->FindNearestTown();
    if (town == nullptr || town->number != 2) return;
    const auto isHouse = [](const char* name) { return std::string(name).find("HOUSE") != std::string::npos; };
    GObjectInfo* kind = nullptr;
    for (PlannedMultiMapFixed* p : town->plans)
      if (p != nullptr && isHouse(p->GetName())) kind = p->info;
    for (GameThing* g : town->buildingSites)
      if (auto* site = dynamic_cast<BuildingSite*>(g); kind == nullptr && site != nullptr)
        if (MultiMapFixed* begun = site->GetBuilding(); begun != nullptr && isHouse(begun->GetName())) kind = begun->info;
    if (kind == nullptr) return;
    scaffold->nextPlan = PlannedAbode::Create(scaffold->position, dynamic_cast<GAbodeInfo*>(kind), nullptr,
                                              scaffold->GetAngle(), 1.0f);
    scaffold->ChoosePlans();
    if (!scaffold->Commit(nullptr, true) || scaffold->buildingSite == nullptr) return;
    house = scaffold->buildingSite->GetBuilding();
    if (house == nullptr) return;
    house->SetBuildProgress(1.0f);
    builtTurn = game.State().data.gameTurn;
  }

  bool IsLiveScaffold() const {
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      if (n->thing == scaffold && (n->thing->flags & kThingRemoved) == 0) return true;
    return false;
  }

  int frames = 0, stage = 0, settle = 3;
  bool frozen = false, withDone = false, committed = false, scaffoldGone = false;
  int32_t builtTurn = 1 << 30;
  Scaffold* scaffold = nullptr;
  MultiMapFixed* house = nullptr;
  TW3DVector at{0.0f, 0.0f, 0.0f};
  int width = 0, height = 0;
  Pair before, after;
};

// The pixels of the middle of the picture lit in the colours and in none
// of the others (a shaded wall is not logs); with a mask, only those where
// the mask picture is lit so too (where the scaffold's logs showed).
template <class Colours, class Others>
long Count(const ScaffoldFrames& shot, const std::vector<uint16_t>& px, const Colours& colours, const Others& others,
           const std::vector<uint16_t>* mask = nullptr) {
  long n = 0;
  for (int y = shot.height / 5; y < shot.height * 4 / 5; ++y)
    for (int x = shot.width / 5; x < shot.width * 4 / 5; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      const auto lit = [&](uint16_t v) {
        const Rgb c = Widen565(v);
        return IsLit(c, colours) && !IsLit(c, others);
      };
      n += lit(px[i]) && (mask == nullptr || lit((*mask)[i])) ? 1 : 0;
    }
  return n;
}

TEST(ScaffoldFrame, TheScaffoldShowsWhereItStandsAndItsFinishedHouseShowsThereInstead) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-scaffold-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  ScaffoldFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&testsupport::CloseUpTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  TW3DRender::SetClockSource(nullptr);
  g_engineHeld = false;
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.stage, 2) << "no four frames (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.before.with.empty()) << "no renderer";
  ASSERT_NE(shot.house, nullptr) << "the scaffold made no house";
  EXPECT_TRUE(shot.scaffoldGone) << "the finished house's scaffold is taken away";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".scaffold.ppm", shot.width, shot.height, shot.before.with);
    testsupport::WritePpm(std::string(keep) + ".house.ppm", shot.width, shot.height, shot.after.with);
  }
  const long logs = Count(shot, shot.before.with, kLogs, kHouse);
  const long logsBare = Count(shot, shot.before.without, kLogs, kHouse);
  const long houseBefore = Count(shot, shot.before.with, kHouse, kLogs);
  // Where the scaffold's logs showed: the village's other brown things (the
  // house's door, a wood heap, a villager's load) come and go beside it.
  const long logsAfter = Count(shot, shot.after.with, kLogs, kHouse, &shot.before.with);
  const long house = Count(shot, shot.after.with, kHouse, kLogs);
  const long houseBare = Count(shot, shot.after.without, kHouse, kLogs);
  std::printf("logs %ld (bare %ld), house before %ld; then logs %ld, house %ld (bare %ld)\n", logs, logsBare,
              houseBefore, logsAfter, house, houseBare);
  EXPECT_GE(logs, 300) << "the scaffold where it stands";
  EXPECT_LE(logsBare, logs / 20);
  EXPECT_LE(houseBefore, house / 20) << "no house there yet";
  EXPECT_GE(house, 300) << "the house where the scaffold stood";
  EXPECT_LE(houseBare, house / 20);
  EXPECT_LE(logsAfter, logs / 10) << "the scaffold is gone";
}

}  // namespace
