/*
 * Builds typed events as little-endian byte payloads, wraps each in a checked header, and
 * exchanges them with other machines over UDP. The Make functions lay fields out in the order the
 * matching Decode functions read them, so each pair must change together. Sending runs from
 * address record to host and port, then encoding and the socket. Receiving decodes header and
 * contents first, then checks the source host and sender id against the peer list, and only then
 * hands the event out. Open must succeed before Send or Receive does any work, and hosts other
 * than this machine must be admitted before their events are taken.
 */
#include "platform/net/transport.h"

#include <algorithm>
#include <cstring>

#include "platform/net/netwire.h"

namespace {

// Written low byte first, so the datagram starts with the bytes 56 4D 54 50, which read as the
// text in order.
constexpr uint32_t kTransportMagic = 0x50544D56;  // "VMTP"
constexpr uint16_t kTransportVersion = 1;
// Datagrams read per Receive call at most, so a flood cannot hold the turn.
constexpr int kMaxReadsPerCall = 64;

// Longer text is cut, not refused: a 70-unit name with a limit of 64 is written as count 64 and
// its first 64 units. The limit has to fit the 16-bit count.
void PutText(twnet::ByteWriter* w, const std::u16string& text, uint32_t maxUnits) {
  const uint16_t n = static_cast<uint16_t>(std::min<size_t>(text.size(), maxUnits));
  w->U16(n);
  for (uint16_t i = 0; i < n; ++i) w->U16(static_cast<uint16_t>(text[i]));
}

// Unlike PutText, this refuses a count over the limit instead of cutting it, because the fields
// after the text could no longer be located.
bool GetText(twnet::ByteReader* r, std::u16string* text, uint32_t maxUnits) {
  uint16_t n = 0;
  if (!r->U16(&n) || n > maxUnits) return false;
  text->clear();
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t c = 0;
    if (!r->U16(&c)) return false;
    text->push_back(static_cast<char16_t>(c));
  }
  return true;
}

twnet::ByteReader ReaderOf(const TWTransportEvent& e) {
  return twnet::ByteReader(e.data.data(), static_cast<uint32_t>(e.data.size()));
}

// Takes the writer's buffer, so the writer is spent afterwards. The address keeps its default kind
// 6, and Send drops such an event with TW_OK until the caller sets a destination.
TWTransportEvent Made(int32_t type, twnet::ByteWriter* w) {
  TWTransportEvent e;
  e.type = type;
  e.data = std::move(w->Data());
  return e;
}

// A new event type must be added both here and in ContentsDecode, otherwise every received
// datagram of that type is refused.
bool KnownType(int32_t type) {
  switch (type) {
    case kTransportPlayerInfo:
    case kTransportChat:
    case kTransportPresence:
    case kTransportEntryList:
    case kTransportEntry:
    case kTransportSessionPresence:
      return true;
    default:
      return false;
  }
}

// Runs the same decoders the receivers use and throws the results away, so an event that leaves
// DecodeTransportDatagram will decode again for its consumer.
bool ContentsDecode(const TWTransportEvent& e) {
  uint32_t id = 0, kind = 0, length = 0;
  std::u16string name, text;
  std::vector<uint32_t> words;
  std::vector<uint8_t> records;
  switch (e.type) {
    case kTransportPlayerInfo:
      return DecodePlayerInfoEvent(e, &id, &name);
    case kTransportChat:
      return DecodeChatEvent(e, &id, &kind, &name, &text, &length);
    case kTransportPresence:
      return DecodePresenceEvent(e, &id);
    case kTransportEntry:
      return DecodeEntryEvent(e, &id, &words);
    case kTransportEntryList:
      return DecodeEntryListEvent(e, &records);
    case kTransportSessionPresence:
      return e.data.size() == kTransportSessionDescription;
    default:
      return false;
  }
}

}  // namespace

// The port goes low byte first, then the text and its zero. Port 2611 (0x0A33) with a
// nine-character host gives data 33 0A, the text, a zero at index 11, and length 12. An empty host
// gives length 3, which HostAndPort refuses.
TWTransportInfo TWTransportInfo::ForHost(const std::string& host, uint16_t port) {
  TWTransportInfo info;
  info.kind = 4;
  const size_t n = std::min<size_t>(host.size(), sizeof(info.data) - 4);
  info.data[0] = static_cast<uint8_t>(port);
  info.data[1] = static_cast<uint8_t>(port >> 8);
  std::memcpy(info.data + 2, host.data(), n);
  info.data[2 + n] = 0;
  info.length = static_cast<int32_t>(n + 3);
  info.value = port;
  return info;
}

TWTransportInfo TWTransportInfo::OwnPort(uint16_t port) {
  TWTransportInfo info;
  info.kind = 5;
  info.length = 2;
  info.data[0] = static_cast<uint8_t>(port);
  info.data[1] = static_cast<uint8_t>(port >> 8);
  info.value = port;
  return info;
}

bool TWTransportInfo::HostAndPort(std::string* host, uint16_t* port) const {
  // The shortest valid record is 4 bytes: two for the port, one character and the zero. The upper
  // bound keeps the terminator read below inside the array.
  if (kind != 4 || length < 4 || length > static_cast<int32_t>(sizeof(data))) return false;
  const size_t textLength = static_cast<size_t>(length) - 3;
  if (data[2 + textLength] != 0) return false;
  const char* text = reinterpret_cast<const char*>(data + 2);
  // A zero inside the text would make the host shorter than the recorded length claims, so the
  // record is refused.
  if (std::memchr(text, 0, textLength) != nullptr) return false;
  host->assign(text, textLength);
  *port = static_cast<uint16_t>(data[0] | (data[1] << 8));
  return true;
}

TWTransportEvent MakePlayerInfoEvent(uint32_t userId, const std::u16string& name) {
  twnet::ByteWriter w;
  w.U32(userId);
  PutText(&w, name, kTransportMaxName);
  return Made(kTransportPlayerInfo, &w);
}

TWTransportEvent MakeChatEvent(uint32_t userId, uint32_t chatKind, const std::u16string& name,
                               const std::u16string& text) {
  twnet::ByteWriter w;
  w.U32(userId);
  w.U32(chatKind);
  PutText(&w, name, kTransportMaxName);
  // One unit is kept back for the terminator: at most 1023 units are sent, giving 1023 x 2 + 2 =
  // 2048 bytes, exactly the most DecodeChatEvent accepts. A two-unit text has length 6.
  const size_t units = std::min<size_t>(text.size(), kTransportMaxText - 1);
  w.U32(static_cast<uint32_t>(units * 2 + 2));
  for (size_t i = 0; i < units; ++i) w.U16(static_cast<uint16_t>(text[i]));
  w.U16(0);
  return Made(kTransportChat, &w);
}

TWTransportEvent MakePresenceEvent(uint32_t userId) {
  twnet::ByteWriter w;
  w.U32(userId);
  return Made(kTransportPresence, &w);
}

TWTransportEvent MakeEntryEvent(uint32_t userId, uint32_t count, const uint32_t* words) {
  twnet::ByteWriter w;
  w.U32(userId);
  // A null array sends a valid entry with no words, whatever count was passed.
  if (words == nullptr) count = 0;
  count = std::min(count, kTransportMaxEntryWords);
  w.U32(count);
  for (uint32_t i = 0; i < count; ++i) w.U32(words[i]);
  return Made(kTransportEntry, &w);
}

TWTransportEvent MakeEntryListEvent(const std::vector<uint8_t>& records) {
  twnet::ByteWriter w;
  // Only whole records are sent: 20 bytes give 2 records, and the last 4 bytes are dropped.
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(records.size() / 8), kTransportMaxEntryRecords);
  w.U32(count);
  w.Bytes(records.data(), count * 8);
  return Made(kTransportEntryList, &w);
}

TWTransportEvent MakeSessionPresenceEvent(const uint8_t (&description)[kTransportSessionDescription]) {
  twnet::ByteWriter w;
  w.Bytes(description, kTransportSessionDescription);
  return Made(kTransportSessionPresence, &w);
}

bool DecodePlayerInfoEvent(const TWTransportEvent& e, uint32_t* userId, std::u16string* name) {
  if (e.type != kTransportPlayerInfo) return false;
  twnet::ByteReader r = ReaderOf(e);
  // The AtEnd test refuses leftover bytes, so a payload has to match its layout exactly.
  return r.U32(userId) && GetText(&r, name, kTransportMaxName) && r.AtEnd();
}

bool DecodeChatEvent(const TWTransportEvent& e, uint32_t* userId, uint32_t* chatKind, std::u16string* name,
                     std::u16string* text, uint32_t* lengthBytes) {
  if (e.type != kTransportChat) return false;
  twnet::ByteReader r = ReaderOf(e);
  if (!r.U32(userId) || !r.U32(chatKind) || !GetText(&r, name, kTransportMaxName) || !r.U32(lengthBytes)) return false;
  // The length comes from the sender: whole units, at least the terminator,
  // within the limit, and exactly what follows.
  if (*lengthBytes < 2 || *lengthBytes % 2 != 0 || *lengthBytes > kTransportMaxText * 2) return false;
  const uint8_t* bytes = nullptr;
  if (!r.Bytes(*lengthBytes, &bytes) || !r.AtEnd()) return false;
  text->clear();
  // The even length checked above keeps bytes[i + 1] in range on the last pass.
  for (uint32_t i = 0; i < *lengthBytes; i += 2) text->push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return true;
}

bool DecodePresenceEvent(const TWTransportEvent& e, uint32_t* userId) {
  if (e.type != kTransportPresence) return false;
  twnet::ByteReader r = ReaderOf(e);
  return r.U32(userId) && r.AtEnd();
}

bool DecodeEntryEvent(const TWTransportEvent& e, uint32_t* userId, std::vector<uint32_t>* words) {
  if (e.type != kTransportEntry) return false;
  twnet::ByteReader r = ReaderOf(e);
  uint32_t count = 0;
  if (!r.U32(userId) || !r.U32(&count) || count > kTransportMaxEntryWords) return false;
  words->clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t v = 0;
    if (!r.U32(&v)) return false;
    words->push_back(v);
  }
  return r.AtEnd();
}

bool DecodeEntryListEvent(const TWTransportEvent& e, std::vector<uint8_t>* records) {
  if (e.type != kTransportEntryList) return false;
  twnet::ByteReader r = ReaderOf(e);
  uint32_t count = 0;
  const uint8_t* bytes = nullptr;
  // The count is limited before it is multiplied, so count * 8 is at most 1024 and cannot wrap.
  if (!r.U32(&count) || count > kTransportMaxEntryRecords || !r.Bytes(count * 8, &bytes) || !r.AtEnd()) return false;
  records->assign(bytes, bytes + count * 8);
  return true;
}

// Works because these four layouts all begin with the sender id; the rest is not decoded. An entry
// list begins with its record count and a session presence with the description, so neither may be
// added here.
bool TransportEventSender(const TWTransportEvent& e, uint32_t* userId) {
  switch (e.type) {
    case kTransportPlayerInfo:
    case kTransportChat:
    case kTransportPresence:
    case kTransportEntry: {
      twnet::ByteReader r = ReaderOf(e);
      return r.U32(userId);
    }
    default:
      return false;
  }
}

std::vector<uint8_t> EncodeTransportDatagram(const TWTransportEvent& e) {
  twnet::ByteWriter w;
  w.U32(kTransportMagic);
  w.U16(kTransportVersion);
  w.U32(static_cast<uint32_t>(e.type));
  // The header states the cut length, so the datagram stays consistent. The Make functions never
  // reach this limit; their largest result, a full chat event, is 4 + 4 + 2 + 128 + 4 + 2048 =
  // 2190 bytes.
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(e.data.size(), kTransportMaxData));
  w.U32(n);
  w.Bytes(e.data.data(), n);
  return std::move(w.Data());
}

bool DecodeTransportDatagram(const uint8_t* bytes, size_t length, TWTransportEvent* out, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (bytes == nullptr || length < kTransportHeader) return refuse("a truncated datagram");
  if (length > kTransportMaxDatagram) return refuse("an oversized datagram");
  twnet::ByteReader r(bytes, static_cast<uint32_t>(length));
  uint32_t magic = 0, type = 0, dataLength = 0;
  uint16_t version = 0;
  // These four reads need no checks: they take 4 + 2 + 4 + 4 = 14 bytes, the header size already
  // required above.
  r.U32(&magic);
  r.U16(&version);
  r.U32(&type);
  r.U32(&dataLength);
  if (magic != kTransportMagic) return refuse("not a transport datagram");
  if (version != kTransportVersion) return refuse("another transport version");
  if (!KnownType(static_cast<int32_t>(type))) return refuse("an unknown event type");
  // A presence datagram of 18 bytes must state a data length of 4. The subtraction cannot wrap,
  // since shorter datagrams were refused first.
  if (dataLength != length - kTransportHeader) return refuse("a data length that is not the datagram's");
  TWTransportEvent e;
  e.type = static_cast<int32_t>(type);
  e.data.assign(bytes + kTransportHeader, bytes + length);
  if (!ContentsDecode(e)) return refuse("contents that do not decode");
  // The caller's address is carried over before the whole event is replaced. On a refusal `out` is
  // not touched at all.
  e.address = out->address;
  *out = std::move(e);
  return true;
}

bool TWPeerTransport::Open(const std::string& bindAddress, uint16_t portOffset, std::string* error) {
  // The old socket goes first, so reopening on the same port does not collide with it, and a
  // failure below leaves the transport disconnected.
  Close();
  // Added in 32 bits so that an overflow shows instead of wrapping; the largest offset that passes
  // is 62924.
  const uint32_t port = static_cast<uint32_t>(kTransportPort) + portOffset;
  if (port > 65535) {
    if (error != nullptr) *error = "the transport port is out of range";
    return false;
  }
  twnet::Socket socket;
  if (!twnet::OpenUdp(bindAddress, static_cast<uint16_t>(port), &socket, error)) return false;
  socket_ = std::move(socket);
  port_ = static_cast<uint16_t>(port);
  portOffset_ = portOffset;
  ownHost_ = bindAddress.empty() || bindAddress == "0.0.0.0" ? std::string("127.0.0.1") : bindAddress;
  return true;
}

// Admitted peers, the port offset and the refusal count survive, so a later Open carries on with
// the same peers.
void TWPeerTransport::Close() {
  socket_.Close();
  port_ = 0;
  ownHost_.clear();
}

TW_RETURN TWPeerTransport::Send(const TWTransportEvent& event) {
  if (!IsConnected()) return TW_ERROR;
  std::string host;
  uint16_t port = 0;
  switch (event.address.kind) {
    case 6:
      return TW_OK;
    case 5:
      // The port inside a kind 5 record is ignored; the port actually bound, offset included, is
      // used.
      host = ownHost_;
      port = port_;
      break;
    case 4: {
      uint16_t logical = 0;
      if (!event.address.HostAndPort(&host, &logical)) return TW_ERROR;
      // Records carry the port without the offset. With offset 10, a record for 2611 is sent to
      // 2621, so both machines need the same offset to reach each other.
      const uint32_t physical = static_cast<uint32_t>(logical) + portOffset_;
      if (physical > 65535) return TW_ERROR;
      port = static_cast<uint16_t>(physical);
      break;
    }
    default:
      return TW_ERROR;
  }
  const std::vector<uint8_t> bytes = EncodeTransportDatagram(event);
  return twnet::SendDatagram(socket_, host, port, bytes.data(), bytes.size()) ? TW_OK : TW_ERROR;
}

void TWPeerTransport::Refuse(const std::string& why) {
  ++refused_;
  lastRefusal_ = why;
}

bool TWPeerTransport::Admitted(const std::string& host, const TWTransportEvent& e, std::string* why) const {
  // This machine may send under any id (its announcements use made-up ones).
  if (host == ownHost_) return true;
  const Peer* peer = nullptr;
  for (const Peer& p : peers_)
    if (p.host == host) peer = &p;
  if (peer == nullptr) {
    *why = "an unknown sender " + host;
    return false;
  }
  uint32_t id = 0;
  // Only the low 29 bits are compared, as AdmitPeer stores them: an event naming 0x20000005
  // matches a peer admitted as 5. Types without a sender id pass on their host alone.
  if (peer->userId != 0 && TransportEventSender(e, &id) && (id & 0x1FFFFFFFu) != peer->userId) {
    *why = "a sender id that is not " + host + "'s";
    return false;
  }
  return true;
}

bool TWPeerTransport::Receive(TWTransportEvent* out) {
  if (!IsConnected()) return false;
  std::vector<uint8_t> bytes;
  // Refused datagrams are consumed and counted, and the loop moves on to the next. After 64
  // refusals in a row the result is false even if more are waiting; the next call continues from
  // there.
  for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
    std::string host;
    uint16_t port = 0;
    bool truncated = false;
    if (!twnet::ReceiveDatagram(socket_, kTransportMaxDatagram, &bytes, &host, &port, &truncated)) return false;
    if (truncated) {
      Refuse("an oversized datagram from " + host);
      continue;
    }
    TWTransportEvent e;
    std::string why;
    if (!DecodeTransportDatagram(bytes.data(), bytes.size(), &e, &why)) {
      Refuse(why + " from " + host);
      continue;
    }
    if (!Admitted(host, e, &why)) {
      Refuse(why);
      continue;
    }
    // The address gets the standard port, not the source port of the datagram. Send adds the
    // offset again, so a received address can be used directly for a reply.
    e.address = TWTransportInfo::ForHost(host);
    *out = std::move(e);
    return true;
  }
  return false;
}

void TWPeerTransport::AdmitPeer(const std::string& name, uint32_t userId) {
  // Datagrams name their source by number, so a host name is admitted as its address.
  const std::string host = twnet::ResolveIpv4(name);
  if (host.empty()) return;
  // Admitting a host again replaces its id and keeps its place, so the list holds each host once,
  // and Admitted finds at most one match.
  for (Peer& p : peers_)
    if (p.host == host) {
      p.userId = userId & 0x1FFFFFFFu;
      return;
    }
  peers_.push_back(Peer{host, userId & 0x1FFFFFFFu});
}

// This machine stays admitted because Admitted compares its host before it looks at the list.
void TWPeerTransport::ForgetPeers() { peers_.clear(); }

std::vector<std::string> TWPeerTransport::PeerHosts() const {
  std::vector<std::string> hosts;
  for (const Peer& p : peers_)
    if (p.host != ownHost_) hosts.push_back(p.host);
  return hosts;
}
