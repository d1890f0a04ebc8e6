/*
 * Runs a chat channel over TCP, with both its server and client ends, and finds other lobbies by
 * UDP beacons. LobbyServerCore holds the channel's rules without touching sockets: Receive takes
 * one decoded frame and appends answers to each connection's outbox. LocalLobby owns the sockets,
 * and its Poll moves bytes between them and the core, drops finished connections, and sends and
 * collects beacons. LobbyConnection is the client: its Poll feeds received frames to Handle, which
 * updates the member list and queues events. Nothing advances on either side unless its owner
 * keeps calling in.
 */
#include "platform/net/lanlobby.h"

#include <algorithm>
#include <cstring>

#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace twnet {

namespace {

constexpr uint32_t kBeaconPeriodMs = 1000;
// A lobby whose beacon has not come for this long is gone from the list.
constexpr uint32_t kListingLifetimeMs = 3500;
// The fixed fields take 4 + 4 + 1 + 2 = 11 of the 16 bytes, and each UTF-16 character takes two
// more. A longer datagram cannot be a valid beacon.
constexpr uint32_t kMaxBeacon = 16 + 2 * kMaxLobbyName;
// Bytes a member may leave unsent before it counts as gone.
constexpr size_t kMaxUnsent = 1u << 20;

// Both ends apply this rule: the server to joins, the client to member records, and the beacon
// decoder to lobby names.
bool ValidName(const std::u16string& name) {
  if (name.empty() || name.size() > kMaxLobbyName) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == 0; });
}

// One record serves both joining (left 0) and leaving (left 1); LobbyConnection::Handle reads the
// fields in this order.
std::vector<uint8_t> MemberBody(uint32_t userId, const std::u16string& name, uint8_t left) {
  ByteWriter w;
  w.U32(userId);
  w.Name(name);
  w.U8(left);
  return std::move(w.Data());
}

LobbyEvent EventOf(uint16_t type) {
  LobbyEvent e;
  e.type = type;
  return e;
}

}  // namespace

// ---------------------------------------------------------------- server core

void LobbyServerCore::Connect(int conn) { conns_[conn] = Conn{}; }

// Only appends to the outbox; the bytes go out when LocalLobby::Poll flushes it.
void LobbyServerCore::Send(Conn& c, uint8_t type, const std::vector<uint8_t>& payload) {
  const std::vector<uint8_t> frame = Frame(type, payload);
  c.out.insert(c.out.end(), frame.begin(), frame.end());
}

// The connection stays open and its state is unchanged, so a client refused for a duplicate name
// can send another join.
void LobbyServerCore::Refuse(Conn& c, uint32_t code, const char* text) {
  ++refused_;
  ByteWriter w;
  w.U32(code);
  const uint16_t n = static_cast<uint16_t>(std::strlen(text));
  w.U16(n);
  w.Bytes(text, n);
  Send(c, kLobbyRefused, w.Data());
}

// Closing connections do not count as members here or in the join checks, so an id can be used
// again while its old connection is still draining.
LobbyServerCore::Conn* LobbyServerCore::FindMember(uint32_t userId) {
  for (auto& [id, c] : conns_)
    if (c.joined && !c.close && c.userId == userId) return &c;
  return nullptr;
}

uint32_t LobbyServerCore::MemberCount() const {
  uint32_t n = 0;
  for (const auto& [id, c] : conns_) n += c.joined && !c.close ? 1u : 0u;
  return n;
}

void LobbyServerCore::Receive(int conn, uint8_t type, const std::vector<uint8_t>& payload) {
  auto it = conns_.find(conn);
  if (it == conns_.end() || it->second.close) return;
  Conn& c = it->second;
  ByteReader r(payload.data(), static_cast<uint32_t>(payload.size()));
  switch (type) {
    case kLobbyJoin: {
      uint32_t userId = 0;
      std::u16string name;
      if (c.joined) return Refuse(c, kLobbyErrBadMessage, "already joined");
      if (!r.U32(&userId) || !r.Name(&name, kMaxLobbyName) || !r.AtEnd())
        return Refuse(c, kLobbyErrBadMessage, "join does not decode");
      // kLobbyEveryone is the chat target for the whole channel, so a user with that id could
      // never be addressed alone.
      if (!ValidName(name) || userId == 0 || userId == kLobbyEveryone)
        return Refuse(c, kLobbyErrBadName, "empty or bad name or id");
      for (const auto& [otherId, other] : conns_)
        if (other.joined && !other.close && (other.userId == userId || other.name == name))
          return Refuse(c, kLobbyErrDuplicate, "id or name already in the channel");
      if (MemberCount() >= kMaxLobbyMembers) return Refuse(c, kLobbyErrFull, "channel full");
      c.joined = true;
      c.userId = userId;
      c.name = std::move(name);
      c.order = nextOrder_++;
      // The joiner's list: in joining order, the owner last.
      std::vector<const Conn*> list;
      for (const auto& [otherId, other] : conns_)
        if (other.joined && !other.close) list.push_back(&other);
      // Joining order alone would put an owner who joined first at the front: with the owner first
      // and A and B after, the list sent is A, B, owner.
      std::stable_sort(list.begin(), list.end(), [this](const Conn* a, const Conn* b) {
        const bool ao = a->userId == ownerId_, bo = b->userId == ownerId_;
        if (ao != bo) return bo;
        return a->order < b->order;
      });
      ByteWriter w;
      w.U32(static_cast<uint32_t>(list.size()));
      for (const Conn* m : list) {
        w.U32(m->userId);
        w.Name(m->name);
      }
      // The list goes out before the member record below, which the joiner receives too. Its
      // client then finds itself already listed and does not add itself twice, but still gets the
      // join event.
      Send(c, kLobbyMembers, w.Data());
      const std::vector<uint8_t> body = MemberBody(c.userId, c.name, 0);
      for (auto& [otherId, other] : conns_)
        if (other.joined && !other.close) Send(other, kLobbyMember, body);
      return;
    }
    case kLobbyChat: {
      uint32_t target = 0, length = 0;
      const uint8_t* bytes = nullptr;
      if (!c.joined) return Refuse(c, kLobbyErrNotJoined, "chat before joining");
      if (!r.U32(&target) || !r.U32(&length) || length > kMaxLobbyChat || !r.Bytes(length, &bytes) || !r.AtEnd())
        return Refuse(c, kLobbyErrBadMessage, "chat does not decode");
      Conn* to = nullptr;
      // `to` stays null only for a chat to everyone; an unknown id or the sender's own is refused.
      if (target != kLobbyEveryone && ((to = FindMember(target)) == nullptr || to == &c))
        return Refuse(c, kLobbyErrNotMember, "chat to a user not in the channel");
      ByteWriter w;
      w.U32(c.userId);
      w.Name(c.name);
      w.U32(length);
      w.Bytes(bytes, length);
      if (to != nullptr) {
        Send(*to, kLobbyChatFrom, w.Data());
      } else {
        for (auto& [otherId, other] : conns_)
          if (&other != &c && other.joined && !other.close) Send(other, kLobbyChatFrom, w.Data());
      }
      return;
    }
    // Also accepted from a connection that never joined: AnnounceLeft then does nothing and the
    // connection just closes.
    case kLobbyLeave:
      if (!r.AtEnd()) return Refuse(c, kLobbyErrBadMessage, "leave does not decode");
      AnnounceLeft(conn, c);
      c.close = true;
      return;
    case kLobbyBootOthers:
      if (!r.AtEnd()) return Refuse(c, kLobbyErrBadMessage, "boot does not decode");
      if (!c.joined || c.userId != ownerId_) return Refuse(c, kLobbyErrNotOwner, "only the lobby's owner boots");
      // Connections that have not joined are closed too, but without member records, since nobody
      // was told of them. The owner stays joined and gets a leave record for each member removed.
      for (auto& [otherId, other] : conns_) {
        if (&other == &c || other.close) continue;
        // The others see the owner go, then the channel close.
        if (other.joined) Send(other, kLobbyMember, MemberBody(c.userId, c.name, 1));
        Send(other, kLobbyClosed, {});
        if (other.joined) Send(c, kLobbyMember, MemberBody(other.userId, other.name, 1));
        // Cleared only after the sends above, which depend on it. With joined false, the later
        // Disconnect announces nothing more.
        other.joined = false;
        other.close = true;
      }
      return;
    default:
      return Refuse(c, kLobbyErrBadMessage, "unknown message");
  }
}

void LobbyServerCore::AnnounceLeft(int conn, Conn& c) {
  if (!c.joined) return;
  // Clearing this first makes the announcement happen once: a kLobbyLeave followed by Disconnect
  // tells the others a single time.
  c.joined = false;
  const std::vector<uint8_t> body = MemberBody(c.userId, c.name, 1);
  const bool owner = c.userId == ownerId_;
  for (auto& [otherId, other] : conns_) {
    if (otherId == conn || !other.joined || other.close) continue;
    Send(other, kLobbyMember, body);
    // The owner's channel goes with it.
    if (owner) {
      Send(other, kLobbyClosed, {});
      other.joined = false;
      other.close = true;
    }
  }
}

void LobbyServerCore::Disconnect(int conn) {
  auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  // Must come before the erase, because it still reads the connection's name and id.
  AnnounceLeft(conn, it->second);
  conns_.erase(it);
}

std::vector<uint8_t>* LobbyServerCore::Outbox(int conn) {
  auto it = conns_.find(conn);
  return it == conns_.end() ? nullptr : &it->second.out;
}

bool LobbyServerCore::ShouldClose(int conn) const {
  auto it = conns_.find(conn);
  // An unknown connection counts as closing, which ends the frame loop in LocalLobby::Poll.
  return it == conns_.end() || it->second.close;
}

// ---------------------------------------------------------------- beacons

std::vector<uint8_t> EncodeLobbyBeacon(const std::u16string& name, uint32_t players, uint8_t started, uint16_t port) {
  ByteWriter w;
  w.U32(kLobbyBeaconMagic);
  w.Name(name.substr(0, kMaxLobbyName));
  w.U32(players);
  w.U8(started);
  w.U16(port);
  return std::move(w.Data());
}

bool DecodeLobbyBeacon(const std::vector<uint8_t>& bytes, std::u16string* name, uint32_t* players, uint8_t* started,
                       uint16_t* port) {
  ByteReader r(bytes.data(), static_cast<uint32_t>(bytes.size()));
  uint32_t magic = 0;
  // The tests run in wire order and stop at the first failure, so outputs may be partly written
  // when this returns false. Bytes left over after the port also fail it.
  return r.U32(&magic) && magic == kLobbyBeaconMagic && r.Name(name, kMaxLobbyName) && ValidName(*name) &&
         r.U32(players) && *players <= kMaxLobbyMembers && r.U8(started) && *started <= 1 && r.U16(port) &&
         *port != 0 && r.AtEnd();
}

// ---------------------------------------------------------------- connection

bool LobbyConnection::Open(const std::string& bindAddress, const std::string& address, uint16_t port,
                           uint32_t userId, const std::u16string& name, uint32_t timeoutMs) {
  // Starts from a clean state, so an earlier connection's half-read frame or unsent bytes cannot
  // mix with the new stream.
  Close();
  if (!ConnectTcp(bindAddress, address, port, timeoutMs, &socket_)) return false;
  ByteWriter w;
  w.U32(userId);
  w.Name(name.substr(0, kMaxLobbyName));
  Queue(kLobbyJoin, w.Data());
  // Queued before Poll so that it precedes any event the server's answer causes. A true result
  // means the socket is still open, not that the join was accepted; a refusal arrives later as
  // kServerError.
  events_.push_back(EventOf(LobbyEvent::kConnected));
  Poll();
  return socket_.Valid();
}

void LobbyConnection::Close() {
  socket_.Close();
  reader_ = FrameReader(kMaxLobbyFrame);
  out_.clear();
  // A closed connection's unread events are not the next connection's.
  events_.clear();
  members_.clear();
  lostReported_ = false;
}

void LobbyConnection::Queue(uint8_t type, const std::vector<uint8_t>& payload) {
  const std::vector<uint8_t> frame = Frame(type, payload);
  out_.insert(out_.end(), frame.begin(), frame.end());
}

// Several failures on one connection give a single kRemoteGone event. An orderly kLobbyClosed or
// Leave sets lostReported_ as well, so it is not followed by a loss.
void LobbyConnection::Lost(const char* why) {
  socket_.Close();
  if (lostReported_) return;
  lostReported_ = true;
  LobbyEvent e = EventOf(LobbyEvent::kRemoteGone);
  e.text = why;
  events_.push_back(std::move(e));
}

void LobbyConnection::Poll() {
  if (!socket_.Valid()) return;
  std::vector<uint8_t> in;
  const bool open = ReceiveSome(socket_, &in, 1u << 20);
  // Received bytes are handled before `open` is looked at, so a kLobbyClosed that arrives together
  // with the end of the stream is reported as a close and not as a loss.
  Feed(in.data(), static_cast<uint32_t>(in.size()));
  // Handle may have closed the socket during Feed.
  if (!socket_.Valid()) return;
  if (!open) return Lost("the lobby closed the connection");
  if (!out_.empty() && !SendSome(socket_, &out_)) return Lost("the connection failed");
  if (out_.size() > kMaxUnsent) Lost("the lobby does not read");
}

void LobbyConnection::Feed(const uint8_t* data, uint32_t length) {
  reader_.Append(data, length);
  uint8_t type = 0;
  std::vector<uint8_t> payload;
  while (reader_.Next(&type, &payload)) Handle(type, payload);
  if (reader_.Broken()) Lost("the lobby sent a frame that breaks the stream");
}

void LobbyConnection::Handle(uint8_t type, const std::vector<uint8_t>& payload) {
  ByteReader r(payload.data(), static_cast<uint32_t>(payload.size()));
  LobbyEvent e;
  switch (type) {
    case kLobbyMembers: {
      uint32_t count = 0;
      if (!r.U32(&count) || count > kMaxLobbyMembers) return Lost("bad member list");
      // Built aside and moved into members_ only once everything decodes, so a bad list leaves the
      // old one in place.
      std::vector<std::pair<uint32_t, std::u16string>> list;
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        std::u16string name;
        if (!r.U32(&id) || !r.Name(&name, kMaxLobbyName) || !ValidName(name)) return Lost("bad member list");
        list.emplace_back(id, std::move(name));
      }
      if (!r.AtEnd()) return Lost("bad member list");
      members_ = std::move(list);
      return;
    }
    case kLobbyMember: {
      uint8_t left = 0;
      if (!r.U32(&e.userId) || !r.Name(&e.name, kMaxLobbyName) || !ValidName(e.name) || !r.U8(&left) || left > 1 ||
          !r.AtEnd())
        return Lost("bad member record");
      e.type = LobbyEvent::kJoinOrLeave;
      e.left = left != 0;
      auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.first == e.userId; });
      if (e.left && it != members_.end()) members_.erase(it);
      // A newcomer joins before the owner, who stays last.
      if (!e.left && it == members_.end()) members_.insert(members_.empty() ? members_.end() : members_.end() - 1,
                                                           {e.userId, e.name});
      // Queued even when the list did not change, as with the joiner's own record.
      events_.push_back(std::move(e));
      return;
    }
    case kLobbyChatFrom: {
      uint32_t length = 0;
      const uint8_t* bytes = nullptr;
      if (!r.U32(&e.userId) || !r.Name(&e.name, kMaxLobbyName) || !r.U32(&length) || length > kMaxLobbyChat ||
          !r.Bytes(length, &bytes) || !r.AtEnd())
        return Lost("bad chat");
      e.type = LobbyEvent::kChat;
      e.data.assign(bytes, bytes + length);
      events_.push_back(std::move(e));
      return;
    }
    // The socket closes at once, but events already queued stay readable until Close or the next
    // Open.
    case kLobbyClosed:
      if (!r.AtEnd()) return Lost("bad close");
      events_.push_back(EventOf(LobbyEvent::kClosed));
      socket_.Close();
      lostReported_ = true;
      return;
    case kLobbyRefused: {
      uint16_t n = 0;
      const uint8_t* text = nullptr;
      if (!r.U32(&e.code) || !r.U16(&n) || !r.Bytes(n, &text) || !r.AtEnd()) return Lost("bad refusal");
      e.type = LobbyEvent::kServerError;
      e.text.assign(reinterpret_cast<const char*>(text), n);
      events_.push_back(std::move(e));
      return;
    }
    default:
      return Lost("unknown lobby message");
  }
}

// Waits until an event of this type is queued and leaves it there for the normal reader. It polls
// at least once, even with a zero time-out, and an event already waiting succeeds at once.
bool LobbyConnection::RawPeek(uint16_t type, uint32_t timeoutMs) {
  const uint32_t start = platform::GetTickCount();
  for (;;) {
    Poll();
    for (const LobbyEvent& e : events_)
      if (e.type == type) return true;
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero.
    if (!socket_.Valid() || platform::GetTickCount() - start >= timeoutMs) return false;
    std::vector<PollEntry> entries{PollEntry{socket_.Fd(), !out_.empty()}};
    PollSockets(&entries, 20);
  }
}

// True means the chat was queued on an open socket, not that it was delivered: a failure in this
// Poll shows up as an event, as does a refusal by the server.
bool LobbyConnection::Chat(uint32_t target, const uint8_t* bytes, uint32_t length) {
  if (!socket_.Valid() || length > kMaxLobbyChat) return false;
  ByteWriter w;
  w.U32(target);
  w.U32(length);
  w.Bytes(bytes, length);
  Queue(kLobbyChat, w.Data());
  Poll();
  return true;
}

void LobbyConnection::Leave() {
  if (!socket_.Valid()) return;
  Queue(kLobbyLeave, {});
  // The leave goes out before the socket closes (a short wait at most).
  for (int i = 0; i < 50 && !out_.empty() && socket_.Valid(); ++i) {
    if (!SendSome(socket_, &out_)) break;
    if (!out_.empty()) platform::Sleep(2);
  }
  socket_.Close();
  lostReported_ = true;
  // Unlike Close, this keeps the unread events.
  members_.clear();
}

// Ownership is not checked here; the server refuses anyone else with kLobbyErrNotOwner.
void LobbyConnection::BootOthers() {
  if (!socket_.Valid()) return;
  Queue(kLobbyBootOthers, {});
  Poll();
}

// ---------------------------------------------------------------- own lobby

LocalLobby::~LocalLobby() { Close(); }

bool LocalLobby::Open(const std::string& bindAddress, uint16_t port, uint32_t ownerId,
                      const std::u16string& internalName, const std::vector<std::string>& peers,
                      std::string* error) {
  Close();
  if (!ListenTcp(bindAddress, port, &listener_, error)) return false;
  // TCP and UDP have separate port spaces, so both sockets can use the same number. If this one
  // fails, the listener is closed again and nothing stays half open.
  if (!OpenUdp(bindAddress, port, &beacon_, error)) {
    listener_.Close();
    return false;
  }
  core_ = std::make_unique<LobbyServerCore>(ownerId);
  name_ = internalName.substr(0, kMaxLobbyName);
  bind_ = bindAddress.empty() ? "0.0.0.0" : bindAddress;
  port_ = port;
  peers_ = peers;
  listings_.clear();
  // Makes the first Poll send a beacon at once instead of waiting a period.
  beaconSent_ = false;
  return true;
}

// Clients are dropped immediately; frames still in their outboxes are not sent.
void LocalLobby::Close() {
  clients_.clear();
  listener_.Close();
  beacon_.Close();
  core_.reset();
  listings_.clear();
}

// Returns whether the list of other lobbies changed, not whether the lobby is healthy; with no
// listener it does nothing and returns false.
bool LocalLobby::Poll(uint32_t now) {
  if (!listener_.Valid()) return false;
  for (;;) {
    Socket s = AcceptTcp(listener_);
    if (!s.Valid()) break;
    const int conn = nextConn_++;
    core_->Connect(conn);
    clients_[conn].socket = std::move(s);
  }
  // Collected first and removed after the loop, because erasing from clients_ while iterating over
  // it would invalidate the iterator.
  std::vector<int> gone;
  for (auto& [conn, client] : clients_) {
    std::vector<uint8_t> in;
    const bool open = ReceiveSome(client.socket, &in, 1u << 20);
    client.reader.Append(in.data(), static_cast<uint32_t>(in.size()));
    uint8_t type = 0;
    std::vector<uint8_t> payload;
    while (!core_->ShouldClose(conn) && client.reader.Next(&type, &payload)) core_->Receive(conn, type, payload);
    std::vector<uint8_t>* out = core_->Outbox(conn);
    bool ok = open && !client.reader.Broken();
    if (out != nullptr && !out->empty() && !SendSome(client.socket, out)) ok = false;
    if (out != nullptr && out->size() > kMaxUnsent) ok = false;
    // A closing connection is kept until its outbox is empty, so a booted member still receives
    // its kLobbyClosed. A failed one goes at once.
    if (!ok || (core_->ShouldClose(conn) && (out == nullptr || out->empty()))) gone.push_back(conn);
  }
  for (int conn : gone) {
    // When the owner drops out, this marks the other members closing; their last frames are sent
    // below and a later Poll removes them.
    core_->Disconnect(conn);
    clients_.erase(conn);
  }
  // Disconnects may have queued frames for the others.
  for (auto& [conn, client] : clients_) {
    std::vector<uint8_t>* out = core_->Outbox(conn);
    if (out != nullptr && !out->empty()) SendSome(client.socket, out);
  }

  bool changed = false;
  // The flag covers the first beacon, when lastBeacon_ says nothing yet; the unsigned difference
  // also holds when the clock wraps.
  if (!beaconSent_ || now - lastBeacon_ >= kBeaconPeriodMs) {
    beaconSent_ = true;
    lastBeacon_ = now;
    const std::vector<uint8_t> beacon = EncodeLobbyBeacon(name_, core_->MemberCount(), started_ ? 1 : 0, port_);
    for (const std::string& peer : peers_)
      if (peer != bind_) SendDatagram(beacon_, peer, port_, beacon.data(), beacon.size());
  }
  std::vector<uint8_t> bytes;
  std::string host;
  uint16_t fromPort = 0;
  bool truncated = false;
  // Empties the socket of waiting beacons; bad or oversized ones are skipped without ending the
  // loop.
  while (ReceiveDatagram(beacon_, kMaxBeacon, &bytes, &host, &fromPort, &truncated)) {
    LobbyListing l;
    if (truncated || !DecodeLobbyBeacon(bytes, &l.name, &l.players, &l.started, &l.port)) continue;
    // The address is taken from the datagram's sender, while the port is the one the beacon names.
    l.address = host;
    l.seenAt = now;
    // Address and port identify a lobby, so a renamed one updates its entry instead of appearing
    // twice.
    auto it = std::find_if(listings_.begin(), listings_.end(),
                           [&](const LobbyListing& o) { return o.address == l.address && o.port == l.port; });
    if (it == listings_.end()) {
      listings_.push_back(std::move(l));
      changed = true;
    } else {
      // Compared before the entry is overwritten. A beacon that only renews seenAt is not a
      // change.
      changed |= it->name != l.name || it->players != l.players || it->started != l.started;
      *it = std::move(l);
    }
  }
  const size_t before = listings_.size();
  // An entry last seen at 1000 stays at 4500 and goes at 4501, so with one beacon a second, two in
  // a row may be lost.
  std::erase_if(listings_, [&](const LobbyListing& l) { return now - l.seenAt > kListingLifetimeMs; });
  return changed || listings_.size() != before;
}

}  // namespace twnet
