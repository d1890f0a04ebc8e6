// The player-to-player transport: small events (player information, chat
// lines, presence, entries) sent between machines as UDP datagrams, best
// effort, outside any session.
//
// Contract: main thread only. The transport owns its socket; events are plain
// values. A received event's address is where its datagram came from, never
// what the datagram says; an event is handed out only when it decodes whole,
// comes from an admitted peer (AdmitPeer) and, when it carries a sender id,
// that id is the one the peer was admitted with. Everything else is refused
// with a reason and counted, and what was already queued is kept. LOCAL:
// nothing here feeds game state (chat that travels in a game goes through
// the session as commands).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/netsocket.h"
#include "platform/twlog/tw_return.h"

// The transport's port before the settings' offset.
inline constexpr uint16_t kTransportPort = 2611;

enum TWTransportEventType : int32_t {
  kTransportPlayerInfo = 3005,      // sender id, name
  kTransportChat = 4224,            // sender id, chat kind, sender name, text length in bytes, wide text
  kTransportPresence = 4225,        // sender id
  kTransportEntryList = 4226,       // records of 8 bytes
  kTransportEntry = 4227,           // sender id, 4 x n bytes
  kTransportSessionPresence = 6019, // the session's 128-byte description
};

// Limits of what a datagram may carry.
inline constexpr uint32_t kTransportMaxName = 64;         // UTF-16 units
inline constexpr uint32_t kTransportMaxText = 1024;       // UTF-16 units, terminator included
inline constexpr uint32_t kTransportMaxEntryWords = 256;
inline constexpr uint32_t kTransportMaxEntryRecords = 128;
inline constexpr uint32_t kTransportSessionDescription = 128;
inline constexpr uint32_t kTransportMaxData = 4096;
inline constexpr uint32_t kTransportHeader = 14;  // magic, version, type, data length
inline constexpr uint32_t kTransportMaxDatagram = kTransportHeader + kTransportMaxData;

// A transport address: kind 4 is a 16-bit port and a host text with its
// terminating zero (length = text + 3); kind 5 with length 2 is this
// machine's own port; kind 6 (length 0) is no address.
struct TWTransportInfo {
  int32_t kind = 6;
  int32_t length = 0;
  uint8_t data[100] = {};
  uint16_t value = 0;

  // Kind 4 for a host text (cut to 96 characters) and port.
  static TWTransportInfo ForHost(const std::string& host, uint16_t port = kTransportPort);
  static TWTransportInfo OwnPort(uint16_t port = kTransportPort);
  static TWTransportInfo None() { return TWTransportInfo{}; }
  // Kind 4: its host text and port. False for other kinds and for a record
  // whose length or terminator does not hold.
  bool HostAndPort(std::string* host, uint16_t* port) const;
};

struct TWTransportEvent {
  int32_t type = 0;
  // Sending: where it goes. Received: where it came from (kind 4).
  TWTransportInfo address;
  std::vector<uint8_t> data;
};

// The events' contents, field by field (little-endian; texts are a 16-bit
// count of UTF-16 units and the units).
TWTransportEvent MakePlayerInfoEvent(uint32_t userId, const std::u16string& name);
// `text` is sent with its terminator: its length is characters x 2 + 2.
TWTransportEvent MakeChatEvent(uint32_t userId, uint32_t chatKind, const std::u16string& name,
                               const std::u16string& text);
TWTransportEvent MakePresenceEvent(uint32_t userId);
TWTransportEvent MakeEntryEvent(uint32_t userId, uint32_t count, const uint32_t* words);
TWTransportEvent MakeEntryListEvent(const std::vector<uint8_t>& records);
TWTransportEvent MakeSessionPresenceEvent(const uint8_t (&description)[kTransportSessionDescription]);

// Decoders: false (outputs unspecified) when the event is another type or its
// data does not decode whole within the limits above.
bool DecodePlayerInfoEvent(const TWTransportEvent& e, uint32_t* userId, std::u16string* name);
// `text` holds lengthBytes / 2 units, the terminator among them.
bool DecodeChatEvent(const TWTransportEvent& e, uint32_t* userId, uint32_t* chatKind, std::u16string* name,
                     std::u16string* text, uint32_t* lengthBytes);
bool DecodePresenceEvent(const TWTransportEvent& e, uint32_t* userId);
bool DecodeEntryEvent(const TWTransportEvent& e, uint32_t* userId, std::vector<uint32_t>* words);
bool DecodeEntryListEvent(const TWTransportEvent& e, std::vector<uint8_t>* records);
// The sender id an event names (3005, 4224, 4225, 4227); false for the others.
bool TransportEventSender(const TWTransportEvent& e, uint32_t* userId);

// One datagram: magic "VMTP", version, type, data length, data.
std::vector<uint8_t> EncodeTransportDatagram(const TWTransportEvent& e);
// The packet reader: true when the bytes are one whole datagram of a known
// type whose contents decode; the event's address is left as it was.
// `why` (optional) gets the reason of a refusal.
bool DecodeTransportDatagram(const uint8_t* bytes, size_t length, TWTransportEvent* out, std::string* why);

class TWPeerTransport {
 public:
  TWPeerTransport() = default;
  TWPeerTransport(const TWPeerTransport&) = delete;
  TWPeerTransport& operator=(const TWPeerTransport&) = delete;

  // Binds address:(2611 + portOffset) (empty or "0.0.0.0": every address).
  // This machine's own address is admitted with any id. False with the
  // reason when the port cannot be had; the transport is then disconnected.
  bool Open(const std::string& bindAddress, uint16_t portOffset, std::string* error);
  void Close();
  bool IsConnected() const { return socket_.Valid(); }
  uint16_t Port() const { return port_; }
  // The address text peers reach this machine at.
  const std::string& OwnHost() const { return ownHost_; }

  // Sends the event to its address: kind 4 to that host (its port plus the
  // offset), kind 5 to this machine's own port, kind 6 nowhere (the event is
  // dropped, TW_OK). TW_ERROR when disconnected, for a bad address record or
  // when the datagram cannot be sent.
  TW_RETURN Send(const TWTransportEvent& event);
  // The next admitted event (read from the socket as needed), or false.
  bool Receive(TWTransportEvent* out);

  // Events from `host` are taken; `userId` 0 takes any sender id from it,
  // otherwise events naming another id are refused.
  void AdmitPeer(const std::string& host, uint32_t userId);
  // Forgets every peer but this machine.
  void ForgetPeers();
  // The admitted peers' host texts (this machine's excluded), in admission order.
  std::vector<std::string> PeerHosts() const;

  uint32_t RefusedCount() const { return refused_; }
  const std::string& LastRefusal() const { return lastRefusal_; }

 private:
  struct Peer {
    std::string host;
    uint32_t userId = 0;
  };
  void Refuse(const std::string& why);
  bool Admitted(const std::string& host, const TWTransportEvent& e, std::string* why) const;

  twnet::Socket socket_;
  uint16_t port_ = 0;
  uint16_t portOffset_ = 0;
  std::string ownHost_;
  std::vector<Peer> peers_;
  uint32_t refused_ = 0;
  std::string lastRefusal_;
};
