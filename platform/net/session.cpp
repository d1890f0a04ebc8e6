/*
 * Carries command blocks from writers to turns for local, networked and replayed sessions; net_ or
 * replay_ being set picks the mode, and neither means local. Local writes wait in pending_ until a
 * turn swaps them into reading_. Networked writes are framed into an output buffer, which Pump
 * sends; Pump also feeds received bytes to the client core, whose event queue PopEvent drains. In
 * networked and replayed sessions a superpacket event must be popped before GetSuperPacketNextData
 * can read its blocks. That reader also feeds the recorder, so a turn is saved only once read to
 * its end. TWNetBase owns the session and replaces it whole.
 */
#include "platform/net/session.h"

#include <cstdio>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

#include "platform/net/clientcore.h"
#include "platform/net/messageserver.h"
#include "platform/net/netsocket.h"
#include "platform/net/packetsave.h"
#include "platform/net/profiles.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace {

// Local user ids count from 1; the low 29 bits are the id.
uint32_t g_nextUserId = 1;

// Unsent bytes a player may pile up (the host not reading) before the
// session gives up on the connection.
constexpr size_t kMaxUnsent = 16u << 20;

// GetGameData returns a reference, so its empty case needs an object that outlives the call.
const std::vector<uint8_t> kNoGameData;

}  // namespace

TW_RETURN TWNetUser::Login(const std::u16string& name, const std::u16string&) {
  if (name.empty()) return TW_ERROR;
  name_ = name;
  id_ = g_nextUserId++ & 0x1FFFFFFFu;
  // Id 0 is what Logout leaves behind, so it is never given out here. When the counter reaches
  // 0x20000000 the mask yields 0, and the second step takes 0x20000001, which masks to 1.
  if (id_ == 0) id_ = g_nextUserId++ & 0x1FFFFFFFu;
  loggedIn_ = true;
  return TW_OK;
}

void TWNetUser::Logout() {
  loggedIn_ = false;
  id_ = 0;
  name_.clear();
}

// State of one networked connection. `out` holds framed bytes not yet sent, and `disconnected` is
// never set back to false. `current`, `currentIndex` and `inCurrent` are the read position in the
// superpacket last popped; `inCurrent` stays true for an empty superpacket until its end has been
// reported, which tells an empty turn from no turn at all.
struct TWSession::Network {
  twnet::Socket socket;
  twnet::ClientCore core;
  std::vector<uint8_t> out;
  std::vector<uint8_t> incoming;
  std::unique_ptr<twnet::MessageServer> server;
  std::string hostAddress;
  TWNetSettings settings;
  bool disconnected = false;
  bool readySent = false;
  uint32_t superpacketsRead = 0;
  std::vector<twnet::Block> current;
  size_t currentIndex = 0;
  bool inCurrent = false;
  std::u16string leftName;
  int32_t leftNumber = -1;

  void Queue(uint8_t type, const std::vector<uint8_t>& payload) {
    const std::vector<uint8_t> frame = twnet::Frame(type, payload);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  // Runs its body once per connection, so the several failure checks in Pump can each call it and
  // the core hears of the loss a single time. Unsent bytes are discarded because the closed socket
  // can no longer take them.
  void Drop(uint32_t now) {
    if (disconnected) return;
    disconnected = true;
    socket.Close();
    out.clear();
    core.Lost(now);
  }
};

// A packet save played back: the recorded turns still to hand out, and the
// event that stands for the next one.
struct TWSession::Replay {
  TWPacketSaveHeader header;
  std::deque<std::vector<TWPacketSaveBlock>> turns;
  TWSessionEvent head;
};

// The packet save being written: the file and the turn being read.
struct TWSession::Recorder {
  std::FILE* file = nullptr;
  std::string path;
  std::vector<TWPacketSaveBlock> turn;
  ~Recorder() {
    if (file != nullptr) std::fclose(file);
  }
};

TWSession::TWSession() = default;

TWSession::TWSession(const TWNetUser& user) : userId_(user.GetId()), userName_(user.GetName()) {
  TWPlayer me;
  me.name = userName_;
  me.slot = 1;
  me.userId = userId_;
  me.number = 0;
  players_.push_back(me);
}

TWSession::~TWSession() {
  // net_ is null for local sessions, replays and sessions that have been moved from; those have
  // nothing to close in order.
  if (net_) {
    // Our own connection first, so the server sees the leave before it stops.
    net_->socket.Close();
    net_->server.reset();
  }
}

// The moves are defined here, not in the header, because the unique_ptr members need Network,
// Replay and Recorder to be complete types.
TWSession::TWSession(TWSession&&) noexcept = default;
TWSession& TWSession::operator=(TWSession&&) noexcept = default;

// Returns once connected, with the greeting queued and pumped once; it does not wait for the
// start. Until the start arrives the player table is empty and Write is refused while the core has
// no local number. Each early return destroys the half-built session, which also stops a server
// already started.
std::unique_ptr<TWSession> TWSession::Create(const TWNetUser& user, const TWSessionCreateInfo& info,
                                             std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::unique_ptr<TWSession>();
  };
  if (!user.IsLoggedIn()) return fail("not logged in");
  if (info.memberIds.size() > twnet::kMaxGamePlayers || info.playerCount > twnet::kMaxGamePlayers)
    return fail("more than eight players");
  std::unique_ptr<TWSession> session(new TWSession());
  session->userId_ = user.GetId();
  session->userName_ = user.GetName();
  session->net_ = std::make_unique<Network>();
  Network& net = *session->net_;
  net.settings = info.settings;
  const uint16_t port = info.settings.SessionPort();
  const std::string& bind = info.settings.bindAddress;
  if (info.host) {
    twnet::ServerConfig config;
    for (size_t i = 0; i < info.memberIds.size(); ++i)
      config.members.push_back({info.memberIds[i], i < info.memberNames.size() ? info.memberNames[i] : u""});
    // A member list overrides the plain count: three ids with playerCount 5 make a session for
    // three.
    config.playerCount = info.memberIds.empty() ? info.playerCount : static_cast<uint32_t>(info.memberIds.size());
    if (config.playerCount == 0) return fail("no players");
    config.hostUserId = user.GetId();
    config.sessionData = info.sessionData;
    config.idlePeriod = info.settings.idlePeriod;
    config.turnWindow = info.settings.turnWindow;
    config.readyTimeout = info.settings.startTimeout;
    net.server = std::make_unique<twnet::MessageServer>();
    std::string why;
    if (!net.server->Start(bind, port, std::move(config), &why)) return fail("cannot listen: " + why);
    net.hostAddress = bind.empty() || bind == "0.0.0.0" ? std::string("127.0.0.1") : bind;
  } else {
    net.hostAddress = info.address;
  }
  // The host may still be opening its server: a refused connection is tried
  // again until the connect time-out.
  const uint32_t connectStart = platform::GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFFF0 and a
    // present value of 0x10 give 32 ms. Each attempt is passed only what remains, so with a
    // time-out of 5000 and 1200 spent it gets 3800. A time-out of 0 fails before the first
    // attempt.
    const uint32_t spent = platform::GetTickCount() - connectStart;
    if (spent >= info.settings.connectTimeout) return fail("cannot reach the host at " + net.hostAddress);
    if (twnet::ConnectTcp(bind, net.hostAddress, port, info.settings.connectTimeout - spent, &net.socket)) break;
    platform::Sleep(50);
  }
  twnet::Hello hello;
  hello.userId = user.GetId();
  hello.name = user.GetName().substr(0, twnet::kMaxName);
  hello.userData = info.userData;
  if (hello.userData.size() > kSessionUserDataMax) hello.userData.resize(kSessionUserDataMax);
  // Keeps the cut block, not the caller's, so GetUserData returns the same bytes for this player
  // as the greeting carries.
  session->userData_ = hello.userData;
  net.Queue(twnet::kHello, twnet::EncodeHello(hello));
  session->players_.clear();
  session->Pump();
  return session;
}

// The one place where the socket is read and written; the other methods queue a frame and call
// this. It reads before it sends, and a failure in either direction ends in Drop. Local sessions
// and replays have no network and report true.
bool TWSession::Pump() {
  if (!net_) return true;
  Network& net = *net_;
  const uint32_t now = platform::GetTickCount();
  if (!net.disconnected) {
    net.incoming.clear();
    const bool open = twnet::ReceiveSome(net.socket, &net.incoming, 8u << 20);
    // Feeding comes before the check for a closed socket, so bytes that arrived together with the
    // close still reach the core.
    net.core.Feed(net.incoming.data(), static_cast<uint32_t>(net.incoming.size()), now);
    if (!open || net.core.Broken()) net.Drop(now);
  }
  if (!net.disconnected && !net.out.empty() && !twnet::SendSome(net.socket, &net.out)) net.Drop(now);
  // Measured after the send attempt, so only what is still left counts. Exactly 16,777,216 bytes
  // are tolerated; one more drops the connection.
  if (!net.disconnected && net.out.size() > kMaxUnsent) net.Drop(now);
  // The empty table is the signal that the start has not been applied yet. Once filled it is left
  // alone, so later pumps do not invalidate pointers that GetPlayer handed out.
  if (players_.empty() && net.core.HasStart()) SetupGamePlayerInfo();
  // Stays true after a loss while events remain, so a caller that stops on false has first had the
  // chance to take them all.
  return !net.disconnected || !net.core.Events().empty();
}

// Returns at once on a lost connection without waiting, so a loop around it must check
// IsDisconnected itself, as SyncAllAndStartSession and WaitForEvent6002 do, or it would spin until
// its time-out.
void TWSession::WaitForInput(uint32_t timeoutMs) {
  if (!net_ || net_->disconnected) return;
  std::vector<twnet::PollEntry> entries{twnet::PollEntry{net_->socket.Fd(), !net_->out.empty()}};
  twnet::PollSockets(&entries, static_cast<int>(timeoutMs));
  Pump();
}

bool TWSession::IsDisconnected() const { return net_ != nullptr && net_->disconnected; }

// A networked block never enters pending_: it goes out as a frame and is seen again only when a
// superpacket brings it back. TW_OK there means queued, not delivered.
TW_RETURN TWSession::Write(const void* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || length > kSessionMaxBlock) return TW_ERROR;
  // A replay's turns are all recorded: nothing new joins them.
  if (replay_) return TW_ERROR;
  if (net_) {
    // The number is negative until it is known, and the cast to uint8_t below depends on refusing
    // it here.
    if (net_->disconnected || net_->core.LocalNumber() < 0) return TW_ERROR;
    twnet::Write write;
    write.writer = static_cast<uint8_t>(net_->core.LocalNumber());
    write.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    net_->Queue(twnet::kWrite, twnet::EncodeWrite(write));
    Pump();
    return TW_OK;
  }
  // The limit counts blocks, not bytes, and leaves out those already moved to reading_. With 4096
  // waiting, the next write is refused until a new turn begins.
  if (pending_.size() >= kSessionMaxPending) return TW_ERROR;
  Block block;
  block.writer = GetLocalPlayerNumber();
  block.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
  pending_.push_back(std::move(block));
  return TW_OK;
}

// Looks only at the head of the queue: a superpacket behind another event gives false, where
// RawPeek would find it. The event stays queued for PopEvent.
bool TWSession::NextPacketIsSuperpacket() {
  if (replay_) return !replay_->turns.empty();
  if (!net_) return true;
  Pump();
  const auto& events = net_->core.Events();
  return !events.empty() && events.front().type == kNetEventSuperpacket;
}

TW_RETURN TWSession::GetSuperPacketNextData(const uint8_t** data, uint32_t* length, int32_t* writer) {
  if (net_) {
    Network& net = *net_;
    if (!net.inCurrent || net.currentIndex >= net.current.size()) {
      // Only a superpacket that was really popped ends a recorded turn. Without the check, a call
      // made with no superpacket open would append an empty turn to the save.
      if (net.inCurrent) RecordTurnEnd();
      net.inCurrent = false;
      net.current.clear();
      net.currentIndex = 0;
      return TW_FAIL;
    }
    const twnet::Block& block = net.current[net.currentIndex++];
    RecordBlock(block.writer, block.bytes.data(), static_cast<uint32_t>(block.bytes.size()));
    if (data != nullptr) *data = block.bytes.data();
    if (length != nullptr) *length = static_cast<uint32_t>(block.bytes.size());
    if (writer != nullptr) *writer = block.writer;
    return TW_OK;
  }
  // First call of a local turn. If A and B were written before it, this turn hands out A and B; a
  // C written between two calls lands in the new pending_ and waits for the next turn.
  if (!inSuperpacket_) {
    // A replay's turn begins only when its event is taken (PopEvent).
    if (replay_) return TW_FAIL;
    // A new superpacket: everything written so far, and nothing written later.
    reading_.swap(pending_);
    pending_.clear();
    inSuperpacket_ = true;
  }
  // The end is reported once and the state reset, so the following call opens a new turn. A turn
  // with nothing written comes straight here and is still recorded as an empty one.
  if (reading_.empty()) {
    inSuperpacket_ = false;
    handedOut_ = Block{};
    RecordTurnEnd();
    return TW_FAIL;
  }
  // The block moves into a member before its queue entry is destroyed, because the caller receives
  // a pointer into its bytes. The next call overwrites it and ends that pointer's life.
  handedOut_ = std::move(reading_.front());
  reading_.pop_front();
  RecordBlock(handedOut_.writer, handedOut_.bytes.data(), static_cast<uint32_t>(handedOut_.bytes.size()));
  if (data != nullptr) *data = handedOut_.bytes.data();
  if (length != nullptr) *length = static_cast<uint32_t>(handedOut_.bytes.size());
  if (writer != nullptr) *writer = handedOut_.writer;
  return TW_OK;
}

void TWSession::EmptyEventQ() {
  if (net_) net_->core.Events().clear();
}

void TWSession::DropPending() {
  pending_.clear();
  reading_.clear();
  inSuperpacket_ = false;
}

// Takes the head event and, for a superpacket, sets up the blocks to be read. Those blocks replace
// any left from the previous superpacket, so read each one to its end before popping the next.
bool TWSession::PopEvent(TWSessionEvent* out) {
  if (replay_) {
    if (replay_->turns.empty()) return false;
    // The recorded turn becomes the superpacket GetSuperPacketNextData reads.
    reading_.clear();
    // The bytes are moved out of the recording, so a turn can be played only once; playing it
    // again means opening the save anew.
    for (TWPacketSaveBlock& b : replay_->turns.front()) reading_.push_back(Block{b.writer, std::move(b.bytes)});
    replay_->turns.pop_front();
    inSuperpacket_ = true;
    // Falls in step with the turns deque: a save of three turns starts at 3 and stands at 0 after
    // the third pop, which GetNextEvent looks for.
    --packetSaveRemaining_;
    if (out != nullptr) {
      *out = replay_->head;
      out->time = platform::GetTickCount();
    }
    // The copy handed out keeps the old number. The first event carries turn 1, and head then
    // describes turn 2 for the next peek.
    ++replay_->head.turn;
    return true;
  }
  if (!net_) return false;
  // No reading here: the event taken is the one the caller's last check
  // (NextPacketIsSuperpacket, PeekEvent, Pump) saw at the head, so a turn
  // that arrives in between is never taken for another event.
  auto& events = net_->core.Events();
  if (events.empty()) return false;
  TWSessionEvent event = std::move(events.front());
  events.pop_front();
  if (event.type == kNetEventSuperpacket) {
    // The blocks stay with the session for GetSuperPacketNextData.
    net_->current = std::move(event.blocks);
    event.blocks.clear();
    net_->currentIndex = 0;
    net_->inCurrent = true;
    // SendChecksum uses this count as its tag, so a record sent after the third superpacket was
    // popped carries tag 3. Events thrown away by EmptyEventQ are not counted.
    ++net_->superpacketsRead;
  } else if (event.type == kNetEventPlayerLeft) {
    net_->leftName = event.name;
    net_->leftNumber = event.player;
  }
  if (out != nullptr) *out = std::move(event);
  return true;
}

// The pointer refers to the queue's own front element, or to the replay's single head event. It
// must not be kept across PopEvent or EmptyEventQ; a replay's head is changed in place by the next
// pop.
const TWSessionEvent* TWSession::PeekEvent() {
  if (replay_) {
    if (replay_->turns.empty()) return nullptr;
    // A recorded turn is always there the moment it is asked for.
    replay_->head.time = platform::GetTickCount();
    return &replay_->head;
  }
  if (!net_) return nullptr;
  Pump();
  const auto& events = net_->core.Events();
  return events.empty() ? nullptr : &events.front();
}

bool TWSession::RawPeek(int32_t type) {
  if (replay_) return type == kNetEventSuperpacket && !replay_->turns.empty();
  if (!net_) return false;
  Pump();
  for (const TWSessionEvent& e : net_->core.Events())
    if (e.type == type) return true;
  return false;
}

uint32_t TWSession::GetIncomingEventQSize() {
  if (replay_) return static_cast<uint32_t>(replay_->turns.size());
  return net_ ? static_cast<uint32_t>(net_->core.Events().size()) : 0;
}

// A session without a network has nobody to compare with and reports success before checking its
// arguments. A null record is accepted only with length 0.
TW_RETURN TWSession::SendChecksum(uint32_t checksum, uint32_t value, const void* record, uint32_t length) {
  if (!net_) return TW_OK;
  if (net_->disconnected || length > twnet::kMaxSyncRecord || (record == nullptr && length != 0)) return TW_ERROR;
  twnet::Checksum check;
  check.tag = net_->superpacketsRead;
  check.checksum = checksum;
  check.value = value;
  if (length != 0) check.record.assign(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + length);
  net_->Queue(twnet::kChecksum, twnet::EncodeChecksum(check));
  Pump();
  return TW_OK;
}

// Unlike SendChecksum, this fails without a network, so local sessions and replays get TW_ERROR.
TW_RETURN TWSession::SendDataPacketToAllGamePlayers(uint32_t kind, const void* data, uint32_t length) {
  if (!net_ || net_->disconnected || length > twnet::kMaxDataPacket || (data == nullptr && length != 0))
    return TW_ERROR;
  twnet::DataPacket packet;
  packet.kind = kind;
  if (length != 0) packet.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
  net_->Queue(twnet::kData, twnet::EncodeData(packet, false));
  Pump();
  return TW_OK;
}

int32_t TWSession::SyncAllAndStartSession(int32_t timeoutMs) {
  if (!net_) return 0;
  Network& net = *net_;
  Pump();
  if (net.core.AllReady()) return 0;
  if (!net.core.HasStart() || net.disconnected) return 1;
  // The flag outlives a timed-out call, so trying the barrier again goes on waiting without
  // announcing this player twice.
  if (!net.readySent) {
    net.readySent = true;
    net.Queue(twnet::kReady, {});
  }
  const uint32_t limit = timeoutMs < 0 ? net.settings.startTimeout : static_cast<uint32_t>(timeoutMs);
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    // Pumping before the clock is checked means that even a time-out of 0 attempts to send the
    // ready frame and looks once at the answer.
    Pump();
    if (net.core.AllReady()) return 0;
    if (net.disconnected) return 1;
    const uint32_t spent = platform::GetTickCount() - start;
    if (spent >= limit) return 1;
    // Waits in slices of at most 100 ms and never past the limit: with a limit of 250 and 200
    // spent it waits 50.
    WaitForInput(std::min<uint32_t>(limit - spent, 100));
  }
}

TW_RETURN TWSession::SetIdlePeriod(uint32_t milliseconds) {
  // Only the machine running the server may set the pace, yet the request still travels as a frame
  // over its own client connection. SetPaused works the same way.
  if (!net_ || !MessageServerRunningHere() || net_->disconnected) return TW_ERROR;
  net_->Queue(twnet::kSetIdle, twnet::EncodeU32(milliseconds));
  Pump();
  return TW_OK;
}

TW_RETURN TWSession::SetPaused(bool paused) {
  if (!net_ || !MessageServerRunningHere() || net_->disconnected) return TW_ERROR;
  net_->Queue(twnet::kSetPause, twnet::EncodeU8(paused ? 1 : 0));
  Pump();
  return TW_OK;
}

int32_t TWSession::GetHostNumber() const {
  if (replay_) return replay_->header.hostNumber;
  return net_ && net_->core.HasStart() ? static_cast<int32_t>(net_->core.StartInfo().hostNumber) : -1;
}

bool TWSession::MessageServerRunningHere() const { return net_ != nullptr && net_->server != nullptr; }

std::string TWSession::GetMessageServer() const { return net_ ? net_->hostAddress : std::string(); }

void TWSession::GetLastJoinChannelInfo(std::u16string* name, int32_t* number) const {
  if (name != nullptr) *name = net_ ? net_->leftName : std::u16string();
  if (number != nullptr) *number = net_ ? net_->leftNumber : -1;
}

const std::vector<uint8_t>& TWSession::GetGameData() const {
  if (replay_) return replay_->header.startData;
  return net_ && net_->core.HasStart() ? net_->core.StartInfo().sessionData : kNoGameData;
}

int32_t TWSession::GetLocalPlayerNumber() const {
  if (replay_) return replay_->header.localNumber;
  return net_ ? net_->core.LocalNumber() : 0;
}

// Rebuilds the whole table, which ends the life of every pointer from GetPlayer, GetPlayerFromNum
// and, for other players, GetUserData. Slots count from 1 and numbers from 0, so number 2 gets
// slot 3 and both order and colour 2.
void TWSession::SetupGamePlayerInfo() {
  if (!net_ || !net_->core.HasStart()) return;
  players_.clear();
  for (const twnet::PlayerEntry& e : net_->core.StartInfo().players) {
    TWPlayer p;
    p.name = e.name;
    p.number = e.number;
    p.slot = e.number + 1;
    p.userId = e.userId;
    p.order = e.number;
    p.colour = e.number;
    p.address = e.address;
    p.userData = e.userData;
    // A player reaches the host at the address it joined by (the host's own
    // connection may come from a loop-back address).
    if (e.number == net_->core.StartInfo().hostNumber && !MessageServerRunningHere() && !net_->hostAddress.empty())
      p.address = net_->hostAddress;
    players_.push_back(std::move(p));
  }
}

int32_t TWSession::GetPlayerCount() const { return static_cast<int32_t>(players_.size()); }

const TWPlayer* TWSession::GetPlayer(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(players_.size())) return nullptr;
  return &players_[static_cast<size_t>(index)];
}

const TWPlayer* TWSession::GetPlayerFromNum(int32_t number) const {
  for (const TWPlayer& p : players_)
    if (p.number == number) return &p;
  return nullptr;
}

// Changes only this machine's copy and sends nothing; the greeting in Create has already taken its
// own. Null bytes count as length 0 and clear the block.
void TWSession::SetUserData(const void* bytes, uint32_t length) {
  if (bytes == nullptr) length = 0;
  if (length > kSessionUserDataMax) length = kSessionUserDataMax;
  userData_.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

const uint8_t* TWSession::GetUserData(int32_t playerNumber, uint32_t* length) const {
  const std::vector<uint8_t>* data = nullptr;
  // The local copy wins over the table, so a block changed by SetUserData shows at once. When that
  // copy is empty, the lookup falls back to what the start listed for this player.
  if (playerNumber == GetLocalPlayerNumber() && !userData_.empty()) {
    data = &userData_;
  } else if (const TWPlayer* p = GetPlayerFromNum(playerNumber); p != nullptr && !p->userData.empty()) {
    data = &p->userData;
  }
  if (length != nullptr) *length = data != nullptr ? static_cast<uint32_t>(data->size()) : 0;
  return data != nullptr ? data->data() : nullptr;
}

// ---- packet saves ----

TW_RETURN TWSession::StartPacketSave(const std::string& path, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return TW_ERROR;
  };
  if (replay_) return fail("a replay is not recorded again");
  if (players_.empty()) return fail("the session has not started");
  TWPacketSaveHeader header;
  header.localNumber = GetLocalPlayerNumber();
  header.hostNumber = GetHostNumber();
  header.startData = GetGameData();
  for (const TWPlayer& p : players_) header.players.push_back({p.number, p.userId, p.name});
  std::vector<uint8_t> bytes;
  std::string why;
  // Encoded before the file is opened, since "wb" empties an existing file; a header that cannot
  // be encoded leaves that file untouched.
  if (!EncodePacketSaveHeader(header, &bytes, &why)) return fail(why);
  // The recorder owns the file from here, so the failure returns below close it. It replaces
  // record_ only after the header is written, so a failed start leaves a running recording in
  // place.
  auto recorder = std::make_unique<Recorder>();
  recorder->path = path;
  recorder->file = std::fopen(path.c_str(), "wb");
  if (recorder->file == nullptr) return fail("cannot make " + path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), recorder->file) != bytes.size() || std::fflush(recorder->file) != 0)
    return fail("cannot write " + path);
  record_ = std::move(recorder);
  return TW_OK;
}

// Recorder's destructor closes the file. Blocks of a turn not yet read to its end are held only in
// memory and go with it.
void TWSession::StopPacketSave() { record_.reset(); }

void TWSession::RecordBlock(int32_t writer, const uint8_t* data, uint32_t length) {
  if (record_) record_->turn.push_back({writer, std::vector<uint8_t>(data, data + length)});
}

void TWSession::RecordTurnEnd() {
  if (!record_) return;
  std::vector<uint8_t> bytes;
  // The blocks are gathered in memory and written in one go at the turn's end, then flushed, so
  // write errors show up at the turn they concern.
  const bool encoded = EncodePacketSaveTurn(record_->turn, &bytes, nullptr);
  record_->turn.clear();
  // Whole turns only: a save that cannot take one stops where it was whole.
  if (!encoded || std::fwrite(bytes.data(), 1, bytes.size(), record_->file) != bytes.size() ||
      std::fflush(record_->file) != 0)
    record_.reset();
}

std::unique_ptr<TWSession> TWSession::OpenPacketSave(const std::string& path, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::unique_ptr<TWSession>();
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return fail("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  // Stops soon after the limit is passed, so a huge file costs at most kPacketSaveMaxBytes plus
  // one chunk of 65,536 bytes in memory.
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kPacketSaveMaxBytes)
    bytes.insert(bytes.end(), chunk, chunk + got);
  // A read of 0 bytes means either the end or an error, and the stream can only be asked which
  // before it is closed.
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) return fail("cannot read " + path);
  TWPacketSave save;
  std::string why;
  if (!DecodePacketSave(bytes.data(), bytes.size(), &save, &why)) return fail(path + ": " + why);
  std::unique_ptr<TWSession> session(new TWSession());
  auto replay = std::make_unique<Replay>();
  replay->header = std::move(save.header);
  replay->turns.assign(std::make_move_iterator(save.turns.begin()), std::make_move_iterator(save.turns.end()));
  replay->head.type = kNetEventSuperpacket;
  replay->head.turn = 1;
  for (const TWPacketSavePlayer& p : replay->header.players) {
    TWPlayer player;
    player.name = p.name;
    player.number = p.number;
    player.slot = p.number + 1;
    player.userId = p.userId;
    player.order = p.number;
    player.colour = p.number;
    if (p.number == replay->header.localNumber) {
      session->userId_ = p.userId;
      session->userName_ = p.name;
    }
    session->players_.push_back(std::move(player));
  }
  session->packetSource_ = kPacketSourceReplay;
  session->packetSaveRemaining_ = static_cast<int32_t>(replay->turns.size());
  session->replay_ = std::move(replay);
  return session;
}

TWNetBase::TWNetBase() : user_(std::make_unique<TWNetUser>()) {
  // getpwuid returns storage that later calls may overwrite, so the name is copied at once. With
  // no entry the name stays empty.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
    machineUserName_ = std::string(entry->pw_name).substr(0, 100);
  for (std::unique_ptr<TWLobby>& lobby : lobbies_) lobby = std::make_unique<TWLobby>();
  OpenTransport(TWNetLoadSettings(), nullptr);
  UserFileDirectory = ".\\Scripts\\CreatureMind\\";
}

void TWNetBase::CloseLobbies() {
  TWLobby::ShutdownInternalLobbyServer();
  if (currentLobby_ != nullptr) currentLobby_->Close();
}

TWNetBase::~TWNetBase() = default;

TW_RETURN TWNetBase::OpenLocalSession(TWNetBase* base, int32_t) {
  std::u16string name = TWNetGetCurrentUsedProfile();
  if (name.empty()) name = u"Player";
  return OpenLocalSessionAs(base, name, std::u16string());
}

TW_RETURN TWNetBase::OpenLocalSessionAs(TWNetBase* base, const std::u16string& name, const std::u16string& password) {
  if (base == nullptr) return TW_ERROR;
  base->session_.reset();
  // connection_ reads the session through the address of sessionView_, so this pointer must change
  // whenever session_ does; a stale one would make TWConnection use a destroyed session.
  base->sessionView_ = nullptr;
  if (base->user_->IsLoggedIn()) base->user_->Logout();
  if (base->user_->Login(name, password) != TW_OK) return TW_ERROR;
  base->session_ = std::make_unique<TWSession>(*base->user_);
  base->sessionView_ = base->session_.get();
  base->state_ = 3;
  return TW_OK;
}

TW_RETURN TWNetBase::OpenPacketSave(TWNetBase* base, const std::string& path, std::string* error) {
  if (base == nullptr) return TW_ERROR;
  // The save is opened before the present session is touched, so an unreadable file leaves that
  // session running.
  std::unique_ptr<TWSession> replay = TWSession::OpenPacketSave(path, error);
  if (!replay) return TW_ERROR;
  const TWPlayer* me = replay->GetPlayerFromNum(replay->GetLocalPlayerNumber());
  base->session_.reset();
  base->sessionView_ = nullptr;
  if (base->user_->IsLoggedIn()) base->user_->Logout();
  // Login refuses an empty name, hence the stand-by "Player". The login also draws a new id from
  // the counter, which SetId then replaces with the recorded one.
  if (me == nullptr || base->user_->Login(me->name.empty() ? u"Player" : me->name, u"") != TW_OK) return TW_ERROR;
  base->user_->SetId(me->userId);
  base->session_ = std::move(replay);
  base->sessionView_ = base->session_.get();
  return TW_OK;
}

TW_RETURN TWNetBase::CreateSession(TWNetBase* base, const TWSessionCreateInfo& info, std::string* error) {
  if (base == nullptr) return TW_ERROR;
  // The old session goes first, so a server it ran is stopped before a new one asks for a port. A
  // failed creation therefore leaves no session open.
  base->session_.reset();
  base->sessionView_ = nullptr;
  base->session_ = TWSession::Create(*base->user_, info, error);
  base->sessionView_ = base->session_.get();
  return base->session_ ? TW_OK : TW_ERROR;
}

void TWNetBase::Reset(TWNetBase* base) {
  if (base == nullptr) return;
  if (base->session_) base->session_->MigrateHost();
  base->session_.reset();
  base->sessionView_ = nullptr;
  TWLobby::ShutdownInternalLobbyServer();
  // The current lobby is a plain pointer that may refer to one of the three owned lobbies, so it
  // is closed before they are deleted and cleared before new ones are made.
  if (base->currentLobby_ != nullptr) base->currentLobby_->Close();
  for (int index : {0, 2, 1}) base->lobbies_[index].reset();
  base->user_->Logout();
  base->user_ = std::make_unique<TWNetUser>();
  base->connectionWord_ = 0;
  base->currentLobby_ = nullptr;
  for (std::unique_ptr<TWLobby>& lobby : base->lobbies_) lobby = std::make_unique<TWLobby>();
  if (base->gameResetHook_) base->gameResetHook_();
  // No game-listing kit exists in this build: nothing to shut down.
  base->state_ = 0;
  SetGameRunning(false);
}

bool TWNetBase::GetNextEvent(TWSessionEvent* out) {
  // The check comes before the pop, so the notice follows the last turn by one call. With two
  // turns, calls one and two return them; call three finds 0, counts down to -1, gives the notice
  // and returns false.
  if (session_ != nullptr && session_->GetPacketSource() == kPacketSourceReplay &&
      session_->PacketSaveRemaining() == 0) {
    session_->CountPacketSaveDown();
    if (noticeHook_) noticeHook_(kNetNoticeReplayEnded);
  }
  if (session_ != nullptr && session_->PopEvent(out)) return true;
  // Reached only when no event could be taken, so events still queued after a loss are handed out
  // before the notice.
  if ((session_ == nullptr || connection_.IsDisconnected()) && noticeHook_) noticeHook_(kNetNoticeLostConnection);
  return false;
}

int32_t TWNetBase::WaitForEvent6002(uint32_t timeoutMs) {
  if (!session_) return -1;
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    TWSessionEvent event;
    // Events ahead of the start are taken and discarded, and so is the start itself. The queue is
    // emptied before the connection is checked, so a start that arrived just before a loss still
    // returns 0.
    while (session_->PopEvent(&event))
      if (event.type == kNetEventSessionStart) return 0;
    if (session_->IsDisconnected()) return -1;
    const uint32_t spent = platform::GetTickCount() - start;
    if (spent >= timeoutMs) return -1;
    session_->WaitForInput(std::min<uint32_t>(timeoutMs - spent, 100));
  }
}

TWNetBase* TheNetBase() {
  static TWNetBase base;
  return &base;
}
