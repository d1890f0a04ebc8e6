// Vortex files: things write their set-up lines into the file in the game
// folder and are made again, one line at a time, about another place; a
// vortex saved between two reads goes on at the next unread line after the
// load, one saved while writing goes on appending; a saved path is not
// trusted (only its file name, in this machine's game folder).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/vortexsave.h"
#include "game/world/things/mobile.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

class VortexSaveTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    LoadInfoTables();
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    SetSaveGameFolder(work_.Path().string());
  }
  void TearDown() override {
    SetSaveGameFolder("Saves");
    game_->RemoveSetupWorld();
    delete game_;
    ResetInfoTables();
  }
  std::string FileText(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static MobileObject* Crate(int32_t cellX) {
    return MobileObject::Create(MapCoords::FromCell(static_cast<uint16_t>(100), static_cast<uint16_t>(cellX)),
                                &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
  }
  // The vortex's record written to a file beside a save at `savePath`, then
  // read back into a fresh vortex, which takes its after-load step.
  VortexSave* SaveAndLoad(VortexSave* vortex, const std::string& savePath, bool damagePath = false) {
    const std::string record = savePath + ".record";
    {
      GameOSFile out;
      EXPECT_EQ(out.Open(record.c_str(), TW_OSFILE_NEW), TW_OK);
      GameOSFile::BeginSave();
      out.savePath = savePath;
      GameArchive ar(&out, GameArchive::Mode::kWrite);
      vortex->Archive(ar);
      EXPECT_TRUE(ar.Ok());
      out.FlushBuffer();
      out.Close();
    }
    std::ifstream in(record, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (damagePath) {
      // A hostile file names a path out of the game folder.
      const std::string wanted = vortex->Path();
      const std::string hostile = "..\\..\\" + std::string(wanted.size() - 6, 'x');
      auto at = std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end());
      EXPECT_NE(at, bytes.end());
      std::copy(hostile.begin(), hostile.end(), at);
    }
    GameOSFile file;
    file.ReadFromImage(std::move(bytes), 0);
    file.formatVersion = kSaveFormatCurrent;
    GameOSFile::BeginLoad();
    file.savePath = savePath;
    auto* loaded = new (__FILE__, __LINE__) VortexSave();
    GameArchive ar(&file, GameArchive::Mode::kRead);
    loaded->Archive(ar);
    if (!ar.Ok()) {
      loaded->Remove(true);
      return nullptr;
    }
    loaded->AfterLoad();
    return loaded;
  }

  testsupport::WorkingDir work_{"veldmark-vortex"};
  GameState* game_ = nullptr;
};

TEST_F(VortexSaveTest, ThingsGoThroughOneLineAtATime) {
  EXPECT_EQ(VortexSave::Create("..\\escape.txt", false), nullptr);
  EXPECT_EQ(VortexSave::Create("a/b.txt", false), nullptr);
  VortexSave* out = VortexSave::Create("through.txt", false);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->HasFile());
  const MapCoords here = MapCoords::FromCell(100, 100);
  for (int32_t x : {100, 102, 104}) EXPECT_EQ(out->WriteObject(Crate(x), here), 1);
  EXPECT_EQ(out->WriteObject(nullptr, here), 0);
  out->Remove(true);
  const std::string text = FileText((work_.Path() / "through.txt").string());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_NE(text.find("CREATE_MOBILEOBJECT("), std::string::npos) << text;

  // Read about another place: each line makes its thing, moved along.
  VortexSave* in = VortexSave::Create("through.txt", true);
  ASSERT_NE(in, nullptr);
  const MapCoords there = MapCoords::FromCell(200, 150);
  std::vector<int32_t> columns;
  GameThing* made = nullptr;
  while (in->ReadNextObject(there, &made) == 1) {
    auto* crate = dynamic_cast<MobileObject*>(made);
    ASSERT_NE(crate, nullptr);
    columns.push_back(crate->position.z >> 16);
    EXPECT_EQ(crate->position.x >> 16, 200);
  }
  EXPECT_EQ(columns, (std::vector<int32_t>{150, 152, 154}));
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(in->ReadCount(), 4) << "the read at the end counts too";
  in->Remove(true);

  // A vortex file that is missing when read is made empty.
  VortexSave* none = VortexSave::Create("never.txt", true);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->ReadNextObject(there, &made), 0);
  none->Remove(true);
}

TEST_F(VortexSaveTest, SavedBetweenReadsOrWhileWritingGoesOnAfterTheLoad) {
  VortexSave* out = VortexSave::Create("kept.txt", false);
  ASSERT_NE(out, nullptr);
  const MapCoords here = MapCoords::FromCell(100, 100);
  ASSERT_EQ(out->WriteObject(Crate(100), here), 1);
  // Saved while writing: the load keeps appending after the first line.
  const std::string save = (work_.Path() / "slot.sav").string();
  VortexSave* writer = SaveAndLoad(out, save);
  ASSERT_NE(writer, nullptr);
  out->Remove(true);
  EXPECT_EQ(FileText(save + "vor"), FileText((work_.Path() / "kept.txt").string())) << "the copy beside the save";
  ASSERT_EQ(writer->WriteObject(Crate(103), here), 1);
  ASSERT_EQ(writer->WriteObject(Crate(106), here), 1);
  writer->Remove(true);
  const std::string lines = FileText((work_.Path() / "kept.txt").string());
  ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;

  // Saved between two reads; the file changed on disk since is put back
  // from the copy by the load, which goes on at the second line.
  VortexSave* in = VortexSave::Create("kept.txt", true);
  ASSERT_NE(in, nullptr);
  GameThing* made = nullptr;
  const MapCoords there = MapCoords::FromCell(50, 50);
  ASSERT_EQ(in->ReadNextObject(there, &made), 1);
  VortexSave* reader = SaveAndLoad(in, save);
  in->Remove(true);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->ReadCount(), 1);
  std::vector<int32_t> columns;
  while (reader->ReadNextObject(there, &made) == 1) columns.push_back(static_cast<MobileObject*>(made)->position.z >> 16);
  EXPECT_EQ(columns, (std::vector<int32_t>{53, 56}));
  reader->Remove(true);
}

TEST_F(VortexSaveTest, LoadKeepsTheFileInTheGameFolder) {
  VortexSave* out = VortexSave::Create("plain.txt", false);
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->WriteObject(Crate(100), MapCoords::FromCell(100, 100)), 1);
  VortexSave* loaded = SaveAndLoad(out, (work_.Path() / "hostile.sav").string(), true);
  out->Remove(true);
  ASSERT_NE(loaded, nullptr);
  // Only the last part of the saved path counts, put in the game folder.
  EXPECT_EQ(loaded->Path().rfind(work_.Path().string(), 0), 0u) << loaded->Path();
  EXPECT_EQ(loaded->Path().find(".."), std::string::npos) << loaded->Path();
  loaded->Remove(true);
}

}  // namespace
