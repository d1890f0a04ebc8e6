// Pots and piles: adding cut to capacity, taking at most what is held, the
// shown size and a food heap's fullness, the scoop rules, a free pile that
// empties going, a structure's linked player, and the saved records (round
// trip, truncated and hostile).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/player.h"
#include "game/world/things/pot.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class PotTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    // The kinds used: a plain food pot, the free wood pile and the food pile.
    Kind(0, 0, 0, 100.0f, 20.0f, 0);
    Kind(kPotFreeWood, 2, 1, 1000.0f, 200.0f, 19);
    Kind(kPotFoodPile, 1, 0, 1000.0f, 200.0f, kPotFoodPile);
    GPotInfo& food = PotInfoTable()[kPotFoodPile];
    food.own.SetF32(28, 5.0f);   // scoop minimum
    food.own.SetF32(32, 50.0f);  // scoop maximum
    food.own.SetF32(40, 2.0f);   // scoop time (s): 20 turns
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ThingsTest::TearDown();
    ClearInfoRegistry();
  }
  static void Kind(int32_t entry, int32_t pileKind, int32_t resource, float capacity, float step, int32_t capIndex) {
    GPotInfo& r = PotInfoTable()[entry];
    r.own.SetI32(0, pileKind);
    r.own.SetI32(4, resource);
    r.own.SetF32(8, capacity);
    r.own.SetF32(12, step);
    r.own.SetI32(16, capIndex);
    r.own.SetI32(20, -1);  // no reaction
    r.GMobileObjectInfo::own.SetI32(4, kMeshSquare);
    RegisterInfo(&r);
  }
  Pot* Make(int32_t entry, float amount) {
    Pot* p = Pot::Create(MapCoords::FromCell(40, 40 + 4 * made_++), entry, amount, nullptr, nullptr, 0, 0.0f, 1.0f,
                         false);
    EXPECT_NE(p, nullptr);
    return p;
  }
  std::vector<char> Saved(Pot* pot, const char* name) {
    const std::string path = (tmp_.Path() / name).string();
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(path.c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      EXPECT_EQ(pot->Save(&file), 1);
      file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Loads the bytes into a fresh thing of the type; the stream's verdict.
  template <class T>
  bool Loaded(const std::vector<char>& bytes, T* into, std::string* error) {
    const std::string path = (tmp_.Path() / "in.sav").string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    GameOSFile file;
    EXPECT_EQ(file.Open(path.c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    int32_t type = 0, index = 0;
    file.Load4(&type);
    file.Load4(&index);
    const bool ok = into->Load(&file) == 1 && GameOSFile::readOk != 0;
    *error = file.LastError();
    return ok;
  }
  int made_ = 0;
  testsupport::TempDir tmp_{"veldmark-pots"};
};

}  // namespace

TEST_F(PotTest, AmountsAreCutToCapacityAndATakeGivesAtMostWhatIsHeld) {
  struct Case {
    const char* what;
    int32_t entry;
    float held, add, added;
  };
  const Case adds[] = {
      {"cut to the room left", 0, 80.0f, 50.0f, 20.0f},
      {"full: nothing", 0, 100.0f, 5.0f, 0.0f},
      {"a capacity index of 19 lifts the limit", kPotFreeWood, 990.0f, 50.0f, 50.0f},
      {"whole units only", 0, 10.0f, 2.75f, 2.0f},
      {"nothing added", 0, 10.0f, -3.0f, 0.0f},
  };
  for (const Case& c : adds) {
    SCOPED_TRACE(c.what);
    Pot* p = Make(c.entry, c.held);
    EXPECT_EQ(p->AddAmount(p->resourceKind, c.add, false), c.added);
    EXPECT_EQ(p->GetResourceAmount(), c.held + c.added);
  }
  EXPECT_EQ(Make(0, 500.0f)->GetResourceAmount(), 100.0f) << "a new pot is cut to its capacity too";
  Pot* wrongKind = Make(0, 10.0f);
  EXPECT_EQ(wrongKind->AddAmount(1, 10.0f, false), 0.0f);

  // A plain pot gives up to what it holds and may stay empty.
  Pot* plain = Make(0, 30.0f);
  bool variety = false;
  plain->AddAmount(0, 1.0f, true);
  EXPECT_EQ(plain->TakeAmount(0, 10.0f, &variety), 10.0f);
  EXPECT_TRUE(variety);
  EXPECT_EQ(plain->TakeAmount(0, 100.0f, &variety), 21.0f);
  EXPECT_EQ(plain->GetResourceAmount(), 0.0f);
  EXPECT_EQ(plain->potFlags & kPotVariety, 0) << "emptying clears the variety flag";
  EXPECT_EQ(plain->TakeAmount(0, 5.0f, nullptr), 0.0f);
  EXPECT_EQ(plain->flags & kThingRemoved, 0);

  // A free pile that is emptied goes.
  Pot* heap = Make(kPotFoodPile, 12.0f);
  EXPECT_EQ(heap->TakeAmount(0, 40.0f, nullptr), 12.0f);
  EXPECT_NE(heap->flags & kThingRemoved, 0);
}

// A structure's linked thing is its player: a player is kept and answers
// while the pile stands alone; a thing that is no player clears it (the
// neutral player answers); a container's player still answers first.
TEST_F(PotTest, AStructuresLinkedThingIsItsPlayerUnderItsContainers) {
  GPlayer owner;
  auto* pile = dynamic_cast<PotStructure*>(Make(kPotFoodPile, 10.0f));
  ASSERT_NE(pile, nullptr);
  GameThing* asked = pile;
  asked->SetLinkedThing(&owner);
  EXPECT_EQ(pile->player, &owner);
  EXPECT_EQ(asked->GetPlayer(), &owner);
  asked->SetLinkedThing(Make(0, 1.0f));
  EXPECT_EQ(pile->player, nullptr) << "a pot is no player";
  EXPECT_EQ(asked->GetPlayer(), CurrentGame().World().NeutralPlayer());
  asked->SetLinkedThing(&owner);
  asked->SetLinkedThing(nullptr);
  EXPECT_EQ(pile->player, nullptr);

  // Standing at a container, the container's player answers.
  class Holder final : public Object {
   public:
    using Object::Object;
    GPlayer* GetPlayer() override { return &player; }
    GPlayer player;
  };
  Holder holder(MapCoords::FromCell(60, 60), nullptr);
  pile->SetContainer(&holder);
  asked->SetLinkedThing(&owner);
  EXPECT_EQ(asked->GetPlayer(), &holder.player);
  pile->SetContainer(nullptr);
  EXPECT_EQ(asked->GetPlayer(), &owner);
}

TEST_F(PotTest, TheShownSizeFollowsTheAmountAndAFoodHeapItsFullness) {
  EXPECT_FLOAT_EQ(Make(0, 0.0f)->GetScale(), 0.25f);
  EXPECT_FLOAT_EQ(Make(0, 30.0f)->GetScale(), 1.75f);   // 30 / 20 + 0.25
  EXPECT_FLOAT_EQ(Make(0, 100.0f)->GetScale(), 5.0f);   // 5.25, capped
  auto* food = dynamic_cast<PileFood*>(Make(kPotFoodPile, 10.0f));  // 1% full
  ASSERT_NE(food, nullptr);
  EXPECT_NEAR(food->GetFullness(), 1.0f - 0.9405f * 0.9405f, 1e-5f);
  EXPECT_NEAR(food->GetFullness(), 0.1155f, 1e-3f);
  // A heap keeps its full size (and its reach) however much it holds: it
  // sinks into the ground instead of growing.
  const float heapScale = food->GetScale();
  food->AddResource(food->GetResourceKind(), 500.0f);
  EXPECT_FLOAT_EQ(food->GetScale(), heapScale) << "a heap grew with its amount";
  auto* wood = dynamic_cast<PileWood*>(Make(kPotFreeWood, 0.0f));
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(wood->GetFullness(), 0.0f);
  EXPECT_NE(dynamic_cast<MagicWood*>(wood), nullptr) << "the free wood kind is a miracle's pile";
}

TEST_F(PotTest, AScoopGrowsWithTheSquareOfTheTimeHeld) {
  EXPECT_EQ(potinfo::ScoopTurns(kPotFoodPile), 20);
  struct Case {
    int32_t turns;
    float amount;
  };
  // 5 + 45 f^2, truncated.
  const Case cases[] = {{0, 5.0f}, {10, 16.0f}, {20, 50.0f}, {40, 50.0f}, {-3, 5.0f}};
  for (const Case& c : cases) EXPECT_EQ(potinfo::ScoopAmount(kPotFoodPile, c.turns), c.amount) << c.turns;

  // Scooping moves the amount from the pile into a held pot of its kind.
  auto* pile = dynamic_cast<PileResource*>(Make(kPotFoodPile, 30.0f));
  Pot* held = Make(kPotFoodPile, 1.0f);
  EXPECT_EQ(pile->ScoopInto(held, 20), 30) << "no more than the pile holds";
  EXPECT_EQ(held->GetResourceAmount(), 31.0f);
  EXPECT_EQ(pile->ScoopInto(Make(0, 1.0f), 20), 0) << "only a pot of the pile's kind";
}

TEST_F(PotTest, APileRecordLoadsBackToTheSameBytes) {
  auto* pile = dynamic_cast<PileFood*>(Make(kPotFoodPile, 345.0f));
  ASSERT_NE(pile, nullptr);
  pile->potFlags |= kPotVariety | kPotOpen;
  pile->reactOnPlacement = 1;
  const std::vector<char> bytes = Saved(pile, "pile.sav");
  auto* loaded = new (__FILE__, __LINE__) PileFood();
  std::string error;
  ASSERT_TRUE(Loaded(bytes, loaded, &error)) << error;
  EXPECT_EQ(loaded->amount, 345u);
  EXPECT_EQ(loaded->resourceKind, 0);
  EXPECT_EQ(loaded->potFlags, kPotVariety | kPotOpen);
  EXPECT_EQ(loaded->PotEntry(), kPotFoodPile);
  loaded->AfterLoad();  // placed again, as a load does
  EXPECT_EQ(Saved(loaded, "again.sav"), bytes);
  loaded->Remove(true);
}

TEST_F(PotTest, ATruncatedOrHostilePileRecordIsRefused) {
  Pot* pile = Make(kPotFoodPile, 50.0f);
  const std::vector<char> bytes = Saved(pile, "pile.sav");
  // The resource kind follows the mobile object's part: find it from the
  // record's end (kind, owner, amount, flags; then container, player,
  // placement byte, the 48-byte heap and the glow).
  struct Case {
    const char* what;
    std::vector<char> bytes;
    const char* error;
  };
  std::vector<char> truncated(bytes.begin(), bytes.end() - 30);
  std::vector<char> hostile = bytes;
  // Kind 4 + owner 4 + amount 4 + flags 1 + container 4 + player 4 + byte 1 + heap 48 + glow 4 from the end.
  const size_t kindAt = hostile.size() - (4 + 4 + 4 + 1 + 4 + 4 + 1 + 48 + 4);
  hostile[kindAt] = 7;
  std::vector<char> badPlayer = bytes;
  badPlayer[bytes.size() - (4 + 1 + 48 + 4)] = 40;  // the player number
  const Case cases[] = {
      {"truncated", truncated, ""},
      {"a kind that is neither food nor wood", hostile, "resource kind 7"},
      {"a player past the eighth", badPlayer, "is not a player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* loaded = new (__FILE__, __LINE__) PileFood();
    std::string error;
    EXPECT_FALSE(Loaded(c.bytes, loaded, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    loaded->Remove(true);
  }
}
