// The local-network lobby: every machine serves its own lobby with one
// default channel on TCP 2613 (plus the port offset), announces it to the
// machines it knows by UDP beacons on the same port, and connects to its own
// lobby or another machine's as a channel member.
//
// Wire: frames {u32 length, u8 type, payload} (netwire.h), fields one by one,
// little-endian. The server relays chat; it names the sender itself (the id
// and name the member joined with), so no member can speak for another.
//
// Contract: main thread; nothing here starts a thread: the owner calls
// Poll once a frame (the server's and the connection's) and takes events.
// Everything a peer sends is outside input: a frame that does not decode, a
// name that is empty or too long, an id or name already in the channel,
// chat before joining, chat too long or to a user who is not a member, or a
// boot from anyone but the lobby's owner is refused with an error frame to
// its sender and changes nothing. LOCAL: the lobby never feeds game state.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/netsocket.h"
#include "platform/net/netwire.h"

namespace twnet {

inline constexpr uint16_t kLobbyPort = 2613;
inline constexpr uint32_t kMaxLobbyMembers = 32;
// A member's name in UTF-16 units (the channel's records hold 127).
inline constexpr uint32_t kMaxLobbyName = 127;
// One chat text in bytes (an encoded 512-character wide text is 1,371).
inline constexpr uint32_t kMaxLobbyChat = 2048;
inline constexpr uint32_t kMaxLobbyFrame = kMaxLobbyChat + kMaxLobbyMembers * (8 + 2 * kMaxLobbyName) + 64;
// "Every member" as a chat target.
inline constexpr uint32_t kLobbyEveryone = 0xFFFFFFFFu;
inline constexpr uint32_t kLobbyBeaconMagic = 0x424C4D56;  // "VMLB"

enum LobbyWire : uint8_t {
  // Member to server.
  kLobbyJoin = 1,        // u32 user id, name
  kLobbyChat = 2,        // u32 target (a user id or kLobbyEveryone), u32 length, bytes
  kLobbyLeave = 3,       // nothing
  kLobbyBootOthers = 4,  // nothing: the owner puts everyone else out
  // Server to member.
  kLobbyMembers = 101,   // u32 count, then {u32 user id, name}; the owner last
  kLobbyMember = 102,    // u32 user id, name, u8 left
  kLobbyChatFrom = 103,  // u32 user id, name, u32 length, bytes
  kLobbyClosed = 104,    // nothing: the channel is gone
  kLobbyRefused = 105,   // u32 code, u16 length, text
};

enum LobbyRefusal : uint32_t {
  kLobbyErrBadMessage = 1,
  kLobbyErrNotJoined = 2,
  kLobbyErrDuplicate = 3,
  kLobbyErrFull = 4,
  kLobbyErrNotMember = 5,
  kLobbyErrNotOwner = 6,
  kLobbyErrBadName = 7,
};

// The lobby's rules apart from sockets (tests and fuzz targets drive it).
class LobbyServerCore {
 public:
  // `ownerId`: the user id of the machine that serves the lobby; only its
  // member may boot the others, and its departure closes the channel.
  explicit LobbyServerCore(uint32_t ownerId) : ownerId_(ownerId) {}

  void Connect(int conn);
  void Receive(int conn, uint8_t type, const std::vector<uint8_t>& payload);
  void Disconnect(int conn);
  std::vector<uint8_t>* Outbox(int conn);
  bool ShouldClose(int conn) const;
  uint32_t MemberCount() const;
  uint32_t RefusedCount() const { return refused_; }

 private:
  struct Conn {
    bool joined = false;
    bool close = false;
    uint32_t userId = 0;
    std::u16string name;
    uint64_t order = 0;
    std::vector<uint8_t> out;
  };
  void Send(Conn& c, uint8_t type, const std::vector<uint8_t>& payload);
  void Refuse(Conn& c, uint32_t code, const char* text);
  void AnnounceLeft(int conn, Conn& c);
  Conn* FindMember(uint32_t userId);

  uint32_t ownerId_;
  uint64_t nextOrder_ = 1;
  uint32_t refused_ = 0;
  std::map<int, Conn> conns_;
};

// A discovered lobby (the beacon's content and where it came from).
struct LobbyListing {
  std::u16string name;
  uint32_t players = 0;
  uint8_t started = 0;
  std::string address;
  uint16_t port = 0;
  uint32_t seenAt = 0;
};

// What a member's connection reports.
struct LobbyEvent {
  enum Type : uint16_t {
    kRemoteGone = 1000,
    kServerError = 2004,
    kConnected = 4000,
    kJoinOrLeave = 4002,
    kChat = 4004,
    kClosed = 4013,
    kListChanged = 4100,
  };
  uint16_t type = 0;
  uint32_t userId = 0;
  std::u16string name;
  bool left = false;
  std::vector<uint8_t> data;  // chat bytes
  uint32_t code = 0;
  std::string text;
};

// One member's connection to a lobby's channel.
class LobbyConnection {
 public:
  // Connects from `bindAddress` (empty: any) and joins the channel with the
  // id and name; false when the lobby cannot be reached in timeoutMs.
  bool Open(const std::string& bindAddress, const std::string& address, uint16_t port, uint32_t userId,
            const std::u16string& name, uint32_t timeoutMs);
  // Closes the socket and drops the events not yet taken. A close by the
  // lobby (its close frame, a lost connection) keeps them: IsOpen is false
  // while the events read with the close are still queued.
  void Close();
  bool IsOpen() const { return socket_.Valid(); }
  // Sends and reads what it can; the frames read become events.
  void Poll();
  // Waits up to timeoutMs for an event of the type (polling); true when one is
  // queued (it stays queued).
  bool RawPeek(uint16_t type, uint32_t timeoutMs);
  bool Chat(uint32_t target, const uint8_t* bytes, uint32_t length);
  void Leave();
  void BootOthers();
  std::deque<LobbyEvent>& Events() { return events_; }
  // The channel's members as last listed plus joins and leaves since (the
  // owner last).
  const std::vector<std::pair<uint32_t, std::u16string>>& Members() const { return members_; }
  // Feeds bytes as if they came from the lobby (tests and fuzz targets).
  void Feed(const uint8_t* data, uint32_t length);

 private:
  void Handle(uint8_t type, const std::vector<uint8_t>& payload);
  void Lost(const char* why);
  void Queue(uint8_t type, const std::vector<uint8_t>& payload);

  Socket socket_;
  FrameReader reader_{kMaxLobbyFrame};
  std::vector<uint8_t> out_;
  std::deque<LobbyEvent> events_;
  std::vector<std::pair<uint32_t, std::u16string>> members_;
  bool lostReported_ = false;
};

// A machine's own lobby: the server of its channel and the discovery of the
// other machines' lobbies.
class LocalLobby {
 public:
  ~LocalLobby();
  // Listens on bindAddress:port (TCP) and opens the beacon socket on the same
  // port (UDP). `peers` are the addresses beacons go to (the machines known
  // on the network; loopback tests name 127.0.0.N). False with the reason.
  bool Open(const std::string& bindAddress, uint16_t port, uint32_t ownerId, const std::u16string& internalName,
            const std::vector<std::string>& peers, std::string* error);
  void Close();
  bool IsOpen() const { return listener_.Valid(); }
  // Accepts, relays, sends a beacon every second and reads the others'.
  // `now` is a millisecond tick. True when the list of lobbies changed.
  bool Poll(uint32_t now);
  void SetStarted(bool started) { started_ = started; }
  const std::u16string& InternalName() const { return name_; }
  const std::vector<LobbyListing>& Listings() const { return listings_; }
  uint32_t MemberCount() const { return core_ ? core_->MemberCount() : 0; }
  const LobbyServerCore* Core() const { return core_.get(); }
  const std::string& Address() const { return bind_; }
  uint16_t Port() const { return port_; }

 private:
  struct Client {
    Socket socket;
    FrameReader reader{kMaxLobbyFrame};
  };
  std::unique_ptr<LobbyServerCore> core_;
  Socket listener_;
  Socket beacon_;
  std::map<int, Client> clients_;
  int nextConn_ = 1;
  std::u16string name_;
  std::string bind_;
  uint16_t port_ = 0;
  std::vector<std::string> peers_;
  std::vector<LobbyListing> listings_;
  uint32_t lastBeacon_ = 0;
  bool beaconSent_ = false;
  bool started_ = false;
};

// Beacon bodies (pure; any thread).
std::vector<uint8_t> EncodeLobbyBeacon(const std::u16string& name, uint32_t players, uint8_t started, uint16_t port);
bool DecodeLobbyBeacon(const std::vector<uint8_t>& bytes, std::u16string* name, uint32_t* players, uint8_t* started,
                       uint16_t* port);

}  // namespace twnet
