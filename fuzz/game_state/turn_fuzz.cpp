// Hostile command streams fed to the turn on the default land: whatever the
// blocks hold (any writer, any bytes, refused or run), the turn neither
// crashes nor trips a sanitizer, and the same stream run again from the
// same start gives the same game after every turn (a difference traps).
//
// "The same start" is the same saved game loaded into the same process
// memory: commands name things by their heap handle (offset and key), and a
// load hands out handles by what the heap went through before it, so a
// stream replayed after other inputs could name a thing that is not there
// any more. A session's machines start their heaps alike for that reason.
// The second run is therefore made in a forked copy of the process taken
// just before the first, and only its digests come back.
//
// The input, turn by turn: one byte whose low two bits are the turn's block
// count, then for each block a writer byte, a length byte and that many
// bytes (cut short at the input's end). At most kMaxTurns turns.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/command/turncommands.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"
#include "tools/worlddata/world_writer.h"

namespace {

constexpr size_t kMaxTurns = 64;
// Writers 0..8: the seven players, the neutral one and one past them.
constexpr uint8_t kWriters = 9;

std::filesystem::path g_folder;
void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

struct Land {
  GameState* game = nullptr;
  std::string start;  // the session's start, saved: every run begins from it
};

Land* TheLand() {
  static Land* land = [] {
    auto* l = new Land();
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("veldmark-turnfuzz-" + std::to_string(getpid()));
    fs::create_directories(folder / "tmp");
    g_folder = folder;
    std::atexit(&RemoveFolder);
    if (!WriteDefaultWorld(VELDMARK_DATA_DIR, folder.string()).Ok()) std::abort();
    fs::current_path(folder);
    setenv("VELDMARK_REGISTRY", (folder / "registry").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    // The session start every machine runs, on a game state alone.
    if (!CreateGameHeap()) std::abort();
    l->game = new (__FILE__, __LINE__) GameState();
    LoadPhysicsConstants();
    LoadInfoTables();
    LoadReactionKindRows();
    MarkGameHeapSessionBase();
    if (TWNetBase::OpenLocalSession(TheNetBase(), 0) != TW_OK) std::abort();
    GameState& g = *l->game;
    g.AttachSession(TheNetBase()->GetSession());
    g.StartSession();
    g.BindSessionPlayers(u"Neutral");
    if (g.SetupSessionLand() != 1) std::abort();
    g.ReadSessionLand();
    g.StartLandScripts();
    g.BeginPlay();
    l->start = (folder / "start.sav").string();
    if (!SaveGameFile(g, l->start.c_str()).ok) std::abort();
    return l;
  }();
  return land;
}

std::vector<TurnCommands> TurnsOf(const uint8_t* data, size_t size) {
  std::vector<TurnCommands> turns;
  size_t at = 0;
  while (at < size && turns.size() < kMaxTurns) {
    TurnCommands turn;
    const int blocks = data[at++] & 3;
    for (int b = 0; b < blocks && at + 2 <= size; ++b) {
      TurnBlock block;
      block.writer = data[at] % kWriters;
      const size_t length = data[at + 1];
      at += 2;
      const size_t n = length < size - at ? length : size - at;
      block.bytes.assign(data + at, data + at + n);
      at += n;
      turn.blocks.push_back(std::move(block));
    }
    turns.push_back(std::move(turn));
  }
  return turns;
}

// The game after each turn of the stream, from the saved start.
std::vector<uint64_t> Run(Land& land, const std::vector<TurnCommands>& turns) {
  if (!LoadGameFile(*land.game, land.start.c_str()).ok) std::abort();
  std::vector<uint64_t> hashes;
  for (const TurnCommands& turn : turns) {
    land.game->RunTurn(turn);
    hashes.push_back(ComputeSavedStateHash(*land.game) ^ land.game->syncCheck);
  }
  return hashes;
}

// Run in a forked copy of this process (the same memory, so the same heap):
// its digests, or false when the copy did not finish (crashed, or hung past
// a minute).
bool RunInCopy(Land& land, const std::vector<TurnCommands>& turns, std::vector<uint64_t>* out) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return false;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    const std::vector<uint64_t> hashes = Run(land, turns);
    const char* at = reinterpret_cast<const char*>(hashes.data());
    size_t left = hashes.size() * sizeof(uint64_t);
    while (left > 0) {
      const ssize_t n = write(pipeEnds[1], at, left);
      if (n <= 0) _exit(2);
      at += n;
      left -= static_cast<size_t>(n);
    }
    // No exit handlers: the working folder and the fuzzer belong to the parent.
    _exit(0);
  }
  close(pipeEnds[1]);
  std::vector<char> bytes;
  bool finished = false;
  for (;;) {
    pollfd p{pipeEnds[0], POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n < 0) break;
    if (n == 0) {
      finished = true;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  close(pipeEnds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() % sizeof(uint64_t) != 0) return false;
  out->resize(bytes.size() / sizeof(uint64_t));
  if (!bytes.empty()) std::memcpy(out->data(), bytes.data(), bytes.size());
  return true;
}

}  // namespace

// The land is set up before the first input, so the inputs' coverage is their own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheLand();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Land* land = TheLand();
  const std::vector<TurnCommands> turns = TurnsOf(data, size);
  std::vector<uint64_t> copy;
  const bool copied = RunInCopy(*land, turns, &copy);
  const std::vector<uint64_t> own = Run(*land, turns);
  // A copy that crashed crashes here too, with the report in this process;
  // one that did not finish otherwise is no comparison.
  if (copied && copy != own) __builtin_trap();
  return 0;
}
