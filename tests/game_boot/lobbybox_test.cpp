// The lobby box on the toolkit with no device: its poll over every kind of
// event a lobby sends (a table, each on a fresh box over a stand-in
// connection), and on the local network over loopback through the
// toolkit's pointer and keys: a second machine joins the box's own lobby
// and sends its maps, the host chats and starts with the chosen map; and
// the box connects to another machine's announced lobby, joins its channel
// and takes the start record its host sends; in server mode over our online
// service, the lobby server's named channels are listed, joined with their
// password or made, and a start on one reaches its members.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/boot/lobbybox.h"
#include "game/boot/lobbyboxserver.h"
#include "game/boot/lobbystartrecord.h"
#include "game/boot/texttable.h"
#include "game/core/local/widetext.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"
#include "game/lobby/gamelistingkit.h"
#include "game/lobby/lobbyboxes.h"
#include "game/lobby/onlineservice.h"
#include "game/world/onlinemaps.h"
#include "platform/net/lanlobby.h"
#include "platform/net/peerprocess.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Ann is the player at the box in these tests and bob the other player. The service tests use the
// user ids their logins return instead of these two.
constexpr uint32_t kAnn = 11, kBob = 22;

// Turns each byte into one UTF-16 unit and decodes no UTF-8, which is enough for plain ASCII such
// as the service's loopback address.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Builds a set-up record whose chosen map is one online map entry. The tests call it again to get
// the expected bytes, so the same file name must give the same record each time.
GameSetupOptions RecordWithMap(const std::string& file) {
  GameSetupOptions o;
  MapEntry e;
  e.name = "Two isles";
  e.file = file;
  // The entry goes into the record in encoded form, and onlineMap marks it as chosen. The 4013
  // case expects the box to put that mark back to 0.
  e.Encode(o.onlineMapEntry.data());
  o.onlineMap = 1;
  return o;
}

// A lobby as the box sees it, with what the box did to it.
class StandIn final : public LobbyBoxConnection {
 public:
  bool Live() const override { return live; }
  // Gives the queued events first in, first out. An empty queue returns false and leaves *e as it
  // was.
  bool TakeEvent(LobbyBoxEvent* e) override {
    if (events.empty()) return false;
    *e = events.front();
    events.pop_front();
    return true;
  }
  std::u16string Name() const override { return u"Marsh lobby"; }
  std::string Address() const override { return "127.0.0.9"; }
  // Ignores the password, accepts any name and queues no event. A test that wants the box to be in
  // a channel has to supply the 4002 itself.
  bool ConnectToChannel(const std::string& name, const std::string&) override {
    joined.push_back(name);
    return true;
  }
  std::vector<std::pair<uint32_t, std::u16string>> ChannelMembers() const override { return members; }
  bool ChatOnChannel(uint32_t target, const std::string& bytes) override {
    said.emplace_back(target, bytes);
    return true;
  }
  void LeaveChannel() override { ++left; }
  void BootOthers() override { ++booted; }
  // Keeps the type and the text and drops the number between them, so no test can check that
  // number here.
  void WriteNetEvent(int32_t type, uint32_t, const std::string& text) override { written.emplace_back(type, text); }

  bool live = true;
  std::deque<LobbyBoxEvent> events;
  std::vector<std::pair<uint32_t, std::u16string>> members;
  std::vector<std::string> joined;
  std::vector<std::pair<uint32_t, std::string>> said;
  std::vector<std::pair<int32_t, std::string>> written;
  int left = 0, booted = 0;
};

// The message the box shows (empty: none).
std::u16string Shown(const LobbyBox& b) {
  // An open message without a text control also counts as empty, so an expectation fails on the
  // text instead of following a null pointer.
  return b.box->messageOpen && b.box->messageText != nullptr ? b.box->messageText->text : std::u16string();
}

// Runs a lobby box with no screen, font or game behind it: the text table, character widths,
// clock, map lookup and session start are all supplied here. The tests act on it through pointer
// frames and characters and read the results from the box's public members and the recorded
// sessions.
class LobbyBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_.Path() / "scripts");
    std::ofstream table(work_.File("scripts/InfoScript2.txt"), std::ios::binary);
    // Text number n reads "T" followed by n, so an expected string shows which text the box
    // picked: u"T6711" is text 6711, whatever the real wording is.
    table << "NUM_ENTRIES(7000)\r\n";
    for (int n = 0; n < 7000; ++n) table << "ADD_TEXT(" << n << ", 0, 0, \"T" << n << "\")\r\n";
    // Closing flushes the stream. Loading while it was still open could read a table that is cut
    // short.
    table.close();
    ASSERT_EQ(LoadInfoScriptTexts(), 1);
    // The toolkit is shared by the whole process, so boxes and settings left by an earlier test
    // are cleared before this one sets the screen size and metrics.
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    // Character widths come from a formula instead of a font: 10 characters at size 20 measure 0.4
    // * 20 * 10 = 80. The layout is then the same on each machine.
    t.metrics.width = [](const char16_t*, int32_t n, float size) { return 0.4f * size * static_cast<float>(n); };
  }
  // The boxes are closed while box_ still exists, because their event handler calls through it.
  // box_ may already be null here, as the event table test resets it after each case.
  void TearDown() override {
    CloseAllSetupBoxes();
    if (box_) box_->Destroy();
    box_.reset();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    ClearGameTexts();
  }

  // The callbacks capture the fixture, so the box may use them only while the fixture lives;
  // TearDown drops the box before that ends.
  LobbyBoxLinks Links() {
    LobbyBoxLinks links;
    links.clock = [this] { return now_; };
    // The one known map is "mpm_two", for two players. For another file the count is still
    // written, but the false result says the map is unknown.
    links.mapPlayers = [](const std::string& file, uint32_t* players) {
      *players = 2;
      return file == "mpm_two";
    };
    links.ownMaps = [] { return std::vector<std::string>{"mpm_two"}; };
    // Records what the box wanted to start and reports success. No game session is made, so a test
    // reads the outcome from sessions_.
    links.startSession = [this](bool host, const std::vector<uint8_t>& start, uint32_t members) {
      sessions_.push_back({host, start, members});
      return true;
    };
    links.closed = [this] { ++closed_; };
    return links;
  }
  // Makes and shows a fresh box. In server mode `server` is passed as a bare pointer and stays the
  // caller's. In local mode it is null, and the connection comes later through SetRemoteConnection
  // or OpenOwnLobby.
  void Make(int32_t mode, LobbyBoxConnection* server = nullptr, uint32_t userId = kAnn) {
    box_ = std::make_unique<LobbyBox>(mode, Links(), u"ann", userId, server);
    // The handler reaches the box through box_, so box_ has to be assigned before Create. That is
    // why building the object and creating its controls are two steps.
    box_->Create(800, 600, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) {
      box_->HandleEvent(e, c, a, b);
    });
    box_->Show();
  }
  // One step of the toolkit. The clock the box reads moves 150 ms first, so the update already
  // sees the new time; 100 frames are 15 seconds for the box, however fast the test runs.
  void Frame(int32_t x, int32_t y, int32_t buttons) {
    now_ += 150;
    UpdateSetupBoxes(x, y, buttons, 0);
  }
  void Frames(int n) {
    // The pointer is parked near the corner with no button down, to the left of the controls the
    // layout test checks, which begin at x 40.
    for (int i = 0; i < n; ++i) Frame(5, 5, 0);
  }
  // Clicks the middle of a control in three frames: pointer over it, button down, button up. The
  // toolkit is updated once per state, so a press and release within one frame would go unseen. A
  // failed ASSERT leaves only this helper; the calling test carries on.
  void ClickOn(const SetupControl* c) {
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->hidden) << c->id;
    // For a control at x 40 with a width of 95, the pointer goes to 40 + 47 = 87, as the halving
    // drops the remainder.
    const int32_t x = c->x0 + c->Width() / 2, y = (c->y0 + c->y1) / 2;
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  }
  // Rows have no control of their own, so the point is worked out: the list's top, less the
  // scrolled distance, plus the row's top, plus half its height. The row must exist, since the
  // index is not checked, and it must be scrolled into view for the point to fall inside the list.
  void ClickRow(const SetupList* list, int32_t row) {
    const int32_t x = list->x0 + 20;
    const int32_t y = list->y0 - list->scroll + list->ItemTop(row) + list->items[static_cast<size_t>(row)].height / 2;
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  }
  std::u16string Message() const {
    return box_->box->messageOpen && box_->box->messageText != nullptr ? box_->box->messageText->text
                                                                        : std::u16string();
  }
  // Frames until `done` holds (real time passes for the sockets).
  bool Until(const std::function<bool()>& done, int frames = 400) {
    // The condition is tested before the first frame, so one that already holds costs no time, and
    // once more after the last. With 400 tries the box's clock moves 60 seconds while the sleeps
    // add about 2 real ones. The condition may run many times, and some callers use it to drive
    // the other side as well.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // Declared first and so destroyed last: the directory outlives the box and the server process
  // that a derived fixture adds.
  testsupport::WorkingDir work_{"lobbybox"};
  std::unique_ptr<LobbyBox> box_;
  // The box's time in milliseconds. Only Frame moves it, so nothing times out between frames.
  uint32_t now_ = 5000;
  int closed_ = 0;
  struct Session {
    bool host;
    std::vector<uint8_t> start;
    uint32_t members;
  };
  std::vector<Session> sessions_;
};

TEST_F(LobbyBoxTest, ThePollTakesEveryKindOfLobbyEvent) {
  const std::string goodStart = LobbyStartRecordText(RecordWithMap("mpm_two"));
  std::vector<uint8_t> damaged = LobbyStartRecordBytes(RecordWithMap("mpm_two"));
  // Spoils one byte of an otherwise whole record. It is encoded again properly below, so the
  // refusal has to come from reading the record's contents and not from its length or its text
  // form.
  damaged[1013] = 5;
  auto event = [](int32_t type) {
    LobbyBoxEvent e;
    e.type = type;
    return e;
  };
  auto chat = [](uint32_t from, const std::u16string& sender, const std::string& text) {
    LobbyBoxEvent e;
    e.type = 4004;
    e.userId = from;
    e.sender = sender;
    e.chat = text;
    return e;
  };
  struct Case {
    const char* what;
    int32_t mode;
    // Before the event: the box in a channel of the stand-in (host: ann first).
    bool inChannel;
    bool annHosts;
    LobbyBoxEvent event;
    // The stand-in may be gone (a lost lobby is closed): it is handed by pointer.
    std::function<void(LobbyBox&, StandIn*)> expect;
  };
  LobbyBoxEvent error = event(2004);
  error.code = 7, error.text = "the lobby is full";
  LobbyBoxEvent list = event(4001);
  list.channels = {{"Marsh", 3, true}, {"Fen", 1, false}};
  LobbyBoxEvent joined = event(4002);
  joined.name = "Marsh";
  LobbyBoxEvent members = event(4003);
  members.members = {{kBob, u"bob"}, {kAnn, u"ann"}};
  LobbyBoxEvent news = event(4012);
  news.text = "the server restarts at noon";
  LobbyBoxEvent lobbies = event(4100);
  lobbies.lobbies = {{u"Bob's lobby", 0, 2, false, "127.0.0.2", 2613}, {u"Carl's lobby", 4, 1, true, "127.0.0.3", 2613}};
  LobbyBoxEvent line = event(4224);
  line.sender = u"carl", line.text = "hi there";
  LobbyBoxEvent started = event(5100);
  started.name = "Marsh", started.chat = goodStart;
  LobbyBoxEvent badStart = started;
  badStart.chat = ChatBase64Encode(damaged);

  const Case cases[] = {
      {"2004 a lobby's error", kLobbyBoxLocal, true, false, error,
       [](LobbyBox& b, StandIn*) {
         // The event's own text comes first, then text 3490 and the event's code on a second line:
         // code 7 gives "T3490 7".
         EXPECT_EQ(Shown(b), u"the lobby is full\nT3490 7");
         EXPECT_EQ(b.Remote(), nullptr) << "the remote lobby closed";
         EXPECT_EQ(b.channel, nullptr);
       }},
      {"4000 connected to the server", kLobbyBoxServer, false, false, event(4000),
       [](LobbyBox& b, StandIn*) { EXPECT_EQ(b.title->text, u"ann T3516 127.0.0.9"); }},
      {"4000 connected to a local lobby", kLobbyBoxLocal, false, false, event(4000),
       [](LobbyBox& b, StandIn* s) {
         EXPECT_EQ(b.title->text, u"ann T3515");
         // On a local lobby the box joins the default channel by itself as soon as it is
         // connected; nobody picks one from a list.
         EXPECT_EQ(s->joined, std::vector<std::string>{kLobbyDefaultChannel});
       }},
      {"4001 the server's channels", kLobbyBoxServer, false, false, list,
       [](LobbyBox& b, StandIn*) {
         ASSERT_EQ(b.list->Count(), 2);
         EXPECT_EQ(b.list->items[0].text, u"Marsh(3)T6401");
         EXPECT_EQ(b.list->items[1].text, u"Fen(1)");
       }},
      {"4002 a channel joined", kLobbyBoxServer, false, false, joined,
       [](LobbyBox& b, StandIn* s) {
         EXPECT_EQ(b.channelName, "Marsh");
         EXPECT_NE(b.channel, nullptr);
         ASSERT_FALSE(s->said.empty());
         // Joining makes the box tell its own maps to the whole channel, target 0, before it says
         // anything else. The host needs this to judge whether each member can play the chosen
         // map.
         EXPECT_EQ(s->said[0], (std::pair<uint32_t, std::string>{0, lobby::HaveMapText({"mpm_two"})}));
         EXPECT_EQ(b.title->text, u"Marsh");
         EXPECT_TRUE(b.start->hidden) << "bob hosts";
         ASSERT_EQ(b.members->Count(), 2);
         EXPECT_EQ(b.members->items[0].colour, lobby::kMemberHost);
         EXPECT_EQ(b.members->items[1].colour, 0u);
         // The flag was set before the poll, so finding it false shows that this event cleared it.
         EXPECT_FALSE(b.joinPressed);
         EXPECT_EQ(s->written.back().first, kLobbyNetListChannels) << "the pressed join asks for the list again";
       }},
      {"4003 the channel's members", kLobbyBoxServer, true, true, members,
       [](LobbyBox& b, StandIn*) {
         ASSERT_EQ(b.members->Count(), 2);
         EXPECT_EQ(b.members->items[0].text, u"bob");
         EXPECT_EQ(b.members->items[1].colour, lobby::kMemberGreen);
       }},
      {"4004 a chat line", kLobbyBoxServer, true, true, chat(kBob, u"bob", "hello all"),
       [](LobbyBox& b, StandIn*) { EXPECT_EQ(b.chat->items.back().text, u"bob: hello all"); }},
      {"4004 a member's maps, at the host", kLobbyBoxServer, true, true,
       chat(kBob, u"bob", lobby::HaveMapText({"mpm_two", "fen"})),
       [](LobbyBox& b, StandIn*) {
         // A have-map text is data, not talk: it fills the sender's row and must leave no line in
         // the chat list. An empty chat list passes too.
         EXPECT_EQ(b.memberRows[1].maps, (std::vector<std::string>{"mpm_two", "fen"}));
         EXPECT_TRUE(b.chat->items.empty() || b.chat->items.back().text.find(u"I-_H") == std::u16string::npos);
       }},
      {"4004 a map loaded by a member", kLobbyBoxServer, true, true,
       chat(kBob, u"bob", std::string(lobby::kLoadedMapMarker) + "mpm_two"),
       [](LobbyBox& b, StandIn*) { EXPECT_EQ(Shown(b), u"T6715"); }},
      {"4004 a map loaded, told by the host itself", kLobbyBoxServer, true, false,
       chat(kBob, u"bob", std::string(lobby::kLoadedMapMarker) + "mpm_two"),
       [](LobbyBox& b, StandIn*) { EXPECT_FALSE(b.box->messageOpen); }},
      {"4011 nothing", kLobbyBoxServer, true, true, event(4011),
       [](LobbyBox& b, StandIn* s) {
         EXPECT_FALSE(b.box->messageOpen);
         EXPECT_NE(b.channel, nullptr);
         EXPECT_EQ(s->left, 0);
       }},
      {"4012 the server's message", kLobbyBoxServer, false, false, news,
       [](LobbyBox& b, StandIn*) { EXPECT_EQ(Shown(b), u"T3519\nthe server restarts at noon\n"); }},
      {"4013 the channel gone", kLobbyBoxServer, true, true, event(4013),
       [](LobbyBox& b, StandIn* s) {
         EXPECT_EQ(b.channel, nullptr);
         EXPECT_EQ(s->left, 1);
         EXPECT_FALSE(b.list->hidden) << "the title layout";
         // The record held a chosen map before the poll, so 0 here means the event really reset
         // it.
         EXPECT_EQ(b.startRecord.onlineMap, 0) << "the map choice cleared";
       }},
      {"4100 the local lobbies", kLobbyBoxLocal, false, false, lobbies,
       [](LobbyBox& b, StandIn*) {
         ASSERT_EQ(b.list->Count(), 2);
         // The second field chooses the text between name and count. For bob it is 0 and adds
         // nothing, which leaves two spaces in a row; for carl it brings in T3555. The flag that
         // is set for carl adds T6401 at the end.
         EXPECT_EQ(b.list->items[0].text, u"Bob's lobby  (2)");
         EXPECT_EQ(b.list->items[1].text, u"Carl's lobby T3555 (1)T6401");
       }},
      {"4224 a text line", kLobbyBoxServer, false, false, line,
       [](LobbyBox& b, StandIn*) {
         EXPECT_EQ(b.chat->items.back().text, u"carl: hi there");
         EXPECT_EQ(b.chat->items.back().colour, kBoxLineColour);
       }},
      {"5100 the game started", kLobbyBoxServer, true, false, started,
       [&](LobbyBox& b, StandIn*) {
         // The start record travels as text. Decoded, it must match the host's bytes exactly, as
         // both machines begin the game from it.
         EXPECT_EQ(b.startData, LobbyStartRecordBytes(RecordWithMap("mpm_two")));
         ASSERT_EQ(sessions_.size(), 1u);
         EXPECT_FALSE(sessions_[0].host);
       }},
      {"5100 with a damaged record", kLobbyBoxServer, true, false, badStart,
       [&](LobbyBox& b, StandIn*) {
         // A refused record leaves no start data and no session behind. The detailed reason is
         // kept in startRefusal, while the player sees only the message.
         EXPECT_TRUE(b.startData.empty());
         EXPECT_TRUE(sessions_.empty());
         EXPECT_NE(b.startRefusal.find("switch"), std::string::npos) << b.startRefusal;
         EXPECT_EQ(Shown(b), u"T6725");
       }},
      {"an unknown kind", kLobbyBoxServer, true, true, event(9999),
       [](LobbyBox& b, StandIn*) {
         EXPECT_FALSE(b.box->messageOpen);
         EXPECT_NE(b.channel, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so sessions recorded by an earlier case would upset the counts
    // of a later one.
    sessions_.clear();
    auto owned = std::make_unique<StandIn>();
    StandIn* s = owned.get();
    // The first member is the host, so the order alone decides the role. The two cases of a loaded
    // map differ only in this: with ann first, bob's text brings up T6715; with bob first, the
    // same text shows nothing.
    s->members = c.annHosts ? std::vector<std::pair<uint32_t, std::u16string>>{{kAnn, u"ann"}, {kBob, u"bob"}}
                            : std::vector<std::pair<uint32_t, std::u16string>>{{kBob, u"bob"}, {kAnn, u"ann"}};
    Make(c.mode, c.mode == kLobbyBoxServer ? s : nullptr);
    if (c.mode == kLobbyBoxLocal) box_->SetRemoteConnection(std::move(owned));
    // Both values are set up to be cleared: the 4002 case expects joinPressed to go false and the
    // 4013 case expects the map choice to go. Starting from the defaults, those checks would prove
    // nothing.
    box_->joinPressed = true;
    box_->startRecord = RecordWithMap("mpm_two");
    if (c.inChannel) {
      LobbyBoxEvent in;
      in.type = 4002;
      in.name = "Marsh";
      // The join is handed over directly and not through the queue, so the later Poll meets only
      // the case's own event. What the box said and wrote while joining is then wiped, leaving
      // only the effects of that event.
      box_->HandleLobbyEvent(s, in);
      s->said.clear();
      s->written.clear();
    }
    s->events.push_back(c.event);
    box_->Poll();
    ASSERT_NE(box_->box, nullptr);
    c.expect(*box_, s);
    CloseAllSetupBoxes();
    box_->Destroy();
    box_.reset();
  }
}

TEST_F(LobbyBoxTest, TheControlsStandWhereTheLayoutPutsThemWithTheThreeMoreButtons) {
  StandIn server;
  Make(kLobbyBoxServer, &server);
  struct Place {
    int32_t id, x, y, w, h;
  };
  const Place places[] = {{1, 40, 80, 200, 325},   {7, 40, 445, 95, 30},  {6, 40, 410, 200, 30},
                          {4, 40, 480, 200, 30},   {8, 145, 445, 95, 30}, {9, 145, 480, 95, 30},
                          {10, 250, 480, 400, 30}, {666, 470, 525, 150, 30}};
  int count = 0;
  // The controls form a linked list. The input method's list is left out of the count, so the 21
  // are the lobby box's own controls.
  for (SetupControl* c = box_->box->controls; c != nullptr; c = c->next) count += c->id != kSetupImeListId;
  EXPECT_EQ(count, 21);
  for (const Place& p : places) {
    bool found = false;
    for (SetupControl* c = box_->box->controls; c != nullptr && !found; c = c->next)
      found = c->id == p.id && c->x0 == p.x && c->y0 == p.y && c->Width() == p.w && c->Height() == p.h;
    // The id, position and size must all match on the same control; a control with the right id in
    // the wrong place does not count.
    EXPECT_TRUE(found) << "control " << p.id;
  }
  EXPECT_EQ(box_->join->text, u"T3505");
  EXPECT_EQ(server.written.front().first, kLobbyNetListChannels) << "the open refresh asks for the channels";

  // Server mode: a channel selected names it and tells the server; the
  // refresh button asks for the list; an empty name asks for one.
  LobbyBoxEvent list;
  list.type = 4001;
  list.channels = {{"Marsh", 3, false}};
  server.events.push_back(list);
  // Poll is not called here: the box takes the queued list during its ordinary frames, as it does
  // in the game.
  Frames(2);
  ASSERT_EQ(box_->list->Count(), 1);
  ClickRow(box_->list, 0);
  EXPECT_EQ(box_->gameName->text, u"Marsh");
  EXPECT_EQ(server.written.back(), (std::pair<int32_t, std::string>{kLobbyNetChannelChosen, "Marsh"}));
  ClickOn(box_->refresh);
  EXPECT_EQ(server.written.back().first, kLobbyNetListChannels);
  ClickOn(box_->join);
  EXPECT_EQ(server.joined, std::vector<std::string>{"Marsh"});
  EXPECT_TRUE(box_->maps->hidden);
  EXPECT_TRUE(box_->onlineMaps->hidden);
  // The help line names the three more buttons as the older box does.
  Frame(box_->refresh->x0 + 5, box_->refresh->y0 + 5, 0);
  EXPECT_EQ(box_->help->text, u"T3548");
}

class LanLobbyBoxTest : public LobbyBoxTest {
 protected:
  void SetUp() override {
    LobbyBoxTest::SetUp();
    std::random_device random;
    // Gives a port from 20000 to 49999, which fits 16 bits and makes a clash with another running
    // test unlikely.
    port_ = static_cast<uint16_t>(20000 + random() % 30000);
  }
  uint16_t port_ = 0;
};

// The box hosts its own lobby on one loopback address, and a bare lobby connection plays bob on
// another. The steps build on each other: bob's arrival makes the channel, his map text unlocks
// the start, and the start yields the record compared at the end.
TEST_F(LanLobbyBoxTest, ASecondMachineJoinsTheOwnLobbyAndTheHostChatsAndStartsWithTheChosenMap) {
  Make(kLobbyBoxLocal);
  std::string why;
  ASSERT_TRUE(box_->OpenOwnLobby("127.0.0.1", port_, {"127.0.0.2"}, &why)) << why;
  box_->startRecord = RecordWithMap("mpm_two");
  ASSERT_TRUE(Until([&] { return box_->title->text == u"ann T3515"; }));
  EXPECT_EQ(box_->channel, nullptr) << "the own lobby alone is no game";

  twnet::LobbyConnection bob;
  ASSERT_TRUE(bob.Open("127.0.0.2", "127.0.0.1", port_, kBob, u"bob", 3000));
  // The second member turns the own lobby into a channel. Ann was there first, so she hosts.
  ASSERT_TRUE(Until([&] { return box_->channel != nullptr && box_->members->Count() == 2; }));
  EXPECT_TRUE(box_->host);
  EXPECT_FALSE(box_->start->hidden);
  EXPECT_EQ(box_->members->items[0].text, u"ann");
  EXPECT_EQ(box_->members->items[1].colour, lobby::kMemberRed) << "bob has not told his maps";

  // A member lacking the chosen map keeps the start back.
  ClickOn(box_->start);
  EXPECT_EQ(Shown(*box_), u"T6711");
  EXPECT_TRUE(sessions_.empty());
  box_->box->Close();

  const std::string have = lobby::HaveMapText({"mpm_two"});
  ASSERT_TRUE(bob.Chat(twnet::kLobbyEveryone, reinterpret_cast<const uint8_t*>(have.data()),
                       static_cast<uint32_t>(have.size())));
  ASSERT_TRUE(Until([&] { return box_->memberRows.size() == 2 && !box_->memberRows[1].maps.empty(); }));

  // A line typed in the chat entry and sent with Enter reaches bob.
  ClickOn(box_->chatEntry);
  // Characters go to the box, not to a named control, so the click on the entry has to come first.
  // Character 13 is Enter, which sends the line.
  for (char16_t c : std::u16string(u"ready, bob?")) box_->box->OnCharacter(c);
  box_->box->OnCharacter(13);
  bool heard = false;
  // Bob's connection has no loop of its own, so each round polls it, empties its queue and then
  // moves the box one frame. Events that are not the awaited line are thrown away.
  for (int i = 0; i < 400 && !heard; ++i) {
    bob.Poll();
    while (!bob.Events().empty()) {
      // Copied before the pop, which destroys the event at the front of the queue.
      const twnet::LobbyEvent e = bob.Events().front();
      bob.Events().pop_front();
      heard |= e.type == twnet::LobbyEvent::kChat && std::string(e.data.begin(), e.data.end()) == "ready, bob?";
    }
    Frames(1);
  }
  EXPECT_TRUE(heard);

  // The start: the record goes to bob and the host's session is made.
  ClickOn(box_->start);
  // The session is made within the frames of the click itself, so there is nothing to wait for on
  // the host's side.
  ASSERT_EQ(sessions_.size(), 1u);
  EXPECT_TRUE(sessions_[0].host);
  EXPECT_EQ(sessions_[0].members, 2u);
  std::string startText;
  for (int i = 0; i < 400 && startText.empty(); ++i) {
    bob.Poll();
    while (!bob.Events().empty()) {
      const twnet::LobbyEvent e = bob.Events().front();
      bob.Events().pop_front();
      const std::string text(e.data.begin(), e.data.end());
      // The prefix counts only at the very start of the text. It is a character array whose sizeof
      // includes the closing zero, hence the 1 taken off: a two-letter prefix has size 3, and the
      // record begins at index 2.
      if (text.rfind(lobby::kKitStartPrefix, 0) == 0) startText = text.substr(sizeof lobby::kKitStartPrefix - 1);
    }
    Frames(1);
  }
  GameSetupOptions got;
  ASSERT_TRUE(ReadLobbyStartRecordText(startText, &got, &why)) << why;
  // Encoding what bob decoded must give the bytes the host's session received, so both sides start
  // from one record.
  EXPECT_EQ(LobbyStartRecordBytes(got), sessions_[0].start);

  // Back with a member in the own channel puts the others out.
  ClickOn(box_->back);
  EXPECT_EQ(box_->channel, nullptr);
  bool closed = false;
  for (int i = 0; i < 400 && !closed; ++i) {
    bob.Poll();
    while (!bob.Events().empty()) {
      // Bob may learn of it as a closed connection or as the other end being gone; either one
      // proves he was put out.
      closed |= bob.Events().front().type == twnet::LobbyEvent::kClosed ||
                bob.Events().front().type == twnet::LobbyEvent::kRemoteGone;
      bob.Events().pop_front();
    }
    Frames(1);
  }
  EXPECT_TRUE(closed);
}

// The reverse of the test before: bob's machine owns the lobby and the box finds it, joins as a
// guest and leaves again. The box's own lobby stays open throughout.
TEST_F(LanLobbyBoxTest, TheBoxConnectsToAnAnnouncedLobbyAndTakesItsHostsStart) {
  // Bob's lobby on the second address, announced to the first.
  twnet::LocalLobby bobLobby;
  std::string why;
  ASSERT_TRUE(bobLobby.Open("127.0.0.2", port_, kBob, u"Bob's lobby", {"127.0.0.1"}, &why)) << why;
  twnet::LobbyConnection bob;
  ASSERT_TRUE(bob.Open("127.0.0.2", "127.0.0.2", port_, kBob, u"bob", 3000));
  Make(kLobbyBoxLocal);
  ASSERT_TRUE(box_->OpenOwnLobby("127.0.0.1", port_, {"127.0.0.2"}, &why)) << why;
  // Drives bob's whole side, both his lobby and his own connection to it. Each wait below has to
  // call it, or the lobby would neither announce itself nor answer. It shares the box's clock, so
  // both sides agree on the time.
  auto pump = [&] {
    bobLobby.Poll(now_);
    bob.Poll();
  };
  ASSERT_TRUE(Until([&] {
    pump();
    // Exactly one row: the box does not list its own lobby, although that is open too.
    return box_->list->Count() == 1;
  }));
  // Only the 11 characters of the name are compared, because the row goes on with details such as
  // the number of players.
  EXPECT_EQ(box_->list->items[0].text.substr(0, 11), u"Bob's lobby");

  ClickRow(box_->list, 0);
  EXPECT_EQ(box_->members->Count(), 1) << "the lobby's row stands for its players";
  ASSERT_FALSE(box_->connect->hidden);
  ClickOn(box_->connect);
  ASSERT_NE(box_->Remote(), nullptr);
  ASSERT_TRUE(Until([&] {
    pump();
    // Comparing with Remote() shows that the channel runs over the connection to bob's lobby and
    // not over the box's own.
    return box_->channel == box_->Remote() && box_->members->Count() == 2;
  }));
  EXPECT_FALSE(box_->host);
  EXPECT_TRUE(box_->start->hidden);
  EXPECT_EQ(box_->title->text, u"Bob's lobby");
  EXPECT_EQ(box_->members->items[0].text, u"bob");
  EXPECT_EQ(box_->members->items[0].colour, lobby::kMemberHost);

  // Bob's have-map text came from the joining box.
  bool haveMap = false;
  for (int i = 0; i < 200 && !haveMap; ++i) {
    pump();
    while (!bob.Events().empty()) {
      const twnet::LobbyEvent e = bob.Events().front();
      bob.Events().pop_front();
      std::vector<std::string> names;
      // ReadHaveMapText is tried on chat events alone, and its result keeps ordinary lines out.
      // The list must then hold exactly the one map the box's ownMaps link gives.
      haveMap |= e.type == twnet::LobbyEvent::kChat &&
                 lobby::ReadHaveMapText(std::string(e.data.begin(), e.data.end()), &names) && names == std::vector<std::string>{"mpm_two"};
    }
    Frames(1);
  }
  EXPECT_TRUE(haveMap);

  // Bob starts: the box takes his record and makes its session as a joiner.
  const std::string start = lobby::kKitStartPrefix + LobbyStartRecordText(RecordWithMap("mpm_two"));
  ASSERT_TRUE(bob.Chat(twnet::kLobbyEveryone, reinterpret_cast<const uint8_t*>(start.data()),
                       static_cast<uint32_t>(start.size())));
  ASSERT_TRUE(Until([&] {
    pump();
    return !sessions_.empty();
  }));
  EXPECT_FALSE(sessions_[0].host);
  EXPECT_EQ(sessions_[0].start, LobbyStartRecordBytes(RecordWithMap("mpm_two")));

  // Back leaves bob's channel: the title layout, the remote lobby closed.
  ClickOn(box_->back);
  // The first back only leaves the remote lobby and returns to the lists. It takes the second one,
  // with no channel left, to close the box and call the closed link once.
  EXPECT_EQ(box_->Remote(), nullptr);
  EXPECT_EQ(box_->channel, nullptr);
  ClickOn(box_->back);
  EXPECT_EQ(closed_, 1);
}

// The box's server mode over our online service on loopback: the lobby
// server's named channels, opened with a name and password.
class ServerLobbyBoxTest : public LobbyBoxTest {
 protected:
  void SetUp() override {
    LobbyBoxTest::SetUp();
    std::random_device random;
    // The random port may be in use, in which case the server never gets ready; up to five ports
    // are tried before the set-up fails.
    for (int attempt = 0; attempt < 5; ++attempt) {
      const uint16_t port = static_cast<uint16_t>(20000 + random() % 30000);
      // The server writes this file once it is ready. One left by an earlier attempt would make a
      // new server look ready too soon.
      fs::remove(work_.File("ready"));
      server_ = std::make_unique<TWPeerProcess>();
      ASSERT_TRUE(server_->Start(LOBBYSERVER_PATH, {"--db", work_.File("store.db"), "--bind", "127.0.0.1", "--port",
                                                    std::to_string(port), "--ready", work_.File("ready")}));
      for (int i = 0; i < 3000 && !fs::exists(work_.File("ready")); ++i) {
        int code = 0;
        // A server process that has already ended will never write the file, so the wait stops
        // early and the next port is tried.
        if (server_->Wait(10, &code)) break;
      }
      if (!fs::exists(work_.File("ready"))) continue;
      url_ = "http://127.0.0.1:" + std::to_string(port);
      for (const char* name : {"ann", "bob"}) {
        lobby::OnlineService s(url_);
        ASSERT_EQ(s.Register(name, std::string(name) + " pass"), lobby::kLoginOk);
      }
      ann_ = std::make_unique<lobby::OnlineService>(url_);
      bob_ = std::make_unique<lobby::OnlineService>(url_);
      // Each player keeps a service object of their own, since the login belongs to the object and
      // the two must act as different accounts.
      ASSERT_EQ(ann_->Login("ann", "ann pass"), lobby::kLoginOk);
      ASSERT_EQ(bob_->Login("bob", "bob pass"), lobby::kLoginOk);
      return;
    }
    FAIL() << "the service did not start";
  }
  void TearDown() override {
    // The box is taken down while the server still answers; only then is the process ended. The
    // pointer is null if no server was ever started.
    LobbyBoxTest::TearDown();
    if (server_) server_->Kill();
  }
  std::unique_ptr<ServiceLobbyConnection> Connection(lobby::OnlineService* s, const char* account) {
    // The connection belongs to the caller, while the box gets only its address. It reads the
    // fixture's clock, so frames move time for bob's connection as well as for ann's.
    return std::make_unique<ServiceLobbyConnection>(s, account, url_, [this] { return now_; }, 0);
  }
  // Bob's side: the events his connection gives until one of `type` does.
  bool BobTakes(ServiceLobbyConnection& bob, int32_t type, LobbyBoxEvent* out, int frames = 200) {
    // Events of other types that come first are dropped, and those behind the match stay queued
    // for the next call. On failure *out is left untouched.
    for (int i = 0; i < frames; ++i) {
      LobbyBoxEvent e;
      while (bob.TakeEvent(&e))
        if (e.type == type) {
          *out = e;
          return true;
        }
      Frames(1);
    }
    return false;
  }
  // Typed into the edit through the toolkit's keys, over what it held.
  void Type(SetupEdit* edit, const std::u16string& text) {
    // The click gives this edit the keys. Backspace, character 8, is then sent until the edit is
    // empty, so a name filled in by a clicked row does not stay in front of the new text.
    ClickOn(edit);
    while (!edit->text.empty()) box_->box->OnCharacter(8);
    for (char16_t c : text) box_->box->OnCharacter(c);
  }

  std::unique_ptr<TWPeerProcess> server_;
  std::string url_;
  std::unique_ptr<lobby::OnlineService> ann_, bob_;
};

TEST_F(ServerLobbyBoxTest, AChannelIsListedJoinedWithItsPasswordAndItsHostsStartReachesTheJoiner) {
  auto bob = Connection(bob_.get(), "bob");
  // Nobody has opened "Marsh" yet, so bob's join makes the channel, sets its password and makes
  // him its host.
  ASSERT_TRUE(bob->ConnectToChannel("Marsh", "reed"));
  auto ann = Connection(ann_.get(), "ann");
  Make(kLobbyBoxServer, ann.get(), ann_->UserId());
  ASSERT_TRUE(Until([&] { return box_->title->text.find(u"T3516") != std::u16string::npos; }));
  EXPECT_NE(box_->title->text.find(Widen(url_)), std::u16string::npos) << "the server's address in the title";

  // The list: bob's channel with its one member.
  ASSERT_FALSE(box_->refresh->hidden);
  ClickOn(box_->refresh);
  ASSERT_TRUE(Until([&] { return box_->list->Count() == 1; }));
  // The expected row is built by the lobby's own line function, so this checks the name, count and
  // flag the box was given, not the wording.
  EXPECT_EQ(box_->list->items[0].text, lobby::ChannelLine(u"Marsh", 1, false, [](int32_t n) { return GameText(n); }));
  ClickRow(box_->list, 0);
  EXPECT_EQ(box_->gameName->text, u"Marsh");

  // A wrong password is refused; the right one joins, bob hosting.
  Type(box_->password, u"mud");
  ClickOn(box_->join);
  // The refusal is already there after the click. Only the leading text number is compared; the
  // rest of the message is left open.
  EXPECT_EQ(Message().substr(0, 5), u"T3515");
  EXPECT_EQ(box_->channel, nullptr);
  box_->box->Close();
  Type(box_->password, u"reed");
  ClickOn(box_->join);
  ASSERT_TRUE(Until([&] { return box_->channel == ann.get() && box_->members->Count() == 2; }));
  EXPECT_FALSE(box_->host);
  EXPECT_TRUE(box_->start->hidden);
  EXPECT_EQ(box_->members->items[0].text, u"bob");
  EXPECT_EQ(box_->members->items[1].text, u"ann");

  // Bob hears ann's maps, and ann hears bob's chat.
  LobbyBoxEvent heard;
  // Bob's connection reports chat as the same 4004 event the box takes. The first one he gets is
  // the map list ann's box sent on joining.
  ASSERT_TRUE(BobTakes(*bob, 4004, &heard));
  std::vector<std::string> names;
  EXPECT_TRUE(lobby::ReadHaveMapText(heard.chat, &names));
  EXPECT_EQ(heard.sender, u"ann");
  ASSERT_TRUE(bob->ChatOnChannel(0, "hello ann"));
  ASSERT_TRUE(Until([&] {
    // The whole chat list is searched, since other lines may have been added after bob's.
    for (const SetupList::Item& line : box_->chat->items)
      if (line.text == u"bob: hello ann") return true;
    return false;
  }));

  // Bob's start record makes ann's session as a joiner, and the channel plays.
  const GameSetupOptions record = RecordWithMap("mpm_two");
  ASSERT_TRUE(bob->ChatOnChannel(0, lobby::kKitStartPrefix + LobbyStartRecordText(record)));
  ASSERT_TRUE(Until([&] { return !sessions_.empty(); }));
  EXPECT_FALSE(sessions_[0].host);
  EXPECT_EQ(sessions_[0].start, LobbyStartRecordBytes(record));
  std::vector<lobby::OnlineService::LobbyChannel> listed;
  ASSERT_TRUE(ann_->LobbyChannels(&listed));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].members, 2u);
  // Bob did no more than send the start text on the channel, and the service now lists the channel
  // as playing.
  EXPECT_TRUE(listed[0].playing);
}

TEST_F(ServerLobbyBoxTest, TheBoxMakesAChannelItHostsAndStartsAndTheChannelClosesWithItsLastMember) {
  auto ann = Connection(ann_.get(), "ann");
  Make(kLobbyBoxServer, ann.get(), ann_->UserId());
  ASSERT_TRUE(Until([&] { return box_->title->text.find(u"T3516") != std::u16string::npos; }));
  Type(box_->gameName, u"Fen");
  Type(box_->password, u"peat");
  ClickOn(box_->join);
  // No channel of that name existed, so the join button made one with the typed password. Ann is
  // its first member and therefore its host.
  ASSERT_TRUE(Until([&] { return box_->channel == ann.get(); }));

  auto bob = Connection(bob_.get(), "bob");
  // A connection without a box asks for the list by this net event, and the answer comes back as a
  // 4001 event.
  bob->WriteNetEvent(kLobbyNetListChannels, 0, {});
  LobbyBoxEvent listed;
  ASSERT_TRUE(BobTakes(*bob, 4001, &listed));
  ASSERT_EQ(listed.channels.size(), 1u);
  EXPECT_EQ(listed.channels[0].name, "Fen");
  EXPECT_EQ(listed.channels[0].members, 1);
  EXPECT_FALSE(bob->ConnectToChannel("Fen", "")) << "a locked channel without its password";
  EXPECT_FALSE(bob->ConnectToChannel("Fen", "bog"));
  EXPECT_TRUE(bob->Live()) << "a refusal is no lost connection";
  ASSERT_TRUE(bob->ConnectToChannel("Fen", "peat"));
  ASSERT_TRUE(Until([&] { return box_->members->Count() == 2; }));
  EXPECT_TRUE(box_->host);
  EXPECT_FALSE(box_->start->hidden);

  // No map chosen: the start goes ahead, and bob takes the record.
  ClickOn(box_->start);
  ASSERT_EQ(sessions_.size(), 1u);
  EXPECT_TRUE(sessions_[0].host);
  EXPECT_EQ(sessions_[0].members, 2u);
  LobbyBoxEvent start;
  bool got = false;
  // Other chat may be queued ahead of the start, so a few lines are looked through until one
  // begins with the start prefix.
  for (int i = 0; i < 5 && !got; ++i) {
    ASSERT_TRUE(BobTakes(*bob, 4004, &start));
    got = start.chat.rfind(lobby::kKitStartPrefix, 0) == 0;
  }
  ASSERT_TRUE(got);
  GameSetupOptions taken;
  std::string why;
  ASSERT_TRUE(ReadLobbyStartRecordText(start.chat.substr(sizeof lobby::kKitStartPrefix - 1), &taken, &why)) << why;
  EXPECT_EQ(LobbyStartRecordBytes(taken), sessions_[0].start);
  std::vector<lobby::OnlineService::LobbyChannel> channels;
  ASSERT_TRUE(bob_->LobbyChannels(&channels));
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_TRUE(channels[0].playing);

  // Both leave: the channel and its password are gone; a new first member
  // makes it anew with none.
  ClickOn(box_->back);
  EXPECT_EQ(box_->channel, nullptr);
  // The box has already left through back, so bob is the last member and his leaving closes the
  // channel.
  bob->LeaveChannel();
  ASSERT_TRUE(bob_->LobbyChannels(&channels));
  EXPECT_TRUE(channels.empty());
  EXPECT_TRUE(bob->ConnectToChannel("Fen", ""));
}

// Covers a service object that never logged in and one with a token no login gave it. Both must
// end alike: one error event, then a connection that stays lost.
TEST_F(ServerLobbyBoxTest, AConnectionWithoutAGoodLoginIsToldAndLost) {
  lobby::OnlineService none(url_), forged(url_);
  forged.SetToken("00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff");
  for (lobby::OnlineService* s : {&none, &forged}) {
    SCOPED_TRACE(s == &none ? "no login" : "a forged token");
    // The clock stands still at 0, so the error has to come on the first TakeEvent without any
    // time passing.
    ServiceLobbyConnection c(s, "ann", url_, [] { return uint32_t{0}; }, 0);
    LobbyBoxEvent e;
    ASSERT_TRUE(c.TakeEvent(&e));
    EXPECT_EQ(e.type, 2004);
    EXPECT_FALSE(c.Live());
    EXPECT_FALSE(c.ConnectToChannel("Fen", ""));
    // A request on the lost connection must do nothing; it may not queue the error a second time.
    c.WriteNetEvent(kLobbyNetListChannels, 0, {});
    EXPECT_FALSE(c.TakeEvent(&e)) << "told once";
  }
}

}  // namespace
