// The creed: the mobile-object factory makes one for kind 21, with its glow
// (which follows its scale) while it stands; it cannot be picked up or
// thrown; its record saves under its own type as a mobile object's (the
// loaded one has no glow until it is placed again), and a cut one is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/things/creed.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thing_file.h"

namespace {

// Borrows entry 7 of the shared mobile-object table and overwrites its kind word so that
// MobileObject::Create builds a Creed from it. The old word is read before it is replaced and put
// back in TearDown, because the table outlives the test and other tests would otherwise get creeds
// from that entry.
class CreedTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    record_ = &MobileObjectInfoTable()[7];
    kind_ = record_->own.I32(0);
    record_->own.SetI32(0, Creed::kMobileKind);
    RegisterInfo(record_);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    record_->own.SetI32(0, kind_);
    ClearInfoRegistry();
    ThingsTest::TearDown();
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  std::string Save(GameThing* thing, const char* name) { return testsupport::SaveThingFile(thing, Path(name)); }
  // Takes bytes rather than a file name so a test can hand in a shortened record. Each call
  // overwrites the same in.sav.
  GameThing* Load(const std::string& bytes, std::string* error) {
    {
      // The inner block closes the stream, which flushes the bytes to disk before LoadThingFile
      // opens the path.
      std::ofstream out(Path("in.sav"), std::ios::binary);
      out << bytes;
    }
    return testsupport::LoadThingFile(Path("in.sav"), error, false);
  }
  GMobileObjectInfo* record_ = nullptr;
  int32_t kind_ = 0;
  testsupport::TempDir tmp_{"veldmark-creed"};
};

}  // namespace

TEST_F(CreedTest, TheFactoryMakesACreedWithItsGlowThatCannotBeHandled) {
  MobileObject* made = MobileObject::Create(MapCoords::FromCell(30, 30), record_, nullptr, 0.5f, 1.0f);
  auto* creed = dynamic_cast<Creed*>(made);
  ASSERT_NE(creed, nullptr);
  EXPECT_STREQ(creed->GetDebugName(), "Creed:");
  ASSERT_NE(creed->glow, nullptr);
  ASSERT_NE(creed->display, nullptr);
  EXPECT_FALSE(creed->display->drawOptions[0] || creed->display->drawOptions[1]) << "no shadow options";
  // The scale changes after the glow exists, so this covers the glow following SetScale and not
  // just its size at creation.
  creed->SetScale(2.5f);
  EXPECT_FLOAT_EQ(creed->glow->scale, 2.5f);
  EXPECT_EQ(creed->CanBePickedUp(nullptr), 0);
  EXPECT_EQ(creed->CanBeThrown(), 0);
  EXPECT_EQ(creed->IsThrowable(), 0);
  creed->Remove(false);
  // Reads the creed after Remove, so it relies on Remove dropping the glow while leaving the
  // object's memory readable.
  EXPECT_EQ(creed->glow, nullptr);
}

TEST_F(CreedTest, ItsRecordRoundTripsUnderItsOwnTypeWithOrWithoutAGlow) {
  auto* creed = dynamic_cast<Creed*>(MobileObject::Create(MapCoords::FromCell(30, 30), record_, nullptr, 0.5f, 1.5f));
  ASSERT_NE(creed, nullptr);
  const std::string first = Save(creed, "creed.sav");
  std::string error;
  auto* loaded = dynamic_cast<Creed*>(Load(first, &error));
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->GetSaveType(), Creed::kSaveType);
  EXPECT_EQ(loaded->glow, nullptr) << "the load form has no display yet";
  EXPECT_EQ(loaded->info, record_);
  EXPECT_FLOAT_EQ(loaded->GetScale(), 1.5f);
  loaded->AfterLoad();
  EXPECT_NE(loaded->glow, nullptr) << "placed again with its display";
  // Compares byte for byte after AfterLoad, so a saved value that loading or placing the creed
  // again had altered would show here.
  EXPECT_EQ(Save(loaded, "again.sav"), first);

  // Cuts five bytes off the tail and leaves the beginning intact: the loader must report the
  // missing end and return null, not a partly filled creed.
  EXPECT_EQ(Load(first.substr(0, first.size() - 5), &error), nullptr);
  EXPECT_FALSE(error.empty());
  creed->Remove(false);
  loaded->Remove(false);
}
