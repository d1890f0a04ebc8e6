/*
 * Builds the textures and materials that show the save slots from sheet files read through the
 * picture source, and picks the one that shows a given slot. Loading frees what was held before,
 * then Make turns each file into a 16-bit texture with a material over it. SlotPicture only looks
 * up what those loads left, so a slot drawn before them gets null.
 */
#include "game/temple/slotpicturetextures.h"

#include <vector>

#include "game/temple/saveslotpictures.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr int kPictureBlendMode = 5;

}  // namespace

SlotPictureTextures::Sheet SlotPictureTextures::Make(SavePictureSource& source, const std::string& path) {
  Sheet sheet;
  // An absent sheet is blank (every byte 0xFF), as a store would make it.
  std::vector<uint8_t> rgb(kSlotPictureBytes, 0xFF);
  if (!source.LoadPicture(path, rgb.data())) {
    rgb.assign(kSlotPictureBytes, 0xFF);
    // No sheet yet is no fault; a sheet on the disk that does not read is.
    if (platform::FileHandle file = platform::FileOpen(path.c_str(), platform::FileAccess::Read,
                                                       platform::FileCreation::OpenExisting)) {
      platform::FileClose(file);
      DebugPrintf("%s could not be read: its slots' pictures show blank\n", path.c_str());
    }
  }
  std::vector<uint16_t> pixels(static_cast<size_t>(kSlotPictureSize) * kSlotPictureSize);
  // Packs 8-bit channels into five bits each, the first highest: 200, 100, 50 become 25, 12, 6,
  // stored as 25990, and a blank 0xFF pixel becomes 0x7FFF.
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = &rgb[3 * i];
    pixels[i] = static_cast<uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
  }
  const std::uint32_t opaque = 1;
  sheet.texture = TW3DTexture::Create(pixels.data(), TW3DTexture::kRaw, 0, &opaque);
  if (sheet.texture != nullptr) sheet.material = TW3DMaterial::Create(kPictureBlendMode, sheet.texture);
  // A texture left without a material is freed too, so a sheet holds both or neither.
  if (sheet.material == nullptr) Free(sheet);
  return sheet;
}

void SlotPictureTextures::Free(Sheet& sheet) {
  TW3DMaterial::FreeWithTexture(sheet.material, sheet.texture);
  sheet = Sheet{};
}

void SlotPictureTextures::LoadSheets(SavePictureSource& source, const PathCreator& paths) {
  ReleaseSheets();
  for (int32_t i = 0; i < kSmallSheets; ++i) sheets_[i] = Make(source, SmallSheetPath(paths, i));
}

void SlotPictureTextures::ReleaseSheets() {
  for (Sheet& s : sheets_) Free(s);
}

void SlotPictureTextures::LoadPreview(SavePictureSource& source, const PathCreator& paths, int32_t slot) {
  ReleasePreview();
  if (slot < 0) return;
  // A large sheet holds two slots, so slots 6 and 7 both read sheet 3.
  preview_ = Make(source, LargeSheetPath(paths, slot / 2));
  previewSlot_ = preview_.material != nullptr ? slot : -1;
}

void SlotPictureTextures::ReleasePreview() {
  Free(preview_);
  previewSlot_ = -1;
}

TW3DMaterial* SlotPictureTextures::SlotPicture(int32_t slot, int32_t previewedSlot, float rect[4]) const {
  const PictureArea area = GetSlotPicture(slot, previewedSlot);
  // The rectangle is filled even when null is returned. A large area also needs the loaded preview
  // to be this very slot's.
  rect[0] = area.left, rect[1] = area.top, rect[2] = area.right, rect[3] = area.bottom;
  if (area.large) return slot == previewSlot_ ? preview_.material : nullptr;
  return area.sheet >= 0 && area.sheet < kSmallSheets ? sheets_[area.sheet].material : nullptr;
}
