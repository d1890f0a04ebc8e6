/*
 * Gathers players into numbered slots, then repeatedly collects their blocks into turns and sends
 * each turn to every living player. Receive takes decoded frames and changes a Conn or its Slot,
 * the two being linked by the player number; replies only pile up in outboxes that the caller
 * drains. The session moves through three phases: greetings until every slot is alive, then ready
 * messages, then turns closed by Tick. Sync records both reveal diverging players and move the
 * window that limits Tick. A connection must be introduced with Connect before Receive heeds it,
 * and Disconnect must follow once it is closed.
 */
#include "platform/net/servercore.h"

#include <algorithm>
#include <utility>

namespace twnet {

namespace {

// Signed distance from `from` to `to` on the wrapping millisecond clock.
int32_t Until(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from); }

// An idle period above this is refused (a minute between turns is no game).
constexpr uint32_t kMaxIdlePeriod = 60000;

}  // namespace

// A member list overrides playerCount. User ids are cut to the same 29 bits here, in OnHello and
// in HostNumber, so that they compare equal.
ServerCore::ServerCore(ServerConfig config, uint32_t now) : config_(std::move(config)) {
  if (!config_.members.empty()) config_.playerCount = static_cast<uint32_t>(config_.members.size());
  slotCount_ = std::min<uint32_t>(config_.playerCount, kMaxGamePlayers);
  if (config_.members.size() > kMaxGamePlayers) config_.members.resize(kMaxGamePlayers);
  for (uint32_t i = 0; i < config_.members.size(); ++i) {
    slots_[i].userId = config_.members[i].userId & 0x1FFFFFFFu;
    slots_[i].name = config_.members[i].name.substr(0, kMaxName);
  }
  if (config_.idlePeriod > kMaxIdlePeriod) config_.idlePeriod = kMaxIdlePeriod;
  // With a window of 0, WindowAllows would refuse the first turn while every nextTag is still 0.
  if (config_.turnWindow == 0) config_.turnWindow = 1;
  if (config_.sessionData.size() > kMaxSessionData) config_.sessionData.resize(kMaxSessionData);
  nextClose_ = now;
}

void ServerCore::Connect(int conn, const std::string& address) {
  conns_[conn].address = address.substr(0, kMaxAddressText);
}

// The pointer stays good while other connections come and go, since map nodes do not move, but
// Disconnect of this connection ends it.
std::vector<uint8_t>* ServerCore::Outbox(int conn) {
  auto it = conns_.find(conn);
  return it == conns_.end() ? nullptr : &it->second.out;
}

// An unknown connection also reads as one to close.
bool ServerCore::ShouldClose(int conn) const {
  auto it = conns_.find(conn);
  return it == conns_.end() || it->second.close;
}

void ServerCore::Send(int conn, uint8_t type, const std::vector<uint8_t>& payload) {
  auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  const std::vector<uint8_t> frame = Frame(type, payload);
  it->second.out.insert(it->second.out.end(), frame.begin(), frame.end());
}

void ServerCore::Broadcast(uint8_t type, const std::vector<uint8_t>& payload) {
  for (uint32_t n = 0; n < slotCount_; ++n)
    if (slots_[n].alive) Send(slots_[n].conn, type, payload);
}

// Refusing does not close the connection; callers that want that set `close` themselves, and the
// error still waits in the outbox.
void ServerCore::Refuse(int conn, uint32_t code, const char* text) {
  ++refused_;
  Send(conn, kError, EncodeError(ErrorMessage{code, text}));
}

// Tests `joined` rather than `alive`: a host who leaves after the start keeps the number, so
// control of pace and pause does not pass to another player. Falls back to 0 when the host's id
// has not joined.
uint8_t ServerCore::HostNumber() const {
  for (uint32_t n = 0; n < slotCount_; ++n)
    if (slots_[n].joined && slots_[n].userId == (config_.hostUserId & 0x1FFFFFFFu)) return static_cast<uint8_t>(n);
  return 0;
}

void ServerCore::Receive(int conn, uint8_t type, const std::vector<uint8_t>& payload, uint32_t now) {
  auto it = conns_.find(conn);
  if (it == conns_.end() || it->second.close) return;
  Conn* c = &it->second;
  if (type == kHello) {
    OnHello(conn, c, payload, now);
    return;
  }
  if (c->number == kNoPlayer) {
    // Nothing but a greeting from a stranger.
    Refuse(conn, kErrNotMember, "greet the server first");
    c->close = true;
    return;
  }
  Slot& me = slots_[c->number];
  switch (type) {
    case kWrite:
      OnWrite(conn, c, payload);
      break;
    case kChecksum:
      OnChecksum(conn, c, payload);
      break;
    case kReady:
      // A repeated ready does no harm, because TryStartTurns returns at once after the turns have
      // started.
      if (!payload.empty() || !startSent_) {
        Refuse(conn, kErrBadMessage, "ready before the start");
        break;
      }
      me.ready = true;
      TryStartTurns(now);
      break;
    case kData: {
      DataPacket data;
      if (!DecodeData(payload, &data, false)) {
        Refuse(conn, kErrBadMessage, "bad data packet");
        break;
      }
      // The number comes from the connection, so a sender cannot pass as another player. The
      // sender gets the packet back too.
      data.from = c->number;
      Broadcast(kDataOut, EncodeData(data, true));
      break;
    }
    case kSetIdle: {
      uint32_t period = 0;
      if (!DecodeU32(payload, &period) || period > kMaxIdlePeriod) {
        Refuse(conn, kErrBadMessage, "bad idle period");
        break;
      }
      if (c->number != HostNumber()) {
        Refuse(conn, kErrNotAllowed, "only the host sets the pace");
        break;
      }
      config_.idlePeriod = period;
      // Restarts the schedule from now, or the old deadline would still hold: going from 5000 to
      // 100 at time 1000 makes the next turn due at 1100, not at 6000.
      nextClose_ = now + period;
      Broadcast(kIdle, EncodeU32(period));
      break;
    }
    case kSetPause: {
      uint8_t pause = 0;
      if (!DecodeU8(payload, &pause) || pause > 1) {
        Refuse(conn, kErrBadMessage, "bad pause");
        break;
      }
      if (c->number != HostNumber()) {
        Refuse(conn, kErrNotAllowed, "only the host pauses");
        break;
      }
      // Asking for the state already in force is neither an error nor announced.
      if ((pause != 0) == paused_) break;
      paused_ = pause != 0;
      // Without this the time spent paused would count as overdue turns, and Tick would close
      // several at once.
      if (!paused_) nextClose_ = now + config_.idlePeriod;
      Broadcast(paused_ ? kPause : kResume, {});
      break;
    }
    default:
      Refuse(conn, kErrBadMessage, "unknown message");
      break;
  }
}

// Binds a connection to a slot, and the greeting that fills the last one also sends the start.
// Every refusal here closes the connection, even that of a second greeting from a seated player.
void ServerCore::OnHello(int conn, Conn* c, const std::vector<uint8_t>& payload, uint32_t now) {
  Hello hello;
  if (c->number != kNoPlayer || !DecodeHello(payload, &hello)) {
    Refuse(conn, kErrBadMessage, "bad greeting");
    c->close = true;
    return;
  }
  // Holds for returning members as well, so the numbers announced in the start never change hands.
  if (startSent_) {
    Refuse(conn, kErrSessionRunning, "the session has started");
    c->close = true;
    return;
  }
  const uint32_t id = hello.userId & 0x1FFFFFFFu;
  int found = -1;
  // A listed member gets the slot with their id unless it is alive, so a second connection under
  // the same id is refused while the first lasts. Without a list the lowest free slot is taken,
  // whatever the id.
  if (!config_.members.empty()) {
    for (uint32_t n = 0; n < slotCount_; ++n)
      if (slots_[n].userId == id && !slots_[n].alive) {
        found = static_cast<int>(n);
        break;
      }
  } else {
    for (uint32_t n = 0; n < slotCount_; ++n)
      if (!slots_[n].alive) {
        found = static_cast<int>(n);
        break;
      }
  }
  if (found < 0) {
    Refuse(conn, kErrNotMember, "not a member of this session");
    c->close = true;
    return;
  }
  Slot& slot = slots_[found];
  // Wipes whatever an earlier occupant left, such as user data.
  slot = Slot{};
  slot.conn = conn;
  slot.joined = true;
  slot.alive = true;
  slot.userId = id;
  slot.address = c->address;
  slot.userData = std::move(hello.userData);
  slot.name = config_.members.empty() ? hello.name.substr(0, kMaxName) : config_.members[found].name;
  c->number = static_cast<uint8_t>(found);
  // Queued before the start, so a client knows its own number when the player list arrives.
  Send(conn, kWelcome, EncodeU8(c->number));
  for (uint32_t n = 0; n < slotCount_; ++n)
    if (!slots_[n].alive) return;
  // Everyone is here: the session starts.
  Start start;
  start.hostNumber = HostNumber();
  start.idlePeriod = config_.idlePeriod;
  start.sessionData = config_.sessionData;
  for (uint32_t n = 0; n < slotCount_; ++n)
    start.players.push_back(
        PlayerEntry{static_cast<uint8_t>(n), slots_[n].userId, slots_[n].name, slots_[n].address, slots_[n].userData});
  startSent_ = true;
  startSentAt_ = now;
  Broadcast(kStart, EncodeStart(start));
  Broadcast(kIdle, EncodeU32(config_.idlePeriod));
}

// Blocks wait in the writer's bucket until CloseTurn; those sent before the turns begin go out
// with the first one.
void ServerCore::OnWrite(int conn, Conn* c, const std::vector<uint8_t>& payload) {
  Write write;
  if (!DecodeWrite(payload, &write)) {
    Refuse(conn, kErrBadMessage, "bad block");
    return;
  }
  if (write.writer != c->number) {
    Refuse(conn, kErrWrongWriter, "a block under another player's number");
    return;
  }
  Slot& me = slots_[c->number];
  const uint32_t size = static_cast<uint32_t>(write.bytes.size());
  // Checked before anything is counted, so a refused block uses up no allowance. A block that
  // brings the total exactly to kMaxBytesPerWriterTurn still fits.
  if (me.turnBlocks >= kMaxBlocksPerWriterTurn || me.turnBytes + size > kMaxBytesPerWriterTurn) {
    Refuse(conn, kErrTurnFull, "too much in one turn");
    return;
  }
  ++me.turnBlocks;
  me.turnBytes += size;
  me.bucket.push_back(std::move(write.bytes));
}

void ServerCore::OnChecksum(int conn, Conn* c, const std::vector<uint8_t>& payload) {
  Checksum check;
  Slot& me = slots_[c->number];
  if (!startSent_ || !DecodeChecksum(payload, &check)) {
    Refuse(conn, kErrBadMessage, "bad sync record");
    return;
  }
  // Records come at most once per turn read, in order, never ahead of the
  // turns sent.
  if (check.tag < me.nextTag || check.tag > turnsClosed_) {
    Refuse(conn, kErrBadChecksum, "sync record out of turn");
    return;
  }
  me.nextTag = check.tag + 1;
  const uint32_t tag = check.tag;
  checks_[tag][c->number] = std::move(check);
  CompareReady();
}

// Settles each pending tag once no living player can still report it. With players 0 and 1 alive
// and tag 5 sent by 0 alone, it waits while player 1's nextTag is 5; if 1 then sends tag 6, tag 5
// is dropped with nothing to compare. Players who left are neither awaited nor compared.
void ServerCore::CompareReady() {
  for (auto it = checks_.begin(); it != checks_.end();) {
    bool complete = true;
    // A player who reported a later turn skipped this one.
    for (uint32_t n = 0; n < slotCount_; ++n)
      if (slots_[n].alive && !it->second[n] && slots_[n].nextTag <= it->first) complete = false;
    if (!complete) {
      ++it;
      continue;
    }
    int first = -1;
    // The lowest-numbered record is the reference for the others. After the first mismatch
    // oosSent_ stops all comparing, though finished tags are still erased.
    for (uint32_t n = 0; n < slotCount_ && !oosSent_; ++n) {
      if (!slots_[n].alive || !it->second[n]) continue;
      if (first < 0) {
        first = static_cast<int>(n);
        continue;
      }
      const Checksum& a = *it->second[first];
      const Checksum& b = *it->second[n];
      if (a.checksum == b.checksum && a.value == b.value && a.record == b.record) continue;
      OutOfSync oos;
      oos.tag = it->first;
      oos.firstPlayer = static_cast<uint8_t>(first);
      oos.secondPlayer = static_cast<uint8_t>(n);
      const size_t words = std::max(a.record.size(), b.record.size()) / 4;
      // Builds a mask with one bit per little-endian 32-bit word, hence the limit of 32; bytes
      // past the end of the shorter record count as zero. Two 8-byte records that differ in byte 5
      // alone give words = 2 and a mask of 2. The mask can be 0 when only the checksum or value
      // differs.
      for (size_t w = 0; w < words && w < 32; ++w) {
        uint32_t x = 0, y = 0;
        for (size_t k = 0; k < 4; ++k) {
          if (w * 4 + k < a.record.size()) x |= static_cast<uint32_t>(a.record[w * 4 + k]) << (8 * k);
          if (w * 4 + k < b.record.size()) y |= static_cast<uint32_t>(b.record[w * 4 + k]) << (8 * k);
        }
        if (x != y) oos.differingWords |= 1u << w;
      }
      oosSent_ = true;
      Broadcast(kOutOfSync, EncodeOutOfSync(oos));
    }
    it = checks_.erase(it);
  }
}

// Called on each ready and each departure, since losing the last unready player can also complete
// the set.
void ServerCore::TryStartTurns(uint32_t now) {
  if (!startSent_ || started_) return;
  bool anyone = false;
  for (uint32_t n = 0; n < slotCount_; ++n) {
    if (!slots_[n].alive) continue;
    anyone = true;
    if (!slots_[n].ready) return;
  }
  if (!anyone) return;
  started_ = true;
  nextClose_ = now + config_.idlePeriod;
  Broadcast(kAllReady, {});
}

void ServerCore::Disconnect(int conn, uint32_t now) {
  auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  const uint8_t number = it->second.number;
  conns_.erase(it);
  if (number == kNoPlayer) return;
  Slot& slot = slots_[number];
  // Must precede the calls below: the leaver is then skipped by Broadcast and no longer holds up
  // sync records or the start of turns. Blocks still in the open turn are lost with the bucket.
  slot.alive = false;
  slot.conn = -1;
  slot.bucket.clear();
  slot.turnBlocks = slot.turnBytes = 0;
  if (!startSent_) {
    // Still gathering: the place is free for the member to come back.
    slot.joined = false;
    // In a listed session the id must stay, because OnHello finds the member's slot by it.
    if (config_.members.empty()) slot.userId = 0;
    return;
  }
  Broadcast(kLeft, EncodeLeft(Left{number, slot.name}));
  CompareReady();
  TryStartTurns(now);
}

bool ServerCore::WindowAllows() const {
  // Nobody left to play: no more turns.
  bool anyone = false;
  for (uint32_t n = 0; n < slotCount_; ++n) {
    if (!slots_[n].alive) continue;
    anyone = true;
    // With a window of 32 and nextTag 0, turns 0 to 31 may close; the next waits until that
    // player's record for tag 0 raises nextTag to 1.
    if (turnsClosed_ >= slots_[n].nextTag + config_.turnWindow) return false;
  }
  return anyone;
}

// Does not test the window itself; callers ask WindowAllows first.
void ServerCore::CloseTurn() {
  Superpacket super;
  super.turn = turnsClosed_;
  for (uint32_t n = 0; n < slotCount_; ++n) {
    Slot& slot = slots_[n];
    for (std::vector<uint8_t>& bytes : slot.bucket) super.blocks.push_back(Block{static_cast<uint8_t>(n), std::move(bytes)});
    slot.bucket.clear();
    slot.turnBlocks = slot.turnBytes = 0;
  }
  // Raised after the turn is stamped, so the first turn is number 0.
  ++turnsClosed_;
  Broadcast(kSuper, EncodeSuper(super));
}

void ServerCore::Tick(uint32_t now) {
  // The unsigned difference survives a wrap of the clock. Players are only marked here; their
  // slots are freed when the caller reports Disconnect, which may then start the turns.
  if (startSent_ && !started_ && now - startSentAt_ >= config_.readyTimeout) {
    // Players who never became ready are dropped; the others go on.
    for (uint32_t n = 0; n < slotCount_; ++n)
      if (slots_[n].alive && !slots_[n].ready) conns_[slots_[n].conn].close = true;
  }
  if (!started_ || paused_) return;
  // The loop ends because each closed turn uses up window while no nextTag moves.
  if (config_.idlePeriod == 0) {
    // As fast as the slowest player reads.
    while (WindowAllows()) CloseTurn();
    return;
  }
  // A server that fell far behind (a stalled machine) does not burst the backlog.
  if (Until(nextClose_, now) > static_cast<int32_t>(config_.idlePeriod * 10)) nextClose_ = now;
  // Adding the period to the deadline, not to `now`, keeps late ticks from slowing the pace: with
  // period 100, a deadline of 1000 and now 1250, three turns close and the next is due at 1300.
  while (Until(nextClose_, now) >= 0 && WindowAllows()) {
    CloseTurn();
    nextClose_ += config_.idlePeriod;
  }
}

int32_t ServerCore::MsUntilDue(uint32_t now) const {
  // Wakes the caller regularly so that Tick notices the ready timeout.
  if (startSent_ && !started_) return 100;
  // A shut window opens only through a sync record or a departure, so there is no time to wait
  // for.
  if (!started_ || paused_ || !WindowAllows()) return -1;
  if (config_.idlePeriod == 0) return 0;
  const int32_t wait = Until(now, nextClose_);
  return wait < 0 ? 0 : wait;
}

}  // namespace twnet
