/*
 * Runs the room where saves are looked at, written, loaded and deleted, with one picture per slot,
 * three buttons for each and a scroll of totals. A click on a picture flies the camera to it and
 * makes it the previewed slot; a further click or a button then acts, with the slot work left to
 * SaveGameRoom. Each frame PreDraw sets a default tool tip, the control callbacks replace it where
 * they apply, and DrawScene adds the caption. The questions are answered through callbacks that
 * use this room, so it must still exist when they are called. After a save or a delete the slots
 * are listed again and the scroll text rebuilt.
 */
#include "game/temple/savedgamesroom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/temple/pathcreator.h"
#include "game/temple/saveslots.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr char kRoomFiles[] = "Data\\Citadel\\Engine\\savegame";
constexpr int32_t kHeadingText = 1218, kPlayTimeText = 6826, kSavesText = 6809, kLoadsText = 6774;
constexpr int32_t kNoNameText = 4846;
// The frame's material: the pictures' blend, and the alpha level its
// see-through corners are cut at.
constexpr int kPictureBlendMode = 5;
constexpr std::uint8_t kEmptyFrameAlphaRef = 250;
constexpr int32_t kLoadAskText = 5148, kOverwriteAskText = 5149, kDeleteAskText = 5150;

// Each "%d" (with an optional width such as "%02d") takes the next number;
// anything else is shown as written.
std::u16string FormatNumbers(const std::u16string& text, std::initializer_list<int32_t> numbers) {
  // Formatting "%d:%02d:%02d" with 1, 2 and 5 gives "1:02:05". Once the numbers run out, further
  // "%d" marks stay as written.
  std::u16string out;
  auto next = numbers.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && next != numbers.end()) {
      size_t j = i + 1;
      int width = 0;
      bool zero = false;
      if (j < text.size() && text[j] == u'0') zero = true, ++j;
      while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') width = width * 10 + (text[j] - u'0'), ++j;
      // A number is used up just when the whole mark is valid; a width above 9 or another letter
      // leaves the "%" and what follows in the text.
      if (j < text.size() && text[j] == u'd' && width <= 9) {
        std::string digits = std::to_string(*next++);
        while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), zero ? '0' : ' ');
        out.append(digits.begin(), digits.end());
        i = j;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Pads with zeros to at least the width: 3 at width 2 is "03", while 123 stays "123".
std::string Number(int32_t n, int32_t width) {
  std::string s = std::to_string(n);
  while (static_cast<int32_t>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

SavedGamesRoom::SavedGamesRoom(TempleRoomShared& shared, SaveGameRoom& slots, SavedGamesRoomServices services)
    : PictureRoomBase("SaveGame Room", shared), slots_(slots), services_(std::move(services)) {
  helpScript_ = "CitadelSaveGameRoomHelp";
  const std::string base = kRoomFiles;
  mainMesh_ = base + ".t3d";
  glowFile_ = base + ".glw";
  cameraPath_ = base + ".cam";
  domeMesh_ = base + "dome.t3d";
  centre_ = {-87.0f, 0.0f, -87.0f};
  exitSector_ = kExitSector;
  // The mesh name must be set before this call. The table's callbacks capture this room and look
  // up its state each time they run.
  LoadControls(mainMesh_, ControlTable());
}

// Uses slots_, which is held by reference, so the SaveGameRoom has to outlive this room.
SavedGamesRoom::~SavedGamesRoom() {
  slots_.ClearSlotList();
  ReleaseEmptyFrame();
}

// Each row holds a sub-mesh name, a click handler and a callback that refreshes the control's
// look. Picture names count from one and button names from zero: slot 4 is
// "TW_PICTURE_SAVEGAME_05" but "TW_BUTTON_SAVE04". The first picture's name is partly in lower
// case and so is spelled out.
std::vector<TempleRoomBase::ControlRow> SavedGamesRoom::ControlTable() {
  std::vector<ControlRow> rows;
  for (int32_t n = 0; n < kPictures; ++n)
    rows.push_back({n == 0 ? "TW_PICTURE_savegame_01" : "TW_PICTURE_SAVEGAME_" + Number(n + 1, 2),
                    [this, n](TempleControlRecord&) { return PictureClick(n); },
                    [this, n](TempleControlRecord& r) {
                      r.displayMode = 2;
                      // The empty frame in the local player's lean: the
                      // picture's right half good (or neutral), left evil.
                      const bool evil = services_.alignment && services_.alignment() < 0.0f;
                      r.rect[0] = evil ? 0.0f : 0.5f, r.rect[1] = 0.0f, r.rect[2] = evil ? 0.5f : 1.0f, r.rect[3] = 1.0f;
                      r.texture = emptyFrame_;
                      // A listed save shows its picture while this room is
                      // the current one.
                      if (ListedRecord(n) != nullptr && (!services_.thisRoomCurrent || services_.thisRoomCurrent())) {
                        float rect[4];
                        // The rectangle is taken over along with the picture, since it belongs to
                        // that texture; when no picture comes back, the empty frame keeps its own
                        // half. The -1 tells the slots that nothing is previewed.
                        if (const TW3DMaterial* picture = slots_.GetSlotPicture(n, preview_ ? previewedSlot_ : -1, rect)) {
                          r.texture = picture;
                          std::copy(std::begin(rect), std::end(rect), r.rect);
                        }
                      }
                      if (r.hovered != 0) {
                        const float focus = Focus();
                        const SaveSlotInfo* record = ListedRecord(n);
                        // Seen from the orbit, or with the scroll in focus, a picture's tip names
                        // its save. Fully in front of the previewed picture, the tip tells what a
                        // click would do instead. During the flight between the two, neither
                        // applies.
                        if (focus == 0.0f || (focus == 1.0f && !preview_)) {
                          if (record != nullptr && record->name[0] != 0) {
                            toolTipName_ = ToolTipName(record->Name());
                            Shared().toolTip = {1, 3814, 0};
                          } else {
                            Shared().toolTip = {1, 3701, 0};
                          }
                          pictureTip_ = true;
                        } else if (focus == 1.0f && preview_ && n == previewedSlot_ && !buttonTip_) {
                          if (slots_.HasSlot(static_cast<uint32_t>(n))) Shared().toolTip = {1, 3741, 0};
                          else if (SaveEnabled(n)) Shared().toolTip = {1, 3740, 0};
                        }
                      } else if (Focus() == 1.0f && n == previewedSlot_ && !buttonTip_ && preview_) {
                        Shared().toolTip = {1, 3723, 0};
                      }
                      return 0;
                    }});
  const auto button = [this](int32_t n, bool save, int32_t tip) {
    return [this, n, save, tip](TempleControlRecord& r) {
      // Worked out afresh on every call, so the buttons appear when the flight to a picture ends
      // and go when it is left.
      r.displayMode = (save ? SaveEnabled(n) : LoadOrDeleteEnabled(n)) ? 1 : 0;
      if (r.hovered != 0) {
        // The load tip keeps the parameter of the tip it replaces; the save and delete tips clear
        // it.
        Shared().toolTip = {1, tip, tip == 3741 ? Shared().toolTip.parameter : 0};
        buttonTip_ = true;
      }
      return 0;
    };
  };
  for (int32_t n = 0; n < kPictures; ++n)
    rows.push_back({"TW_BUTTON_SAVE" + Number(n, 2), [this, n](TempleControlRecord&) { return SaveClick(n); },
                    button(n, true, 3740)});
  for (int32_t n = 0; n < kPictures; ++n)
    rows.push_back({"TW_BUTTON_LOAD" + Number(n, 2), [this, n](TempleControlRecord&) { return LoadClick(n); },
                    button(n, false, 3741)});
  for (int32_t n = 0; n < kPictures; ++n)
    rows.push_back({"TW_BUTTON_DELETE" + Number(n, 2), [this, n](TempleControlRecord&) { return DeleteClick(n); },
                    button(n, false, 3742)});
  rows.push_back({"TW_Scroll_Savegame",
                  [this](TempleControlRecord& r) {
                    FocusOnSubMesh(r.subMesh, {-30.0f, 0.0f, 0.0f});
                    // Focus reaches 1 for the scroll as well as for a picture, so preview_ is what
                    // tells them apart. Clearing it hides the caption and turns off the slot
                    // buttons.
                    preview_ = false;
                    if (!(services_.helpSuppressed && services_.helpSuppressed()) && Shared().services.startTempleScript)
                      Shared().services.startTempleScript("CitadelSaveGameRoomScrollHelp");
                    return 0;
                  },
                  [this](TempleControlRecord& r) {
                    r.displayMode = 1;
                    r.rect[0] = 0.0f, r.rect[1] = 0.0f, r.rect[2] = 1.0f, r.rect[3] = 1.0f;
                    r.texture = scrollPage_.Material();
                    DragScrollPage(scrollPage_, r.dragDelta);
                    if (r.dragDelta != 0) {
                      // A drag redraws the flat page here; in close-up this callback leaves the
                      // text alone.
                      if (!ScrollClose()) BuildScrollText(false);
                    }
                    if (r.hovered != 0) {
                      const float focus = Focus();
                      if (focus == 1.0f && !preview_) Shared().toolTip = {1, 3810, 768};
                      else if (focus == 0.0f) Shared().toolTip = {1, 3812, 0};
                    }
                    return 0;
                  }});
  return rows;
}

bool SavedGamesRoom::BoxUp() const { return Shared().services.modal && Shared().services.modal(); }

// Gives 0 in the orbit, 1 in front of a control and values between during a flight. Without a
// camera it is 0, so everything that needs focus stays off.
float SavedGamesRoom::Focus() {
  InnerCamera* camera = Camera();
  return camera != nullptr ? camera->progress : 0.0f;
}

const SaveSlotInfo* SavedGamesRoom::ListedRecord(int32_t slot) const {
  // The slot is the last two digits of the save's number: 312 belongs to slot 12. The pointer
  // leads into the slot list, so it must not be kept across a call of ListSlots.
  for (const SaveGameRoom::ListedSlot& s : slots_.Slots())
    if (static_cast<int32_t>(s.info.number % 100) == slot) return &s.info;
  return nullptr;
}

// The order matters: a visit made for the saved games is let in before the multiplayer test can
// refuse it. Otherwise the hub must have been visited, and a missing hubVisited service counts as
// a yes.
bool SavedGamesRoom::IsReady() {
  if (services_.entryMode && services_.entryMode() == kTempleVisitSavedGames) return true;
  if (services_.multiplayer && services_.multiplayer()) return false;
  return !services_.hubVisited || services_.hubVisited();
}

void SavedGamesRoom::Load() {
  if (Loaded()) return;
  LoadPictureRoom();
  // The list has to be filled before BuildScrollText, which prints a date and a name for each
  // listed save.
  slots_.ListSlots();
  slots_.LoadPictureSheets();
  ReleaseEmptyFrame();
  const std::uint32_t opaque = 1;
  emptyFrameTexture_ = TW3DTexture::Create(kEmptyFrameFile, TW3DTexture::kFile, 0, &opaque);
  if (emptyFrameTexture_ != nullptr) emptyFrame_ = TW3DMaterial::Create(kPictureBlendMode, emptyFrameTexture_);
  // If either the texture or the material could not be made, whatever exists is released again, so
  // no half-made frame is left.
  if (emptyFrame_ != nullptr) emptyFrame_->alphaRef = kEmptyFrameAlphaRef;
  else ReleaseEmptyFrame();
  // The page must exist before BuildScrollText renders onto it.
  scrollPage_.Create();
  BuildScrollText(false);
}

void SavedGamesRoom::Unload() {
  if (!Loaded()) return;
  LeavePictureRoom();
  slots_.ClearSlotList();
  slots_.ReleasePictureSheets();
  slots_.LoadPreviewPicture(-1);
  ReleaseEmptyFrame();
  scrollPage_.Release();
}

void SavedGamesRoom::ReleaseEmptyFrame() {
  TW3DMaterial::FreeWithTexture(emptyFrame_, emptyFrameTexture_);
  // Cleared so that a later release, from Load, Unload or the destructor, does not free the
  // texture twice.
  emptyFrameTexture_ = nullptr;
}

void SavedGamesRoom::Entered() {
  TempleRoomBase::Entered();
  slots_.ReleasePictureSheets();
  slots_.LoadPictureSheets();
  slots_.LoadPreviewPicture(-1);
  // Forgets the picture looked at on the last visit; otherwise its slot would still count as
  // previewed.
  previewedSlot_ = -1;
  preview_ = false;
}

void SavedGamesRoom::PreDraw() {
  Shared().toolTip = {1, 3710, 3840};
  // These flags hold for one frame. They are cleared before the control callbacks run, which set
  // them again as they choose a tip.
  buttonTip_ = pictureTip_ = false;
  ChallengeRoomCamera* camera = PictureCamera();
  // A control in front of the exit keeps its own tip.
  if (camera != nullptr && camera->pointedExit == kExitSector && Interaction() != kInteractionControl)
    Shared().toolTip = {1, 3739, 0};
}

int32_t SavedGamesRoom::DrawScene() {
  const int32_t picked = PictureRoomBase::DrawScene();
  const SavedGamesCaption caption = Caption();
  if (caption.shown && services_.drawCaption) services_.drawCaption(caption);
  FollowScrollClose(Focus(), [this](bool close) { BuildScrollText(close); });
  return picked;
}

// The first click flies to the picture. Once the camera has arrived, a click loads a filled slot,
// or saves to an empty one if it is a player's slot and saving is allowed. A click during the
// flight counts as a first click again.
int32_t SavedGamesRoom::PictureClick(int32_t slot) {
  if (BoxUp()) return 0;
  if (Focus() == 1.0f && preview_) {
    if (slots_.HasSlot(static_cast<uint32_t>(slot))) return LoadClick(slot);
    if (slot < kPlayerSlotCount && !(services_.savingForbidden && services_.savingForbidden())) return SaveClick(slot);
    return 0;
  }
  // Fly up to the picture.
  const std::string name = slot == 0 ? "TW_PICTURE_savegame_01" : "TW_PICTURE_SAVEGAME_" + Number(slot + 1, 2);
  const int32_t subMesh = Scene().SubMeshes().IndexOf(name);
  if (subMesh >= 0) FocusOnSubMesh(subMesh, {0.0f, 0.0f, 20.0f});
  previewedSlot_ = slot;
  preview_ = true;
  slots_.LoadPreviewPicture(slot);
  return 0;
}

// Slots from kPlayerSlotCount up are kept by the game, so the player cannot save there. Saving
// also needs a free visit and a finished flight to a picture. The const_cast is there because
// Camera is not const; the camera is only read.
bool SavedGamesRoom::SaveEnabled(int32_t slot) const {
  InnerCamera* camera = const_cast<SavedGamesRoom*>(this)->Camera();
  const float focus = camera != nullptr ? camera->progress : 0.0f;
  const int32_t mode = services_.entryMode ? services_.entryMode() : kTempleVisitFree;
  return !(services_.savingForbidden && services_.savingForbidden()) && slot < kPlayerSlotCount &&
         mode == kTempleVisitFree && focus == 1.0f && preview_;
}

// Unlike saving, this does not look at the entry mode, so saves can also be loaded or deleted on a
// visit made for the saved games.
bool SavedGamesRoom::LoadOrDeleteEnabled(int32_t slot) const {
  InnerCamera* camera = const_cast<SavedGamesRoom*>(this)->Camera();
  const float focus = camera != nullptr ? camera->progress : 0.0f;
  return slots_.HasSlot(static_cast<uint32_t>(slot)) && focus == 1.0f && preview_;
}

int32_t SavedGamesRoom::SaveClick(int32_t slot) {
  if (BoxUp()) return 0;
  slots_.EnsureProfileFolders();
  // The slot is selected before any question is asked, because the callbacks act on the selected
  // slot and do not receive its number here.
  slots_.SelectSlot(slot);
  const auto name = [this]() {
    if (!services_.askName) return;
    services_.askName([this](const std::u16string& typed) {
      // Cuts the typed name to the length a slot's description may have.
      slots_.SetPendingDescription(typed.substr(0, kSlotTextUnits));
      slots_.SaveSelectedSlot();
      // The new save must be listed before the scroll text is rebuilt from the list.
      slots_.ListSlots();
      BuildScrollText(ScrollClose());
    });
  };
  // Runs before the question and the name box, so it has already happened even if the player then
  // declines.
  slots_.PrepareSave();
  if (ListedRecord(slot) != nullptr && services_.ask) {
    // The name step is captured by value, since the answer may come after SaveClick has returned
    // and its locals are gone.
    services_.ask(kOverwriteAskText, [name](bool yes) {
      if (yes) name();
    });
  } else {
    name();
  }
  return 0;
}

int32_t SavedGamesRoom::LoadClick(int32_t slot) {
  if (BoxUp()) return 0;
  slots_.SelectSlot(slot);
  if (ListedRecord(slot) != nullptr && services_.ask)
    services_.ask(kLoadAskText, [this, slot](bool yes) {
      if (!yes) return;
      // The two land slots go through their own loader, which takes the slot number; the others
      // use the slot selected above.
      if (slot == kPreviousLandSlot || slot == kNextLandSlot) slots_.LoadLandTransitionSlot(slot);
      else slots_.LoadSelectedSlot();
    });
  return 0;
}

int32_t SavedGamesRoom::DeleteClick(int32_t slot) {
  if (BoxUp()) return 0;
  slots_.SelectSlot(slot);
  // With no listed save, or no way to ask, nothing is deleted.
  if (ListedRecord(slot) != nullptr && services_.ask)
    services_.ask(kDeleteAskText, [this](bool yes) {
      if (!yes) return;
      slots_.DeleteSelectedSlot();
      // Once relisted, ListedRecord finds nothing for this slot and its picture goes back to the
      // empty frame.
      slots_.ListSlots();
      BuildScrollText(ScrollClose());
    });
  return 0;
}

SavedGamesCaption SavedGamesRoom::Caption() {
  SavedGamesCaption caption;
  // The clamp keeps the alpha within a byte: a focus of 0.5 gives 127 and 1 gives 255. With the
  // scroll in focus, preview_ is false and no caption is made.
  const float focus = std::clamp(Focus(), 0.0f, 1.0f);
  if (focus == 0.0f || !preview_) return caption;
  caption.alpha = static_cast<uint8_t>(focus * 255.0f);
  caption.textSize = GetTempleTextHeight(services_.asianLanguage && services_.asianLanguage());
  // A listed save shows its date and name. An empty player slot matches neither branch, so its
  // caption is not marked as shown.
  if (const SaveSlotInfo* record = ListedRecord(previewedSlot_)) {
    caption.title = record->Date();
    caption.body = record->Name();
    caption.shown = true;
  } else if (previewedSlot_ >= kPlayerSlotCount) {
    // An empty slot the game keeps itself names what it would hold here.
    const int32_t number = SlotDescriptionText(previewedSlot_);
    const std::u16string text = services_.text ? services_.text(number) : std::u16string();
    caption.body = FormatSlotText(text, static_cast<double>(slots_.Land()));
    caption.shown = true;
  }
  return caption;
}

// Names of up to 15 units stay whole. Keeping 16 is enough to see that a name is longer; it then
// becomes its first 13 units and three dots, 16 in all.
std::u16string SavedGamesRoom::ToolTipName(const std::u16string& name) {
  const std::u16string kept = name.substr(0, 16);
  if (kept.size() > 15) return kept.substr(0, 13) + u"...";
  return kept;
}

void SavedGamesRoom::BuildScrollText(bool close) {
  const auto text = [this](int32_t n) { return services_.text ? services_.text(n) : std::u16string(); };
  std::u16string out;
  BeginScrollText(out);
  out += text(kHeadingText);
  AddScrollLineBreak(out);
  const double seconds = services_.playSeconds ? services_.playSeconds() : 0.0;
  // A negative time counts as 0. For 3725 seconds the numbers below are 1, 2 and 5: hours, minutes
  // and seconds.
  const auto total = static_cast<int32_t>(std::max(0.0, seconds));
  out += FormatNumbers(text(kPlayTimeText), {total / 3600, total / 60 % 60, total % 60});
  AddScrollLineBreak(out);
  out += FormatNumbers(text(kSavesText), {slots_.RoomSaveCount()});
  AddScrollLineBreak(out);
  out += FormatNumbers(text(kLoadsText), {slots_.RoomLoadCount()});
  AddScrollLineBreak(out);
  for (const SaveGameRoom::ListedSlot& s : slots_.Slots()) {
    AddScrollLineBreak(out);
    out += s.info.Date();
    AddScrollLineBreak(out);
    // A save without a name gets a stock text, so its entry still fills two lines.
    out += s.info.name[0] != 0 ? s.info.Name() : text(kNoNameText);
    AddScrollLineBreak(out);
  }
  AddScrollLineBreak(out);
  EndScrollText(out);
  // The text is kept in the room rather than in a local, and the page is drawn from that copy.
  scrollText_ = std::move(out);
  // Close up the text is drawn in 3-D on the scroll's face.
  TempleScrollFace face;
  // The face is looked up in close-up only. If it cannot be found, a null face is passed and the
  // text goes onto the flat page as usual.
  const bool onFace = close && ScrollFace(Scene().SubMeshes().IndexOf("TW_Scroll_Savegame"), &face);
  scrollPage_.Render(Shared().scrollBackground, *font_, scrollText_, onFace ? &face : nullptr);
}
