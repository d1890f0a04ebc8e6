// gamepeer: one player of a networked game, run on the headless game library.
//
// Every peer loads the default world (the balance tables and the land's
// set-up files) into a fresh game heap, joins a lock-step session and runs
// the game's own network turn: each turn the game reads the superpacket
// through its network member (every player's command blocks through the
// checked dispatcher, then the sync record built from the shared state) and
// runs the world's step; between turns it handles the session's events
// (leave, out of sync, data packets) through the same member. Each peer
// writes a seeded stream of commands through the game's command packet.
//
// The commands whose subsystems are not built yet get small handlers of
// this program, so the stream changes the world: a tree-create command makes
// a base-only decoration in the cell, a pick-up holds a thing (a weak reference,
// offset and key), a use-held-at command throws the held thing (it lands as
// a new thing at the cell), an object action deletes the thing, and balls
// draw from the synchronized generator. Creating things is a debug tool:
// the session's start data switches it on for every machine alike.
//
// Output, in the --out folder:
//   sync.txt         one line per turn: the game turn and the sync record sent
//                    at its start (20 words)
//   dump_<turn>.txt  the game's state text after the turns asked for
//   open.txt         written once the session is open (the host listens)
//   events.txt       what the peer saw: leaves, out of sync, refusals, stale
//                    pick-ups, the turns of deletions and pick-ups, chat
//                    lines heard (a peer types one at --chat-at)
//   oos.txt ...      the network's out-of-sync files
// With --record FILE the peer also records its session's turns (a packet
// save); with --replay FILE it joins no session and plays that save back
// instead, writing no commands of its own: it must compute the recorded
// machine's game again. With --livings N every machine places N plain
// living things (the game has no living class of its own yet) on the land
// before the session, alike; --poke-at T is a test-only fault: after turn
// T this machine alone makes the first living one turn older (its birth
// turn), a value the per-turn digest does not read; --hunger-at T likewise
// makes the first villager of the land a little hungrier (its food level).
// With --people the stream also lifts the land's villagers with the hand's
// pick-up, throws them with its use-at (a real throw: the villager flies and
// lands), and calls a town to worship with an action on it (its worship
// level steps 0, 0.5, 1, 0); every peer then also writes people.txt, one
// line per turn: the game turn and a digest of every villager, town and
// worship site (and the count of villagers in state 0, which none leaves).
// Exit code 0 when it ran every turn; 2 when the host could not listen; 3
// when the session could not start; 4 when the connection was lost; 5 when
// the world could not be loaded.
//
// Usage: gamepeer --number N --players P --world DIR --out DIR [--host]
//   [--connect ADDR] [--bind ADDR] [--offset K] [--turns T] [--seed S]
//   [--fps F] [--idle MS] [--dumps a,b,c] [--bump-at T] [--stale-at T]
//   [--chat-at T] [--linger MS] [--record FILE] [--replay FILE]
//   [--livings N] [--poke-at T] [--hunger-at T] [--people] [--cast-at T]
//   [--catch-fireflies T] [--lead-creature T] [--chooser T] [--swap-minds-at T] [--fight T] [--command-fight] [--fight-spell K]
//   [--blaze T] [--every-spell T] [--creature-miracles T]
//   [--puzzles T] [--computer P[,P...]] [--story]
//   [--lobby [--drawn-host] | --older-lobby HOST | --server-list URL --account NAME --password-file FILE |
//    --lobby-server URL --account NAME --password-file FILE |
//    --internet URL --account NAME --password-file FILE [--clan NAME --clan-mind FILE]
//    [--await-clan T] [--join-after FILE] [--intrude GAME]] [--maps DIR] [--weather PORT]
//
// With --internet the peers meet in the internet lobby of the online
// service at URL as --lobby's do on the local network: peer 0 lists its game
// there and hosts its channel, peer k joins once the listing shows k players
// (and, with --join-after, once that file exists). --clan founds a clan with
// the mind of --clan-mind stored as its creature, and the member's team plays
// for it; with --await-clan the host starts only once team T chose its clan.
// A refused login ends with exit code 6 ("login <code>" in events.txt). After
// the turns the host's statistics go to the service and every machine logs
// the ranking answer the host sends as data packet kind 0 ("ranking ...").
// With --intrude the peer is an intruder of the internet game GAME with its
// world's data (events.txt: one line per step: whether the game was listed,
// put out for its identity, banned for its silence, refused afterwards).
// With --weather the peer asks the service at that port for its account's
// place and weather at the start and applies it at the first turn, a
// single-player game's only ("weather answered" or "no weather: <why>", the
// gathering room's weather line with its icon, the world's weather values).
//
// With --older-lobby, --server-list or --lobby-server the host is the drawn
// game's older lobby box: the peer plays the game that host's start record sets up, as
// the drawn game plays it (drawnhostgame.h), and takes none of the options
// for scenes, stand-in handlers or its own command stream. With --lobby
// --drawn-host the channel's host is the drawn game's channel dialog: the
// peer (never number 0) joins it and plays the drawn game likewise, with the
// creature minds of every team's package.
//
// With --story every machine loads the script machine from the world's
// "Plug Ins" and runs the land's story scripts, as a new game does; every
// peer then also writes story.txt, one line per turn: the game turn and the
// story's globals (what its scripts have done so far).
//
// With --computer every machine hands each player named (0..6) to its
// computer player once the land is set up: their hands play on every
// machine alike.
// With --cast-at the land's set-up leaves a one-off seed of the first kind
// by the land's centre (a cell apart per player); after turn T each peer's
// hand asks for an icon spell it may not have and clicks another player's
// icon (both refused), then clicks its one-off seed and two turns later uses
// the held seed there, all through the command stream; what each hand holds
// and whether player one's first icon charges are logged for 17 turns
// ("held K0 K1 icon C after T"), and each change of the
// number of spells in the game with its turn ("spells N after T").
//
// With --catch-fireflies every machine turns the hour to late evening after
// turn T (all alike, as a script would), so the game sends its fireflies
// out; from 20 turns on, each player's hand picks a firefly of the list
// every 15 turns through the command stream (a pick-up catches it), logged
// "catch N after T" ("caught N at T" when it lands), and sends nothing else; each change of the number of fireflies is logged with
// its turn ("fireflies N after T").
//
// With --lead-creature, after turn T player one's hand (the owner of the
// land's creature) works its creature through the command stream every 25
// turns, in a round of six: the leash tied to a villager (so the creature is
// led there), a slap, a reaction played on the body, a shorter rope, the
// leash let go, a stroke; the other players stroke it now and then. Every
// 100 turns each machine logs the creature ("creature X Z life L slaps N
// leashed B after T"); the stream sends nothing else.
// With --chooser, after turn T player one's hand works its creature's lesson
// chooser through the command stream, 12 turns into every 25, in a round of
// six: the chooser opened (55), the older deed twice (66), the newer one
// (67), a lesson button's feedback, of alternating sign from round to round
// (57), and the chooser closed (56); player two sends the older-deed and
// feedback commands naming player one, which change nothing. Every 100
// turns each machine logs the chooser ("chooser I practise P niceness N
// after T"); the stream sends nothing else.
// With --swap-minds-at every machine gives player 1 a temple and a creature
// of another kind after the first turn (alike, as the land's set-up would),
// and after turn T player 0's machine sends the swap of its creature's mind
// with player 1's (command 96); every change of the players' creatures is
// logged with their heap offsets and the first desires' values ("creatures A
// B desires X Y after T").
// With --fight every machine makes a creature for players 0 and 1 four
// units apart at the land's centre after turn T (all alike, as a script
// would, their own decisions held). Player 1 then asks for a fight naming
// player 0's creature (refused on every machine: not its own), player 0
// asks for its own; from T + 40 both bodies fight in the ring between them,
// each player queues spell moves on its creature through the command stream
// for a while, then the computer chooses the moves until the fight is
// decided. Each player's spell move for its creature before any fight is
// refused (logged as "out of the arena: queues ... after T"). Every peer
// writes fight.txt, one line per turn from T: the turn and both fighters' digest (fight health, position,
// state, queue, what they learnt), and logs "learnt N after T", "fighting
// after T" and "fight won by P after T". With --command-fight as well the
// scene sets no body fighting: player 0's fight command alone sends its
// creature to the ring and the other creature to the ring's far side, and
// the fight is under way once both bodies have an opponent. With
// --fight-spell K as well both fighters are taught magic type K to the full
// as they are made (as a script would), and every spell move the players
// queue names K: its miracle is cast by the fight's own spell move at the
// opponent. Every peer then writes spells.txt as the every-spell scene does,
// one line per turn from T, and logs "fighter P cast K at fighter Q after T"
// for each fighter's new cast and "fighter P miracles M after T" each time
// the mask M of the miracle slots holding it changes.
// With --blaze every machine sets the land's first tree alight after turn T
// and plants four young trees of its kind round it (all alike, as a script
// would); 120 turns later a script's rain cloud stands over the first tree,
// drifting with the wind. Every peer writes blaze.txt, one line per turn from
// T: the turn, the saved-state hash, every fire (temperature and state) in
// the fires' order, every tree's scale in the trees' order and every cloud's
// place; each change of the numbers of fires, trees and clouds is logged
// ("fires N after T", "trees N after T", "clouds N after T").
// With --every-spell the land's set-up leaves a one-off seed of every seed
// kind (0..24) in a row of cells beside the land's centre, each kind the
// seed of player kind % players; after turn T each player's hand takes its
// next seed every 12 turns and uses it at once, in the same packet, at the
// kind's own place across the land's centre from the seeds (or on a villager
// of its own, for a kind aimed at things), letting the last one go first,
// all through the command stream; a seed gone before its turn is logged
// ("seed K gone after T"). Every peer
// writes spells.txt, one line per turn from T: the turn, the saved-state
// hash and every spell in the list's order with its kind and its running
// effect's digest; and logs "kinds K,K,... after T" each time the set of the
// miracle kinds ever made (seen after a turn's commands or at its end) grows. The stream sends nothing else.
// With --creature-miracles every machine, alike (as a script would; a
// player's spell move in a fight is the command that has a creature cast
// one, see --fight-spell), casts the creature miracles
// 26..41 one after the other at player 0's creature from turn T, one every
// 12 turns, the one before stopped first (a creature miracle lasts while it
// is held). Every peer writes spells.txt as the every-spell scene does, one
// line per turn from T, and logs "creature miracle K cast after T" (or
// "refused").
// With --puzzles every machine sets a totem lock near the land's centre and
// a maze escape on the meadow by the first town after turn T (all alike, as a script would). Player 0's hand
// then drags the totems open one drag every 10 turns (command 40), player
// 1's clicks the maze's villager out along its shortest way (command 47),
// each time the maze waits for a click; the other players click the ground
// now and then, which the puzzles ignore. Every peer writes puzzles.txt, one
// line per turn from T: the turn and both puzzles' states, and logs "puzzle
// K solved after T".
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/infotables.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandrecord.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/core/state/syncstate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/sky.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/features/arena.h"
#include "game/world/features/firefly.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/trees/tree.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weatherthing.h"
#include "game/particles/state_digest.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellcreature.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/spellseed.h"
#include "game/world/things/thinglists.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "game/lobby/filetransfer.h"
#include "game/boot/gathering.h"
#include "game/boot/inetweather.h"
#include "game/boot/startoptions.h"
#include "game/world/weather/worldweathervalues.h"
#include "game/lobby/onlinedatabase.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/registry.h"
#include "game/world/creature/creaturemindfile.h"
#include "platform/net/session.h"
#include "drawnhostgame.h"
#include "peerlobby.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace {

struct Options {
  int number = 0;
  int players = 2;
  bool host = false;
  std::string connect = "127.0.0.1";
  std::string bind;
  std::string world;
  std::string out = ".";
  uint32_t offset = 0;
  uint32_t turns = 100;
  uint32_t seed = 1;
  uint32_t fps = 0;
  uint32_t idle = 100;
  std::set<uint32_t> dumps;
  int64_t bumpAt = -1;
  int64_t staleAt = -1;
  int64_t chatAt = -1;
  int64_t pokeAt = -1;
  int64_t hungerAt = -1;
  int64_t castAt = -1;
  int64_t catchAt = -1;
  int64_t leadAt = -1;
  int64_t chooserAt = -1;
  int64_t swapAt = -1;
  int64_t fightAt = -1;
  int64_t blazeAt = -1;
  int64_t everySpellAt = -1;
  int64_t creatureMiraclesAt = -1;
  int64_t puzzlesAt = -1;
  bool people = false;
  bool story = false;
  bool commandFight = false;
  int32_t fightSpell = -1;
  uint32_t livings = 0;
  // The players every machine hands to their computer players after the
  // land is set up: bit p for player p.
  uint32_t computer = 0;
  uint32_t linger = 60000;
  std::string record;
  std::string replay;
  // The lobby start, and the mind file writer.
  bool lobby = false;
  // With --lobby --drawn-host: the channel's host is the drawn game.
  bool drawnHost = false;
  // With --older-lobby: the host whose older lobby box's own lobby is joined.
  std::string olderLobbyHost;
  // With --server-list: the online service whose listed game is joined, as
  // --account with the password in --password-file.
  std::string serverList, account, passwordFile;
  // With --lobby-server: the online service whose first named channel is
  // joined, as the lobby box's server mode lists them.
  std::string lobbyServer;
  // With --internet: the online service whose internet lobby the peers meet
  // in (as --account); --clan founds a clan with --clan-mind as its
  // creature and plays for it; the host waits for --await-clan's team to
  // choose its clan. With --intrude the peer is an intruder of that game.
  // --join-after: a member joins once that file exists.
  std::string internet, clan, clanMind, intrude, joinAfter;
  int32_t awaitClan = 0;
  // With --weather: the internet weather of this peer's account (its place
  // and weather from the online service at that port of 127.0.0.1), asked
  // for at the start and applied at the first turn.
  uint32_t weatherPort = 0;
  std::vector<std::string> peers;
  std::string maps;
  std::string mapServer;
  bool expectCancel = false;
  std::string mind;
  std::string writeMind;
  uint32_t mindSeed = 0;
};

// The commands this peer's small handlers stand in for: kCmdCreateTree (a
// tree at a map cell), kCmdCreateBalls (a count at 12), kCmdApplyHeldAt (the
// held thing used at a place), kCmdPickUp and kCmdInteract (here: deleted).
// The record the stand-in trees are made of (a base-only decoration).
constexpr int32_t kThingRecord = 6;
constexpr int32_t kThingType = 246;
constexpr int32_t kSpread = 24;  // cells either side of the land's centre
// What the hands hold is logged this many turns past --cast-at: the clicks
// land a turn or more after they are sent, later on a loaded machine.
constexpr uint32_t kCastLogTurns = 16;
// The data packet kind of the end-game ranking answer.
constexpr uint32_t kStatsAnswerKind = 0;
// The data packet kind of the staleness scene's signal (the game's own
// kinds are 0 and 1).
constexpr uint32_t kStaleReadyKind = 0x5354;

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// What the stand-in handlers keep: per player, the held thing's weak
// reference and the balls made. Game state: changed only by commands.
struct PeerWorld {
  GameState* game = nullptr;
  int32_t centreRow = 256;
  int32_t centreColumn = 256;
  int32_t heldOffset[kPlayerCount] = {};
  uint32_t heldKey[kPlayerCount] = {};
  uint32_t balls[kPlayerCount] = {};
  // Each player's hand as a thrower (the physics remembers it).
  HandThrowRecord hands[kPlayerCount];
  std::string* events = nullptr;
  // The game's own handlers of the codes taken over: what the stand-ins do
  // not act on (a spell seed clicked, a held seed used) goes on to them.
  CommandHandler gameInteract = nullptr;
  void* gameInteractContext = nullptr;
  CommandHandler gameApplyAt = nullptr;
  void* gameApplyAtContext = nullptr;

  std::string Text() {
    std::string text = WriteStateText(*game);
    char line[128];
    for (int32_t p = 0; p < kPlayerCount; ++p) {
      std::snprintf(line, sizeof line, "hand %" PRId32 " holds %" PRId32 "/%" PRIu32 " balls %" PRIu32 "\n", p,
                    heldOffset[p], heldKey[p], balls[p]);
      text += line;
    }
    return text;
  }
  void Log(const std::string& line) { *events += line + "\n"; }
};

PeerWorld g_world;

// The cell a player's hand casts at: by the land's centre, a cell apart per
// player.
MapCoords CastCell(int32_t player) {
  return MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow + player), static_cast<uint16_t>(g_world.centreColumn));
}

// The cell the every-spell scene leaves a seed kind's one-off seed in: a row
// of cells four apart beside the land's centre, two rows of them.
constexpr int32_t kEverySpellKinds = 25;
constexpr uint32_t kEverySpellPeriod = 12;
// The creature miracles' magic types.
constexpr int32_t kFirstCreatureMiracle = 26;
constexpr int32_t kLastCreatureMiracle = 41;
MapCoords EverySpellCell(int32_t kind) {
  return MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow - 20 + (kind % 13) * 4),
                             static_cast<uint16_t>(g_world.centreColumn + 8 + (kind / 13) * 6));
}

// The one-off seed lying in a cell, if any.
Object* OneOffSeedAt(const MapCoords& at) {
  for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
    if (auto* seed = dynamic_cast<OneOffSpellSeed*>(n->thing);
        seed != nullptr && (seed->flags & kThingRemoved) == 0 && seed->position.CellRow() == at.CellRow() &&
        seed->position.CellColumn() == at.CellColumn())
      return seed;
  return nullptr;
}

// The place the every-spell scene uses a kind at: the seed's cell mirrored
// across the land's centre column.
MapCoords EverySpellCastCell(int32_t kind) {
  return MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow - 20 + (kind % 13) * 4),
                             static_cast<uint16_t>(g_world.centreColumn - 8 - (kind / 13) * 6));
}

// The n-th villager of the living list still alive, counting round the list
// when it is shorter (null: none).
Living* NthVillager(int32_t n) {
  std::vector<Living*> villagers;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (dynamic_cast<Villager*>(l) != nullptr && (l->flags & kThingRemoved) == 0 && l->IsAlive() != 0)
      villagers.push_back(l);
  return villagers.empty() ? nullptr : villagers[static_cast<size_t>(n) % villagers.size()];
}

void SendHandAt(GameState& game, const MapCoords& at) {
  TW3DVector w;
  at.ToWorld(&w);
  game.packet.SendHand(kCmdHandPosition, CommandVector{w.x, w.y, w.z}, CommandVector{w.x, w.y + 3.0f, w.z}, 0);
}

// A player's first worship icon (its temple's first site), if any.
WorshipSpellIcon* FirstIconOf(int32_t player) {
  for (Town* town : g_world.game->people.towns)
    if (town != nullptr && town->worshipSite != nullptr && town->worshipSite->PlayerNumber() == player &&
        !town->worshipSite->icons.empty())
      return town->worshipSite->icons.front();
  return nullptr;
}

Object* MakeThingAt(int32_t row, int32_t column) {
  MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(row), static_cast<uint16_t>(column));
  // Somewhere in the cell, by the synchronized generator.
  at.x += static_cast<int32_t>(GameRand(65536, __FILE__, __LINE__));
  at.z += static_cast<int32_t>(GameRand(65536, __FILE__, __LINE__));
  return GBaseOnly::Create(at, &MobileObjectInfoTable()[kThingRecord]);
}

void MakeThingRow(const CheckedCommand& c, void*) {
  const int32_t row = c.record->Int16(8);
  const int32_t column = c.record->Int16(10);
  MakeThingAt(row, column);
}

void BallsRow(const CheckedCommand& c, void*) {
  const int32_t count = c.record->Int32(12);
  for (int32_t i = 0; i < count && i < 3; ++i) {
    GameRand(2048, __FILE__, __LINE__);
    ++g_world.balls[c.sender];
  }
}

// The villager the player's hand holds (null: none, or it has left the hand).
Villager* HeldVillager(int32_t player) {
  CommandRecord held;
  held.SetInt32(8, g_world.heldOffset[player]);
  held.SetInt32(12, static_cast<int32_t>(g_world.heldKey[player]));
  auto* v = dynamic_cast<Villager*>(ResolveCommandThing(held));
  return v != nullptr && (v->villagerFlags & kVillagerPickedUp) != 0 && v->stateRecord[0] == kVillagerStateInHand ? v
                                                                                                              : nullptr;
}

void PickUpRow(const CheckedCommand& c, void*) {
  // A hand holding a villager takes nothing else; a villager is lifted the
  // hand's way (held, told it was picked up) when it may be.
  if (HeldVillager(c.sender) != nullptr) return;
  // A firefly is caught by the pick-up, as the hand's own pick-up does: the
  // hand stays empty.
  if (auto* fly = dynamic_cast<FireFly*>(c.thing)) {
    fly->PickUp(nullptr);
    g_world.Log("caught " + std::to_string(c.sender) + " at " + std::to_string(g_world.game->data.gameTurn + 1));
    return;
  }
  if (auto* v = dynamic_cast<Villager*>(c.thing)) {
    if ((v->villagerFlags & kVillagerPickedUp) != 0 || v->CanBePickedUp(&g_world.hands[c.sender]) == 0) return;
    v->SetInHand(true);
    v->PickedUp(nullptr);
    g_world.Log("lift " + std::to_string(c.sender) + " took " + std::to_string(c.record->ObjectOffset()) + " at " +
                std::to_string(g_world.game->data.gameTurn + 1));
  }
  g_world.heldOffset[c.sender] = c.record->ObjectOffset();
  g_world.heldKey[c.sender] = c.record->ObjectKey();
  g_world.Log("pickup " + std::to_string(c.sender) + " took " + std::to_string(c.record->ObjectOffset()) + " at " +
              std::to_string(g_world.game->data.gameTurn + 1));
}

void UseHeldAtRow(const CheckedCommand& c, void*) {
  const int32_t p = c.sender;
  // The hand's own held thing (a spell seed; the stand-ins' villagers and
  // things are never in it) is used the game's way.
  if (g_world.gameApplyAt != nullptr) {
    GInterfaceStatus* status = g_world.game->players[p].GetFirstInterfaceStatus();
    if (status != nullptr && status->GetHeldObject() != nullptr) {
      g_world.gameApplyAt(c, g_world.gameApplyAtContext);
      return;
    }
  }
  CommandRecord held;
  held.SetInt32(8, g_world.heldOffset[p]);
  held.SetInt32(12, static_cast<int32_t>(g_world.heldKey[p]));
  Villager* villager = HeldVillager(p);
  g_world.heldOffset[p] = 0;
  g_world.heldKey[p] = 0;
  const int32_t row = c.record->Int32(16);
  const int32_t column = c.record->Int32(20);
  if (villager != nullptr) {
    // Thrown from a little above it towards the cell's middle, to land
    // there after about a second and a half.
    HandThrowRecord& hand = g_world.hands[p];
    TW3DVector at;
    villager->position.ToWorld(&at);
    hand.displayPosition[0] = at.x;
    hand.displayPosition[1] = at.y + 4.0f;
    hand.displayPosition[2] = at.z;
    const float tx = (static_cast<float>(row) + 0.5f) * 10.0f;
    const float tz = (static_cast<float>(column) + 0.5f) * 10.0f;
    const float velocity[3] = {(tx - at.x) / 1.5f, 9.0f, (tz - at.z) / 1.5f};
    const float spin[3] = {0.2f, 0.0f, -0.1f};
    std::memcpy(hand.velocity, velocity, sizeof hand.velocity);
    std::memcpy(hand.spin, spin, sizeof hand.spin);
    villager->SetInHand(false);
    villager->ApplyThrowImpact(&hand, 1);
    g_world.Log("throw " + std::to_string(p) + " at " + std::to_string(g_world.game->data.gameTurn + 1));
    return;
  }
  GameThing* thing = ResolveCommandThing(held);
  if (thing == nullptr || thing->GetSaveType() != kThingType) return;
  if (row < 0 || column < 0 || row >= static_cast<int32_t>(kMapSide) || column >= static_cast<int32_t>(kMapSide)) return;
  // Thrown: it lands at the cell (as a new thing; flights are the physics').
  thing->Remove(false);
  MakeThingAt(row, column);
}

void DeleteRow(const CheckedCommand& c, void*) {
  // An action on a town calls it to worship: its level steps 0, 0.5, 1, 0.
  if (auto* town = dynamic_cast<Town*>(c.thing)) {
    const float level = town->worshipLevel >= 1.0f ? 0.0f : town->worshipLevel >= 0.5f ? 1.0f : 0.5f;
    town->SetWorshipLevel(level);
    g_world.Log("worship " + std::to_string(c.sender) + " town " + std::to_string(town->number) + " level " +
                std::to_string(level) + " at " + std::to_string(g_world.game->data.gameTurn + 1));
    return;
  }
  if (c.thing->GetSaveType() != kThingType) {
    // Not a stand-in thing: the hand's own action on it (a one-off seed
    // clicked, a worship icon).
    if (g_world.gameInteract != nullptr) g_world.gameInteract(c, g_world.gameInteractContext);
    return;
  }
  g_world.Log("delete " + std::to_string(c.sender) + " removed " + std::to_string(c.record->ObjectOffset()) + " at " +
              std::to_string(g_world.game->data.gameTurn + 1));
  c.thing->Remove(false);
}

// A plain living thing: the villagers' save type, no behaviour of its own.
class PeerLiving : public Living {
 public:
  PeerLiving(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  const char* GetDebugName() override { return "PeerLiving:"; }
  int32_t GetSaveType() override { return 6; }
};

// This machine's side of the network: it only logs the chat lines that
// reach it (with the turn they arrived in).
struct PeerLocal : NetworkLocal {
  void ReceiveChat(int32_t sender, const ChatPacket& packet) override {
    std::string text;
    for (char16_t c : packet.text) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    g_world.Log("heard " + std::to_string(sender) + " \"" + text + "\" in " +
                std::to_string(g_world.game->data.gameTurn + 1));
  }
};

class Fnv {
 public:
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) value_ = (value_ ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  void AddF(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

// The people's line of a turn: every villager's position, states, life,
// food, loads, flags, flight and town; every town's owner, worship and
// statistics; each temple's worship sites' dancers and prayer.
// The default story's globals, by name: what its scripts have done.
std::string StoryLine(GameState& game) {
  static const char* const kGlobals[] = {"Awake",      "StonesMarked", "SecondsLeft",       "ChallengeOver",
                                         "IntroStops", "IntroDone",    "GreeksWon",         "MiracleSeen",
                                         "LessonGiven", "TotemPuzzleSolved", "VillageDancers"};
  std::string line = std::to_string(game.data.gameTurn);
  for (const char* name : kGlobals) {
    char item[64];
    std::snprintf(item, sizeof item, " %s %g", name, static_cast<double>(game.script.GetGlobalValue(name)));
    line += item;
  }
  return line;
}

std::string PeopleLine(GameState& game) {
  Fnv d;
  int32_t villagers = 0, flying = 0, held = 0, stateless = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    auto* v = dynamic_cast<Villager*>(l);
    if (v == nullptr) continue;
    ++villagers;
    flying += (v->mapFlags & kMapFlagInFlight) != 0 ? 1 : 0;
    held += v->stateRecord[0] == kVillagerStateInHand ? 1 : 0;
    stateless += v->stateRecord[0] == 0 ? 1 : 0;
    d.Add(static_cast<uint32_t>(v->position.x));
    d.Add(static_cast<uint32_t>(v->position.z));
    d.AddF(v->position.height);
    d.Add(v->heading);
    for (uint8_t b : v->stateRecord) d.Add(b);
    d.Add(static_cast<uint16_t>(v->countdown));
    d.Add(v->villagerFlags);
    d.Add(v->livingFlags);
    d.Add(v->mapFlags);
    d.AddF(v->GetLife());
    d.AddF(v->foodLevel);
    d.Add(v->foodCarried);
    for (int32_t w : v->stateData) d.Add(static_cast<uint32_t>(w));
    d.Add(static_cast<uint32_t>(v->town != nullptr ? v->town->number : -1));
  }
  for (Town* t : game.people.towns) {
    d.Add(static_cast<uint32_t>(t->number));
    d.Add(t->ownerNumber);
    d.AddF(t->worshipLevel);
    d.Add(static_cast<uint32_t>(t->worshippers));
    d.Add(static_cast<uint32_t>(t->worshipWalkerCount));
    d.Add(t->stats.adults);
    d.Add(t->stats.children);
    d.Add(t->stats.deaths);
    for (float b : t->belief.belief) d.AddF(b);
  }
  for (Citadel* temple : game.temples.byPlayer) {
    if (temple == nullptr) continue;
    for (Town* t : game.people.towns)
      if (WorshipSite* site = temple->GetWorshipSiteForTown(t)) {
        d.Add(static_cast<uint32_t>(site->GetDancerCount()));
        d.AddF(site->prayerReserve);
      }
  }
  char line[192];
  std::snprintf(line, sizeof line, "%d villagers %d flying %d held %d stateless %d %016" PRIx64, game.data.gameTurn,
                villagers, flying, held, stateless, d.Value());
  return line;
}

struct ThingPick {
  std::vector<int32_t> offsets;
};

void CollectThing(int32_t offset, uint32_t, GameThing* thing, void* context) {
  if (thing->GetSaveType() == kThingType && (thing->flags & kThingRemoved) == 0)
    static_cast<ThingPick*>(context)->offsets.push_back(offset);
}

// The local command stream: seeded per peer. It reads the world only to
// choose what to name; what it names reaches every machine as a command.
struct Commands {
  uint32_t state;
  explicit Commands(uint32_t seed) : state(seed * 2654435761u + 1) {}
  uint32_t Next(uint32_t range) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return range == 0 ? 0 : state % range;
  }
  // The people's stream: now and then a villager lifted, the held one
  // thrown a few cells from where it is, or a town called to worship.
  void WritePeople(GameState& game, int number) {
    if (Next(12) != 0) return;
    std::vector<Villager*> villagers;
    for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
      if (auto* v = dynamic_cast<Villager*>(l); v != nullptr && v->IsAlive() != 0) villagers.push_back(v);
    Villager* held = HeldVillager(number);
    switch (Next(3)) {
      case 0:
        if (held == nullptr && !villagers.empty())
          game.packet.SendCommandWithThing(kCmdPickUp, HeapOffsetOf(villagers[Next(static_cast<uint32_t>(villagers.size()))]));
        break;
      case 1:
        if (held != nullptr) {
          const int32_t row = held->position.CellRow() - 3 + static_cast<int32_t>(Next(7));
          const int32_t column = held->position.CellColumn() - 3 + static_cast<int32_t>(Next(7));
          uint8_t block[24] = {};
          for (int b = 0; b < 4; ++b) {
            block[b] = static_cast<uint8_t>(row >> (8 * b));
            block[4 + b] = static_cast<uint8_t>(column >> (8 * b));
          }
          game.packet.SendBlock24(kCmdApplyHeldAt, block);
        }
        break;
      default:
        if (!game.people.towns.empty())
          game.packet.SendCommandWithThing(
              kCmdInteract, HeapOffsetOf(game.people.towns[Next(static_cast<uint32_t>(game.people.towns.size()))]));
        break;
    }
  }

  void Write(GameState& game, int number, bool ensureEach) {
    ThingPick pick;
    ForEachListedThing(&CollectThing, &pick);
    // Until this player has picked a thing up and deleted one, a frame with
    // things to name sends one of each first, so that a loaded machine that
    // draws few frames still exercises both (not in the staleness scene,
    // whose pick-up must be its only one of the thing it names).
    if (ensureEach && !pick.offsets.empty()) {
      const int32_t newest = pick.offsets.back();
      const std::string me = std::to_string(number);
      if (g_world.events->find("pickup " + me + " took") == std::string::npos)
        game.packet.SendCommandWithThing(kCmdPickUp, newest);
      if (g_world.events->find("delete " + me + " removed") == std::string::npos)
        game.packet.SendCommandWithThing(kCmdInteract, pick.offsets.front());
    }
    if (Next(3) == 0) return;
    const uint32_t count = 1 + Next(3);
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t row = g_world.centreRow - kSpread + static_cast<int32_t>(Next(2 * kSpread));
      const int32_t column = g_world.centreColumn - kSpread + static_cast<int32_t>(Next(2 * kSpread));
      const int32_t thing = pick.offsets.empty() ? 0 : pick.offsets[Next(static_cast<uint32_t>(pick.offsets.size()))];
      switch (Next(6)) {
        case 0:
        case 1:
          game.packet.SendCommandForm3(kCmdCreateTree, static_cast<int16_t>(row), static_cast<int16_t>(column), 0);
          break;
        case 2:
          if (thing != 0) game.packet.SendCommandWithThing(kCmdPickUp, thing);
          break;
        case 3: {
          uint8_t block[24] = {};
          for (int b = 0; b < 4; ++b) {
            block[b] = static_cast<uint8_t>(row >> (8 * b));
            block[4 + b] = static_cast<uint8_t>(column >> (8 * b));
          }
          game.packet.SendBlock24(kCmdApplyHeldAt, block);
          break;
        }
        case 4:
          if (thing != 0 && Next(3) == 0) game.packet.SendCommandWithThing(kCmdInteract, thing);
          break;
        default:
          game.packet.SendCommandForm5(kCmdCreateBalls, 0, static_cast<int32_t>(1 + Next(3)));
          break;
      }
    }
  }
};

int32_t FloatBits(float f) {
  int32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The creature scene's command of this turn (see --lead-creature): it reads
// the world only to name a villager; what it sends reaches every machine.
void WriteCreatureCommand(GameState& game, Commands& commands, int number, uint32_t sinceStart) {
  Creature* creature = game.players[0].creature;
  if (creature == nullptr) return;
  if (number != 0) {
    if (sinceStart % 37 == static_cast<uint32_t>(number))
      game.packet.SendThingAndValueC(kCmdCreatureStroked, HeapOffsetOf(creature), FloatBits(0.25f));
    return;
  }
  if (sinceStart % 25 != 0) return;
  switch ((sinceStart / 25) % 6) {
    case 0: {
      std::vector<Villager*> villagers;
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (auto* v = dynamic_cast<Villager*>(l); v != nullptr && v->IsAlive() != 0) villagers.push_back(v);
      if (!villagers.empty())
        game.packet.SendCommandWithThing(kCmdLeashToObject,
                                         HeapOffsetOf(villagers[commands.Next(static_cast<uint32_t>(villagers.size()))]));
      break;
    }
    case 1: {
      uint8_t slap[48] = {};
      for (uint8_t& b : slap) b = static_cast<uint8_t>(commands.Next(256));
      const int32_t grade = static_cast<int32_t>(1 + commands.Next(3));
      std::memcpy(slap + 44, &grade, sizeof grade);
      game.packet.SendByteString(kCmdCreatureSlapped, slap, sizeof slap);
      break;
    }
    case 2: {
      static const int32_t kReactions[] = {165, 171, 154};
      game.packet.SendThingAndThreeValues(kCmdCreatureReaction, HeapOffsetOf(creature), kReactions[commands.Next(3)],
                                          static_cast<int32_t>(commands.Next(2)), 0);
      break;
    }
    case 3:
      game.packet.SendValueC(kCmdLeashLength, FloatBits(40.0f + static_cast<float>(commands.Next(80))));
      break;
    case 4:
      game.packet.SendCommand(kCmdLeashLetGo);
      break;
    default:
      game.packet.SendThingAndValueC(kCmdCreatureStroked, HeapOffsetOf(creature), FloatBits(0.5f));
      break;
  }
}

// The chooser's command of this turn (see --chooser).
void WriteChooserCommand(GameState& game, int number, uint32_t sinceStart) {
  Creature* creature = game.players[0].creature;
  if (creature == nullptr || sinceStart % 25 != 12) return;
  const uint32_t step = (sinceStart / 25) % 6;
  if (number != 0) {
    // Another player's commands naming player one's creature.
    if (step == 1) game.packet.SendCommandWithThing(kCmdLearningNext, 0);
    if (step == 4) game.packet.SendCommandForm3(kCmdCreatureFeedback, 0, 0, 1000);
    return;
  }
  const int32_t round = static_cast<int32_t>(sinceStart / 150);
  switch (step) {
    case 0: game.packet.SendThingAndValueC(kCmdLessonChooser, HeapOffsetOf(creature), 0); break;
    case 1:
    case 2: game.packet.SendCommandWithThing(kCmdLearningNext, 0); break;  // player one
    case 3: game.packet.SendCommandWithThing(kCmdLearningPrevious, 0); break;
    case 4: game.packet.SendCommandForm3(kCmdCreatureFeedback, 0, 0, round % 2 == 0 ? 600 : -400); break;
    default: game.packet.SendCommandWithThing(kCmdMindControl, HeapOffsetOf(creature)); break;
  }
}

std::string ChooserLine(GameState& game, uint32_t turn) {
  Creature* creature = game.players[0].creature;
  if (creature == nullptr) return "no creature after " + std::to_string(turn);
  char line[160];
  std::snprintf(line, sizeof line, "chooser %d practise %d niceness %.4f after %u",
                static_cast<int>(creature->mind.learning.chooserIndex), static_cast<int>(creature->mind.learning.canPractise),
                static_cast<double>(creature->mind.attitude.niceness), turn);
  return line;
}

std::string CreatureLine(GameState& game, uint32_t turn) {
  Creature* creature = game.players[0].creature;
  if (creature == nullptr) return "no creature after " + std::to_string(turn);
  char line[160];
  std::snprintf(line, sizeof line, "creature %d %d life %.4f slaps %d leashed %d after %u", creature->position.x,
                creature->position.z, static_cast<double>(creature->GetLife()), static_cast<int>(creature->body.SlapRecords().size()),
                creature->IsOnLeash() ? 1 : 0, turn);
  return line;
}

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char** v) {
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--host") o->host = true;
    else if (a == "--people") o->people = true;
    else if (a == "--story") o->story = true;
    else if (a == "--command-fight") o->commandFight = true;
    else if (a == "--fight-spell" && value(&v)) o->fightSpell = std::atoi(v);
    else if (a == "--chooser" && value(&v)) o->chooserAt = std::atoll(v);
    else if (a == "--number" && value(&v)) o->number = std::atoi(v);
    else if (a == "--players" && value(&v)) o->players = std::atoi(v);
    else if (a == "--connect" && value(&v)) o->connect = v;
    else if (a == "--bind" && value(&v)) o->bind = v;
    else if (a == "--world" && value(&v)) o->world = v;
    else if (a == "--out" && value(&v)) o->out = v;
    else if (a == "--offset" && value(&v)) o->offset = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--turns" && value(&v)) o->turns = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--seed" && value(&v)) o->seed = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--fps" && value(&v)) o->fps = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--idle" && value(&v)) o->idle = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--bump-at" && value(&v)) o->bumpAt = std::atoll(v);
    else if (a == "--stale-at" && value(&v)) o->staleAt = std::atoll(v);
    else if (a == "--chat-at" && value(&v)) o->chatAt = std::atoll(v);
    else if (a == "--poke-at" && value(&v)) o->pokeAt = std::atoll(v);
    else if (a == "--hunger-at" && value(&v)) o->hungerAt = std::atoll(v);
    else if (a == "--cast-at" && value(&v)) o->castAt = std::atoll(v);
    else if (a == "--catch-fireflies" && value(&v)) o->catchAt = std::atoll(v);
    else if (a == "--lead-creature" && value(&v)) o->leadAt = std::atoll(v);
    else if (a == "--swap-minds-at" && value(&v)) o->swapAt = std::atoll(v);
    else if (a == "--fight" && value(&v)) o->fightAt = std::atoll(v);
    else if (a == "--blaze" && value(&v)) o->blazeAt = std::atoll(v);
    else if (a == "--every-spell" && value(&v)) o->everySpellAt = std::atoll(v);
    else if (a == "--creature-miracles" && value(&v)) o->creatureMiraclesAt = std::atoll(v);
    else if (a == "--puzzles" && value(&v)) o->puzzlesAt = std::atoll(v);
    else if (a == "--livings" && value(&v)) o->livings = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--computer" && value(&v)) {
      for (const char* c = v; *c != '\0';) {
        char* end = nullptr;
        const long p = std::strtol(c, &end, 10);
        if (end == c || p < 0 || p > 6) return false;
        o->computer |= 1u << p;
        c = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != '\0') return false;
      }
    }
    else if (a == "--linger" && value(&v)) o->linger = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--record" && value(&v)) o->record = v;
    else if (a == "--replay" && value(&v)) o->replay = v;
    else if (a == "--lobby") o->lobby = true;
    else if (a == "--drawn-host") o->drawnHost = true;
    else if (a == "--older-lobby" && value(&v)) o->lobby = true, o->olderLobbyHost = v;
    else if (a == "--server-list" && value(&v)) o->lobby = true, o->serverList = v;
    else if (a == "--lobby-server" && value(&v)) o->lobby = true, o->lobbyServer = v;
    else if (a == "--internet" && value(&v)) o->lobby = true, o->internet = v;
    else if (a == "--intrude" && value(&v)) o->intrude = v;
    else if (a == "--clan" && value(&v)) o->clan = v;
    else if (a == "--weather" && value(&v)) o->weatherPort = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--clan-mind" && value(&v)) o->clanMind = v;
    else if (a == "--await-clan" && value(&v)) o->awaitClan = std::atoi(v);
    else if (a == "--join-after" && value(&v)) o->joinAfter = v;
    else if (a == "--account" && value(&v)) o->account = v;
    else if (a == "--password-file" && value(&v)) o->passwordFile = v;
    else if (a == "--maps" && value(&v)) o->maps = v;
    else if (a == "--map-server" && value(&v)) o->mapServer = v;
    else if (a == "--expect-cancel") o->expectCancel = true;
    else if (a == "--mind" && value(&v)) o->mind = v;
    else if (a == "--write-mind" && value(&v)) o->writeMind = v;
    else if (a == "--mind-seed" && value(&v)) o->mindSeed = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--peers" && value(&v)) {
      std::string list = v;
      size_t start = 0;
      while (start < list.size()) {
        const size_t comma = list.find(',', start);
        o->peers.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    else if (a == "--dumps" && value(&v)) {
      std::string list = v;
      size_t start = 0;
      while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) o->dumps.insert(static_cast<uint32_t>(std::atoi(item.c_str())));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      std::fprintf(stderr, "gamepeer: unknown or incomplete argument %s\n", a.c_str());
      return false;
    }
  }
  return o->players >= 1 && o->players <= 8 && o->number >= 0 && o->number < o->players && !o->world.empty();
}

std::u16string PeerName(int number) {
  const std::string n = "Peer" + std::to_string(number);
  return std::u16string(n.begin(), n.end());
}

std::string SyncLine(int32_t turn, const SyncRecord& r) {
  char line[300];
  int used = std::snprintf(line, sizeof line, "%" PRId32, turn);
  for (uint32_t w : r.words) used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %08" PRIx32, w);
  return line;
}

// The puzzle scene: a totem lock and a maze escape, the drags that open the
// lock (worked out from its coupling table) and the maze's shortest way out.
struct PuzzleScene {
  PuzzleGame* totems = nullptr;
  PuzzleGame* maze = nullptr;
  int32_t drags[6] = {};
  int32_t nextDrag = 0;
  size_t nextStep = 0;
  // The villager's cell when the last click was sent: the next click waits
  // until that one has moved it (a command lands some turns after it is sent).
  int32_t clickedFrom[2] = {-1, -1};
  bool solvedLogged[2] = {false, false};
};

// The villager's moves out of the small escape maze (0 +y, 1 +x, 2 -y, 3 -x).
constexpr int32_t kMazeWayOut[] = {3, 1, 2, 2, 1, 1, 1, 1, 0, 0, 2, 2, 3, 3, 3,
                                   0, 0, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1};

void StepPuzzleScene(GameState& game, const Options& o, uint32_t turn, PuzzleScene* scene, FILE* file) {
  const auto at = static_cast<uint32_t>(o.puzzlesAt);
  if (turn < at) return;
  if (turn == at) {
    const MapCoords centre = MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow),
                                                 static_cast<uint16_t>(g_world.centreColumn));
    MapCoords lock = centre;
    lock.x += 65536 * 6;
    // The maze on the open meadow east of the first town (nothing there
    // stands in its animals' way).
    TW3DVector meadow{2440.0f, 0.0f, 2200.0f};
    MapCoords maze = MapCoords::FromWorldWithHeight(meadow);
    maze.height = 0.0f;
    scene->totems = PuzzleGame::Create(lock, PuzzleGame::kTotemRowA, 0, 2.0f);
    scene->maze = PuzzleGame::Create(maze, PuzzleGame::kMazeEscape7, 0, 2.5f);
    // Table A with each totem's own change: the drags from all 0 to all 4.
    static const int32_t kTable[6][6] = {{1, 4, 0, 0, 0, 2}, {0, 1, 0, 0, 0, 0}, {1, 1, 1, 2, 0, 0},
                                         {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}, {0, 3, 0, 1, 0, 1}};
    for (int32_t code = 0; code < 15625; ++code) {
      int32_t d[6], n = code;
      for (int32_t m = 0; m < 6; ++m, n /= 5) d[m] = n % 5;
      bool open = true;
      for (int32_t j = 0; j < 6 && open; ++j) {
        int32_t sum = 0;
        for (int32_t m = 0; m < 6; ++m) sum += d[m] * kTable[m][j];
        open = sum % 5 == 4;
      }
      if (open) {
        std::memcpy(scene->drags, d, sizeof d);
        break;
      }
    }
    g_world.Log(std::string("puzzles ") + (scene->totems != nullptr && scene->maze != nullptr ? "2" : "0") +
                " after " + std::to_string(turn));
    return;
  }
  PuzzleGame* lock = scene->totems;
  PuzzleGame* maze = scene->maze;
  if (lock == nullptr || maze == nullptr) return;
  const uint32_t since = turn - at;
  bool sent = false;
  if (o.number == 0 && since % 10 == 0 && lock->solved == 0) {
    while (scene->nextDrag < 6 && scene->drags[scene->nextDrag] == 0) ++scene->nextDrag;
    if (scene->nextDrag < 6) {
      const int32_t m = scene->nextDrag++;
      PuzzleTotem* totem = lock->totems[m];
      if (totem != nullptr) {
        const int32_t level = (lock->totemStates[m] + scene->drags[m]) % 5;
        const float f = (static_cast<float>(level) + 0.5f) / 4.0f;
        game.packet.SendCommandWithThingAndPos(
            kCmdMoveTotem, HeapOffsetOf(totem),
            CommandVector{static_cast<float>(totem->position.x), static_cast<float>(totem->position.z),
                          totem->HeightForLevel(f < 1.0f ? f : 1.0f)});
        sent = true;
      }
    }
  }
  const bool landed = maze->runnerCell[0] != scene->clickedFrom[0] || maze->runnerCell[1] != scene->clickedFrom[1];
  const bool waiting = maze->solved == 0 && landed && maze->lionWalkState == 2 && maze->runnerWalkState == 2;
  if (o.number == 1 && waiting && since % 4 == 0 && scene->nextStep < sizeof kMazeWayOut / sizeof kMazeWayOut[0]) {
    static const int32_t kDx[4] = {0, 1, 0, -1}, kDy[4] = {1, 0, -1, 0};
    const int32_t move = kMazeWayOut[scene->nextStep++];
    scene->clickedFrom[0] = maze->runnerCell[0];
    scene->clickedFrom[1] = maze->runnerCell[1];
    TW3DVector w{};
    maze->CellCentre(maze->runnerCell[0] + kDx[move], maze->runnerCell[1] + kDy[move]).ToWorld(&w);
    game.packet.SendVector(kCmdPuzzleClick, CommandVector{w.x, w.y, w.z});
    sent = true;
  }
  // The others click the land far from both boards: no puzzle takes it.
  if (o.number >= 2 && since % 25 == 0) {
    TW3DVector w{};
    MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow - 20), static_cast<uint16_t>(g_world.centreColumn))
        .ToWorld(&w);
    game.packet.SendVector(kCmdPuzzleClick, CommandVector{w.x, w.y, w.z});
    sent = true;
  }
  if (sent) game.packet.FlushCommandPacket();
  PuzzleGame* both[2] = {lock, maze};
  for (int k = 0; k < 2; ++k)
    if (both[k]->solved != 0 && !scene->solvedLogged[k]) {
      scene->solvedLogged[k] = true;
      g_world.Log("puzzle " + std::to_string(both[k]->kind) + " solved after " + std::to_string(turn));
    }
  if (file != nullptr && since <= 3000) {
    auto* walker = maze->villager;
    const MapCoords aim = maze->CellCentre(maze->runnerCell[0], maze->runnerCell[1]);
    std::fprintf(file, "%d list %d dx %d dz %d lock %u %d%d%d%d%d%d maze %u %d,%d %d,%d %u %u changed %d %d\n", game.data.gameTurn,
                 PuzzleGame::ListCount(), walker != nullptr ? walker->position.x - aim.x : 0,
                 walker != nullptr ? walker->position.z - aim.z : 0, lock->solved, lock->totemStates[0], lock->totemStates[1], lock->totemStates[2], lock->totemStates[3],
                 lock->totemStates[4], lock->totemStates[5], maze->solved, maze->runnerCell[0], maze->runnerCell[1],
                 maze->lionCell[0], maze->lionCell[1], static_cast<unsigned>(maze->lionWalkState),
                 static_cast<unsigned>(maze->runnerWalkState), lock->changed,
                 maze->changed);
    std::fflush(file);
  }
}

// The fight scene's two creatures (players 0 and 1) and their digest line.
struct FightScene {
  Creature* fighters[2] = {nullptr, nullptr};
  bool started = false;
  bool decided = false;
  // Each fighter's last cast spell and the mask of its held miracle slots
  // (logged on change).
  GameThing* casts[2] = {nullptr, nullptr};
  uint32_t held[2] = {0, 0};
};

// The fighters' new casts and the changes of the miracle slots holding them.
void LogFightSpells(FightScene* f, uint32_t turn) {
  for (int p = 0; p < 2; ++p) {
    Creature* c = f->fighters[p];
    if (c == nullptr) continue;
    if (c->sub.castSpell != f->casts[p]) {
      f->casts[p] = c->sub.castSpell;
      if (auto* spell = dynamic_cast<Spell*>(c->sub.castSpell)) {
        const GameThing* target = spell->GetTargetCreature();
        const int q = target == f->fighters[0] ? 0 : (target == f->fighters[1] ? 1 : -1);
        g_world.Log("fighter " + std::to_string(p) + " cast " + std::to_string(spell->magicType) + " at fighter " +
                    std::to_string(q) + " after " + std::to_string(turn));
      }
    }
    uint32_t mask = 0;
    for (int32_t slot = 0; slot < 16; ++slot) mask |= c->receivedSpells.IsAffectedBy(slot) ? 1u << slot : 0u;
    if (mask != f->held[p]) {
      f->held[p] = mask;
      char line[64];
      std::snprintf(line, sizeof line, "fighter %d miracles %04" PRIx32 " after %u", p, mask, turn);
      g_world.Log(line);
    }
  }
}

uint32_t Bits(float v) {
  uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

std::string FightLine(int32_t turn, const FightScene& f) {
  std::string line = std::to_string(turn);
  for (Creature* c : f.fighters) {
    if (c == nullptr) continue;
    char part[200];
    std::snprintf(part, sizeof part, " %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %d %d %d %d %d %08" PRIx32,
                  Bits(c->body.fight.health), Bits(c->body.position.x), Bits(c->body.position.z), c->body.moveState,
                  c->body.currentAnim, c->body.fight.queueCount, c->battlesWon, c->dying,
                  static_cast<uint32_t>(c->mind.learning.known.Count(0) * 100 + c->mind.learning.known.Count(1)));
    line += part;
  }
  return line;
}

// The blaze scene: the first tree of the land alight and four young trees of
// its kind round it (false when the land has no tree), then the rain cloud.
bool StartBlaze(GameState& game) {
  Tree* first = Tree::ListHead();
  if (first == nullptr) return false;
  constexpr int32_t kStep = static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 1.5f);
  const int32_t offsets[4][2] = {{kStep, 0}, {-kStep, 0}, {0, kStep}, {0, -kStep}};
  const MapCoords centre = first->position;
  for (const auto& d : offsets) {
    MapCoords at = centre;
    at.x += d[0];
    at.z += d[1];
    Tree::Create(at, first->Kind(), first->GetForest(), first->scale, 0.0f, first->scale * 0.5f);
  }
  game.fires.SetBurningFraction(first, 1.0f);
  return true;
}

void StartBlazeRain(const MapCoords& at) {
  WeatherThing* w = WeatherThing::Create(at, &WeatherInfoTable()[0], 40.0f, 120.0f, 300.0f);
  if (w == nullptr) return;
  w->SetAffectedByWind(true);
  w->ChangeWeather(12.0f, 1.0f, 0.0f, 0.0f, 1.0f);
}

std::string BlazeLine(GameState& game) {
  char part[64];
  std::snprintf(part, sizeof part, "%" PRId32 " %016" PRIx64 " fires", game.data.gameTurn, ComputeSavedStateHash(game));
  std::string line = part;
  for (FireEffect* f = game.fires.Head(); f != nullptr; f = f->nextFire) {
    std::snprintf(part, sizeof part, " %08" PRIx32 "/%x", Bits(f->GetTemperature()), static_cast<unsigned>(f->State()));
    line += part;
  }
  line += " trees";
  for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree()) {
    std::snprintf(part, sizeof part, " %08" PRIx32, Bits(t->scale));
    line += part;
  }
  line += " clouds";
  for (TW3DStorm* c = TW3DStorm::Head(); c != nullptr; c = c->Next()) {
    std::snprintf(part, sizeof part, " %08" PRIx32 ",%08" PRIx32, Bits(c->params.position.x), Bits(c->params.position.z));
    line += part;
  }
  return line;
}

// The every-spell scene's line: the turn, the saved-state hash, each spell's
// kind and its effect's digest.
std::string SpellsLine(GameState& game) {
  char part[64];
  std::snprintf(part, sizeof part, "%" PRId32 " %016" PRIx64 " spells", game.data.gameTurn, ComputeSavedStateHash(game));
  std::string line = part;
  for (Spell* s = Spell::First(); s != nullptr; s = s->Next()) {
    std::snprintf(part, sizeof part, " %" PRId32 "/%08" PRIx32, s->magicType,
                  s->effect != nullptr ? PSysEffectDigest(s->effect) : 0u);
    line += part;
  }
  return line;
}

// The session start data every machine receives: the map, and debug tools on.
const char kStartData[] = "DefaultLand;debug-tools";

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) return 1;
  std::string events;
  g_world.events = &events;
  std::error_code changed;
  std::filesystem::current_path(o.world, changed);
  if (changed) {
    std::fprintf(stderr, "gamepeer %d: no world at %s\n", o.number, o.world.c_str());
    return 5;
  }
  // An intruder of an internet game plays none: its data (the world's
  // fingerprints) is all it brings.
  if (!o.intrude.empty()) {
    PeerLobbyOptions lo;
    lo.url = o.internet;
    lo.account = o.account;
    lo.passwordFile = o.passwordFile;
    WriteFile(o.out + "/events.txt", RunPeerIntruder(lo, o.intrude));
    return 0;
  }
  // Beside a drawn host (an older lobby box's game) the game is the drawn
  // game's, built from the host's start record.
  if ((o.lobby && o.drawnHost) || !o.olderLobbyHost.empty() || !o.serverList.empty() || !o.lobbyServer.empty()) {
    DrawnHostGameOptions d;
    d.channelLobby = o.drawnHost && o.olderLobbyHost.empty() && o.serverList.empty() && o.lobbyServer.empty();
    d.peers = o.peers;
    d.number = o.number;
    d.players = o.players;
    d.turns = o.turns;
    d.out = o.out;
    d.bind = o.bind;
    d.offset = o.offset;
    d.idle = o.idle;
    d.maps = o.maps;
    d.mapServer = o.mapServer;
    d.mindFile = o.mind;
    d.olderLobbyHost = o.olderLobbyHost;
    d.serverList = o.serverList;
    d.lobbyServer = o.lobbyServer;
    d.account = o.account;
    d.passwordFile = o.passwordFile;
    return PlayBesideDrawnHost(d);
  }
  // A fresh game heap: every machine makes the same allocations from the
  // same empty heap, so heap offsets name the same things everywhere.
  if (!CreateGameHeap()) return 5;
  LoadInfoTables();
  // The physics rows (the ground's and the bodies' materials), as the game
  // loads them: without them a thrown thing falls through the land.
  if (LoadPhysicsConstants() != 1) return 5;
  GameState* game = new (__FILE__, __LINE__) GameState();
  g_world.game = game;
  game->network.SetFileFolder(o.out);
  PeerLocal peerLocal;
  game->network.SetLocal(&peerLocal);
  game->data.syncSeed = kSessionSeed;
  game->data.quickSeed = kSessionSeed;
  if (game->map.Init(kMapSide, kMapSide, 0) != 1) return 5;
  game->InstallSetupWorld();
  if (SetupNewLand() != 1 || !TheLandGround().Loaded()) {
    std::fprintf(stderr, "gamepeer %d: the default land did not load: %s\n", o.number, LandLoadError().c_str());
    return 5;
  }
  // The land is set up before the session is joined, so its computer-player
  // line acts here as in a game of one machine: only --computer hands a
  // player over.
  for (int32_t p = 0; p < 7; ++p) game->players[p].SetComputerControlled((o.computer >> p & 1u) != 0);
  TW3DVector centre;
  GetLandCentre(&centre);
  g_world.centreRow = (static_cast<int32_t>(centre.x * 6553.6f) >> 16) & 0x1FF;
  g_world.centreColumn = (static_cast<int32_t>(centre.z * 6553.6f) >> 16) & 0x1FF;
  if (g_world.centreRow < kSpread + 1 || g_world.centreRow > static_cast<int32_t>(kMapSide) - kSpread - 1) g_world.centreRow = 256;
  if (g_world.centreColumn < kSpread + 1 || g_world.centreColumn > static_cast<int32_t>(kMapSide) - kSpread - 1)
    g_world.centreColumn = 256;

  // The story is compiled and started with the land, before the session is
  // joined (the game compiles no script in a networked game: there every
  // machine starts what it compiled alone), alike on every machine.
  if (o.story) {
    if (!game->script.LoadScriptMachine()) {
      std::fprintf(stderr, "gamepeer %d: no script machine: %s\n", o.number, game->script.MachineProblem().c_str());
      return 5;
    }
    game->StartLandScripts();
  }

  // With --cast-at the land's set-up leaves a one-off seed of the first kind
  // at each player's cast cell, alike on every machine.
  if (o.castAt >= 0)
    for (int32_t p = 0; p < o.players; ++p) {
      char where[64];
      CastCell(p).ToText(where, static_cast<int>(sizeof where));
      const std::string line = std::string("CREATE_ONE_SHOT_SPELL(") + where + ", \"" + SpellSeedInfoTable()[0].GetName() + "\")";
      if (SetupRunSingleLine(line, MapCoords()) == nullptr) {
        std::fprintf(stderr, "gamepeer %d: %s refused\n", o.number, line.c_str());
        return 5;
      }
    }

  // With --every-spell a one-off seed of every kind in its cell.
  if (o.everySpellAt >= 0)
    for (int32_t kind = 0; kind < kEverySpellKinds; ++kind) {
      char where[64];
      EverySpellCell(kind).ToText(where, static_cast<int>(sizeof where));
      const std::string line =
          std::string("CREATE_ONE_SHOT_SPELL(") + where + ", \"" + SpellSeedInfoTable()[kind].GetName() + "\")";
      if (SetupRunSingleLine(line, MapCoords()) == nullptr) {
        std::fprintf(stderr, "gamepeer %d: %s refused\n", o.number, line.c_str());
        return 5;
      }
    }

  // The living things, placed alike on every machine.
  for (uint32_t i = 0; i < o.livings; ++i) {
    MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow - 4 + static_cast<int32_t>(i % 8)),
                                       static_cast<uint16_t>(g_world.centreColumn - 4 + static_cast<int32_t>(i / 8)));
    auto* living = new (__FILE__, __LINE__) PeerLiving(at, &VillagerInfoTable()[0]);
    living->InitDisplay(living->position);
  }

  // The mind writer: a creature of the land's kind made alone, its mind given
  // a seeded alignment and strength, written as a mind file.
  if (!o.writeMind.empty()) {
    game->players[0].Setup(kPlayerHuman, 0, PeerName(0).c_str());
    const MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow),
                                             static_cast<uint16_t>(g_world.centreColumn));
    // The land's own creature of player one, else one made for the writer.
    Creature* c = game->players[0].creature != nullptr
                      ? game->players[0].creature
                      : Creature::CreateForPlayer(at, CreatureKindRecord(2), &game->players[0]);
    if (c == nullptr) {
      std::fprintf(stderr, "gamepeer: no creature for the mind file\n");
      return 5;
    }
    MindFileData d = GatherMindFileData(*c);
    d.alignment = static_cast<float>(o.mindSeed % 200) / 100.0f - 0.995f;
    d.strength = static_cast<float>(o.mindSeed % 97) / 100.0f;
    const std::vector<uint8_t> bytes = MindFileBytes(d);
    FILE* f = std::fopen(o.writeMind.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) return 1;
    char line[96];
    std::snprintf(line, sizeof line, "alignment %.4f strength %.4f\n", static_cast<double>(d.alignment),
                  static_cast<double>(d.strength));
    return WriteFile(o.writeMind + ".txt", line) ? 0 : 1;
  }

  TWNetUser user;
  user.Login(PeerName(o.number), u"");
  user.SetId(static_cast<uint32_t>(100 + o.number));
  PeerLobbyResult lobbyStart;
  // The minds the lobby gave each player, and whether its creature was told.
  uint32_t mindBytes[4] = {};
  bool loggedMind[4] = {};
  if (o.lobby) {
    PeerLobbyOptions lo;
    lo.number = o.number;
    lo.players = o.players;
    lo.bind = o.bind;
    lo.offset = o.offset;
    lo.peers = o.peers;
    lo.maps = o.maps;
    lo.mapServer = o.mapServer;
    lo.mindFile = o.mind;
    lo.idle = o.idle;
    lo.sessionData.assign(kStartData, kStartData + sizeof kStartData - 1);
    lo.expectCancel = o.expectCancel;
    lo.url = o.internet;
    lo.account = o.account;
    lo.passwordFile = o.passwordFile;
    lo.clan = o.clan;
    lo.clanMind = o.clanMind;
    lo.awaitClanTeam = o.awaitClan;
    lo.joinAfter = o.joinAfter;
    lobbyStart = o.internet.empty() ? RunPeerLobby(lo, user, PeerName(o.number))
                                    : RunPeerInternet(lo, &user, PeerName(o.number));
    if (lobbyStart.login != lobby::kLoginOk) {
      WriteFile(o.out + "/events.txt", events + "login " + std::to_string(lobbyStart.login) + "\n");
      return 6;
    }
    if (o.expectCancel) {
      std::string seen;
      for (int32_t kind : lobbyStart.notices) seen += " " + std::to_string(kind);
      WriteFile(o.out + "/events.txt", events + "notices" + seen + "\n" + lobbyStart.error + "\n");
      return lobbyStart.cancelled && !lobbyStart.session && lobbyStart.error == "the start was called off" ? 0 : 4;
    }
    if (!lobbyStart.session) {
      std::fprintf(stderr, "gamepeer %d: %s\n", o.number, lobbyStart.error.c_str());
      WriteFile(o.out + "/events.txt", events + "no lobby start: " + lobbyStart.error + "\n");
      return 3;
    }
  }
  TWSessionCreateInfo info;
  info.host = o.host;
  info.address = o.connect;
  info.settings.bindAddress = o.bind;
  info.settings.portOffset = o.offset;
  info.settings.idlePeriod = o.idle;
  info.settings.connectTimeout = 60000;
  info.settings.startTimeout = 240000;
  info.sessionData.assign(kStartData, kStartData + sizeof kStartData - 1);
  for (int p = 0; p < o.players; ++p) {
    info.memberIds.push_back(static_cast<uint32_t>(100 + p));
    info.memberNames.push_back(PeerName(p));
  }
  std::string error;
  const bool replaying = !o.replay.empty();
  std::unique_ptr<TWSession> session = o.lobby       ? std::move(lobbyStart.session)
                                       : replaying ? TWSession::OpenPacketSave(o.replay, &error)
                                                   : TWSession::Create(user, info, &error);
  if (!session) {
    std::fprintf(stderr, "gamepeer %d: %s\n", o.number, error.c_str());
    return o.host && !replaying ? 2 : 3;
  }
  // The session is open (the host listens): a watcher may go on.
  WriteFile(o.out + "/open.txt", "open\n");
  const uint32_t startWait = platform::GetTickCount();
  bool started = replaying || o.lobby;
  while (!started && platform::GetTickCount() - startWait < 240000) {
    TWSessionEvent e;
    while (session->PopEvent(&e))
      if (e.type == kNetEventSessionStart) started = true;
    if (session->IsDisconnected()) break;
    if (!started) session->WaitForInput(50);
  }
  if (!started || session->GetLocalPlayerNumber() != o.number) {
    WriteFile(o.out + "/events.txt", events + "no start\n");
    return 3;
  }
  // The internet weather: asked for now, applied at the first turn (a
  // single-player game's only: a networked one asks nothing). The settings
  // are this peer's own, in its out folder.
  TWInetWeather weather("scripts");
  GatheringBox gathering;
  if (o.weatherPort != 0) {
    platform::RegistrySetStorePath(o.out + "/settings.reg");
    RegistrySetULong(kSetupRegistryKey, kInetWeatherUseValue, 0);
    RegistrySetULong(kSetupRegistryKey, kInetWeatherPortValue, o.weatherPort);
    RegistrySetString(kSetupRegistryKey, kInetWeatherNameValue, "127.0.0.1");
    RegistrySetString(kSetupRegistryKey, kInetWeatherUrlValue, kInetWeatherDefaultUrl);
    InetWeatherSession ws;
    ws.multiplayer = o.players > 1;
    ws.loginName = o.account;
    std::ifstream in(o.passwordFile, std::ios::binary);
    std::getline(in, ws.loginPassword);
    ws.profileFolder = o.out;
    ws.day = 21, ws.month = 12, ws.year = 2026;
    std::string why;
    g_world.Log(weather.Start(ws, &why) ? "weather answered" : "no weather: " + why);
  }
  session->SetupGamePlayerInfo();
  if (!o.record.empty() && session->StartPacketSave(o.record, &error) != TW_OK) {
    std::fprintf(stderr, "gamepeer %d: no packet save: %s\n", o.number, error.c_str());
    return 1;
  }
  game->AttachSession(session.get());
  game->gameMode = 2;
  // The players: every session player's record by its network number.
  game->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
  for (int32_t i = 0; i < session->GetPlayerCount(); ++i) {
    const TWPlayer* p = session->GetPlayer(i);
    if (p == nullptr || p->number < 0 || p->number >= kNeutralPlayer) continue;
    game->players[p->number].Setup(kPlayerHuman, p->number, p->name.c_str());
    game->sessionPositions[p->number] = p->number;
  }
  game->sessionPlayers = static_cast<uint8_t>(session->GetPlayerCount());
  const std::vector<uint8_t>& start = session->GetGameData();
  const std::string startText(start.begin(), start.end());
  game->dispatcher.SetCheatsAllowed(startText.find(";debug-tools") != std::string::npos);
  game->dispatcher.SetHandler(kCmdCreateTree, &MakeThingRow, nullptr);
  game->dispatcher.SetHandler(kCmdCreateBalls, &BallsRow, nullptr);
  g_world.gameInteract = game->dispatcher.HandlerOf(kCmdInteract, &g_world.gameInteractContext);
  g_world.gameApplyAt = game->dispatcher.HandlerOf(kCmdApplyHeldAt, &g_world.gameApplyAtContext);
  game->dispatcher.SetHandler(kCmdPickUp, &PickUpRow, nullptr);
  game->dispatcher.SetHandler(kCmdApplyHeldAt, &UseHeldAtRow, nullptr);
  game->dispatcher.SetHandler(kCmdInteract, &DeleteRow, nullptr);

  game->network.SendSync();
  if (session->SyncAllAndStartSession(-1) != 0) {
    WriteFile(o.out + "/events.txt", events + "barrier failed\n");
    return 3;
  }

  Commands commands(o.seed * 97u + static_cast<uint32_t>(o.number));
  FILE* sync = std::fopen((o.out + "/sync.txt").c_str(), "wb");
  if (sync == nullptr) return 1;
  FILE* people = o.people ? std::fopen((o.out + "/people.txt").c_str(), "wb") : nullptr;
  if (o.people && people == nullptr) return 1;
  FILE* story = o.story ? std::fopen((o.out + "/story.txt").c_str(), "wb") : nullptr;
  if (o.story && story == nullptr) return 1;
  bool lost = false;
  uint32_t turn = 0;
  int32_t staleTarget = 0;
  bool staleSent = false;
  bool stalePaused = false;
  bool staleResumed = false;
  bool oosLogged = false;
  int gone = 0;
  int32_t spells = 0;
  int32_t fireflies = 0;
  uint32_t leadSentFor = 0;
  uint32_t chooserSentFor = 0;
  std::string swapLine;
  FightScene fight;
  FILE* fightFile = o.fightAt >= 0 ? std::fopen((o.out + "/fight.txt").c_str(), "wb") : nullptr;
  if (o.fightAt >= 0 && fightFile == nullptr) return 1;
  FILE* blazeFile = o.blazeAt >= 0 ? std::fopen((o.out + "/blaze.txt").c_str(), "wb") : nullptr;
  if (o.blazeAt >= 0 && blazeFile == nullptr) return 1;
  MapCoords blazeCentre;
  int32_t blazeCounts[3] = {-1, -1, -1};
  const bool spellLines = o.everySpellAt >= 0 || o.creatureMiraclesAt >= 0 || (o.fightAt >= 0 && o.fightSpell >= 0);
  FILE* spellsFile = spellLines ? std::fopen((o.out + "/spells.txt").c_str(), "wb") : nullptr;
  if (spellLines && spellsFile == nullptr) return 1;
  std::set<int32_t> kindsMade, castKinds;
  PuzzleScene puzzles;
  FILE* puzzleFile = o.puzzlesAt >= 0 ? std::fopen((o.out + "/puzzles.txt").c_str(), "wb") : nullptr;
  if (o.puzzlesAt >= 0 && puzzleFile == nullptr) return 1;
  while (turn < o.turns && !lost) {
    const uint32_t frameStart = platform::GetTickCount();
    int ran = 0;
    for (;;) {
      if (session->NextPacketIsSuperpacket()) {
        if (ran >= 10 || turn >= o.turns) break;
        const uint32_t refusedBefore = game->dispatcher.RefusedCount();
        TurnCommands turnBlocks;
        game->network.TakeTurnCommands(&turnBlocks);
        game->DispatchCommands(turnBlocks);
        // The spells the turn's commands made, before the turn may end them.
        if (o.everySpellAt >= 0)
          for (Spell* s = Spell::First(); s != nullptr; s = s->Next()) castKinds.insert(s->magicType);
        if (game->dispatcher.RefusedCount() != refusedBefore)
          g_world.Log("refused " + std::to_string(static_cast<int>(game->dispatcher.LastRefusal())) + " at " +
                      std::to_string(game->data.gameTurn + 1));
        game->ProcessTurn();
        turn = static_cast<uint32_t>(game->data.gameTurn);
        ++ran;
        std::fprintf(sync, "%s\n", SyncLine(game->data.gameTurn, game->network.lastRecord).c_str());
        std::fflush(sync);
        if (people != nullptr) std::fprintf(people, "%s\n", PeopleLine(*game).c_str());
        if (story != nullptr) std::fprintf(story, "%s\n", StoryLine(*game).c_str());
        // A test-only fault: this machine alone counts one more mobile thing.
        if (o.bumpAt >= 0 && turn == static_cast<uint32_t>(o.bumpAt)) CountSync(kSyncMobiles);
        // Another: this machine alone ages its first living thing by a turn.
        if (o.pokeAt >= 0 && turn == static_cast<uint32_t>(o.pokeAt) && TheGlobalLists().livingHead != nullptr) {
          --TheGlobalLists().livingHead->birthTurn;
          g_world.Log("poked after " + std::to_string(turn));
        }
        // And another: this machine alone makes its first villager hungrier.
        if (o.hungerAt >= 0 && turn == static_cast<uint32_t>(o.hungerAt)) {
          for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
            if (auto* v = dynamic_cast<Villager*>(l); v != nullptr) {
              v->foodLevel -= 0.25f;
              g_world.Log("hungrier after " + std::to_string(turn));
              break;
            }
        }
        // The hand's miracle, through the command stream alone: first each
        // hand asks for an icon spell it cannot have (neither god's temple
        // has an icon charged yet) and clicks another player's icon; then it
        // clicks the one-off seed the land's set-up left at its cell (a full
        // seed, usable at once) and two turns later uses the held seed there.
        // Every machine logs what each hand holds.
        if (o.castAt >= 0 && turn >= static_cast<uint32_t>(o.castAt) && turn <= static_cast<uint32_t>(o.castAt) + kCastLogTurns) {
          const uint32_t since = turn - static_cast<uint32_t>(o.castAt);
          const MapCoords at = CastCell(o.number);
          TW3DVector w;
          at.ToWorld(&w);
          if (since == 0) {
            WorshipSpellIcon* icon = FirstIconOf(0);
            if (icon != nullptr) game->packet.SendCommandForm5(kCmdChooseSpell, icon->seedKind, 0);
            if (icon != nullptr && o.number != 0) game->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(icon));
          }
          if (since == 1) {
            game->packet.SendHand(kCmdHandPosition, CommandVector{w.x, w.y, w.z}, CommandVector{w.x, w.y + 3.0f, w.z}, 0);
            if (Object* seed = OneOffSeedAt(at)) game->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(seed));
          }
          if (since == 3) {
            uint8_t block[24] = {};
            std::memcpy(block + 4, &w.x, 4);
            std::memcpy(block + 8, &w.y, 4);
            std::memcpy(block + 12, &w.z, 4);
            game->packet.SendBlock24(kCmdApplyHeldAt, block);
            g_world.Log("cast " + std::to_string(o.number) + " after " + std::to_string(o.castAt));
          }
          game->packet.FlushCommandPacket();
          std::string held = "held";
          for (int32_t player = 0; player < game->sessionPlayers; ++player) {
            GInterfaceStatus* status = game->players[player].GetFirstInterfaceStatus();
            auto* seed = status != nullptr ? dynamic_cast<SpellSeed*>(status->GetHeldObject()) : nullptr;
            held += " " + std::to_string(seed != nullptr ? seed->GetKind() : -1);
          }
          WorshipSpellIcon* icon = FirstIconOf(0);
          held += " icon " + std::to_string(icon != nullptr ? icon->charging : -1);
          g_world.Log(held + " after " + std::to_string(turn));
        }
        // The fireflies: evening on every machine, then the hands' catches.
        if (o.catchAt >= 0 && turn == static_cast<uint32_t>(o.catchAt)) {
          game->Context().Sky().SetTimeOfDay(23.5f);
          g_world.Log("evening after " + std::to_string(turn));
        }
        if (o.catchAt >= 0 && turn > static_cast<uint32_t>(o.catchAt) + 20 &&
            turn % 15 == static_cast<uint32_t>(o.number) * 5 && FireFly::ListCount() > 0) {
          FireFly* fly = FireFly::ListHead();
          for (uint32_t skip = commands.Next(static_cast<uint32_t>(FireFly::ListCount())); skip > 0 && fly != nullptr;
               --skip)
            fly = fly->Next();
          if (fly != nullptr) {
            game->packet.SendCommandWithThing(kCmdPickUp, HeapOffsetOf(fly));
            game->packet.FlushCommandPacket();
            g_world.Log("catch " + std::to_string(o.number) + " after " + std::to_string(turn));
          }
        }
        if (o.leadAt >= 0 && turn % 100 == 0) g_world.Log(CreatureLine(*game, turn));
        if (o.chooserAt >= 0 && turn % 100 == 0) g_world.Log(ChooserLine(*game, turn));
        // The lobby's creatures: every team's package, as every machine
        // received it, gives its game player's mind (team t: player t - 1);
        // each machine then asks for its own player's creature through the
        // command stream, and every machine makes each one alike.
        if (o.weatherPort != 0 && turn == 1) {
          g_world.Log("weather before " + std::to_string(TheWorldWeatherValues().values[0]));
          weather.Update(o.players > 1, &gathering, turn);
          for (int32_t i = 0; i < gathering.lines.Count(); ++i) {
            const GatheringMessage* m = gathering.lines.At(i);
            if (m->kind != kGatheringWeatherLine) continue;
            std::string text;
            for (char16_t c : m->text) text += c < 0x80 ? static_cast<char>(c) : '?';
            g_world.Log("weather line \"" + text + "\" icon " + std::to_string(m->id));
          }
          std::string values = "weather values";
          for (int i = 0; i < WorldWeatherValues::kCount; ++i)
            values += " " + std::to_string(TheWorldWeatherValues().values[i]);
          g_world.Log(values + " storms " + std::to_string(TW3DStorm::Count()));
        }
        if (o.lobby && turn == 1) {
          for (int32_t t = 1; t <= 4 && t <= o.players; ++t) {
            lobby::CreaturePackage package;
            if (!package.Unpack(lobbyStart.creatures[static_cast<size_t>(t)]) || package.mind.empty()) {
              g_world.Log("no creature package " + std::to_string(t));
              continue;
            }
            mindBytes[t - 1] = static_cast<uint32_t>(package.mind.size());
            game->sessionMinds[static_cast<size_t>(t - 1)] = std::move(package.mind);
          }
          game->packet.SendCommandForm3(kCmdSessionCreature, static_cast<int16_t>(g_world.centreRow + 4 * (o.number + 1)),
                                        static_cast<int16_t>(g_world.centreColumn), -1);
          game->packet.FlushCommandPacket();
        }
        if (o.lobby) {
          for (int32_t p = 0; p < 4 && p < o.players; ++p) {
            Creature* c = game->players[p].creature;
            if (loggedMind[p] || mindBytes[p] == 0 || !game->sessionMinds[static_cast<size_t>(p)].empty() || c == nullptr)
              continue;
            loggedMind[p] = true;
            const MindFileData d = GatherMindFileData(*c);
            char line[160];
            std::snprintf(line, sizeof line, "creature %d alignment %.4f strength %.4f from %u bytes", p,
                          static_cast<double>(d.alignment), static_cast<double>(d.strength), mindBytes[p]);
            g_world.Log(line);
          }
        }
        // The mind swap: player 1's creature, made alike everywhere by its
        // temple (the land's), then player 0's swap through the command stream.
        if (o.swapAt >= 0 && turn == 1 && game->players[1].creature == nullptr) {
          MapCoords pen;
          if (TempleCreaturePoint(game->temples.Of(1), &pen))
            Creature::CreateForPlayer(pen, CreatureKindRecord(5), &game->players[1]);
        }
        if (o.swapAt >= 0 && o.number == 0 && turn == static_cast<uint32_t>(o.swapAt) &&
            game->players[1].creature != nullptr) {
          game->packet.SendThingAndValue(kCmdPlayerDebug, HeapOffsetOf(game->players[1].creature), 0);
          game->packet.FlushCommandPacket();
          g_world.Log("swap sent after " + std::to_string(turn));
        }
        if (o.swapAt >= 0) {
          const Creature* a = game->players[0].creature;
          const Creature* b = game->players[1].creature;
          char line[160];
          std::snprintf(line, sizeof line, "creatures %d %d desires %.2f %.2f", HeapOffsetOf(a), HeapOffsetOf(b),
                        a != nullptr ? static_cast<double>(a->mind.desires.value[6]) : 0.0,
                        b != nullptr ? static_cast<double>(b->mind.desires.value[6]) : 0.0);
          if (swapLine != line) {
            swapLine = line;
            g_world.Log(swapLine + " after " + std::to_string(turn));
          }
        }
        // The fight: the creatures made alike, the players' fight commands,
        // the bodies set fighting, then each player's moves.
        if (o.fightAt >= 0 && turn == static_cast<uint32_t>(o.fightAt)) {
          // At player 0's creature pen (its home), player 1's four units beside it.
          MapCoords home = MapCoords::FromCell(static_cast<uint16_t>(g_world.centreRow),
                                               static_cast<uint16_t>(g_world.centreColumn));
          for (int32_t p = 0; p < 2; ++p) {
            MapCoords at = home;
            at.z += static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 4.0f) * p;
            // A creature the land gave the player goes first: the fighters start alike.
            if (Creature* old = game->players[p].creature) old->Remove(false);
            fight.fighters[p] = Creature::CreateForPlayer(at, CreatureKindRecord(2), &game->players[p]);
            if (fight.fighters[p] == nullptr) {
              g_world.Log("no creature " + std::to_string(p) + " after " + std::to_string(turn));
            } else {
              Creature& c = *fight.fighters[p];
              if (p == 0) {
                home = c.homePoint;
                at = home;
              }
              c.mind.decisionsSuspended = 1;
              c.SetCreaturePosition(at);
              // Home is where it stands (until its temple's pen names its
              // home, as player two's does, far off): a networked game holds
              // no creature in a nursery, so none walks back to a pen.
              c.homePoint = c.creationPoint = c.confinementCentre = at;
              c.stopConfinement = 1;
              c.SetLife(0.1f);
              game->Context().Leash().DetachCreature(&c);
              if (o.fightSpell >= 0 && !CreatureScriptSetKnown(c, 1, o.fightSpell, true))
                g_world.Log("fight spell " + std::to_string(o.fightSpell) + " unknown after " + std::to_string(turn));
            }
          }
          g_world.Log(std::string("creatures ") + (fight.fighters[0] != nullptr && fight.fighters[1] != nullptr ? "2" : "0") +
                      " after " + std::to_string(turn));
        }
        Creature* mine = o.number < 2 ? fight.fighters[o.number] : nullptr;
        if (o.fightAt >= 0 && mine != nullptr && fight.fighters[0] != nullptr) {
          const uint32_t since = turn - static_cast<uint32_t>(o.fightAt);
          if (since == 2 && o.number == 1)  // not its own: refused everywhere
            game->packet.SendCommandWithThing(kCmdToggleFight, HeapOffsetOf(fight.fighters[0]));
          // A spell move for its own creature before any fight: out of the
          // arena, refused everywhere (no move queued, the control kept).
          if (since == 1) game->packet.SendThingAndValue(kCmdQueueFightMove, HeapOffsetOf(mine), 1);
          if (since == 7) {
            char line[96];
            std::snprintf(line, sizeof line, "out of the arena: queues %d %d, controls %d %d after %u",
                          fight.fighters[0]->body.fight.queueCount, fight.fighters[1] != nullptr ? fight.fighters[1]->body.fight.queueCount : -1,
                          fight.fighters[0]->body.fight.control, fight.fighters[1] != nullptr ? fight.fighters[1]->body.fight.control : -1, turn);
            g_world.Log(line);
          }
          if (since == 8 && o.number == 0) game->packet.SendCommandWithThing(kCmdToggleFight, HeapOffsetOf(mine));
          if (since == 6 || since == 30)
            g_world.Log("learnt " + std::to_string(fight.fighters[0]->mind.learning.known.Count(1)) + " after " +
                        std::to_string(turn));
          // A few spell moves, then the computer takes over once the players' time runs out.
          if (fight.started && !fight.decided && since < 70 && since % 10 == static_cast<uint32_t>(o.number) * 5)
            game->packet.SendThingAndValue(kCmdQueueFightMove, HeapOffsetOf(mine),
                                           o.fightSpell >= 0 ? o.fightSpell : static_cast<int32_t>(since % 3));
          game->packet.FlushCommandPacket();
        }
        if (o.fightAt >= 0 && fight.fighters[0] != nullptr && fight.fighters[1] != nullptr) {
          const uint32_t since = turn - static_cast<uint32_t>(o.fightAt);
          if (o.commandFight && !fight.started && fight.fighters[0]->IsFighting() != 0 &&
              fight.fighters[1]->IsFighting() != 0) {
            fight.started = true;
            g_world.Log("fighting after " + std::to_string(turn));
          }
          if (!o.commandFight && since >= 40 && !fight.started) {
            Creature& a = *fight.fighters[0];
            Creature& b = *fight.fighters[1];
            for (Creature* c : fight.fighters) {
              c->SetActivityText("fighting", 1, 1);
              c->body.DropRoute();
              c->body.SetMoveState(kBodyStateStanding);
              CreatureSetFightStance(*c);
              CreaturePrepareFighter(*c);
              // Worn fighters: a fight of fresh bodies can outlast the run.
              c->body.fight.health = 0.25f;
            }
            const TW3DVector mid{(a.body.position.x + b.body.position.x) * 0.5f, 0.0f,
                                 (a.body.position.z + b.body.position.z) * 0.5f};
            const float radius = GArena::GetFightRadius(&a, &b);
            fight.started = a.body.StartFight(&b.body, mid, radius) != 0 && b.body.StartFight(&a.body, mid, radius) != 0;
            if (fight.started || since == 40) {
              char where[160];
              std::snprintf(where, sizeof where, " (%.1f %.1f, %.1f %.1f; states %d %d)", a.body.position.x,
                            a.body.position.z, b.body.position.x, b.body.position.z, a.body.moveState, b.body.moveState);
              g_world.Log(std::string(fight.started ? "fighting" : "no fight") + " after " + std::to_string(turn) + where);
            }
          }
          if (fight.started && !fight.decided && fight.fighters[0]->fightOver != 0) {
            fight.decided = true;
            const int winner = fight.fighters[0]->dying != 0 ? 1 : 0;
            g_world.Log("fight won by " + std::to_string(winner) + " after " + std::to_string(turn));
          }
          if (fightFile != nullptr && since <= 2000) std::fprintf(fightFile, "%s\n", FightLine(game->data.gameTurn, fight).c_str());
          if (o.fightSpell >= 0) {
            LogFightSpells(&fight, turn);
            std::fprintf(spellsFile, "%s\n", SpellsLine(*game).c_str());
          }
        }
        // The blaze: the fire and the young trees, the rain cloud 120 turns on,
        // then each turn's digest and the changed counts.
        if (o.blazeAt >= 0 && turn == static_cast<uint32_t>(o.blazeAt)) {
          if (Tree::ListHead() != nullptr) blazeCentre = Tree::ListHead()->position;
          g_world.Log(std::string(StartBlaze(*game) ? "blaze" : "no tree") + " after " + std::to_string(turn));
        }
        if (o.blazeAt >= 0 && turn == static_cast<uint32_t>(o.blazeAt) + 120) {
          StartBlazeRain(blazeCentre);
          g_world.Log("rain after " + std::to_string(turn));
        }
        if (blazeFile != nullptr && turn >= static_cast<uint32_t>(o.blazeAt)) {
          std::fprintf(blazeFile, "%s\n", BlazeLine(*game).c_str());
          const int32_t counts[3] = {game->fires.Count(), Tree::ListCount(), TW3DStorm::Count()};
          const char* names[3] = {"fires ", "trees ", "clouds "};
          for (int i = 0; i < 3; ++i)
            if (counts[i] != blazeCounts[i]) {
              blazeCounts[i] = counts[i];
              g_world.Log(names[i] + std::to_string(counts[i]) + " after " + std::to_string(turn));
            }
        }
        // Every spell: this player's next seed taken and used at once, at its
        // own place; each turn's line and the kinds made so far.
        if (o.everySpellAt >= 0 && turn >= static_cast<uint32_t>(o.everySpellAt)) {
          const uint32_t since = turn - static_cast<uint32_t>(o.everySpellAt);
          const int32_t kind = static_cast<int32_t>(since / kEverySpellPeriod) * o.players + o.number;
          if (since % kEverySpellPeriod == 0 && kind < kEverySpellKinds + o.players) {
            // The last seed, if its kind would not cast where it was used, is
            // let go first. The release, the take and the use go in one packet
            // so they land in one turn, in this order, however many turns the
            // network takes to bring them: what each kind meets does not hang
            // on the machines' pace.
            if (since > 0) game->packet.SendCommand(kCmdInterfaceAction);
            const MapCoords cell = EverySpellCell(kind);
            Object* seed = kind < kEverySpellKinds ? OneOffSeedAt(cell) : nullptr;
            if (seed != nullptr) {
              SendHandAt(*game, cell);
              game->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(seed));
              // A kind aimed at things is used on a villager of its own (each
              // kind another, so one that a miracle killed is the target of
              // no later kind), the others at the kind's place across the
              // land's centre from the seeds, which no miracle reaches.
              const MapCoords place = EverySpellCastCell(kind);
              Living* villager = NthVillager(kind * 3);
              const bool onThing = SpellSeedInfoTable()[kind].AimsAtObjects() != 0 && villager != nullptr;
              const MapCoords& at = onThing ? villager->position : place;
              SendHandAt(*game, at);
              TW3DVector w;
              at.ToWorld(&w);
              uint8_t block[24] = {};
              std::memcpy(block + 4, &w.x, 4);
              std::memcpy(block + 8, &w.y, 4);
              std::memcpy(block + 12, &w.z, 4);
              if (onThing) game->packet.SendThingAndBlock24(kCmdApplyHeldTo, HeapOffsetOf(villager), block);
              else game->packet.SendBlock24(kCmdApplyHeldAt, block);
            } else if (kind < kEverySpellKinds) {
              g_world.Log("seed " + std::to_string(kind) + " gone after " + std::to_string(turn));
            }
            game->packet.FlushCommandPacket();
          }
          std::fprintf(spellsFile, "%s\n", SpellsLine(*game).c_str());
          const size_t known = kindsMade.size();
          kindsMade.insert(castKinds.begin(), castKinds.end());
          for (Spell* s = Spell::First(); s != nullptr; s = s->Next()) kindsMade.insert(s->magicType);
          if (kindsMade.size() != known) {
            std::string list;
            for (const int32_t k : kindsMade) list += (list.empty() ? "" : ",") + std::to_string(k);
            g_world.Log("kinds " + list + " after " + std::to_string(turn));
          }
        }
        // The creature miracles, cast alike on every machine at player 0's
        // creature; each turn's line.
        if (o.creatureMiraclesAt >= 0 && turn >= static_cast<uint32_t>(o.creatureMiraclesAt)) {
          const uint32_t since = turn - static_cast<uint32_t>(o.creatureMiraclesAt);
          const int32_t type = kFirstCreatureMiracle + static_cast<int32_t>(since / kEverySpellPeriod);
          if (since % kEverySpellPeriod == 0 && type <= kLastCreatureMiracle + 1) {
            for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
              if (dynamic_cast<SpellCreature*>(s) != nullptr) s->Stop();
            Creature* target = game->players[0].creature;
            if (type <= kLastCreatureMiracle) {
              const bool cast = target != nullptr &&
                                game->Context().Magic().CastSpellAtObject(game->players[kNeutralPlayer], type, target,
                                                                          target->position, nullptr, 1.0f);
              g_world.Log("creature miracle " + std::to_string(type) + (cast ? " cast" : " refused") + " after " +
                          std::to_string(turn));
            }
          }
          std::fprintf(spellsFile, "%s\n", SpellsLine(*game).c_str());
        }
        if (o.puzzlesAt >= 0) StepPuzzleScene(*game, o, turn, &puzzles, puzzleFile);
        if (FireFly::ListCount() != fireflies) {
          fireflies = FireFly::ListCount();
          g_world.Log("fireflies " + std::to_string(fireflies) + " after " + std::to_string(turn));
        }
        if (Spell::Count() != spells) {
          spells = Spell::Count();
          g_world.Log("spells " + std::to_string(spells) + " after " + std::to_string(turn));
        }
        if (o.dumps.count(turn) != 0) WriteFile(o.out + "/dump_" + std::to_string(turn) + ".txt", g_world.Text());
        if (game->network.outOfSync && !oosLogged) {
          oosLogged = true;
          g_world.Log("oos " + std::to_string(game->network.outOfSyncTurn) + " seen at " + std::to_string(turn));
        }
        // A chat line typed here goes to everybody through the next turns.
        if (o.chatAt >= 0 && turn == static_cast<uint32_t>(o.chatAt) &&
            !game->network.SendChatText(u"hello from " + std::u16string(1, static_cast<char16_t>(u'0' + o.number))))
          g_world.Log("chat not sent");
        // The staleness scene: at the turn asked for, the host pauses the
        // session; the commands go out at the pause (see below).
        if (o.staleAt >= 0 && o.number == 0 && !stalePaused && turn >= static_cast<uint32_t>(o.staleAt)) {
          stalePaused = session->SetPaused(true) == TW_OK;
          if (!stalePaused) g_world.Log("pause not sent");
        }
        continue;
      }
      const TWSessionEvent* head = session->PeekEvent();
      if (head == nullptr) break;
      const int32_t type = head->type;
      if (type == kNetEventSuperpacket) continue;  // arrived since the check: the turn's
      // The staleness scene's own signal, never the game's: player 1's
      // pick-up has reached the server (the server relays a sender's
      // messages in order), so the host's resume closes the next turn with
      // both commands in it, however slow either machine is.
      if (type == kNetEventDataPacket && head->value == kStaleReadyKind) {
        TWSessionEvent ready;
        session->PopEvent(&ready);
        if (o.number == 0 && staleSent && !staleResumed && ready.player == 1) {
          staleResumed = session->SetPaused(false) == TW_OK;
          if (!staleResumed) g_world.Log("resume not sent");
        }
        continue;
      }
      if (type == kNetEventPlayerLeft) {
        ++gone;
        const int32_t who = head->player;
        game->network.HandleSessionEvent();
        g_world.Log("left " + std::to_string(who) + " at " + std::to_string(game->data.gameTurn));
      } else if (type == kNetEventOutOfSync) {
        game->network.HandleSessionEvent();
        if (!oosLogged) {
          oosLogged = true;
          g_world.Log("oos " + std::to_string(game->network.outOfSyncTurn) + " seen at " +
                      std::to_string(game->data.gameTurn));
        }
      } else {
        const uint32_t refusedBefore = game->network.refusedEvents;
        game->network.HandleSessionEvent();
        g_world.Log("event " + std::to_string(type) +
                    (game->network.refusedEvents != refusedBefore ? " refused: " + game->network.lastError : ""));
      }
      // At the pause every machine has read every turn before it: player 0
      // deletes the newest thing and player 1 picks it up, and player 1
      // tells the host its command is out.
      if (type == kNetEventPause && o.staleAt >= 0 && !staleSent) {
        ThingPick pick;
        ForEachListedThing(&CollectThing, &pick);
        if (!pick.offsets.empty()) {
          staleTarget = pick.offsets.back();
          if (o.number == 0) game->packet.SendCommandWithThing(kCmdInteract, staleTarget);
          if (o.number == 1) game->packet.SendCommandWithThing(kCmdPickUp, staleTarget);
          game->packet.FlushCommandPacket();
          g_world.Log("stale target " + std::to_string(staleTarget) + " after " + std::to_string(turn));
        }
        if (o.number == 1 && session->SendDataPacketToAllGamePlayers(kStaleReadyKind, nullptr, 0) != TW_OK)
          g_world.Log("ready not sent");
        staleSent = true;
      }
    }
    if (session->IsDisconnected() && !session->NextPacketIsSuperpacket() && session->PeekEvent() == nullptr) {
      lost = true;
      break;
    }
    // A replay ends with its save; it writes nothing of its own.
    if (replaying) {
      if (!session->NextPacketIsSuperpacket()) {
        lost = turn < o.turns;
        break;
      }
      continue;
    }
    // The staleness scene keeps the stream quiet for its last turns before it.
    // The fireflies' scene sends its catches alone: a hand holding a thing
    // the stream picked up could catch nothing (nor take a seed).
    if (o.catchAt < 0 && o.leadAt < 0 && o.chooserAt < 0 && o.fightAt < 0 && o.everySpellAt < 0 && o.creatureMiraclesAt < 0 && (o.staleAt < 0 || static_cast<int64_t>(turn) + 20 < o.staleAt))
      commands.Write(*game, o.number, o.staleAt < 0);
    // The creature scene: every turn's command goes once, also for the
    // turns a loaded machine ran together in one frame (else the scene's
    // slaps and leashes would depend on the machine's pace).
    if (o.leadAt >= 0 && turn > static_cast<uint32_t>(o.leadAt) && turn > leadSentFor) {
      for (uint32_t t = std::max(leadSentFor, static_cast<uint32_t>(o.leadAt)) + 1; t <= turn; ++t)
        WriteCreatureCommand(*game, commands, o.number, t - static_cast<uint32_t>(o.leadAt));
      leadSentFor = turn;
    }
    if (o.chooserAt >= 0 && turn > static_cast<uint32_t>(o.chooserAt) && turn > chooserSentFor) {
      for (uint32_t t = std::max(chooserSentFor, static_cast<uint32_t>(o.chooserAt)) + 1; t <= turn; ++t)
        WriteChooserCommand(*game, o.number, t - static_cast<uint32_t>(o.chooserAt));
      chooserSentFor = turn;
    }
    if (o.people) commands.WritePeople(*game, o.number);
    game->packet.FlushCommandPacket();
    if (o.fps > 0) {
      const uint32_t frame = 1000 / o.fps;
      const uint32_t spent = platform::GetTickCount() - frameStart;
      if (spent < frame) platform::Sleep(frame - spent);
    } else {
      session->WaitForInput(20);
    }
  }
  std::fclose(sync);
  if (people != nullptr) std::fclose(people);
  if (story != nullptr) std::fclose(story);
  if (fightFile != nullptr) std::fclose(fightFile);
  if (blazeFile != nullptr) std::fclose(blazeFile);
  if (spellsFile != nullptr) std::fclose(spellsFile);
  if (o.host && !lost) {
    const uint32_t lingerStart = platform::GetTickCount();
    while (gone < o.players - 1 && platform::GetTickCount() - lingerStart < o.linger) {
      TWSessionEvent e;
      while (session->PopEvent(&e))
        if (e.type == kNetEventPlayerLeft) ++gone;
      session->WaitForInput(50);
    }
  }
  // The end of an internet game: the host's statistics go to the service,
  // and its ranking answer reaches every machine as a data packet of kind 0
  // (16 floats, one per player entry), which each logs.
  if (!o.internet.empty() && !lost && lobbyStart.service) {
    if (o.number == 0) {
      lobby::StatsDatabase stats;
      std::array<uint32_t, lobby::kStatsPlayers> ids{};
      for (size_t i = 0; i < ids.size() && i < lobbyStart.memberIds.size(); ++i) ids[i] = lobbyStart.memberIds[i];
      stats.SetPlayers(ids, true);
      stats.SetSender([&](const std::vector<uint8_t>& bytes) {
        if (session->SendDataPacketToAllGamePlayers(kStatsAnswerKind, bytes.data(), static_cast<uint32_t>(bytes.size())) != TW_OK)
          g_world.Log("ranking not sent");
      });
      const std::string text = "DATA:TownsOwned=1;FinalTotalBelief=" + std::to_string(game->data.gameTurn) + ".25;";
      if (stats.Start(lobbyStart.service.get(), true, true, text) != 1 || stats.Poll() != 2)
        g_world.Log("statistics refused");
    }
    const uint32_t waitFrom = platform::GetTickCount();
    bool ranked = false;
    int32_t left = 0;
    // The host stays until the others have their answer and leave.
    while (platform::GetTickCount() - waitFrom < 60000 && (!ranked || (o.number == 0 && left < o.players - 1))) {
      TWSessionEvent e;
      while (session->PopEvent(&e)) {
        uint32_t kind = 0, length = 0;
        const uint8_t* bytes = nullptr;
        if (e.type == kNetEventPlayerLeft) ++left;
        if (e.type != kNetEventDataPacket || DecodeDataPacket(e, &kind, &bytes, &length) != 0 ||
            kind != kStatsAnswerKind || length != 4 * lobby::kStatsPlayers)
          continue;
        ranked = true;
        std::string line = "ranking";
        for (size_t i = 0; i < lobby::kStatsPlayers; ++i) {
          uint32_t bits = 0;
          for (size_t b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
          float value = 0.0f;
          std::memcpy(&value, &bits, sizeof value);
          char number[32];
          std::snprintf(number, sizeof number, " %.2f", static_cast<double>(value));
          line += number;
        }
        g_world.Log(line);
      }
      if (session->IsDisconnected()) break;
      session->WaitForInput(50);
    }
    if (!ranked) g_world.Log("no ranking came");
  }
  // What each computer player carried out: the desires its tree ran.
  for (int32_t p = 0; p < 7; ++p) {
    const GComputerPlayer* cp = (o.computer >> p & 1u) != 0 ? game->computerPlayers.Of(game->players[p]) : nullptr;
    if (cp == nullptr || cp->Tree() == nullptr) continue;
    int32_t carried = 0;
    std::vector<const CPDesireNode*> open{cp->Tree()};
    while (!open.empty()) {
      const CPDesireNode* n = open.back();
      open.pop_back();
      if (n->FirstChild() == nullptr && n->lastExecutionTurn > 0) ++carried;
      for (const CPDesireNode* c = n->FirstChild(); c != nullptr; c = c->NextSibling()) open.push_back(c);
    }
    events += "computer " + std::to_string(p) + " carried out " + std::to_string(carried) + " desires\n";
  }
  WriteFile(o.out + "/events.txt", events);
  game->RemoveSetupWorld();
  game->DetachSession();
  game->network.SetLocal(nullptr);
  delete game;
  ResetInfoTables();
  ClearPhysicsConstants();
  return lost ? 4 : 0;
}
