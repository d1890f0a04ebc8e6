// The saved-games room driven by scripted clicks on the default land: the
// room built from the room mesh the world writer made, a click on a
// picture flies the camera up to it, its buttons act only once the camera
// is there, a save asks for a name and writes the slot (listed after), a
// load asks to be sure and restores the saved game, and the buttons of a
// slot stay off before the camera arrives; the caption names the save the
// camera flies to, and the scroll's text is laid onto the page its
// sub-mesh shows.
#include "game/temple/savedgamesroom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/temple/pathcreator.h"
#include "game/temple/saveslotpictures.h"
#include "game/temple/saveslots.h"
#include "game/temple/slotpicturetextures.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "platform/net/profiles.h"
#include "platform/win/path.h"
#include "tests/game_temple/box_font.h"
#include "tests/support/debug_capture.h"
#include "tests/support/headless_land.h"

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  platform::HostPath host;
  return platform::ResolvePath(path, &host) && fs::exists(host.path);
}

// The renderer's pictures: kept in memory, each file marked on the disk.
class Pictures final : public SavePictureSource {
 public:
  std::map<std::string, std::vector<uint8_t>> pictures;
  void TakeSnapshot(const std::string& path) override {
    std::vector<uint8_t> rgb(kSlotPictureBytes, 0x40);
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
    return true;
  }
};

class SavedGames : public testsupport::HeadlessLandTest {
 protected:
  void SetUp() override {
    HeadlessLandTest::SetUp();
    ASSERT_EQ(TWNetCreateDefaultProfile(u"North Wind"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"North Wind"), TW_OK);
    StartLand();
    paths_ = std::make_unique<PathCreator>(fs::current_path().string());
    slots_ = std::make_unique<SaveGameRoom>(*game_, *paths_);
    slots_->SetPictureSource(&pictures_);
    slots_->SetLoadRequest([this](const std::string& file) { requested_ = file; });
    slots_->EnsureProfileFolders();
    shared_.services.helpExists = [] { return true; };
    shared_.services.frameSeconds = [] { return 0.05f; };
    SavedGamesRoomServices s;
    s.ask = [this](int32_t text, std::function<void(bool)> answer) {
      asked_ = text;
      answer_ = std::move(answer);
    };
    s.askName = [this](std::function<void(const std::u16string&)> confirm) { confirmName_ = std::move(confirm); };
    s.entryMode = [] { return kTempleVisitFree; };
    s.text = [](int32_t n) -> std::u16string {
      if (n == 6826) return u"%d hours %d minutes %d seconds";
      if (n == 1218) return u"Saved games";
      if (n == 6690) return u"Autosave (land %.0f)";
      return u"";
    };
    s.playSeconds = [] { return 3723.0; };
    s.alignment = [this] { return alignment_; };
    room_ = std::make_unique<SavedGamesRoom>(shared_, *slots_, std::move(s));
  }
  void TearDown() override {
    room_.reset();
    slots_.reset();
    SetSaveGameFolder("Saves");
    HeadlessLandTest::TearDown();
  }
  // One frame of the room: its tick, its controls, the pointer over a
  // sub-mesh (as the scene's drawing found it) and the frame's event.
  void Frame(int32_t subMesh = 1, int32_t kind = kTempleNoButton) {
    room_->Tick(0.05f);
    room_->UpdateControlStates();
    room_->NotePicked(subMesh, {0, 0, 0});
    room_->HandleMouse(320, 240, kind);
  }
  void Click(const std::string& control) {
    const int32_t subMesh = room_->Scene().SubMeshes().IndexOf(control);
    ASSERT_GE(subMesh, 0) << control;
    Frame(subMesh);
    Frame(subMesh, kTemplePress);
    Frame(subMesh, kTempleRelease);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) Frame();
  }

  Pictures pictures_;
  std::unique_ptr<PathCreator> paths_;
  std::unique_ptr<SaveGameRoom> slots_;
  TempleRoomShared shared_;
  std::unique_ptr<SavedGamesRoom> room_;
  std::string requested_;
  int32_t asked_ = 0;
  std::function<void(bool)> answer_;
  std::function<void(const std::u16string&)> confirmName_;
  float alignment_ = 0.0f;
};

TEST_F(SavedGames, ScriptedClicksSaveIntoASlotAndLoadItBack) {
  room_->Load();
  ASSERT_TRUE(room_->Loaded()) << room_->LastError();
  ASSERT_EQ(room_->Controls().size(), 85u);
  ASSERT_NE(room_->PictureCamera(), nullptr);
  // The opening flight, then the camera looks about.
  Run(5.0f);
  EXPECT_EQ(room_->Camera()->state, InnerCamera::kSettled);

  // Before the camera is at the picture its buttons are off.
  EXPECT_FALSE(room_->SaveEnabled(3));
  Click("TW_PICTURE_SAVEGAME_04");
  EXPECT_EQ(room_->PreviewedSlot(), 3);
  Click("TW_BUTTON_SAVE03");
  EXPECT_FALSE(confirmName_) << "the save button is off while the camera flies";
  Run(2.0f);
  EXPECT_EQ(room_->Camera()->state, InnerCamera::kRoomOwn);
  ASSERT_FLOAT_EQ(room_->Focus(), 1.0f);
  EXPECT_TRUE(room_->SaveEnabled(3));
  EXPECT_FALSE(room_->SaveEnabled(15)) << "only the player's slots";

  for (int32_t turn = 0; turn < 5; ++turn) game_->RunSessionTurn();
  const uint64_t digest = ComputeSavedStateHash(*game_);
  Click("TW_BUTTON_SAVE03");
  ASSERT_TRUE(confirmName_) << "the naming dialog";
  confirmName_(u"North");
  EXPECT_TRUE(Exists(paths_->GetSavedGamesDir() + "\\3\\3.sav"));
  ASSERT_TRUE(slots_->HasSlot(3)) << "the slot is listed";
  EXPECT_NE(room_->ScrollText().find(u"North"), std::u16string::npos);
  EXPECT_NE(room_->ScrollText().find(u"1 hours 2 minutes 3 seconds"), std::u16string::npos);
  EXPECT_EQ(slots_->RoomSaveCount(), 1);

  // The game goes on, then the slot is loaded back through its button.
  for (int32_t turn = 0; turn < 5; ++turn) game_->RunSessionTurn();
  ASSERT_NE(ComputeSavedStateHash(*game_), digest);
  Frame();
  EXPECT_TRUE(room_->LoadOrDeleteEnabled(3));
  Click("TW_BUTTON_LOAD03");
  ASSERT_TRUE(answer_);
  EXPECT_EQ(asked_, 5148);
  answer_(true);
  ASSERT_EQ(requested_, paths_->GetSavedGamesDir() + "\\3\\3.sav");
  const SaveGameResult loaded = LoadGameFile(*game_, requested_.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), digest);

  // A second save into the listed slot asks first whether to overwrite it.
  answer_ = nullptr;
  confirmName_ = nullptr;
  Click("TW_BUTTON_SAVE03");
  EXPECT_EQ(asked_, 5149);
  ASSERT_TRUE(answer_);
  answer_(false);
  EXPECT_FALSE(confirmName_) << "no name asked after a no";
}

// The picture control of slot n as the room draws it this frame.
const TempleControlDrawState* PictureState(SavedGamesRoom& room, int32_t slot) {
  const std::string name = slot == 0 ? "TW_PICTURE_savegame_01" : "TW_PICTURE_SAVEGAME_" + std::string(slot + 1 < 10 ? "0" : "") + std::to_string(slot + 1);
  const int32_t subMesh = room.Scene().SubMeshes().IndexOf(name);
  for (const TempleControlDrawState& s : room.DrawStates())
    if (s.subMesh == subMesh) return &s;
  return nullptr;
}

// Pixel (x, y) of a material's texture.
int32_t PixelAt(const void* material, int32_t x, int32_t y) {
  if (material == nullptr) return -1;
  TW3DTexture* texture = static_cast<const TW3DMaterial*>(material)->texture;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(texture, &lock) == 0 || lock.pixels == nullptr) return -1;
  const int32_t p = lock.pixels[y * (lock.pitch / 2) + x];
  TW3DTexture::Unlock(texture);
  return p;
}

TEST_F(SavedGames, ASavedSlotShowsItsPictureLargeWhilePreviewedElseFromItsSmallSheet) {
  room_->Load();
  ASSERT_TRUE(room_->Loaded()) << room_->LastError();
  Run(5.0f);
  // The picture taken when the temple was entered: every byte 0x40 (the
  // renderer's file marked on the disk, as a store looks for it).
  pictures_.TakeSnapshot(TemporaryPicturePath(*paths_));
  {
    platform::HostPath host;
    ASSERT_TRUE(platform::ResolvePath(TemporaryPicturePath(*paths_), &host));
    fs::create_directories(fs::path(host.path).parent_path());
    std::ofstream(host.path) << "pic";
  }
  Click("TW_PICTURE_SAVEGAME_04");
  Run(2.0f);
  Click("TW_BUTTON_SAVE03");
  ASSERT_TRUE(confirmName_);
  confirmName_(u"North");
  ASSERT_TRUE(slots_->HasSlot(3));
  Frame();
  // Previewed: the upper or lower half of its large sheet (slot 3: lower),
  // painted from the snapshot (every byte 0x40: 5-5-5 grey 8, 8, 8).
  const TempleControlDrawState* shown = PictureState(*room_, 3);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->displayMode, 2);
  ASSERT_NE(shown->texture, nullptr) << "the saved slot shows its picture";
  EXPECT_FLOAT_EQ(shown->rect[0], 0.0f);
  EXPECT_FLOAT_EQ(shown->rect[1], 0.5f);
  EXPECT_FLOAT_EQ(shown->rect[3], 1.0f);
  // An empty slot shows the empty frame in the player's lean: the right
  // half of its picture good or neutral, the left half evil.
  ASSERT_NE(room_->EmptyFrame(), nullptr);
  struct Lean {
    float alignment, left, right;
  };
  for (const Lean& lean : {Lean{0.0f, 0.5f, 1.0f}, Lean{0.7f, 0.5f, 1.0f}, Lean{-0.01f, 0.0f, 0.5f}}) {
    alignment_ = lean.alignment;
    Frame();
    const TempleControlDrawState* empty = PictureState(*room_, 4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->texture, room_->EmptyFrame()) << lean.alignment;
    EXPECT_FLOAT_EQ(empty->rect[0], lean.left) << lean.alignment;
    EXPECT_FLOAT_EQ(empty->rect[2], lean.right) << lean.alignment;
    EXPECT_NE(PictureState(*room_, 3)->texture, room_->EmptyFrame()) << "a saved slot shows its own picture";
  }
  alignment_ = 0.0f;
  // Entered again nothing is previewed: its cell of small sheet 0 (column
  // 1, row 1), blank elsewhere on the sheet (every byte 0xFF).
  room_->Entered();
  Frame();
  shown = PictureState(*room_, 3);
  ASSERT_NE(shown->texture, nullptr);
  const float cell[4] = {0.5f, 0.25f, 1.0f, 0.5f};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(shown->rect[k], cell[k]) << k;
  EXPECT_EQ(PixelAt(shown->texture, 128 + 5, 64 + 5), 0x2108) << "slot 3's cell holds its picture";
  EXPECT_EQ(PixelAt(shown->texture, 5, 5), 0x7FFF) << "slot 0's cell of the sheet is blank";
  // A damaged sheet (on the disk, but the renderer refuses it) draws blank
  // and says so, the others kept.
  pictures_.pictures.erase(SmallSheetPath(*paths_, 0));
  {
    platform::HostPath host;
    ASSERT_TRUE(platform::ResolvePath(SmallSheetPath(*paths_, 0), &host));
    std::ofstream(host.path) << "damaged";
  }
  {
    testsupport::DebugCapture debug;
    slots_->ReleasePictureSheets();
    slots_->LoadPictureSheets();
    const std::string said = debug.Text();
    EXPECT_NE(said.find("save_game_picture_lores_0.raw could not be read"), std::string::npos) << said;
    EXPECT_EQ(said.find("lores_1"), std::string::npos) << "an absent sheet is no fault: " << said;
  }
  Frame();
  shown = PictureState(*room_, 3);
  ASSERT_NE(shown->texture, nullptr);
  EXPECT_EQ(PixelAt(shown->texture, 128 + 5, 64 + 5), 0x7FFF);
  EXPECT_TRUE(slots_->HasSlot(3)) << "the slot itself stays listed";
  room_->Unload();
  EXPECT_EQ(room_->EmptyFrame(), nullptr) << "the frame goes with the room";
}

TEST_F(SavedGames, TheCaptionNamesThePreviewedSlotAndTheScrollIsLaidOntoItsPage) {
  BoxFont font;
  room_->SetScrollFont(&font);
  room_->Load();
  ASSERT_TRUE(room_->Loaded()) << room_->LastError();
  Run(5.0f);
  EXPECT_FALSE(room_->Caption().shown) << "no picture previewed";

  // The scroll's control shows the page: the heading on its first line,
  // the play time on the second, each centred in yellow.
  const int32_t scroll = room_->Scene().SubMeshes().IndexOf("TW_Scroll_Savegame");
  ASSERT_GE(scroll, 0);
  const TempleControlDrawState* scrollState = nullptr;
  for (const TempleControlDrawState& d : room_->DrawStates())
    if (d.subMesh == scroll) scrollState = &d;
  ASSERT_NE(scrollState, nullptr);
  ASSERT_NE(room_->ScrollPage().Material(), nullptr);
  EXPECT_EQ(scrollState->texture, room_->ScrollPage().Material());
  const TempleScrollPage& page = room_->ScrollPage();
  EXPECT_EQ(page.PixelAt(128, 0), kScrollTextColour) << "the heading";
  EXPECT_EQ(page.PixelAt(128, 10), kScrollTextColour) << "the play time";
  EXPECT_NE(page.PixelAt(128, 60), kScrollTextColour) << "no save listed yet";

  // An empty player's slot: no caption at any focus.
  Click("TW_PICTURE_SAVEGAME_04");
  Run(2.0f);
  ASSERT_FLOAT_EQ(room_->Focus(), 1.0f);
  EXPECT_FALSE(room_->Caption().shown);
  // Saved: its date on top, its name below, at full strength; the scroll
  // lists it (the date on line 5, the name on line 6).
  Click("TW_BUTTON_SAVE03");
  ASSERT_TRUE(confirmName_);
  confirmName_(u"North");
  ASSERT_TRUE(slots_->HasSlot(3));
  Frame();
  SavedGamesCaption caption = room_->Caption();
  ASSERT_TRUE(caption.shown);
  EXPECT_EQ(caption.alpha, 255);
  EXPECT_EQ(caption.textSize, 30);
  ASSERT_FALSE(slots_->Slots().empty());
  EXPECT_EQ(caption.title, slots_->Slots().front().info.Date());
  EXPECT_FALSE(caption.title.empty());
  EXPECT_EQ(caption.body, u"North");
  EXPECT_EQ(room_->ScrollPage().PixelAt(128, 60), kScrollTextColour) << "the save's name on the page";

  // A click away takes the camera back (the caption fading out with it);
  // then an empty slot the game keeps (15, an autosave): its standard
  // description for this land, fading in with the flight.
  Frame(-1, kTemplePress);
  Frame(-1, kTempleRelease);
  for (int i = 0; i < 80 && room_->Focus() > 0.0f; ++i) Frame(-1);
  ASSERT_FLOAT_EQ(room_->Focus(), 0.0f);
  EXPECT_FALSE(room_->Caption().shown);
  room_->PictureClick(15);
  bool faded = false;
  for (int i = 0; i < 80 && room_->Focus() < 1.0f; ++i) {
    Frame();
    const float focus = room_->Focus();
    caption = room_->Caption();
    if (focus > 0.0f && focus < 1.0f) {
      faded = true;
      EXPECT_TRUE(caption.shown);
      EXPECT_EQ(caption.alpha, static_cast<uint8_t>(focus * 255.0f));
    }
  }
  EXPECT_TRUE(faded) << "the caption is seen in the flight";
  ASSERT_FLOAT_EQ(room_->Focus(), 1.0f);
  caption = room_->Caption();
  ASSERT_TRUE(caption.shown);
  EXPECT_TRUE(caption.title.empty());
  EXPECT_EQ(caption.body, u"Autosave (land " + std::u16string(1, static_cast<char16_t>(u'0' + slots_->Land())) + u")");
  EXPECT_EQ(caption.alpha, 255);

  room_->Unload();
  EXPECT_EQ(room_->ScrollPage().Material(), nullptr) << "the page goes with the room";
}

// The room asks for its scroll's page every frame while the camera is close
// to any control, but the page is laid and handed to its texture only when
// what it shows changes: the text moving onto the scroll's face, and back
// onto the page with a new save listed.
TEST_F(SavedGames, TheScrollPageIsUploadedOnlyWhenItsContentChanges) {
  BoxFont font;
  room_->SetScrollFont(&font);
  room_->Load();
  ASSERT_TRUE(room_->Loaded()) << room_->LastError();
  // Frames with the scene drawn, where the room lays its scroll.
  const auto drawn = [this](float seconds, int32_t subMesh = 1) {
    for (float t = 0; t < seconds; t += 0.05f) {
      Frame(subMesh);
      room_->DrawScene();
    }
  };
  drawn(5.0f);
  const TempleScrollPage& page = room_->ScrollPage();
  ASSERT_NE(page.Material(), nullptr);
  const int32_t far = page.Uploads();
  EXPECT_GE(far, 1) << "the first lay is handed over";
  drawn(1.0f);
  EXPECT_EQ(page.Uploads(), far) << "far off the page is not laid again";

  // At a picture the page is laid close up every frame; only its move onto
  // the face (the page then holds the parchment alone) changes it.
  Click("TW_PICTURE_SAVEGAME_04");
  drawn(2.0f);
  ASSERT_FLOAT_EQ(room_->Focus(), 1.0f);
  ASSERT_TRUE(room_->Previewing());
  const int32_t close = page.Uploads(), closeLays = page.Lays();
  EXPECT_EQ(close, far + 1);
  drawn(3.0f);
  EXPECT_EQ(page.Uploads(), close) << "an unchanged page is not uploaded each frame";
  EXPECT_EQ(page.Lays(), closeLays) << "nor laid again";
  EXPECT_NE(PixelAt(page.Material(), 128, 0), kScrollTextColour) << "the text is on the face, not the page";

  // A save changes the text: still close, the page's pixels stay the
  // parchment's; back far, the text with the new save is handed over once.
  Click("TW_BUTTON_SAVE03");
  ASSERT_TRUE(confirmName_);
  confirmName_(u"North");
  drawn(1.0f);
  EXPECT_EQ(page.Uploads(), close);
  Frame(-1, kTemplePress);
  Frame(-1, kTempleRelease);
  for (int i = 0; i < 80 && room_->Focus() > 0.0f; ++i) drawn(0.05f, -1);
  ASSERT_FLOAT_EQ(room_->Focus(), 0.0f);
  drawn(1.0f);
  EXPECT_EQ(page.Uploads(), close + 1);
  EXPECT_EQ(PixelAt(page.Material(), 128, 0), kScrollTextColour) << "the texture holds the heading";
  EXPECT_EQ(PixelAt(page.Material(), 128, 60), kScrollTextColour) << "and the new save's name";
}

TEST_F(SavedGames, ADamagedPictureSheetIsNamedAndShowsBlankWhileTheOthersKeepTheirs) {
  // Sheet 1 reads as a picture; sheet 0 is on the disk but is none; sheet 2
  // is not there (no fault: no slot has been saved into it yet).
  const std::string damaged = SmallSheetPath(*paths_, 0), kept = SmallSheetPath(*paths_, 1);
  pictures_.pictures[kept].assign(kSlotPictureBytes, 0x40);
  for (const std::string& sheet : {damaged, kept}) {
    platform::HostPath host;
    ASSERT_TRUE(platform::ResolvePath(sheet, &host));
    fs::create_directories(fs::path(host.path).parent_path());
    std::ofstream(host.path) << "not a picture";
  }
  testsupport::DebugCapture debug;
  SlotPictureTextures sheets;
  sheets.LoadSheets(pictures_, *paths_);
  EXPECT_NE(debug.Text().find(damaged + " could not be read: its slots' pictures show blank"), std::string::npos)
      << debug.Text();
  EXPECT_EQ(debug.Text().find(kept + " could not be read"), std::string::npos);
  EXPECT_EQ(debug.Text().find(SmallSheetPath(*paths_, 2)), std::string::npos) << "an absent sheet is no fault";
  // Every slot still shows a picture: the damaged sheet's blank, the others
  // their own.
  EXPECT_TRUE(sheets.SheetsLoaded());
  for (const int32_t slot : {0, 8, 16}) {
    float rect[4];
    EXPECT_NE(sheets.SlotPicture(slot, -1, rect), nullptr) << slot;
  }
}

TEST(SavedGamesRoomNames, ALongNameShowsShortInTheToolTip) {
  EXPECT_EQ(SavedGamesRoom::ToolTipName(u"Twenty characters!!!"), u"Twenty charac...");
  EXPECT_EQ(SavedGamesRoom::ToolTipName(u"Fifteen chars.."), u"Fifteen chars..");
}

}  // namespace
