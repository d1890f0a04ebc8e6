// The save slots on the default land: the slot folders by land, the slot
// description file, the picture sheets a save fills (a fake screen of one
// colour a save), the listing, loading and deleting, and damaged slot files
// that are left out while the other slots stay.
#include "game/temple/saveslots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/temple/pathcreator.h"
#include "game/temple/saveslotpictures.h"
#include "game/temple/templedata.h"
#include "platform/net/profiles.h"
#include "platform/win/path.h"
#include "tests/support/debug_capture.h"
#include "tests/support/headless_land.h"

namespace {

namespace fs = std::filesystem;

// The host path of a game path (its folders' letter case as on the disk:
// the profile library's own folder may already spell "profiles").
std::string Native(const std::string& path) {
  platform::HostPath host;
  EXPECT_TRUE(platform::ResolvePath(path, &host)) << path;
  return host.path;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using Colour = std::array<uint8_t, 3>;

// The renderer's pictures in memory: a file on the disk marks each picture
// present; the screen shows one colour, set per save.
class FakePictures final : public SavePictureSource {
 public:
  Colour screen{0, 0, 0};
  std::map<std::string, std::vector<uint8_t>> pictures;

  void TakeSnapshot(const std::string& path) override {
    std::vector<uint8_t> rgb = Load(path);
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 256; ++x)
        if (y < 128 || x < 128) std::memcpy(&rgb[static_cast<size_t>((y * 256 + x) * 3)], screen.data(), 3);
    SavePicture(rgb.data(), path);
  }
  bool LoadPicture(const std::string& path, uint8_t* rgb) override {
    auto it = pictures.find(path);
    if (it == pictures.end()) return false;
    std::memcpy(rgb, it->second.data(), kSlotPictureBytes);
    return true;
  }
  bool SavePicture(const uint8_t* rgb, const std::string& path) override {
    pictures[path].assign(rgb, rgb + kSlotPictureBytes);
    WriteBytes(path, {'p', 'i', 'c'});
    return true;
  }
  std::vector<uint8_t> Load(const std::string& path) {
    auto it = pictures.find(path);
    return it != pictures.end() ? it->second : std::vector<uint8_t>(kSlotPictureBytes, 0xFF);
  }
  Colour At(const std::string& path, int x, int y) {
    const std::vector<uint8_t> rgb = Load(path);
    const size_t at = static_cast<size_t>((y * 256 + x) * 3);
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

class SaveSlots : public testsupport::HeadlessLandTest {
 protected:
  void SetUp() override {
    HeadlessLandTest::SetUp();
    ASSERT_EQ(TWNetCreateDefaultProfile(u"North Wind"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"North Wind"), TW_OK);
    StartLand();
    paths_ = std::make_unique<PathCreator>(fs::current_path().string());
    room_ = std::make_unique<SaveGameRoom>(*game_, *paths_);
    room_->SetPictureSource(&pictures_);
    room_->SetTextLookup([](int32_t n) -> std::u16string {
      if (n == 6690) return u"Autosave (land %.0f)";
      if (n == 6689) return u"Next land (land %.0f)";
      if (n == 6688) return u"Previous land (land %.0f)";
      return u"";
    });
    room_->SetLoadRequest([this](const std::string& file) { requested_ = file; });
    room_->EnsureProfileFolders();
  }
  void TearDown() override {
    room_.reset();
    SetSaveGameFolder("Saves");
    HeadlessLandTest::TearDown();
  }
  std::string SG() const { return paths_->GetSavedGamesDir(); }
  bool Exists(const std::string& path) const { return fs::exists(Native(path)); }

  FakePictures pictures_;
  std::unique_ptr<PathCreator> paths_;
  std::unique_ptr<SaveGameRoom> room_;
  std::string requested_;
};

TEST_F(SaveSlots, SlotFoldersFollowTheLand) {
  struct Case {
    int32_t slot, land;
    const char* write;
    const char* read;
    const char* listed;
  };
  const Case cases[] = {
      {3, 2, "SG\\3", "SG\\3", "SG\\3"},          {16, 3, "SG\\16\\3", "SG\\16\\3", "SG\\16\\3"},
      {14, 3, "SG\\14\\3", "SG\\14\\2", "SG\\14\\2"}, {14, 1, "SG\\14\\1", "SG\\14\\0", "SG\\14"},
      {18, 3, "SG\\18\\3", "SG\\18\\4", "SG\\18\\4"}, {18, 5, "SG\\18\\5", "SG\\18\\6", "SG\\18"},
      {19, 4, "SG\\19", "SG\\19", "SG\\19"},        {20, 4, "SG\\20", "SG\\20", "SG\\20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SlotWriteFolder("SG", c.slot, c.land), c.write) << c.slot << " on " << c.land;
    EXPECT_EQ(SlotReadFolder("SG", c.slot, c.land, false), c.read) << c.slot << " on " << c.land;
    EXPECT_EQ(SlotReadFolder("SG", c.slot, c.land, true), c.listed) << c.slot << " on " << c.land;
  }
}

TEST_F(SaveSlots, ASlotSaveWritesItsFolderDescriptionAndPictures) {
  game_->landNumber = 3;
  pictures_.screen = {200, 16, 40};
  ASSERT_TRUE(room_->SaveToSlot(16).ok);
  const std::string folder = SG() + "\\16\\3";
  EXPECT_TRUE(Exists(folder + "\\16.sav"));
  const std::vector<uint8_t> inf = Bytes(folder + "\\SaveGame.inf");
  ASSERT_EQ(inf.size(), kSlotInfoBytes);
  uint32_t number = 0;
  std::memcpy(&number, inf.data(), 4);
  EXPECT_EQ(number, 16u) << "the file keeps the slot, not slot + 100 x land";
  EXPECT_NE(inf[4], 0) << "a date was stamped";
  std::u16string name;
  for (size_t i = 132; i < 260 && (inf[i] | inf[i + 1]) != 0; i += 2) name += static_cast<char16_t>(inf[i] | inf[i + 1] << 8);
  EXPECT_EQ(name, u"Autosave (land 3)");
  // Slot 16: large sheet 8's upper half, small sheet 2's first cell.
  const Colour colour{200, 16, 40};
  EXPECT_EQ(pictures_.At(LargeSheetPath(*paths_, 8), 0, 0), colour);
  EXPECT_EQ(pictures_.At(LargeSheetPath(*paths_, 8), 255, 127), colour);
  EXPECT_NE(pictures_.At(LargeSheetPath(*paths_, 8), 0, 128), colour);
  EXPECT_EQ(pictures_.At(SmallSheetPath(*paths_, 2), 0, 0), colour);
  EXPECT_EQ(pictures_.At(SmallSheetPath(*paths_, 2), 127, 63), colour);
  EXPECT_NE(pictures_.At(SmallSheetPath(*paths_, 2), 128, 0), colour);
  // Slot 15 on land 2: its file holds 15 too.
  game_->landNumber = 2;
  ASSERT_TRUE(room_->SaveToSlot(15).ok);
  const std::vector<uint8_t> inf15 = Bytes(SG() + "\\15\\2\\SaveGame.inf");
  ASSERT_EQ(inf15.size(), kSlotInfoBytes);
  EXPECT_EQ(inf15[0], 15);
  // On land 4 neither autosave of the other lands is listed.
  game_->landNumber = 4;
  room_->ListSlots();
  EXPECT_FALSE(room_->HasSlot(16));
  EXPECT_FALSE(room_->HasSlot(15));
  game_->landNumber = 3;
  room_->ListSlots();
  EXPECT_TRUE(room_->HasSlot(16));
}

// A save's name is text kept in its slot's description: one written as a
// path (a way out of the tree, separators of both kinds, a drive) names no
// file or folder; only the slot's own folder and the picture sheets are
// written.
TEST_F(SaveSlots, ANameWrittenAsAPathIsKeptAsTextAndWritesNoWhereElse) {
  const fs::path root = fs::current_path();
  const auto files = [&root] {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.push_back(fs::weakly_canonical(e.path()).string());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> before = files();
  const std::u16string name = u"..\\..\\..\\outside/escape C:\\x";
  room_->SelectSlot(3);
  room_->SetPendingDescription(name);
  ASSERT_TRUE(room_->SaveSelectedSlot());
  room_->ListSlots();
  ASSERT_TRUE(room_->HasSlot(3));
  ASSERT_EQ(room_->Slots().size(), 1u);
  EXPECT_EQ(room_->Slots().front().info.Name(), name) << "kept as typed";
  const std::string slot = fs::weakly_canonical(Native(SG() + "\\3")).string(),
                    pictures = fs::weakly_canonical(Native(paths_->GetPicturesDir())).string();
  for (const std::string& f : files())
    if (!std::binary_search(before.begin(), before.end(), f))
      EXPECT_TRUE(f.rfind(slot, 0) == 0 || f.rfind(pictures, 0) == 0) << f << " is outside the slot's folder";
  EXPECT_FALSE(fs::exists(root.parent_path().parent_path().parent_path() / "outside")) << "no folder named by the text";
}

TEST_F(SaveSlots, SavingASlotLeavesTheOtherCellsOfItsSheets) {
  pictures_.screen = {8, 248, 8};
  ASSERT_TRUE(room_->SaveToSlot(4).ok);
  pictures_.screen = {248, 8, 8};
  ASSERT_TRUE(room_->SaveToSlot(5).ok);
  pictures_.screen = {8, 8, 248};
  room_->SelectSlot(13);
  room_->SetPendingDescription(u"West");
  ASSERT_TRUE(room_->SaveSelectedSlot());
  // Slots 4 and 5 share large sheet 2 and small sheet 0 (column by parity,
  // row (n / 2) mod 4 = 2).
  EXPECT_EQ(pictures_.At(LargeSheetPath(*paths_, 2), 10, 10), (Colour{8, 248, 8}));
  EXPECT_EQ(pictures_.At(LargeSheetPath(*paths_, 2), 10, 200), (Colour{248, 8, 8}));
  EXPECT_EQ(pictures_.At(SmallSheetPath(*paths_, 0), 5, 130), (Colour{8, 248, 8}));
  EXPECT_EQ(pictures_.At(SmallSheetPath(*paths_, 0), 133, 130), (Colour{248, 8, 8}));
  // A room save keeps the picture taken when the temple was entered (the
  // last snapshot: slot 5's), in large sheet 6's lower half and small sheet
  // 1's column 1, row 2.
  EXPECT_EQ(pictures_.At(LargeSheetPath(*paths_, 6), 100, 200), (Colour{248, 8, 8}));
  EXPECT_EQ(pictures_.At(SmallSheetPath(*paths_, 1), 200, 150), (Colour{248, 8, 8}));
  EXPECT_EQ(pictures_.At(SmallSheetPath(*paths_, 1), 60, 150), (Colour{255, 255, 255})) << "a blank cell";
  EXPECT_EQ(room_->RoomSaveCount(), 1);
  room_->ListSlots();
  ASSERT_TRUE(room_->HasSlot(13));
  for (const auto& listed : room_->Slots())
    if (listed.info.number == 13) EXPECT_EQ(listed.info.Name(), u"West");
  // A sheet of exactly the uncompressed size counts as absent: blank again.
  WriteBytes(LargeSheetPath(*paths_, 2), std::vector<uint8_t>(kSlotPictureBytes, 1));
  ASSERT_TRUE(room_->SaveToSlot(4).ok);
  EXPECT_EQ(pictures_.At(LargeSheetPath(*paths_, 2), 10, 200), (Colour{255, 255, 255}));
}

TEST_F(SaveSlots, ALoadedSlotRestoresTheSavedGame) {
  for (int32_t turn = 0; turn < 5; ++turn) game_->RunSessionTurn();
  SnapshotInput in;
  for (int32_t id = 1; id <= 3; ++id) {
    in.id = id;
    in.scriptName = "Challenge";
    in.progress = 0.25f * static_cast<float>(id);
    TempleData().snapshots.AddOrUpdate(in, 0, nullptr, nullptr, false, game_->data.gameTurn);
  }
  for (int32_t i = 0; i < 48; ++i) TempleData().readTexts.Add(4000 + i, 1);
  TempleData().displayFlags.flags[WorldRoomDisplayFlags::kCreatures] = 0;
  const uint64_t digest = ComputeSavedStateHash(*game_);
  room_->SelectSlot(3);
  room_->SetPendingDescription(u"North");
  ASSERT_TRUE(room_->SaveSelectedSlot());
  EXPECT_TRUE(Exists(SG() + "\\3\\3.sav"));
  for (int32_t turn = 0; turn < 5; ++turn) game_->RunSessionTurn();
  TempleData().readTexts.Clear();
  TempleData().displayFlags.flags[WorldRoomDisplayFlags::kCreatures] = 1;
  room_->LoadSelectedSlot();
  ASSERT_EQ(requested_, SG() + "\\3\\3.sav");
  EXPECT_EQ(room_->RoomLoadCount(), 1);
  const SaveGameResult loaded = LoadGameFile(*game_, requested_.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), digest);
  ASSERT_EQ(TempleData().snapshots.Count(), 3);
  EXPECT_EQ(TempleData().snapshots.Get(2)->progress, 0.75f);
  EXPECT_EQ(TempleData().readTexts.Count(1), 48);
  EXPECT_EQ(TempleData().displayFlags.flags[WorldRoomDisplayFlags::kCreatures], 0);
  // A slot without its game file is no load.
  requested_.clear();
  EXPECT_FALSE(room_->LoadSlot(7));
  EXPECT_TRUE(requested_.empty());
  EXPECT_TRUE(room_->LoadSlot(3));
}

TEST_F(SaveSlots, LoadingALandTransitionSlotSavesThisLandAsTheOtherOne) {
  // What slot 18 offers on land 3: the game saved on land 4.
  game_->landNumber = 4;
  room_->SelectSlot(18);
  room_->SetPendingDescription(u"next");
  ASSERT_TRUE(room_->SaveSelectedSlot());
  // Loading the next land saves this one as slot 14, which the next land
  // then offers; and back, loading slot 14 saves land 4 as slot 18, which
  // land 3 then offers (and nothing was left for land 4 in slot 18 or for
  // land 3 in slot 14).
  const struct {
    int32_t land, slot;
    const char* written;
    const char* requested;
    int32_t thenLand, offered;
  } loads[] = {{3, 18, "\\14\\3\\14.sav", "\\18\\4\\18.sav", 4, 14},
               {4, 14, "\\18\\4\\18.sav", "\\14\\3\\14.sav", 3, 18}};
  for (const auto& l : loads) {
    SCOPED_TRACE(l.slot);
    fs::remove_all(Native(SG() + "\\" + std::to_string(l.offered)));
    requested_.clear();
    game_->landNumber = l.land;
    room_->LoadLandTransitionSlot(l.slot);
    EXPECT_TRUE(Exists(SG() + l.written)) << "this land saved as the other slot";
    EXPECT_EQ(requested_, SG() + l.requested);
    game_->landNumber = l.thenLand;
    room_->ListSlots();
    EXPECT_TRUE(room_->HasSlot(static_cast<uint32_t>(l.offered)));
    EXPECT_FALSE(room_->HasSlot(static_cast<uint32_t>(l.slot)));
  }
}

TEST_F(SaveSlots, DeletingASlotRemovesOnlyTheFolderItWasListedFrom) {
  for (int32_t slot : {5, 6}) {
    room_->SelectSlot(slot);
    room_->SetPendingDescription(u"mine");
    ASSERT_TRUE(room_->SaveSelectedSlot());
  }
  // A copy of slot 6 under another number still says 6 in its description.
  fs::copy(Native(SG() + "\\6"), Native(SG()) + "/12");
  fs::rename(Native(SG() + "\\12\\6.sav"), Native(SG() + "\\12\\12.sav"));
  room_->ListSlots();
  EXPECT_EQ(room_->Slots().size(), 3u);
  room_->SelectSlot(5);
  room_->DeleteSelectedSlot();
  EXPECT_FALSE(Exists(SG() + "\\5"));
  EXPECT_TRUE(Exists(SG() + "\\6\\6.sav"));
  EXPECT_TRUE(Exists(SG() + "\\12\\12.sav"));
  // Deleting 6 takes both folders listed as 6, the copy from its own place.
  room_->SelectSlot(6);
  room_->DeleteSelectedSlot();
  EXPECT_FALSE(Exists(SG() + "\\6"));
  EXPECT_FALSE(Exists(SG() + "\\12"));
  EXPECT_TRUE(Exists(paths_->GetPicturesDir())) << "the pictures folder is no slot";
  EXPECT_TRUE(room_->Slots().empty());
}

TEST_F(SaveSlots, DamagedDescriptionsAreLeftOutAndTheOtherSlotsKept) {
  for (int32_t slot : {1, 2, 3, 4}) {
    room_->SelectSlot(slot);
    room_->SetPendingDescription(u"slot");
    ASSERT_TRUE(room_->SaveSelectedSlot());
  }
  std::vector<uint8_t> inf = Bytes(SG() + "\\2\\SaveGame.inf");
  inf.resize(100);
  WriteBytes(SG() + "\\2\\SaveGame.inf", inf);  // cut short
  inf = Bytes(SG() + "\\3\\SaveGame.inf");
  inf[0] = 99;
  WriteBytes(SG() + "\\3\\SaveGame.inf", inf);  // no slot 99
  inf = Bytes(SG() + "\\4\\SaveGame.inf");
  for (size_t i = 4; i < 260; ++i) inf[i] = 'A';  // texts without their ends
  WriteBytes(SG() + "\\4\\SaveGame.inf", inf);
  {
    // Each damaged description is named with what is wrong with it.
    testsupport::DebugCapture debug;
    room_->ListSlots();
    const std::string said = debug.Text();
    EXPECT_NE(said.find("2\\SaveGame.inf is 100 bytes, not 260: the slot is not listed"), std::string::npos) << said;
    EXPECT_NE(said.find("3\\SaveGame.inf names slot 99, not one of 0 to 20: the slot is not listed"),
              std::string::npos)
        << said;
  }
  // A copy of slot 1's folder under another name is no slot's folder.
  for (const char* name : {"1 copy", "01", "21", "-1"}) {
    fs::create_directories(Native(SG()) + "/" + name);
    fs::copy(Native(SG() + "\\1"), Native(SG()) + "/" + name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  {
    testsupport::DebugCapture debug;
    room_->ListSlots();
    EXPECT_NE(debug.Text().find("1 copy is not named as a slot (0 to 20): it is not listed"), std::string::npos)
        << debug.Text();
  }
  int ones = 0;
  for (const auto& listed : room_->Slots()) ones += listed.info.number == 1 ? 1 : 0;
  EXPECT_EQ(ones, 1) << "slot 1 listed from its own folder only";
  EXPECT_TRUE(room_->HasSlot(1));
  EXPECT_FALSE(room_->HasSlot(2));
  EXPECT_FALSE(room_->HasSlot(99));
  ASSERT_TRUE(room_->HasSlot(4));
  for (const auto& listed : room_->Slots())
    if (listed.info.number == 4) EXPECT_EQ(listed.info.Name().size(), 63u) << "closed at its field";
  EXPECT_TRUE(Exists(SG() + "\\2\\2.sav")) << "a slot left out is not touched";
  // A name of 64 or more units keeps 63 in the file.
  room_->SelectSlot(1);
  room_->PrepareSave();
  room_->SetPendingDescription(std::u16string(80, u'x'));
  ASSERT_TRUE(room_->SaveSelectedSlot());
  room_->ListSlots();
  for (const auto& listed : room_->Slots())
    if (listed.info.number == 1) EXPECT_EQ(listed.info.Name(), std::u16string(63, u'x'));
}

TEST(SlotTexts, OnlyANumberConversionTakesTheLand) {
  EXPECT_EQ(FormatSlotText(u"Land %.0f", 3.0), u"Land 3");
  EXPECT_EQ(FormatSlotText(u"%s and %d at 100%%", 3.0), u"%s and %d at 100%");
  EXPECT_EQ(FormatSlotText(u"%.0f then %.0f", 2.0), u"2 then %.0f");
  EXPECT_EQ(SlotDescriptionText(16), 6690);
  EXPECT_EQ(SlotDescriptionText(14), 6688);
  EXPECT_EQ(SlotDescriptionText(20), 6691);
  EXPECT_EQ(SlotDescriptionText(7), 0);
}

}  // namespace
