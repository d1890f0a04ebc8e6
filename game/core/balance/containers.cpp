#include "game/core/balance/containers.h"

#include "game/core/kernel/gamearchive.h"

namespace {
GContainerInfo g_containerInfos[kContainerInfoCount];
}  // namespace

GContainerInfo* ContainerInfoTable() { return g_containerInfos; }

GBaseInfo* GContainerInfo::GetTable(int32_t* count) {
  *count = kContainerInfoCount;
  return g_containerInfos;
}

Container::Container(const MapCoords& where, GContainerInfo* record, GameThing* by) : info(record), owner(by) {
  Clear();
  position.x = where.x;
  position.z = where.z;
  position.height = where.height;
}

Container::~Container() = default;

void Container::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  // A position past the registry, or one that names a record of another
  // kind (a damaged save), refuses the file.
  ar.Info(info, "a container");
  ar.Thing(owner);
}

