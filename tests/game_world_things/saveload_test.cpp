// Save and load records of the world's things: a living and a mobile static
// come back with their fields, out of the map until their display set-up.
#include <filesystem>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/saveclasses.h"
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
