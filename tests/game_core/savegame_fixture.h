// A shared game state holding a small world of every saved class: eight
// players, fifty mists with running fades, areas, mobile objects (plain,
// droppings, crops, path followers), mobile statics, bonfires, a dance,
// influence rings (one following the dance), base-only things,
// graveyards, every building class, way points, a footpath and villagers
// (a living class of the tests', registered in the object factory as save
// type 6), on a flat land in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/state/gamearea.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/world/things/displayobject.h"
#include "game/player/influencering.h"
#include "game/world/things/footpath.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/waypoint.h"
#include "game/world/things/abode.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/features/bonfire.h"
#include "game/world/things/mobilestatic.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/maths/vector.h"

class TestVillager : public Living {
 public:
  TestVillager() = default;
  TestVillager(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  const char* GetDebugName() override { return "Villager:"; }
  int32_t GetSaveType() override { return 6; }
};

class SaveFlatLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = 0;
    return true;
  }
};

class SaveLine : public RecordedTrack {
 public:
  int32_t PointCount() const override { return 100000; }
  TW3DVector PointAt(int32_t i) const override {
    return TW3DVector{100.0f + static_cast<float>(i), 0.0f, 120.0f};
  }
  float Duration() const override { return 40.0f; }
};

inline RecordedTrack* LoadSaveLine(int32_t number) { return number == 7 ? new SaveLine() : nullptr; }

// Every kind the abode factory gives a class of its own, and a plain one.
inline constexpr int32_t kAbodeKinds[] = {10, 20, 36, 68, 132, 256, 516, 1028, 4100, 8196, 16388, 7};
inline constexpr int32_t kAbodeKindsSaved = static_cast<int32_t>(sizeof(kAbodeKinds) / sizeof(kAbodeKinds[0]));

class SaveGameWorldTest : public testsupport::TempDirTest {
 protected:
  SaveGameWorldTest() : TempDirTest("veldmark-save") {}
  void SetUp() override {
    SetLandscapeQuery(&land_);
    game = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->map.Init(512, 512, 0), 1);
    game->data.syncSeed = kSessionSeed;
    game->data.quickSeed = kSessionSeed;
    game->data.SetupDataTables();
    // The calendar outlives a game: every test starts from the land's
    // default day, as a new land does, whatever the test before it set.
    GetGameDate().SetLandDefaults();
    MeshBounds meshes[2];
    meshes[1].halfExtent[0] = meshes[1].halfExtent[2] = 5.0f;
    meshes[1].radius = 7.1f;
    SetMeshList(meshes, 2);
    for (int32_t i = 0; i < kObjectInfoCount; ++i) ObjectInfoTable()[i].SetObjectType(i);
    RegisterInfo(&ObjectInfoTable()[0]);
    RegisterInfo(&ObjectInfoTable()[2]);
    RegisterInfo(&MobileStaticInfoTable()[12]);
    RegisterInfo(&MobileStaticInfoTable()[8]);
    living_.SetObjectType(1);
    living_.own.SetF32(0, 1.0f);
    living_.own.SetI32(4, 40);
    living_.own.SetI32(8, 3000);
    RegisterInfo(&living_);
    for (int32_t i = 0; i < kAbodeKindsSaved; ++i) {
      AbodeInfoTable()[i].own.SetI32(0, kAbodeKinds[i]);
      RegisterInfo(&AbodeInfoTable()[i]);
    }
    RegisterInfo(&FieldTypeInfoTable()[1]);
    // The workshop's wood-need indicator.
    RegisterInfo(&ShowNeedsInfoTable()[3]);
    // A record of no object kind at the registry's head (position 0): the
    // damaged saves name it in an object's place.
    RegisterInfo(&ToolTipsInfoTable()[0]);
    SetTrackLoader(&LoadSaveLine);
    VELDMARK_SAVE_CLASS(6, TestVillager);
  }
  void TearDown() override {
    game->ResetForLoad();
    RegisterSaveClass(6, nullptr, "");
    SetTrackLoader(nullptr);
    ClearInfoRegistry();
    SetMeshList(nullptr, 0);
    delete game;
    SetLandscapeQuery(nullptr);
    SetMapExtent(512, 512);
  }

  MapCoords At(int32_t i) const {
    return MapCoords::FromCell(static_cast<uint32_t>(30 + (i * 7) % 200), static_cast<uint32_t>(40 + (i * 13) % 200));
  }

  void BuildWorld() {
    const char* names[kPlayerCount] = {"Ada", "Bo", "Cy", "Di", "Ed", "Flo", "Gus", "Neutral"};
    for (int32_t i = 0; i < kPlayerCount; ++i) {
      game->players[i].Setup(i == kNeutralPlayer ? kPlayerNeutral : (i % 2 == 0 ? kPlayerHuman : kPlayerComputer), i,
                             names[i]);
      game->players[i].colour = 0xFF000000u | static_cast<uint32_t>(i * 0x101010);
    }
    for (int32_t i = 0; i < 50; ++i) {
      Mist* m = Mist::Create(At(i), 2.0f + static_cast<float>(i), 0x80000000u | static_cast<uint32_t>(i * 5000), 1.0f);
      m->StartFade(1.0f, 5.0f, 0.0f, 255.0f, 2.0f + static_cast<float>(i % 5));
    }
    for (int32_t i = 0; i < 3; ++i) new (__FILE__, __LINE__) GameArea(At(100 + i), 10.0f * static_cast<float>(i + 1));
    for (int32_t i = 0; i < 20; ++i) MobileObject::Create(At(200 + i), &ObjectInfoTable()[2], nullptr, 0.1f * static_cast<float>(i), 1.0f);
    for (int32_t i = 0; i < 3; ++i) {
      auto* poo = new (__FILE__, __LINE__) Poo(At(300 + i), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
      poo->InitDisplay(poo->position);
      auto* crop = new (__FILE__, __LINE__) FieldCrop(At(310 + i), &ObjectInfoTable()[2], nullptr, 0.0f, 0.5f);
      crop->InitDisplay(crop->position);
    }
    for (int32_t i = 0; i < 2; ++i) {
      MobileObject* follower = MobileObject::Create(At(320 + i), &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
      follower->StartFollowingPath(7, 0.0f, 0.9f, 1);
    }
    for (int32_t i = 0; i < 5; ++i)
      MobileStatic::Create(At(400 + i), &MobileStaticInfoTable()[12], nullptr, 0, 0.3f * static_cast<float>(i), 1.0f);
    for (int32_t i = 0; i < 3; ++i) GBaseOnly::Create(At(500 + i), &ObjectInfoTable()[0]);
    for (int32_t i = 0; i < 2; ++i) Bonfire::Create(At(410 + i), 40.0f + static_cast<float>(i), 0.0f, 1.0f);
    // A dance with an influence ring following it, and rings of their own.
    Dance* dance = Dance::Create(At(420));
    InfluenceRing::CreateForGroup(dance, &game->players[2], 25.0f, 0);
    for (int32_t i = 0; i < 2; ++i) InfluenceRing::Create(At(430 + i), &game->players[i], 30.0f, i);
    for (int32_t i = 0; i < 2; ++i) Graveyard::Create(At(600 + i), &ObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
    // One building of every class the abode factory makes, with stocks.
    for (int32_t i = 0; i < kAbodeKindsSaved; ++i)
      CreateAbode(At(650 + i), &AbodeInfoTable()[i], nullptr, 0.5f, 1.0f, 3.0f + static_cast<float>(i), 7.0f, 1.0f, 0, 0);
    // Drinking places and a footpath of four nodes (their global lists).
    for (int32_t i = 0; i < 3; ++i) WayPoint::Create(At(850 + i));
    GFootpath* path = GFootpath::Create();
    for (int32_t i = 0; i < 4; ++i) path->AddNode(At(860 + i));
    for (int32_t i = 0; i < 10; ++i) {
      auto* v = new (__FILE__, __LINE__) TestVillager(At(700 + i), &living_);
      v->InitDisplay(v->position);
      if (i == 0) v->StartDataPath(7, 4, 0.0f, 0.8f, 1);
      if (i > 0) v->WalkTo(At(800 + i), 3);
    }
  }

  void RunTurns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      ++game->data.gameTurn;
      game->UpdateWorld();
    }
  }

  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Every saved list as (save type, x, z) of its things in order.
  std::vector<std::vector<int64_t>> ListOrders() {
    std::vector<std::vector<int64_t>> out;
    for (int32_t list = 1; list <= kGlobalListCount; ++list) {
      const int32_t n = game->lists.Count(list);
      std::vector<GameThing*> things(static_cast<size_t>(n));
      game->lists.Collect(list, things.data(), n);
      std::vector<int64_t> row;
      for (GameThing* t : things) {
        row.push_back(t->GetSaveType());
        if (auto* p = dynamic_cast<GameThingWithPos*>(t)) {
          row.push_back(p->position.x);
          row.push_back(p->position.z);
        }
      }
      out.push_back(row);
    }
    std::vector<int64_t> areas;
    for (GameArea* a = game->areas; a != nullptr; a = a->next) areas.push_back(a->position.x);
    out.push_back(areas);
    return out;
  }

  SaveFlatLand land_;
  GLivingInfo living_;
  GameState* game = nullptr;
  testsupport::ScopedGameHeap heap_;
};
