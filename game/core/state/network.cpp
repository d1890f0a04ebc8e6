#include "game/core/state/network.h"

#include <cstdio>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/playerchat.h"
#include "game/core/state/turnstandins.h"
#include "game/player/gamestats.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/file.h"
#include "game/world/things/object.h"
#include "twlib/memory/heapstore.h"

namespace {

bool WriteWholeFile(const std::string& path, const void* bytes, uint32_t length) {
  platform::FileHandle file = platform::FileOpen(path.c_str(), platform::FileAccess::ReadWrite,
                                                 platform::FileCreation::CreateAlways);
  if (file == nullptr) return false;
  uint32_t done = 0;
  const bool ok = length == 0 || (platform::FileWrite(file, bytes, length, &done) && done == length);
  return platform::FileClose(file) && ok;
}

bool FileExists(const std::string& path) {
  uint32_t attributes = 0;
  return platform::FileGetAttributes(path.c_str(), &attributes);
}

// Made writable and deleted: a missing file is no failure.
void RemoveFile(const std::string& path) {
  if (FileExists(path)) platform::FileDelete(path.c_str());
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c >= 32 && c < 127 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

uint32_t SyncRecord::Checksum() const {
  uint32_t sum = 0;
  for (uint32_t i = 0; i + 1 < kSyncRecordWords; ++i) sum += words[i];
  return sum + heapUsed + heapKey;
}

void SyncRecord::Serialise(uint8_t out[kSyncRecordWords * 4]) const {
  for (uint32_t i = 0; i < kSyncRecordWords; ++i)
    for (uint32_t b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
}

Network::Network(GameState& game) : game_(game) {
  // A new game counts from nothing.
  ClearSyncCounts();
}

int32_t Network::Setup(const char* /*playerName*/) {
  // The lobbies close while the game runs; the one in use stays the
  // current lobby (the remote one when it is open, else the first).
  TWNetBase* base = TheNetBase();
  base->CloseLobbies();
  TWSession* netSession = base->GetSession();
  if (netSession == nullptr) {
    local_->ReturnToFrontEnd();
    return 3;
  }
  game_.AttachSession(netSession);
  // A packet save of this game's turns when the network settings ask for
  // one (a replay is not recorded again). Local-only: a file of this machine.
  const TWNetSettings settings = TWNetLoadSettings();
  if (!settings.recordPackets.empty() && netSession->GetPacketSource() != kPacketSourceReplay) {
    std::string why;
    if (netSession->StartPacketSave(settings.recordPackets, &why) != TW_OK)
      DebugPrintf("Network: the packets are not recorded: %s\n", why.c_str());
  }
  connectionWord = base->GetConnectionWord();
  TWLobby* remote = base->GetLobby(2);
  base->SetCurrentLobby(remote != nullptr && remote->IsOpen() ? remote : base->GetLobby(0));
  static constexpr char kSetupKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup";
  char name[kPingServerMaxChars + 1] = {};
  if (RegistryRetrieveString(kSetupKey, "PingServer", name, sizeof name) == TW_OK && name[0] != 0) {
    pingServer = name;
  } else {
    pingServer = kDefaultPingServer;
    RegistrySetString(kSetupKey, "PingServer", kDefaultPingServer);
  }
  return 0;
}

void Network::ResetForSession() {
  pendingLoad_ = -1;
  outOfSync = false;
  outOfSyncTurn = -1;
  lastChecksum = 0;
  syncsSent = 0;
  ClearSyncCounts();
}

std::string Network::FilePath(const char* name) const { return folder_.empty() ? name : folder_ + "\\" + name; }

void Network::Refuse(const std::string& why) {
  ++refusedEvents;
  lastError = why;
  DebugPrintf("Network: %s\n", why.c_str());
}

// ---- the turn ----

int Network::TakeTurnCommands(TurnCommands* commands) {
  commands->blocks.clear();
  local_->NetworkPoll();
  TWSession* session = game_.session;
  if (session == nullptr) return 1;
  if (!session->IsSinglePlayer()) {
    if (!session->NextPacketIsSuperpacket()) return 0;
    // Through the net base when the session is its own (it tells the player
    // when a replay's packets run out).
    TWNetBase* base = TheNetBase();
    TWSessionEvent event;
    if (!(base->GetSession() == session ? base->GetNextEvent(&event) : session->PopEvent(&event))) return 1;
    if (event.type != kNetEventSuperpacket) return 0;
  }
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = 0;
  while (session->GetSuperPacketNextData(&data, &length, &writer) == TW_OK)
    commands->blocks.push_back(TurnBlock{writer, std::vector<uint8_t>(data, data + length)});
  return 1;
}

int Network::ReadPackets() {
  TurnCommands commands;
  if (TakeTurnCommands(&commands) == 0) return 0;
  game_.DispatchCommands(commands);
  return 1;
}

SyncRecord Network::BuildSyncRecord() {
  SyncRecord r;
  r.words[0] = game_.data.syncSeed;
  r.words[1] = static_cast<uint32_t>(game_.data.gameTurn);
  // The game's own sync value: the mobile things' running check and a digest
  // of the whole shared state (things, generator, players); at the sync
  // interval also every saved field of it (the full state hash).
  r.words[2] = game_.syncCheck + ComputeStateDigest(game_);
  if (game_.data.gameTurn % kFullStateHashInterval == 0) {
    const uint64_t full = ComputeFullStateHash(game_);
    r.words[2] += static_cast<uint32_t>(full) ^ static_cast<uint32_t>(full >> 32);
  }
  for (uint32_t i = 0; i < kSyncCounterCount; ++i) r.words[3 + i] = SyncCount(static_cast<SyncCounter>(i));
  if (HeapStore* heap = GetGameHeap()) {
    r.heapUsed = heap->UsedMemory();
    r.heapKey = heap->NextKey();
  }
  r.words[19] = r.heapUsed + r.heapKey;
  return r;
}

void Network::SendSync() {
  TWSession* session = game_.session;
  if (session == nullptr || session->IsSinglePlayer()) return;
  const SyncRecord r = BuildSyncRecord();
  lastRecord = r;
  uint8_t bytes[kSyncRecordWords * 4];
  r.Serialise(bytes);
  lastChecksum = r.Checksum();
  session->SendChecksum(lastChecksum, r.words[2], bytes, sizeof bytes);
  ++syncsSent;
}

// ---- chat from this machine ----

bool Network::SendChatPacket(ChatPacket packet, const std::vector<uint8_t>& addressed) {
  TWSession* session = game_.session;
  if (session == nullptr) return false;
  const int32_t number = session->GetLocalPlayerNumber();
  if (number < 0 || number >= static_cast<int32_t>(kChatMaxAddressed)) return false;
  if (addressed.size() > kChatMaxAddressed) return false;
  packet.writer = static_cast<uint8_t>(number);
  packet.addressCount = static_cast<uint8_t>(addressed.size());
  for (size_t i = 0; i < addressed.size(); ++i) packet.addressed[i] = addressed[i];
  CommandRecord record;
  if (!WriteChatPacket(packet, &record)) return false;
  if (!CheckOutgoingCommand(record, kCommandRawForm, game_.dispatcher.Rules()).Accepted()) return false;
  // A raw block: count byte 0, then the record as far as its text reaches
  // (the reader fills the rest of the record with zeros).
  const uint32_t textAt = 8u + packet.addressCount;
  const uint32_t used = textAt + (packet.phrase ? 4u : static_cast<uint32_t>((packet.text.size() + 1) * 2));
  std::vector<uint8_t> block(1 + used, 0);
  for (uint32_t i = 0; i < used; ++i) block[1 + i] = record.bytes[i];
  return session->Write(block.data(), static_cast<uint32_t>(block.size())) == TW_OK;
}

bool Network::SendChatText(const std::u16string& text, const std::vector<uint8_t>& addressed) {
  if (text.empty()) return false;
  ChatPacket packet;
  packet.text = text;
  return SendChatPacket(std::move(packet), addressed);
}

bool Network::SendChatPhrase(int32_t index, const std::vector<uint8_t>& addressed) {
  if (index < 0 || index >= kChatPhraseCount) return false;
  ChatPacket packet;
  packet.phrase = true;
  packet.phraseIndex = index;
  return SendChatPacket(std::move(packet), addressed);
}

// ---- session events ----

int Network::HandleSessionEvent() {
  TWSession* session = game_.session;
  if (session == nullptr) return 1;
  // A superpacket is the turn's, never an event to drop: it waits for
  // ReadPackets however it came to the head.
  const TWSessionEvent* head = session->PeekEvent();
  if (head != nullptr && head->type == kNetEventSuperpacket) return 1;
  // Through the net base when the session is its own: with nothing waiting
  // it tells the player of a replay's end or of a lost connection.
  TWNetBase* base = TheNetBase();
  TWSessionEvent event;
  if (!(base->GetSession() == session ? base->GetNextEvent(&event) : session->PopEvent(&event))) return 1;
  HandleEvent(event);
  return 0;
}

void Network::HandleEvent(const TWSessionEvent& event) {
  switch (event.type) {
    case kNetEventServerError: {
      char text[600];
      std::snprintf(text, sizeof text, "The server returned an error (%u)\n%s\n", event.value, event.text.c_str());
      local_->ShowMessage(text);
      break;
    }
    case kNetEventIdlePeriod: {
      if (event.value == 0 || event.value > 60000) {
        Refuse("an idle period of " + std::to_string(event.value) + " ms");
        break;
      }
      const float rate = 100.0f / static_cast<float>(event.value);
      // A paused clock keeps the pace for its resume (the clock's own rule).
      if (game_.IsMultiplayer()) local_->SetClockRate(rate);
      turnRate = rate;
      break;
    }
    case kNetEventPlayerLeft: {
      std::u16string name;
      int32_t number = -1;
      if (game_.session != nullptr) game_.session->GetLastJoinChannelInfo(&name, &number);
      PlayerLeft(name, number);
      break;
    }
    case kNetEventResume:
      local_->ResumeClock();
      game_.flags &= ~kGamePaused;
      break;
    case kNetEventSuperpacket:
      break;
    case kNetEventPause:
      local_->PauseClock();
      game_.flags |= kGamePaused;
      break;
    case kNetEventOutOfSync:
      OutOfSync(event);
      break;
    case kNetEventAllReady:
      if (game_.session != nullptr) game_.session->SyncAllAndStartSession(-1);
      game_.flags &= ~kGamePaused;
      local_->ResyncClock();
      break;
    case kNetEventDataPacket:
      DataPacket(event);
      break;
    default:
      local_->ClearPressedKeys();
      break;
  }
}

namespace {

// The leaving player's interface for its session number: the one in that
// network slot, else (a record set up without network slots: tools, tests)
// its only interface.
GInterface* LeavingInterface(const GPlayer& player, int32_t number) {
  if (GInterface* face = player.GetInterface(number)) return face;
  if (player.CountInterfaces() != 1) return nullptr;
  for (int32_t slot = 0; slot < kPlayerInterfaceSlots; ++slot)
    if (GInterface* face = player.GetInterface(slot)) return face;
  return nullptr;
}

}  // namespace

void Network::PlayerLeft(const std::u16string& name, int32_t number) {
  const std::string narrow = Narrow(name);
  if (number < 0) {
    if (game_.CountHumanAndComputerPlayers() < game_.CountPlayersInGame())
      local_->ShowMessage(local_->PlayerLeftText(narrow));
    return;
  }
  if (number >= kPlayerCount || number >= game_.sessionPlayers) {
    Refuse("a player-left event for player " + std::to_string(number));
    return;
  }
  GPlayer* player = game_.GetPlayerBySessionPosition(number);
  if (player == nullptr || player->type == kPlayerUnused || player->type == kPlayerNeutral) return;
  GInterface* face = LeavingInterface(*player, number);
  GInterfaceStatus* status = face != nullptr ? face->Status() : nullptr;
  if (status != nullptr) {
    // The player's creature on this hand's leash is let go with the hand.
    if (player->creature != nullptr && status->Leash().attached)
      status->Leash().AttachCreature(player->creature, false);
    // The player's own leaving step.
    turnstandin::PlayerLeavingStep(player->number);
    // What the hand held goes with it, on every machine alike.
    if (Object* held = status->PopHeld(); held != nullptr && held->IsActive() != 0) held->Remove(false);
    const bool wasActive = player->GetActiveInterfaceStatus() == status;
    face->SetNetworkPlayer(nullptr);
    face->SetActive(false);
    if (wasActive) {
      // Another machine of the same player takes the active mark; with none
      // left the computer takes the player over, unless the game was
      // reported already (its statistics flag).
      GInterface* next = nullptr;
      for (int32_t slot = 0; slot < kPlayerInterfaceSlots && next == nullptr; ++slot) {
        GInterface* other = player->GetInterface(slot);
        if (other != nullptr && other != face && other->NetworkPlayer() != nullptr) next = other;
      }
      if (next != nullptr) {
        next->SetNetworkRole(1);
      } else if (player->type != kPlayerComputer && game_.statisticsFlag == 0) {
        if (player->defeated == 0) GameStats::RecordDefeat(player, 1);
        // The computer player is not built: the kind alone changes when no
        // computer player answers.
        player->SetComputerControlled(true);
        player->type = kPlayerComputer;
      }
    }
  }
  // The notice, for a player the computer did not take over.
  if (player->type != kPlayerComputer) local_->ShowMessage(local_->PlayerLeftText(narrow));
}

std::string Network::StateText() { return WriteStateText(game_); }

void Network::OutOfSync(const TWSessionEvent& event) {
  // One out-of-sync procedure a session: a second event would delete and
  // rewrite the files while the first answer may still be on its way.
  if (outOfSync) return;
  outOfSync = true;
  outOfSyncTurn = static_cast<int32_t>(event.turn);
  local_->ShowOutOfSync();
  RemoveFile(FilePath("oos.txt"));
  RemoveFile(FilePath("oos.lnd"));
  std::vector<uint8_t> start;
  if (platform::FileReadAll(FilePath("start.dat").c_str(), 64u << 20, &start))
    WriteWholeFile(FilePath("oos.dat"), start.data(), static_cast<uint32_t>(start.size()));
  local_->WriteLandscapeImage(FilePath("oos.lnd"));
  TWSession* session = game_.session;
  if (session == nullptr || !session->MessageServerRunningHere()) return;
  const std::string text = StateText();
  if (!WriteWholeFile(FilePath("oos.txt"), text.data(), static_cast<uint32_t>(text.size()))) return;
  const std::vector<uint8_t> block = CompressStateText(text);
  if (!block.empty()) session->SendDataPacketToAllGamePlayers(1, block.data(), static_cast<uint32_t>(block.size()));
}

void Network::DataPacket(const TWSessionEvent& event) {
  uint32_t kind = 0;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (DecodeDataPacket(event, &kind, &data, &length) != 0) {
    Refuse("a data packet that does not decode");
    return;
  }
  if (kind == 0) {
    float values[kEndGameStatisticsFloats];
    if (!ReadEndGameStatistics(data, length, values)) {
      Refuse("an end-game statistics packet of " + std::to_string(length) + " bytes");
      return;
    }
    local_->ShowEndGameStatistics(values);
    return;
  }
  if (kind != 1) {
    Refuse("a data packet of kind " + std::to_string(kind));
    return;
  }
  // The state text comes only from the machine that runs the message server.
  TWSession* session = game_.session;
  if (session == nullptr || session->MessageServerRunningHere()) return;
  if (event.player != session->GetHostNumber()) {
    Refuse("a state text from player " + std::to_string(event.player) + ", not the host");
    return;
  }
  std::string text;
  std::string error;
  if (!DecompressStateText(data, length, &text, &error)) {
    Refuse(error);
    return;
  }
  RemoveFile(FilePath("oos.txt"));
  WriteWholeFile(FilePath("oos.txt"), text.data(), static_cast<uint32_t>(text.size()));
}

// ---- debug saves ----

std::string Network::DebugSaveName(int32_t number) const {
  return SaveSlotFolder(kContinueSlot) + "\\NetDebug" + std::to_string(number) + ".sav";
}

void Network::DebugSaveRequest(int32_t interval, int32_t firstTurn) {
  if (saving != 0) {
    saving = 0;
    return;
  }
  saveInterval = interval > 0 ? interval : 100;
  saveFirstTurn = firstTurn;
  saving = 1;
}

void Network::DebugSaveTick() {
  if (pendingLoad_ >= 0) {
    // The load command's save, now that its turn is over: the turn's
    // commands ran on the world they were read for.
    const std::string name = DebugSaveName(pendingLoad_);
    pendingLoad_ = -1;
    const SaveGameResult loaded = LoadGameFile(game_, name.c_str());
    if (!loaded.ok) DebugPrintf("Network: the debug save %s was not loaded: %s\n", name.c_str(), loaded.error.c_str());
    return;
  }
  if (saving == 0) return;
  const int32_t turn = game_.data.gameTurn;
  if (turn % saveInterval != 0 || turn < saveFirstTurn) return;
  MakeSaveSlotFolder(kContinueSlot);
  const SaveGameResult saved = SaveGameFile(game_, DebugSaveName(turn).c_str());
  if (!saved.ok) DebugPrintf("Network: the debug save of turn %d failed: %s\n", turn, saved.error.c_str());
}

void Network::DebugSave(int32_t number) {
  int32_t n = number > 0 ? number : lastSaveNumber;
  while (!FileExists(DebugSaveName(n))) {
    if (number > 0) --n;
    else ++n;
    if (n < 0 || n > kNetDebugSaveMaxNumber) {
      lastSaveNumber = 0;
      return;
    }
  }
  // Loaded at the end of this turn, on every machine alike.
  pendingLoad_ = n;
  lastSaveNumber = n;
}

// ---- the network's command rows ----

namespace {

GameState& GameOf(void* context) { return *static_cast<GameState*>(context); }

void ScreenMessageRow(const CheckedCommand& c, void* context) {
  const uint32_t length = c.record->Byte(16);
  if (17 + length > kCommandRecordSize) return;
  std::string text;
  for (uint32_t i = 0; i < length && c.record->bytes[17 + i] != 0; ++i)
    text.push_back(static_cast<char>(c.record->bytes[17 + i]));
  GameOf(context).network.Local().AddScreenMessage(c.sender, text);
}

void QuitRow(const CheckedCommand&, void* context) {
  // One player cannot end every machine's program: in a networked game a
  // player leaves by leaving the session, and the others get its leave event.
  GameState& game = GameOf(context);
  if (!game.IsMultiplayer()) game.network.Local().RequestQuit();
}

void ChatRow(const CheckedCommand& c, void* context) {
  GameState& game = GameOf(context);
  ChatPacket packet;
  const ChatRefusal why = ReadChatPacket(*c.record, c.sender, &packet);
  if (why != ChatRefusal::None) {
    CountSync(kSyncRefused);
    DebugPrintf("Network: chat from player %d refused: %s\n", c.sender, ChatRefusalText(why));
    return;
  }
  game.network.Local().ReceiveChat(c.sender, packet);
  // Every machine: the creatures of the players the line concerns hear it.
  const GPlayer* from = game.GetPlayerBySessionPosition(c.sender);
  if (from == nullptr) return;
  // A phrase goes as its number: its words are this machine's language text.
  const std::u16string speaker(from->name);
  CreaturesHearChat(from->number, packet.addressed, packet.addressCount, packet.phrase ? nullptr : packet.text.c_str(),
                    packet.phrase ? packet.phraseIndex : -1, speaker.c_str());
}

void DebugSaveRequestRow(const CheckedCommand& c, void* context) {
  GameOf(context).network.DebugSaveRequest(c.record->Int32(8), c.record->Int32(12));
}

void DebugSaveRow(const CheckedCommand& c, void* context) { GameOf(context).network.DebugSave(c.record->Int32(8)); }

void TimeOfDayRow(const CheckedCommand& c, void*) {
  const float hour = c.record->Float(16);
  if (!(hour >= 0.0f && hour <= 24.0f)) return;  // NaN too
  SetTimeOfDay(hour);
}

void ComputerControlRow(const CheckedCommand& c, void* context) {
  GameState& game = GameOf(context);
  if (c.record->Int32(17) != 0 || c.sender >= game.sessionPlayers) return;
  GPlayer* player = game.GetPlayerBySessionPosition(c.sender);
  if (player == nullptr || player->type != kPlayerHuman) return;
  player->type = kPlayerComputer;
}

}  // namespace

void InstallNetworkCommands(GameState& game) {
  CommandDispatcher& d = game.dispatcher;
  d.SetHandler(kCmdScreenMessage, &ScreenMessageRow, &game);
  d.SetHandler(kCmdQuitGame, &QuitRow, &game);
  d.SetHandler(kCmdChatText, &ChatRow, &game);
  d.SetHandler(kCmdChatPhrase, &ChatRow, &game);
  d.SetHandler(kCmdNetDebugSaveRequest, &DebugSaveRequestRow, &game);
  d.SetHandler(kCmdNetDebugSave, &DebugSaveRow, &game);
  d.SetHandler(kCmdSetTimeOfDay, &TimeOfDayRow, &game);
  d.SetHandler(kCmdComputerControl, &ComputerControlRow, &game);
}
