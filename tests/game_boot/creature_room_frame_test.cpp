// The creature room in the game's frame: "veldmark -NEWGAME" on the world
// our tools write, headless; the creature is taught the fireball wholly,
// then the player enters the temple at the hub, goes back to the land and
// enters again straight into the creature room, whose own camera makes its
// opening flight and then looks about from the flight's end. The
// creature's body stands on the room's floor between its places
// (data/citadel/rooms.txt, the movement line) and shows there; over an
// empty place of the floor only the room shows. The default land's
// creature (its alignment 0 at the start: each belt row at level 17) earns
// white, yellow and blue belts at grade 4 and a green one at grade 2 in
// both rows, and no red one; its best miracle stands on the first plinth,
// and no second one on the next. The room's camera is turned to each place
// in turn, as a drag turns it: an earned belt shows in its colour (its
// belt line) over its control, the plinth's seed in the seed mesh's gold
// above it; where nothing is earned neither shows. Last, a click on the
// creature, through the window's own events, blends the view to the
// creature spot beside it, with the creature panel up and drawn; its
// close button puts the panel away and the view leaves the creature. On
// the way a creature shot is written, and one whose file cannot be made is
// reported and given up while the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/creaturedetailsbox.h"
#include "game/boot/game.h"
#include "game/temple/creatureroom.h"
#include "game/frontend/setuptoolkit.h"
#include "game/temple/creatureroomcamera.h"
#include "game/temple/innercamera.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturescript.h"
#include "platform/win/path.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/game_boot/seeded_visuals.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/debug_capture.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/object/object.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kTurns = 3;
constexpr int kMostFrames = 4000;
// Half the side of the square looked at round a belt's place, in pixels;
// half the width of the column looked at over a plinth (its seed turns
// above it).
constexpr int kReach = 10, kColumn = 60;
// The room's own colours ("shell 40 30 a08060 504030"), and a place on its
// floor off to the creature's side where nothing stands; half the height of the window looked at over a place close up,
// in pixels.
const std::array<Rgb, 2> kRoomShell = {Hex(0xa08060), Hex(0x504030)};
constexpr TW3DVector kEmptyPlace{140.0f, 0.0f, -130.0f};
constexpr int kBodyReach = 40;
// The window looked at over the fire's place, in pixels: the flames stand
// from a little over it to a few units above.
constexpr int kFlameAcross = 40, kFlameUp = 120, kFlameDown = 10;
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
      // The creature room opens once the hub has been seen: back on the
      // land, the temple is entered again straight into it, so its camera
      // makes its opening flight.
      game.LeaveTemple();
      stage = 8;
    } else if (stage == 8) {
      game.EnterTemple(kTempleCreatureRoom, true);
      entered = game.interior.CurrentRoom() == kTempleCreatureRoom;
      stage = 2;
      waited = 0;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    auto* room = dynamic_cast<CreatureRoom*>(&game.interior.RoomAt(kTempleCreatureRoom));
    CreatureRoomCamera* camera = room != nullptr ? room->RoomCamera() : nullptr;
    if (stage < 2 || stage == 8) return;
    if (room == nullptr || camera == nullptr || ++waited > kMostFrames) {
      Finish(game);
      return;
    }
    if (stage == 2) {
      // The opening flight and the fade in first, then the camera looks
      // about from the flight's end.
      if (camera->state == InnerCamera::kPath) {
        flightFrames++;
        flightSeconds = std::max(flightSeconds, camera->time);
      }
      if (camera->state != InnerCamera::kSettled || game.interior.Fade().level > 0.0f || waited < 10) return;
      TW3DVector pathTarget;
      camera->Path().Evaluate(camera->Path().DurationMs(), &pathEnd, &pathTarget);
      restEye = camera->Eye();
      baseEye = camera->baseEye;
      iconsDrawn = room->IconsDrawn();
      plinthsDrawn = room->PlinthsDrawn();
      creatureDrawn = room->CreatureDrawn();
      creatureAt = room->CreatureAt();
      Turn(*camera, kEmptyPlace);
      stage = 7, waited = 0;
    } else if (stage == 7) {
      // Over the empty place only the room shows.
      if (waited < 8) return;
      CountOverPlace(kEmptyPlace, &emptyPixels, &emptySeen);
      CountWindow(kEmptyPlace, kFlameAcross, kFlameUp, kFlameDown, Flame, &emptyFlamePixels, &emptyFlameLooked,
                  "creature-empty");
      // Then the pool.
      Turn(*camera, room->Effects().Pool());
      stage = 12, waited = 0;
    } else if (stage == 12) {
      if (waited < 8) return;
      LookAtPool(room->Effects());
      // A creature shot of this view for the creature's records.
      shotAsked = room->RequestCreatureShot(2, u"By the pool");
      shotPath = room->ShotPath();
      stage = 13, waited = 0;
    } else if (stage == 13) {
      if (waited < 2) return;
      shotWaiting = room->ShotWaiting();
      shotCaption = room->ShotCaption(2);
      platform::HostPath host;
      if (platform::ResolvePath(shotPath.c_str(), &host)) {
        std::ifstream in(host.path, std::ios::binary);
        shotBytes.assign(std::istreambuf_iterator<char>(in), {});
        // A shot whose file cannot be made (a folder stands in its place):
        // it is reported and given up, and the game goes on. Looked at in
        // the frames the fire's turn waits anyway, so that the room's own
        // frames run as without it.
        shotHostPath = host.path;
        unwrittenHostPath = fs::path(host.path).replace_filename("creatureshot_3.jpg");
        fs::create_directories(unwrittenHostPath);
        debug.emplace();
        unwrittenAsked = room->RequestCreatureShot(3, u"Unwritten");
        unwrittenPath = room->ShotPath();
      }
      // Then the fire.
      Turn(*camera, room->Effects().Fire());
      stage = 14, waited = 0;
    } else if (stage == 14) {
      if (waited < 8) return;
      LookAtFire(room->Effects());
      if (debug) {
        unwrittenWaiting = room->ShotWaiting();
        unwrittenDebug = debug->Text();
        debug.reset();
        unwrittenCaption = room->ShotCaption(3);
        unwrittenLeft = fs::is_directory(unwrittenHostPath);
        std::ifstream in(shotHostPath, std::ios::binary);
        shotBytesAfter.assign(std::istreambuf_iterator<char>(in), {});
        // The next shot is written again.
        nextShotAsked = room->RequestCreatureShot(4, u"Afterwards");
      }
      TurnTo(*room, *camera, kLooks[visit].subMesh);
      stage = 3, waited = 0;
    } else if (stage == 3) {
      if (waited < 8) return;
      if (nextShotAsked) {
        std::ifstream in(fs::path(shotHostPath).replace_filename("creatureshot_4.jpg"), std::ios::binary);
        nextShotBytes = static_cast<size_t>(std::distance(std::istreambuf_iterator<char>(in), {}));
        nextShotAsked = false;
      }
      Look(*room, visit);
      if (++visit < std::size(kLooks)) {
        TurnTo(*room, *camera, kLooks[visit].subMesh);
        waited = 0;
        return;
      }
      // Then the creature: a click on it blends the view to its spot.
      TurnTo(*camera, camera->creatureSpotTarget);
      stage = 4, waited = 0;
    } else if (stage == 4) {
      if (waited < 8) return;
      if (!aimed) {
        float fx = 0, fy = 0, depth = 0;
        if (TW3DCamera::ProjectToScreenF(camera->creatureSpotTarget, &fx, &fy, &depth) == 0) {
          Finish(game);
          return;
        }
        // On the body, a little under the creature spot's target.
        clickX = static_cast<int32_t>(std::lround(fx)), clickY = static_cast<int32_t>(std::lround(fy)) + 10;
        ScreenToLayoutPoint(&clickX, &clickY);
        aimed = true;
      }
      if (camera->pointedHotSpot == 0) pointedCreature = true;
      if (!clicker.Click(clickX, clickY)) return;
      stage = 6, waited = 0;
    } else if (stage == 6) {
      // The view blends to the creature spot in a second.
      if (camera->spotBlend < 1.0f || waited < 8) {
        if (waited < 40) return;
      }
      spot = camera->spot;
      spotBlend = camera->spotBlend;
      spotEyeSeen = camera->Eye();
      CountOverPlace(creatureAt, &bodyPixels, &bodySeen);
      LookAtPanel();
      stage = 9, waited = 0;
    } else if (stage == 9) {
      // The panel's close button puts it away, and the view leaves the
      // creature.
      int32_t x = (CreatureDetailsBox::kLeft + CreatureDetailsBox::kRight) / 2;
      int32_t y = CreatureDetailsBox::kBottom - 40;
      if (!clicker.Click(x, y)) return;
      stage = 10, waited = 0;
    } else if (stage == 10) {
      if (waited < 5) return;
      const CreatureDetailsBox* box = TheCreatureDetailsBox();
      panelAfterClose = box != nullptr && box->IsCurrent();
      spotAfterClose = camera->spot;
      Finish(game);
    }
  }

  // The creature panel beside the creature: its alignment bar red at its
  // evil end and blue at its good one, the white mark at the creature's
  // alignment and none away from it.
  void LookAtPanel() {
    const CreatureDetailsBox* box = TheCreatureDetailsBox();
    panelCurrent = box != nullptr && box->IsCurrent();
    panelHasCreature = box != nullptr && box->HasCreature();
    if (box == nullptr) return;
    panelAlignment = box->Details().alignment;
    const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (px.empty() || back == nullptr) return;
    const int width = back->Width(), height = back->Height();
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + ".creature-panel.ppm", width, height, px);
    const int32_t barY = (CreatureDetailsBox::kBarTop + CreatureDetailsBox::kBarBottom) / 2;
    const float markX = CreatureDetailsBox::MarkX(panelAlignment);
    const auto at = [&](float lx, int32_t ly) {
      auto x = static_cast<int32_t>(std::lround(lx)), y = ly;
      LayoutToScreenPoint(&x, &y);
      x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
      return Widen565(px[static_cast<size_t>(y) * width + x]);
    };
    evilEnd = at(CreatureDetailsBox::kBarLeft + 6.0f, barY);
    goodEnd = at(CreatureDetailsBox::kBarRight - 6.0f, barY);
    mark = at(markX, barY);
    besideMark = at(markX - 20.0f, barY);
    panelSeen = true;
  }

  // The room's camera turned, as a drag turns it, to look from where it
  // stands at a point.
  static void TurnTo(CreatureRoomCamera& camera, const TW3DVector& at) {
    CreatureRoomCamera::AnglesTo(camera.baseEye, at, &camera.yaw, &camera.pitch);
    camera.yawAnchor = camera.yaw, camera.pitchAnchor = camera.pitch;
  }
  static void Turn(CreatureRoomCamera& camera, const TW3DVector& place) {
    TurnTo(camera, {place.x, place.y + 2.0f, place.z});
  }
  static void TurnTo(CreatureRoom& room, CreatureRoomCamera& camera, int32_t subMesh) {
    const TempleSubMeshEntry* entry = room.Scene().SubMeshes().Find(subMesh);
    if (entry != nullptr) TurnTo(camera, {entry->matrix.m[9], entry->matrix.m[10], entry->matrix.m[11]});
  }

  // How much nearer than the old close-up (8 units) a point is seen: the
  // windows looked at shrink with it.
  static float Nearness(const TW3DVector& at) {
    const TW3DVector eye = TW3DCamera::Get().eye;
    const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
    return std::min(1.0f, 8.0f / std::max(1.0f, std::sqrt(dx * dx + dy * dy + dz * dz)));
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
    const int reach = std::max(4, static_cast<int>(kBodyReach * Nearness(at) * 2.0f));
    *inView = TW3DCamera::ProjectToScreen(at, &x, &y, &depth) != 0 && depth > 0.0f && x >= reach &&
              x < width - reach && y >= 2 * reach && y < height;
    if (!*inView) return;
    for (int j = y - 2 * reach; j < y; ++j)
      for (int i = x - reach; i <= x + reach; ++i) {
        const Rgb p = Widen565(px[static_cast<size_t>(j) * width + i]);
        *body += IsLit(p, kRoomShell) ? 0 : 1;
      }
  }

  // A window of pixels over a room point (`up` of them above it, `across`
  // either side), each judged by `counts`.
  template <class Judge>
  void CountWindow(const TW3DVector& at, int across, int up, int down, Judge counts, long* hits, long* looked,
                   const char* name) {
    const std::vector<uint16_t> px = testsupport::ReadBackTarget565();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    if (px.empty() || back == nullptr) return;
    const int width = back->Width(), height = back->Height();
    if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
      testsupport::WritePpm(std::string(keep) + "." + name + ".ppm", width, height, px);
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    if (TW3DCamera::ProjectToScreen(at, &x, &y, &depth) == 0 || !(depth > 0.0f)) return;
    for (int j = std::max(0, y - up); j < std::min(height, y + down); ++j)
      for (int i = std::max(0, x - across); i < std::min(width, x + across); ++i) {
        ++*looked;
        *hits += counts(Widen565(px[static_cast<size_t>(j) * width + i])) ? 1 : 0;
      }
  }

  // The pool: its water blue over the room's brown floor.
  void LookAtPool(const CreatureRoomEffects& effects) {
    const CreatureRoomEffects::Drawn& d = effects.LastDrawn();
    fireDrawn = d.flames;
    sprayDrawn = d.spray;
    mistsDrawn = d.mists;
    poolDrawn = d.water;
    CountWindow(effects.Pool(), 6, 0, 4, [](const Rgb& p) { return p.b > p.r + 20; }, &poolBlue, &poolLooked,
                "creature-pool");
    // Over it the spray and mist: blends of the pale spray over the brown
    // room, whose green stays between their red and blue; a smoke sheet
    // read with its colours wrong shows as rings of green and purple.
    CountWindow(effects.Pool(), 60, 80, 0, OffHue, &sprayOffHue, &sprayLooked, "creature-spray");
  }

  // The flames: their hot yellow-white over the fire's place, and none of
  // it over the empty place (looked at earlier through the same window).
  static bool OffHue(const Rgb& p) {
    const int lo = std::min(p.r, p.b), hi = std::max(p.r, p.b);
    return p.g < lo - 12 || p.g > hi + 12;
  }
  static bool Flame(const Rgb& p) { return p.r >= 240 && p.g >= 150 && p.r > p.b + 60; }
  void LookAtFire(const CreatureRoomEffects& effects) {
    CountWindow(effects.Fire(), kFlameAcross, kFlameUp, kFlameDown, Flame, &flamePixels, &flameLooked, "creature-fire");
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
    const float near = Nearness(at);
    const int square = std::max(2, static_cast<int>(kReach * near));
    const int reach = kLooks[k].plinth ? std::max(4, static_cast<int>(kColumn * near)) : square;
    s.onScreen = TW3DCamera::ProjectToScreen(at, &x, &y, &depth) != 0 && depth > 0.0f && x >= reach &&
                 y >= square && x < width - reach && y < height - square;
    if (!s.onScreen) return;
    // A belt round its place; a plinth's seed anywhere up its column.
    const int top = kLooks[k].plinth ? 0 : y - square, bottom = kLooks[k].plinth ? y : y + square;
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
  int flightFrames = 0;
  float flightSeconds = 0.0f;
  TW3DVector pathEnd{}, restEye{}, baseEye{};
  int32_t iconsDrawn = 0, plinthsDrawn = 0;
  bool creatureDrawn = false, bodySeen = false, emptySeen = false;
  TW3DVector creatureAt{};
  long bodyPixels = 0, emptyPixels = 0;
  bool taught = false;
  size_t visit = 0;
  std::array<Seen, std::size(kLooks)> seen{};
  Clicker clicker;
  bool aimed = false, pointedCreature = false;
  int32_t clickX = 0, clickY = 0, spot = -1;
  float spotBlend = 0.0f;
  TW3DVector spotEyeSeen{};
  bool shotAsked = false, shotWaiting = true;
  std::string shotPath;
  std::u16string shotCaption;
  std::vector<char> shotBytes;
  std::string shotHostPath, unwrittenPath, unwrittenDebug;
  fs::path unwrittenHostPath;
  std::optional<testsupport::DebugCapture> debug;
  bool unwrittenAsked = false, unwrittenWaiting = true, unwrittenLeft = false, nextShotAsked = false;
  std::u16string unwrittenCaption;
  std::vector<char> shotBytesAfter;
  size_t nextShotBytes = 0;
  int32_t fireDrawn = 0, sprayDrawn = 0, mistsDrawn = 0;
  bool poolDrawn = false;
  long poolBlue = 0, poolLooked = 0;
  long sprayOffHue = 0, sprayLooked = 0;
  long flamePixels = 0, flameLooked = 0, emptyFlamePixels = 0, emptyFlameLooked = 0;
  bool panelCurrent = false, panelHasCreature = false, panelSeen = false, panelAfterClose = true;
  int32_t spotAfterClose = 0;
  float panelAlignment = 0.0f;
  Rgb evilEnd{}, goodEnd{}, mark{}, besideMark{};
};

// What the pool's window shows is made the same in every run: the engine
// visuals' numbers are a fixed sequence, so the fire's and the plumes'
// particles stand where they stood in every other run (the visuals' own
// generator runs on through the screens before for as long as they last), and the engine's frame clock
// steps with the frames, so the mists and plumes age alike however long a
// frame really took (on a loaded machine the pool read 11 to 48 blue pixels
// of 48 with either left out). The engine's frame clock is the game's
// close-up clock.
int32_t SteppedEngineClock() { return static_cast<int32_t>(testsupport::CloseUpClock()); }

TEST(CreatureRoomFrame, EarnedBeltsAndTheBestMiracleShowAtTheirPlacesAndNothingWhereNoneIsEarned) {
  BeltVisits visits;
  SetRandomFloatSource(&testsupport::SeededVisuals);
  TW3DRender::SetClockSource(&SteppedEngineClock);
  testsupport::RunNewGame("veldmark-creature-room-frame", &visits, true);
  TW3DRender::SetClockSource(nullptr);
  SetRandomFloatSource(nullptr);
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_TRUE(visits.taught);
  ASSERT_TRUE(visits.entered) << "the creature room opens after the hub";
  // Entered from the land, the room's camera flies its path to the end and
  // then looks about from there.
  std::printf("flight: %d frames, %.2f s; rest eye %.2f %.2f %.2f\n", visits.flightFrames, visits.flightSeconds,
              visits.restEye.x, visits.restEye.y, visits.restEye.z);
  EXPECT_GE(visits.flightFrames, 20) << "the opening flight ran";
  EXPECT_GE(visits.flightSeconds, 4.0f) << "to the path's end";
  for (float d : {visits.baseEye.x - visits.pathEnd.x, visits.baseEye.y - visits.pathEnd.y,
                  visits.baseEye.z - visits.pathEnd.z, visits.restEye.x - visits.pathEnd.x,
                  visits.restEye.y - visits.pathEnd.y, visits.restEye.z - visits.pathEnd.z})
    EXPECT_NEAR(d, 0.0f, 0.05f) << "the camera stands at the path's end";
  // A click on the creature picks its hot spot and blends the view to the
  // creature spot, beside and over it.
  // The pool's blue water over the floor at its place; the fire's flames
  // and smoke, the spray and the mist made and drawn.
  std::printf("pool %s: %ld of %ld pixels blue; %d flames, %d spray plumes, %d mists\n",
              visits.poolDrawn ? "drawn" : "not drawn", visits.poolBlue, visits.poolLooked, visits.fireDrawn,
              visits.sprayDrawn, visits.mistsDrawn);
  EXPECT_TRUE(visits.poolDrawn);
  EXPECT_GE(visits.poolBlue, visits.poolLooked / 2) << "the pool's water";
  std::printf("spray: %ld of %ld pixels over the pool off the spray's hues\n", visits.sprayOffHue, visits.sprayLooked);
  ASSERT_GT(visits.sprayLooked, 0);
  EXPECT_LE(visits.sprayOffHue, visits.sprayLooked / 50) << "the spray and mist in their own colours";
  EXPECT_EQ(visits.fireDrawn, CreatureRoomEffects::kFireSprites);
  EXPECT_EQ(visits.sprayDrawn, CreatureRoomEffects::kSprayPlumes);
  EXPECT_EQ(visits.mistsDrawn, CreatureRoomEffects::kMists);
  // The flames show over the fire in their own hot colour (a missing
  // flame sheet draws them clear), and no such colour over the empty place.
  std::printf("flames: %ld of %ld pixels over the fire, %ld of %ld over the empty place\n", visits.flamePixels,
              visits.flameLooked, visits.emptyFlamePixels, visits.emptyFlameLooked);
  ASSERT_GT(visits.flameLooked, 0) << "the fire in view";
  EXPECT_GE(visits.flamePixels, 40) << "the flames over the fire";
  EXPECT_LE(visits.emptyFlamePixels, 2) << "no flame colour over the empty place";
  // The creature shot: the frame taken and written after it as a JPEG in
  // the profile's folder, its caption kept.
  EXPECT_TRUE(visits.shotAsked);
  EXPECT_FALSE(visits.shotWaiting) << "the shot was written after its frame";
  EXPECT_NE(visits.shotPath.find("creatureshot_2.jpg"), std::string::npos) << visits.shotPath;
  ASSERT_GT(visits.shotBytes.size(), 1000u) << visits.shotPath;
  EXPECT_EQ(static_cast<uint8_t>(visits.shotBytes[0]), 0xFFu);
  EXPECT_EQ(static_cast<uint8_t>(visits.shotBytes[1]), 0xD8u) << "a JPEG file";
  // Its frame header (a start-of-frame marker C0..C2) names 400 x 300.
  int32_t shotWidth = 0, shotHeight = 0;
  for (size_t i = 2; i + 9 < visits.shotBytes.size(); ++i) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(visits.shotBytes[k]); };
    if (b(i) == 0xFF && b(i + 1) >= 0xC0 && b(i + 1) <= 0xC2) {
      shotHeight = b(i + 5) << 8 | b(i + 6);
      shotWidth = b(i + 7) << 8 | b(i + 8);
      break;
    }
  }
  EXPECT_EQ(shotWidth, 400);
  EXPECT_EQ(shotHeight, 300);
  EXPECT_EQ(visits.shotCaption, u"By the pool");
  // A shot whose file cannot be made is named in the debug output and given
  // up: nothing waits, its caption is kept, the shot before it is as it was
  // and the next one is written; the game ran on to its end (below).
  EXPECT_TRUE(visits.unwrittenAsked);
  EXPECT_FALSE(visits.unwrittenWaiting);
  EXPECT_NE(visits.unwrittenDebug.find("creature shot " + visits.unwrittenPath + " not written"), std::string::npos)
      << visits.unwrittenDebug;
  EXPECT_EQ(visits.unwrittenCaption, u"Unwritten");
  EXPECT_TRUE(visits.unwrittenLeft) << "nothing put in the folder's place";
  EXPECT_EQ(visits.shotBytesAfter, visits.shotBytes) << "the shot before it kept";
  EXPECT_GT(visits.nextShotBytes, 1000u) << "the next shot written";
  // At the creature its panel is up beside it, drawn; its close button
  // puts it away and the view leaves the creature.
  EXPECT_TRUE(visits.panelCurrent) << "the creature panel is the current box";
  EXPECT_TRUE(visits.panelHasCreature);
  ASSERT_TRUE(visits.panelSeen);
  std::printf("panel: evil end %d %d %d, good end %d %d %d, mark %d %d %d, beside it %d %d %d (alignment %.2f)\n",
              visits.evilEnd.r, visits.evilEnd.g, visits.evilEnd.b, visits.goodEnd.r, visits.goodEnd.g,
              visits.goodEnd.b, visits.mark.r, visits.mark.g, visits.mark.b, visits.besideMark.r, visits.besideMark.g,
              visits.besideMark.b, visits.panelAlignment);
  EXPECT_GT(visits.evilEnd.r, visits.evilEnd.b + 60) << "the bar's evil end is red";
  EXPECT_GT(visits.goodEnd.b, visits.goodEnd.r + 60) << "the bar's good end is blue";
  EXPECT_GT(std::min({visits.mark.r, visits.mark.g, visits.mark.b}), 200) << "the white mark at the alignment";
  EXPECT_LT(std::min({visits.besideMark.r, visits.besideMark.g, visits.besideMark.b}), 150) << "no mark beside it";
  EXPECT_FALSE(visits.panelAfterClose) << "the close button puts the panel away";
  EXPECT_EQ(visits.spotAfterClose, CreatureRoomCamera::kNoSpot) << "and the creature spot with it";
  EXPECT_TRUE(visits.pointedCreature) << "the pointer on the creature's hot spot";
  EXPECT_EQ(visits.spot, CreatureRoomCamera::kCreatureSpot);
  EXPECT_FLOAT_EQ(visits.spotBlend, 1.0f);
  TW3DVector spotEye{}, spotTarget{};
  CreatureRoom::CreatureSpot(visits.creatureAt, 1.0f, &spotEye, &spotTarget);
  EXPECT_NEAR(visits.spotEyeSeen.x, spotEye.x, 0.5f);
  EXPECT_NEAR(visits.spotEyeSeen.y, spotEye.y, 0.5f);
  EXPECT_NEAR(visits.spotEyeSeen.z, spotEye.z, 0.5f);
  // The creature's body stands between the room's places, on its floor,
  // and shows there; over an empty place only the room shows.
  EXPECT_TRUE(visits.creatureDrawn);
  EXPECT_GE(visits.creatureAt.x, 116.0f);
  EXPECT_LE(visits.creatureAt.x, 124.0f);
  EXPECT_FLOAT_EQ(visits.creatureAt.y, 0.0f);
  std::printf("creature at %.2f %.2f %.2f: %ld pixels of its body; %ld over the empty place\n", visits.creatureAt.x,
              visits.creatureAt.y, visits.creatureAt.z, visits.bodyPixels, visits.emptyPixels);
  ASSERT_TRUE(visits.bodySeen && visits.emptySeen) << "both places in view";
  EXPECT_GE(visits.bodyPixels, 200) << "the body over its place";
  EXPECT_LE(visits.emptyPixels, 20) << "nothing over the empty place";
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
