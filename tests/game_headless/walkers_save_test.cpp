// Walkers on the default island, saved mid-run: 200 walkers roam between
// destinations drawn from the synchronized generator, round 80 round houses
// and 20 long houses (rows of circles); one footpath is laid at once and one
// over the first turns, and a walk in four follows one; a dance's three
// groups turn and grow along a time line looping every 600 turns while 20
// walkers keep their places in it. One process plays 2,000 turns without a
// break; a second plays 1,500 turns and saves with the real save game; a
// third, a fresh process, loads that file and plays on to turn 2,000. Every
// turn's digest (the generator; every walker's position, heading, speed,
// movement state, route, destination and place in its cell; the footpaths'
// nodes; the dance's time, groups and places; every physics body and every
// crate) of the loaded run must equal the uninterrupted run's, and so must
// the save-ordered hash of every saved body (every field a save carries,
// named so that where the heap put a thing does not count). Crates thrown
// high over the last turns before the save are still in flight when it is
// taken.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/gmap.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/footpath.h"
#include "game/world/things/globallists.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/wallhugroute.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/self_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSaveTurn = 1500;
constexpr int32_t kEndTurn = 2000;
constexpr int32_t kWalkers = 200;
constexpr int32_t kRoundHouses = 80;
constexpr int32_t kLongHouses = 20;
constexpr int32_t kDancers = 20;
constexpr int32_t kCrates = 12;    // thrown one a turn from kSaveTurn - kCrates
constexpr uint32_t kLayoutSeed = 0x2468ACEu;
constexpr int32_t kRoamCells = 30;  // destinations within this many cells of the land's centre
constexpr char kModeVariable[] = "VELDMARK_WALKERS_SAVE_MODE";
constexpr char kFileVariable[] = "VELDMARK_WALKERS_SAVE_FILE";

constexpr int32_t kMeshRound = 0;
constexpr int32_t kMeshLong = 1;

// Test kinds, saved under numbers the game's thing factory never builds (the
// particle rules' own data records, read by the effects' loader; the land's
// own buildings are abodes, its people villagers). 269 is taken: a computer
// player's attitude record, which the game state registers after these.
constexpr int32_t kRoamerType = 245;
constexpr int32_t kRoundHouseType = 270;
constexpr int32_t kLongHouseType = 271;

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

bool IsWaterCell(int32_t x, int32_t z) {
  LandscapeCell cell{};
  if (!LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell)) return true;
  return (cell.flags & kLandCellWater) != 0;
}

// A land point near the centre, drawn from the synchronized generator.
MapCoords DrawLandPoint() {
  TW3DVector centre;
  GetLandCentre(&centre);
  const int32_t cx = static_cast<int32_t>(centre.x / 10.0f), cz = static_cast<int32_t>(centre.z / 10.0f);
  for (int32_t tries = 0; tries < 64; ++tries) {
    const int32_t x = cx - kRoamCells + static_cast<int32_t>(Draw(2 * kRoamCells));
    const int32_t z = cz - kRoamCells + static_cast<int32_t>(Draw(2 * kRoamCells));
    if (IsWaterCell(x, z)) continue;
    MapCoords at = MapCoords::FromCell(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
    at.x += static_cast<int32_t>(Draw(0x8000)) - 0x4000;
    at.z += static_cast<int32_t>(Draw(0x8000)) - 0x4000;
    return at;
  }
  return MapCoords::FromCell(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz));
}

// A walker that sets off for a new destination whenever it stands still.
class Roamer : public Living {
 public:
  Roamer() = default;
  Roamer(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  const char* GetDebugName() override { return "Roamer:"; }
  int32_t GetSaveType() override { return kRoamerType; }
  int32_t LivingTurn() override {
    // A dancer goes to its place in its group (facing the middle).
    if (auto* g = dynamic_cast<DanceGroup*>(group); g != nullptr && g->behaviour != nullptr) {
      if (!IsWalking()) g->behaviour->GoToPlace(this, g->behaviour->position, 2, 7);
    } else if (footpath == nullptr && dataPath == nullptr && !IsWalking()) {
      // One walk in four follows a footpath from its nearest node, when one
      // is laid; the others go straight for a drawn point.
      GFootpath* path = FootpathListHead();
      if (path == nullptr || Draw(4) != 0 || StartFootpath(this, path, Draw(2) == 0, 2, nullptr) != 1)
        MoveTo(DrawLandPoint(), 2);
    }
    return Living::LivingTurn();
  }
};

class RoundHouse : public MultiMapFixed {
 public:
  RoundHouse() = default;
  RoundHouse(const MapCoords& at, GObjectInfo* record) : MultiMapFixed(at, record, 0.0f, 1.0f, 1.0f, 0) {}
  int32_t GetSaveType() override { return kRoundHouseType; }
  int32_t GetMeshIndex() override { return kMeshRound; }
};

class LongHouse : public MultiMapFixed {
 public:
  LongHouse() = default;
  LongHouse(const MapCoords& at, GObjectInfo* record, float angle) : MultiMapFixed(at, record, angle, 1.0f, 1.0f, 0) {}
  int32_t GetSaveType() override { return kLongHouseType; }
  int32_t GetMeshIndex() override { return kMeshLong; }
};

struct Words {
  uint8_t bytes[56] = {};
  Words& Int(int32_t i, int32_t v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
  Words& Float(int32_t i, float v) {
    std::memcpy(bytes + 4 * i, &v, 4);
    return *this;
  }
};

class Fnv {
 public:
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) value_ = (value_ ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

int32_t PlaceInCell(Object* thing) {
  MapCell* cell = TheGameMap() != nullptr ? TheGameMap()->GetCell(thing->position) : nullptr;
  if (cell == nullptr) return -1;
  int32_t index = 0;
  for (Object* at = cell->mobileHead; at != nullptr && index < 100000; at = at->GetNextInCell(cell), ++index)
    if (at == thing) return index;
  return -1;
}

// The index of a thing in the multi-cell list (the obstacles' owners),
// which a save and a load keep; -1 for none.
int32_t OwnerIndex(Object* owner, const std::vector<GameThing*>& buildings) {
  for (size_t i = 0; i < buildings.size(); ++i)
    if (buildings[i] == owner) return static_cast<int32_t>(i);
  return owner == nullptr ? -1 : -2;
}

uint64_t TurnDigest(GameState& game) {
  Fnv d;
  d.Add(game.data.syncSeed);
  d.Add(static_cast<uint32_t>(game.data.gameTurn));
  const int32_t count = game.lists.Count(kGlobalListMultiMapFixed);
  std::vector<GameThing*> buildings(static_cast<size_t>(count));
  game.lists.Collect(kGlobalListMultiMapFixed, buildings.data(), count);
  int32_t walkers = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving, ++walkers) {
    d.Add(static_cast<uint32_t>(l->position.x));
    d.Add(static_cast<uint32_t>(l->position.z));
    d.Add(l->heading);
    d.Add(l->speed);
    d.Add(l->movementState);
    // The route (steps to the obstacle, the obstacle) counts in the routed,
    // circling and leaving states; a direct walk keeps its last route unread.
    if (l->movementState >= kHugRoute && l->movementState <= kHugLeaveCw) {
      d.Add(l->route.stepsToObstacle);
      const ObstacleRef ref = ObstacleRef::FromShape(l->route.obstacle);
      d.Add(static_cast<uint32_t>(OwnerIndex(ref.owner, buildings)));
      d.Add(static_cast<uint32_t>(ref.index));
      d.Add(static_cast<uint32_t>(ref.x));
      d.Add(static_cast<uint32_t>(ref.z));
    }
    d.Add(static_cast<uint32_t>(l->destination.x));
    d.Add(static_cast<uint32_t>(l->destination.z));
    d.Add(static_cast<uint32_t>(PlaceInCell(l)));
    d.Add(l->footpath != nullptr ? 1u : 0u);
  }
  d.Add(static_cast<uint32_t>(walkers));
  for (GFootpath* path = FootpathListHead(); path != nullptr; path = path->nextFootpath) {
    d.Add(static_cast<uint32_t>(path->nodeCount));
    for (GFootpathNode* node = path->first; node != nullptr; node = node->next) {
      d.Add(static_cast<uint32_t>(node->position.x));
      d.Add(static_cast<uint32_t>(node->position.z));
      d.Add(node->flags);
      d.Add(static_cast<uint32_t>(node->occupantCount));
    }
  }
  d.Add(static_cast<uint32_t>(FootpathFinderCount()));
  d.Add(static_cast<uint32_t>(PhysicsObject::Count()));
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i) {
    const TW3DPhysicsBody& body = PhysicsObject::At(i)->body;
    for (float m : body.world.m) d.Add(std::bit_cast<uint32_t>(m));
    for (float v : {body.velocity.x, body.velocity.y, body.velocity.z, body.angularMomentum.x, body.angularMomentum.y,
                    body.angularMomentum.z})
      d.Add(std::bit_cast<uint32_t>(v));
    d.Add(static_cast<uint32_t>(body.resting));
  }
  const int32_t crates = game.lists.Count(kGlobalListMobileObject);
  std::vector<GameThing*> things(static_cast<size_t>(crates));
  game.lists.Collect(kGlobalListMobileObject, things.data(), crates);
  for (GameThing* t : things) {
    auto* crate = static_cast<Object*>(t);
    d.Add(static_cast<uint32_t>(crate->position.x));
    d.Add(static_cast<uint32_t>(crate->position.z));
    d.Add(std::bit_cast<uint32_t>(crate->position.height));
    d.Add(crate->mapFlags);
  }
  for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour) {
    d.Add(std::bit_cast<uint32_t>(b->time));
    d.Add(static_cast<uint32_t>(b->participants));
    d.Add(b->shareCounter);
    for (DanceGroup* g : b->groups) {
      d.Add(std::bit_cast<uint32_t>(g->angle));
      d.Add(std::bit_cast<uint32_t>(g->size));
      d.Add(std::bit_cast<uint32_t>(g->pathPosition));
      d.Add(static_cast<uint32_t>(g->members.size()));
      for (Living* l : g->members) d.Add(l->placeInGroup);
    }
  }
  return d.Value();
}



class WalkersSaved : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    ASSERT_EQ(LoadPhysicsConstants(), 1) << "the world writer wrote data\\physicsconstants.txt";
    meshes_[kMeshRound].halfExtent[0] = meshes_[kMeshRound].halfExtent[2] = 3.0f;
    meshes_[kMeshRound].halfExtent[1] = 3.0f;
    meshes_[kMeshRound].radius = 4.3f;
    meshes_[kMeshLong].halfExtent[0] = 16.0f;
    meshes_[kMeshLong].halfExtent[1] = 3.0f;
    meshes_[kMeshLong].halfExtent[2] = 3.5f;
    meshes_[kMeshLong].radius = 16.4f;
    SetMeshList(meshes_, 2);
    walkerRecord_ = &VillagerInfoTable()[0];
    GLivingInfo* living = walkerRecord_;  // the values every living kind shares
    living->own.SetF32(0, 1.0f);          // starting life
    living->own.SetI32(4, 40);            // typical age
    living->own.SetI32(8, 3000);          // speed
    living->own.SetF32(16, 0.0f);         // the kind's own value
    VELDMARK_SAVE_CLASS(kRoamerType, Roamer);
    VELDMARK_SAVE_CLASS(kRoundHouseType, RoundHouse);
    VELDMARK_SAVE_CLASS(kLongHouseType, LongHouse);

    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    // The run's layout and walks follow the synchronised sequence after the
    // land's own villagers are made: they stay plain villagers (an empty
    // table of special villagers), as the run was laid out for.
    game_->people.specials.Build({}, nullptr, 0);
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();
  }

  void TearDown() override {
    if (game_ != nullptr) {
      game_->ResetForLoad();
      game_->RemoveSetupWorld();
      game_->DetachSession();
      delete game_;
    }
    TWNetBase::Reset(TheNetBase());
    for (int32_t type : {kRoamerType, kRoundHouseType, kLongHouseType}) RegisterSaveClass(type, nullptr, "");
    SetMeshList(nullptr, 0);
    ResetInfoTables();
    ClearPhysicsConstants();
  }

  // The houses, the walkers and the footpath walkers, all placed by the
  // synchronized generator from a seed of the run's own (the land's own
  // content draws before, and its changes would move the whole layout).
  void Populate() {
    game_->data.syncSeed = kLayoutSeed;
    for (int32_t i = 0; i < kRoundHouses; ++i) {
      auto* house = new (__FILE__, __LINE__) RoundHouse(DrawLandPoint(), &ObjectInfoTable()[0]);
      house->InitDisplay(house->position);
    }
    std::vector<LongHouse*> longHouses;
    for (int32_t i = 0; i < kLongHouses; ++i) {
      const MapCoords at = DrawLandPoint();
      auto* house = new (__FILE__, __LINE__) LongHouse(at, &ObjectInfoTable()[0], static_cast<float>(Draw(628)) * 0.01f);
      house->InitDisplay(at);
      longHouses.push_back(house);
    }
    // One footpath laid at once, one laid over the first turns.
    ASSERT_NE(GFootpath::BuildBetween(longHouses[0], longHouses[1]), nullptr);
    ASSERT_NE(GFootpathFinder::Create(longHouses[2], longHouses[3]), nullptr);
    std::vector<Roamer*> walkers;
    for (int32_t i = 0; i < kWalkers; ++i) {
      auto* walker = new (__FILE__, __LINE__) Roamer(DrawLandPoint(), walkerRecord_);
      walker->InitDisplay(walker->position);
      walkers.push_back(walker);
    }
    // A dance of three groups sharing its dancers 50/30/20, turning and
    // growing along a time line that loops every 600 turns.
    Dance* dance = Dance::Create(DrawLandPoint());
    ASSERT_NE(dance, nullptr);
    dance->lengthMinutes = 1;
    for (int32_t g = 0; g < 3; ++g) {
      dance->AddKeyActionForGroup(0.0f, g, 6, Words().Int(0, 0).Int(1, 50 - 15 * g).bytes);
      dance->AddKeyActionForGroup(0.0f, g, 2, Words().Float(0, 2.0f + static_cast<float>(g)).bytes);
      // Turn a quarter, then grow, each by an interpolation to its end turn.
      dance->AddKeyActionForGroup(100.0f, g, 3, Words().Int(4, 9).Int(5, 1).Float(6, 512.0f).Int(7, 300).bytes);
      dance->AddKeyActionForGroup(350.0f, g, 3, Words().Int(4, 11).Int(5, 4 + g).Int(7, 500).bytes);
    }
    dance->GroupBehaviour::Update();  // the time line's first frame seats the groups
    for (int32_t i = 0; i < kDancers; ++i) {
      dance->AddCandidate(walkers[static_cast<size_t>(i)]);
      ASSERT_EQ(dance->TryJoin(walkers[static_cast<size_t>(i)]), 1);
    }
    for (int32_t i = 0; i < kCrates; ++i) {
      MobileObject* crate = MobileObject::Create(DrawLandPoint(), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
      ASSERT_NE(crate, nullptr);
      crates_.push_back(crate);
    }
  }

  // Crate i goes up from the hand at turn kSaveTurn - kCrates + i, high
  // enough to be still flying when the game is saved.
  void ThrowCrates() {
    const int32_t i = game_->data.gameTurn - (kSaveTurn - kCrates);
    if (i < 0 || i >= static_cast<int32_t>(crates_.size())) return;
    Object* crate = crates_[static_cast<size_t>(i)];
    HandThrowRecord& hand = hands_[static_cast<size_t>(i)];
    TW3DVector at;
    crate->position.ToWorld(&at);
    hand.displayPosition[0] = at.x;
    hand.displayPosition[1] = at.y + 6.0f;
    hand.displayPosition[2] = at.z;
    const float velocity[3] = {static_cast<float>(i % 5) - 2.0f, 25.0f + static_cast<float>(i), 1.5f};
    const float spin[3] = {0.3f, -0.2f * static_cast<float>(i % 3), 0.1f};
    std::memcpy(hand.velocity, velocity, sizeof hand.velocity);
    std::memcpy(hand.spin, spin, sizeof hand.spin);
    EXPECT_EQ(crate->ApplyThrowImpact(&hand, 1), 22);
  }

  void PlayTo(int32_t lastTurn) {
    while (game_->data.gameTurn < lastTurn) {
      ThrowCrates();
      ASSERT_TRUE(game_->packet.FlushCommandPacket());
      game_->RunSessionTurn();
      std::printf("digest %d %016llx %016llx\n", game_->data.gameTurn, static_cast<unsigned long long>(TurnDigest(*game_)),
                  static_cast<unsigned long long>(ComputeSavedStateHash(*game_)));
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
        circled_ += l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw ? 1 : 0;
        onFootpaths_ += l->footpath != nullptr ? 1 : 0;
      }
    }
    std::fflush(stdout);
  }

  GameState* game_ = nullptr;
  std::vector<Object*> crates_;  // made by Populate (none in a loaded run)
  HandThrowRecord hands_[kCrates];
  int64_t circled_ = 0;      // walker-turns spent circling an obstacle
  int64_t onFootpaths_ = 0;  // and walking a footpath
  GVillagerInfo* walkerRecord_ = nullptr;
  MeshBounds meshes_[2];
  testsupport::WorkingDir work_{"veldmark-walkers-save"};
};

// Runs this program again in a mode and keeps its digest lines.
std::vector<std::string> RunChild(const char* mode, const std::string& file) {
  return testsupport::SelfOutputLines(
      std::string(kModeVariable) + "=" + mode + " " + kFileVariable + "='" + file + "'", "WalkersSaved.Child",
      {"digest ", "[  PASSED", "stats "});
}

TEST_F(WalkersSaved, Child) {
  const char* mode = std::getenv(kModeVariable);
  const char* file = std::getenv(kFileVariable);
  if (mode == nullptr || file == nullptr) GTEST_SKIP() << "run by LoadedRunMatchesTheUninterruptedRun";
  const std::string m = mode;
  if (m == "whole" || m == "save") {
    Populate();
    PlayTo(m == "save" ? kSaveTurn : kEndTurn);
    if (m == "save") {
      const SaveGameResult saved = SaveGameFile(*game_, file);
      ASSERT_TRUE(saved.ok) << saved.error;


    }
  } else {
    const SaveGameResult loaded = LoadGameFile(*game_, file);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(game_->data.gameTurn, kSaveTurn);
    PlayTo(kEndTurn);
  }
  // What the run did: walker-turns spent circling, walkers walking at its end.
  int32_t walking = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) walking += l->IsWalking() ? 1 : 0;
  GroupBehaviour* dance = GroupBehaviourListHead();
  int32_t flying = 0;
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i) flying += PhysicsObject::At(i)->body.resting ? 0 : 1;
  // The run's own houses (the land's towns may raise buildings of their own meanwhile).
  std::vector<GameThing*> fixed(static_cast<std::size_t>(game_->lists.Count(kGlobalListMultiMapFixed)));
  const int32_t listed = game_->lists.Collect(kGlobalListMultiMapFixed, fixed.data(), static_cast<int32_t>(fixed.size()));
  int32_t houses = 0;
  for (int32_t i = 0; i < listed; ++i)
    houses += dynamic_cast<RoundHouse*>(fixed[static_cast<std::size_t>(i)]) != nullptr ||
                      dynamic_cast<LongHouse*>(fixed[static_cast<std::size_t>(i)]) != nullptr
                  ? 1
                  : 0;
  std::printf("stats circled %lld footpath %lld walking %d houses %d footpaths %d dancers %d flying %d\n",
              static_cast<long long>(circled_), static_cast<long long>(onFootpaths_), walking,
              houses, FootpathCount(), dance != nullptr ? dance->participants : -1,
              flying);
  std::fflush(stdout);
}

TEST(WalkersSavedRun, LoadedRunMatchesTheUninterruptedRun) {
  testsupport::TempDir dir{"veldmark-walkers-file"};
  const std::string file = (dir.Path() / "walkers.sav").string();
  const std::vector<std::string> whole = RunChild("whole", file);
  const std::vector<std::string> saved = RunChild("save", file);
  const std::vector<std::string> loaded = RunChild("load", file);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kEndTurn + 2)) << "the uninterrupted run did not reach its end";
  ASSERT_EQ(saved.size(), static_cast<size_t>(kSaveTurn + 2)) << "the saving run did not reach its end";
  ASSERT_EQ(loaded.size(), static_cast<size_t>(kEndTurn - kSaveTurn + 2)) << "the loaded run did not reach its end";
  EXPECT_EQ(saved.back().rfind("[  PASSED", 0), 0u);
  EXPECT_EQ(loaded.back().rfind("[  PASSED", 0), 0u);
  for (size_t i = 0; i < static_cast<size_t>(kSaveTurn); ++i) ASSERT_EQ(saved[i], whole[i]) << "turn " << i + 1;
  for (size_t i = 0; i < static_cast<size_t>(kEndTurn - kSaveTurn); ++i)
    ASSERT_EQ(loaded[i], whole[kSaveTurn + i]) << "turn " << kSaveTurn + i + 1 << " after the load";
  std::printf("%s", whole[kEndTurn].c_str());
  long long circled = 0, onFootpaths = 0;
  int32_t walking = 0, houses = 0, footpaths = 0, dancers = 0, flying = 0;
  const char* kStats = "stats circled %lld footpath %lld walking %d houses %d footpaths %d dancers %d flying %d";
  ASSERT_EQ(std::sscanf(saved[kSaveTurn].c_str(), kStats, &circled, &onFootpaths, &walking, &houses, &footpaths,
                        &dancers, &flying),
            7);
  EXPECT_GE(flying, kCrates / 2) << "the crates were not in flight when the game was saved";
  ASSERT_EQ(std::sscanf(whole[kEndTurn].c_str(), kStats, &circled, &onFootpaths, &walking, &houses, &footpaths,
                        &dancers, &flying),
            7);
  EXPECT_EQ(dancers, kDancers);
  EXPECT_EQ(footpaths, 2) << "the footpath laid over several turns was not finished";
  EXPECT_GT(onFootpaths, 1000) << "nobody walked the footpaths";
  EXPECT_GT(walking, kWalkers / 2) << "the walkers stood still";
  EXPECT_GT(circled, 1000) << "the walkers never went round the houses";
  EXPECT_EQ(houses, kRoundHouses + kLongHouses);
}

}  // namespace
