// The saved-games room (room 5): 21 picture frames, one per save slot, each
// with a save, a load and a delete button, and a scroll with the player's
// saving counts and the list of saves. Clicking a picture flies the camera
// up to it; once there (the camera's focus at 1) its buttons act: a save
// into the player's slots 0-13 asks for a name (and first whether to
// overwrite a listed save), a load or a delete asks to be sure. The slot
// operations are the game's slot keeper's (SaveGameRoom); the boxes and
// the naming dialog are the front end's, through SavedGamesRoomServices.
// The scroll's text is laid onto the page its sub-mesh shows at every
// rebuild (every frame while the camera is close to it); while the camera
// flies to or looks at a picture the caption over the scene names the
// save there (its date, then its name) or the empty slot's standard
// description, fading in with the flight.
//
// Contract: main thread; local-only: what a save or load changes goes
// through the slot keeper's save and load.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/temple/pictureroom.h"
#include "game/temple/saveslots.h"
#include "game/temple/templescrollpage.h"
#include "game/temple/templescrolltext.h"

// What the caption over the scene shows this frame.
struct SavedGamesCaption {
  bool shown = false;
  uint8_t alpha = 0;      // the camera's focus x 255
  int32_t textSize = 30;  // the temple's text height
  std::u16string title;   // the save's date, centred at the top
  std::u16string body;    // the save's name or the slot's standard description, word-wrapped below
};

// What the room asks of the game and its front end.
struct SavedGamesRoomServices {
  // A yes-or-no box with a language text; the answer comes later.
  std::function<void(int32_t text, std::function<void(bool yes)> answer)> ask;
  // The naming dialog; its confirm gives the typed name.
  std::function<void(std::function<void(const std::u16string& name)> confirm)> askName;
  std::function<bool()> savingForbidden;
  std::function<bool()> multiplayer;
  std::function<bool()> hubVisited;
  std::function<int32_t()> entryMode;
  std::function<bool()> thisRoomCurrent;
  std::function<bool()> helpSuppressed;
  std::function<std::u16string(int32_t text)> text;
  // Seconds played in this game so far.
  std::function<double()> playSeconds;
  // The local player's alignment (-1 evil .. 1 good; unset: 0).
  std::function<float()> alignment;
  std::function<bool()> asianLanguage;
  // Draws the caption over the scene (unset: none is drawn).
  std::function<void(const SavedGamesCaption& caption)> drawCaption;
};

inline constexpr char kEmptyFrameFile[] = "Data\\Textures\\PictureTexture.raw";

class SavedGamesRoom : public PictureRoomBase {
 public:
  static constexpr int32_t kPictures = 21;
  static constexpr int32_t kControlCount = 85;
  static constexpr int32_t kScrollControl = 84;
  static constexpr int32_t kExitSector = 5;

  SavedGamesRoom(TempleRoomShared& shared, SaveGameRoom& slots, SavedGamesRoomServices services);
  ~SavedGamesRoom() override;

  bool IsReady() override;
  void Load() override;
  void Unload() override;
  void Entered() override;
  void PreDraw() override;
  int32_t DrawScene() override;

  // The room's handlers (slot n), as the controls call them.
  int32_t PictureClick(int32_t slot);
  int32_t SaveClick(int32_t slot);
  int32_t LoadClick(int32_t slot);
  int32_t DeleteClick(int32_t slot);
  bool SaveEnabled(int32_t slot) const;
  bool LoadOrDeleteEnabled(int32_t slot) const;

  // The scroll's text: the heading, the play time, the counts, the saves.
  void BuildScrollText(bool close);
  const std::u16string& ScrollText() const { return scrollText_; }
  int32_t PreviewedSlot() const { return previewedSlot_; }
  bool Previewing() const { return preview_; }
  float Focus();
  // The tool-tip name of a hovered save: at most 15 characters, else its
  // first 13 and three dots.
  static std::u16string ToolTipName(const std::u16string& name);
  const std::u16string& ToolTipNameShown() const { return toolTipName_; }
  // The empty frame's material while the room is loaded (its picture holds
  // the evil frame in its left half, the good one in its right).
  const TW3DMaterial* EmptyFrame() const { return emptyFrame_; }
  // The scroll's page as last laid.
  const TempleScrollPage& ScrollPage() const { return scrollPage_; }
  // The font the page is laid with (null: the engine's).
  void SetScrollFont(TempleScrollFont* font) { font_ = font != nullptr ? font : &engineFont_; }
  // The caption for this frame.
  SavedGamesCaption Caption();

 private:
  bool BoxUp() const;
  const SaveSlotInfo* ListedRecord(int32_t slot) const;
  std::vector<ControlRow> ControlTable();

  SaveGameRoom& slots_;
  SavedGamesRoomServices services_;
  int32_t previewedSlot_ = -1;
  bool preview_ = false;
  bool buttonTip_ = false, pictureTip_ = false;
  TempleScrollPage scrollPage_;
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
  std::u16string scrollText_;
  std::u16string toolTipName_;
  TW3DTexture* emptyFrameTexture_ = nullptr;
  TW3DMaterial* emptyFrame_ = nullptr;
  void ReleaseEmptyFrame();
};
