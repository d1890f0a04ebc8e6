// netplayer: the veldmark program with a watcher, for tests of networked
// games between whole game processes. It runs GameMain exactly as veldmark
// does, with the veldmark arguments given after "--"; the watcher plays a
// seeded stream of commands through the local player's command packet and
// writes, in --out:
//   sync.txt   one line per sync record this machine sent: its count and
//              the record's 20 words
//   dump.txt   the game's state text after game turn --turns
//   players.txt how set-up bound each player to the session
//   local.txt  this machine's player and interface slot
//   done.txt   the turn the game was left at, and whether it ever was
//              multiplayer and out of sync
// After the dump it leaves the game (the host once every other player has
// left, or after --linger ms), so the program ends as a player's would.
//
// Before the game starts it chdirs to --world, points the registry store at
// --registry and writes there what a player sets up for a local-network
// game (a player profile, and the network settings): host for --host-players N players, or join the game at --join ADDR;
// this machine's --bind address, the --offset of the ports, the --idle
// period, and a small window. With --first-run 1 no profile is written: the
// game starts as on a machine where it never ran, and makes its own.
//
// Usage: netplayer --out DIR --turns N --world DIR --registry FILE
//   (--host-players N | --join ADDR) [--bind ADDR] [--offset K] [--idle MS]
//   [--seed S] [--linger MS] [--first-run 1] -- <veldmark arguments>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "game/core/command/commandcodes.h"
#include "game/core/state/syncstate.h"
#include "game/player/ginterface.h"
#include "game/player/player.h"
#include "platform/net/netsettings.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"
#include "tests/support/frame_test_observer.h"
#include "twlib/window/tw_win.h"

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

struct Options {
  std::string out = ".";
  std::string world;
  std::string registry;
  uint32_t hostPlayers = 0;
  std::string join;
  std::string bind;
  uint32_t offset = 0;
  uint32_t idle = 100;
  int32_t turns = 100;
  uint32_t seed = 1;
  uint32_t linger = 30000;
  bool firstRun = false;
  std::vector<std::string> game;
};

// Watches the network's local side: every turn's reading starts with the
// network poll, when the record sent last is the one after the last turn.
class Recorder final : public NetworkLocal {
 public:
  Recorder(GGame& game, const Options& o) : game_(game), o_(o), link_(game.networkLink) {}

  void NetworkPoll() override {
    Record();
    link_.NetworkPoll();
  }
  void SetClockRate(float rate) override { link_.SetClockRate(rate); }
  void PauseClock() override { link_.PauseClock(); }
  void ResumeClock() override { link_.ResumeClock(); }
  void ResyncClock() override { link_.ResyncClock(); }
  void ShowMessage(const std::string& text) override { link_.ShowMessage(text); }
  void ShowOutOfSync() override {
    outOfSync = true;
    link_.ShowOutOfSync();
  }
  void ClearPressedKeys() override { link_.ClearPressedKeys(); }
  void RequestQuit() override { link_.RequestQuit(); }
  void ReturnToFrontEnd() override { link_.ReturnToFrontEnd(); }
  void ReceiveChat(int32_t sender, const ChatPacket& packet) override { link_.ReceiveChat(sender, packet); }
  void AddScreenMessage(int32_t sender, const std::string& text) override { link_.AddScreenMessage(sender, text); }

  void Record() {
    const Network& net = game_.State().network;
    if (net.syncsSent != recorded_) {
      recorded_ = net.syncsSent;
      std::string line = std::to_string(recorded_);
      char word[12];
      for (uint32_t w : net.lastRecord.words) {
        std::snprintf(word, sizeof word, " %08" PRIx32, w);
        line += word;
      }
      sync += line + "\n";
    }
    if (!dumped && game_.State().data.gameTurn >= o_.turns) {
      dumped = true;
      dumpTurn = game_.State().data.gameTurn;
      WriteFile(o_.out + "/dump.txt", WriteStateText(game_.State()));
      WriteFile(o_.out + "/sync.txt", sync);
      WriteBindings();
    }
  }

  // How set-up bound the players to the session (game state: alike on every
  // machine) and which interface is this machine's (local).
  void WriteBindings() {
    std::string bound;
    char line[160];
    for (int32_t n = 0; n < kPlayerCount; ++n) {
      const GPlayer& p = game_.State().players[n];
      int32_t slot = -1;
      for (int32_t i = 0; i < kPlayerInterfaceSlots && slot < 0; ++i)
        if (p.GetInterface(i) != nullptr && p.GetInterface(i)->NetworkPlayer() != nullptr) slot = i;
      const bool active = p.GetActiveInterfaceStatus() != nullptr && p.GetActiveInterfaceStatus() == p.GetNetworkInterfaceStatus();
      std::snprintf(line, sizeof line, "player %d kind %d id %s net %d slot %d active %d\n", n, p.type,
                    p.networkId != 0 ? "set" : "0", p.CountNetworkInterfaces(), slot, active ? 1 : 0);
      bound += line;
    }
    WriteFile(o_.out + "/players.txt", bound);
    InterfaceController* local = game_.GetLocalController();
    std::snprintf(line, sizeof line, "player %d interface %d hand %d\n", game_.localPlayer, game_.localInterface,
                  local != nullptr && local->LocalHand() != nullptr ? 1 : 0);
    WriteFile(o_.out + "/local.txt", line);
  }

  std::string sync;
  bool dumped = false;
  bool outOfSync = false;
  int32_t dumpTurn = -1;

 private:
  GGame& game_;
  const Options& o_;
  NetworkLocal& link_;
  uint32_t recorded_ = 0;
};

class Watcher final : public testsupport::FrameTestObserver {
 public:
  explicit Watcher(const Options& o) : o_(o), state_(o.seed * 2654435761u + 1) {}

  void OnFrame(GGame& game) override {
    // No networked game was made (the host's port taken, the host not
    // found): the front end fell back to single player; leave at once.
    if (!game.State().IsMultiplayer()) {
      Leave(game);
      return;
    }
    multiplayer_ = true;
    if (!recorder_) {
      recorder_ = std::make_unique<Recorder>(game, o_);
      game.State().network.SetLocal(recorder_.get());
    }
    if (!recorder_->dumped) {
      // The local player's commands: the time of day now and then.
      if (Next(3) == 0 && game.State().data.gameTurn + 5 < o_.turns)
        game.State().packet.SendVectorAndValue(kCmdSetTimeOfDay, CommandVector{0.0f, 0.0f, static_cast<float>(Next(240)) / 10.0f}, 0);
      return;
    }
    TWSession* session = game.State().session;
    if (session != nullptr && session->MessageServerRunningHere()) {
      // The host serves the others' last turns until they have left.
      if (lingerStart_ == 0) lingerStart_ = platform::GetTickCount() | 1;
      bool othersLeft = true;
      for (int32_t i = 0; i < game.State().sessionPlayers; ++i) {
        const GPlayer* p = game.State().GetPlayerBySessionPosition(i);
        if (i != session->GetLocalPlayerNumber() && p != nullptr && p->type == kPlayerHuman) othersLeft = false;
      }
      if (!othersLeft && platform::GetTickCount() - lingerStart_ < o_.linger) return;
    }
    Leave(game);
  }

  void Leave(GGame& game) {
    if (left_) return;
    left_ = true;
    game.State().network.SetLocal(&game.networkLink);
    char line[96];
    std::snprintf(line, sizeof line, "turn %d multiplayer %d oos %d\n", recorder_ ? recorder_->dumpTurn : -1,
                  multiplayer_ ? 1 : 0, recorder_ && recorder_->outOfSync ? 1 : 0);
    WriteFile(o_.out + "/done.txt", line);
    game.RequestQuit();
  }

 private:
  uint32_t Next(uint32_t range) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % range;
  }
  const Options& o_;
  uint32_t state_;
  std::unique_ptr<Recorder> recorder_;
  bool multiplayer_ = false;
  bool left_ = false;
  uint32_t lingerStart_ = 0;
};

bool Parse(int argc, char** argv, Options* o) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--out") o->out = v;
    else if (a == "--turns") o->turns = std::atoi(v);
    else if (a == "--seed") o->seed = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--linger") o->linger = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--world") o->world = v;
    else if (a == "--registry") o->registry = v;
    else if (a == "--host-players") o->hostPlayers = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--join") o->join = v;
    else if (a == "--bind") o->bind = v;
    else if (a == "--offset") o->offset = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--idle") o->idle = static_cast<uint32_t>(std::atoi(v));
    else if (a == "--first-run") o->firstRun = std::atoi(v) != 0;
    else return false;
  }
  o->game.push_back("veldmark");
  for (; i < argc; ++i) o->game.push_back(argv[i]);
  return o->turns > 0 && !o->world.empty() && !o->registry.empty() && (o->hostPlayers != 0 || !o->join.empty());
}

bool WriteSettings(const Options& o) {
  ::setenv("VELDMARK_REGISTRY", o.registry.c_str(), 1);
  bool ok = true;
  if (o.hostPlayers != 0) ok &= RegistrySetULong(kNetSettingsKey, "HostPlayers", o.hostPlayers) == TW_OK;
  else ok &= RegistrySetString(kNetSettingsKey, "JoinAddress", o.join.c_str()) == TW_OK;
  ok &= RegistrySetString(kNetSettingsKey, "BindAddress", o.bind.c_str()) == TW_OK;
  ok &= RegistrySetULong(kNetSettingsKey, "PortOffset", o.offset) == TW_OK;
  ok &= RegistrySetULong(kNetSettingsKey, "IdlePeriod", o.idle) == TW_OK;
  ok &= RegistrySetULong(kNetSettingsKey, "ConnectTimeout", 120000) == TW_OK;
  ok &= RegistrySetULong(kNetSettingsKey, "StartTimeout", 240000) == TW_OK;
  ok &= RegistrySetULong(kSetupRegistryKey, "ScreenW", 320) == TW_OK;
  ok &= RegistrySetULong(kSetupRegistryKey, "ScreenH", 240) == TW_OK;
  ok &= RegistrySetULong(kSetupRegistryKey, "FullScreen", 0) == TW_OK;
  // A player who has played before has a profile; on a first run the game
  // makes it.
  if (!o.firstRun) ok &= TWNetCreateDefaultProfile(u"Player") == TW_OK && TWNetUseProfile(u"Player") == TW_OK;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr, "usage: netplayer --out DIR --turns N [--seed S] [--linger MS] -- <veldmark arguments>\n");
    return 1;
  }
  std::error_code moved;
  std::filesystem::current_path(o.world, moved);
  if (moved || !WriteSettings(o)) {
    std::fprintf(stderr, "netplayer: no world at %s, or the settings could not be written\n", o.world.c_str());
    return 1;
  }
  Watcher watcher(o);
  SetGameObserver(&watcher);
  std::vector<char*> args;
  for (std::string& a : o.game) args.push_back(a.data());
  const std::string commandLine = JoinCommandLine(static_cast<int>(args.size()), args.data());
  const int result = WinMain(nullptr, nullptr, commandLine.c_str(), 1, &GameMain);
  SetGameObserver(nullptr);
  return GameStartFailed() ? kStartFailedExitStatus : result;
}
