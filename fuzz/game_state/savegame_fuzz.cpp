// Hostile saved games fed to the loader of a running game: any file is
// loaded or refused whole without a crash; a refused file leaves the game's
// lists as they were.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The tests' villager class and land (the seeds were saved from the tests' world).
class FuzzVillager : public Living {
 public:
  int32_t GetSaveType() override { return 6; }
};

class FlatLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = 0;
    return true;
  }
};

class Line : public RecordedTrack {
 public:
  int32_t PointCount() const override { return 100000; }
  TW3DVector PointAt(int32_t i) const override { return TW3DVector{100.0f + static_cast<float>(i), 0.0f, 120.0f}; }
  float Duration() const override { return 40.0f; }
};
RecordedTrack* LoadLine(int32_t number) { return number == 7 ? new Line() : nullptr; }

struct World {
  FlatLand land;
  GLivingInfo living;
  GameState* game = nullptr;
  std::string path;
};

World* TheWorld() {
  static World* world = [] {
    auto* w = new World();
    CreateGameHeap();
    SetLandscapeQuery(&w->land);
    w->game = new (__FILE__, __LINE__) GameState();
    w->game->map.Init(512, 512, 0);
    MeshBounds meshes[2];
    meshes[1].halfExtent[0] = meshes[1].halfExtent[2] = 5.0f;
    meshes[1].radius = 7.1f;
    SetMeshList(meshes, 2);
    for (int32_t i = 0; i < kObjectInfoCount; ++i) ObjectInfoTable()[i].SetObjectType(i);
    RegisterInfo(&ObjectInfoTable()[0]);
    RegisterInfo(&ObjectInfoTable()[2]);
    RegisterInfo(&MobileStaticInfoTable()[12]);
    RegisterInfo(&MobileStaticInfoTable()[8]);
    w->living.SetObjectType(1);
    RegisterInfo(&w->living);
    // The records of the seeds' buildings, one of every class the abode factory makes.
    for (int32_t i = 0; i < 12; ++i) RegisterInfo(&AbodeInfoTable()[i]);
    RegisterInfo(&FieldTypeInfoTable()[1]);
    RegisterInfo(&ToolTipsInfoTable()[0]);  // of no object kind: the damaged seeds name it
    SetTrackLoader(&LoadLine);
    VELDMARK_SAVE_CLASS(6, FuzzVillager);
    // The players as the seeds' world sets them up (each with its interface).
    for (int32_t i = 0; i < kPlayerCount; ++i)
      w->game->players[i].Setup(i == kNeutralPlayer ? kPlayerNeutral : (i % 2 == 0 ? kPlayerHuman : kPlayerComputer), i,
                                "Player");
    // A small running world of its own.
    for (int32_t i = 0; i < 4; ++i) Mist::Create(MapCoords::FromCell(10 + i, 10), 2.0f, 0x80FFFFFFu, 1.0f);
    MobileObject::Create(MapCoords::FromCell(20, 20), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
    w->path = "/tmp/veldmark-savefuzz-" + std::to_string(getpid()) + ".sav";
    return w;
  }();
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World* w = TheWorld();
  FILE* f = std::fopen(w->path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  int32_t before[kGlobalListCount + 1];
  for (int32_t list = 1; list <= kGlobalListCount; ++list) before[list] = w->game->lists.Count(list);
  const int32_t areas = w->game->areaCount;
  const SaveGameResult r = LoadGameFile(*w->game, w->path.c_str());
  if (!r.ok) {
    if (r.error.empty()) std::abort();
    for (int32_t list = 1; list <= kGlobalListCount; ++list)
      if (before[list] != w->game->lists.Count(list)) std::abort();
    if (areas != w->game->areaCount) std::abort();
  }
  std::remove(w->path.c_str());
  return 0;
}
