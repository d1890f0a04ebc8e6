#include "game/core/state/syncstate.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/state/gamestate.h"
#include "game/particles/state_digest.h"
#include "game/world/things/particlecontainer.h"
#include "tw3dlib/maths/vector.h"
#include "twlib/memory/heapstore.h"

namespace {

// FNV-1a over 32-bit words, byte by byte (little-endian order on every machine).
struct Digest {
  uint32_t value = 2166136261u;
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xFFu;
      value *= 16777619u;
    }
  }
  void AddFloat(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Add(bits);
  }
};

// A thing's serial number is left out: it comes from a process-wide
// construction counter that is neither saved nor reset when a game starts, so
// it counts every thing this process built before (an earlier game, the front
// end, local effects) and differs between machines holding the same state.
struct ThingFields {
  int32_t offset = 0;
  uint32_t key = 0;
  int32_t type = 0;
  uint32_t flags = 0;
  int32_t active = 0;
  int32_t hasPosition = 0;
  TW3DVector at{};
  // The running effect a spot visual holds (0 for other things).
  uint32_t effect = 0;
};

ThingFields FieldsOf(int32_t offset, uint32_t key, GameThing* thing) {
  ThingFields f;
  f.offset = offset;
  f.key = key;
  f.type = thing->GetSaveType();
  f.flags = thing->flags;
  f.active = thing->IsActive();
  f.hasPosition = thing->GetWorldPosition(&f.at);
  if (f.hasPosition == 0) f.at = TW3DVector{};
  if (f.type == kParticleContainerSaveType) f.effect = PSysEffectDigest(static_cast<GParticleContainer*>(thing)->effect);
  return f;
}

void DigestThing(int32_t offset, uint32_t key, GameThing* thing, void* context) {
  Digest& d = *static_cast<Digest*>(context);
  const ThingFields f = FieldsOf(offset, key, thing);
  d.Add(static_cast<uint32_t>(f.offset));
  d.Add(f.key);
  d.Add(static_cast<uint32_t>(f.type));
  d.Add(f.flags);
  d.Add(static_cast<uint32_t>(f.active));
  d.AddFloat(f.at.x);
  d.AddFloat(f.at.y);
  d.AddFloat(f.at.z);
  d.Add(f.effect);
}

void TextThing(int32_t offset, uint32_t key, GameThing* thing, void* context) {
  std::string& text = *static_cast<std::string*>(context);
  const ThingFields f = FieldsOf(offset, key, thing);
  char line[256];
  // Floats as their bit patterns too: the text must differ wherever the state does.
  uint32_t bx = 0, by = 0, bz = 0;
  std::memcpy(&bx, &f.at.x, 4);
  std::memcpy(&by, &f.at.y, 4);
  std::memcpy(&bz, &f.at.z, 4);
  std::snprintf(line, sizeof line, "thing %" PRId32 " key %" PRIu32 " type %" PRId32 " %s flags %" PRIu32
                " active %" PRId32 " at %.3f %.3f %.3f [%08" PRIx32 " %08" PRIx32 " %08" PRIx32 "]",
                f.offset, f.key, f.type, thing->GetDebugName(), f.flags, f.active, static_cast<double>(f.at.x),
                static_cast<double>(f.at.y), static_cast<double>(f.at.z), bx, by, bz);
  text += line;
  if (f.type == kParticleContainerSaveType) {
    std::snprintf(line, sizeof line, " effect %08" PRIx32, f.effect);
    text += line;
  }
  text += "\n";
}

void HashThing(int32_t offset, uint32_t key, GameThing* thing, void* context) {
  StateHash& h = *static_cast<StateHash*>(context);
  h.Add4(static_cast<uint32_t>(offset));
  h.Add4(key);
  h.Add4(static_cast<uint32_t>(thing->GetSaveType()));
  // A removed thing awaits its deletion: its fields may name things gone
  // already, and it takes no part in the game any more.
  if ((thing->flags & kThingRemoved) != 0) return;
  GameArchive ar(&h);
  thing->Archive(ar);
}

}  // namespace

uint64_t ComputeFullStateHash(GameState& game) {
  const GameWorldScope bound(game.World());
  StateHash h;
  h.Add4(game.data.syncSeed);
  h.Add4(static_cast<uint32_t>(game.data.nextObjectId));
  if (HeapStore* heap = GetGameHeap()) h.Add4(heap->NextKey());
  ForEachListedThing(&HashThing, &h);
  return h.Value();
}

uint64_t ComputeSavedStateHash(GameState& game) {
  const GameWorldScope bound(game.World());
  StateHash h(StateHash::Naming::kByMeeting);
  bool first = false;
  h.Meet(static_cast<const GameThing*>(&game), &first);  // the root: number 1, as in a save
  GameArchive ar(&h);
  game.Archive(ar);
  return h.Value();
}

uint32_t ComputeStateDigest(GameState& game) {
  const GameWorldScope bound(game.World());
  Digest d;
  d.Add(game.data.syncSeed);
  d.Add(static_cast<uint32_t>(game.data.gameTurn));
  d.Add(static_cast<uint32_t>(game.data.nextObjectId));
  d.Add(game.flags & kGamePaused);
  for (const GPlayer& p : game.players) {
    d.Add(static_cast<uint32_t>(p.type));
    d.Add(static_cast<uint32_t>(p.number));
    d.Add(static_cast<uint32_t>(p.inGame));
    d.Add(p.state);
    d.Add(p.hasCitadel ? 1u : 0u);
  }
  ForEachListedThing(&DigestThing, &d);
  return d.value;
}

std::string WriteStateText(GameState& game) {
  const GameWorldScope bound(game.World());
  std::string text;
  char line[256];
  std::snprintf(line, sizeof line, "turn %" PRId32 " seed %" PRIu32 " objects %" PRId32 " paused %d sync %08" PRIx32 "\n",
                game.data.gameTurn, game.data.syncSeed, game.data.nextObjectId, game.IsPaused() ? 1 : 0,
                game.syncCheck);
  text += line;
  if (HeapStore* heap = GetGameHeap()) {
    std::snprintf(line, sizeof line, "heap used %" PRIu32 " next key %" PRIu32 "\n", heap->UsedMemory(), heap->NextKey());
    text += line;
  }
  for (int32_t n = 0; n < kPlayerCount; ++n) {
    const GPlayer& p = game.players[n];
    std::snprintf(line, sizeof line, "player %" PRId32 " type %" PRId32 " number %" PRId32 " in game %" PRId32
                  " state %u citadel %d\n",
                  n, p.type, p.number, p.inGame, static_cast<unsigned>(p.state), p.hasCitadel ? 1 : 0);
    text += line;
  }
  ForEachListedThing(&TextThing, &text);
  return text;
}
