// Containers: construction, and the info record and owner through a save and load.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "game/core/balance/containers.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

// A container class that is saved as itself.
class TestContainer : public Container {
 public:
  using Container::Container;
  int32_t GetSaveType() override { return 77; }
};

class ContainerTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    ClearInfoRegistry();
  }
  void TearDown() override {
    ClearInfoRegistry();
  }

  // Saves `from` and loads the record into `to`; answers Load's result.
  int RoundTrip(Container* from, Container* to, GameThing* knownOwner) {
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
      file.things.push_back(knownOwner);
      GameOSFile::BeginSave();
      EXPECT_EQ(from->Save(&file), 1);
      file.Close();
    }
    GameOSFile file;
    EXPECT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    file.things.push_back(knownOwner);
    GameOSFile::BeginLoad();
    int32_t instance = -1;
    file.Load4(&saveType);  // what the object factory reads
    file.Load4(&instance);
    int result = to->Load(&file);
    file.Close();
    return result;
  }

  testsupport::TempDir dir{"veldmark-container"};
  std::string path = dir.File("container.sav");
  int32_t saveType = 0;
};

TEST_F(ContainerTest, ConstructionTakesPositionInfoAndOwner) {
  GameThing* owner = new (__FILE__, __LINE__) GameThing();
  Container* c = new (__FILE__, __LINE__) Container(MapCoords(5 << 16, 7 << 16, 1.5f), &ContainerInfoTable()[2], owner);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->position.x, 5 << 16);
  EXPECT_EQ(c->position.z, 7 << 16);
  EXPECT_EQ(c->position.height, 1.5f);
  EXPECT_EQ(c->info, &ContainerInfoTable()[2]);
  EXPECT_EQ(c->owner, owner);
  EXPECT_EQ(c->IsInMap(), 0);
  // A container of its own is never saved: its save type is 0.
  EXPECT_EQ(c->GetSaveType(), 0);
  int32_t count = 0;
  EXPECT_EQ(ContainerInfoTable()[0].GetTable(&count), &ContainerInfoTable()[0]);
  EXPECT_EQ(count, 4);
  c->Delete();
  owner->Delete();
}

TEST_F(ContainerTest, SaveAndLoadInfoAndOwner) {
  GContainerInfo* flock = &ContainerInfoTable()[kFlockContainerInfo];
  RegisterInfo(&ContainerInfoTable()[0]);
  RegisterInfo(flock);
  GameThing* owner = new (__FILE__, __LINE__) GameThing();

  struct Case {
    GContainerInfo* info;
    GameThing* owner;
    GContainerInfo* infoBack;
    GameThing* ownerBack;
  };
  // A registered record and a known owner come back; a record not in the
  // registry comes back as none, and so does no owner.
  const Case cases[] = {{flock, owner, flock, owner},
                        {&ContainerInfoTable()[1], nullptr, nullptr, nullptr},
                        {nullptr, owner, nullptr, owner}};
  for (const Case& c : cases) {
    TestContainer from(MapCoords(1, 2), c.info, c.owner);
    TestContainer to(MapCoords(0, 0), &ContainerInfoTable()[2], owner);
    EXPECT_EQ(RoundTrip(&from, &to, owner), 1);
    EXPECT_EQ(saveType, 77);
    EXPECT_EQ(to.info, c.infoBack);
    EXPECT_EQ(to.owner, c.ownerBack);
    EXPECT_EQ(to.position.x, 1);
    EXPECT_EQ(GameOSFile::readOk, 1);
  }

  // A position that names a record of another kind (a damaged save) refuses
  // the file, naming the container.
  TestContainer from(MapCoords(1, 2), flock, nullptr);
  TestContainer to(MapCoords(0, 0), flock, nullptr);
  GBaseInfo notAContainer;
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    from.Save(&file);
    file.Close();
  }
  ClearInfoRegistry();
  RegisterInfo(&ContainerInfoTable()[0]);
  RegisterInfo(&notAContainer);  // now at the flock's old position 0
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
  GameOSFile::BeginLoad();
  int32_t header[2];
  file.Load4(&header[0]);
  file.Load4(&header[1]);
  EXPECT_EQ(to.Load(&file), 0);
  file.Close();
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_NE(file.LastError().find("a container names an info record of another class"), std::string::npos)
      << file.LastError();
  EXPECT_EQ(to.info, nullptr);
  ClearInfoRegistry();  // before the local record goes
  owner->Delete();
}

}  // namespace
