// Save and load records of the world's things: a living and a mobile static
// come back with their fields, out of the map until their display set-up.
#include <cstdint>
#include <filesystem>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/saveclasses.h"
#include "tw3dlib/maths/vector.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class SavedLiving : public Living {
 public:
  using Living::Living;
  int32_t GetSaveType() override { return 999; }
};

class SaveLoadTest : public ThingsTest {
 protected:
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  template <class T>
  void RoundTrip(T* original, T* loaded, const char* name) {
    {
      GameOSFile file;
      ASSERT_EQ(file.Open(Path(name).c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      ASSERT_EQ(original->Save(&file), 1);
      file.Close();
    }
    GameOSFile file;
    ASSERT_EQ(file.Open(Path(name).c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    int32_t type = 0, index = 0;
    file.Load4(&type);
    file.Load4(&index);
    EXPECT_EQ(type, original->GetSaveType());
    ASSERT_EQ(loaded->Load(&file), 1);
    EXPECT_NE(GameOSFile::readOk, 0);
    uint8_t extra = 0;
    file.Load1(&extra);
    EXPECT_EQ(GameOSFile::readOk, 0) << "the record was not read to its end";
  }
  testsupport::TempDir tmp_{"veldmark-things"};
};

}  // namespace

TEST_F(SaveLoadTest, LivingRecordRoundTrips) {
  RegisterInfo(&living_);
  data_->gameTurn = 90000;
  auto* original = new (__FILE__, __LINE__) SavedLiving(MapCoords::FromCell(7, 9), &living_);
  original->InitDisplay(original->position);
  original->SetStateByte(0, 5);
  original->SetStateByte(1, 6);
  original->livingFlags = 0x0408;
  original->extraValue1 = -3;
  original->extraValue2 = 77;
  original->spareByte2 = 9;
  original->placeInGroup = 4;
  original->SetLife(0.625f);
  original->speed = 1234;
  original->heading = 700;
  original->destination = MapCoords(1, 2, 3.0f);
  for (int k = 1; k <= 4; ++k) original->Remember(k, k * 10);
  // A script took it over: its reminder is its own record inside the living's.
  original->SetStateByte(2, 42);
  original->ScriptHandOver(24);
  original->scriptReminder->rememberedState = 42;  // a kind's state to come back to
  ASSERT_NE(original->scriptReminder, nullptr);
  original->scriptReminder->values.words[1] = 0xABCD;
  original->scriptReminder->animation = 17;
  RegisterWorldSaveClasses();
  auto* loaded = new (__FILE__, __LINE__) SavedLiving();
  RoundTrip(original, loaded, "living.sav");
  EXPECT_EQ(loaded->info, &living_);
  EXPECT_EQ(loaded->birthTurn, original->birthTurn);
  EXPECT_EQ(loaded->uniqueId, original->uniqueId);
  EXPECT_EQ(loaded->GetLife(), 0.625f);
  EXPECT_EQ(loaded->GetAnimState(), 5);
  EXPECT_EQ(loaded->stateRecord[1], 6);
  EXPECT_EQ(loaded->livingFlags, 0x0408);
  EXPECT_EQ(loaded->extraValue1, -3);
  EXPECT_EQ(loaded->extraValue2, 77);
  EXPECT_EQ(loaded->spareByte2, 9);
  EXPECT_EQ(loaded->placeInGroup, 4);
  EXPECT_EQ(loaded->speed, 1234);
  EXPECT_EQ(loaded->heading, 700);
  EXPECT_EQ(loaded->destination.z, 2);
  EXPECT_EQ(loaded->memoryCount, 3);
  EXPECT_EQ(loaded->GetMemoryValue(1), 0);
  EXPECT_EQ(loaded->GetMemoryValue(4), 40);
  ASSERT_NE(loaded->scriptReminder, nullptr);
  EXPECT_EQ(loaded->scriptReminder->rememberedState, 42);
  EXPECT_EQ(loaded->scriptReminder->destination.z, 2);
  EXPECT_EQ(loaded->scriptReminder->values.words[1], 0xABCDu);
  EXPECT_EQ(loaded->scriptReminder->animation, 17);
  EXPECT_EQ(loaded->IsInMap(), 0);
  EXPECT_EQ(loaded->display, nullptr);
  loaded->AfterLoad();
  EXPECT_EQ(loaded->IsInMap(), 1);
  ClearInfoRegistry();
}

TEST_F(SaveLoadTest, MobileStaticRecordRoundTrips) {
  GMobileStaticInfo* record = &MobileStaticInfoTable()[12];
  RegisterInfo(record);
  Object* made = MobileStatic::CreateOriented(MapCoords::FromCell(30, 30), record, nullptr, 0, 0.25f, 1.0f, 0.5f, 2.0f);
  auto* original = dynamic_cast<MobileStatic*>(made);
  ASSERT_NE(original, nullptr);
  original->buildProgress = 0.75f;
  auto* loaded = new (__FILE__, __LINE__) MobileStatic();
  RoundTrip(original, loaded, "static.sav");
  EXPECT_EQ(loaded->info, record);
  EXPECT_EQ(loaded->tilt1, 0.25f);
  EXPECT_EQ(loaded->GetAngle(), 1.0f);
  EXPECT_EQ(loaded->tilt2, 0.5f);
  EXPECT_EQ(loaded->GetScale(), 2.0f);
  EXPECT_EQ(loaded->buildProgress, 0.75f);
  EXPECT_EQ(loaded->stateFlags, kFixedBuilt);
  EXPECT_FALSE(MultiMapFixedList().Contains(loaded));  // the load form is not listed
  original->Remove(false);
  loaded->AfterLoad();  // links and shape rebuilt by the display set-up
  EXPECT_EQ(loaded->IsInMap(), 1);
  EXPECT_EQ(loaded->IsLinkedInAllCells(), 1);
  EXPECT_GT(loaded->linkCount, 0);
  ClearInfoRegistry();
}

// The named stream operations: a vector as one 12-byte field, a counted array
// of references and a reference held in a slot, with the things already in
// the reference table on both sides; a damaged count or a failed read leaves
// the holder's values as they were.
TEST_F(SaveLoadTest, VectorsAndReferenceArraysAndSlotsRoundTrip) {
  RegisterInfo(&living_);
  auto* a = new (__FILE__, __LINE__) SavedLiving(MapCoords::FromCell(7, 9), &living_);
  auto* b = new (__FILE__, __LINE__) SavedLiving(MapCoords::FromCell(8, 9), &living_);
  GameThing* const array[3] = {b, nullptr, a};
  Living* slot = b;
  GameOSFile out;
  GameOSFile::BeginSave();
  out.StartMemoryOnly();
  out.things = {a, b};
  out.Save12(TW3DVector{1.5f, -2.0f, 1e9f});
  out.WriteThingRefArray(array, 3);
  out.WriteThingRefAt(&slot);
  ASSERT_EQ(GameOSFile::writeOk, 1);
  const std::vector<uint8_t> image = out.TakeBuffer();
  // 12 + (4 + 3 x 4) + 4 bytes: references 2, 0, 1, then 2.
  ASSERT_EQ(image.size(), 32u);
  EXPECT_EQ(image[12], 3);
  EXPECT_EQ(image[16], 2);
  EXPECT_EQ(image[20], 0);
  EXPECT_EQ(image[24], 1);
  EXPECT_EQ(image[28], 2);

  GameOSFile in;
  in.ReadFromImage(image, 0);
  GameOSFile::BeginLoad();
  in.things = {a, b};
  TW3DVector v{};
  in.Load12(&v);
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.0f);
  EXPECT_EQ(v.z, 1e9f);
  GameThing* read[3] = {};
  EXPECT_EQ(in.ReadThingRefArray(read, 3, "test array"), 3);
  EXPECT_EQ(read[0], b);
  EXPECT_EQ(read[1], nullptr);
  EXPECT_EQ(read[2], a);
  Living* back = nullptr;
  in.ReadThingRefAt(&back);
  EXPECT_EQ(back, b);
  ASSERT_EQ(GameOSFile::readOk, 1) << in.LastError();

  // A count above the holder's room refuses the file.
  GameOSFile small;
  small.ReadFromImage(image, 12);
  GameOSFile::BeginLoad();
  small.things = {a, b};
  EXPECT_EQ(small.ReadThingRefArray(read, 2, "test array"), 0);
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_NE(small.LastError().find("test array"), std::string::npos);
  // A truncated file leaves the vector and the slot as they were.
  GameOSFile cut;
  cut.ReadFromImage(std::vector<uint8_t>(image.begin(), image.begin() + 8), 0);
  GameOSFile::BeginLoad();
  TW3DVector kept{4.0f, 5.0f, 6.0f};
  cut.Load12(&kept);
  cut.ReadThingRefAt(&back);
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_EQ(kept.x, 4.0f);
  EXPECT_EQ(kept.z, 6.0f);
  EXPECT_EQ(back, b);
  // The all-ones marker in a slot is no thing: the save stops, writing nothing.
  GameOSFile marked;
  GameOSFile::BeginSave();
  marked.StartMemoryOnly();
  marked.WriteThingRef(reinterpret_cast<GameThing*>(~uintptr_t{0}));
  EXPECT_EQ(GameOSFile::writeOk, 0);
  EXPECT_TRUE(marked.TakeBuffer().empty());
  a->Delete();
  b->Delete();
}
