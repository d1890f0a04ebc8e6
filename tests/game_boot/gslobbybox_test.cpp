// The server-list lobby box on the toolkit with no device, driven through
// the toolkit's pointer and keys at the controls' places, against the
// online service on loopback: the controls stand where the layout puts
// them and the help line names the one under the pointer; a listed game is
// selected and a locked one asks for its password; the host creates a game,
// a second machine joins it, a private line reaches it, the start checks
// the chosen map against the members and the start record reaches the
// joiner whole, with the character file after it; back leaves the room and
// then the dialog. The start record's reader refuses a damaged record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/boot/gslobbybox.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/playerprofile.h"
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
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Both machines' kits are built with these same values. The listing test publishes one game with
// "8" and "99" in their place and expects the dialog to leave it out.
const lobby::ServiceListingKit::Prints kPrints{"7", "1234", "3"};

// Sets the fields the tests look at and leaves the rest of the record at its defaults. The file
// name is the caller's, so a test can tell two records apart by it.
GameSetupOptions RecordWithMap(const std::string& file) {
  GameSetupOptions o;
  MapEntry e;
  e.name = "Two isles";
  e.file = file;
  e.number = 2;
  e.identifier = 1;
  // The entry is packed into the record's bytes here, so its fields must be filled in before this
  // call; a later change to e would not reach the record.
  e.Encode(o.onlineMapEntry.data());
  o.onlineMap = 1;
  o.level = 4;
  // These three fractions are exact in binary, so the record test can compare a factor with plain
  // equality after the round trip.
  o.factors = {0.25f, 0.5f, 1.0f};
  std::snprintf(o.firstText.data(), o.firstText.size(), "%s", "a land of two isles");
  return o;
}

// Runs the dialog as ann's machine against a real service process. Time comes from now_, which
// Frame moves on, and the links to the rest of the game are small functions that answer from the
// fixture's fields or record that they were called.
class GSLobbyBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_.Path() / "scripts");
    std::ofstream table(work_.File("scripts/InfoScript2.txt"), std::ios::binary);
    table << "NUM_ENTRIES(7000)\r\n";
    // Entry n has the text "Tn", so an expected u"T3544" means that the dialog took entry 3544.
    // The 7000 entries reach past the highest number the tests expect, 6839.
    for (int n = 0; n < 7000; ++n) table << "ADD_TEXT(" << n << ", 0, 0, \"T" << n << "\")\r\n";
    // Closing writes out what the stream still holds; the loader opens the file by itself and has
    // to find the whole table.
    table.close();
    ASSERT_EQ(LoadInfoScriptTexts(), 1);
    // The open boxes and the toolkit are shared by the whole process, so whatever an earlier test
    // left there is cleared before the sizes and the width function are set.
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    // Without a font, a text's width follows from its length alone: ten characters at size 20 are
    // 0.4 * 20 * 10 = 80 wide.
    t.metrics.width = [](const char16_t*, int32_t n, float size) { return 0.4f * size * static_cast<float>(n); };
    // Must come before the login: it fills url_ and registers the two accounts.
    StartServer();
    ann_ = std::make_unique<lobby::OnlineService>(url_);
    ASSERT_EQ(ann_->Login("ann", "ann pass"), lobby::kLoginOk);
    kit_ = std::make_unique<lobby::ServiceListingKit>(ann_.get(), kPrints, "ann", "127.0.0.1");
    // The kit and the dialog read the same now_, so their timed work moves on with the frames a
    // test runs and not with real time.
    kit_->clock = [this] { return now_; };
    LobbyBoxLinks links;
    links.clock = [this] { return now_; };
    // Knows one map file. Setting mapPlayers_ to 0 makes that one unknown too, which is how the
    // start test gets its "no such map" answer.
    links.mapPlayers = [this](const std::string& file, uint32_t* players) {
      if (file != "mpm_two" || mapPlayers_ == 0) return false;
      *players = mapPlayers_;
      return true;
    };
    links.ownMaps = [] { return std::vector<std::string>{"mpm_two"}; };
    links.characterFile = [] { return std::vector<uint8_t>(1500, 'c'); };
    // Stands in for the game's start: it notes what it was given and reports success, so a test
    // can count the sessions and see which side began them.
    links.startSession = [this](bool host, const std::vector<uint8_t>& start, uint32_t members) {
      sessions_.push_back({host, start.size(), members});
      return true;
    };
    links.internet = [this] { return internet_; };
    links.openOnlineMaps = [this] { ++onlineMapsOpened_; };
    links.closed = [this] { ++closed_; };
    box_ = std::make_unique<GSLobbyBox>(kit_.get(), links);
    // The toolkit's events go back into the dialog through box_, which is read when the event
    // comes; box_ must therefore hold the dialog for as long as its box can send events.
    box_->Create(800, 600, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) {
      box_->HandleEvent(e, c, a, b);
    });
    box_->Show();
    Frames(3);
  }
  // The boxes are closed while the dialog behind them still exists. Tests that drop the dialog
  // themselves leave box_ null, hence the check.
  void TearDown() override {
    CloseAllSetupBoxes();
    if (box_) box_->Destroy();
    if (process_) process_->Kill();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    ClearGameTexts();
  }

  // Starts the service on a random port from 20000 to 49999 and tries up to five times, since a
  // port may already be taken. On success url_ is set and ann and bob have accounts.
  void StartServer() {
    std::random_device random;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const uint16_t port = static_cast<uint16_t>(20000 + random() % 30000);
      // A ready file left by the attempt before would make this one look started at once.
      fs::remove(work_.File("ready"));
      process_ = std::make_unique<TWPeerProcess>();
      ASSERT_TRUE(process_->Start(LOBBYSERVER_PATH, {"--db", work_.File("store.db"), "--bind", "127.0.0.1", "--port",
                                                     std::to_string(port), "--ready", work_.File("ready")}));
      // Polls for the ready file, at most 3000 waits of 10. A Wait that returns true ends the
      // polling early; the file is then looked for once more, and if it is missing the next port
      // is tried.
      for (int i = 0; i < 3000 && !fs::exists(work_.File("ready")); ++i) {
        int code = 0;
        if (process_->Wait(10, &code)) break;
      }
      if (fs::exists(work_.File("ready"))) {
        url_ = "http://127.0.0.1:" + std::to_string(port);
        // The password is the name followed by " pass", which the logins in the tests rely on.
        for (const char* name : {"ann", "bob"}) {
          lobby::OnlineService s(url_);
          ASSERT_EQ(s.Register(name, std::string(name) + " pass"), lobby::kLoginOk);
        }
        return;
      }
    }
    FAIL() << "the service did not start";
  }

  // One frame of the toolkit with the pointer at (x, y), 150 ms later.
  void Frame(int32_t x, int32_t y, int32_t buttons) {
    // The clock moves before the update, so the dialog sees the new time within this same frame.
    now_ += 150;
    UpdateSetupBoxes(x, y, buttons, 0);
  }
  // The pointer rests at (5, 5), outside the controls, whose places begin at x = 40 and y = 23;
  // waiting this way neither hovers nor clicks.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame(5, 5, 0);
  }
  // A click takes three frames: pointer there, button down, button up. It therefore moves the
  // clock on by 450 ms as well.
  void ClickAt(int32_t x, int32_t y) {
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  }
  // Clicks the middle of the control: one of 95 by 30 at (40, 445) is hit at (87, 460). A hidden
  // control fails the test here, where the cause is plain, and not later through a click without
  // effect.
  void ClickOn(const SetupControl* c) {
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->hidden) << c->id;
    ClickAt(c->x0 + c->Width() / 2, (c->y0 + c->y1) / 2);
  }
  // Turns a row into a screen point: the list's top, less the scroll, plus the row's top and half
  // its height. It does not scroll, so the row must exist, be in view and have its height worked
  // out.
  void ClickRow(const SetupList* list, int32_t row) {
    ClickAt(list->x0 + 20, list->y0 - list->scroll + list->ItemTop(row) + list->items[static_cast<size_t>(row)].height / 2);
  }
  // The click comes first to give the field the keys; the characters are then handed to the box,
  // which passes them on to the field in focus.
  void Type(SetupControl* field, const std::u16string& text) {
    ClickOn(field);
    for (char16_t c : text) box_->box->OnCharacter(c);
  }
  void Enter(SetupControl* field) {
    ClickOn(field);
    box_->box->OnCharacter(13);
  }
  std::u16string Message() const {
    return box_->box->messageOpen && box_->box->messageText != nullptr ? box_->box->messageText->text
                                                                        : std::u16string();
  }
  // The next message the dialog shows (within a few frames), answered by
  // its OK button; empty when none comes.
  std::u16string NextMessage() {
    for (int i = 0; i < 5 && !box_->box->messageOpen; ++i) Frames(1);
    // The text is taken before the click on OK, because answering the message closes it.
    const std::u16string shown = Message();
    if (box_->box->messageOpen) {
      SetupControl* ok = box_->box->FindControl(kSetupConfirmId);
      // No test expects this text, so a message without its button shows up as a failed
      // comparison.
      if (ok == nullptr) return u"(no OK button)";
      ClickOn(ok);
    }
    return shown;
  }
  // The host's game made through the dialog, a second machine in it.
  void HostWithJoiner() {
    // The name is typed and no row is chosen, so the join button creates a game of that name.
    Type(box_->gameName, u"Ann's isle");
    ClickOn(box_->join);
    ASSERT_EQ(box_->roomState, kBoxRoomGame);
    bob_ = std::make_unique<lobby::OnlineService>(url_);
    ASSERT_EQ(bob_->Login("bob", "bob pass"), lobby::kLoginOk);
    bobKit_ = std::make_unique<lobby::ServiceListingKit>(bob_.get(), kPrints, "bob", "127.0.0.2");
    lobby::KitServer game;
    // The game's key is the name of its room, which is all the second kit needs to join it.
    game.key = "Ann's isle";
    bobKit_->JoinStagingRoom(game, "");
    ASSERT_EQ(bobKit_->Room(), "Ann's isle");
    // Sent after the join because it goes to the room bob is in. The three frames that follow let
    // the dialog read it and fill haveMaps, which the start later checks.
    ASSERT_TRUE(bobKit_->SendRoom(lobby::HaveMapText({"mpm_two", "other"})));
    Frames(3);
  }

  testsupport::WorkingDir work_{"gslobbybox"};
  std::unique_ptr<TWPeerProcess> process_;
  std::string url_;
  // Members are destroyed in reverse order: the dialog goes before the kit it points to, and the
  // kits before their services. Keep this order when adding members.
  std::unique_ptr<lobby::OnlineService> ann_, bob_;
  std::unique_ptr<lobby::ServiceListingKit> kit_, bobKit_;
  std::unique_ptr<GSLobbyBox> box_;
  uint32_t now_ = 1000;
  uint32_t mapPlayers_ = 2;
  bool internet_ = true;
  int onlineMapsOpened_ = 0, closed_ = 0;
  // What one call of the startSession link was given; the record is kept as its size alone.
  struct Session {
    bool host;
    size_t bytes;
    uint32_t members;
  };
  std::vector<Session> sessions_;
};

TEST_F(GSLobbyBoxTest, TheControlsStandWhereTheLayoutPutsThemAndTheHelpLineNamesTheOneUnderThePointer) {
  struct Place {
    int32_t id, x, y, w, h;
  };
  // The 19 controls (a big button's size is its own; 0 not checked).
  const Place places[] = {{1, 40, 80, 200, 325},   {2, 250, 80, 400, 360}, {3, 660, 80, 100, 360},
                          {999, 40, 50, 200, 27},  {999, 250, 50, 400, 27}, {999, 660, 50, 100, 27},
                          {0, 40, 23, 300, 30},    {998, 150, 525, 300, 30}, {12, 720, 520, 0, 0},
                          {14, 40, 520, 0, 0},     {10, 250, 480, 400, 30}, {999, 248, 450, 400, 30},
                          {16, 470, 525, 150, 30}, {666, 470, 525, 150, 30}, {7, 40, 445, 95, 30},
                          {8, 145, 445, 95, 30},   {9, 145, 480, 95, 30},  {999, 40, 480, 100, 30},
                          {15, 70, 570, 0, 0}};
  int count = 0;
  // The toolkit's input-method list hangs in the same chain but is no control of the layout, so it
  // is not counted.
  for (SetupControl* c = box_->box->controls; c != nullptr; c = c->next) count += c->id != kSetupImeListId;
  EXPECT_EQ(count, 19);
  for (const Place& p : places) {
    bool found = false;
    // The id alone does not find a control: 999 stands at five places in the table. The search
    // goes on until id, position and, where given, size all match.
    for (SetupControl* c = box_->box->controls; c != nullptr && !found; c = c->next)
      found = c->id == p.id && c->x0 == p.x && c->y0 == p.y && (p.w == 0 || (c->Width() == p.w && c->Height() == p.h));
    EXPECT_TRUE(found) << "control " << p.id << " at " << p.x << ", " << p.y;
  }
  // The table puts 16 and 666 on the same rectangle; the title room shows the online maps button,
  // and a game of one's own shows the maps button instead.
  EXPECT_TRUE(box_->maps->hidden) << "the maps button waits for a game of one's own";
  EXPECT_FALSE(box_->onlineMaps->hidden);

  struct Hover {
    const SetupControl* control;
    std::u16string help;
  };
  for (const Hover& h : {Hover{box_->games, u"T3544"}, Hover{box_->chat, u"T3545"}, Hover{box_->members, u"T3546"},
                         Hover{box_->join, u"T3547"}, Hover{box_->gameName, u"T3549"},
                         Hover{box_->password, u"T3550"}, Hover{box_->chatEntry, u"T3551"},
                         Hover{box_->back, u"T3554"}, Hover{box_->onlineMaps, u"T6782"}, Hover{box_->check, u""}}) {
    // The button stays up, so that the pointer only rests on the control. The check list has no
    // help, and its empty text also shows that the line of the control before it does not stay.
    Frame((h.control->x0 + h.control->x1) / 2, (h.control->y0 + h.control->y1) / 2, 0);
    EXPECT_EQ(box_->help->text, h.help) << "over control " << h.control->id;
  }
  // Asks for the text numbers directly, which also covers ids not hovered over above. An id added
  // to the list needs its entry in the map too, since at() throws for a missing key.
  for (int32_t id : {4, 6, 12, 16, 17, 5})
    EXPECT_EQ(LobbyBoxHelpText(id), (std::map<int32_t, int32_t>{{4, 3547}, {6, 3548}, {12, 3552}, {16, 3553},
                                                               {17, -1}, {5, 0}}.at(id)));

  // The online maps need the internet.
  internet_ = false;
  ClickOn(box_->onlineMaps);
  EXPECT_EQ(NextMessage(), u"T6815");
  internet_ = true;
  ClickOn(box_->onlineMaps);
  // Two clicks were made but the count is 1: the one without internet gave its message and did not
  // open the maps.
  EXPECT_EQ(onlineMapsOpened_, 1);
}

// Follows one locked game through three tries to join it: without a password, with a wrong one and
// with the right one. The dialog must be back in the title room after the first two.
TEST_F(GSLobbyBoxTest, ListedGamesAreSelectedByTheirRowsAndALockedOneAsksForItsPassword) {
  lobby::OnlineService bob(url_);
  ASSERT_EQ(bob.Login("bob", "bob pass"), lobby::kLoginOk);
  ASSERT_TRUE(bob.ListGame("Bob's den", "127.0.0.2", 1, kPrints.infoVersion, kPrints.dataChecksum,
                           kPrints.creatureVersion, "den pass", 4));
  // Bob stays in his room, so the two members counted after the join are he and ann.
  ASSERT_TRUE(bob.JoinChannel("Bob's den", true));
  ASSERT_TRUE(bob.ListGame("Other data", "127.0.0.3", 1, "8", "99", "3"));
  // Ten frames are 1500 ms on the dialog's clock, time for the listing to be fetched.
  Frames(10);
  ASSERT_EQ(box_->games->Count(), 1) << "a game of other data is not listed";
  EXPECT_EQ(box_->games->items[0].text, u"Bob's den(1)T6403");

  ClickRow(box_->games, 0);
  EXPECT_EQ(box_->gameName->text, u"Bob's den");
  EXPECT_EQ(box_->join->text, u"T6765");
  ASSERT_TRUE(box_->selected.has_value());
  ClickOn(box_->join);
  // The missing password is noticed by the dialog, which asks for it and stays in the title room.
  EXPECT_EQ(NextMessage(), u"T3510");
  EXPECT_EQ(box_->roomState, kBoxRoomTitle);

  // The wrong password: the room is not joined, the title room again.
  Type(box_->password, u"wrong");
  ClickOn(box_->join);
  EXPECT_EQ(NextMessage(), u"T3514");
  EXPECT_EQ(box_->roomState, kBoxRoomTitle);
  // The title room lists its games again: chosen once more, with its password.
  Frames(10);
  ASSERT_EQ(box_->games->Count(), 1);
  ClickRow(box_->games, 0);
  // Set directly and not typed, so the field holds exactly this whatever was left in it from the
  // try before.
  box_->password->text = u"den pass";
  ClickOn(box_->join);
  EXPECT_EQ(box_->roomState, kBoxRoomGame);
  EXPECT_EQ(box_->title->text, u"Bob's den");
  EXPECT_TRUE(box_->onlineMaps->hidden);
  EXPECT_TRUE(box_->start->hidden) << "only the creator starts";
  std::vector<lobby::OnlineService::Member> members;
  ASSERT_TRUE(bob.Members("Bob's den", &members));
  EXPECT_EQ(members.size(), 2u);

  // A key on the name forgets the selection; an empty name asks for one.
  ClickOn(box_->back);
  ASSERT_EQ(box_->roomState, kBoxRoomTitle);
  // The name is emptied without a key press, and one frame is enough for the dialog to drop its
  // selection and to change the join button's text from T6765 to T6733.
  box_->gameName->text.clear();
  box_->gameName->RebuildDisplay();
  Frames(1);
  EXPECT_FALSE(box_->selected.has_value());
  EXPECT_EQ(box_->join->text, u"T6733");
  ClickOn(box_->join);
  EXPECT_EQ(NextMessage(), u"T3513");
}

// Goes through a host's whole evening in order: room, private line, refused starts, good start,
// the way out. The later steps build on the state the earlier ones leave.
TEST_F(GSLobbyBoxTest, TheHostCreatesAGameChatsPrivatelyAndStartsItWhenTheChosenMapFits) {
  HostWithJoiner();
  EXPECT_EQ(box_->title->text, u"Ann's isle");
  EXPECT_FALSE(box_->start->hidden);
  EXPECT_FALSE(box_->maps->hidden);
  EXPECT_TRUE(box_->onlineMaps->hidden);
  ASSERT_EQ(box_->haveMaps.count("bob"), 1u) << "the joiner's have-map list came with its room text";

  // A private line to the selected member reaches it alone, echoed here.
  box_->members->items.clear();
  // The list is filled by hand to fix the order of the names: bob is row 1, the row clicked below.
  box_->members->AddItem(u"ann");
  box_->members->AddItem(u"bob");
  // ClickRow reads the rows' tops and heights, so they have to be worked out after the rows are
  // added.
  box_->members->UpdateHeights();
  ClickRow(box_->members, 1);
  Type(box_->chatEntry, u"ready?");
  box_->box->OnCharacter(13);
  ASSERT_GE(box_->chat->Count(), 1);
  // The echo names the one spoken to, not the speaker: ann wrote the line, yet it begins with
  // "bob".
  EXPECT_EQ(box_->chat->items.back().text, u"bob: ready?");
  EXPECT_EQ(box_->chat->items.back().colour, kBoxOwnLine);
  EXPECT_TRUE(box_->chatEntry->text.empty());
  bool heard = false;
  for (const auto& [from, text] : bobKit_->ReadRoom()) heard |= from == "ann" && text == "ready?";
  EXPECT_TRUE(heard);

  // The start checks against the map for 2 (the dialog's start button).
  box_->startRecord = RecordWithMap("mpm_two");
  struct Check {
    uint32_t players;
    std::u16string message;
  };
  // Two members are in the room. A map for 0 counts as unknown, one for 3 has a place too many and
  // one for 1 has a place too few; each case has its own message.
  for (const Check& c : {Check{0, u"T6732"}, Check{3, u"T4841"}, Check{1, u"T4840"}}) {
    mapPlayers_ = c.players;
    ClickOn(box_->start);
    EXPECT_EQ(NextMessage(), c.message) << c.players;
  }
  mapPlayers_ = 2;
  // Bob's list now lacks mpm_two, so the start is refused although the number of players fits.
  box_->haveMaps["bob"] = {"other"};
  ClickOn(box_->start);
  EXPECT_EQ(NextMessage(), u"T6711");
  // Four refused starts so far, and none of them reached the startSession link.
  EXPECT_TRUE(sessions_.empty());
  box_->haveMaps["bob"] = {"mpm_two"};
  ClickOn(box_->start);
  ASSERT_EQ(sessions_.size(), 1u);
  EXPECT_TRUE(sessions_[0].host);
  EXPECT_EQ(sessions_[0].bytes, kGameSetupOptionsBytes);
  EXPECT_EQ(sessions_[0].members, 2u);
  EXPECT_EQ(box_->startData, LobbyStartRecordBytes(box_->startRecord));

  // The joiner reads the start record whole, then the character file.
  Frames(40);
  std::string startText;
  lobby::CharacterFileReceiver files;
  int chunks = 0;
  for (const auto& [from, text] : bobKit_->ReadRoom()) {
    // The prefix is an array, so its sizeof counts the closing zero; less one, it is the length to
    // cut off.
    if (text.rfind(lobby::kKitStartPrefix, 0) == 0) startText = text.substr(sizeof lobby::kKitStartPrefix - 1);
    std::u16string status;
    // Receive stands first in the condition so that the receiver sees the opening and closing
    // lines too; the second half merely picks out the data lines to count.
    if (files.Receive(u"ann", text, &status) && text.rfind("@@@FDD", 0) == 0) ++chunks;
  }
  GameSetupOptions got;
  std::string why;
  ASSERT_TRUE(ReadLobbyStartRecordText(startText, &got, &why)) << why;
  EXPECT_EQ(LobbyStartRecordBytes(got), box_->startData);
  EXPECT_EQ(LobbyStartRecordMapFile(got), "mpm_two");
  // One sender is expected, the host. File's result is used below only once this has passed.
  ASSERT_TRUE(files.AllComplete(1));
  std::vector<uint8_t> file;
  ASSERT_TRUE(lobby::ReadCharacterFileText(*files.File(u"ann"), &file));
  EXPECT_EQ(file, std::vector<uint8_t>(1500, 'c'));
  EXPECT_GE(chunks, 1);
  int sentLines = 0;
  for (const SetupList::Item& line : box_->chat->items) sentLines += line.text.rfind(u"Sent: ", 0) == 0;
  // The host's chat shows one "Sent: " line for each piece, so the two counts must agree however
  // the file was cut.
  EXPECT_EQ(sentLines, chunks);

  // Back leaves the room (the service no longer lists the host in it),
  // then the dialog.
  ClickOn(box_->back);
  EXPECT_EQ(box_->roomState, kBoxRoomTitle);
  EXPECT_TRUE(box_->maps->hidden);
  EXPECT_FALSE(box_->onlineMaps->hidden);
  std::vector<lobby::OnlineService::Member> members;
  ASSERT_TRUE(bob_->Members("Ann's isle", &members));
  for (const auto& m : members) EXPECT_NE(m.name, "ann");
  ClickOn(box_->back);
  EXPECT_EQ(closed_, 1);
  EXPECT_FALSE(box_->IsCurrent());
}

// The other side of the start: the dialog is the joiner and the host is a bare kit, which lets the
// test send a damaged record and the file's lines by hand.
TEST_F(GSLobbyBoxTest, AJoinerTakesTheHostsStartRecordAndRefusesADamagedOne) {
  // Bob hosts through his kit; the dialog joins his game.
  bob_ = std::make_unique<lobby::OnlineService>(url_);
  ASSERT_EQ(bob_->Login("bob", "bob pass"), lobby::kLoginOk);
  bobKit_ = std::make_unique<lobby::ServiceListingKit>(bob_.get(), kPrints, "bob", "127.0.0.2");
  bobKit_->CreateStagingRoom("Bob's den", 4, "");
  Frames(10);
  ASSERT_EQ(box_->games->Count(), 1);
  ClickRow(box_->games, 0);
  ClickOn(box_->join);
  ASSERT_EQ(box_->roomState, kBoxRoomGame);

  // A damaged record: refused with its reason, nothing taken.
  std::vector<uint8_t> bad = LobbyStartRecordBytes(RecordWithMap("mpm_two"));
  // The flag is 1 in the good record; 7 is neither of its two values. The bytes are then encoded
  // directly, as they no longer come from a GameSetupOptions.
  bad[1012] = 7;
  ASSERT_TRUE(bobKit_->StartGame(ChatBase64Encode(bad)));
  EXPECT_EQ(NextMessage(), u"T6725");
  EXPECT_TRUE(box_->startData.empty());
  EXPECT_NE(box_->startRefusal.find("map-chosen flag"), std::string::npos) << box_->startRefusal;

  // The host's good record, then its character file: the joiner's session.
  const GameSetupOptions good = RecordWithMap("mpm_two");
  // The refusal must leave the joiner ready: the same room now takes a good record.
  ASSERT_TRUE(bobKit_->StartGame(LobbyStartRecordText(good)));
  const std::string file = lobby::CharacterFileText(std::vector<uint8_t>(900, 'b'));
  // The size announced is that of the encoded text, not of the 900 bytes. The pieces follow in
  // order, the last one as short as substr leaves it, and "@@@FDF" closes the file.
  ASSERT_TRUE(bobKit_->SendRoom("@@@FDS\\" + std::to_string(file.size())));
  for (size_t at = 0; at < file.size(); at += lobby::kCharacterChunk)
    ASSERT_TRUE(bobKit_->SendRoom(lobby::kCharacterChunkPrefix + file.substr(at, lobby::kCharacterChunk)));
  ASSERT_TRUE(bobKit_->SendRoom("@@@FDF"));
  Frames(40);
  EXPECT_EQ(box_->startData, LobbyStartRecordBytes(good));
  // One session after two records: the damaged one began none.
  ASSERT_EQ(sessions_.size(), 1u);
  EXPECT_FALSE(sessions_[0].host);
  EXPECT_EQ(sessions_[0].members, 2u);
}

TEST_F(GSLobbyBoxTest, TheFrontEndShowsTheOlderBoxesWhenTheSettingsAskForThem) {
  // The front end opens boxes of its own on the shared toolkit, so the fixture's dialog is taken
  // away first.
  CloseAllSetupBoxes();
  box_->Destroy();
  box_.reset();
  TWNetSetProfileRoot(work_.File("profiles"));
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Ann"), TW_OK);
  ASSERT_TRUE(UsePlayerProfile(u"Ann"));
  std::random_device random;
  // The front end is given no service address in code, so these settings and the profile they
  // belong to must be in place before it is entered.
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "OnlineService", url_.c_str()), TW_OK);
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "BindAddress", "127.0.0.1"), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "PortOffset", 5000 + random() % 30000), TW_OK);
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 1), TW_OK);
  {
    // The inner block ends the front end's life before the setting is put back and the profile
    // folder is let go.
    LobbyFrontEnd f;
    f.Enter();
    f.SetMode(kConnectionInternet);
    ASSERT_TRUE(f.login.IsCurrent());
    f.login.name->text = u"ann";
    f.login.password->text = u"ann pass";
    // The click is handed to the login box directly, without the pointer, so no place on the
    // screen matters here.
    f.login.HandleEvent(kSetupClick, f.login.box->FindControl(kLoginNext), 0, 0);
    f.Frame();
    // A map list the service does not give is told; the answer goes on.
    if (f.login.box->messageOpen) f.login.HandleEvent(kSetupDefaultButton, nullptr, kSetupConfirmId, kLoginTagMapList);
    ASSERT_NE(f.serverListBox, nullptr);
    EXPECT_TRUE(f.serverListBox->IsCurrent()) << "the server-list lobby box after the login";
    EXPECT_EQ(f.serverListBox->roomState, kBoxRoomTitle);
    f.serverListBox->Back();
    EXPECT_TRUE(f.login.IsCurrent()) << "back from the title room: the login";

    // The local network: the lobby box over its own lobby.
    f.SetMode(kConnectionLocal);
    ASSERT_NE(f.lobbyBox, nullptr);
    EXPECT_TRUE(f.lobbyBox->IsCurrent());
    EXPECT_NE(f.lobbyBox->Local(), nullptr);
    EXPECT_EQ(f.lobbyBox->mode, kLobbyBoxLocal);
    f.lobbyBox->Back();
    EXPECT_TRUE(f.findGame.IsCurrent());
  }
  ASSERT_EQ(RegistrySetULong(kNetSettingsKey, "OlderLobbyBoxes", 0), TW_OK);
  // The folder goes away with the fixture, and later tests must not look for profiles in it.
  TWNetSetProfileRoot("");
}

// A kit that lists what the test gives it and joins nothing.
class ListingOnly final : public lobby::GameListingKit {
 public:
  bool Connected() const override { return true; }
  void Process() override {}
  // Answers within the call, so the dialog is in the title room without a frame being run. The
  // callback may still be unset, and calling an empty one would throw.
  void JoinTitleRoom() override {
    if (onJoinRoom) onJoinRoom(lobby::kKitTitleRoom, true, {});
  }
  void LeaveRoom(int32_t) override {}
  void StartListing() override {}
  void StopListing() override {}
  // Joining and creating share one counter; the test wants it to stay at 0.
  void JoinStagingRoom(const lobby::KitServer&, const std::string&) override { ++joins; }
  void CreateStagingRoom(const std::string&, int32_t, const std::string&) override { ++joins; }
  std::vector<std::string> RoomMembers() override { return {}; }
  std::string OwnNick() const override { return "ann"; }
  bool SendPrivate(const std::string&, const std::string&) override { return false; }
  bool StartGame(const std::string&) override { return false; }
  bool SendRoom(const std::string&) override { return false; }
  std::vector<std::pair<std::string, std::string>> ReadRoom() override { return {}; }
  int joins = 0;
};

TEST_F(GSLobbyBoxTest, AGameOfAnotherVersionIsListedAsSuchAndCannotBeChosen) {
  CloseAllSetupBoxes();
  box_->Destroy();
  // The kit lives on this function's stack, so the dialog that points to it is destroyed at the
  // end of the test and not left to TearDown.
  ListingOnly kit;
  box_ = std::make_unique<GSLobbyBox>(&kit, LobbyBoxLinks{});
  box_->Create(800, 600, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) {
    box_->HandleEvent(e, c, a, b);
  });
  box_->Show();
  lobby::KitServer old;
  old.key = "old";
  old.values = {{"hostname", "Old isle"}, {"numplayers", "3"}, {"gamever", "1"}};
  old.staging = false;
  // The listing is reported through the dialog's own callback, so the row is there at once and no
  // frames are needed.
  kit.onListing(lobby::kKitListAdd, old);
  ASSERT_EQ(box_->games->Count(), 1);
  EXPECT_EQ(box_->games->items[0].text, u"Old isle(3)T6401T6402");
  ClickRow(box_->games, 0);
  // The row can be clicked but gives no selection: the name field shows a notice and the join
  // button goes away, so no join can follow.
  EXPECT_FALSE(box_->selected.has_value());
  EXPECT_EQ(box_->gameName->text, u"T6839");
  EXPECT_TRUE(box_->join->hidden);
  // Its update and removal follow the same record.
  old.values["numplayers"] = "4";
  kit.onListing(lobby::kKitListUpdate, old);
  EXPECT_EQ(box_->games->items[0].text, u"Old isle(4)T6401T6402");
  kit.onListing(lobby::kKitListRemove, old);
  // One removal empties the list, which also shows that the update changed the row and did not add
  // a second.
  EXPECT_EQ(box_->games->Count(), 0);
  EXPECT_EQ(kit.joins, 0);
  CloseAllSetupBoxes();
  box_->Destroy();
  box_.reset();
}

TEST(LobbyStartRecord, TheRecordIsWrittenAndReadFieldByFieldAndADamagedOneIsRefusedWithItsReason) {
  const GameSetupOptions o = RecordWithMap("mpm_two");
  const std::vector<uint8_t> bytes = LobbyStartRecordBytes(o);
  ASSERT_EQ(bytes.size(), 1068u);
  // The map entry at 200 (its file at 400), the map-chosen flag at 1012,
  // the count at 1044, little-endian.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[400])), "mpm_two");
  EXPECT_EQ(bytes[1012], 1);
  EXPECT_EQ(bytes[1044], 4);
  // A count of 4 is stored as 04 00, low byte first.
  EXPECT_EQ(bytes[1045], 0);
  GameSetupOptions back;
  std::string why;
  ASSERT_TRUE(ReadLobbyStartRecord(bytes.data(), bytes.size(), &back, &why)) << why;
  // Writing the read record again must give the same bytes, which covers the fields not compared
  // one by one.
  EXPECT_EQ(LobbyStartRecordBytes(back), bytes);
  EXPECT_EQ(back.level, 4);
  EXPECT_EQ(back.factors[1], 0.5f);
  EXPECT_STREQ(back.firstText.data(), "a land of two isles");

  // One way to spoil a good record, and a piece of the text the reader must give as its reason.
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>*)> damage;
    const char* reason;
  };
  // Makes a damage that overwrites one byte. The position and value are captured by copy, since
  // the function outlives this call.
  auto set = [](size_t at, uint8_t value) { return [=](std::vector<uint8_t>* b) { (*b)[at] = value; }; };
  // The sizes lie one either side of 1068. Filling 200 bytes with 'x' leaves a text no closing
  // zero, and 200 + 809 is byte 809 of the map entry, which begins at 200.
  const Damage damages[] = {
      {"cut short", [](std::vector<uint8_t>* b) { b->resize(1067); }, "1067 bytes"},
      {"too long", [](std::vector<uint8_t>* b) { b->push_back(0); }, "1069 bytes"},
      {"first text unterminated", [](std::vector<uint8_t>* b) { std::fill(b->begin(), b->begin() + 200, 'x'); },
       "first text"},
      {"map name unterminated", [](std::vector<uint8_t>* b) { std::fill(b->begin() + 200, b->begin() + 400, 'x'); },
       "map entry"},
      {"map-chosen flag", set(1012, 2), "map-chosen flag"},
      {"a switch", set(1013, 9), "switch"},
      {"a presence byte", set(200 + 809, 3), "switch"},
      {"file leaving the folder", [](std::vector<uint8_t>* b) { std::memcpy(&(*b)[400], "../../x", 8); },
       "not a plain name"},
      {"count", set(1044, 9), "count"},
      {"level", set(1051, 0x7F), "level"},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = bytes;
    d.damage(&bad);
    // Holds a map name of its own, so that a reader writing into its output before refusing would
    // be caught.
    GameSetupOptions kept = RecordWithMap("kept");
    std::string reason;
    EXPECT_FALSE(ReadLobbyStartRecord(bad.data(), bad.size(), &kept, &reason)) << d.what;
    EXPECT_NE(reason.find(d.reason), std::string::npos) << d.what << ": " << reason;
    EXPECT_EQ(LobbyStartRecordMapFile(kept), "kept") << d.what << " changed nothing";
  }
  // Text that is no chat digits is refused as well.
  std::string reason;
  EXPECT_FALSE(ReadLobbyStartRecordText("not digits!", &back, &reason));
  EXPECT_FALSE(reason.empty());
  // A record without a chosen map needs no map file.
  GameSetupOptions plain;
  // A default record has the map-chosen flag unset; it must be read without complaint and yield an
  // empty file name.
  const std::vector<uint8_t> p = LobbyStartRecordBytes(plain);
  EXPECT_TRUE(ReadLobbyStartRecord(p.data(), p.size(), &back, &reason)) << reason;
  EXPECT_TRUE(LobbyStartRecordMapFile(back).empty());
}

}  // namespace
