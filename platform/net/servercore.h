// The message server's rules, apart from sockets and threads: who may join,
// how turns are framed, how sync records are compared.
//
// Contract: one thread at a time (the message server's thread, or a test or
// fuzz target); no locks. Everything a connection sends is outside input:
// a message that does not decode, names another writer, breaks a limit or
// comes from the wrong player is refused with an error message to its sender
// and has no other effect; a connection whose stream breaks is closed by the
// caller. The turn framing feeds every machine's game state: the blocks of
// a turn go out to every player in one order (writer number, then arrival),
// and empty turns are sent too.
//
// Times are millisecond tick counts compared by unsigned difference.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/netwire.h"

namespace twnet {

struct ServerConfig {
  struct Member {
    uint32_t userId = 0;
    std::u16string name;
  };
  // The expected members: member i plays as number i. Empty: the first
  // `playerCount` users to arrive, numbered in arrival order.
  std::vector<Member> members;
  uint32_t playerCount = 0;
  uint32_t hostUserId = 0;
  std::vector<uint8_t> sessionData;
  // Milliseconds between turns; 0 closes turns as fast as the window allows.
  uint32_t idlePeriod = 100;
  // How many turns the server may run ahead of the slowest player's
  // acknowledged (checksummed) turn.
  uint32_t turnWindow = 32;
  // Players not ready this long after the start are dropped.
  uint32_t readyTimeout = 60000;
};

// Error codes sent in error messages (the 2004 event's code).
enum ServerError : uint32_t {
  kErrNotMember = 1,
  kErrBadMessage = 2,
  kErrWrongWriter = 3,
  kErrTurnFull = 4,
  kErrNotAllowed = 5,
  kErrBadChecksum = 6,
  kErrSessionRunning = 7,
};

class ServerCore {
 public:
  ServerCore(ServerConfig config, uint32_t now);

  // A new connection; `address` is its far end (dotted IPv4, or empty).
  void Connect(int conn, const std::string& address = {});
  void Receive(int conn, uint8_t type, const std::vector<uint8_t>& payload, uint32_t now);
  // The connection is gone (closed by the peer, broken, or closed at our request).
  void Disconnect(int conn, uint32_t now);
  void Tick(uint32_t now);
  // Milliseconds until Tick has work, or -1 when only input can bring work.
  int32_t MsUntilDue(uint32_t now) const;

  // Bytes waiting to go to a connection; the caller sends and erases them.
  std::vector<uint8_t>* Outbox(int conn);
  // True when the connection should be closed once its outbox is sent.
  bool ShouldClose(int conn) const;

  bool StartSent() const { return startSent_; }
  bool Started() const { return started_; }
  uint32_t TurnsClosed() const { return turnsClosed_; }
  bool OutOfSyncSent() const { return oosSent_; }
  uint32_t RefusedCount() const { return refused_; }

 private:
  struct Conn {
    uint8_t number = kNoPlayer;
    bool close = false;
    std::string address;
    std::vector<uint8_t> out;
  };
  struct Slot {
    int conn = -1;
    bool joined = false;
    bool alive = false;
    bool ready = false;
    uint32_t userId = 0;
    std::u16string name;
    std::string address;
    std::vector<uint8_t> userData;
    uint32_t nextTag = 0;  // checksums acknowledged so far
    uint32_t turnBlocks = 0;
    uint32_t turnBytes = 0;
    std::vector<std::vector<uint8_t>> bucket;
  };

  void Send(int conn, uint8_t type, const std::vector<uint8_t>& payload);
  void Broadcast(uint8_t type, const std::vector<uint8_t>& payload);
  void Refuse(int conn, uint32_t code, const char* text);
  void OnHello(int conn, Conn* c, const std::vector<uint8_t>& payload, uint32_t now);
  void OnWrite(int conn, Conn* c, const std::vector<uint8_t>& payload);
  void OnChecksum(int conn, Conn* c, const std::vector<uint8_t>& payload);
  void TryStartTurns(uint32_t now);
  void CompareReady();
  bool WindowAllows() const;
  void CloseTurn();
  uint8_t HostNumber() const;

  ServerConfig config_;
  std::map<int, Conn> conns_;
  std::array<Slot, kMaxGamePlayers> slots_{};
  uint32_t slotCount_ = 0;
  bool startSent_ = false;
  bool started_ = false;
  bool paused_ = false;
  bool oosSent_ = false;
  uint32_t startSentAt_ = 0;
  uint32_t nextClose_ = 0;
  uint32_t turnsClosed_ = 0;
  uint32_t refused_ = 0;
  // Sync records by tag, one per player number.
  std::map<uint32_t, std::array<std::optional<Checksum>, kMaxGamePlayers>> checks_;
};

}  // namespace twnet
