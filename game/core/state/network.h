// Network: the game's side of the lock-step session. Each game turn it reads
// every player's blocks of the turn's superpacket and hands each command to
// the dispatcher, then sends this machine's sync record (multiplayer); between
// turns it handles the session's other events one at a time (server error,
// pace, a player leaving, pause and resume, out of sync, all ready, data
// packets); it keeps the periodic network debug saves.
// Contract: main (game) thread only; a member of the game state, borrowing
// the game state's session (the net base's). The session hands the turn its
// commands (TakeTurnCommands); the turn itself (GameState::RunTurn) reads
// nothing else. GAME STATE: the superpacket's
// commands, the leave, pause and resume events and the debug saves act on
// the shared state, and every machine takes them at the same place in the
// same ordered stream, so they act alike; whatever shows something (boxes,
// messages, the clock, files other machines never read) goes through the
// NetworkLocal hooks, which never feed game state. A peer's event or data
// packet is outside input: it is checked and refused with an error and no
// effect, alike on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/command/turncommands.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/state/netpackets.h"

class GameState;
class TWSession;
struct TWSessionEvent;

inline constexpr uint32_t kSyncRecordWords = 20;
// The sync interval: every record carries the per-turn digest; the record of
// every game turn that is a multiple of this also carries the full state
// hash (syncstate.h), so a value that parts anywhere in the shared state is
// seen within the interval it parts in, at a cost the turns can bear.
inline constexpr int32_t kFullStateHashInterval = 10;
inline constexpr int32_t kNetDebugSaveMaxNumber = 100;
// The presence server's host name when the setup key names none.
inline constexpr char kDefaultPingServer[] = "localhost";
inline constexpr uint32_t kPingServerMaxChars = 255;

// The sync record: 20 words, sent with every multiplayer turn. Word 2, the
// game's own sync value, is the mobile things' running check plus the
// per-turn digest, plus (folded) the full state hash on the turns of the
// sync interval.
struct SyncRecord {
  uint32_t words[kSyncRecordWords] = {};
  uint32_t heapUsed = 0;
  uint32_t heapKey = 0;
  // The 32-bit sum of words 0..18 and the heap's two counts.
  uint32_t Checksum() const;
  // Little-endian, word by word (80 bytes).
  void Serialise(uint8_t out[kSyncRecordWords * 4]) const;
};

// This machine's side of the session's events: the game clock, the boxes and
// the screen. Local-only; the do-nothing bodies are a headless game's.
class NetworkLocal {
 public:
  virtual ~NetworkLocal() = default;
  // The network poll at the start of every turn's reading (lobby transport, mail).
  virtual void NetworkPoll() {}
  // 2005 in a networked game: a running clock is folded and takes the rate
  // (100 / the period); a paused one keeps it as the rate it resumes with.
  virtual void SetClockRate(float /*rate*/) {}
  virtual void PauseClock() {}
  virtual void ResumeClock() {}
  // 7011: the clock starts again from the current turn.
  virtual void ResyncClock() {}
  // The network message box.
  virtual void ShowMessage(const std::string& /*text*/) {}
  // The out-of-sync box (text 1715; play on, or leave for the front end).
  virtual void ShowOutOfSync() {}
  // Other events: no key stays pressed.
  virtual void ClearPressedKeys() {}
  // Code 65 in single player.
  virtual void RequestQuit() {}
  // The session could not be set up: back to the multiplayer front end.
  virtual void ReturnToFrontEnd() {}
  // A chat line for this machine's eyes (the gathering room, creatures' text).
  virtual void ReceiveChat(int32_t /*sender*/, const ChatPacket& /*packet*/) {}
  // The notice of a player who left (language text 6699 with the name).
  virtual std::string PlayerLeftText(const std::string& name) { return name + " has left the game"; }
  // The language text of canned chat phrase k (0..50); empty without texts.
  virtual std::u16string PhraseText(int32_t /*k*/) { return {}; }
  // A screen message of a player (code 61).
  virtual void AddScreenMessage(int32_t /*sender*/, const std::string& /*text*/) {}
  // The end-game box's player table (kind-0 data packets); false when no box is open.
  virtual bool ShowEndGameStatistics(const float* /*values*/) { return false; }
  // The out-of-sync files' land: the loaded engine landscape written whole in
  // its image form to the path. A headless game holds no engine landscape and
  // writes nothing.
  virtual void WriteLandscapeImage(const std::string& /*path*/) {}
};

class Network {
 public:
  explicit Network(GameState& game);

  void SetLocal(NetworkLocal* local) { local_ = local != nullptr ? local : &nullLocal_; }
  NetworkLocal& Local() { return *local_; }
  // Where the out-of-sync files go ("" for the working folder).
  void SetFileFolder(const std::string& folder) { folder_ = folder; }
  // A new session: the out-of-sync procedure may run once more.
  void ResetForSession();
  // The session set-up's step before the session starts: takes the net
  // base's session into the game (its packet and turn); without one asks
  // for the front end and answers 3. Reads the presence server's host name
  // ("PingServer" of the setup key; written there with its default when
  // missing). 0 once set up. The player name is the caller's, for the
  // session's own records only.
  int32_t Setup(const char* playerName);

  // The turn's commands from the session: every block of this turn's
  // superpacket with its writer (none without a session), after the network
  // poll. 0 when a multiplayer turn cannot be read yet (nothing taken), else 1.
  int TakeTurnCommands(TurnCommands* commands);
  // TakeTurnCommands, then the game's commands' step (GameState::
  // DispatchCommands: dispatch, sync record, per-turn reset); 0 as above.
  int ReadPackets();
  // This turn's record and checksum to the session (networked only).
  void SendSync();
  // LOCAL senders: a chat line typed on this machine (code 72) or a phrase
  // (code 73, index 0..50) to the players numbered in `addressed` (none:
  // everybody), written as a raw chat packet in a block of its own, with
  // this machine's player number as its writer. It comes back to every
  // machine, this one included, through the turn. False when there is no
  // session (or this machine's number is not known yet), the packet does not
  // fit a record, or the session refuses the block.
  bool SendChatText(const std::u16string& text, const std::vector<uint8_t>& addressed = {});
  bool SendChatPhrase(int32_t index, const std::vector<uint8_t>& addressed = {});
  SyncRecord BuildSyncRecord();
  // One waiting session event: 1 when none waits (or the turn's superpacket
  // is at the head: it is ReadPackets'), else 0.
  int HandleSessionEvent();
  // One event (the session's queue, or tests).
  void HandleEvent(const TWSessionEvent& event);
  // 6001: the player of session number `number` (-1: not a game player)
  // left; its name is for the notice. The session's leave event comes here
  // with the session's last-left name and number (tests call it directly).
  void PlayerLeft(const std::u16string& name, int32_t number);

  // Network debug saves ("<continue slot folder>\\NetDebug<n>.sav"): written
  // at the end of the turns asked for.
  void DebugSaveRequest(int32_t interval, int32_t firstTurn);
  void DebugSaveTick();
  // Finds the save (see the rule in the .cpp) and loads it at the end of
  // the turn (DebugSaveTick), not inside the turn's commands.
  void DebugSave(int32_t number);
  // "<slot 20 folder>/NetDebug<n>.sav".
  std::string DebugSaveName(int32_t number) const;

  // The state text written on an out-of-sync event.
  std::string StateText();

  float turnRate = 1.0f;
  // The record and checksum sent last.
  SyncRecord lastRecord;
  uint32_t lastChecksum = 0;
  uint32_t syncsSent = 0;
  // Debug saves.
  uint8_t saving = 0;
  int32_t saveInterval = 100;
  int32_t saveFirstTurn = 0;
  int32_t lastSaveNumber = 0;
  // The out-of-sync procedure ran (once a session); the turn it was seen at.
  bool outOfSync = false;
  int32_t outOfSyncTurn = -1;
  // Events and data packets refused as malformed or forged.
  uint32_t refusedEvents = 0;
  std::string lastError;
  // LOCAL: the presence server the gathering room pings (Setup reads it).
  std::string pingServer;
  // LOCAL: the net base's connection word, taken by Setup.
  int32_t connectionWord = 0;

 private:
  void OutOfSync(const TWSessionEvent& event);
  void DataPacket(const TWSessionEvent& event);
  void Refuse(const std::string& why);
  bool SendChatPacket(ChatPacket packet, const std::vector<uint8_t>& addressed);
  std::string FilePath(const char* name) const;

  GameState& game_;
  NetworkLocal nullLocal_;
  NetworkLocal* local_ = &nullLocal_;
  std::string folder_;
  // The debug save to load at the turn's end (-1: none).
  int32_t pendingLoad_ = -1;
};

// The network's command rows of the dispatcher: 61 screen message, 65 quit
// (single player only), 72/73 chat, 75/76 debug saves, 79 time of day, 107
// computer control. Installed by the game state.
void InstallNetworkCommands(GameState& game);
