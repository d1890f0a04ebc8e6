// The gathering room over the drawn game ("veldmark -NEWGAME" on the world
// our tools write), driven through the window's event queue. A queued line
// brings the room up with its ticker; its open-chat button opens the chat,
// and the friend list shows its rows: the others group's header and a
// service contact drawn as a band. A click on the member selects it (the
// friends button offers to make it a friend); a click on the header's
// button mutes the group, which collapses. With a media player bound, the
// panel's toggle shows the panel with the playing track's name and its play
// button reaches the player.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/friendlist.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/gatheringroom.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"

namespace {

// One observer runs the game as a chain of numbered stages: each frame moves a shared fake clock
// on, carries a pending click further or lets the current stage look at the room and begin the
// next click. What a stage sees goes into plain fields, and the test judges them after WinMain
// returns, so a failed step shows as the stage number where the run stopped. The drawn-frame
// callback takes one picture between two clicks, and the second stage waits for it. The stub
// player reports back through a global call list.
uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

// Of the stub's functions only Play appends here, so a last entry of "play" proves that the
// panel's button got through to the player.
std::vector<std::string> g_calls;

MediaPlayerApi PlayingApi() {
  MediaPlayerApi a;
  a.Initialise = [] { return 1; };
  a.GetFeatures = [] { return 0x3FF; };
  a.GetPlaylistSize = [] { return 1; };
  a.GetPlaylistName = [](int, char* b, int n) {
    // The name has 8 characters and needs 9 bytes with its terminator, hence n > 8; a smaller
    // buffer is left as it was rather than given a cut name.
    if (n > 8) std::snprintf(b, static_cast<size_t>(n), "song.ogg");
    return b;
  };
  a.GetCurrentTrackNumber = [] { return 0; };
  a.SetCurrentTrackNumber = [](int) { return 1; };
  a.Poll_IsOpen = [] { return 1; };
  a.GetPlayStatus = [] { return 1; };
  a.GetCurrentTrackName = [](char* b, int n) {
    // Same rule as the playlist name: 12 characters and the terminator need 13 bytes. Stage 6
    // compares the panel's text with this exact string.
    if (n > 12) std::snprintf(b, static_cast<size_t>(n), "Harbour song");
    return b;
  };
  a.GetCurrentTrackPos = [] { return 1000; };
  a.GetCurrentTrackLength = [] { return 60000; };
  a.SeekToPos = [](int) { return 1; };
  a.NextTrack = [] { return 1; };
  a.PrevTrack = [] { return 1; };
  // The comma expression records the call first and then yields 1 as the result.
  a.Play = [] { return g_calls.push_back("play"), 1; };
  a.TogglePause = [] { return 1; };
  a.Stop = [] { return 1; };
  a.FF = [] { return 1; };
  a.RW = [] { return 1; };
  a.SetVolume = [](int) { return 1; };
  a.SetRepeat = [](int) { return 1; };
  a.SetShuffle = [](int) { return 1; };
  return a;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  // Pixels lie row after row with no padding, so (3, 2) in a picture 640 wide is entry 2 * 640 + 3
  // = 1283. Nothing checks the range: the point must lie inside a picture that was filled.
  Rgb At(int x, int y) const { return Widen565(pixels[static_cast<size_t>(y) * width + x]); }
};

class RoomWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    // The cap counts frames without a room and frames spent on a click too, so a stage whose
    // condition never comes true still ends the run.
    if (++frames > 5000) TWWin::RequestClose();
    // A click takes several frames. Until it is finished no stage runs, and its completion is what
    // moves the stage on; that is why the stages that begin a click don't call Next themselves.
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    GatheringRoom* room = TheGatheringRoom();
    if (room == nullptr) return;
    FriendList& friends = TheFriendList();
    switch (stage) {
      case 0:  // a line, a service contact and a player
        if (game.State().data.gameTurn >= 10) {
          game.gathering.AddLine(kGatheringChatLine, u"Ann: hello", GameTickNow());
          friends.AddOtherContact(u"Ann", 10000000, TWTransportInfo::None());
          // The player is bound here, well before the panel is used, because stage 5 waits for the
          // panel's toggle to be visible.
          room->media.BindApi(PlayingApi());
          Next();
        }
        break;
      case 1:
        if (room->IsCurrent() && Waited(10)) {
          tickerShown = !room->ticker->hidden && room->ticker->text == u"Ann: hello";
          clicker.ClickControl(room->openChat);
        }
        break;
      case 2:  // the rows drawn (the picture taken once drawn)
        // The click waits for shots to reach 1, so the picture shows the member's row before the
        // click selects it.
        if (room->chatOpen && !room->friendList->hidden && shots == 1) {
          rows = room->friendList->Count();
          clicker.Click(room->friendList->x0 + 20, RowMiddle(room, 1));
        } else if (!room->chatOpen && Waited(60)) {
          Back();
        }
        break;
      case 3:
        if (Waited(3)) {
          // The id is the one stage 0 gave the contact. A missing group or member leaves selected
          // false instead of stopping the run.
          const FriendMember* ann = friends.others != nullptr ? friends.others->Find(10000000) : nullptr;
          selected = ann != nullptr && ann->selected != 0;
          lastClicked = friends.lastClickedRow;
          focusId = room->box->focus != nullptr ? room->box->focus->id : -1;
          chatStillOpen = room->chatOpen;
          buttonShown = !room->friendsButton->hidden && room->friendsButton->text == GameText(kTextMakeFriends);
          // The header's listening button, at its right end.
          const int32_t size = ScreenToLayoutLength(20);
          // A scroll bar takes its width and 2 more from the row's right end. With x1 = 400, a bar
          // of 16 and a button of 20, right is 382 and the click lands at 382 - 2 - 10 = 370;
          // without the bar it lands at 388.
          const int32_t right = room->friendList->hasScrollBar ? room->friendList->x1 - room->friendList->scrollBarWidth - 2
                                                              : room->friendList->x1;
          clicker.Click(right - 2 - size / 2, RowMiddle(room, 0));
        }
        break;
      case 4:
        if (Waited(3)) {
          listening = friends.others != nullptr ? friends.others->listening : -1;
          expanded = friends.others != nullptr ? friends.others->expanded : -1;
          rowsAfter = room->friendList->Count();
          // The pointer, mouse and list positions are not checked; they are printed if the mute
          // check fails, to show where the click went.
          px = TheSetupToolkit().pointerX, py = TheSetupToolkit().pointerY;
          mx = TWWin::Mouse().X, my = TWWin::Mouse().Y;
          listX1 = room->friendList->x1, listY0 = room->friendList->y0;
          chatAt4 = room->chatOpen;
          muted = friends.others != nullptr && friends.others->listening == 0 && friends.others->expanded == 0;
          // Collapsed means that the header alone is left and its text ends in three dots. The
          // size test comes first because subtracting 3 from a shorter unsigned length would wrap
          // and make substr throw.
          collapsed = room->friendList->Count() == 1 && room->friendList->items[0].text.size() > 3 &&
                      room->friendList->items[0].text.substr(room->friendList->items[0].text.size() - 3) == u"...";
          clicker.ClickControl(room->send);  // an empty line closes the chat
        }
        break;
      case 5:
        // The toggle is clicked only once the chat has closed. If that hasn't happened within 60
        // frames, stage 4 runs again, taking its readings afresh and pressing send once more.
        if (!room->chatOpen && room->media.toggle != nullptr && !room->media.toggle->hidden && Waited(3))
          clicker.ClickControl(room->media.toggle);
        else if (Waited(60)) Back();
        break;
      case 6:
        if (Waited(3)) {
          panelShown = !room->media.trackName->hidden && room->media.trackName->text == u"Harbour song";
          clicker.ClickControl(room->media.buttons[0]);
        }
        break;
      case 7:
        if (Waited(3)) {
          played = !g_calls.empty() && g_calls.back() == "play";
          TWWin::RequestClose();
          // Moves on to stage 8, which has no work of its own; the test takes it as the sign that
          // the whole chain ran.
          Next();
        }
        break;
      default: break;
    }
  }
  void OnFrameDrawn(GGame&) override {
    GatheringRoom* room = TheGatheringRoom();
    if (stage == 2 && shots == 0 && room != nullptr && room->chatOpen && !room->friendList->hidden && Waited(6)) {
      Take(&withRows);
      // The row positions are kept with the picture, since muting later collapses the list and row
      // 1 no longer exists. They are layout coordinates, which the test converts to screen pixels.
      memberRow = RowMiddle(room, 1);
      headerRow = RowMiddle(room, 0);
      rowX = room->friendList->x0 + 8;
    }
  }
  static int32_t RowMiddle(const GatheringRoom* room, int32_t row) {
    const SetupList* list = room->friendList;
    // A row that doesn't exist gives the list's top edge, which keeps the items lookup below in
    // range.
    if (row >= list->Count()) return list->y0;
    // With y0 = 100, scroll 10, an item top of 20 and a height of 16, the middle is 100 - 10 + 20
    // + 8 = 118.
    return list->y0 - list->scroll + list->ItemTop(row) + list->items[static_cast<size_t>(row)].height / 2;
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  void Back() {
    --stage;
    stageFrame = frames;
  }
  // Counts from the last change of stage in either direction, because Next and Back both restart
  // it.
  bool Waited(int n) const { return frames - stageFrame >= n; }
  void Take(Picture* picture) {
    // Counted even when there is no device, so stage 2 still goes on; the picture then stays empty
    // and the test reports that there was no renderer.
    ++shots;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) return;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    picture->width = back->Width();
    picture->height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
    for (int y = 0; y < picture->height; ++y) {
      // Rows are stepped by the surface's pitch in bytes, which may exceed width * 2; the copy
      // drops that padding. Each pixel is read as 16 bits.
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * back->PitchBytes());
      for (int x = 0; x < picture->width; ++x) picture->pixels[static_cast<size_t>(y) * picture->width + x] = row[x];
    }
  }

  Clicker clicker;
  int frames = 0, stage = 0, stageFrame = 0, shots = 0, rows = 0;
  int32_t memberRow = 0, headerRow = 0, rowX = 0;
  bool tickerShown = false, selected = false, buttonShown = false, muted = false, collapsed = false;
  bool panelShown = false, played = false, chatStillOpen = false;
  // A value of -5 means that the stage was never reached, while -1 in focusId, listening or
  // expanded means that it ran and found no focus or no group.
  int lastClicked = -5, focusId = -5, listening = -5, expanded = -5, rowsAfter = -5, px = 0, py = 0, mx = 0, my = 0,
      listX1 = 0, listY0 = 0;
  bool chatAt4 = false;
  Picture withRows;
};

TEST(GatheringRoomFrame, TheRoomShowsItsFriendRowsAndHostsTheMediaPanel) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-gathering-room");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  RoomWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  // The observer is a local of this test, so both hooks are cleared before it goes out of scope.
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_GE(watch.stage, 2) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.tickerShown);
  ASSERT_GE(watch.stage, 3) << "the chat did not open";
  EXPECT_EQ(watch.rows, 2) << "the others group's header and its member";
  // The service contact's row is a band (its colour is opaque), the header's
  // is plain text on the list.
  const Picture& p = watch.withRows;
  ASSERT_FALSE(p.pixels.empty()) << "no renderer";
  int32_t x = watch.rowX, member = watch.memberRow, header = watch.headerRow;
  LayoutToScreenPoint(&x, &member);
  // The first conversion has already changed x in place, so the header's point starts again from
  // the layout value.
  int32_t hx = watch.rowX;
  LayoutToScreenPoint(&hx, &header);
  const Rgb band = p.At(x, member), plain = p.At(x, header);
  // The band must be more than 20 darker in blue than the header's row: against a plain blue of
  // 200, 179 passes and 180 fails.
  EXPECT_LT(band.b + 20, plain.b) << "band " << band.r << "," << band.g << "," << band.b << " header " << plain.r
                                  << "," << plain.g << "," << plain.b;
  EXPECT_TRUE(watch.selected) << "last clicked " << watch.lastClicked << " focus " << watch.focusId << " chat "
                              << watch.chatStillOpen;
  EXPECT_TRUE(watch.buttonShown);
  EXPECT_TRUE(watch.muted) << watch.listening << " " << watch.expanded << " rows " << watch.rowsAfter << " pointer " << watch.px << ","
                           << watch.py << " mouse " << watch.mx << "," << watch.my << " list " << watch.listX1 << ","
                           << watch.listY0 << " chat " << watch.chatAt4;
  EXPECT_TRUE(watch.collapsed);
  ASSERT_GE(watch.stage, 8) << "stopped at stage " << watch.stage;
  EXPECT_TRUE(watch.panelShown);
  EXPECT_TRUE(watch.played);
}

}  // namespace
