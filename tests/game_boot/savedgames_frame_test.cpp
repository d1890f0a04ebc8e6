// The saved-games room in the game's frame: "veldmark -NEWGAME" on the
// world our tools write, headless; after a few turns the player enters the
// temple straight into the saved-games room, and once its camera's flight
// has ended a click on an empty slot's picture (the pointer moved, pressed
// and released through the window's own events, the view turned by the
// left arrow key until the picture is in front) flies to it and the frame
// shows the slot's empty frame drawn from the frame picture the world
// writer paints (data/citadel/rooms.txt: "frames d8b040 802020 283038 14"):
// the good frame's gold border round its dark inside, the neutral player's
// half of the picture. An empty player's slot has no caption; a second
// click on the picture asks for the save's name, and the name typed and
// confirmed saves the game into the slot, which the caption then names
// under its date. A camera key lets go of the picture and a click on slot
// 15's flies to it, an empty autosave slot, whose standard description
// shows as the caption in yellow over the top of the scene; last a click
// on the scroll flies the camera up to it, whose page shows the room's
// statistics in yellow over the parchment the world writer paints
// (data/citadel/rooms.txt: "parchment a88458 4a3018 40"), the lines
// running across the page (close up drawn in 3-D on the scroll's face,
// the page holding the parchment alone). Back at slot 4, saved now, a
// second click asks whether to load it: the question is drawn over the room
// with its Yes and No buttons; N answers no and leaves the game as it was,
// and a click on Yes, asked again, loads the slot, whose game is the one
// saved (its saved state hashes alike).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/questionbox.h"
#include "game/boot/savenamedialog.h"
#include "game/boot/standin/frontend.h"
#include "game/core/state/syncstate.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"
#include "game/boot/gameclock.h"
#include "game/temple/innercamera.h"
#include "game/temple/savedgamesroom.h"
#include "platform/d3d/d3d.h"
#include "platform/win/file.h"
#include "platform/win/window.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/game_boot/temple_input.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 3;
constexpr int kMostFramesInside = 10000;
// The good frame's colour, the local player starting neutral.
const std::array<Rgb, 1> kGoodFrame = {Hex(0xd8b040)};
const std::array<Rgb, 1> kCaptionYellow = {Hex(0xffff00)};
const std::array<Rgb, 2> kParchment = {Hex(0xa88458), Hex(0x4a3018)};

// The box round the yellow pixels of the screen's middle, as columns and
// rows spanned.
void YellowSpan(const std::vector<uint16_t>& px, int width, int height, int* columns, int* rows) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = height / 4; y < height * 3 / 4; ++y)
    for (int x = width / 4; x < width * 3 / 4; ++x)
      if (IsLit(Widen565(px[static_cast<size_t>(y) * width + x]), kCaptionYellow)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  *columns = right - left + 1;
  *rows = bottom - top + 1;
}

long Count(const std::vector<uint16_t>& px) {
  long n = 0;
  for (uint16_t p : px) n += IsLit(Widen565(p), kGoodFrame) ? 1 : 0;
  return n;
}

// The caption's yellow in the screen's middle half of the columns, rows
// `top` to `bottom`.
long YellowPixels(const std::vector<uint16_t>& px, int width, int top, int bottom) {
  long n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = width / 4; x < width * 3 / 4; ++x)
      n += IsLit(Widen565(px[static_cast<size_t>(y) * width + x]), kCaptionYellow) ? 1 : 0;
  return n;
}

class SavedGamesFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;
    if (++frames > 30000) TWWin::RequestClose();  // never hang
    if (stage == 0 && game.State().data.gameTurn >= kTurns) {
      game.EnterTemple(kTempleSavedGamesRoom, true);
      stage = 1;
    }
    // The yes answered: the session ends and the slot's game is loaded
    // into the next one, whose first frame is the loaded game.
    if (stage == 13 && reloadFrames == 0) reloadFrames = frames;
    if (stage == 13 && ((reloading && game.startKind == kStartSavedGame) || frames - reloadFrames > 400)) {
      loadedStart = game.startKind;
      stage = 14;
      TWWin::RequestClose();
    }
  }

  void OnStage(const char* name) override {
    // The slot's game read, before play begins on it.
    // (The click's release may end the session before its gesture is seen done.)
    if ((stage == 12 || stage == 13) && std::string(name) == "SavedGameLoaded") {
      stage = 13;
      reloading = true;
      if (GGame* game = TheGame()) hashLoaded = ComputeSavedStateHash(game->State());
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage == 13 || stage == 14) return;  // the loaded session
    auto* room = dynamic_cast<SavedGamesRoom*>(&game.interior.RoomAt(kTempleSavedGamesRoom));
    InnerCamera* camera = room != nullptr ? room->Camera() : nullptr;
    if (room == nullptr || camera == nullptr || TWWin::Screen().BackSurface() == nullptr) {
      if (stage > 0) Stop(game);
      return;
    }
    width = TWWin::Screen().BackSurface()->Width();
    height = TWWin::Screen().BackSurface()->Height();
    // The flights run by the game's frame time, so the waits are long in
    // frames. First the room's opening flight, then the pointer onto slot
    // 4's empty picture and a click there, and the flight up to it.
    switch (stage) {
      case 1:
        if (camera->state == InnerCamera::kPath && ++framesInside < kMostFramesInside) return;
        if (!Press(*room, PictureName(kSlot))) return;
        stage = 2, framesInside = 0, settle = 2;
        return;
      case 2:
        if (!Arrived(*room)) return;
        roomCurrent = game.interior.CurrentRoom() == kTempleSavedGamesRoom;
        hasFrame = room->EmptyFrame() != nullptr;
        focus = room->Focus();
        previewed = room->PreviewedSlot();
        inside = testsupport::ReadBackTarget565();
        stage = 20;
        return;
      case 20:
        // The camera at the picture, a second click on it (at the screen's
        // middle, where the camera looks) saves there: it opens the naming
        // dialog.
        if (!clicking) saveEnabled = room->SaveEnabled(kSlot), clicking = true;
        if (!input.Click(width / 2, height / 2)) return;
        clicking = false;
        stage = 21, framesInside = 0;
        return;
      case 21: {
        // The name typed into the dialog and confirmed.
        if (typedFrames == 0) {
          DialogBoxSaveMessage* dialog = TheSaveNameDialog();
          if ((dialog == nullptr || !dialog->IsCurrent()) && ++framesInside < 200) return;
          namingShown = dialog != nullptr && dialog->IsCurrent();
          if (!namingShown) return Stop(game);
        }
        if (typedFrames++ == 0) {
          platform::WindowInjectText("North");
          return;
        }
        // Enter in the field goes on to the dialog's OK; Enter again there
        // confirms.
        if (typedFrames == 8 || typedFrames == 16) {
          platform::WindowInjectKey(kEnterKey, true, false);
          platform::WindowInjectKey(kEnterKey, false, false);
        }
        if (typedFrames < 20) return;
        stage = 22, framesInside = 0;
        return;
      }
      case 22: {
        DialogBoxSaveMessage* dialog = TheSaveNameDialog();
        if (dialog != nullptr && dialog->IsCurrent() && ++framesInside < 200) return;
        savedListed = game.saveSlots.HasSlot(kSlot);
        savedCaption = room->Caption();
        uint32_t attributes = 0;
        savedFile = platform::FileGetAttributes((game.paths.GetSavedGamesDir() + "\\4\\4.sav").c_str(), &attributes);
        // The temple pauses the game: its state stays as it was saved.
        hashAtSave = ComputeSavedStateHash(game.State());
        stage = 3;
        return;
      }
      case 3:
        // A camera key lets go of the picture; the camera flies back, and
        // then the pointer clicks slot 15's picture.
        if (!LetGo(*room)) return;
        if (!Press(*room, PictureName(kKeptSlot))) return;
        stage = 4, framesInside = 0, settle = 2;
        return;
      case 4:
        if (!Arrived(*room)) return;
        caption = room->Caption();
        keptPreviewed = room->PreviewedSlot();
        captioned = testsupport::ReadBackTarget565();
        stage = 5;
        return;
      case 5:
        // Let go again, and a click on the scroll flies up to it.
        if (!LetGo(*room)) return;
        if (!Press(*room, "TW_Scroll_Savegame")) return;
        stage = 6, framesInside = 0, settle = 2;
        return;
      case 6:
        if (!Arrived(*room)) return;
        scrollHeight = room->ScrollPage().Height();
        scroll = testsupport::ReadBackTarget565();
        stage = 7;
        return;
      case 7:
        // Back to slot 4, saved now: the first click flies to it, a second
        // once there asks whether to load it.
        if (!LetGo(*room)) return;
        if (!Press(*room, PictureName(kSlot))) return;
        stage = 8, framesInside = 0, settle = 2;
        return;
      case 8:
        if (!Arrived(*room)) return;
        if (!input.Click(width / 2, height / 2)) return;
        stage = 9, framesInside = 0;
        return;
      case 9: {
        // The question drawn (once its box has opened out); N answers no.
        GameQuestionBox* box = TheGameQuestionBox();
        if ((box == nullptr || !box->IsCurrent()) && ++framesInside < 200) return;
        if (box == nullptr || !box->IsCurrent()) return Stop(game);
        if (framesInside++ < 40) return;
        askedText = TheGameMessageBox().text;
        shownText = box->text->text;
        asked = testsupport::ReadBackTarget565();
        platform::WindowInjectText("n");
        stage = 10, framesInside = 0;
        return;
      }
      case 10: {
        GameQuestionBox* box = TheGameQuestionBox();
        if (box->IsCurrent() && ++framesInside < 200) return;
        declinedClosed = !box->IsCurrent() && !TheGameMessageBox().shown;
        declinedKept = game.saveSlots.HasSlot(kSlot) && game.loopState == kLoopRunning &&
                       game.interior.CurrentRoom() == kTempleSavedGamesRoom;
        hashDeclined = ComputeSavedStateHash(game.State());
        stage = 11, framesInside = 0;
        return;
      }
      case 11:
        // Asked again, answered yes by a click on its Yes button.
        if (!clicking) {
          if (!input.Click(width / 2, height / 2)) return;
          clicking = true;
          framesInside = 0;
        }
        if (GameQuestionBox* box = TheGameQuestionBox(); box->IsCurrent() && framesInside++ > 20) {
          SetupControl* yes = box->yes;
          int32_t x = (yes->x0 + yes->x1) / 2, y = (yes->y0 + yes->y1) / 2;
          LayoutToScreenPoint(&x, &y);
          yesX = x, yesY = y;
          clicking = false;
          stage = 12;
        } else if (framesInside > 400) {
          return Stop(game);
        }
        return;
      case 12:
        if (!input.Click(yesX, yesY)) return;
        stage = 13, framesInside = 0;
        return;
      default:
        return;
    }
  }

  static std::string PictureName(int32_t slot) {
    if (slot == 0) return "TW_PICTURE_savegame_01";
    return std::string("TW_PICTURE_SAVEGAME_") + (slot + 1 < 10 ? "0" : "") + std::to_string(slot + 1);
  }

  // The pointer onto the sub-mesh and a click there, the view first
  // turned by the left arrow until it is in front; true once the click is
  // done.
  bool Press(SavedGamesRoom& room, const std::string& name) {
    if (!clicking) {
      if (turns > kMostTurns) {
        stage = 99;
        TWWin::RequestClose();
        return false;
      }
      if (!input.TurnUntilSeen(room.Scene().SubMeshes(), name, width, height, &pressX, &pressY, &turns)) return false;
      clicking = true;
    }
    if (!input.Click(pressX, pressY)) return false;
    clicking = false;
    return true;
  }

  // The camera's flight up to the control ended (and two frames more).
  bool Arrived(SavedGamesRoom& room) {
    if (room.Focus() < 1.0f && ++framesInside < kMostFramesInside) return false;
    if (settle-- > 0) return false;
    lettingGo = true;
    return true;
  }

  // A camera key held lets go of what the camera looks at; true once it
  // has flown back (and stays true until the next Arrived).
  bool LetGo(SavedGamesRoom& room) {
    if (!lettingGo) return true;
    if (room.Focus() >= 1.0f || input.Busy()) {
      input.Hold(testsupport::TempleInput::kLeftArrow, 2);
      return false;
    }
    if (room.Focus() > 0.0f && ++framesInside < kMostFramesInside) return false;
    lettingGo = false;
    framesInside = 0;
    return true;
  }

  void Stop(GGame& game) {
    failedAt = stage;
    stage = 98;
    game.LeaveTemple();
    TWWin::RequestClose();
  }

  static constexpr int32_t kSlot = 4, kKeptSlot = 15;
  static constexpr int kMostTurns = 60;
  testsupport::TempleInput input;
  int turns = 0;
  int32_t pressX = 0, pressY = 0, previewed = -1, keptPreviewed = -1;
  bool clicking = false, lettingGo = true;
  bool saveEnabled = false, namingShown = false, savedListed = false, savedFile = false;
  int typedFrames = 0, failedAt = -1, reloadFrames = 0;
  int32_t yesX = 0, yesY = 0, loadedStart = -1;
  bool declinedClosed = false, declinedKept = false, reloading = false;
  uint64_t hashAtSave = 0, hashDeclined = 0, hashLoaded = 0;
  std::u16string askedText, shownText;
  std::vector<uint16_t> asked;
  SavedGamesCaption savedCaption;
  static constexpr unsigned kEnterKey = 0x1C;
  SavedGamesCaption caption;
  std::vector<uint16_t> captioned, scroll;
  int32_t scrollHeight = 0;
  float focus = 0.0f;
  int frames = 0, stage = 0, framesInside = 0, settle = 2;
  bool roomCurrent = false, hasFrame = false;
  int width = 0, height = 0;
  std::vector<uint16_t> inside;
};

TEST(SavedGamesFrame, TheEmptySlotsShowTheGoodFrameOfTheFramePicture) {
  SavedGamesFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-savedgames-frame", &shot));

  ASSERT_EQ(shot.stage, 14) << "the frames did not run (" << shot.frames << " frames, " << shot.turns << " turns, stopped at "
                           << shot.failedAt << " at " << shot.pressX << " " << shot.pressY << ")";
  ASSERT_FALSE(shot.inside.empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    testsupport::WritePpm(std::string(keep) + ".savedgames.ppm", shot.width, shot.height, shot.inside);
  EXPECT_TRUE(shot.roomCurrent);
  EXPECT_EQ(shot.previewed, 4) << "the click on slot 4's picture flew to it";
  EXPECT_TRUE(shot.saveEnabled) << "its save button is on once the camera is there";
  EXPECT_TRUE(shot.namingShown) << "a second click on the picture asks for a name";
  EXPECT_TRUE(shot.savedListed) << "the name confirmed, the game is saved into the slot";
  EXPECT_TRUE(shot.savedFile);
  EXPECT_EQ(shot.savedCaption.body, u"North") << "the caption names the save";
  EXPECT_FALSE(shot.savedCaption.title.empty()) << "under its date";
  EXPECT_EQ(shot.keptPreviewed, 15) << "the click on slot 15's picture flew to it";
  EXPECT_TRUE(shot.hasFrame);
  EXPECT_FLOAT_EQ(shot.focus, 1.0f) << "the camera is at the picture";
  // The load asked first: No left the game as it was, the box drawn over
  // the room with its two buttons in the toolkit's raised-panel colour;
  // yes loaded the slot, whose game is the one saved.
  EXPECT_EQ(shot.shownText, shot.askedText) << "the box shows the question's text";
  EXPECT_EQ(shot.shownText.rfind(u"Load this saved game?", 0), 0u) << "the load question's own words";
  EXPECT_TRUE(shot.declinedClosed) << "N answered no and closed the box";
  EXPECT_TRUE(shot.declinedKept) << "no load, the slot and the room kept";
  EXPECT_EQ(shot.hashDeclined, shot.hashAtSave) << "the game as it was";
  EXPECT_EQ(shot.loadedStart, kStartSavedGame) << "yes loaded the slot";
  EXPECT_EQ(shot.hashLoaded, shot.hashAtSave) << "the loaded game is the saved one";
  ASSERT_FALSE(shot.asked.empty());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    testsupport::WritePpm(std::string(keep) + ".savedgames-asked.ppm", shot.width, shot.height, shot.asked);
  {
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = shot.width;
    t.screenHeight = shot.height;
    const auto at = [&](const std::vector<uint16_t>& px, int32_t x, int32_t y) {
      LayoutToScreenPoint(&x, &y);
      return Widen565(px[static_cast<size_t>(y) * shot.width + x]);
    };
    const auto panel = [](const Rgb& p) { return std::abs(p.r - 58) <= 12 && std::abs(p.g - 74) <= 12 && std::abs(p.b - 118) <= 12; };
    // Inside each button (layout 250..350 and 450..550 x 350..400), clear
    // of its outline and centred caption.
    for (const int32_t x : {258, 342, 458, 542}) {
      EXPECT_TRUE(panel(at(shot.asked, x, 360))) << "a button at " << x;
      EXPECT_FALSE(panel(at(shot.inside, x, 360))) << "not before the box, at " << x;
    }
    // The box's ground and text over the room: its rectangle is not flat.
    long changed = 0;
    for (int32_t y = 200; y < 320; y += 2)
      for (int32_t x = 175; x < 625; x += 2) {
        const Rgb a = at(shot.asked, x, y), b = at(shot.asked, 400, 205);
        changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
      }
    std::printf("question box: %ld of %d sampled pixels differ from its ground\n", changed, 60 * 225);
    EXPECT_GT(changed, 100) << "the box is drawn";
  }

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

  // Slot 15's caption: "Autosave (land 1)" from the default world's texts,
  // in yellow over the top half's middle; the empty player's slot had
  // none.
  ASSERT_FALSE(shot.captioned.empty());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    testsupport::WritePpm(std::string(keep) + ".savedgames-caption.ppm", shot.width, shot.height, shot.captioned);
  EXPECT_TRUE(shot.caption.shown);
  EXPECT_NE(shot.caption.body.find(u"Autosave"), std::u16string::npos);
  const long before = YellowPixels(shot.inside, shot.width, 0, shot.height / 2);
  const long captioned = YellowPixels(shot.captioned, shot.width, 0, shot.height / 2);
  std::printf("caption yellow: %ld pixels, %ld without a caption\n", captioned, before);
  EXPECT_GT(captioned, 200) << "the caption is drawn";
  EXPECT_LT(before, 20) << "an empty player's slot has no caption";

  // The scroll close up: the heading, play time and counts of the default
  // world's texts laid in yellow on its page, in the view's middle (the
  // scroll's box is small at the focus offset, so its lines are a few
  // hundred pixels at most).
  ASSERT_FALSE(shot.scroll.empty());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    testsupport::WritePpm(std::string(keep) + ".savedgames-scroll.ppm", shot.width, shot.height, shot.scroll);
  EXPECT_GE(shot.scrollHeight, 40) << "four lines at least";
  const long page = YellowPixels(shot.scroll, shot.width, shot.height / 4, shot.height * 3 / 4);
  const long picture = YellowPixels(shot.captioned, shot.width, shot.height / 4, shot.height * 3 / 4);
  std::printf("scroll yellow: %ld pixels, %ld at the picture\n", page, picture);
  EXPECT_GT(page, 50) << "the scroll's text is drawn on its sub-mesh";
  EXPECT_LT(picture, 20);
  // The page is the parchment (not the black of a picture never written),
  // and its lines run across it: the text is wider than it is tall (a page
  // laid sideways on the box showed it as a narrow column).
  // The camera looks at the page's middle: a block round the screen's
  // centre is the parchment.
  long parchment = 0;
  for (int y = shot.height / 2 - 16; y < shot.height / 2 + 16; ++y)
    for (int x = shot.width / 2 - 16; x < shot.width / 2 + 16; ++x)
      parchment += IsLit(Widen565(shot.scroll[static_cast<size_t>(y) * shot.width + x]), kParchment) ? 1 : 0;
  std::printf("parchment: %ld of 1024 pixels at the centre\n", parchment);
  EXPECT_GT(parchment, 900) << "the scroll's parchment";
  int columns = 0, rows = 0;
  YellowSpan(shot.scroll, shot.width, shot.height, &columns, &rows);
  std::printf("scroll text: %d columns by %d rows\n", columns, rows);
  EXPECT_GT(columns, 2 * rows) << "the lines run across the page";
}

}  // namespace
