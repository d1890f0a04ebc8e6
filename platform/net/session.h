// The multiplayer library's session services as the game calls them: the
// net base with its user and session, the single-player (local) session and
// its loop-back of command packets.
//
// Contract: main (game) thread only; no locks. The net base owns its user,
// connection and session; pointers handed out stay valid until the next
// TWNetBase::Reset or OpenLocalSession. What a session hands back feeds game
// state: every block written during a turn's frame comes back, in write
// order and with the writer's player number, as one data block of the next
// turn's superpacket; nothing is dropped or reordered. The user, its name and
// the session's local state are local-only.
//
// This slice has the single-player session only: no transports, lobbies or
// network peers.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/twlog/tw_return.h"

// The largest block a session carries (a command packet is at most 256 bytes).
inline constexpr uint32_t kSessionMaxBlock = 4096;
// Blocks written and not yet read; a writer that outruns the turns this far
// is refused rather than growing without bound.
inline constexpr uint32_t kSessionMaxPending = 4096;
// The player data block a session carries for each player (symbol, drawing, picture).
inline constexpr uint32_t kSessionUserDataSize = 2088;

class TWNetUser {
 public:
  // TW_OK once logged in; TW_ERROR for an empty name. Local login: any
  // non-empty name, no password check, no transport.
  TW_RETURN Login(const std::u16string& name, const std::u16string& password);
  void Logout();
  bool IsLoggedIn() const { return loggedIn_; }
  // Only the low 29 bits identify a user.
  uint32_t GetId() const { return id_; }
  const std::u16string& GetName() const { return name_; }

 private:
  bool loggedIn_ = false;
  uint32_t id_ = 0;
  std::u16string name_;
};

class TWSession {
 public:
  // A single-player session for the user: one game player, number 0.
  explicit TWSession(const TWNetUser& user);

  // Sends the bytes to every game player, the writer included: they come
  // back as one data block of the next superpacket. TW_ERROR for no bytes,
  // more than kSessionMaxBlock or a full queue (nothing is queued then).
  TW_RETURN Write(const void* bytes, uint32_t length);
  bool IsSinglePlayer() const { return true; }
  // Single player: a superpacket is always ready.
  bool NextPacketIsSuperpacket() const { return true; }
  // Hands out the blocks of one superpacket, one per call: TW_OK with the
  // block (valid until the next call) and its writer's player number, then
  // TW_FAIL once at its end. The superpacket is taken from the blocks
  // written before its first block is handed out, so a block written while
  // a turn is being read comes back at the next turn, never the same one.
  TW_RETURN GetSuperPacketNextData(const uint8_t** data, uint32_t* length, int32_t* writer);
  // Drops every pending event (a local session has none) and nothing else.
  void EmptyEventQ() {}
  // Drops blocks written and not yet read (a session that ends).
  void DropPending();
  uint32_t PendingCount() const { return static_cast<uint32_t>(pending_.size()); }

  // The local player's number (its writer number) and id.
  int32_t GetLocalPlayerNumber() const { return 0; }
  uint32_t GetLocalUserId() const { return userId_; }
  int32_t GetPlayerCount() const { return 1; }
  // The session's map name: none for a local session.
  const char* GetMapName() const { return nullptr; }

  // The player data block: at most kSessionUserDataSize bytes are kept.
  void SetUserData(const void* bytes, uint32_t length);
  // Null (length 0) for a player number other than a session player's.
  const uint8_t* GetUserData(int32_t playerNumber, uint32_t* length) const;

 private:
  struct Block {
    int32_t writer = 0;
    std::vector<uint8_t> bytes;
  };
  uint32_t userId_ = 0;
  std::deque<Block> pending_;
  std::deque<Block> reading_;
  Block handedOut_;
  bool inSuperpacket_ = false;
  std::vector<uint8_t> userData_;
};

// The connection of the net base: a local session is always connected.
class TWConnection {
 public:
  bool IsDisconnected() const { return false; }
  // True when the events could be checked (always, locally).
  bool CheckForEvents() { return true; }
  // The time value (milliseconds, the event's second word) of the next
  // waiting event; false when none waits (a local session has no events).
  bool PeekEventTime(uint32_t* /*time*/) { return false; }
  // True when a raw event of the type waits (never, locally).
  bool RawPeek(int32_t /*type*/) const { return false; }
};

class TWNetBase {
 public:
  TWNetBase();
  ~TWNetBase();
  TWNetBase(const TWNetBase&) = delete;
  TWNetBase& operator=(const TWNetBase&) = delete;

  // Logs the local player in with the current profile's name ("Player"
  // without a profile) and opens a single-player session without a network.
  // The argument is unused. TW_OK, or TW_ERROR when the login fails.
  static TW_RETURN OpenLocalSession(TWNetBase* base, int32_t unused);
  // Closes the session, logs the user out and makes a fresh user.
  static void Reset(TWNetBase* base);

  // Null while no session is open.
  TWSession* GetSession() { return session_.get(); }
  TWConnection* GetConnection() { return session_ ? &connection_ : nullptr; }
  TWNetUser* GetUser() { return user_.get(); }
  // 3 after a single-player session was opened, 0 after a reset.
  int32_t GetState() const { return state_; }

 private:
  std::unique_ptr<TWNetUser> user_;
  std::unique_ptr<TWSession> session_;
  TWConnection connection_;
  int32_t state_ = 0;
};

// The one process-wide net base (built on first use).
TWNetBase* TheNetBase();
