// Hostile command-packet blocks fed to the reader: any input is read or
// refused without a crash; a refused block runs no record; every record that
// runs names a sender 0..7 and either no thing or a live thing of the class
// its command expects.
#include <cstdint>
#include <cstdlib>

#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/base.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/world/things/fixed.h"

namespace {

class FuzzCreature : public GameThingWithPos {
 public:
  Creature* AsCreature() override { return reinterpret_cast<Creature*>(this); }
};

struct World {
  GameThing* things[4] = {};
  CommandDispatcher dispatcher;
  int runs = 0;
};

void Check(const CheckedCommand& command, void* context) {
  World* world = static_cast<World*>(context);
  ++world->runs;
  if (command.sender < 0 || command.sender >= kCommandPlayerCount) std::abort();
  if (command.thing == nullptr) return;
  bool known = false;
  for (GameThing* thing : world->things) known = known || thing == command.thing;
  if (!known) std::abort();
  switch (CommandExpectedThing(command.code)) {
    case CommandThing::Creature:
      if (command.thing->AsCreature() == nullptr) std::abort();
      break;
    case CommandThing::Positioned:
      if (dynamic_cast<GameThingWithPos*>(command.thing) == nullptr) std::abort();
      break;
    case CommandThing::None:
      std::abort();  // such commands never resolve a thing
    default:
      break;
  }
}

World* MakeWorld() {
  if (!CreateGameHeap()) std::abort();
  World* world = new World();
  world->things[0] = new (__FILE__, __LINE__) GameThing();
  world->things[1] = new (__FILE__, __LINE__) Object(MapCoords(), nullptr);
  world->things[2] = new (__FILE__, __LINE__) FuzzCreature();
  world->things[3] = new (__FILE__, __LINE__) Fixed(MapCoords(), nullptr, 0.0f, 1.0f);
  CommandLimits limits;
  limits.creatureKinds = 4;
  limits.animalKinds = 4;
  limits.spells = 8;
  limits.leashModes = 3;
  limits.fightMoves = 6;
  world->dispatcher.SetLimits(limits);
  for (int code = 0; code < 256; ++code) world->dispatcher.SetHandler(static_cast<uint8_t>(code), Check, world);
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = MakeWorld();
  if (size < 1 || size > 4096) return 0;
  // The first byte picks the sender (some out of range), the rest is the block.
  const int32_t sender = static_cast<int32_t>(data[0] % 10) - 1;
  world->runs = 0;
  const bool read = world->dispatcher.ReadBlock(data + 1, static_cast<uint32_t>(size - 1), sender);
  if (!read && world->runs != 0) std::abort();
  return 0;
}
