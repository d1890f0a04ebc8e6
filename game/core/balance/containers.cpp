#include "game/core/balance/containers.h"

#include "game/core/kernel/gameosfile.h"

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

int Container::Save(GameOSFile* file) {
  if (GameThingWithPos::Save(file) == 0) return 0;
  file->WriteInfoRef(info);
  file->WriteThingRef(owner);
  return 1;
}

int Container::Load(GameOSFile* file) {
  if (GameThingWithPos::Load(file) == 0) return 0;
  // A position past the registry, or one that names a record of another
  // kind (a damaged save), reads back as none.
  info = dynamic_cast<GContainerInfo*>(file->ReadInfoRef());
  owner = file->ReadThingRef();
  return 1;
}
