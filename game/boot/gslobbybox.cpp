/*
 * Runs the older lobby dialog as a state machine driven by HandleEvent. Frame events reach
 * Periodic, which pumps the kit and reads the game room's texts, while the kit's join and listing
 * callbacks move roomState and keep rows and the games list in step, index for index. A start
 * passes from TryStart to the room as text, is read back by TakeStart on host and joiner alike,
 * and is followed by the character file in chunks. MaybeStartJoiner then holds the final wait
 * until the other members' files are in and the own one is out.
 */
#include "game/boot/gslobbybox.h"

#include <algorithm>

#include "game/boot/lobbyboxtext.h"
#include "game/boot/lobbystartrecord.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/wide.h"

using lobbyboxtext::FillNumber;
using lobbyboxtext::Incoming;
using lobbyboxtext::Outgoing;
using lobbyboxtext::Widen;

GSLobbyBox::GSLobbyBox(lobby::GameListingKit* kit, LobbyBoxLinks links) : kit_(kit), links_(std::move(links)) {
  // A missing clock becomes one that stays at zero, so links_.clock can be called without a test;
  // under it the 100 ms gate in Periodic never opens.
  if (!links_.clock) links_.clock = [] { return uint32_t{0}; };
}

void GSLobbyBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  BuildLobbyBoxControls(&games, 6735);
  kit_->onJoinRoom = [this](int32_t room, bool ok, const std::string& name) { OnJoinRoom(room, ok, name); };
  kit_->onListing = [this](int32_t kind, const lobby::KitServer& server) { OnListing(kind, server); };
}

void GSLobbyBox::ShowTitleLayout() {
  title->text = GameText(3541);
  start->SetHidden(true);
  join->SetHidden(false);
  gameName->SetHidden(false);
  password->SetHidden(false);
  games->SetHidden(false);
}

void GSLobbyBox::ShowGameLayout(const std::string& name) {
  title->text = Incoming(name);
  // Only the game's creator starts it.
  start->SetHidden(!created);
  join->SetHidden(true);
  gameName->SetHidden(true);
  password->SetHidden(true);
  games->SetHidden(true);
}

void GSLobbyBox::Refresh() {
  chatEntry->text.clear();
  chatEntry->RebuildDisplay();
  games->items.clear();
  games->selection = -1;
  rows.clear();
  chat->items.clear();
  members->items.clear();
  selected.reset();
  ShowTitleLayout();
  // Set before the kit calls below, so a join answer that arrives during one of them is not
  // overwritten.
  roomState = kBoxRoomJoining;
  if (kit_->Connected()) {
    kit_->LeaveRoom(lobby::kKitGameRoom);
    kit_->LeaveRoom(lobby::kKitTitleRoom);
    kit_->JoinTitleRoom();
    kit_->StartListing();
  }
}

// The list is rebuilt from the kit's room members, which drops any selection. memberCount includes
// this machine, which is why MaybeStartJoiner waits for memberCount - 1 files.
void GSLobbyBox::RefillMembers() {
  members->items.clear();
  members->selection = -1;
  for (const std::string& nick : kit_->RoomMembers()) members->AddItem(Incoming(nick));
  members->UpdateHeights();
  memberCount = static_cast<uint32_t>(members->Count());
}

// Any successful join other than the title room's is treated as the game room. A failed game room
// join falls back to the title room with a message, while a failed title room join leaves through
// Leave.
void GSLobbyBox::OnJoinRoom(int32_t room, bool ok, const std::string& name) {
  if (ok) {
    roomState = room;
    if (room == lobby::kKitTitleRoom) {
      ShowTitleLayout();
    } else {
      roomName = name;
      ShowGameLayout(name);
      // The host hears which maps each member has.
      if (!created && links_.ownMaps) kit_->SendRoom(lobby::HaveMapText(links_.ownMaps()));
    }
    RefillMembers();
    return;
  }
  if (room == lobby::kKitGameRoom) {
    kit_->JoinTitleRoom();
    return Queue(3514);
  }
  Leave();
  Queue(6725);
}

void GSLobbyBox::OnListing(int32_t kind, const lobby::KitServer& server) {
  // Rows are found by the server's key, not by name, so two games with the same host name stay
  // apart; -1 means the server is not listed.
  auto find = [&] {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].key == server.key) return static_cast<int32_t>(i);
    return -1;
  };
  auto line = [&] {
    return lobby::ListedGameLine(Incoming(server.Text("hostname", "(none)")), server.Number("numplayers", 0),
                                 server.staging, server.Number("gamever", lobby::kLobbyGameVersion),
                                 server.Number("password", 0) == 1, [](int32_t n) { return GameText(n); });
  };
  switch (kind) {
    case lobby::kKitListAdd:
      rows.push_back(server);
      games->AddItem(line());
      break;
    case lobby::kKitListUpdate:
      if (const int32_t at = find(); at >= 0) {
        rows[static_cast<size_t>(at)] = server;
        games->SetItemText(at, line());
        // The chosen game is a copy, so it must be refreshed too; otherwise JoinOrCreate would
        // test an outdated password flag.
        if (selected && selected->key == server.key) selected = server;
      }
      break;
    case lobby::kKitListRemove:
      if (const int32_t at = find(); at >= 0) {
        if (selected && selected->key == server.key) selected.reset();
        // The selection has to follow its row: with row 4 selected, removing row 2 moves it to 3,
        // and removing row 4 itself clears it to -1.
        if (games->selection == at) games->selection = -1;
        else if (games->selection > at) --games->selection;
        rows.erase(rows.begin() + at);
        games->DeleteItem(at);
      }
      break;
    case lobby::kKitListClear:
      rows.clear();
      games->items.clear();
      games->selection = -1;
      selected.reset();
      break;
    default: return;
  }
  games->UpdateHeights();
}

void GSLobbyBox::SelectGame() {
  members->selection = -1;
  // The selection is checked against rows, since it is rows that is indexed next; nothing changes
  // when no row is selected.
  if (games->selection < 0 || games->selection >= static_cast<int32_t>(rows.size())) return;
  const lobby::KitServer& s = rows[static_cast<size_t>(games->selection)];
  if (lobby::ListedGameJoinable(s.Number("gamever", lobby::kLobbyGameVersion))) {
    gameName->text = Incoming(s.Text("hostname", "(None)")).substr(0, 128);
    join->text = GameText(6765);
    join->SetHidden(false);
    // A copy is kept, not an index, so later changes to rows cannot make the choice point at
    // another game.
    selected = s;
  } else {
    gameName->text = GameText(6839);
    join->text = GameText(6839);
    join->SetHidden(true);
    selected.reset();
  }
  gameName->RebuildDisplay();
}

void GSLobbyBox::Queue(int32_t text) { QueueText(GameText(text)); }

void GSLobbyBox::QueueText(const std::u16string& text) { queue.push_back(text); }

void GSLobbyBox::ShowNextMessage() {
  if (queue.empty()) return;
  messageShowing = true;
  // The text is copied out first, because pop_front destroys the element that front refers to.
  const std::u16string text = queue.front();
  queue.pop_front();
  box->ShowMessage(text, 0, 0);
}

void GSLobbyBox::AddChatLine(const std::u16string& name, const std::u16string& text, bool own) {
  // Control texts between the machines are never shown.
  if (text.rfind(u"@@@", 0) == 0) return;
  chat->AddItem(name + u": " + text);
  if (own) chat->items.back().colour = kBoxOwnLine;
  chat->UpdateHeights();
  chat->ScrollToSelection(true);
}

void GSLobbyBox::AddStatusLine(const std::u16string& text) {
  chat->AddItem(text);
  chat->items.back().colour = kBoxOwnLine;
  chat->UpdateHeights();
  chat->ScrollToSelection(true);
}

void GSLobbyBox::PrepareCharacterFile() {
  if (!links_.characterFile) return;
  // The size announced is that of the encoded text, not of the raw bytes: 1200 characters go out
  // as @@@FDS\1200. It has to be read before the text is moved into the sender.
  std::string text = lobby::CharacterFileText(links_.characterFile());
  // The receivers learn the total first; the chunks follow a period apart.
  kit_->SendRoom("@@@FDS\\" + std::to_string(text.size()));
  sender.Prepare(std::move(text), std::max<uint32_t>(memberCount, 1), links_.clock());
}

// The one button serves two paths: with a game selected it joins that game, otherwise it creates a
// room under the typed name. An empty name, or an empty password for a game that needs one, queues
// a message and leaves the rooms as they are.
void GSLobbyBox::JoinOrCreate() {
  const std::u16string name = gameName->text;
  if (name.empty()) return Queue(3513);
  if (selected && selected->Number("password", 0) == 1 && password->text.empty()) return Queue(3510);
  // Leaving the title room empties its list: the chosen game is kept aside.
  const std::optional<lobby::KitServer> chosen = selected;
  kit_->LeaveRoom(lobby::kKitTitleRoom);
  roomState = kBoxRoomJoining;
  if (chosen) {
    created = false;
    selected = chosen;
    kit_->JoinStagingRoom(*chosen, Outgoing(password->text));
    onlineMaps->SetHidden(true);
    return;
  }
  // Set before the room is created, because OnJoinRoom reads it to show the start button and to
  // keep the host from sending its own map list.
  created = true;
  std::string room = platform::WideToAnsi(name);
  // The limit is applied after the conversion, so it counts bytes of the narrow name, not wide
  // characters.
  if (room.size() > 128) room.resize(128);
  kit_->CreateStagingRoom(room, 32, platform::WideToAnsi(password->text));
  // roomState was set to joining above, so it can be the game room here only if the kit answered
  // inside the create call. The title then takes the typed wide text in place of the name that
  // came back from the kit.
  if (roomState == kBoxRoomGame) title->text = name;
  maps->SetHidden(false);
  onlineMaps->SetHidden(true);
}

void GSLobbyBox::Back() {
  maps->SetHidden(true);
  onlineMaps->SetHidden(false);
  Leave();
}

// Goes back one level per call: from the game room to the title room, and from any other state out
// of the dialog. The start data, received files and map lists belong to the room being left and
// are dropped in both cases.
void GSLobbyBox::Leave() {
  startData.clear();
  receiver.Clear();
  haveMaps.clear();
  if (roomState == kBoxRoomGame) {
    maps->SetHidden(true);
    onlineMaps->SetHidden(false);
    ShowTitleLayout();
    kit_->LeaveRoom(lobby::kKitGameRoom);
    members->items.clear();
    roomState = kBoxRoomJoining;
    created = false;
    kit_->JoinTitleRoom();
    kit_->StartListing();
    return;
  }
  kit_->StopListing();
  if (IsCurrent()) PopSetupBox();
  if (links_.closed) links_.closed();
}

void GSLobbyBox::TryStart() {
  if (!created || roomState != kBoxRoomGame) return;
  // The game-wide record replaces the box's copy at each attempt, so set-up changes made since the
  // last one are sent; without the link or its record the copy stands.
  if (links_.setupRecord && links_.setupRecord() != nullptr) startRecord = *links_.setupRecord();
  // Brings memberCount and the list up to date before they are checked against the map.
  RefillMembers();
  // The map checks apply only to an online map; a record with onlineMap zero goes straight to the
  // start.
  if (startRecord.onlineMap != 0) {
    const std::string file = LobbyStartRecordMapFile(startRecord);
    uint32_t players = 0;
    const bool loaded = links_.mapPlayers && links_.mapPlayers(file, &players);
    bool everyone = true;
    for (const SetupList::Item& m : members->items) {
      // The shown name is turned back into its narrow form, since the own nick and the keys of
      // haveMaps are narrow.
      const std::string nick = platform::WideToAnsi(m.text);
      if (nick == kit_->OwnNick()) continue;
      const auto it = haveMaps.find(nick);
      // A member whose map list has not arrived counts as not having the map, as does one whose
      // list lacks the file.
      everyone &= it != haveMaps.end() && std::find(it->second.begin(), it->second.end(), file) != it->second.end();
    }
    const int32_t refusal = lobby::LobbyStartCheck(true, loaded, players, memberCount, everyone);
    // These two refusals carry the map's player count in their text; the others are queued as
    // plain table texts.
    if (refusal == 4840 || refusal == 4841) return QueueText(FillNumber(refusal, players));
    if (refusal != 0) return Queue(refusal);
  }
  const std::string text = LobbyStartRecordText(startRecord);
  if (!kit_->StartGame(text)) return Queue(6725);
  // The host reads its own text back through the reader the joiners use, so its start data is made
  // in the same way as theirs.
  TakeStart(text);
  kit_->StopListing();
  // The character file follows, each member's sends spread by the clock.
  PrepareCharacterFile();
  if (links_.startSession) sessionMade = links_.startSession(true, startData, memberCount);
}

void GSLobbyBox::TakeStart(const std::string& text) {
  GameSetupOptions record;
  // A refused text leaves startData as it was and keeps the reason in startRefusal; an accepted
  // one clears that reason.
  if (!ReadLobbyStartRecordText(text, &record, &startRefusal)) {
    DebugPrintf("The game's start record was refused: %s\n", startRefusal.c_str());
    return QueueText(GameText(6725));
  }
  startRefusal.clear();
  startData = LobbyStartRecordBytes(record);
}

// The readers are tried in turn: start record, character file, have-map list, loaded map. The
// first that knows the text ends the search, and a text none of them knows is ignored.
void GSLobbyBox::TakeRoomText(const std::string& from, const std::string& text) {
  std::u16string status;
  if (text.rfind(lobby::kKitStartPrefix, 0) == 0) {
    // A joiner's start: the host's record, and its own character file.
    if (created) return;
    // sizeof counts the prefix's terminating zero, so one is taken off to cut at the first
    // character of the record.
    TakeStart(text.substr(sizeof lobby::kKitStartPrefix - 1));
    if (!startData.empty()) PrepareCharacterFile();
    return;
  }
  if (receiver.Receive(Incoming(from), text, &status)) {
    if (!status.empty()) AddStatusLine(status);
    // Any text the receiver takes may be the one that completes the last file, so the start
    // condition is tested each time.
    return MaybeStartJoiner();
  }
  std::vector<std::string> names;
  if (lobby::ReadHaveMapText(text, &names)) {
    if (created) haveMaps[from] = names;
    return;
  }
  std::string map;
  if (lobby::ReadLoadedMapText(text, &map)) {
    if (!created) return;
    const bool here = links_.ownMaps && [&] {
      const std::vector<std::string> own = links_.ownMaps();
      return std::find(own.begin(), own.end(), map) != own.end();
    }();
    std::u16string shown = GameText(here ? 6715 : 6714);
    // The name is put in by replacement, not by formatting, so percent signs within a map name
    // stay plain text.
    const size_t at = shown.find(u"%s");
    if (at != std::u16string::npos) shown.replace(at, 2, Incoming(map));
    return QueueText(shown);
  }
}

void GSLobbyBox::MaybeStartJoiner() {
  // Reached both when a file text arrives and when the own sending ends, since either can come
  // last. With four members, three files must be complete. The test for fewer than two also keeps
  // the unsigned memberCount - 1 from wrapping at zero, and waited_ lets the wait begin only once.
  if (startData.empty() || memberCount < 2 || waited_) return;
  // Every other member's file in: the joiner makes its session (the host
  // made its own at the start), then both wait for the game's start.
  if (!receiver.AllComplete(memberCount - 1)) return;
  // The joiner's session is made here once; if the link reports failure, sessionMade stays false
  // and the next call tries again.
  if (!created && !sessionMade && links_.startSession) sessionMade = links_.startSession(false, startData, memberCount);
  if (!sessionMade || sender.Sending()) return;
  waited_ = true;
  if (links_.waitForStart) links_.waitForStart();
}

void GSLobbyBox::SendChat() {
  if (chatEntry->text.empty()) return;
  if (members->selection >= 0 && members->selection < members->Count()) {
    const std::u16string nick = members->items[static_cast<size_t>(members->selection)].text;
    // The line is echoed into the chat list only when the kit reports the private message as sent.
    if (kit_->SendPrivate(Outgoing(nick), Outgoing(chatEntry->text))) {
      chat->AddItem(nick + u": " + chatEntry->text);
      chat->items.back().colour = kBoxOwnLine;
      chat->UpdateHeights();
    }
  }
  members->selection = -1;
  chatEntry->text.clear();
  chatEntry->RebuildDisplay();
}

void GSLobbyBox::Periodic() {
  // The gate below subtracts unsigned values, so it survives the clock's wrap: from 4294967290 to
  // 100 counts as 106 ms.
  const uint32_t now = links_.clock();
  // The kit works once whenever more than 100 ms have passed (the box's own
  // clock, which tests set, not the game's rate timer on the tick count).
  if (now - lastProcess_ > 100) {
    lastProcess_ = now;
    kit_->Process();
    if (roomState == kBoxRoomGame) {
      for (const auto& [from, text] : kit_->ReadRoom()) TakeRoomText(from, text);
    }
  }
  if (sender.Sending()) {
    std::u16string status;
    // The sender is stepped on every frame, outside the 100 ms gate, and is told whether the room
    // can take a chunk; an empty result means nothing is due.
    const std::string chunk = sender.Step(now, kit_->Connected() && roomState == kBoxRoomGame, &status);
    if (!chunk.empty()) {
      kit_->SendRoom(chunk);
      AddStatusLine(status);
      // Sending has ended with this chunk, so the end mark follows it. The others' files may
      // already be complete, in which case no further text would trigger the start check.
      if (!sender.Sending()) {
        kit_->SendRoom("@@@FDF");
        MaybeStartJoiner();
      }
    }
  }
}

// Emptying the name field drops the chosen game, so the button returns to its general text and
// JoinOrCreate no longer takes the join path.
void GSLobbyBox::AfterEvent() {
  if (gameName->text.empty() && selected) {
    selected.reset();
    join->text = GameText(6733);
  }
}

void GSLobbyBox::HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b) {
  (void)b;
  // One queued message at a time, shown before the event (not inside the
  // opening of another box's message).
  if (event != kSetupMessageOpened && !queue.empty() && !messageShowing && !box->messageOpen) ShowNextMessage();
  switch (event) {
    case kSetupFrame: {
      const int32_t text = LobbyBoxHelpText(box->hover != nullptr ? box->hover->id : 0);
      // A negative number leaves the help line as it is, zero clears it, and a positive one is
      // looked up in the text table.
      if (text >= 0 && !box->messageOpen) {
        help->text = text == 0 ? std::u16string() : GameText(text);
        help->RebuildDisplay();
      }
      Periodic();
      break;
    }
    case kSetupDefaultButton:
      if (a == kSetupConfirmId && messageShowing) {
        // Cleared before the next message is tried, so the flag stays false when the queue is
        // empty.
        messageShowing = false;
        ShowNextMessage();
      }
      break;
    case kSetupMessageOpened: messageShowing = true; break;
    case kSetupActivated:
      // The flag is used up by one activation. A full Refresh here would leave the game room on
      // return from a map dialog.
      if (refreshSuppressed) refreshSuppressed = false;
      else Refresh();
      mapChanged = false;
      break;
    case kSetupCharacter:
      // Typing in the name field means a new name, so the picked game is dropped; Enter (13) and
      // Escape (27) are commands, not text.
      if (control == gameName && a != 13 && a != 27) {
        selected.reset();
        join->text = GameText(6733);
      }
      if (a == 13) {
        if (control == chatEntry) SendChat();
        else if (!start->hidden) TryStart();
      } else if (a == 27) {
        Back();
      }
      break;
    case kSetupClick:
      if (control == nullptr) break;
      switch (control->id) {
        case kBoxOnlineMaps:
          // Coming back from the set-up dialogs skips one open refresh.
          if (links_.internet && !links_.internet()) Queue(6815);
          else if (links_.openOnlineMaps) {
            // Set before the dialog opens, so the flag is already in place when this box is
            // activated again.
            refreshSuppressed = mapChanged = true;
            links_.openOnlineMaps();
          }
          break;
        case kBoxMaps:
          if (!control->hidden && links_.openMapChoice) {
            refreshSuppressed = mapChanged = true;
            links_.openMapChoice();
          }
          break;
        case kBoxStart:
          if (!control->hidden) TryStart();
          break;
        case kBoxJoin: JoinOrCreate(); break;
        case kBoxBack: Back(); break;
        case kBoxGames: SelectGame(); break;
        case kBoxMembers: games->selection = -1; break;
        default: break;
      }
      break;
    default: break;
  }
  // A Back handled above can have popped the dialog, so the follow-up runs only while box is set.
  if (box != nullptr) AfterEvent();
}
