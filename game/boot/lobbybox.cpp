/*
 * Runs the lobby dialog in two modes: a local one, where the box opens its own lobby and may
 * connect to another, and a server one, which works through a connection handed in by the caller.
 * Network traffic becomes numbered box events; each setup frame takes at most one from the
 * connections and passes it to HandleLobbyEvent, which updates the current channel, the list and
 * the member rows. Chat lines also carry map lists and the host's start record, and TakeChat tells
 * them apart. The first member listed is the host, so the order of member lists matters
 * throughout.
 */
#include "game/boot/lobbybox.h"

#include <algorithm>
#include <deque>

#include "game/boot/lobbyboxtext.h"
#include "game/boot/lobbystartrecord.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/world/onlinemaps.h"
#include "platform/net/lanlobby.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/wide.h"

namespace {

using lobbyboxtext::FillNumber;
using lobbyboxtext::Incoming;
using lobbyboxtext::Outgoing;
using lobbyboxtext::Widen;

// Replaces only the first "%s"; a text without one comes back unchanged, and the inserted value is
// not searched again.
std::u16string Fill(int32_t number, const std::u16string& value) {
  std::u16string text = GameText(number);
  const size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, value);
  return text;
}

// The platform's lobby channel read as the box's events: a member coming
// is a join of the channel (the box decides whether it keeps it), one
// going a new member list, a lost connection the channel gone.
class LanBoxConnection final : public LobbyBoxConnection {
 public:
  LanBoxConnection(std::u16string lobbyName, std::string address, uint32_t userId)
      : lobbyName_(std::move(lobbyName)), address_(std::move(address)), userId_(userId) {}
  bool Open(const std::string& bind, uint16_t port, const std::u16string& name, uint32_t timeoutMs) {
    return conn_.Open(bind, address_, port, userId_, name, timeoutMs);
  }
  bool Live() const override { return conn_.IsOpen(); }
  // Hands out at most one event a call and converts a transport event only when the queue is
  // empty, so the order of arrival is kept. A connection runs as follows: kConnected gives 4000,
  // the box answers with ConnectToChannel, and a later call that finds members gives 4002.
  bool TakeEvent(LobbyBoxEvent* out) override {
    conn_.Poll();
    // The channel is joined once the lobby has listed its members.
    if (joinPending_ && !conn_.Members().empty()) {
      // Cleared before the join is queued, so one ConnectToChannel gives one 4002 of this kind.
      joinPending_ = false;
      LobbyBoxEvent joined;
      joined.type = 4002;
      joined.name = kLobbyDefaultChannel;
      pending_.push_back(joined);
    }
    if (pending_.empty() && !conn_.Events().empty()) {
      // Copied, because pop_front destroys the element that front() refers to.
      const twnet::LobbyEvent e = conn_.Events().front();
      conn_.Events().pop_front();
      LobbyBoxEvent b;
      switch (e.type) {
        case twnet::LobbyEvent::kServerError:
          b.type = 2004, b.code = static_cast<int32_t>(e.code), b.text = e.text;
          break;
        case twnet::LobbyEvent::kConnected: b.type = 4000; break;
        case twnet::LobbyEvent::kJoinOrLeave:
          // A leave carries the whole member list, since the box rebuilds its rows from the event;
          // a join carries just the channel name, and the box asks the connection for the members.
          if (e.left) {
            b.type = 4003, b.members = ChannelMembers();
          } else {
            b.type = 4002, b.name = kLobbyDefaultChannel;
          }
          break;
        case twnet::LobbyEvent::kChat:
          b.type = 4004, b.userId = e.userId, b.sender = e.name;
          // The text ends at the first zero byte, or at the end of the data if there is none: 'h',
          // 'i', 0, 'x' gives "hi".
          b.chat.assign(e.data.begin(), std::find(e.data.begin(), e.data.end(), uint8_t{0}));
          break;
        case twnet::LobbyEvent::kClosed:
        case twnet::LobbyEvent::kRemoteGone: b.type = 4013; break;
        // Other transport events still leave the queue; the box does nothing on 4011.
        default: b.type = 4011; break;
      }
      pending_.push_back(std::move(b));
    }
    if (pending_.empty()) return false;
    *out = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }
  std::u16string Name() const override { return lobbyName_; }
  std::string Address() const override { return address_; }
  // A local lobby holds its one channel, joined with the connection.
  bool ConnectToChannel(const std::string&, const std::string&) override {
    // Sends nothing and ignores both arguments. The flag makes TakeEvent report the join once the
    // member list is no longer empty.
    joinPending_ = true;
    return true;
  }
  std::vector<std::pair<uint32_t, std::u16string>> ChannelMembers() const override {
    // The lobby lists its owner last; the box's host comes first.
    std::vector<std::pair<uint32_t, std::u16string>> m = conn_.Members();
    // Turns A, B, owner into owner, A, B. RefreshMembers and SetMemberRows take the first entry
    // for the host. The list must not be empty, as end() - 1 would then be invalid.
    if (!m.empty()) std::rotate(m.begin(), m.end() - 1, m.end());
    return m;
  }
  bool ChatOnChannel(uint32_t target, const std::string& bytes) override {
    // Target 0 is the box's way of saying everyone; other values are user ids and pass through.
    return conn_.Chat(target == 0 ? twnet::kLobbyEveryone : target, reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()));
  }
  void LeaveChannel() override {
    conn_.Leave();
    // Polled once more here because LobbyBox::LeaveChannel destroys the connection right
    // afterwards, so no later TakeEvent would do it.
    conn_.Poll();
  }
  void BootOthers() override { conn_.BootOthers(); }
  void WriteNetEvent(int32_t, uint32_t, const std::string&) override {}

 private:
  twnet::LobbyConnection conn_;
  // Converted events not yet handed out, oldest first.
  std::deque<LobbyBoxEvent> pending_;
  bool joinPending_ = false;
  std::u16string lobbyName_;
  std::string address_;
  uint32_t userId_;
};

}  // namespace

// Returns null when the connection cannot be opened. `name` is the player's name sent to the
// lobby, while `lobbyName` is just the label that Name() gives back.
std::unique_ptr<LobbyBoxConnection> MakeLanBoxConnection(const std::string& bindAddress, const std::string& address,
                                                         uint16_t port, uint32_t userId, const std::u16string& name,
                                                         const std::u16string& lobbyName, uint32_t timeoutMs) {
  auto c = std::make_unique<LanBoxConnection>(lobbyName, address, userId);
  if (!c->Open(bindAddress, port, name, timeoutMs)) return nullptr;
  return c;
}

struct LobbyBox::OwnLobby {
  twnet::LocalLobby lobby;
};

LobbyBox::LobbyBox(int32_t boxMode, LobbyBoxLinks links, std::u16string userName, uint32_t userId,
                   LobbyBoxConnection* server)
    : mode(boxMode), links_(std::move(links)), user_(std::move(userName)), userId_(userId), server_(server) {
  // Poll and PumpOwnLobby call the clock without testing it, so it must be set; the other links
  // are tested before use.
  if (!links_.clock) links_.clock = [] { return uint32_t{0}; };
}

// Defined here because OwnLobby is complete only in this source, and deleting it needs the
// complete type.
LobbyBox::~LobbyBox() = default;

void LobbyBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  BuildLobbyBoxControls(&list, 3505);
  refresh = new SetupButton(kBoxRefresh, 40, 410, 200, 30, GameText(3504), 0);
  connect = new SetupButton(kBoxConnect, 40, 480, 200, 30, GameText(3505), 0);
  // Stays hidden until AfterEvent finds a lobby row selected that may be connected to.
  connect->SetHidden(true);
}

// Opens the player's lobby and then joins it as an ordinary member on the same address and port,
// so the own lobby and a foreign one reach the box through the same events. If the join fails, the
// lobby is dropped too: after a false return there is no own lobby.
bool LobbyBox::OpenOwnLobby(const std::string& address, uint16_t port, const std::vector<std::string>& peers,
                            std::string* why) {
  own_ = std::make_unique<OwnLobby>();
  const std::u16string name = user_ + u"'s lobby";
  if (!own_->lobby.Open(address, port, userId_, name, peers, why)) {
    own_.reset();
    return false;
  }
  own_->lobby.Poll(links_.clock());
  local_ = MakeLanBoxConnection(address, address, port, userId_, user_, name, 3000);
  if (local_ == nullptr) {
    if (why != nullptr) *why = "the own lobby could not be joined";
    own_.reset();
    return false;
  }
  return true;
}

bool LobbyBox::Hosts() const { return host; }

void LobbyBox::ShowTitleLayout() {
  // In server mode the refresh button stands below the list.
  list->y1 = list->y0 + (mode == kLobbyBoxServer ? 325 : chatEntry->y1 - list->y0);
  list->UpdateHeights();
  list->SetHidden(false);
  refresh->SetHidden(mode != kLobbyBoxServer);
  start->SetHidden(true);
  gameName->SetHidden(false);
  password->SetHidden(false);
  // RefreshMembers sets `host` before it picks a layout. Alone in the own lobby the player is
  // first in the list and so briefly host, but this line takes that back, and TryStart refuses.
  host = false;
}

// `asHost` decides just whether the start button shows; the `host` member is not touched. In
// server mode the caller passes true only when the host has company.
void LobbyBox::ShowGameLayout(bool asHost, const std::u16string& name) {
  title->text = name;
  start->SetHidden(!asHost);
  list->SetHidden(true);
  refresh->SetHidden(true);
  connect->SetHidden(true);
  join->SetHidden(true);
  gameName->SetHidden(true);
  password->SetHidden(true);
}

// Empties what is shown, and with `memberRows` the map lists known of the members, but leaves the
// connections and `channel` alone. In server mode the channel list is then asked for again; event
// 4001 fills it.
void LobbyBox::Refresh() {
  chatEntry->text.clear();
  chatEntry->RebuildDisplay();
  list->items.clear();
  list->selection = -1;
  chat->items.clear();
  members->items.clear();
  members->selection = -1;
  memberRows.clear();
  ShowTitleLayout();
  if (mode == kLobbyBoxServer && server_ != nullptr) server_->WriteNetEvent(kLobbyNetListChannels, userId_, {});
}

void LobbyBox::Message(const std::u16string& text) { box->ShowMessage(text, 0, 0); }

// `colour` counts only when `coloured` is true; otherwise the row keeps the colour AddItem gave
// it. Heights are updated before scrolling so that the new line is counted.
void LobbyBox::ChatLine(const std::u16string& text, uint32_t colour, bool coloured) {
  chat->AddItem(text);
  if (coloured) chat->items.back().colour = colour;
  chat->UpdateHeights();
  chat->ScrollToSelection(true);
}

std::string LobbyBox::HaveMapMessage() const {
  return lobby::HaveMapText(links_.ownMaps ? links_.ownMaps() : std::vector<std::string>{});
}

// Derives `host` and the layout from the connection's current member list. The own lobby with
// fewer than two members shows the title layout, any other local channel the game layout; in
// server mode an empty list means the title layout.
void LobbyBox::RefreshMembers(LobbyBoxConnection* from) {
  const std::vector<std::pair<uint32_t, std::u16string>> list3 = from->ChannelMembers();
  host = !list3.empty() && list3.front().first == userId_;
  const bool own = from == local_.get() && mode == kLobbyBoxLocal;
  if (mode == kLobbyBoxServer) {
    if (list3.empty()) ShowTitleLayout();
    else ShowGameLayout(list3.size() > 1 && host, Widen(channelName));
  } else if (own && list3.size() < 2) {
    ShowTitleLayout();
  } else {
    ShowGameLayout(host, from->Name());
  }
  SetMemberRows(list3, false, [](const LobbyBox& self, const LobbyBoxMember& m) {
    const std::string file = LobbyStartRecordMapFile(self.startRecord);
    const bool hasMap = std::find(m.maps.begin(), m.maps.end(), file) != m.maps.end();
    // The player's own row counts as having the map, because TakeChat stores map lists only from
    // other members.
    return lobby::MemberColour(self.host, m.host, !file.empty(), hasMap || m.userId == self.userId_);
  });
  ChatLine(from->Name() + u" " + GameText(from->Live() ? 3521 : 3520), kBoxOwnLine, false);
}

// Rebuilds the rows in the order listed, the first being the host. `memberRows` and the shown
// items must keep the same order, since SendChat uses the selected row as an index into
// `memberRows`.
void LobbyBox::SetMemberRows(const std::vector<std::pair<uint32_t, std::u16string>>& listed, bool incoming,
                             uint32_t (*colourOf)(const LobbyBox& self, const LobbyBoxMember& row)) {
  std::vector<LobbyBoxMember> rows;
  for (const auto& [id, name] : listed) {
    LobbyBoxMember m;
    m.userId = id;
    m.name = incoming ? Incoming(platform::WideToAnsi(name)) : name;
    m.host = rows.empty();
    // Map lists are carried over by user id, as a member sends its list only on entering. With
    // rows 7, 9, 12, when 7 leaves, 9 becomes host, and 9 and 12 keep their maps.
    for (const LobbyBoxMember& old : memberRows)
      if (old.userId == id) m.maps = old.maps;
    rows.push_back(std::move(m));
  }
  // Replaced only after the loop, which still reads the old rows, and before `colourOf` runs,
  // which gets the box with the new ones.
  memberRows = std::move(rows);
  members->items.clear();
  members->selection = -1;
  for (const LobbyBoxMember& m : memberRows) {
    members->AddItem(m.name);
    members->items.back().colour = colourOf(*this, m);
  }
  members->UpdateHeights();
}

void LobbyBox::RecolourMembers() {
  const std::string file = LobbyStartRecordMapFile(startRecord);
  // Both sizes bound the loop because they can differ: SelectListRow puts a lobby's name among the
  // shown members without adding to `memberRows`.
  for (size_t i = 0; i < memberRows.size() && i < members->items.size(); ++i) {
    const LobbyBoxMember& m = memberRows[i];
    const bool hasMap = std::find(m.maps.begin(), m.maps.end(), file) != m.maps.end() || m.userId == userId_;
    members->items[i].colour = lobby::MemberMapColour(m.host, !file.empty(), hasMap);
  }
}

// On refusal `startData` is left empty, which is how event 5100 learns that no session may be
// started.
void LobbyBox::TakeStart(const std::string& digits) {
  GameSetupOptions record;
  if (!ReadLobbyStartRecordText(digits, &record, &startRefusal)) {
    DebugPrintf("The game's start record was refused: %s\n", startRefusal.c_str());
    startData.clear();
    return Message(GameText(6725));
  }
  startRefusal.clear();
  startData = LobbyStartRecordBytes(record);
}

// The order of the tests matters: start record, map list, chosen map, "@@@" line, and only what is
// left is shown as talk.
void LobbyBox::TakeChat(LobbyBoxConnection* from, const LobbyBoxEvent& e) {
  if (e.chat.empty()) return;
  const auto sender = std::find_if(memberRows.begin(), memberRows.end(),
                                   [&](const LobbyBoxMember& m) { return m.userId == e.userId; });
  const bool fromHost = sender != memberRows.end() && sender->host;
  const bool fromOther = e.userId != userId_;
  // The host's start record: the game starts here too.
  if (e.chat.rfind(lobby::kKitStartPrefix, 0) == 0) {
    // A start record counts only from the member in the host row, and not on the host's own
    // machine, so the host's line coming back starts nothing twice.
    if (!fromHost || !fromOther || host) return;
    LobbyBoxEvent started;
    started.type = 5100;
    started.name = channelName;
    // sizeof includes the closing zero, hence the - 1: a prefix of 4 characters has size 5, and 4
    // are cut off.
    started.chat = e.chat.substr(sizeof lobby::kKitStartPrefix - 1);
    return HandleLobbyEvent(from, started);
  }
  std::vector<std::string> names;
  if (lobby::ReadHaveMapText(e.chat, &names)) {
    // Only the host keeps the lists, for the check in TryStart. Others drop the line without
    // showing it.
    if (host && fromOther && sender != memberRows.end()) sender->maps = names;
    return;
  }
  std::string map;
  if (lobby::ReadLoadedMapText(e.chat, &map)) {
    if (fromHost) return;
    const std::vector<std::string> own = links_.ownMaps ? links_.ownMaps() : std::vector<std::string>{};
    const bool here = std::find(own.begin(), own.end(), map) != own.end();
    return Message(Fill(here ? 6715 : 6714, Incoming(map)));
  }
  if (e.chat.rfind("@@@", 0) == 0) return;
  ChatLine(e.sender + u": " + Incoming(e.chat), kBoxOwnLine, e.privateLine);
}

void LobbyBox::HandleLobbyEvent(LobbyBoxConnection* from, const LobbyBoxEvent& e) {
  switch (e.type) {
    case 2004: {
      if (mode == kLobbyBoxLocal && remote_ != nullptr) {
        // `channel` does not own the connection, so it is cleared before the reset would leave it
        // dangling. `from` may be the same object and is not used afterwards.
        if (channel == remote_.get()) channel = nullptr;
        remote_.reset();
      }
      return Message(Incoming(e.text) + u"\n" + GameText(3490) + u" " + Widen(std::to_string(e.code)));
    }
    case 4000:
      if (mode == kLobbyBoxServer) {
        title->text = user_ + u" " + GameText(3516) + u" " + Widen(from->Address());
      } else {
        // A local lobby has one channel, so it is joined at once; in server mode the player
        // chooses one through JoinOrCreate.
        from->ConnectToChannel(kLobbyDefaultChannel, {});
        title->text = user_ + u" " + GameText(3515);
      }
      return;
    case 4001:
      if (mode != kLobbyBoxServer) return;
      // Kept in the order of the list rows, because SelectListRow uses the selection as an index.
      channels = e.channels;
      list->items.clear();
      list->selection = -1;
      for (const LobbyBoxEvent::Channel& c : channels)
        list->AddItem(lobby::ChannelLine(Incoming(c.name), c.members, c.playing, [](int32_t n) { return GameText(n); }));
      list->UpdateHeights();
      return;
    case 4002: {
      const bool own = from == local_.get() && mode == kLobbyBoxLocal;
      // The own lobby's channel is a game only once someone else is in it.
      if (own && from->ChannelMembers().size() < 2) return;
      // Read before `channel` changes. It is true for this player's entry and false for the later
      // 4002 events of others joining, so the map list is sent once.
      const bool entering = channel != from;
      channel = from;
      channelName = e.name;
      if (entering && !own) from->ChatOnChannel(0, HaveMapMessage());
      RefreshMembers(from);
      if (mode == kLobbyBoxServer && joinPressed) {
        joinPressed = false;
        from->WriteNetEvent(kLobbyNetListChannels, userId_, {});
      }
      return;
    }
    case 4003: {
      // The last guest has left the own lobby: with the player and one guest, the list drops from
      // 2 to 1. The game ends, but the lobby stays open, and RefreshMembers returns to the title
      // layout.
      if (from == local_.get() && mode == kLobbyBoxLocal && channel == from && from->ChannelMembers().size() < 2) {
        channel = nullptr;
        return RefreshMembers(from);
      }
      SetMemberRows(e.members, true, [](const LobbyBox&, const LobbyBoxMember&) { return lobby::kMemberGreen; });
      return;
    }
    case 4004: return TakeChat(from, e);
    case 4011: return;
    case 4012: return Message(GameText(3519) + u"\n" + Incoming(e.text) + u"\n");
    case 4013: return LeaveChannel();
    case 4100: {
      if (mode != kLobbyBoxLocal) return;
      // The selection is kept by name, since row numbers shift between announcements: with B
      // selected in A, B, a new list B, C moves the selection from 1 to 0. The name is copied
      // before `lobbies` is replaced; of equal names the last is selected.
      const std::u16string kept =
          list->selection >= 0 && list->selection < static_cast<int32_t>(lobbies.size())
              ? lobbies[static_cast<size_t>(list->selection)].name
              : std::u16string();
      lobbies = e.lobbies;
      list->items.clear();
      list->selection = -1;
      for (size_t i = 0; i < lobbies.size(); ++i) {
        const LobbyBoxEvent::Lobby& l = lobbies[i];
        list->AddItem(lobby::LocalLobbyLine(l.name, l.kind, l.players, l.playing, [](int32_t n) { return GameText(n); }));
        if (!kept.empty() && l.name == kept) list->selection = static_cast<int32_t>(i);
      }
      list->UpdateHeights();
      return;
    }
    case 4224:
      return ChatLine(Incoming(platform::WideToAnsi(e.sender)) + u": " + Incoming(e.text), kBoxLineColour, true);
    case 5100: {
      channel = from;
      if (!e.name.empty()) channelName = e.name;
      TakeStart(e.chat);
      // No session is started after a refused record, nor a second one once a session exists.
      if (startData.empty() || sessionMade) return;
      if (links_.startSession)
        sessionMade = links_.startSession(false, startData, static_cast<uint32_t>(memberRows.size()));
      if (sessionMade && links_.waitForStart) links_.waitForStart();
      return;
    }
    default: return;
  }
}

// Shows new lobby listings, then handles one event from the first connection that has one: local,
// remote, then server. It returns at once because the handler may destroy a connection, as 2004
// and 4013 can, and the pointers gathered in the loop would be stale.
void LobbyBox::Poll() {
  if (own_ != nullptr && own_->lobby.Poll(links_.clock())) {
    LobbyBoxEvent listed;
    listed.type = 4100;
    for (const twnet::LobbyListing& l : own_->lobby.Listings()) {
      // The player's own lobby is left out. The port is compared too, so another lobby on the same
      // address still shows.
      if (l.address == own_->lobby.Address() && l.port == own_->lobby.Port()) continue;
      LobbyBoxEvent::Lobby lobbyRow;
      lobbyRow.name = l.name;
      lobbyRow.players = static_cast<int32_t>(l.players);
      lobbyRow.playing = l.started != 0;
      lobbyRow.address = l.address;
      lobbyRow.port = l.port;
      listed.lobbies.push_back(std::move(lobbyRow));
    }
    HandleLobbyEvent(local_.get(), listed);
  }
  LobbyBoxEvent e;
  for (LobbyBoxConnection* c : {local_.get(), remote_.get(), mode == kLobbyBoxServer ? server_ : nullptr})
    if (c != nullptr && c->TakeEvent(&e)) return HandleLobbyEvent(c, e);
}

// Server mode leaves the channel but keeps the connection; a foreign lobby's connection is
// dropped; the own lobby sends its guests away and stays open. The remote case is tested before
// the local one, because a player visiting another lobby still has the own one.
void LobbyBox::LeaveChannel() {
  if (mode == kLobbyBoxServer) {
    if (server_ != nullptr && server_->Live()) server_->LeaveChannel();
    ShowTitleLayout();
    channel = nullptr;
    if (server_ != nullptr) server_->WriteNetEvent(kLobbyNetListChannels, userId_, {});
  } else if (remote_ != nullptr) {
    ShowTitleLayout();
    remote_->LeaveChannel();
    remote_.reset();
    channel = nullptr;
  } else if (local_ != nullptr) {
    if (local_->ChannelMembers().size() > 1) local_->BootOthers();
    ShowTitleLayout();
    channel = nullptr;
  }
  memberRows.clear();
  members->items.clear();
  startRecord.onlineMap = 0;
}

// Host only, and only in a channel. With an online map chosen, the map must load and
// LobbyStartCheck must answer 0, given the map's player number, the row count and whether everyone
// has the file. Without one, these checks are skipped.
void LobbyBox::TryStart() {
  if (!host || channel == nullptr) return;
  if (links_.setupRecord && links_.setupRecord() != nullptr) startRecord = *links_.setupRecord();
  if (startRecord.onlineMap != 0) {
    const std::string file = LobbyStartRecordMapFile(startRecord);
    uint32_t players = 0;
    const bool loaded = links_.mapPlayers && links_.mapPlayers(file, &players);
    bool everyone = true;
    for (const LobbyBoxMember& m : memberRows)
      if (m.userId != userId_) everyone &= std::find(m.maps.begin(), m.maps.end(), file) != m.maps.end();
    const int32_t refusal =
        lobby::LobbyStartCheck(true, loaded, players, static_cast<uint32_t>(memberRows.size()), everyone);
    // These two texts have the map's player number put in; the other refusals are shown as they
    // stand.
    if (refusal == 4840 || refusal == 4841) return Message(FillNumber(refusal, players));
    if (refusal != 0) return Message(GameText(refusal));
  }
  startFlag = check->checked;
  const std::string digits = LobbyStartRecordText(startRecord);
  // The record goes out before the local session starts, so a failed send leaves the host in the
  // lobby too.
  if (!channel->ChatOnChannel(0, lobby::kKitStartPrefix + digits)) return Message(GameText(6725));
  startData = LobbyStartRecordBytes(startRecord);
  if (links_.startSession)
    sessionMade = links_.startSession(true, startData, static_cast<uint32_t>(memberRows.size()));
  if (sessionMade && links_.waitForStart) links_.waitForStart();
}

// Keeps the own lobby running without handling connection events or changing the list, unlike
// Poll.
void LobbyBox::PumpOwnLobby() {
  if (own_ != nullptr) own_->lobby.Poll(links_.clock());
}

// With a member selected the line goes to that member alone, otherwise to everyone in the channel.
// A selection without a channel sends nothing and keeps the typed text.
void LobbyBox::SendChat() {
  if (chatEntry->text.empty()) return;
  const bool memberChosen = members->selection >= 0 && members->selection < static_cast<int32_t>(memberRows.size());
  if (channel == nullptr && memberChosen) return;
  if (channel != nullptr) {
    const uint32_t to = memberChosen ? memberRows[static_cast<size_t>(members->selection)].userId : 0;
    // Only a private line is added to the chat here, and only when sending succeeded.
    if (channel->ChatOnChannel(to, Outgoing(chatEntry->text)) && to != 0)
      ChatLine(user_ + u": " + chatEntry->text, kBoxOwnLine, true);
  }
  // Clearing the member selection makes the next line public again unless a member is chosen anew.
  list->selection = -1;
  members->selection = -1;
  chatEntry->text.clear();
  chatEntry->RebuildDisplay();
}

// Only opens the connection. `channel` is set later, when the events 4000 and then 4002 arrive
// through Poll. On failure `remote_` stays null, so AfterEvent can offer the connect button again.
void LobbyBox::ConnectToSelectedLobby() {
  if (list->selection < 0 || list->selection >= static_cast<int32_t>(lobbies.size())) return;
  const LobbyBoxEvent::Lobby& l = lobbies[static_cast<size_t>(list->selection)];
  const std::string bind = own_ != nullptr ? own_->lobby.Address() : std::string();
  remote_ = MakeLanBoxConnection(bind, l.address, l.port, userId_, user_, l.name, 3000);
  if (remote_ == nullptr)
    return Message(Widen("no answer from " + l.address + ":" + std::to_string(l.port)) + u"\n" + GameText(3490) +
                   u" 0");
  connect->SetHidden(true);
  maps->SetHidden(true);
  onlineMaps->SetHidden(true);
}

void LobbyBox::JoinOrCreate() {
  // Remembered until event 4002, which then asks for the channel list once and clears the flag.
  joinPressed = true;
  if (gameName->text.empty()) return Message(GameText(3513));
  if (server_ == nullptr || !server_->ConnectToChannel(platform::WideToAnsi(gameName->text),
                                                       platform::WideToAnsi(password->text)))
    return Message(GameText(3515) + u" " + Widen(server_ == nullptr ? "no lobby server" : "the channel refused"));
  maps->SetHidden(true);
  onlineMaps->SetHidden(true);
}

// Works in two steps: in a channel it leaves the game and keeps the box open; without one it
// closes the box.
void LobbyBox::Back() {
  if (channel != nullptr) {
    maps->SetHidden(true);
    onlineMaps->SetHidden(false);
    ShowTitleLayout();
    return LeaveChannel();
  }
  // The connections go before the own lobby, as `local_` is a client of it.
  remote_.reset();
  local_.reset();
  own_.reset();
  if (IsCurrent()) PopSetupBox();
  if (links_.closed) links_.closed();
}

void LobbyBox::SelectListRow() {
  // A member left selected would make the next chat line private.
  members->selection = -1;
  if (list->selection < 0) return;
  if (mode == kLobbyBoxServer) {
    if (list->selection >= static_cast<int32_t>(channels.size())) return;
    const LobbyBoxEvent::Channel& c = channels[static_cast<size_t>(list->selection)];
    gameName->text = Incoming(c.name).substr(0, 128);
    gameName->RebuildDisplay();
    // The name goes back to the server as it came, not in the converted and shortened form shown
    // in the entry field.
    if (server_ != nullptr) server_->WriteNetEvent(kLobbyNetChannelChosen, userId_, c.name);
    return;
  }
  if (list->selection >= static_cast<int32_t>(lobbies.size())) return;
  // The announcement names the lobby and counts its players: the lobby's
  // own row stands for them, marked.
  members->items.clear();
  members->AddItem(lobbies[static_cast<size_t>(list->selection)].name);
  members->items.back().colour = lobby::kMemberHost;
  members->UpdateHeights();
}

// Runs after each event while the box is current, so button visibility follows the state rather
// than single clicks. Connect needs a selected lobby, no remote connection, no channel and no
// guest in the own lobby.
void LobbyBox::AfterEvent() {
  if (list->selection < 0) {
    join->SetHidden(true);
    connect->SetHidden(true);
  } else if (mode == kLobbyBoxLocal && remote_ == nullptr && channel == nullptr) {
    const bool ownBusy = local_ != nullptr && local_->ChannelMembers().size() > 1;
    connect->SetHidden(ownBusy);
  }
  // Must follow the block above, which hides the join button when no row is selected: in server
  // mode a typed name is enough to offer it.
  if (!gameName->text.empty() && mode == kLobbyBoxServer && channel == nullptr) join->SetHidden(false);
}

void LobbyBox::HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t) {
  switch (event) {
    case kSetupFrame: {
      // A negative number leaves the help line as it is, 0 empties it, and a positive one is the
      // text to show.
      const int32_t text = LobbyBoxHelpText(box->hover != nullptr ? box->hover->id : 0);
      if (text >= 0 && !box->messageOpen) {
        help->text = text == 0 ? std::u16string() : GameText(text);
        help->RebuildDisplay();
      }
      Poll();
      break;
    }
    case kSetupActivated:
      // Coming back from a map dialog must not clear the chat, the members and their map lists of
      // a game being set up.
      if (refreshSuppressed) refreshSuppressed = false;
      else Refresh();
      if (links_.setupRecord && links_.setupRecord() != nullptr) startRecord = *links_.setupRecord();
      // A new map is announced to the channel as "file:name", and the members are coloured anew
      // for it.
      if (mapChanged) {
        if (startRecord.onlineMap != 0 && channel != nullptr) {
          const MapEntry entry = MapEntry::Decode(startRecord.onlineMapEntry.data());
          channel->ChatOnChannel(0, entry.file + ":" + entry.name);
        }
        RecolourMembers();
      }
      mapChanged = false;
      break;
    case kSetupCharacter:
      // 13 is Enter: in the chat entry it sends the line, elsewhere it starts the game if the
      // start button shows. 27 is Escape and acts like the back button.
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
        case kBoxGames: SelectListRow(); break;
        case kBoxMembers: list->selection = -1; break;
        case kBoxOnlineMaps:
          // Coming back from the set-up dialogs skips one open refresh.
          if (links_.internet && !links_.internet()) Message(GameText(6815));
          else if (links_.openOnlineMaps) {
            // Both flags are set before the dialog opens and are used up by the next
            // kSetupActivated.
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
        case kBoxConnect: ConnectToSelectedLobby(); break;
        case kBoxJoin: JoinOrCreate(); break;
        case kBoxRefresh:
          if (server_ != nullptr) server_->WriteNetEvent(kLobbyNetListChannels, userId_, {});
          break;
        case kBoxBack: Back(); break;
        default: break;
      }
      break;
    default: break;
  }
  // The event may have closed this box or put another over it, and then its buttons are left
  // alone.
  if (box != nullptr && IsCurrent()) AfterEvent();
}
