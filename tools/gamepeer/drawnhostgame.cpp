/*
 * Plays one peer of a networked game that a drawn host starts. Control runs straight through one
 * function: heap and tables, lobby, the host's record and the teams' minds, session start, start
 * barrier, turn loop, teardown. The lobby result owns the session, and the game borrows a pointer
 * to it until it is detached. What the peer sees gathers in one string that reaches events.txt at
 * the end or at a failure, while sync.txt grows turn by turn for comparison with other machines.
 */
#include "drawnhostgame.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "game/boot/lobbyscreens.h"
#include "game/boot/lobbystartrecord.h"
#include "game/boot/netbase.h"
#include "game/core/balance/infotables.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/setup/gamesetupoptions.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/network.h"
#include "game/core/state/turnstandins.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/physicsconstants.h"
#include "peerlobby.h"
#include "platform/net/session.h"

namespace {

// Binary mode keeps the bytes as given on every platform. The file is closed even after a short
// write, because fclose stands first in the return expression, and a failed close counts as a
// failed write.
bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// Turn 7 with a first word of 0x1A starts "7 0000001a". The buffer has room for 32 words: 11
// characters of turn, 9 for each word and the terminator make 300.
std::string SyncText(int32_t turn, const SyncRecord& r) {
  char line[300];
  int used = std::snprintf(line, sizeof line, "%" PRId32, turn);
  for (uint32_t w : r.words) used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %08" PRIx32, w);
  return line;
}

std::u16string NumberName(int number) {
  const std::string n = "Peer" + std::to_string(number);
  return std::u16string(n.begin(), n.end());
}

// The local side of the network here: nothing drawn, chat ignored.
struct QuietLocal : NetworkLocal {};

// This machine's player: its session entry's slot - 1 (slot 0: player 6),
// as the drawn game finds its own.
int32_t OwnPlayer(TWSession& s) {
  for (int32_t i = 0; i < s.GetPlayerCount(); ++i) {
    const TWPlayer* entry = s.GetPlayer(i);
    if (entry == nullptr || entry->userId != s.GetLocalUserId()) continue;
    // Slot 3 gives player 2. A slot outside 1..kNeutralPlayer falls back to 6, as does a session
    // without an entry for the local user.
    return entry->slot > 0 && entry->slot <= kNeutralPlayer ? entry->slot - 1 : 6;
  }
  return 6;
}

}  // namespace

int PlayBesideDrawnHost(const DrawnHostGameOptions& o) {
  std::string events;
  // Returns the code it was given, so a caller can report and leave in one statement. The reason
  // becomes the last line of events.txt, after whatever was noted before it.
  auto fail = [&](int code, const std::string& why) {
    std::fprintf(stderr, "gamepeer %d: %s\n", o.number, why.c_str());
    WriteText(o.out + "/events.txt", events + why + "\n");
    return code;
  };
  // The channel's player 0 hosts it: here that is the drawn game.
  if (o.channelLobby && o.number == 0) return fail(1, "the channel's host is the drawn game, not number 0");
  // The program's order: the game heap, the game object, the one-time
  // tables, then the session base every networked session starts from.
  if (!CreateGameHeap()) return fail(5, "no game heap");
  auto* game = new (__FILE__, __LINE__) GameState();
  if (LoadPhysicsConstants() != 1) return fail(5, "no physics constants");
  LoadInfoTables();
  LoadReactionKindRows();
  // The reset before StartSession goes back to this mark, so the game object and tables have to be
  // made above it. Moving an allocation across this line would shift the session base away from
  // the drawn game's.
  MarkGameHeapSessionBase();
  QuietLocal local;
  game->network.SetFileFolder(o.out);
  // The network keeps a pointer to this stack object, which is why the teardown clears it before
  // the function returns.
  game->network.SetLocal(&local);

  PeerLobbyOptions lo;
  lo.number = o.number;
  lo.players = o.players;
  lo.bind = o.bind;
  lo.offset = o.offset;
  lo.maps = o.maps;
  lo.mapServer = o.mapServer;
  lo.mindFile = o.mindFile;
  lo.idle = o.idle;
  lo.peers = o.peers;
  TWNetUser user;
  user.Login(NumberName(o.number), u"");
  user.SetId(static_cast<uint32_t>(100 + o.number));
  // The order decides when several options are set: the channel first, then the lobby server, then
  // the server list, with the older lobby as the fallback when none of these is given.
  PeerLobbyResult start = o.channelLobby            ? RunPeerLobby(lo, user, NumberName(o.number))
                          : !o.lobbyServer.empty() ? RunPeerLobbyServer(lo, &user, o.lobbyServer, o.account, o.passwordFile)
                          : o.serverList.empty()   ? RunPeerOlderLobby(lo, user, NumberName(o.number), o.olderLobbyHost)
                                                   : RunPeerServerList(lo, &user, o.serverList, o.account, o.passwordFile);
  if (!start.session) return fail(3, "no lobby start: " + start.error);
  if (!o.serverList.empty()) WriteText(o.out + "/character.txt", std::to_string(start.hostCharacterFile.size()) + "\n");
  std::string why;
  // The host's record sets the game up here as it did there (a channel's
  // start carries it in the session's start data); a damaged one starts no
  // game.
  GameSetupOptions record;
  if (o.channelLobby) {
    // Three outcomes: negative is a damaged record and ends the run, zero means none was sent and
    // leaves the set-up options as they are, positive installs the record. The other lobby routes
    // have no "none" case, so there a record must be readable.
    const int setup = SessionStartSetup(start.session->GetGameData(), &record, &why);
    if (setup < 0) return fail(5, "the host's set-up record was refused: " + why);
    if (setup == 0) events += "the start data carries no set-up record\n";
    else events += "set-up record level " + std::to_string(record.level) + "\n";
    if (setup > 0) GetGameSetupOptions() = record;
  } else {
    if (!ReadLobbyStartRecord(start.startRecord.data(), start.startRecord.size(), &record, &why))
      return fail(5, "the host's start record was refused: " + why);
    GetGameSetupOptions() = record;
  }
  // Team t plays as game player t - 1 with the mind of its package, as the
  // drawn game hands them over; a team that sent none plays the land's own.
  std::array<std::vector<uint8_t>, lobby::kTeamCount> minds = MindsOfPackages(start.creatures);
  std::array<size_t, lobby::kTeamCount> mindBytes{};
  for (size_t t = 1; t < minds.size() && t - 1 < game->sessionMinds.size(); ++t) {
    if (!minds[t].empty()) events += "mind of team " + std::to_string(t) + ": " + std::to_string(minds[t].size()) + " bytes\n";
    // The size is taken before the move empties the vector. Later a non-zero entry also means that
    // this player's creature has still to be logged.
    mindBytes[t - 1] = minds[t].size();
    game->sessionMinds[t - 1] = std::move(minds[t]);
  }
  TWSession* session = start.session.get();
  WriteText(o.out + "/open.txt", "open\n");

  // The drawn game's session start, step by step.
  if (!ResetGameHeapToSessionBase(&why)) return fail(5, "the game heap could not be reset: " + why);
  game->StartSession();
  game->AttachSession(session);
  game->BindSessionPlayers(u"Neutral");
  if (game->SetupSessionLand() != 1) return fail(5, "the session's land could not be set up");
  game->ReadSessionLand();
  game->StartLandScripts();
  game->BeginPlay();
  int64_t hostDate = 0;
  if (!SessionStartDate(session->GetGameData(), &hostDate)) events += "the start data carries no date\n";
  game->script.SetSessionDate(hostDate);
  // This player's creature at its temple's pen, from the mind it brought.
  const int32_t own = OwnPlayer(*session);
  MapCoords pen;
  if (own < kNeutralPlayer && TempleCreaturePoint(game->temples.Of(own), &pen)) {
    // The shift drops the position within the cell, since a cell is 65536 units wide: 0x01234000
    // becomes cell 0x123.
    game->packet.SendCommandForm3(kCmdSessionCreature, static_cast<int16_t>(pen.x >> 16), static_cast<int16_t>(pen.z >> 16),
                                  -1);
    events += "creature asked for player " + std::to_string(own) + "\n";
  } else {
    events += "no temple's pen for player " + std::to_string(own) + "\n";
  }
  game->packet.FlushCommandPacket();
  game->gameMode = 2;

  // The start barrier: one turn run before it, as every drawn machine does.
  session->SetupGamePlayerInfo();
  game->network.SendSync();
  turnstandin::NetworkStartStep();
  // This turn gets no line in sync.txt. The loop below reads its turn number from the game's
  // counter instead of counting its own passes.
  game->ProcessTurn();
  if (session->SyncAllAndStartSession(-1) != 0) return fail(3, "barrier failed");

  FILE* sync = std::fopen((o.out + "/sync.txt").c_str(), "wb");
  if (sync == nullptr) return fail(1, "no sync.txt");
  bool lost = false, oosLogged = false;
  uint32_t turn = 0;
  while (turn < o.turns && !lost) {
    for (int ran = 0;;) {
      if (session->NextPacketIsSuperpacket()) {
        // At most ten turns run in one pass, so a peer that is catching up still gets to flush its
        // commands and check the connection.
        if (ran >= 10 || turn >= o.turns) break;
        game->RunSessionTurn();
        turn = static_cast<uint32_t>(game->data.gameTurn);
        ++ran;
        std::fprintf(sync, "%s\n", SyncText(game->data.gameTurn, game->network.lastRecord).c_str());
        // Each player's creature as it is made from the mind its team sent
        // (the mind is taken then).
        for (size_t p = 0; p + 1 < lobby::kTeamCount && p < static_cast<size_t>(o.players); ++p) {
          const Creature* c = game->players[p].creature;
          // Skips a player whose creature is not made yet, who sent no mind or is already logged,
          // or whose mind is still waiting to be taken.
          if (c == nullptr || mindBytes[p] == 0 || !game->sessionMinds[p].empty()) continue;
          const MindFileData d = GatherMindFileData(*c);
          char line[160];
          std::snprintf(line, sizeof line, "creature %zu alignment %.4f strength %.4f from %zu bytes\n", p,
                        static_cast<double>(d.alignment), static_cast<double>(d.strength), mindBytes[p]);
          events += line;
          mindBytes[p] = 0;
        }
        if (game->network.outOfSync && !oosLogged) {
          oosLogged = true;
          events += "oos " + std::to_string(game->network.outOfSyncTurn) + " seen at " + std::to_string(turn) + "\n";
        }
        continue;
      }
      const TWSessionEvent* head = session->PeekEvent();
      if (head == nullptr) break;
      // The type is copied because handling the event may consume the entry that head points to.
      const int32_t type = head->type;
      if (type == kNetEventSuperpacket) continue;
      // Comparing this counter before and after the call shows whether this very event was
      // refused.
      const uint32_t refusedBefore = game->network.refusedEvents;
      game->network.HandleSessionEvent();
      if (type == kNetEventPlayerLeft) events += "left at " + std::to_string(game->data.gameTurn) + "\n";
      else if (type == kNetEventOutOfSync && !oosLogged) {
        oosLogged = true;
        events += "oos " + std::to_string(game->network.outOfSyncTurn) + " seen at " + std::to_string(turn) + "\n";
      } else if (game->network.refusedEvents != refusedBefore) {
        events += "event " + std::to_string(type) + " refused: " + game->network.lastError + "\n";
      }
    }
    // A dropped connection counts as lost only once the queue is empty, so turns that arrived
    // before the break are still played.
    if (session->IsDisconnected() && !session->NextPacketIsSuperpacket() && session->PeekEvent() == nullptr) lost = true;
    game->packet.FlushCommandPacket();
    session->WaitForInput(20);
  }
  std::fclose(sync);
  WriteText(o.out + "/events.txt", events + "turns " + std::to_string(turn) + "\n");
  game->RemoveSetupWorld();
  // The game lets go of the session while it still exists, and the tables are cleared only after
  // the game that used them is gone.
  game->DetachSession();
  game->network.SetLocal(nullptr);
  delete game;
  ResetInfoTables();
  ClearPhysicsConstants();
  // Going out of sync does not change the exit code; it shows only in events.txt.
  return lost ? 4 : 0;
}
