/*
 * Runs the multiplayer front end, from the choice of a connection to an opened game session. The
 * dialogs build their controls in Create, refill them when activated and turn clicks into calls on
 * the owning LobbyFrontEnd, which holds what they share: the channel data, the lobby layer (local
 * network or internet), the service login and the mode. RunLobbyFrontEnd drives the box loop; its
 * Frame callback polls the layer and swaps between the list of games and the channel dialog as the
 * player enters or leaves a channel. The channel data holds a raw pointer to the layer, so the
 * code detaches it with SetLayer(nullptr) before it frees a layer. A start goes through
 * OpenLobbySession and AwaitSessionStart, and StartGame then ends the front end; a registry value
 * swaps the list and channel dialogs for older lobby boxes that join the same path.
 */
#include "game/boot/lobbyscreens.h"

#include "game/lobby/onlinedatabase.h"
#include "platform/win/wide.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/boot/netbase.h"
#include "game/boot/newprofilebox.h"
#include "game/boot/onlinelandscapes.h"
#include "game/boot/playerprofile.h"
#include "game/boot/setupboxes.h"
#include "game/boot/lobbystartrecord.h"
#include "game/boot/texttable.h"
#include "game/core/state/gamestate.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/lobby/fingerprints.h"
#include "game/lobby/onlineservice.h"
#include "game/player/player.h"
#include "game/world/onlinemaps.h"
#include "game/world/creature/creature.h"
#include "platform/net/localaddress.h"
#include "platform/net/netsettings.h"
#include "platform/net/session.h"
#include "platform/net/sessionevent.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"

namespace {

// Points at the front end on RunLobbyFrontEnd's stack and is null outside that call, so what
// TheLobbyFrontEnd returns must be tested and not kept.
LobbyFrontEnd* g_running = nullptr;

constexpr char kForceLanKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";
// Where the channel's map list and map files are, below the game's folder.
constexpr char kMapFolder[] = "Online Maps";

// Turns each char into one UTF-16 unit without decoding, which suits plain ASCII such as numbers.
// Text that came as UTF-8, like clan names, goes through platform::Utf8ToUtf16 instead.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Adds no space after the dot, so the caller brings its own: Numbered(2, u" Modem") gives "2.
// Modem".
std::u16string Numbered(int32_t n, const std::u16string& text) { return Widen(std::to_string(n) + ".") + text; }

// A text-table entry with its "%s" filled (the first only).
std::u16string Fill(int32_t number, const std::u16string& value) {
  std::u16string text = GameText(number);
  // The value goes in as it is and is not read as a format, so a percent sign in a player's name
  // does no harm. A text without the placeholder comes back unchanged.
  const size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, value);
  return text;
}

std::string RegistryText(const char* name) {
  // A value that is missing or can't be read gives an empty string, which the callers take as "not
  // set" and answer with their default.
  char buffer[512] = {};
  if (RegistryRetrieveString(kNetSettingsKey, name, buffer, sizeof buffer) != TW_OK) return {};
  return buffer;
}

// Empty parts are dropped and spaces are kept: "a,,b," gives "a" and "b". After a trailing comma
// start equals the size; substr still allows that position and yields an empty part, and the
// missing comma then ends the loop.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

uint32_t TeamColour(int32_t team) {
  static constexpr uint32_t kColours[lobby::kTeamCount] = {0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                           0xFFFFFF00u};
  // The clamp makes any number usable as an index: -1 gives team 0's grey and a number past the
  // last team gives the last colour. Team 0 stands for the players without a team.
  return kColours[std::clamp(team, 0, lobby::kTeamCount - 1)];
}

// The game side of the channel's start: the lock-step session through the
// network base, its start awaited while the own lobby still relays texts.
class FrontEndGameStart : public lobby::ChannelGameStart {
 public:
  // The owner is borrowed. LobbyFrontEnd makes this object in its constructor and holds it in
  // gameStart, so the pointer is good for the object's whole life.
  explicit FrontEndGameStart(LobbyFrontEnd* owner) : owner_(owner) {}
  bool CreateSession(const std::string* address, const std::vector<lobby::SessionPlayer>& members,
                     const std::vector<uint8_t>& sessionData) override {
    // Two parallel lists: names[i] and ids[i] describe the same member, so whatever is done to one
    // must be done to the other. Names are cut to 48 UTF-16 units on this path and on the older
    // boxes' paths alike.
    std::vector<std::u16string> names;
    std::vector<uint32_t> ids;
    for (const lobby::SessionPlayer& m : members) {
      names.push_back(m.name.substr(0, 48));
      ids.push_back(m.userId);
    }
    // The session data begins with the map's name, ended by a zero byte: the bytes 'A', 'b', 0, 7
    // give "Ab". Without a zero byte the whole buffer is the name, and an empty name falls back to
    // the default land.
    std::string map(sessionData.begin(), std::find(sessionData.begin(), sessionData.end(), uint8_t{0}));
    if (map.empty()) map = "DefaultLand";
    if (!OpenLobbySession(address, names, ids, owner_->playerName, owner_->userId, map, &owner_->error)) {
      DebugPrintf("The lobby's game session could not be opened: %s\n", owner_->error.c_str());
      return false;
    }
    return true;
  }
  std::string SessionAddress() override {
    const std::string bind = TWNetLoadSettings().bindAddress;
    return bind.empty() || bind == "0.0.0.0" ? owner_->LanAddress() : bind;
  }
  // Blocks until the session starts or fails. The true asks AwaitSessionStart to take over the
  // host's set-up record as well. In an internet lobby there is no lan object, so the pump does
  // nothing there.
  bool WaitForStart() override {
    // The own lobby still relays the start to the members meanwhile.
    return owner_->AwaitSessionStart([](LobbyFrontEnd& f) { if (f.lan) f.lan->PumpServer(); }, true);
  }
  void SetSessionPlayers(const std::vector<lobby::SessionPlayer>&,
                         const std::array<std::vector<uint8_t>, lobby::kTeamCount>& creatures) override {
    // Kept by team until the front end ends; RunLobbyFrontEnd then unpacks them with
    // MindsOfPackages for the game.
    owner_->creatures = creatures;
  }
  void ReturnToFrontEnd() override { DebugPrintf("The lobby's game did not start: %s\n", owner_->error.c_str()); }
  std::vector<uint8_t> LocalCreaturePackage() override { return LocalCreaturePackageOfProfile(); }

 private:
  LobbyFrontEnd* owner_;
};

// The clan's creature this player stored in its clan's store.
class FrontEndClanStore final : public lobby::ChannelClanStore {
 public:
  explicit FrontEndClanStore(LobbyFrontEnd* owner) : owner_(owner) {}
  // Tells two kinds of miss apart: "failed" when nobody is logged in to a service, "none" when the
  // service gives no creature or its stored text does not turn into a package for this clan. The
  // package is to be used only on "found".
  int32_t ClanCreature(uint32_t clanId, std::vector<uint8_t>* package) override {
    if (!owner_->service) return lobby::kClanCreatureFailed;
    std::string stored;
    if (!owner_->service->ClanCreature(clanId, platform::Utf16ToUtf8(owner_->playerName), &stored))
      return lobby::kClanCreatureNone;
    return lobby::CreatureDatabase::StoredPackage(stored, clanId, package) ? lobby::kClanCreatureFound
                                                                          : lobby::kClanCreatureNone;
  }
  bool ClanPicture(uint32_t clanId, std::vector<uint8_t>* bmp) override {
    // An answer with no bytes counts as no picture, so a caller that gets true has something to
    // read.
    return owner_->service && owner_->service->ClanPicture(clanId, bmp) && !bmp->empty();
  }

 private:
  LobbyFrontEnd* owner_;
};

template <typename Dialog>
void MakeDialog(Dialog* d, int32_t width, int32_t height) {
  // The handler keeps the bare dialog pointer, so the dialog must outlive its box. The event's two
  // numbers are dropped here; dialogs that need them, such as the login with its message box
  // answers, are wired by hand in LobbyFrontEnd's constructor.
  d->Create(width, height, [d](int32_t e, SetupBox*, SetupControl* c, int32_t, int32_t) { d->HandleEvent(e, c); });
}

}  // namespace

// ---- The connection choice -------------------------------------------------

void MPFEChooseConnection::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  // The base creates the box before the controls are made. Controls whose pointer is not kept,
  // such as Back, are recognised later by their id in HandleEvent, so an id handled there must be
  // one given here.
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  new SetupBigButton(kLobbyBack, 30, 530, GameText(3450), 40, 0, 2);
  nextButton = new SetupBigButton(kChooseNext, 730, 530, GameText(6786), 40, 1, 3);
  new SetupStaticText(kLobbyTitle, 40, 70, 720, 40, GameText(6371), 1);
  list = new SetupList(kChooseList, 150, 200, 500, 240);
}

// Runs at each activation and builds the rows from nothing. It may leave the dialog at once: with
// a dial-up connection already up, its last step hands that entry to SetConnection, which closes
// the boxes.
void MPFEChooseConnection::Refresh() {
  // The local network is offered when the machine has an address on one,
  // or "ForceLan" says so (a machine reached through loopback only).
  uint32_t forceLan = 0;
  if (RegistryRetrieveULong(kForceLanKey, "ForceLan", &forceLan) != TW_OK) forceLan = 0;
  // Made on the first visit and then kept by the front end, not by this dialog, because later
  // steps need it too: LanAddress reads it and the ways back hang up the dial-ups opened here.
  if (!owner_->connections) owner_->connections = std::make_unique<ConnectionList>(MakePhonelinkDialup());
  ConnectionList& connections = *owner_->connections;
  connections.Build(twnet::LocalNetworkAddress(), forceLan != 0);
  // Once a visit the address of a host to join is asked for, over the choice.
  if (forceLan != 0 && !addressAsked) addressDue = addressAsked = true;
  // Comes before the rows are written, as their texts and the check for a live dial-up further
  // down both read the entries' connected state.
  connections.RefreshDialupStates();
  list->items.clear();
  list->selection = -1;
  lineEntries.clear();
  nextButton->SetHidden(true);
  const std::u16string space = u" ";
  for (size_t i = 0; i < connections.entries.size(); ++i) {
    const MPFEConnectionEntry& e = connections.entries[i];
    const int32_t n = static_cast<int32_t>(list->items.size()) + 1;
    std::u16string line;
    bool select = false;
    if (e.kind == kConnectionLan) {
      line = Numbered(n, GameText(3525));
      select = true;
    } else if (e.isDefault) {
      line = e.connected ? Numbered(n, GameText(3493) + space + e.name + space + GameText(3494))
                         : Numbered(n, space + e.name + space + GameText(3494));
      // The default dial-up takes the selection only while no row has it, whereas a local network
      // row takes it in any case. With the default in row 1 and the network in row 2, the
      // selection moves from 0 to 1 and stays there.
      select = list->selection < 0;
    } else {
      line = e.connected ? Numbered(n, GameText(3493) + space + e.name) : Numbered(n, space + e.name);
    }
    list->AddItem(line);
    // Ties the row to its entry: lineEntries[row] is the index in connections.entries. Selected
    // relies on one push for each AddItem, so a row added without one would shift all the rows
    // after it.
    lineEntries.push_back(i);
    if (select) {
      list->selection = static_cast<int32_t>(list->items.size()) - 1;
      nextButton->SetHidden(false);
    }
  }
  list->UpdateHeights();
  // Nothing to connect through: no local network and no modem.
  if (connections.entries.empty() && box != nullptr) box->ShowMessage(GameText(3501), 0, kChooseTagNotice);
  // A dial-up connection already up takes the player straight on.
  if (MPFEConnectionEntry* up = connections.FindConnectedDialup()) owner_->SetConnection(up);
}

// Null stands for no connection list yet, no selected row or a row without an entry. HandleEvent
// asks this on each frame to hide Next, and Next asks again before acting.
MPFEConnectionEntry* MPFEChooseConnection::Selected() const {
  if (!owner_->connections || list == nullptr || list->selection < 0 ||
      static_cast<size_t>(list->selection) >= lineEntries.size())
    return nullptr;
  return &owner_->connections->entries[lineEntries[static_cast<size_t>(list->selection)]];
}

namespace {
void DialStateCallback(int state, void* dialog) { static_cast<MPFEChooseConnection*>(dialog)->OnDialState(state); }
}  // namespace

void MPFEChooseConnection::Next() {
  MPFEConnectionEntry* selected = Selected();
  if (selected == nullptr) return;
  ConnectionList& connections = *owner_->connections;
  // Nothing has to be dialled for the local network, nor while some dial-up connection is already
  // up. Every other choice goes on to the dial below and reaches SetConnection later, from the
  // answer to the box that reports success.
  if (selected->kind == kConnectionLan || connections.FindConnectedDialup() != nullptr)
    return owner_->SetConnection(selected);
  // The dial: a box with Cancel shows its progress.
  dialing = true;
  if (box != nullptr) box->ShowMessage(u"", 1, kChooseTagDial);
  // The dial reports later through DialStateCallback, which gets this dialog back as its context
  // pointer, so the dialog must stay alive while a dial runs. A result of 0 means no dial was
  // started; the progress box then gives way to a plain notice.
  if (connections.Dial(*selected, &DialStateCallback, this) == 0) {
    dialing = false;
    if (box != nullptr) box->ShowMessage(GameText(3501), 0, kChooseTagNotice);
  }
}

// A state without text is ignored, and an unfinished one just changes the words in the open
// progress box. A finished one opens a new box under the same tag, so that HandleEvent gets both
// answers in one place: Cancel during the dial and the confirmation after it.
void MPFEChooseConnection::OnDialState(int state) {
  const DialStateOutcome outcome = DialStateText(state);
  if (outcome.text == 0) return;
  if (!outcome.finished) {
    if (box != nullptr && box->messageText != nullptr) box->messageText->text = GameText(outcome.text);
    return;
  }
  dialing = false;
  dialSucceeded = outcome.succeeded;
  if (box != nullptr) box->ShowMessage(GameText(outcome.text), 0, kChooseTagDial);
}

void MPFEChooseConnection::HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b) {
  if (event == kSetupActivated) return Refresh();
  if (event == kSetupFrame) return nextButton->SetHidden(Selected() == nullptr);
  // Cancel hangs up the chosen entry, provided dialling exists on this machine. The confirmation
  // moves on only if the last finished state was a success; after a failed dial it leaves the
  // player on the choice.
  if (event == kSetupDefaultButton && b == kChooseTagDial) {
    MPFEConnectionEntry* selected = Selected();
    if (a == kSetupCancelId && selected != nullptr && owner_->connections->HasDialup()) {
      dialing = false;
      owner_->connections->HangUp(*selected);
    } else if (a == kSetupConfirmId && dialSucceeded && selected != nullptr) {
      owner_->SetConnection(selected);
    }
    return;
  }
  if (event != kSetupClick || control == nullptr) return;
  if (control->id == kLobbyBack) owner_->Quit();
  else if (control->id == kChooseNext) Next();
}

// ---- Internet or the local network -----------------------------------------

void MPFEFindGame::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  new SetupBigButton(kLobbyBack, 30, 530, GameText(3450), 40, 0, 2);
  new SetupBigButton(kFindNext, 730, 530, GameText(6786), 40, 1, 3);
  new SetupStaticText(kLobbyTitle, 40, 70, 720, 40, GameText(6746), 1);
  local = new SetupCheckBox(kFindLocal, 260, 250, true, true, GameText(6795), 40);
  internet = new SetupCheckBox(kFindInternet, 260, 370, true, false, GameText(6794), 40);
}

void MPFEFindGame::Refresh() {
  // The two boxes act as one either/or choice. Both are set from localChosen, so one of them is
  // checked and the other is not.
  local->checked = localChosen;
  internet->checked = !localChosen;
}

void MPFEFindGame::HandleEvent(int32_t event, SetupControl* control) {
  if (event == kSetupActivated) return Refresh();
  if (event != kSetupClick || control == nullptr) return;
  switch (control->id) {
    case kFindLocal:
    case kFindInternet:
      // The clicked control's id decides, not the state of its check mark, so a second click on
      // the checked box leaves it checked instead of leaving both empty.
      localChosen = control->id == kFindLocal;
      Refresh();
      return;
    case kLobbyBack: owner_->BackFromFindGame(); return;
    case kFindNext: owner_->SetMode(internet->checked ? kConnectionInternet : kConnectionLocal); return;
    default: return;
  }
}

// ---- The list of games -----------------------------------------------------

void MPFEChannelSelector::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  new SetupBigButton(kLobbyBack, 30, 530, GameText(3417), 40, 0, 2);
  nextButton = new SetupBigButton(kSelectorNext, 730, 530, GameText(6766), 40, 1, 3);
  create = new SetupBigButton(kSelectorCreate, 400, 530, GameText(6734), 40, 2, 3);
  new SetupStaticText(kLobbyTitle, 40, 40, 720, 40, GameText(6730), 1);
  games = new SetupList(kSelectorGames, 60, 100, 440, 330);
  players = new SetupList(kSelectorPlayers, 520, 100, 220, 330);
  name = new SetupEdit(kSelectorName, 60, 450, 440, 40, std::u16string(), false);
  passwordLabel = new SetupStaticText(kLobbyTitle, 520, 445, 220, 30, GameText(6394), 0);
  password = new SetupEdit(kSelectorPassword, 520, 480, 220, 35, std::u16string(), true);
  password->password = true;
  password->maxLength = 32;
}

// The pointer goes into shown_, which Rebuild replaces whenever the layer's list changes. Use it
// at once or copy the entry, as Join does.
const lobby::ChannelListEntry* MPFEChannelSelector::Selected() const {
  if (games->selection < 0 || games->selection >= static_cast<int32_t>(shown_.size())) return nullptr;
  return &shown_[static_cast<size_t>(games->selection)];
}

void MPFEChannelSelector::TellFailure(int32_t text) {
  if (text != 0) box->ShowMessage(GameText(text), 0, 0);
}

void MPFEChannelSelector::CreateConfirmed() {
  if (!owner_->internet) return;
  // The game is announced with an address that others can reach, so the wildcard bind is replaced
  // by the local network address, as in SessionAddress.
  const std::string bind = TWNetLoadSettings().bindAddress;
  if (!owner_->internet->CreateGame(createName, bind.empty() || bind == "0.0.0.0" ? owner_->LanAddress() : bind,
                                    createPassword, createPlayers))
    TellFailure(owner_->internet->LastFailureText());
}

void MPFEChannelSelector::Refresh() {
  password->text.clear();
  password->RebuildDisplay();
  // With the shown entries emptied and the selection dropped first, Rebuild finds no name to
  // remember, so a fresh visit starts with nothing selected. A rebuild during the visit keeps the
  // player's choice.
  shown_.clear();
  games->items.clear();
  games->selection = -1;
  listedVersion = static_cast<size_t>(-1);
  Rebuild();
}

void MPFEChannelSelector::Rebuild() {
  std::vector<lobby::ChannelListEntry> found;
  if (owner_->lan) found = owner_->lan->Games();
  else if (owner_->internet) found = owner_->internet->Games();
  // The selection is carried over by the game's name, since its row may have moved. The name must
  // be read before shown_ is replaced below. If several games share that name, the last of them
  // ends up selected.
  const std::u16string remembered = games->selection >= 0 && games->selection < static_cast<int32_t>(shown_.size())
                                        ? shown_[static_cast<size_t>(games->selection)].name
                                        : std::u16string();
  const int32_t scroll = games->scroll;
  shown_ = found;
  games->items.clear();
  games->selection = -1;
  for (size_t i = 0; i < shown_.size(); ++i) {
    const lobby::ChannelListEntry& g = shown_[i];
    // A game with 3 players and room for 8 reads "Arena (3/8)"; a maximum of 0 or less is left
    // out, giving "Arena (3)". A star after it marks a game with a password.
    std::u16string line =
        g.name + Widen(" (" + std::to_string(g.players) +
                       (g.maximum > 0 ? "/" + std::to_string(g.maximum) : std::string()) + ")");
    if (g.passworded) line += u" *";
    if (g.marker) line += u" " + GameText(6401);
    games->AddItem(line);
    if (!remembered.empty() && g.name == remembered) games->selection = static_cast<int32_t>(i);
  }
  games->UpdateHeights();
  // With a selection the list moves to it; without one the old scroll is put back, limited to the
  // new length. The inner max keeps the upper limit from falling below 0, which std::clamp does
  // not allow.
  if (games->selection >= 0) games->ScrollToSelection(false);
  else games->scroll = std::clamp(scroll, 0, std::max(games->maxScroll, 0));
  if (games->selection < 0) name->text.clear();
  else name->text = shown_[static_cast<size_t>(games->selection)].name.substr(0, 255);
  name->RebuildDisplay();
}

void MPFEChannelSelector::Join() {
  if (Selected() == nullptr) return;
  // A copy, because the selected entry belongs to shown_: the player count can be cleared and the
  // entry handed to the layer without touching what the list shows.
  lobby::ChannelListEntry entry = *Selected();
  entry.players = 0;
  if (owner_->lan) {
    owner_->lan->JoinGame(entry.name, {}, &entry);
  } else if (owner_->internet && !owner_->internet->JoinGame(entry.name, password->text, &entry)) {
    TellFailure(owner_->internet->LastFailureText());
  }
}

void MPFEChannelSelector::HandleEvent(int32_t event, SetupControl* control) {
  if (event == kSetupActivated) return Refresh();
  if (event == kSetupFrame) {
    // The lobby layer's list changes as beacons come and go.
    if (owner_->lan || owner_->internet) {
      const auto& g = owner_->lan ? owner_->lan->Games() : owner_->internet->Games();
      bool same = g.size() == shown_.size();
      // The sizes are compared first, so index i exists in both lists. Names and player counts are
      // compared in order, which means a mere change of order rebuilds the rows as well.
      for (size_t i = 0; same && i < g.size(); ++i) same = g[i].name == shown_[i].name && g[i].players == shown_[i].players;
      if (!same) Rebuild();
    }
    nextButton->SetHidden(games->selection < 0);
    create->SetHidden(!owner_->IsLocal() && !owner_->internet);
    // Only a locked internet game asks for its password.
    const bool locked = owner_->internet && Selected() != nullptr && Selected()->passworded;
    password->SetHidden(!locked);
    passwordLabel->SetHidden(!locked);
    // MPFECreateGame::Close leaves this flag behind before it takes its own box away. Waiting
    // until the selector is the current box lets a failure message appear over the selector, and
    // clearing the flag first makes one confirmation create one game.
    if (createConfirmed && IsCurrent()) {
      createConfirmed = false;
      CreateConfirmed();
    }
    return;
  }
  if (event != kSetupClick || control == nullptr) return;
  switch (control->id) {
    // A click changes the list's selection by itself; the rebuild then brings the name field in
    // line with it.
    case kSelectorGames: Rebuild(); return;
    case kSelectorNext: Join(); return;
    case kSelectorCreate:
      if (owner_->lan) {
        owner_->lan->CreateGame();
      } else if (owner_->internet) {
        owner_->createGame.Show();
      }
      return;
    case kLobbyBack: owner_->LeaveLobby(); return;
    default: return;
  }
}

// ---- A new internet game ---------------------------------------------------

void MPFECreateGame::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  new SetupBigButton(kCreateBack, 30, 530, GameText(3450), 40, 0, 2);
  new SetupBigButton(kCreateOk, 730, 530, GameText(6734), 40, 1, 3);
  new SetupStaticText(kCreateTitle, 40, 70, 720, 40, GameText(6717), 1);
  new SetupStaticText(kLobbyTitle, 110, 200, 220, 40, GameText(6749), 0);
  name = new SetupEdit(kCreateName, 350, 200, 340, 40, std::u16string(), true);
  name->maxLength = 64;
  new SetupStaticText(kLobbyTitle, 110, 300, 220, 40, GameText(6382), 0);
  password = new SetupEdit(kCreatePassword, 350, 300, 340, 40, std::u16string(), true);
  password->password = true;
  password->maxLength = 32;
  new SetupStaticText(kLobbyTitle, 110, 400, 220, 40, GameText(3543), 0);
  minus = new SetupButton(kCreateMinus, 350, 400, 40, 40, u"-", 0);
  count = new SetupStaticText(kCreateCount, 400, 400, 40, 40, std::u16string(), 1);
  plus = new SetupButton(kCreatePlus, 460, 400, 40, 40, u"+", 0);
}

void MPFECreateGame::Refresh() {
  // The player count starts at the maximum on each visit, unlike the name and password, which come
  // back from the selector.
  players = kCreateMaxPlayers;
  // What was typed here before, else the chosen game's name, else one
  // after the player; the password typed before, else the selector's.
  const MPFEChannelSelector& selector = owner_->selector;
  std::u16string shown = selector.createName;
  // The sources are tried in turn, each only while the text is still empty. For a player Ann with
  // nothing typed and no game selected the field reads "Ann's game".
  if (shown.empty()) shown = selector.name->text;
  if (shown.empty()) shown = owner_->playerName + u"'s game";
  name->text = shown.substr(0, static_cast<size_t>(name->maxLength));
  const std::u16string& typed = selector.createPassword.empty() ? selector.password->text : selector.createPassword;
  password->text = typed.substr(0, static_cast<size_t>(password->maxLength));
  name->RebuildDisplay();
  password->RebuildDisplay();
  box->SetFocus(name);
}

// Both ways out pass through here and store what was typed, so a player who goes back finds the
// fields as they were. Only the confirmed flag tells the selector to create the game, and it does
// so on a later frame.
void MPFECreateGame::Close(bool confirmed) {
  MPFEChannelSelector& selector = owner_->selector;
  selector.createName = name->text;
  selector.createPassword = password->text;
  selector.createPlayers = players;
  selector.createConfirmed = confirmed;
  if (IsCurrent()) PopSetupBox();
}

void MPFECreateGame::HandleEvent(int32_t event, SetupControl* control) {
  if (event == kSetupActivated) return Refresh();
  if (event == kSetupFrame) {
    // Written on each frame from the number, so the plus and minus buttons need do no more than
    // change `players` within its limits.
    count->text = Widen(std::to_string(players));
    return;
  }
  if (event != kSetupClick || control == nullptr) return;
  switch (control->id) {
    case kCreateMinus: players = std::max(players - 1, kCreateMinPlayers); return;
    case kCreatePlus: players = std::min(players + 1, kCreateMaxPlayers); return;
    case kCreateBack: return Close(false);
    case kCreateOk: return Close(true);
    default: return;
  }
}

// ---- The online service's login --------------------------------------------

void MPFELogin::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  new SetupBigButton(kLobbyBack, 30, 530, GameText(3450), 40, 0, 2);
  new SetupBigButton(kLoginNext, 730, 530, GameText(6786), 40, 1, 3);
  new SetupStaticText(kLobbyTitle, 40, 70, 720, 40, GameText(6776), 1);
  new SetupStaticText(kLobbyTitle, 200, 185, 400, 30, GameText(6381), 0);
  name = new SetupEdit(kLoginName, 200, 220, 400, 40, std::u16string(), true);
  name->maxLength = 32;
  new SetupStaticText(kLobbyTitle, 200, 265, 400, 30, GameText(6382), 0);
  password = new SetupEdit(kLoginPassword, 200, 300, 400, 40, std::u16string(), true);
  password->password = true;
  password->maxLength = 32;
}

void MPFELogin::Refresh() {
  // The profile's login, as the last successful one left it.
  const PlayerProfileRecord& profile = CurrentPlayerProfile();
  // A stored login name replaces whatever is in the field; without one, earlier typing stays, and
  // the player's name fills an empty field. The password is taken from the profile each time, even
  // when that empties it. The cut at 32 matches the fields' maxLength.
  if (!profile.loginName.empty()) name->text = profile.loginName.substr(0, 32);
  else if (name->text.empty()) name->text = owner_->playerName.substr(0, 32);
  name->RebuildDisplay();
  password->text = profile.loginPassword.substr(0, 32);
  password->RebuildDisplay();
  box->SetFocus(name);
}

namespace {
// The online service's address from the settings.
std::string ServiceAddress() {
  // An unset address means a service on this machine. The login and the registration page both
  // come through here, so an account is made at the same service the player logs in to.
  const std::string address = RegistryText("OnlineService");
  return address.empty() ? "http://127.0.0.1:8190" : address;
}
}  // namespace

void MPFELogin::LogIn() {
  // The service gets plain ASCII: each UTF-16 unit of 128 or more becomes one question mark, so
  // "Zoë" is sent as "Zo?". The field itself keeps what was typed.
  auto narrow = [](const std::u16string& w) {
    std::string s;
    for (char16_t c : w) s.push_back(c < 128 ? static_cast<char>(c) : '?');
    return s;
  };
  const std::string user = narrow(name->text), secret = narrow(password->text);
  if (secret.empty()) return box->ShowMessage(GameText(6860), 0, kLoginTagPlain);
  // This frees the service of an earlier login. The internet lobby borrows that object by a bare
  // pointer, so it must be gone by now; LeaveLobby and a failed GoOnline both reset it before they
  // show this dialog again.
  owner_->service = std::make_unique<lobby::OnlineService>(ServiceAddress());
  lastResult = owner_->service->Login(user, secret);
  // An unknown name keeps both fields, so the player can log in with them after registering. The
  // other failures clear the password and leave the name.
  if (lastResult == lobby::kLoginUnknownUser) return box->ShowMessage(GameText(3487), 3, kLoginTagUnknown);
  if (lastResult != lobby::kLoginOk) {
    password->text.clear();
    password->RebuildDisplay();
    if (lastResult == lobby::kLoginWrongPassword) return box->ShowMessage(GameText(3488), 0, kLoginTagPlain);
    return box->ShowMessage(GameText(6859), 0, kLoginTagPlain);
  }
  // Logged in: the maps known here, then the service's list while the
  // player waits (asked on the dialog's next step, so the wait is shown).
  if (owner_->maps) owner_->maps->Reload();
  box->ShowMessage(GameText(6740), 5, kLoginTagMapList);
  fetchingMaps = true;
}

void MPFELogin::PollMapList() {
  if (!fetchingMaps) return;
  // Cleared before the request, so the list is asked for once for each login, whether Frame or an
  // event gets here first.
  fetchingMaps = false;
  std::string answer, why;
  // The steps form a chain in which the first failure sets the reason; a list that was stored
  // leaves through Continue. After a failure the wait box is replaced by a message under the same
  // tag, and answering it also leads to Continue, so a missing list does not keep the player
  // offline.
  if (owner_->service == nullptr || !owner_->service->MapList(&answer)) why = "no answer from the service";
  else if (owner_->maps == nullptr) why = "no map folder";
  else if (owner_->maps->StoreList(answer, &why)) return Continue();
  DebugPrintf("The online map list was not taken (%s); the maps known are kept\n", why.c_str());
  box->Close();
  box->ShowMessage(GameText(6743), 0, kLoginTagMapList);
}

void MPFELogin::Continue() {
  // Also reached when the player answers the wait box before the list was asked for; clearing the
  // flag here gives that request up.
  fetchingMaps = false;
  PlayerProfileRecord& profile = CurrentPlayerProfile();
  // The profile takes the fields before the password is cleared below. The player's name is set
  // before GoOnline because GoOnline passes it to the lobby layer and the channel data.
  profile.loginName = name->text;
  profile.loginPassword = password->text;
  if (!WritePlayerProfile(profile)) DebugPrintf("The login could not be kept in the player's profile\n");
  password->text.clear();
  password->RebuildDisplay();
  owner_->playerName = name->text;
  owner_->GoOnline();
}

void MPFELogin::HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b) {
  // The map list's wait or failure answered: on with the maps known (an
  // answer to the wait gives the list up before it is asked for).
  if (event == kSetupDefaultButton && b == kLoginTagMapList &&
      (a == kSetupConfirmId || a == kSetupCancelId || a == kSetupYesId)) {
    box->Close();
    return Continue();
  }
  // The event that asks for the list goes no further: its control may
  // belong to the wait's box, which the list's outcome replaces.
  if (fetchingMaps) return PollMapList();
  if (event == kSetupActivated) return Refresh();
  // An unknown name answered yes: the service's registration page in the
  // desktop's browser; the player logs in once the account is made.
  if (event == kSetupDefaultButton && b == kLoginTagUnknown && a == kSetupYesId) {
    registrationOpened = OpenDocument(ServiceAddress() + "/register/");
    if (!registrationOpened) DebugPrintf("The registration page could not be opened\n");
    return;
  }
  if (event != kSetupClick || control == nullptr) return;
  if (control->id == kLobbyBack) owner_->BackFromLogin();
  else if (control->id == kLoginNext) LogIn();
}

// ---- The channel dialog ----------------------------------------------------

namespace {
bool DrawPingBarsOfRow(SetupList* list, int32_t index, int32_t x0, int32_t y0, int32_t, int32_t y1, int32_t top,
                       int32_t bottom) {
  // LayoutTeams put the member's pointer into the row's data. A row without one draws nothing and
  // still returns true, as every way out of this callback does.
  const auto* m = static_cast<const lobby::MPFEPlayerDetails*>(list->items[static_cast<size_t>(index)].data);
  if (m == nullptr) return true;
  const PingBarSquares bars = PingBarsOfRow(m->ping, x0, top, bottom);
  // Only whole bars inside the list: a row scrolled half out shows none.
  if (bars.count == 0 || bars.top < y0 || bars.top + bars.side > y1) return true;
  for (int32_t i = 0; i < bars.count; ++i) {
    const float left = static_cast<float>(bars.left + i * bars.side);
    const float upper = static_cast<float>(bars.top);
    // One unit of each square is left open, so the bars read apart.
    DrawGradientRect(left, upper, left + static_cast<float>(bars.side - 1), upper + static_cast<float>(bars.side - 1),
                     bars.colour, bars.colour, bars.colour, bars.colour, false, true);
  }
  return true;
}
}  // namespace

// Room for five squares of half the row's height with 4 units on either side: a row of 20 needs 4
// + 50 + 4 = 58. LayoutTeams takes 4 off again for the names' indent.
int32_t PingBarsRoom(int32_t rowHeight) { return 4 + 5 * (rowHeight / 2) + 4; }

PingBarSquares PingBarsOfRow(int32_t pingMs, int32_t rowLeft, int32_t rowTop, int32_t rowBottom) {
  PingBarSquares out;
  const lobby::PingBars bars = lobby::PingBarsFor(pingMs);
  // For a row from 100 to 120 the side is 10 and the top 100 + (20 - 10) / 2 = 105, so the squares
  // sit in the middle. A row lower than 4 units has a side below 2 and returns before a count is
  // set.
  out.side = (rowBottom - rowTop) / 2;
  if (out.side < 2) return out;
  out.count = bars.count;
  out.left = rowLeft + 4;
  out.top = rowTop + (rowBottom - rowTop - out.side) / 2;
  out.colour = 0xFF000000u | (uint32_t{bars.red} << 16) | (uint32_t{bars.green} << 8) | bars.blue;
  return out;
}

// The header is 30 units high, and Join lies over its right end, from y + 4 to y + 26. The list
// takes the rest with a margin of 4. Its heights are updated last, once it has its new size.
void ChannelTeamPanel::Layout(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto place = [](SetupControl* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    c->x0 = x0, c->y0 = y0, c->x1 = x1, c->y1 = y1;
  };
  place(header, x + 2, y, x + w - 2, y + 30);
  const int32_t joinWidth = join->Width();
  place(join, x + w - 4 - joinWidth, y + 4, x + w - 4, y + 26);
  place(list, x + 4, y + 30, x + w - 4, y + h - 4);
  list->UpdateHeights();
}

// Hiding takes the join button along, but showing does not bring it back: whether it belongs there
// depends on the local player's team, which the channel dialog's frame event decides.
void ChannelTeamPanel::SetHidden(bool flag) {
  hidden = flag;
  header->SetHidden(flag);
  list->SetHidden(flag);
  if (flag) join->SetHidden(true);
}

void ChannelBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  static constexpr int32_t kTabTexts[4] = {6623, 6624, 6800, 6625};
  for (int32_t i = 0; i < 4; ++i)
    tabs[static_cast<size_t>(i)] = new SetupTabButton(kChannelTabs + i, 10 + 195 * i, 10, 195, 40,
                                                      GameText(kTabTexts[i]), i == 0, i == 0, i == 3);
  title = new SetupStaticText(kChannelTitle, 40, 60, 720, 28, std::u16string(), 1);
  pageBar = new SetupStaticText(kChannelTitle, 140, 380, 520, 28, std::u16string(), 1);
  for (int32_t t = 0; t < lobby::kTeamCount; ++t) {
    ChannelTeamPanel& p = panels[static_cast<size_t>(t)];
    p.team = t;
    p.header = new SetupStaticText(TeamHeaderId(t), 0, 0, 10, 10, std::u16string(), 1);
    p.list = new SetupList(TeamListId(t), 0, 0, 10, 10);
    // The ping bars go over the selection band, not under it.
    p.list->callbacksAfter = true;
    // The button grows with the translated text, 10 units a character and 8 more, so a text of
    // four characters gives 48. Layout then places it by its width from the panel's right edge.
    const std::u16string joinText = GameText(3505);
    p.join = new SetupButton(TeamJoinId(t), 0, 0, static_cast<int32_t>(joinText.size()) * 10 + 8, 22, joinText, 0);
  }
  leave = new SetupBigButton(kChannelLeave, 20, 530, GameText(3417), 40, 0, 2);
  start = new SetupBigButton(kChannelStart, 740, 530, GameText(6629), 40, 1, 3);
  // Shares its place with the start button. The frame event shows this one only while start is
  // hidden, so the two do not overlap.
  chooseMap = new SetupBigButton(kChannelChooseMap, 740, 530, GameText(6786), 40, 1, 3);
  // These row buttons have no place of their own yet. The frame event moves kick and leaveTeam to
  // the selected member's row each time before it shows them.
  kick = new SetupButton(kChannelKick, 0, 0, 60, 25, GameText(6626), 0);
  invite = new SetupButton(kChannelInvite, 0, 0, 60, 25, GameText(6627), 0);
  leaveTeam = new SetupButton(kChannelLeaveTeam, 0, 0, 25, 25, u" ", 0);
  chatList = new SetupList(kChannelChatList, 140, 410, 520, 120);
  chatList->selectable = false;
  chatEdit = new SetupEdit(kChannelChatEdit, 140, 545, 520, 30, GameText(6830), true);
  chatHeader = new SetupStaticText(kChannelTitle, 40, 380, 720, 28, GameText(6762), 1);
  mapHeaders[0] = new SetupStaticText(kChannelTitle, 140, 380, 190, 28, GameText(6632), 1);
  mapHeaders[1] = new SetupStaticText(kChannelTitle, 470, 380, 190, 28, GameText(6770), 1);
  mapList = new SetupList(kChannelMapList, 140, 410, 190, 120);
  mapInfo = new SetupList(kChannelMapInfo, 470, 410, 190, 120);
  choose = new SetupButton(kChannelChoose, 250, 540, 300, 25, GameText(6833), 0);
  lock = new SetupCheckBox(kChannelLock, 65, 400, false, false, GameText(6835), 30);
  landSetup = new SetupButton(kChannelLandSetup, 665, 410, 95, 30, GameText(6812), 0);
  onlineMaps = new SetupButton(kChannelOnlineMaps, 665, 450, 95, 30, GameText(6796), 0);
  clanTexts[0] = new SetupStaticText(kChannelTitle, 100, 380, 300, 28, std::u16string(), 1);
  clanTexts[1] = new SetupStaticText(kChannelTitle, 400, 380, 300, 28, std::u16string(), 1);
  clanList = new SetupList(kChannelClanList, 140, 410, 250, 120);
  clanDetails = new SetupList(kChannelClanDetails, 410, 410, 250, 120);
  clanDetails->selectable = false;
  joinClan = new SetupButton(kChannelJoinClan, 250, 540, 300, 30, GameText(6832), 0);
  // Lies on the same spot as joinClan; ShowClanButtons shows it only while joinClan is hidden.
  leaveClan = new SetupButton(kChannelLeaveClan, 250, 540, 300, 30, GameText(6739), 0);
  playerText = new SetupStaticText(kChannelTitle, 0, 380, 800, 28, std::u16string(), 1);
  playerInfo = new SetupList(kChannelPlayerInfo, 140, 410, 520, 120);
  playerInfo->selectable = false;
  playerJoin = new SetupButton(kChannelPlayerJoin, 140, 540, 160, 30, GameText(6768), 0);
  playerKick = new SetupButton(kChannelPlayerKick, 320, 540, 160, 30, GameText(6626), 0);
  playerInvite = new SetupButton(kChannelPlayerInvite, 500, 540, 160, 30, GameText(6627), 0);
}

void ChannelBox::Refresh() {
  // Activation: page 0, everyone as the chat target, the lists emptied,
  // the clans asked again.
  selectedMap = 0;
  selectedClan = 0;
  // The answers of the service are cached for one visit to the dialog, failed requests included.
  // Emptying the caches here is what makes the next visit ask again.
  memberClans_.clear();
  clanDetails_.clear();
  memberDetails_.clear();
  // The pictures are made again: no map pictured, every logo slot asked anew.
  clanLogos_.clear();
  logoClans.fill(0);
  logoShown.fill(false);
  // Sized here and uploaded empty, so no logo of an earlier channel remains and RefreshLogos finds
  // a buffer of the right size.
  logoTexels.assign(kLobbyTexels, 0);
  logoTexture.Upload(logoTexels);
  picturedMap = pictureSide = 0;
  mapDescription.clear();
  selected = nullptr;
  shownNotice = -1;
  chatList->items.clear();
  // With the count back at 0, the next frame lists all the chat lines the channel still holds.
  chatShown = 0;
  mapList->items.clear();
  mapInfo->items.clear();
  for (auto& p : panels) p.list->items.clear();
  teamsShown.clear();
  lock->checked = false;
  lock->SetHidden(!(owner_->IsInternet() && owner_->data.InChannel()));
  chatEdit->text = GameText(6830);
  chatEdit->RebuildDisplay();
  SwitchPage(0);
  RefreshAll();
}

void ChannelBox::ShowPageControls() {
  const bool chat = page == 0, maps = page == 1;
  chatList->SetHidden(!chat);
  chatEdit->SetHidden(!chat);
  chatHeader->SetHidden(!chat);
  pageBar->SetHidden(chat);
  for (SetupStaticText* h : mapHeaders) h->SetHidden(!maps);
  mapList->SetHidden(!maps);
  mapInfo->SetHidden(!maps);
  choose->SetHidden(!maps);
  onlineMaps->SetHidden(!maps);
  const lobby::MPFEPlayerDetails* local = owner_->data.GetLocalPlayer();
  landSetup->SetHidden(!maps || local == nullptr || !local->host);
  const bool clans = page == 2;
  for (SetupStaticText* t : clanTexts) t->SetHidden(!clans);
  clanList->SetHidden(!clans);
  clanDetails->SetHidden(!clans);
  if (clans) ShowClanButtons();
  else joinClan->SetHidden(true), leaveClan->SetHidden(true);
  // Set again after line by line choices above: the bar ends up visible on the map page alone, as
  // chat, clans and the player page bring headings of their own.
  pageBar->SetHidden(chat || clans);
  const bool player = page == 3;
  playerText->SetHidden(!player);
  playerInfo->SetHidden(!player);
  if (player) ShowPlayerButtons();
  else playerJoin->SetHidden(true), playerKick->SetHidden(true), playerInvite->SetHidden(true);
  if (player) pageBar->SetHidden(true);
}

// Falls back to the local player, so the player page has something to show without a selection. It
// can still be null while the channel has no local player.
lobby::MPFEPlayerDetails* ChannelBox::ShownMember() {
  return selected != nullptr ? selected : owner_->data.GetLocalPlayer();
}

// Null means there is nobody to ask (no internet lobby or no service), while an empty list means
// the service was asked and gave nothing. Answers are kept under the member's name until Refresh.
const std::vector<lobby::OnlineService::DetailLine>* ChannelBox::MemberDetails(const lobby::MPFEPlayerDetails& member) {
  auto it = memberDetails_.find(member.name);
  if (it != memberDetails_.end()) return &it->second;
  if (!owner_->IsInternet() || !owner_->service) return nullptr;
  std::vector<lobby::OnlineService::DetailLine> lines;
  // A request that fails is not asked again: the member shows no details.
  if (!owner_->service->PlayerDetails(platform::Utf16ToUtf8(member.name), &lines)) lines.clear();
  return &memberDetails_.emplace(member.name, std::move(lines)).first->second;
}

void ChannelBox::RefreshPlayer() {
  playerInfo->items.clear();
  // SelectMember calls this on every page, so the page test is what keeps a click on a name from
  // sending a request to the service while the details are not visible.
  if (const lobby::MPFEPlayerDetails* shown = ShownMember(); shown != nullptr && page == 3)
    if (const auto* lines = MemberDetails(*shown))
      for (const lobby::OnlineService::DetailLine& l : *lines)
        playerInfo->AddItem(platform::Utf8ToUtf16(l.label) + u":" + platform::Utf8ToUtf16(l.value));
  playerInfo->UpdateHeights();
  if (page == 3) ShowPlayerButtons();
}

void ChannelBox::ShowPlayerButtons() {
  const lobby::MPFEPlayerDetails* local = owner_->data.GetLocalPlayer();
  const lobby::MPFEPlayerDetails* shown = ShownMember();
  playerText->SetLabel(shown != nullptr ? Fill(6799, shown->name) : std::u16string());
  const bool other = shown != nullptr && local != nullptr && shown != local;
  // Leading counts only inside a real team, from 1 up. For the leader of team 2 a member of team 2
  // gets Kick, and a member of team 3 gets Join and Invite; the player's own entry gets none of
  // them.
  const bool leads = local != nullptr && local->leader && local->team >= 1;
  // The host kicks anyone; a leader only the members of its own team.
  playerKick->SetHidden(!(other && (local->host || (leads && shown->team == local->team))));
  playerJoin->SetHidden(!(other && shown->team >= 0 && shown->team != local->team));
  playerInvite->SetHidden(!(other && leads && shown->team != local->team));
}

// Works like MemberDetails, with one cached answer for each name. The pointers that
// SelectedClanRecord hands out go into this cache, so they end when Refresh clears it.
const std::vector<lobby::OnlineClan>* ChannelBox::MemberClans(const lobby::MPFEPlayerDetails& member) {
  auto it = memberClans_.find(member.name);
  if (it != memberClans_.end()) return &it->second;
  if (!owner_->IsInternet() || !owner_->service) return nullptr;
  std::vector<lobby::OnlineClan> clans;
  // A request that fails is not asked again: the member shows no clans.
  if (!owner_->service->Clans(platform::Utf16ToUtf8(member.name), &clans)) clans.clear();
  return &memberClans_.emplace(member.name, std::move(clans)).first->second;
}

const lobby::OnlineClan* ChannelBox::SelectedClanRecord() {
  // The clan is looked up among the selected member's clans, so the same id gives null once the
  // selection moves to a member who is not in that clan.
  if (selectedClan == 0 || selected == nullptr) return nullptr;
  const std::vector<lobby::OnlineClan>* clans = MemberClans(*selected);
  if (clans == nullptr) return nullptr;
  for (const lobby::OnlineClan& c : *clans)
    if (c.id == selectedClan) return &c;
  return nullptr;
}

void ChannelBox::RefreshClans() {
  clanList->items.clear();
  clanList->selection = -1;
  clanDetails->items.clear();
  const std::vector<lobby::OnlineClan>* clans = selected != nullptr ? MemberClans(*selected) : nullptr;
  bool listed = false;
  if (clans != nullptr)
    for (const lobby::OnlineClan& c : *clans) {
      clanList->AddItem(platform::Utf8ToUtf16(c.name));
      clanList->items.back().spare = static_cast<int32_t>(clanList->items.size()) - 1;
      if (c.id == selectedClan) {
        clanList->selection = clanList->Count() - 1;
        listed = true;
      }
    }
  // The chosen clan is dropped when the member now selected does not have it, which also empties
  // the details and the sixth logo slot.
  if (!listed) selectedClan = 0;
  if (selectedClan != 0 && owner_->service) {
    auto it = clanDetails_.find(selectedClan);
    if (it == clanDetails_.end()) {
      lobby::OnlineClan info;
      // A failed request is stored as a record without a name. The test for a name below then
      // shows no details, and the service is not asked again for this clan.
      if (!owner_->service->ClanInfo(selectedClan, &info)) info = lobby::OnlineClan{};
      it = clanDetails_.emplace(selectedClan, info).first;
    }
    if (!it->second.name.empty()) {
      static constexpr int32_t kLabels[3] = {6719, 6721, 6722};
      for (int i = 0; i < 3; ++i)
        clanDetails->AddItem(GameText(kLabels[i]) + u" " + platform::Utf8ToUtf16(it->second.details[i]));
    }
  }
  clanList->UpdateHeights();
  clanDetails->UpdateHeights();
  // Comes last, because the logo of the selected clan depends on selectedClan, which may have been
  // dropped above.
  RefreshLogos();
}

// Keeps one result for each clan, an empty one included, so a picture that is missing or
// unreadable is asked for and logged once. Null means "draw no logo" to the callers.
const ClanLogo* ChannelBox::LogoOfClan(uint32_t clanId) {
  if (clanId == 0 || !owner_->service) return nullptr;
  auto it = clanLogos_.find(clanId);
  if (it == clanLogos_.end()) {
    std::optional<ClanLogo> logo;
    std::vector<uint8_t> bmp;
    ClanLogo grey{};
    std::string why;
    if (owner_->service->ClanPicture(clanId, &bmp)) {
      if (ReadClanLogo(bmp, &grey, &why)) logo = grey;
      else DebugPrintf("The picture of clan %u is not shown: %s\n", clanId, why.c_str());
    }
    it = clanLogos_.emplace(clanId, logo).first;
  }
  return it->second ? &*it->second : nullptr;
}

void ChannelBox::RefreshLogos() {
  lobby::MPFEChannelData& d = owner_->data;
  // A buffer of the wrong size forces all six slots to be laid. After one changed slot the later
  // ones are laid again too: when slot 2 changes, 0 and 1 are skipped and 2 to 5 rewritten, mostly
  // from the cache, followed by a single upload.
  bool changed = logoTexels.size() != kLobbyTexels;
  for (int32_t slot = 0; slot < kClanLogoSlots; ++slot) {
    const uint32_t clan = slot == kSelectedClanLogo ? static_cast<uint32_t>(selectedClan) : d.TeamClan(slot);
    const size_t i = static_cast<size_t>(slot);
    if (clan == logoClans[i] && !changed) continue;
    logoClans[i] = clan;
    const ClanLogo* logo = LogoOfClan(clan);
    logoShown[i] = logo != nullptr;
    PutClanLogo(&logoTexels, slot, logo);
    changed = true;
  }
  if (changed) logoTexture.Upload(logoTexels);
}

void ChannelBox::PictureMap(uint32_t mapId) {
  // Cleared before anything can fail, so each early return below leaves no map pictured, and
  // DrawPictures then draws none.
  picturedMap = pictureSide = 0;
  mapDescription.clear();
  if (!owner_->maps || mapId == 0) return;
  for (const auto& m : owner_->maps->Maps()) {
    if (m.id != mapId) continue;
    ServerLandscapeMap thumbnail;
    const std::string path = owner_->maps->ThumbnailPath(m.file);
    // A thumbnail not here is fetched from the service logged in to (a
    // map without one shows no picture and no description); one the reader
    // refuses is not kept, and either failure is told (notice 9).
    if (!thumbnail.ReadThumbnail(path.c_str())) {
      if (!owner_->service) return;
      std::vector<uint8_t> bytes;
      // The download goes to a side file and takes the real name only after the reader has
      // accepted it, so a broken or partial thumbnail never sits where the next ReadThumbnail
      // looks.
      const std::string part = path + ".part";
      std::error_code ignored;
      bool fetched = owner_->service->DownloadThumbnail(m.file, &bytes);
      if (fetched) {
        // The stream lives in its own block, so the file is closed before it is read back, renamed
        // or removed. The flush is checked because a full disk may show up only there.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        fetched = static_cast<bool>(out.flush());
      }
      fetched = fetched && thumbnail.ReadThumbnail(part.c_str());
      if (fetched) std::filesystem::rename(part, path, ignored);
      else std::filesystem::remove(part, ignored);
      // A rename that fails is treated like a failed download even though the thumbnail was read.
      // The log line is written only when the reader gave a reason.
      if (!fetched || ignored) {
        if (!fetched && !thumbnail.LastError().empty())
          DebugPrintf("The thumbnail of map %u is not shown: %s\n", mapId, thumbnail.LastError().c_str());
        owner_->data.PostNotice(lobby::kNoticeThumbnailDownload, {}, -2);
        return;
      }
    }
    uint32_t colours[8];
    for (int32_t p = 0; p < 8; ++p) colours[p] = PlayerColourOfIndex(p);
    pictureSide = BuildMapPicture(thumbnail, colours, PlayerColourOfIndex(kNeutralPlayer), &mapTexels);
    // A side of 0 means no cells were laid; picturedMap is still 0 here, so the map counts as not
    // pictured and no texels are uploaded.
    if (pictureSide == 0) return;
    picturedMap = mapId;
    mapDescription = MapPictureDescription(mapId, Widen(m.name));
    mapTexture.Upload(mapTexels);
    return;
  }
}

void ChannelBox::DrawPictures() {
  // The picture may belong to an earlier choice, so it is drawn only while it matches the selected
  // map.
  if (page == 1 && picturedMap != 0 && picturedMap == selectedMap) {
    // The cells fill the texture from its top left, so only that part is stretched over the frame:
    // 128 cells in a texture of 256 give 0.5.
    const float s = static_cast<float>(pictureSide) / static_cast<float>(kLobbyPictureSide);
    mapTexture.Draw(kMapPictureLeft, kMapPictureTop, kMapPictureRight, kMapPictureBottom, {0.0f, 0.0f, s, s},
                    0xFFFFFFFFu);
  }
  // A quarter of the interface's alpha, tinted with the team's colour.
  for (const ChannelTeamPanel& p : panels) {
    const size_t slot = static_cast<size_t>(p.team);
    if (p.hidden || p.list->hidden || !logoShown[slot]) continue;
    const auto at = ClanLogoPlace(p.list->x0, p.list->y0, p.list->x1, p.list->y1);
    // The mask swaps the team colour's full alpha for 0x40: team 1's 0xFFFF0000 becomes
    // 0x40FF0000. The selected clan's logo below uses white and so keeps its own grey.
    logoTexture.Draw(at[0], at[1], at[2], at[3], ClanLogoArea(p.team), (TeamColour(p.team) & 0x00FFFFFFu) | 0x40000000u);
  }
  if (page == 2 && !clanDetails->hidden && logoShown[kSelectedClanLogo]) {
    const auto at = ClanLogoPlace(clanDetails->x0, clanDetails->y0, clanDetails->x1, clanDetails->y1);
    logoTexture.Draw(at[0], at[1], at[2], at[3], ClanLogoArea(kSelectedClanLogo), 0x40FFFFFFu);
  }
}

void ChannelBox::ShowClanButtons() {
  lobby::MPFEChannelData& d = owner_->data;
  const lobby::MPFEPlayerDetails* local = d.GetLocalPlayer();
  clanTexts[0]->SetLabel(std::u16string());
  clanTexts[1]->SetLabel(std::u16string());
  joinClan->SetHidden(true);
  leaveClan->SetHidden(true);
  if (selected == nullptr) return;
  clanTexts[0]->SetLabel(Fill(6697, selected->name));
  const lobby::OnlineClan* clan = SelectedClanRecord();
  clanTexts[1]->SetLabel(clan != nullptr ? Fill(6718, platform::Utf8ToUtf16(clan->name)) : GameText(6720));
  // The buttons change the clan of the player's own team, so they appear only when a team leader
  // has selected their own name.
  const bool leads = local != nullptr && local->leader && local->team >= 1 && selected == local;
  const uint32_t teamClan = leads ? d.TeamClan(local->team) : 0;
  // With a team that plays for clan 7, choosing clan 9 offers Join, while choosing 7 or no clan
  // offers Leave. A team without a clan, which counts as 0, never gets Leave.
  joinClan->SetHidden(!(leads && clan != nullptr && static_cast<uint32_t>(clan->id) != teamClan));
  leaveClan->SetHidden(!(joinClan->hidden && leads && teamClan != 0));
}

void ChannelBox::SwitchPage(int32_t newPage) {
  page = std::clamp(newPage, 0, 3);
  for (int32_t i = 0; i < 4; ++i) tabs[static_cast<size_t>(i)]->selected = i == page;
  if (page == 0) box->SetFocus(chatEdit);
  ShowPageControls();
  // A team can be the chat target on the chat page only. The test matters because SetChatTarget
  // drops the selected member, and a selection always goes with target 5, so it survives the
  // change of page.
  if (page != 0 && chatTarget != 5) SetChatTarget(5);
  // Clans and the player's details exist only over the internet.
  const bool local = !owner_->IsInternet();
  tabs[2]->SetLabel(local ? std::u16string() : GameText(6800));
  tabs[3]->SetLabel(local ? std::u16string() : GameText(6625));
  if (page == 3) RefreshPlayer();
}

// Target 5 means everyone, or the selected member if there is one; 0 to 4 mean a team. Choosing a
// target deselects the member, and SelectMember in turn sets 5, so a team and a member are never
// both chosen.
void ChannelBox::SetChatTarget(int32_t team) {
  chatTarget = page != 0 ? 5 : std::clamp(team, 0, 5);
  SelectMember(nullptr);
}

// The pointer is only compared with the rows until it is found in one. LayoutTeams can therefore
// pass the old selection after the members have changed: one that is no longer listed becomes null
// without being read.
void ChannelBox::SelectMember(lobby::MPFEPlayerDetails* member) {
  selected = member;
  bool held = false;
  for (auto& p : panels) {
    p.list->selection = -1;
    for (int32_t i = 0; i < p.list->Count(); ++i)
      if (member != nullptr && p.list->items[static_cast<size_t>(i)].data == member) {
        p.list->selection = i;
        p.list->ScrollToSelection(false);
        held = true;
      }
  }
  if (!held) selected = nullptr;
  if (selected != nullptr) chatTarget = 5;
  // These follow the final value of `selected`, since the clans, the logo and the details all
  // belong to that member.
  RefreshClans();
  if (page == 2) ShowClanButtons();
  RefreshPlayer();
}

namespace {
// What the team panels show: the members and the teams' names.
std::string TeamsShown(const lobby::MPFEChannelData& d) {
  // One text serves as a fingerprint: the frame event compares it with teamsShown and rebuilds the
  // dialog when it differs. The names start at team 1 because team 0 has a fixed heading.
  std::string shown = d.DescribeTeams();
  for (int32_t t = 1; t < lobby::kTeamCount; ++t) shown += platform::Utf16ToUtf8(d.TeamNameOf(t)) + "\n";
  return shown;
}
}  // namespace

void ChannelBox::LayoutTeams() {
  lobby::MPFEChannelData& d = owner_->data;
  const bool teamZero = !d.Team(0).empty();
  // The players without a team get a column on the right only when there are some. The others then
  // share 550 units from x 40, ending at 590 where that column begins; without it they use 720.
  const int32_t w = teamZero ? 550 : 720;
  const lobby::ChannelListEntry* info = d.Info();
  // Without a channel entry, or while its description is still empty, all four panels are laid
  // out; otherwise the map's number of teams counts, held between 1 and 4 so that one of the
  // layouts below applies.
  const int32_t n = info != nullptr && !info->description.empty() ? std::clamp<int32_t>(info->teams, 1, 4) : 4;
  panels[0].Layout(590, 90, 170, 270);
  panels[0].SetHidden(!teamZero);
  struct Place {
    int32_t x, y, w, h;
  };
  // Up to two panels use the full height of 270, more use two rows of 135. With three and a width
  // of 720 the upper ones start at x 40 and 400, and the third is centred below at 40 + 180 = 220.
  std::array<Place, 4> at{};
  if (n == 1) at[0] = {40, 90, w, 270};
  if (n == 2) at[0] = {40, 90, w / 2, 270}, at[1] = {40 + w / 2, 90, w / 2, 270};
  if (n >= 3) at[0] = {40, 90, w / 2, 135}, at[1] = {40 + w / 2, 90, w / 2, 135};
  if (n == 3) at[2] = {40 + w / 4, 225, w / 2, 135};
  if (n == 4) at[2] = {40, 225, w / 2, 135}, at[3] = {40 + w / 2, 225, w / 2, 135};
  for (int32_t t = 1; t < lobby::kTeamCount; ++t) {
    ChannelTeamPanel& p = panels[static_cast<size_t>(t)];
    if (t > n) {
      p.SetHidden(true);
      continue;
    }
    const Place& place = at[static_cast<size_t>(t - 1)];
    p.Layout(place.x, place.y, place.w, place.h);
    p.SetHidden(false);
  }
  const lobby::MPFEPlayerDetails* local = d.GetLocalPlayer();
  for (int32_t t = 0; t < lobby::kTeamCount; ++t) {
    ChannelTeamPanel& p = panels[static_cast<size_t>(t)];
    // A team playing for a clan carries the clan's name.
    p.header->SetLabel(t == 0                ? GameText(lobby::kTextTeamNone)
                       : d.TeamClan(t) != 0 ? d.TeamNameOf(t)
                                            : Fill(lobby::kTextTeamNumber, Widen(std::to_string(t))));
    p.list->items.clear();
    for (lobby::MPFEPlayerDetails* m : d.Team(t)) {
      std::u16string row = m->name;
      if (m->host) row += GameText(6693);
      p.list->AddItem(row);
      auto& item = p.list->items.back();
      // A borrowed pointer that the row callback and the click handler turn back into a member. It
      // is good as long as the channel keeps that member, so the rows must be rebuilt when the
      // teams change.
      item.data = m;
      item.colour = m == local ? 0xFFFFFF00u : 0xFFFFFFFFu;
      if (owner_->IsInternet()) item.callback = &DrawPingBarsOfRow;
    }
    p.list->UpdateHeights();
    // The indent is worked out from item.height, so the heights are updated once before this and
    // once more after it: a row of 20 gets 58 - 4 = 54.
    if (owner_->IsInternet()) {
      // The names start past the room of five bars of their row's height.
      for (auto& item : p.list->items) item.indent = PingBarsRoom(item.height) - 4;
      p.list->UpdateHeights();
    }
  }
  SelectMember(selected);
}

void ChannelBox::RefreshMaps() {
  const int32_t scroll = mapList->scroll;
  mapList->items.clear();
  mapInfo->items.clear();
  mapList->selection = -1;
  if (owner_->maps) {
    owner_->maps->Reload();
    const lobby::ChannelListEntry* info = owner_->data.Info();
    for (const auto& m : owner_->maps->Maps()) {
      std::u16string row = Widen(m.name);
      const bool current = info != nullptr && info->mapId == m.id;
      if (current) row += GameText(6692);
      mapList->AddItem(row);
      auto& item = mapList->items.back();
      // Carries the map's id, which a click on the list reads back into selectedMap; the row
      // number would not do, because a reload can move the maps.
      item.spare = static_cast<int32_t>(m.id);
      // Yellow marks the channel's current map, white one whose file is here, and red one whose
      // file is missing.
      item.colour = current ? 0xFFFFFF00u : owner_->maps->MapFileExists(m.id) ? 0xFFFFFFFFu : 0xFFFF4040u;
      if (m.id == selectedMap) mapList->selection = mapList->Count() - 1;
    }
  }
  // A selected map that vanished with the reload is forgotten, so the choose button hides. The
  // information shows the map's description once it is pictured, otherwise the text of its row.
  if (mapList->selection < 0) selectedMap = 0;
  else
    mapInfo->AddItem(picturedMap != 0 && picturedMap == selectedMap
                         ? mapDescription
                         : mapList->items[static_cast<size_t>(mapList->selection)].text);
  mapList->UpdateHeights();
  mapList->scroll = std::clamp(scroll, 0, std::max(mapList->maxScroll, 0));
  mapInfo->UpdateHeights();
}

void ChannelBox::RefreshAll() {
  lobby::MPFEChannelData& d = owner_->data;
  const lobby::ChannelListEntry* info = d.Info();
  std::u16string line = GameText(6700);
  // All values are filled in as text, so the number's placeholder is turned into the text one.
  // Each pass removes the match it found, and so the loop ends.
  for (size_t at = line.find(u"%d"); at != std::u16string::npos; at = line.find(u"%d", at)) line[at + 1] = u's';
  // Reads "3/8" for three players of eight, "3" when the maximum is negative, meaning not known,
  // and "0" without a channel entry.
  const std::u16string players = info == nullptr ? u"0"
                                 : info->maximum < 0
                                     ? Widen(std::to_string(info->players))
                                     : Widen(std::to_string(info->players) + "/" + std::to_string(info->maximum));
  const std::u16string values[4] = {owner_->playerName, info != nullptr ? info->name : std::u16string(),
                                    info != nullptr && !info->description.empty() ? info->description : GameText(6704),
                                    players};
  std::u16string out;
  size_t v = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // Filled by hand in one pass over the template, so a placeholder inside a player's or game's
    // name is copied and not filled in turn. A fifth placeholder would stay in the text as it is.
    if (line[i] == u'%' && i + 1 < line.size() && line[i + 1] == u's' && v < 4) {
      out += values[v++];
      ++i;
    } else {
      out.push_back(line[i]);
    }
  }
  title->SetLabel(out.empty() ? values[1] : out);
  LayoutTeams();
  RefreshClans();
  RefreshMaps();
  RefreshPlayer();
  // Stored after the rebuild, so the next frame compares with what is now on screen. Without it
  // each frame would rebuild all the lists.
  teamsShown = TeamsShown(d);
}

void ChannelBox::SendChatLine() {
  std::u16string text = chatEdit->text;
  const bool any = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 32; });
  // Cleared before the line is judged, which works because `text` is a copy. A line of nothing but
  // spaces, or the field's own prompt, disappears and is not sent.
  chatEdit->text.clear();
  chatEdit->RebuildDisplay();
  box->SetFocus(chatEdit);
  if (!any || text == GameText(6830)) return;
  lobby::MPFEChannelData& d = owner_->data;
  if (chatTarget == 5) {
    d.SendChat(selected != nullptr ? selected->name : std::u16string(), text, false);
  } else {
    // A team gets the line as one message for each of its members, leaving out the sender; the
    // other branch sends a single one, with an empty name when no member is selected.
    for (lobby::MPFEPlayerDetails* m : d.Team(chatTarget))
      if (m != d.GetLocalPlayer()) d.SendChat(m->name, text, true);
  }
}

void ChannelBox::ShowNotices() {
  std::deque<lobby::ChannelNotice>& notices = owner_->data.Notices();
  // A notice without buttons goes once the channel drops it.
  if (box->messageOpen && shownNotice >= 0 && (notices.empty() || notices.front().kind != shownNotice)) {
    box->Close();
    shownNotice = -1;
  }
  // Notices without a text are thrown away until one opens the box. That one stays at the front of
  // the queue, since the answer, through AnswerNotice, or the channel itself removes it.
  while (!notices.empty() && !box->messageOpen) {
    const lobby::ChannelNotice& n = notices.front();
    const int32_t text = lobby::NoticeText(n.kind);
    if (text == 0) {
      notices.pop_front();
      continue;
    }
    // The button set follows the kind: 3 for the two questions, 5 for the three states that simply
    // pass, and 0 for all others. The kind also goes along as the box's tag.
    const bool yesNo = n.kind == lobby::kNoticeJoinRequest || n.kind == lobby::kNoticeInvitation;
    const bool none = n.kind == lobby::kNoticeTransfer || n.kind == lobby::kNoticeWaitingForPlayers ||
                      n.kind == lobby::kNoticeStartComing;
    box->ShowMessage(Fill(text, n.text), yesNo ? 3 : none ? 5 : 0, n.kind);
    if (n.colour >= 0) box->messageColour = TeamColour(n.colour);
    shownNotice = n.kind;
  }
}

void ChannelBox::HandleEvent(int32_t event, SetupControl* control, int32_t a) {
  lobby::MPFEChannelData& d = owner_->data;
  lobby::MPFEPlayerDetails* local = d.GetLocalPlayer();
  if (event == kSetupFrame) {
    // The row buttons are hidden at the start of each frame and shown again further down where
    // they still apply, so none is left beside a row that has moved or gone.
    kick->SetHidden(true);
    invite->SetHidden(true);
    leaveTeam->SetHidden(true);
  }
  if (page == 0 && event != kSetupActivated) unreadChat = false;
  switch (event) {
    case kSetupActivated: Refresh(); return;
    case kSetupDeactivated: shownNotice = -1; return;
    case kSetupDrawAfter: DrawPictures(); return;
    case kSetupFrame: {
      // New chat lines, a changed team list, the notices.
      const auto& lines = d.ChatLines();
      // chatShown counts the lines already listed, so each frame adds just the new ones, in order.
      for (; chatShown < lines.size(); ++chatShown) {
        const lobby::ChatLine& l = lines[chatShown];
        chatList->AddItem(l.text);
        chatList->items.back().colour = 0xFF000000u | (uint32_t{l.red} << 16) | (uint32_t{l.green} << 8) | l.blue;
        // The selection is borrowed for a moment to mark the newest line, so that
        // ScrollToSelection brings it into view; it is taken back at once because the chat has no
        // selectable rows.
        chatList->selection = chatList->Count() - 1;
        if (page != 0) unreadChat = true;
      }
      if (chatList->selection >= 0) {
        chatList->UpdateHeights();
        chatList->ScrollToSelection(true);
        chatList->selection = -1;
      }
      // Done before the row buttons are placed, as they go by the rows and the selection that this
      // rebuilds.
      if (TeamsShown(d) != teamsShown) RefreshAll();
      // Bit 9 of the millisecond clock changes every 512 ms, so the tab blinks about once a second
      // until the chat page is opened.
      const bool flash = unreadChat && (platform::GetTickCount() & 512u) != 0;
      tabs[0]->panelColour = flash ? 0xFFFF8000u : 0xFFFFFFFFu;
      // The host's start, once there are players to start with and a map.
      const bool host = local != nullptr && local->host;
      const lobby::ChannelListEntry* info = d.Info();
      // The player count includes the host, so a start needs at least one more player. While it is
      // not possible the host sees the way to the maps in the same place.
      const bool canStart = host && d.PlayerCount() > 1 && info != nullptr && info->mapId != 0;
      start->SetHidden(!(canStart && page == 0));
      chooseMap->SetHidden(!(host && page == 0 && start->hidden));
      choose->SetHidden(page != 1 || !host || mapList->selection < 0 || selectedMap == 0);
      landSetup->SetHidden(page != 1 || !host);
      TakeSetupRefresh();
      if (page == 3) ShowPlayerButtons();
      // The join buttons: only for a team the player is not in.
      for (auto& p : panels)
        if (!p.hidden) p.join->SetHidden(local == nullptr || local->team == p.team);
      if (selected != nullptr && selected == local && local->team >= 1) {
        for (auto& p : panels)
          if (p.team == local->team && p.list->selection >= 0) {
            // The row's place on the screen: a list at 120 with the row 40 down and scrolled by 10
            // puts the button at 150.
            const int32_t top = p.list->y0 + p.list->ItemTop(p.list->selection) - p.list->scroll;
            leaveTeam->x1 = p.list->x1 - 4, leaveTeam->x0 = leaveTeam->x1 - 25;
            leaveTeam->y0 = top, leaveTeam->y1 = top + 25;
            leaveTeam->SetHidden(false);
          }
      } else if (selected != nullptr && local != nullptr && (local->host || (local->leader && local->team == selected->team))) {
        for (auto& p : panels)
          if (p.team == selected->team && p.list->selection >= 0) {
            const int32_t top = p.list->y0 + p.list->ItemTop(p.list->selection) - p.list->scroll;
            kick->x1 = p.list->x1 - 4, kick->x0 = kick->x1 - 60;
            kick->y0 = top, kick->y1 = top + 25;
            kick->SetHidden(false);
          }
      }
      ShowNotices();
      return;
    }
    case kSetupDefaultButton:
      // A notice's box answered.
      if (!d.Notices().empty()) d.AnswerNotice(a);
      shownNotice = -1;
      return;
    case kSetupCharacter:
      // 13 is Enter, which sends the line, and 27 is Escape, which empties the field.
      if (control == chatEdit && a == 13) SendChatLine();
      else if (control == chatEdit && a == 27) {
        chatEdit->text.clear();
        chatEdit->RebuildDisplay();
      }
      return;
    case kSetupClick: break;
    default: return;
  }
  if (control == nullptr) return;
  const int32_t id = control->id;
  if (id >= kChannelTabs && id < kChannelTabs + 4) {
    const int32_t tab = id - kChannelTabs;
    // The clan and player tabs have no label in a local network game, and a click on them is
    // ignored there.
    if (tab < 2 || owner_->IsInternet()) SwitchPage(tab);
    return;
  }
  for (auto& p : panels) {
    // A second click on the same heading goes back to everyone.
    if (control == p.header) return SetChatTarget(chatTarget == p.team ? 5 : p.team);
    if (control == p.join) return d.AskToJoinTeam(p.team);
    if (control == p.list) {
      // A click on a name selects that member. A click on empty space first drops a selection, and
      // with none to drop it works like the heading and toggles the team as chat target.
      if (p.list->selection >= 0) SelectMember(static_cast<lobby::MPFEPlayerDetails*>(p.list->items[static_cast<size_t>(p.list->selection)].data));
      else if (selected == nullptr) SetChatTarget(chatTarget == p.team ? 5 : p.team);
      else SelectMember(nullptr);
      return;
    }
  }
  if (control == chatEdit) {
    if (chatEdit->text == GameText(6830)) {
      chatEdit->text.clear();
      chatEdit->RebuildDisplay();
    }
  } else if (control == clanList) {
    const int64_t before = selectedClan;
    const std::vector<lobby::OnlineClan>* clans = selected != nullptr ? MemberClans(*selected) : nullptr;
    selectedClan = clans != nullptr && clanList->selection >= 0 && static_cast<size_t>(clanList->selection) < clans->size()
                       ? (*clans)[static_cast<size_t>(clanList->selection)].id
                       : 0;
    // The list is rebuilt only for a different clan, but the buttons are judged after any click.
    if (selectedClan != before) RefreshClans();
    ShowClanButtons();
  } else if (control == joinClan) {
    if (const lobby::OnlineClan* clan = SelectedClanRecord())
      d.SetClan(static_cast<uint32_t>(clan->id), platform::Utf8ToUtf16(clan->name));
    RefreshAll();
    ShowClanButtons();
  } else if (control == leaveClan) {
    d.SetClan(0, std::u16string());
    RefreshAll();
    ShowClanButtons();
  } else if (control == lock) {
    if (d.Layer() != nullptr) d.Layer()->SetLocked(lock->checked);
  } else if (control == playerKick || control == playerInvite || control == playerJoin) {
    lobby::MPFEPlayerDetails* shown = ShownMember();
    // The selection may have changed since the buttons were last shown, so the member is looked up
    // and tested again here.
    if (shown == nullptr || shown == local) return;
    if (control == playerKick) d.RequestKick(shown->name);
    else if (control == playerInvite) d.InviteToTeam(shown->name);
    else if (shown->team >= 0) d.AskToJoinTeam(shown->team);
  } else if (control == kick && selected != nullptr) {
    d.RequestKick(selected->name);
  } else if (control == invite && selected != nullptr) {
    d.InviteToTeam(selected->name);
  } else if (control == leaveTeam) {
    d.AskToJoinTeam(0);
  } else if (control == leave) {
    // On the other pages this button leads back to the chat; only there does it leave the channel.
    if (page != 0) SwitchPage(0);
    else d.Leave();
  } else if (control == chooseMap) {
    SwitchPage(1);
  } else if (control == start) {
    d.StartGame();
  } else if (control == mapList) {
    selectedMap = mapList->selection >= 0 ? static_cast<uint32_t>(mapList->items[static_cast<size_t>(mapList->selection)].spare) : 0;
    // Picturing may download the thumbnail, so it is skipped when this map is the pictured one
    // already.
    if (selectedMap != picturedMap) PictureMap(selectedMap);
    mapInfo->items.clear();
    if (mapList->selection >= 0)
      mapInfo->AddItem(picturedMap == selectedMap ? mapDescription
                                                   : mapList->items[static_cast<size_t>(mapList->selection)].text);
    mapInfo->UpdateHeights();
  } else if (control == choose && selectedMap != 0) {
    d.ChooseMap(selectedMap);
    RefreshAll();
  } else if (control == landSetup && local != nullptr && local->host) {
    if (SetupMultiplayerMain* setup = TheSetupMultiplayerMain()) setup->Show();
  } else if (control == onlineMaps) {
    // Browsing the service's maps needs the internet.
    SetupOnlineLandscapes* maps = TheOnlineLandscapes();
    if (maps == nullptr) return;
    if (!CheckForInternetConnection()) return box->ShowMessage(GameText(kTextNoInternet), 0, 0);
    maps->mode = kLandscapesBrowsing;
    maps->target = nullptr;
    maps->targetKeep = nullptr;
    maps->Show();
  }
}

void ChannelBox::TakeSetupRefresh() {
  SetupLobbyRefresh& flags = TheSetupLobbyRefresh();
  if (!flags.channel && !flags.gameListing) return;
  // Cleared before anything is done, so one request from the set-up dialogs is carried out once,
  // although this is asked on every frame.
  flags = {};
  lobby::MPFEChannelData& d = owner_->data;
  const lobby::MPFEPlayerDetails* local = d.GetLocalPlayer();
  const GameSetupOptions& record = GetGameSetupOptions();
  // Only the host's set-up decides the channel's map. It is matched by file name and must exist
  // here; without a match the channel keeps its map, and the dialog is still redrawn.
  if (local != nullptr && local->host && record.onlineMap != 0 && record.OnlineMapName()[0] != 0 && owner_->maps) {
    owner_->maps->Reload();
    for (const auto& m : owner_->maps->Maps())
      if (m.file == record.OnlineMapName() && owner_->maps->MapFileExists(m.id)) {
        d.ChooseMap(m.id);
        break;
      }
  }
  RefreshAll();
}

// ---- The connection mode ---------------------------------------------------

LobbyFrontEnd::LobbyFrontEnd() {
  // The value 1 or 2 selects the older boxes for both modes. For the internet, 2 opens the
  // lobby-server box and 1 the server list; a missing value or any other number keeps the dialogs
  // of this file.
  uint32_t older = 0;
  const bool read = RegistryRetrieveULong(kNetSettingsKey, "OlderLobbyBoxes", &older) == TW_OK;
  olderBoxes = read && (older == 1 || older == 2);
  lobbyServerMode = read && older == 2;
  playerName = LobbyLoginName();
  userId = NewLanUserId();
  chooseConnection.Create(800, 600, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) {
    chooseConnection.HandleEvent(e, c, a, b);
  });
  addressPrompt.Create(800, 600, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t) {
    addressPrompt.HandleEvent(e, c, a);
  });
  MakeDialog(&findGame, 800, 600);
  MakeDialog(&selector, 800, 600);
  MakeDialog(&createGame, 800, 600);
  login.Create(800, 600, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) { login.HandleEvent(e, c, a, b); });
  channel.Create(780, 500, [this](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t) { channel.HandleEvent(e, c, a); });
  // The channel data gets bare pointers to these two and to the maps, so the front end owns them
  // and must not replace them while the data is in use.
  gameStart = std::make_unique<FrontEndGameStart>(this);
  clanStore = std::make_unique<FrontEndClanStore>(this);
  data.SetClanStore(clanStore.get());
  std::filesystem::create_directories(kMapFolder);
  maps = std::make_unique<lobby::FolderMapSource>(kMapFolder);
  // A chosen map missing here comes from the service logged in to.
  maps->SetFetcher([this](const lobby::FolderMapSource::Map& m, std::vector<uint8_t>* bytes) {
    // The service is looked up when a map is wanted, not when this is set, so it works although
    // nobody is logged in yet and follows each later login. Without a login it simply reports
    // failure.
    return service != nullptr && service->DownloadMap(m.file, bytes);
  });
  maps->SetListFetcher([this](std::string* answer) { return service != nullptr && service->MapList(answer); });
  data.SetMaps(maps.get());
  data.SetGameStart(gameStart.get());
  data.SetStartFile("start.dat");
}

LobbyFrontEnd::~LobbyFrontEnd() {
  // The order counts: the boxes close first, the older boxes go while what they borrow still
  // exists, the layer is detached from the data before it is freed, and the dialogs go last.
  CloseAllSetupBoxes();
  if (serverListBox) serverListBox->Destroy();
  if (lobbyBox) lobbyBox->Destroy();
  data.SetLayer(nullptr);
  lan.reset();
  internet.reset();
  channel.Destroy();
  login.Destroy();
  createGame.Destroy();
  selector.Destroy();
  findGame.Destroy();
  addressPrompt.Destroy();
  chooseConnection.Destroy();
}

void LobbyFrontEnd::ShowConnectionChoice() {
  // Allows the host address to be asked for again on this visit; Refresh sets the flag once it has
  // asked, so returning to the choice from a message does not ask twice.
  chooseConnection.addressAsked = false;
  chooseConnection.Show();
}

void LobbyFrontEnd::BackFromAddressPrompt() {
  if (addressPrompt.IsCurrent()) PopSetupBox();
}

void LobbyFrontEnd::JoinAddress(const std::u16string& typed) {
  std::u16string address = typed;
  while (!address.empty() && address.back() == u' ') address.pop_back();
  while (!address.empty() && address.front() == u' ') address.erase(address.begin());
  if (connections) entry = connections->FindLanConnection();
  // This opens the local network layer and leaves `lan` empty if that fails, so the test below
  // covers both a failed layer and an empty address.
  SetMode(kConnectionLocal);
  bool joined = false;
  if (lan && !address.empty()) {
    lobby::ChannelListEntry e;
    e.name = address;
    e.address = platform::WideToAnsi(address);
    // The offset is limited so that the sum stays within 65535; otherwise the cast would wrap
    // round to a low port. If the base were 60000, an offset of 9000 would be cut to 5535.
    // ShowLobbyBox works its port out in the same way.
    e.port = static_cast<uint16_t>(twnet::kLobbyPort +
                                   std::min<uint32_t>(TWNetLoadSettings().portOffset, 65535u - twnet::kLobbyPort));
    // The size of a game typed in by address is not known; a negative maximum makes the title show
    // the player count alone.
    e.maximum = -1;
    joined = lan->JoinGame(address, std::u16string(), &e);
  }
  if (joined) return;
  // Back over the choice, for the address to be corrected.
  data.SetLayer(nullptr);
  lan.reset();
  mode = kConnectionNone;
  CloseAllSetupBoxes();
  chooseConnection.Show();
  addressPrompt.Show();
}

void LobbyFrontEnd::SetConnection(MPFEConnectionEntry* chosen) {
  entry = chosen;
  if (entry == nullptr) return;
  CloseAllSetupBoxes();
  // The local network still leaves open whether the service is used, so the player is asked. A
  // dial-up connection can only mean the internet and goes straight to the login.
  if (entry->kind == kConnectionLan) return findGame.Show();
  entry->connected = true;
  SetMode(kConnectionInternet);
}

void LobbyFrontEnd::SetMode(int32_t newMode) {
  mode = newMode;
  if (mode == kConnectionNone) return;
  CloseAllSetupBoxes();
  if (mode == kConnectionInternet) return login.Show();
  // The data lets go of the old layer before either layer is freed, then the new one is built,
  // attached and given the local user before Connect, which may already use them.
  data.SetLayer(nullptr);
  lan.reset();
  internet.reset();
  if (olderBoxes) return ShowLobbyBox();
  data.Reset();
  data.SetInternet(false);
  lobby::LanLobbySettings s;
  const TWNetSettings net = TWNetLoadSettings();
  s.bindAddress = net.bindAddress;
  s.portOffset = net.portOffset;
  s.peers = SplitList(RegistryText("LobbyPeers"));
  s.machineName = playerName + u"'s game";
  s.playerName = playerName;
  s.userId = userId;
  lan = std::make_unique<lobby::ZVLan>(&data, s);
  data.SetLayer(lan.get());
  data.SetLocalUser(playerName, userId, userId);
  if (!lan->Connect()) {
    DebugPrintf("The local-network lobby could not be opened\n");
    // A layer that did not open is taken down completely, so Frame does not poll it and a later
    // try starts from nothing.
    data.SetLayer(nullptr);
    lan.reset();
    mode = kConnectionNone;
    return findGame.Show();
  }
  selector.Show();
}

void LobbyFrontEnd::GoOnline() {
  CloseAllSetupBoxes();
  if (olderBoxes) return lobbyServerMode ? ShowLobbyServerBox() : ShowServerListBox();
  data.SetLayer(nullptr);
  internet.reset();
  data.Reset();
  const lobby::DataFingerprints prints = lobby::ReadDataFingerprints(".");
  // The fingerprints come from the files in the working folder; the same values go to the channel
  // data and to the internet layer, so both speak for the same game data.
  data.SetChecksums(prints.data, 0);
  lobby::InternetFingerprints p{std::to_string(prints.infoVersion), std::to_string(prints.data),
                                std::to_string(prints.creatureVersion)};
  internet = std::make_unique<lobby::InternetLobby>(&data, service.get(), p, playerName);
  data.SetLayer(internet.get());
  data.SetInternet(true);
  data.SetLocalUser(playerName, service->UserId(), service->UserId());
  // The service's number replaces the one made up for the local network, so the sessions opened
  // later use the id that the other members know.
  userId = service->UserId();
  if (!internet->Connect()) {
    data.SetLayer(nullptr);
    internet.reset();
    // The login has to be shown before its message, since the message belongs to the login's box.
    login.Show();
    return login.box->ShowMessage(GameText(6728), 0, 0);
  }
  selector.Show();
}

void LobbyFrontEnd::LeaveLobby() {
  CloseAllSetupBoxes();
  // The layers say goodbye while they are still attached to the data; after that the data lets go
  // of them and they are freed.
  if (lan) lan->Disconnect();
  if (internet) internet->Disconnect();
  data.SetLayer(nullptr);
  lan.reset();
  internet.reset();
  if (mode == kConnectionInternet) return login.Show();
  mode = kConnectionNone;
  findGame.Show();
}

std::string LobbyFrontEnd::LanAddress() const {
  // The address from the connection list comes first, so the one the player was offered is also
  // the one told to others; the system is asked only when there is no such entry.
  if (connections)
    if (const MPFEConnectionEntry* local = connections->FindLanConnection()) return local->address;
  return twnet::LocalNetworkAddress();
}

void LobbyFrontEnd::BackFromFindGame() {
  CloseAllSetupBoxes();
  if (connections) connections->HangUpOwnDialups();
  ShowConnectionChoice();
}

void LobbyFrontEnd::BackFromLogin() {
  mode = kConnectionNone;
  CloseAllSetupBoxes();
  // The way back mirrors the way in: the local network came through the question for the mode, a
  // dial-up directly from the choice of connection, where the connections opened by the game are
  // now hung up.
  if (entry == nullptr || entry->kind == kConnectionLan) return findGame.Show();
  // A connection that was up before the game saw it: leave the front end.
  if (entry->wasConnected) return Quit();
  if (connections) connections->HangUpOwnDialups();
  ShowConnectionChoice();
}

void LobbyFrontEnd::Quit() {
  CloseAllSetupBoxes();
  // `started` keeps the false that Enter gave it, which is how RunLobbyFrontEnd tells its caller
  // that no game follows.
  entry = nullptr;
  running = false;
}

void LobbyFrontEnd::Enter() {
  running = true;
  started = false;
  CloseAllSetupBoxes();
  chooseConnection.addressAsked = false;
}

void LobbyFrontEnd::StartGame() {
  running = false;
  started = true;
  CloseAllSetupBoxes();
}

void LobbyFrontEnd::Frame() {
  if (!running) return;
  // Refresh only notes that the address is due, because it runs while the choice is still being
  // activated; the prompt opens here, once the choice is the current box.
  if (chooseConnection.addressDue && chooseConnection.IsCurrent()) {
    chooseConnection.addressDue = false;
    addressPrompt.Show();
  }
  if (login.fetchingMaps) login.PollMapList();
  // The data gets the time before Update. In a channel Update does the polling; outside one the
  // local network is polled on each frame and the service at intervals. The interval is an
  // unsigned difference, so it stays right when the clock wraps.
  data.SetNow(platform::GetTickCount());
  if (data.InChannel()) {
    data.Update();
  } else if (lan) {
    lan->Poll();
  } else if (internet && platform::GetTickCount() - lastListing > 2000) {
    // The service's listing, asked again every two seconds.
    lastListing = platform::GetTickCount();
    internet->ListGames();
  }
  if (data.Started()) return StartGame();
  // The channel dialog follows the channel: shown once entered (the land's
  // set-up shown over it stays), the list of games again once left.
  const bool overChannel = LandSetupShown();
  // An open message or the land's set-up also keeps the channel dialog from being current, and
  // closing all the boxes would take them away, so both are tested first.
  if (data.InChannel() && !channel.IsCurrent() && !channel.box->messageOpen && !overChannel) {
    CloseAllSetupBoxes();
    channel.Show();
  } else if (!data.InChannel() && (channel.IsCurrent() || overChannel)) {
    CloseAllSetupBoxes();
    if (lan || internet) selector.Show();
    else findGame.Show();
  }
}

// ---- The older lobby boxes ------------------------------------------------

LobbyBoxLinks LobbyFrontEnd::OlderBoxLinks() {
  // Many of these links capture this front end or use its members, so the boxes that hold them
  // must not outlive it; the destructor destroys them first.
  LobbyBoxLinks links;
  links.clock = [] { return platform::GetTickCount(); };
  links.mapPlayers = [this](const std::string& file, uint32_t* players) {
    if (!maps) return false;
    ServerLandscapeMap description;
    // A thumbnail that can't be read and one without players both give false and leave *players
    // untouched.
    if (!description.ReadThumbnail(maps->ThumbnailPath(file).c_str()) || description.PlayerCount() <= 0) return false;
    *players = static_cast<uint32_t>(description.PlayerCount());
    return true;
  };
  links.ownMaps = [this] {
    std::vector<std::string> files;
    if (maps)
      for (const lobby::FolderMapSource::Map& m : maps->Maps())
        if (std::filesystem::exists(std::string(kMapFolder) + "/" + m.file + ".map")) files.push_back(m.file);
    return files;
  };
  links.characterFile = [] { return LocalCreaturePackageOfProfile(); };
  links.internet = [] { return CheckForInternetConnection(); };
  links.openOnlineMaps = [] {
    if (SetupOnlineLandscapes* online = TheOnlineLandscapes()) {
      online->mode = kLandscapesBrowsing;
      online->target = nullptr;
      online->targetKeep = nullptr;
      online->Show();
    }
  };
  links.openMapChoice = [] {
    if (SetupMultiplayerMain* setup = TheSetupMultiplayerMain()) setup->Show();
  };
  links.waitForStart = [this] { AwaitOlderBoxStart(); };
  links.setupRecord = [] { return &GetGameSetupOptions(); };
  return links;
}

bool LobbyFrontEnd::OpenOlderBoxSession(const std::string* hostAddress, const std::vector<std::u16string>& names,
                                        const std::vector<uint32_t>& ids, const std::vector<uint8_t>& start) {
  GameSetupOptions record;
  std::string why;
  // Read into a record of its own first, so a refused one leaves the current set-up as it was and
  // gives the reason in `error`.
  if (!ReadLobbyStartRecord(start.data(), start.size(), &record, &why)) {
    error = "the start record was refused: " + why;
    return false;
  }
  // Every machine plays the land the host's record sets up.
  GetGameSetupOptions() = record;
  std::string map = LobbyStartRecordMapFile(record);
  if (map.empty()) map = "DefaultLand";
  if (!OpenLobbySession(hostAddress, names, ids, playerName, userId, map, &error)) {
    DebugPrintf("The older lobby box's game session could not be opened: %s\n", error.c_str());
    return false;
  }
  return true;
}

void LobbyFrontEnd::AwaitOlderBoxStart() {
  // The own lobby still relays the start record to the others.
  if (AwaitSessionStart([](LobbyFrontEnd& f) { if (f.lobbyBox) f.lobbyBox->PumpOwnLobby(); }, false)) StartGame();
}

bool LobbyFrontEnd::AwaitSessionStart(void (*pump)(LobbyFrontEnd& f), bool takeSetup) {
  TWNetBase* base = TheNetBase();
  const uint32_t timeout = TWNetLoadSettings().startTimeout;
  const uint32_t begin = platform::GetTickCount();
  std::string why = "the game did not start";
  // The session is fetched anew on each pass and the loop ends when there is none. Success returns
  // from inside; every other way out falls through to the end, where the reason is stored and the
  // network base reset.
  while (TWSession* s = base->GetSession()) {
    TWSessionEvent e;
    bool begun = false;
    while (!begun && s->PopEvent(&e)) begun = e.type == kNetEventSessionStart;
    // Events that came before the start have been taken off the queue and dropped. A start without
    // a date is a failure, since the game cannot begin without one.
    if (begun) {
      int64_t date = 0;
      if (!SessionStartDate(s->GetGameData(), &date)) {
        why = "the host sent no start date";
        break;
      }
      if (!takeSetup) return true;
      // Every machine plays the land the host's set-up record sets up; a
      // damaged one starts no game here (the host's own is taken alike).
      GameSetupOptions record;
      std::string refusal;
      // Below 0 the record was refused, above 0 one was sent and is taken over, and 0 means the
      // host sent none, in which case the set-up of this machine stays.
      const int setup = SessionStartSetup(s->GetGameData(), &record, &refusal);
      if (setup < 0) {
        why = "the host's set-up record was refused: " + refusal;
        break;
      }
      if (setup > 0) GetGameSetupOptions() = record;
      return true;
    }
    // The elapsed time is an unsigned difference, so a wrap of the clock does not cut the wait
    // short. The pump runs between short waits, so the own lobby keeps serving the others
    // meanwhile.
    if (s->IsDisconnected() || platform::GetTickCount() - begin >= timeout) break;
    pump(*this);
    s->WaitForInput(10);
  }
  error = why;
  DebugPrintf("The game's session did not start: %s\n", error.c_str());
  TWNetBase::Reset(base);
  return false;
}

void LobbyFrontEnd::ShowServerListBox() {
  const lobby::DataFingerprints prints = lobby::ReadDataFingerprints(".");
  const std::string bind = TWNetLoadSettings().bindAddress;
  // The kit borrows the service, so it needs the login that came before; GoOnline is the one place
  // that opens this box.
  kit = std::make_unique<lobby::ServiceListingKit>(
      service.get(),
      lobby::ServiceListingKit::Prints{std::to_string(prints.infoVersion), std::to_string(prints.data),
                                       std::to_string(prints.creatureVersion)},
      platform::WideToAnsi(playerName), bind.empty() || bind == "0.0.0.0" ? LanAddress() : bind);
  userId = service->UserId();
  LobbyBoxLinks links = OlderBoxLinks();
  links.startSession = [this](bool host, const std::vector<uint8_t>& start, uint32_t) {
    std::vector<std::u16string> names;
    std::vector<uint32_t> ids;
    for (const auto& [id, nick] : kit->RoomMemberIds()) {
      ids.push_back(id);
      names.push_back(platform::AnsiToWide(nick).substr(0, 48));
    }
    std::string address;
    // A joiner connects to the address listed for the chosen server and gives up without one. The
    // host passes null, which opens a session instead of joining one.
    if (!host && serverListBox && serverListBox->selected) address = serverListBox->selected->Text("hostaddress", "");
    if (!host && address.empty()) return false;
    return OpenOlderBoxSession(host ? nullptr : &address, names, ids, start);
  };
  // Back out of the title room: the login again, the network base reset
  // while no game's session holds it.
  links.closed = [this] {
    TWNetBase* base = TheNetBase();
    if (base->GetSession() == nullptr || base->GetSession()->IsDisconnected()) TWNetBase::Reset(base);
    mode = kConnectionInternet;
    login.Show();
  };
  if (serverListBox) serverListBox->Destroy();
  serverListBox = std::make_unique<GSLobbyBox>(kit.get(), std::move(links));
  // The handler keeps a bare pointer and not the member, so it stays with the box it was made for.
  GSLobbyBox* box = serverListBox.get();
  box->Create(800, 600, [box](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) { box->HandleEvent(e, c, a, b); });
  box->startRecord = GetGameSetupOptions();
  box->Show();
}

void LobbyFrontEnd::ShowLobbyBox() {
  LobbyBoxLinks links = OlderBoxLinks();
  links.startSession = [this](bool host, const std::vector<uint8_t>& start, uint32_t) {
    // The link can be called only usefully while the box exists, since the members and the host's
    // address are read from it at that moment.
    if (!lobbyBox) return false;
    std::vector<std::u16string> names;
    std::vector<uint32_t> ids;
    for (const LobbyBoxMember& m : lobbyBox->memberRows) {
      names.push_back(m.name.substr(0, 48));
      ids.push_back(m.userId);
    }
    if (host) return OpenOlderBoxSession(nullptr, names, ids, start);
    if (lobbyBox->Remote() == nullptr) return false;
    const std::string address = lobbyBox->Remote()->Address();
    return OpenOlderBoxSession(&address, names, ids, start);
  };
  links.closed = [this] {
    mode = kConnectionNone;
    findGame.Show();
  };
  if (lobbyBox) lobbyBox->Destroy();
  lobbyBox = std::make_unique<LobbyBox>(kLobbyBoxLocal, std::move(links), playerName, userId);
  LobbyBox* box = lobbyBox.get();
  box->Create(800, 600, [box](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) { box->HandleEvent(e, c, a, b); });
  box->startRecord = GetGameSetupOptions();
  const TWNetSettings net = TWNetLoadSettings();
  const std::string bind = net.bindAddress.empty() || net.bindAddress == "0.0.0.0" ? LanAddress() : net.bindAddress;
  const uint16_t port =
      static_cast<uint16_t>(twnet::kLobbyPort + std::min<uint32_t>(net.portOffset, 65535u - twnet::kLobbyPort));
  std::string why;
  // On failure the box has been created but is not shown, and the player returns to the question
  // for the mode.
  if (!box->OpenOwnLobby(bind, port, SplitList(RegistryText("LobbyPeers")), &why)) {
    DebugPrintf("The local-network lobby could not be opened: %s\n", why.c_str());
    mode = kConnectionNone;
    return findGame.Show();
  }
  box->Show();
}

void LobbyFrontEnd::ShowLobbyServerBox() {
  // The box goes before the connection it borrows.
  if (lobbyBox) lobbyBox->Destroy();
  lobbyBox.reset();
  userId = service->UserId();
  const TWNetSettings net = TWNetLoadSettings();
  // Borrows the service as well, and the lobby box made below borrows this connection in turn, so
  // they must be freed in the opposite order: box, connection, service.
  lobbyServer = std::make_unique<ServiceLobbyConnection>(service.get(), platform::WideToAnsi(playerName),
                                                         ServiceAddress(), [] { return platform::GetTickCount(); });
  lobbyServer->SetSessionAddress(net.bindAddress.empty() || net.bindAddress == "0.0.0.0" ? LanAddress()
                                                                                           : net.bindAddress);
  LobbyBoxLinks links = OlderBoxLinks();
  links.startSession = [this](bool host, const std::vector<uint8_t>& start, uint32_t) {
    if (!lobbyBox || !lobbyServer) return false;
    std::vector<std::u16string> names;
    std::vector<uint32_t> ids;
    for (const LobbyBoxMember& m : lobbyBox->memberRows) {
      names.push_back(m.name.substr(0, 48));
      ids.push_back(m.userId);
    }
    if (host) return OpenOlderBoxSession(nullptr, names, ids, start);
    // A joiner's session goes to the address the channel's host told.
    const std::string address = lobbyServer->HostAddress();
    if (address.empty()) {
      DebugPrintf("The channel's host told no session address\n");
      return false;
    }
    return OpenOlderBoxSession(&address, names, ids, start);
  };
  // Back out of the channels: the login again, the network base reset while
  // no game's session holds it.
  links.closed = [this] {
    TWNetBase* base = TheNetBase();
    if (base->GetSession() == nullptr || base->GetSession()->IsDisconnected()) TWNetBase::Reset(base);
    mode = kConnectionInternet;
    login.Show();
  };
  lobbyBox = std::make_unique<LobbyBox>(kLobbyBoxServer, std::move(links), playerName, userId, lobbyServer.get());
  LobbyBox* box = lobbyBox.get();
  box->Create(800, 600, [box](int32_t e, SetupBox*, SetupControl* c, int32_t a, int32_t b) { box->HandleEvent(e, c, a, b); });
  box->startRecord = GetGameSetupOptions();
  box->Show();
}

LobbyFrontEnd* TheLobbyFrontEnd() { return g_running; }

// Looks at the online maps first, then at the set-up and the boxes opened from it, down to the
// spells. Frame relies on this to leave the channel dialog covered; a new box in that chain has to
// be added here.
bool LandSetupShown() {
  const SetupOnlineLandscapes* maps = TheOnlineLandscapes();
  if (maps != nullptr && maps->IsCurrent()) return true;
  const SetupMultiplayerMain* setup = TheSetupMultiplayerMain();
  if (setup == nullptr) return false;
  if (setup->IsCurrent()) return true;
  const SetupLandscapeBox* land = setup->landscape.get();
  return land != nullptr && (land->IsCurrent() || (land->spells != nullptr && land->spells->IsCurrent()));
}

SessionOnlineService& TheSessionOnlineService() {
  // Made at the first call and kept until the program ends, so the login outlasts the front end
  // and the running game can go on using it.
  static SessionOnlineService kept;
  return kept;
}

std::array<std::vector<uint8_t>, lobby::kTeamCount> MindsOfPackages(
    const std::array<std::vector<uint8_t>, lobby::kTeamCount>& packages) {
  std::array<std::vector<uint8_t>, lobby::kTeamCount> minds{};
  for (size_t t = 0; t < packages.size(); ++t) {
    lobby::CreaturePackage package;
    // A package that is empty or can't be unpacked leaves its team's mind empty; the index stays
    // the team's number throughout.
    if (package.Unpack(packages[t])) minds[t] = std::move(package.mind);
  }
  return minds;
}

std::vector<uint8_t> LocalCreaturePackageOfProfile() {
  // The creature's name is turned into a safe file name before it becomes part of the path. The
  // package is built from that file anew at each call, so it follows a change of profile.
  const std::string path =
      std::string("Scripts/CreatureMind/") + CreatureSafeFileName(CurrentPlayerProfile().creatureName.c_str());
  return lobby::CreaturePackage::FromMindFile(path, {}, {}, 0.0f).Build();
}

bool RunLobbyFrontEnd(std::array<std::vector<uint8_t>, lobby::kTeamCount>* minds) {
  LobbyFrontEnd front;
  g_running = &front;
  front.Enter();
  RunFrontEndBox(&front.chooseConnection, [&front] { front.Frame(); });
  // Both are needed: the player got as far as a start, and the session is still there to play in.
  const bool started = front.started && TheNetBase()->GetSession() != nullptr;
  // The packages belong to the front end, which ends with this function, so the minds are unpacked
  // into the caller's array now. It is left untouched when no game starts.
  if (started && minds != nullptr) *minds = MindsOfPackages(front.creatures);
  if (started) {
    // The lobby layer borrows the service until the front end goes: the
    // object itself is kept, so its pointer stays good.
    SessionOnlineService& kept = TheSessionOnlineService();
    const lobby::MPFEPlayerDetails* local = front.data.GetLocalPlayer();
    // A clan counts only in an internet lobby and for a player in a real team; in every other case
    // 0 clears what an earlier game may have left.
    kept.clanId = front.internet && local != nullptr && local->team > 0 && local->team < lobby::kTeamCount
                      ? front.data.TeamClan(local->team)
                      : 0;
    // Every game reached over the internet keeps its login, the server-list
    // lobby box's too (it has no internet lobby layer of its own).
    kept.service = front.internet || front.IsInternet() ? std::move(front.service) : nullptr;
  }
  g_running = nullptr;
  return started;
}
