// The multiplayer library's session services as the game calls them: the
// net base with its user and session, the single-player (local) session and
// its loop-back of command packets, and the networked lock-step session.
//
// Contract: main (game) thread only; no locks (a host's message server runs
// on its own thread and shares only sockets). The net base owns its user,
// connection and session; pointers handed out stay valid until the next
// TWNetBase::Reset, OpenLocalSession or CreateSession. What a session hands
// back feeds game state: every block written comes back to every machine,
// the writer included, with the writer's player number, as one data block of
// a later superpacket; every machine sees the same superpackets, blocks
// ordered by writer and then by arrival, empty turns included; nothing is
// dropped or reordered. A local session hands back, at each turn, the blocks
// written since the last. The user, its name, the event times and the
// session's local state are local-only.
//
// Networked sessions never block the caller except in the calls that say
// they wait (CreateSession's connect, SyncAllAndStartSession,
// TWNetBase::WaitForEvent6002), and those wait at most their time-out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/sessionevent.h"
#include "platform/net/lobby.h"
#include "platform/net/netsettings.h"
#include "platform/net/transport.h"
#include "platform/twlog/tw_return.h"

// The largest block a session carries (a command packet is at most 256 bytes).
inline constexpr uint32_t kSessionMaxBlock = 4096;
// Blocks written and not yet read; a writer that outruns the turns this far
// is refused rather than growing without bound.
inline constexpr uint32_t kSessionMaxPending = 4096;
// The player data block a session carries for each player: the symbol
// record (kSessionUserDataSize bytes), then a drawn symbol's 2,048 bytes.
inline constexpr uint32_t kSessionUserDataSize = 2088;
inline constexpr uint32_t kSessionUserDataMax = kSessionUserDataSize + 2048;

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
  // Tests and direct sessions: the id this user presents.
  void SetId(uint32_t id) { id_ = id & 0x1FFFFFFFu; }

 private:
  bool loggedIn_ = false;
  uint32_t id_ = 0;
  std::u16string name_;
};

// A session player.
struct TWPlayer {
  std::u16string name;
  int32_t slot = 0;     // the game player slot + 1 (set-up may change it)
  uint32_t userId = 0;  // low 29 bits
  int32_t number = 0;   // network number 0..7: the writer number of its blocks
  int32_t order = 0;
  int32_t colour = 0;
  // Its machine (dotted IPv4, empty when unknown): where its
  // player-to-player transport is reached.
  std::string address;
  // The data block it brought when it joined (empty: none).
  std::vector<uint8_t> userData;
};

// What TWSession::Create needs: host or player, where, who.
struct TWSessionCreateInfo {
  bool host = false;
  // A player: the host's address text. The host listens on the settings'
  // bind address.
  std::string address;
  std::u16string channelName;
  // The game start data every machine receives (the map name, or "oos").
  std::vector<uint8_t> sessionData;
  // The expected members, in player-number order (at most 8). Empty: the
  // first `playerCount` to arrive, in arrival order.
  std::vector<std::u16string> memberNames;
  std::vector<uint32_t> memberIds;
  uint32_t playerCount = 0;
  TWNetSettings settings;
  // This player's data block, sent with its greeting: every machine gets
  // every player's with the start (at most kSessionUserDataMax bytes).
  std::vector<uint8_t> userData;
};

class TWSession {
 public:
  // A single-player session for the user: one game player, number 0.
  explicit TWSession(const TWNetUser& user);
  ~TWSession();
  TWSession(TWSession&&) noexcept;
  TWSession& operator=(TWSession&&) noexcept;

  // A networked session. The host starts its message server on the
  // settings' bind address and session port and joins it like every other
  // player; a player connects to the host's address (waiting at most the
  // connect time-out). Null with the reason when the port cannot be had or
  // the host cannot be reached. Joining is confirmed by the session start
  // event (6002) once every member is there.
  static std::unique_ptr<TWSession> Create(const TWNetUser& user, const TWSessionCreateInfo& info,
                                           std::string* error);

  // Sends the bytes to every game player, the writer included: they come
  // back as one data block of a later superpacket (the next, locally).
  // TW_ERROR for no bytes, more than kSessionMaxBlock, a full queue, a lost
  // connection or before this player's number is known (nothing is sent).
  TW_RETURN Write(const void* bytes, uint32_t length);
  bool IsSinglePlayer() const { return net_ == nullptr && replay_ == nullptr; }
  // Local: always. Networked: the next event waiting is a superpacket.
  bool NextPacketIsSuperpacket();
  // Hands out the blocks of one superpacket, one per call: TW_OK with the
  // block (valid until the next call) and its writer's player number, then
  // TW_FAIL once at its end. Local: the superpacket is taken from the blocks
  // written before its first block is handed out. Networked: the blocks of
  // the superpacket event last taken with PopEvent.
  TW_RETURN GetSuperPacketNextData(const uint8_t** data, uint32_t* length, int32_t* writer);
  // Drops every pending event (a local session has none).
  void EmptyEventQ();
  // Drops blocks written and not yet read (a session that ends).
  void DropPending();
  uint32_t PendingCount() const { return static_cast<uint32_t>(pending_.size()); }

  // Events (networked; a local session has none). PopEvent takes the next
  // one without reading the network, so it takes the event that the last
  // check (NextPacketIsSuperpacket, PeekEvent, Pump) saw at the head; a
  // superpacket event becomes the one GetSuperPacketNextData reads, and a
  // player-left event sets GetLastJoinChannelInfo.
  bool PopEvent(TWSessionEvent* out);
  const TWSessionEvent* PeekEvent();
  bool RawPeek(int32_t type);
  uint32_t GetIncomingEventQSize();
  // Reads what has arrived and sends what is waiting. False once the
  // connection is gone and no event is left.
  bool Pump();
  // Waits up to timeoutMs for something to arrive (then pumps).
  void WaitForInput(uint32_t timeoutMs);
  bool IsDisconnected() const;

  // Sends this machine's sync record for the turns read so far; the host
  // compares them and sends the out-of-sync event (6009) to everyone at the
  // first difference. Local: nothing (TW_OK).
  TW_RETURN SendChecksum(uint32_t checksum, uint32_t value, const void* record, uint32_t length);
  // Sends {kind, bytes} to every game player, this one included (7015).
  TW_RETURN SendDataPacketToAllGamePlayers(uint32_t kind, const void* data, uint32_t length);
  // The start barrier: tells the host this player is ready and waits until
  // everyone is (7011 queued), at most timeoutMs (-1: the settings' start
  // time-out). 0 when all are ready (again at once after that), else 1.
  int32_t SyncAllAndStartSession(int32_t timeoutMs);
  // Host only: the pace (2005 to all) and pause or resume (6005/6003).
  TW_RETURN SetIdlePeriod(uint32_t milliseconds);
  TW_RETURN SetPaused(bool paused);
  bool MessageServerRunningHere() const;
  // The player number of the machine that runs the message server (-1 before
  // the start, and for a local session).
  int32_t GetHostNumber() const;
  // The host's address as players reach it.
  std::string GetMessageServer() const;
  // Host migration is not offered: the session ends with its host.
  void MigrateHost() {}
  // Where the turns' packets come from: 0 live; 2 a packet save replayed
  // (OpenPacketSave).
  int32_t GetPacketSource() const { return packetSource_; }
  // A replay's turns left to read: the net base tells the player once when
  // it reaches 0 (and counts it below 0 so that it tells only once).
  int32_t PacketSaveRemaining() const { return packetSaveRemaining_; }
  void SetPacketSource(int32_t source, int32_t remaining) {
    packetSource_ = source;
    packetSaveRemaining_ = remaining;
  }
  void CountPacketSaveDown() { --packetSaveRemaining_; }

  // Packet saves (platform/net/packetsave.h). Recording: from now on every
  // superpacket read to its end (empty turns too) is appended to the file,
  // with the session's players and start data in its header. TW_ERROR with
  // the reason when the file cannot be made or the session has not started
  // (its players are not known); a replay is not recorded again. A write
  // that fails later stops the recording (the game goes on).
  TW_RETURN StartPacketSave(const std::string& path, std::string* error);
  void StopPacketSave();
  bool IsRecordingPackets() const { return record_ != nullptr; }
  // A session that plays a packet save back: packet source 2; its players,
  // start data and local number are the recording's; each recorded turn is
  // one superpacket event, in order, and then nothing more comes. It takes
  // no new blocks (Write fails, nothing is sent), compares no checksums and
  // is never disconnected. Null with the reason for a file that cannot be
  // read or is damaged.
  static std::unique_ptr<TWSession> OpenPacketSave(const std::string& path, std::string* error);
  // The last player-left event taken: name and number (-1: not a game player).
  void GetLastJoinChannelInfo(std::u16string* name, int32_t* number) const;
  // The start data (empty for a local session).
  const std::vector<uint8_t>& GetGameData() const;

  // The local player's number (its writer number; -1 networked before the
  // host confirmed it) and id.
  int32_t GetLocalPlayerNumber() const;
  uint32_t GetLocalUserId() const { return userId_; }
  // Session players: one locally; networked, those of the start event.
  int32_t GetPlayerCount() const;
  const TWPlayer* GetPlayer(int32_t index) const;
  const TWPlayer* GetPlayerFromNum(int32_t number) const;
  // Fills the player table from the start (networked) and sends nothing.
  void SetupGamePlayerInfo();
  // The session's map name: none for a local session.
  const char* GetMapName() const { return nullptr; }

  // This player's data block: at most kSessionUserDataMax bytes are kept.
  void SetUserData(const void* bytes, uint32_t length);
  // A player's data block: the local player's as set (or as it joined with),
  // another session player's as it joined with (networked: from the start).
  // Null (length 0) for a player number other than a session player's, or
  // one that brought none.
  const uint8_t* GetUserData(int32_t playerNumber, uint32_t* length) const;

 private:
  struct Network;
  struct Replay;
  struct Recorder;
  struct Block {
    int32_t writer = 0;
    std::vector<uint8_t> bytes;
  };
  TWSession();

  uint32_t userId_ = 0;
  int32_t packetSource_ = 0;
  int32_t packetSaveRemaining_ = 0;
  std::u16string userName_;
  std::deque<Block> pending_;
  std::deque<Block> reading_;
  Block handedOut_;
  bool inSuperpacket_ = false;
  std::vector<uint8_t> userData_;
  std::vector<TWPlayer> players_;
  std::unique_ptr<Network> net_;
  std::unique_ptr<Replay> replay_;
  std::unique_ptr<Recorder> record_;

  void RecordBlock(int32_t writer, const uint8_t* data, uint32_t length);
  void RecordTurnEnd();
};

// The connection of the net base.
class TWConnection {
 public:
  explicit TWConnection(TWSession** session) : session_(session) {}
  bool IsDisconnected() const { return *session_ == nullptr || (*session_)->IsDisconnected(); }
  // True when the events could be checked: locally always; networked while
  // connected or while events are left.
  bool CheckForEvents() { return *session_ != nullptr && (*session_)->Pump(); }
  // The next event without taking it (the argument is unused).
  const TWSessionEvent* Peek(int32_t) { return *session_ ? (*session_)->PeekEvent() : nullptr; }
  // True when an event of the type is waiting anywhere in the queue.
  bool RawPeek(int32_t, int32_t type) { return *session_ != nullptr && (*session_)->RawPeek(type); }
  uint32_t GetIncomingEventQSize() { return *session_ ? (*session_)->GetIncomingEventQSize() : 0; }

 private:
  TWSession** session_;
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
  // The same for a login name and password the caller chose (the game's own
  // rule picks the name). TW_ERROR when the login fails (an empty name).
  static TW_RETURN OpenLocalSessionAs(TWNetBase* base, const std::u16string& name, const std::u16string& password);
  // Makes a networked session for the logged-in user (TWSession::Create).
  // TW_ERROR with the reason when it cannot be made.
  static TW_RETURN CreateSession(TWNetBase* base, const TWSessionCreateInfo& info, std::string* error);
  // Makes the session a packet save's replay (TWSession::OpenPacketSave) for
  // a user logged in under the recording machine's player name. TW_ERROR
  // with the reason when the save cannot be read.
  static TW_RETURN OpenPacketSave(TWNetBase* base, const std::string& path, std::string* error);
  // Returns the network state to its start, in this order: the session
  // (host migration, close, delete); the internal lobby server shut down;
  // the current lobby closed; the first, third and second lobbies deleted;
  // the user logged out and made anew; the connection word and the current
  // lobby cleared; new first, second and third lobbies; the game's reset
  // hook (its network member); the game-listing object (none in this
  // build); "game running" off.
  static void Reset(TWNetBase* base);
  // The game's step of the reset: forgets the session (it is already gone:
  // the hook must not touch it). Null: none.
  void SetGameResetHook(std::function<void()> hook) { gameResetHook_ = std::move(hook); }
  // The lobbies: 0 the local-network lobby, 1 the second, 2 the remote one.
  TWLobby* GetLobby(int32_t index) { return index >= 0 && index < 3 ? lobbies_[index].get() : nullptr; }
  // The lobby in use (the remote lobby when open, else the first), or none.
  TWLobby* GetCurrentLobby() { return currentLobby_; }
  void SetCurrentLobby(TWLobby* lobby) { currentLobby_ = lobby; }
  // The word Network::Setup copies into the game (cleared by the reset).
  int32_t GetConnectionWord() const { return connectionWord_; }
  void SetConnectionWord(int32_t word) { connectionWord_ = word; }
  // The lobbies' close: the internal lobby server shut down, then the
  // current lobby closed.
  void CloseLobbies();

  // Null while no session is open.
  TWSession* GetSession() { return session_.get(); }
  TWConnection* GetConnection() { return session_ ? &connection_ : nullptr; }
  TWNetUser* GetUser() { return user_.get(); }
  // 3 after a single-player session was opened, 0 after a reset.
  int32_t GetState() const { return state_; }
  // Takes the session's next event; false when none is waiting. A replayed
  // session whose packet save has run out tells the player once (notice
  // kNetNoticeReplayEnded); no event with the connection gone brings the
  // lost-connection notice.
  bool GetNextEvent(TWSessionEvent* out);
  // What the net base tells the player through the game's boxes: the
  // language text number to show (the game looks the text up). Null: none.
  void SetNoticeHook(std::function<void(int32_t text)> hook) { noticeHook_ = std::move(hook); }
  // Reads events until the session start (6002): 0 then; -1 when the
  // connection drops or timeoutMs passes first.
  int32_t WaitForEvent6002(uint32_t timeoutMs);

  // The player-to-player transport, opened at construction on the settings'
  // bind address and port 2611 + offset (disconnected when the port cannot
  // be had: every send is then a no-op). OpenTransport reopens it.
  TWPeerTransport* GetTransport() { return &transport_; }
  bool OpenTransport(const TWNetSettings& settings, std::string* error);
  // Admits every player of the session to the transport (its address, its
  // id) in place of the peers admitted before.
  void AdmitSessionPeers();

  // Sends a transport event while the transport is connected. The internet
  // check is refreshed every 400,000 ms (first at the first send); when it
  // fails the event's address becomes "no address".
  TW_RETURN SendEvent(TWTransportEvent event);
  // A chat line: a text beginning with the special tag's first four
  // characters may go on with the broadcast letter, the announcement letter
  // and the name letter with up to 19 characters of sender name and '#'.
  // An announcement (at most 225 characters) goes out as 3005 pieces of at
  // most 14 characters under made-up ids counting down from
  // kAnnouncementIdBase, last piece first, to the address or this machine.
  // Otherwise a 4224 event to the address; without one, a broadcast goes to
  // every admitted peer and anything else is not sent (TW_FAIL).
  TW_RETURN SendChat(uint32_t kind, const std::u16string& text, const TWTransportInfo* address);
  // Presence (4225) to the address, and while this machine hosts a running
  // multiplayer game the session's description (6019) too. The address is
  // kept as the ping address and admitted as a peer (its answers are taken).
  void SetPingAddress(const TWTransportInfo& address);
  // This player's information (3005) to the ping address. The gathering
  // room then passes it on to the addresses it knows (SendPlayerInfoTo).
  TW_RETURN SendPing();
  TW_RETURN SendEntryToAddress(uint32_t count, const uint32_t* data, const TWTransportInfo& address);
  TW_RETURN SendPlayerInfoTo(const TWTransportInfo& address);
  // The narrow form begins with the five-character special tag.
  static bool IsSpecialText(const std::u16string& text);
  // The text after an optional special tag.
  static std::u16string StripSpecialTag(const std::u16string& text);
  // The session's 128-byte description: 16 entries of {user id, player
  // number}, zeros after the session's players.
  void SessionDescription(uint8_t (&out)[kTransportSessionDescription]);

  // The machine's user name (at most 100 characters), read at construction.
  const std::string& GetMachineUserName() const { return machineUserName_; }
  // Where user files that peers send (creature minds) are kept; set at
  // construction.
  static inline std::string UserFileDirectory;

  // A multiplayer game runs (TWLobby::GameRunning).
  static bool GameRunning() { return TWLobby::GameRunning; }
  static void SetGameRunning(bool running) { TWLobby::GameRunning = running; }
  // Tests: the internet check SendEvent uses (null: the machine's).
  void SetInternetCheck(std::function<bool()> check);

 private:
  std::unique_ptr<TWNetUser> user_;
  std::unique_ptr<TWSession> session_;
  TWSession* sessionView_ = nullptr;
  TWConnection connection_{&sessionView_};
  int32_t state_ = 0;
  std::unique_ptr<TWLobby> lobbies_[3];
  TWLobby* currentLobby_ = nullptr;
  int32_t connectionWord_ = 0;
  std::function<void()> gameResetHook_;
  std::function<void(int32_t)> noticeHook_;
  TWPeerTransport transport_;
  TWTransportInfo pingAddress_;
  bool internetChecked_ = false;
  bool internet_ = false;
  uint32_t internetCheckedAt_ = 0;
  std::function<bool()> internetCheck_;
  std::string machineUserName_;
};

// The special tag that opens a lobby or broadcast chat line, and the first of
// the made-up ids an announcement's pieces go under.
inline constexpr char kSpecialTag[] = "!SGRB";
inline constexpr uint32_t kAnnouncementIdBase = 0x1FFFFF00u;
inline constexpr uint32_t kInternetCheckPeriodMs = 400000;
// The net base's notices (language text numbers): a replay's packets have
// run out; the session's connection is lost.
inline constexpr int32_t kNetNoticeReplayEnded = 6744;
inline constexpr int32_t kNetNoticeLostConnection = 6668;
inline constexpr int32_t kPacketSourceReplay = 2;

// The one process-wide net base (built on first use).
TWNetBase* TheNetBase();
