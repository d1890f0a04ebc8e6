// The gathering room's chat over the drawn game ("veldmark -NEWGAME" on the
// world our tools write), driven through the window's event queue, its
// outlet a recorder. A typed line with nobody selected goes as one text
// packet to every player of the game and keeps the chat open; with a player
// and a contact selected, a lobby line goes to the selected player without
// the lobby's prefix and to the contact as a direct message; a quick phrase
// picked from the dropped list travels as its number. The go-to button sets
// the camera following the local creature; a scripted scene's widescreen
// hides the ticker and go-to button, and the falling sequence takes the room
// away until it ends. The room shows the local creature's speech bubble for
// three seconds when it comes up.
#include <gtest/gtest.h>

#include <cstdint>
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
#include "game/camera/cameramodes.h"
#include "game/camera/gcamera.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "platform/win/window.h"
#include "tests/game_boot/window_clicker.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

struct Packet {
  int32_t kind = 0;
  std::u16string text;
  int32_t phrase = -1;
  std::vector<uint8_t> recipients;
};

class Recorder : public GatheringRoomOutlet {
 public:
  void GamePacket(int32_t kind, const std::u16string& text, int32_t phrase,
                  const std::vector<uint8_t>& recipients) override {
    packets.push_back({kind, text, phrase, recipients});
  }
  bool LobbyConnected() override { return true; }
  void DirectMessage(const FriendMember& member, const std::u16string& text) override {
    direct.emplace_back(member.id, text);
  }
  void LobbyChat(const std::u16string& text) override { lobby.push_back(text); }
  void SpeakPhrase(int32_t index) override { spoken.push_back(index); }
  void OfferRemark(int32_t index) override { remarks.push_back(index); }

  std::vector<Packet> packets;
  std::vector<std::pair<uint32_t, std::u16string>> direct;
  std::vector<std::u16string> lobby;
  std::vector<int32_t> spoken, remarks;
};

constexpr uint32_t kContactId = 777;
constexpr int32_t kPickedPhrase = 2;

class ChatWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 3000 && stage != 100) {
      mouseAt[0] = TWWin::Mouse().X, mouseAt[1] = TWWin::Mouse().Y;
      Finish();
    }
    if (clicker.Busy()) {
      if (clicker.Click(0, 0)) Next();
      return;
    }
    GatheringRoom* room = TheGatheringRoom();
    if (room == nullptr) return;
    FriendList& friends = TheFriendList();
    switch (stage) {
      case 0:  // two players of the game, a contact with an address, a line
        if (game.State().data.gameTurn >= 10) {
          room->outlet = &rec;
          std::vector<FriendSessionPlayer> players(2);
          players[0].id = 11, players[0].name = u"Ann", players[0].playerSlot = 1, players[0].order = 0;
          players[1].id = 12, players[1].name = u"Bob", players[1].playerSlot = 2, players[1].order = 1;
          friends.RebuildInGameGroup(players, 1);
          friends.AddOtherContact(u"Cy", kContactId, TWTransportInfo::ForHost("127.0.0.1"));
          game.gathering.AddLine(kGatheringChatLine, u"Ann: hello", GameTickNow());
          Next();
        }
        break;
      case 1:
        if (room->IsCurrent() && Waited(10)) clicker.ClickControl(room->openChat);
        break;
      case 2:  // a line typed and sent with Enter
        if (room->chatOpen && room->box->focus == room->edit && Waited(3)) {
          platform::WindowInjectText("hello all");
          platform::WindowInjectKey(0x1C, true, false);
          platform::WindowInjectKey(0x1C, false, false);
          Next();
        } else if (Waited(100)) {
          stage = 1;  // the click missed
        }
        break;
      case 3:
        if (!rec.packets.empty() && Waited(3)) {
          firstChatOpen = room->chatOpen;
          firstEditEmpty = room->edit->text.empty();
          // A player and the contact selected: a lobby line.
          // (Every player of the game is selected at the start: only the
          // player of slot 1 stays.)
          for (const auto& m : friends.inGame->members) m->selected = m->playerSlot == 1 ? 1 : 0;
          if (FriendMember* cy = friends.others != nullptr ? friends.others->Find(kContactId) : nullptr) cy->selected = 1;
          clicker.ClickControl(room->edit);
        } else if (Waited(200)) {
          Finish();
        }
        break;
      case 4:
        if (Waited(2)) {
          platform::WindowInjectText("!SGRBhey");
          platform::WindowInjectKey(0x1C, true, false);
          platform::WindowInjectKey(0x1C, false, false);
          Next();
        }
        break;
      case 5:  // the pointer onto the phrases button
        if (rec.packets.size() >= 2 && Waited(3)) {
          MoveTo((room->phrasesButton->x0 + room->phrasesButton->x1) / 2,
                 (room->phrasesButton->y0 + room->phrasesButton->y1) / 2);
          Next();
        } else if (Waited(200)) {
          Finish();
        }
        break;
      case 6:  // pressed there: the phrase list drops
        if (Waited(3) && Arrived()) {
          platform::WindowInjectMouseButton(1, true, 1);
          Next();
        }
        break;
      case 7:  // dragged onto a phrase
        if (room->phraseListOpen && !room->phraseList->hidden && Waited(3)) {
          const SetupList* list = room->phraseList;
          MoveTo(list->x0 + 30, list->y0 - list->scroll + list->ItemTop(kPickedPhrase) +
                                    list->items[static_cast<size_t>(kPickedPhrase)].height / 2);
          Next();
        } else if (Waited(100)) {
          Finish();
        }
        break;
      case 8:
        if (Waited(5) && Arrived()) {
          preview = room->edit->text;
          phraseWords = GameText(kRoomFirstPhrase + kPickedPhrase);
          platform::WindowInjectMouseButton(1, false, 1);
          Next();
        }
        break;
      case 9:  // a line to go to: the camera follows the creature
        if (Waited(5)) {
          listDroppedAfter = room->phraseList->hidden && !room->phraseListOpen;
          // An empty line sent closes the chat.
          game.gathering.AddLine(kGatheringChatLine, u"Bob: look", GameTickNow());
          clicker.ClickControl(room->send);
        }
        break;
      case 10:
        if (!room->goTo->hidden && !room->chatOpen && Waited(5)) {
          chatClosedByEmptySend = true;
          clicker.ClickControl(room->goTo);
        } else if (Waited(200)) {
          Finish();
        }
        break;
      case 11:
        if (Waited(3)) {
          const GCamera* camera = TheCamera();
          const auto* follow = camera != nullptr ? dynamic_cast<const CameraModeFollow*>(camera->Top()) : nullptr;
          const GPlayer* local = game.GetLocalPlayer();
          hasCreature = local != nullptr && local->creature != nullptr;
          followsCreature = follow != nullptr && hasCreature && follow->target == local->creature;
          // The widescreen of a scripted scene hides the ticker.
          game.gathering.AddLine(kGatheringChatLine, u"Bob: again", GameTickNow());
          game.help.SetWidescreen(true, 1);
          Next();
        }
        break;
      case 12:
        if (Waited(5)) {
          hiddenInWidescreen = room->ticker->hidden && room->goTo->hidden && game.gathering.lines.Count() > 0;
          game.help.SetWidescreen(false, 1);
          Next();
        }
        break;
      case 13:  // the falling sequence takes the room away
        if (Waited(5)) {
          tickerBack = !room->ticker->hidden;
          fallingStarted = game.StartFallingSequence();
          Next();
        }
        break;
      case 14:
        if (Waited(5)) {
          goneWhileFalling = !room->IsCurrent();
          game.StopFallingSequence();
          Next();
        }
        break;
      case 15:
        if (room->IsCurrent()) {
          backAfterFalling = true;
          Finish();
        } else if (Waited(100)) {
          Finish();
        }
        break;
      default: break;
    }
  }
  void OnFrameDrawn(GGame& game) override {
    GatheringRoom* room = TheGatheringRoom();
    if (room == nullptr || bubbleSeen || !room->IsCurrent()) return;
    bubbleSeen = true;
    const GPlayer* local = game.GetLocalPlayer();
    if (local != nullptr && local->creature != nullptr) bubble = local->creature->chat.displayTime;
  }
  // The window's pixels may not be the screen's: the ratio the pointer came
  // out at is learnt and the move made again.
  void MoveTo(int32_t layoutX, int32_t layoutY) {
    targetX = layoutX, targetY = layoutY;
    LayoutToScreenPoint(&targetX, &targetY);
    Inject();
  }
  void Inject() {
    injectX = static_cast<int32_t>(static_cast<float>(targetX) * ratioX + 0.5f);
    injectY = static_cast<int32_t>(static_cast<float>(targetY) * ratioY + 0.5f);
    fromX = TWWin::Mouse().X, fromY = TWWin::Mouse().Y;
    moveWaited = 0;
    platform::WindowInjectMouseMove(injectX, injectY, 0, 0);
  }
  bool Arrived() {
    const TWMouse& mouse = TWWin::Mouse();
    if (std::abs(mouse.X - targetX) <= 2 && std::abs(mouse.Y - targetY) <= 2) return true;
    // Judged once the move is seen.
    if (mouse.X == fromX && mouse.Y == fromY && ++moveWaited < 20) return false;
    if (mouse.X > 0 && mouse.Y > 0) {
      ratioX = static_cast<float>(injectX) / static_cast<float>(mouse.X);
      ratioY = static_cast<float>(injectY) / static_cast<float>(mouse.Y);
    }
    Inject();
    return false;
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  void Finish() {
    finishedAt = stage;
    stage = 100;
    TWWin::RequestClose();
  }
  bool Waited(int n) const { return frames - stageFrame >= n; }

  Recorder rec;
  Clicker clicker;
  int frames = 0, stage = 0, stageFrame = 0, finishedAt = -1;
  int32_t targetX = 0, targetY = 0, injectX = 0, injectY = 0, mouseAt[2] = {};
  int32_t fromX = 0, fromY = 0, moveWaited = 0;
  float ratioX = 1.0f, ratioY = 1.0f;
  bool firstChatOpen = false, firstEditEmpty = false, listDroppedAfter = false, chatClosedByEmptySend = false;
  bool hasCreature = false, followsCreature = false, hiddenInWidescreen = false, tickerBack = false;
  bool fallingStarted = false, goneWhileFalling = false, backAfterFalling = false, bubbleSeen = false;
  float bubble = -1.0f;
  std::u16string preview, phraseWords;
};

TEST(GatheringRoomChatFrame, ChatReachesPlayersContactsAndTheLobbyAndGoToFollows) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-gathering-chat");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  ChatWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  const Recorder& rec = watch.rec;

  EXPECT_TRUE(watch.bubbleSeen);
  EXPECT_FLOAT_EQ(watch.bubble, kRoomBubbleSeconds) << "the local creature's speech bubble";
  ASSERT_GE(rec.packets.size(), 1u) << "stopped at stage " << watch.finishedAt << " after " << watch.frames;
  // Nobody selected: one text packet to both players; the chat stays open.
  EXPECT_EQ(rec.packets[0].kind, 72);
  EXPECT_EQ(rec.packets[0].text, u"hello all");
  EXPECT_EQ(rec.packets[0].recipients, (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(watch.firstChatOpen);
  EXPECT_TRUE(watch.firstEditEmpty);
  ASSERT_GE(rec.remarks.size(), 1u);
  EXPECT_EQ(rec.remarks[0], kRoomChatRemark);
  EXPECT_EQ(rec.lobby.size() >= 1u ? rec.lobby[0] : std::u16string(), u"hello all");

  ASSERT_GE(rec.packets.size(), 2u) << "stopped at stage " << watch.finishedAt;
  // The lobby line: stripped in the packet, to the selected player only; the
  // contact gets it whole as a direct message, the lobby too.
  EXPECT_EQ(rec.packets[1].kind, 72);
  EXPECT_EQ(rec.packets[1].text, u"hey");
  EXPECT_EQ(rec.packets[1].recipients, (std::vector<uint8_t>{1}));
  ASSERT_GE(rec.direct.size(), 1u);
  EXPECT_EQ(rec.direct[0].first, kContactId);
  EXPECT_EQ(rec.direct[0].second, u"!SGRBhey");
  ASSERT_GE(rec.lobby.size(), 2u);
  EXPECT_EQ(rec.lobby[1], u"!SGRBhey");

  ASSERT_GE(rec.packets.size(), 3u) << "no phrase: stopped at stage " << watch.finishedAt
                                   << " mouse " << watch.mouseAt[0] << "," << watch.mouseAt[1] << " target "
                                   << watch.targetX << "," << watch.targetY;
  // The phrase picked by dragging: previewed in the edit, sent as its
  // number, spoken, and its words sent to the contact.
  EXPECT_FALSE(watch.phraseWords.empty());
  EXPECT_EQ(watch.preview, watch.phraseWords);
  EXPECT_EQ(rec.packets[2].kind, 73);
  EXPECT_EQ(rec.packets[2].phrase, kPickedPhrase);
  EXPECT_EQ(rec.packets[2].recipients, (std::vector<uint8_t>{1}));
  ASSERT_EQ(rec.spoken.size(), 1u);
  EXPECT_EQ(rec.spoken[0], kPickedPhrase);
  ASSERT_GE(rec.direct.size(), 2u);
  EXPECT_EQ(rec.direct[1].second, watch.phraseWords);
  EXPECT_TRUE(watch.listDroppedAfter);

  EXPECT_TRUE(watch.chatClosedByEmptySend);
  EXPECT_TRUE(watch.hasCreature);
  EXPECT_TRUE(watch.followsCreature) << "go-to did not follow the creature";
  EXPECT_TRUE(watch.hiddenInWidescreen);
  EXPECT_TRUE(watch.tickerBack);
  EXPECT_TRUE(watch.fallingStarted);
  EXPECT_TRUE(watch.goneWhileFalling);
  EXPECT_TRUE(watch.backAfterFalling) << "stopped at stage " << watch.finishedAt;
}

}  // namespace
