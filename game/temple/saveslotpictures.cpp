/*
 * Works out where a slot's large and small pictures lie on the shared sheets, and moves pixels and
 * files to match. Storing a slot loads the temporary picture and both of the slot's sheets,
 * replaces one rectangle in each and writes the whole sheets back, so a snapshot must have filled
 * the temporary picture first. The pixel cells used for storing and the texture areas used for
 * showing follow one layout and must change together. The challenge pictures bypass the picture
 * source and are copied as plain files.
 */
#include "game/temple/saveslotpictures.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/temple/pathcreator.h"
#include "platform/win/file.h"

namespace {

std::string InPictures(const PathCreator& paths, const char* name) { return paths.GetPicturesDir() + "\\" + name; }

// The picture, or a blank one when it is absent (missing, unreadable, or
// an old uncompressed picture).
std::vector<uint8_t> LoadOrBlank(SavePictureSource& source, const std::string& path) {
  // Filled with 0xFF first, so the early returns below hand back a finished blank picture.
  std::vector<uint8_t> rgb(kSlotPictureBytes, 0xFF);
  platform::FileHandle file = platform::FileOpen(path.c_str(), platform::FileAccess::Read,
                                                 platform::FileCreation::OpenExisting);
  if (file == nullptr) return rgb;
  uint64_t size = 0;
  const bool sized = platform::FileGetSize(file, &size);
  platform::FileClose(file);
  if (!sized || size == kSlotPictureBytes) return rgb;
  // A failed load may have written part of the buffer, so the whole of it is blanked again.
  if (!source.LoadPicture(path, rgb.data())) rgb.assign(kSlotPictureBytes, 0xFF);
  return rgb;
}

void CopyRect(const std::vector<uint8_t>& from, int32_t fromX, int32_t fromY, std::vector<uint8_t>& to,
              const PictureCell& cell) {
  const int32_t width = cell.right - cell.left;
  // For slot 3's small picture the first row goes from byte (128 * 256 + 0) * 3 = 98304 to byte
  // (64 * 256 + 128) * 3 = 49536.
  for (int32_t y = 0; y < cell.bottom - cell.top; ++y)
    std::memcpy(&to[static_cast<size_t>(((cell.top + y) * kSlotPictureSize + cell.left) * 3)],
                &from[static_cast<size_t>(((fromY + y) * kSlotPictureSize + fromX) * 3)],
                static_cast<size_t>(width * 3));
}

// The source is read whole before the target is created, so an unreadable source leaves an
// existing target as it was.
bool CopyFile(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(from.c_str(), 64u << 20, &bytes)) return false;
  platform::FileHandle out = platform::FileOpen(to.c_str(), platform::FileAccess::ReadWrite,
                                                platform::FileCreation::CreateAlways);
  if (out == nullptr) return false;
  uint32_t done = 0;
  const bool ok = bytes.empty() || (platform::FileWrite(out, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) &&
                                    done == bytes.size());
  return platform::FileClose(out) && ok;
}

}  // namespace

std::string TemporaryPicturePath(const PathCreator& paths) {
  return InPictures(paths, "save_game_picture_temporary.raw");
}

std::string LargeSheetPath(const PathCreator& paths, int32_t sheet) {
  char name[64];
  std::snprintf(name, sizeof name, "save_game_picture_hires_%i.raw", sheet);
  return InPictures(paths, name);
}

std::string SmallSheetPath(const PathCreator& paths, int32_t sheet) {
  char name[64];
  std::snprintf(name, sizeof name, "save_game_picture_lores_%i.raw", sheet);
  return InPictures(paths, name);
}

PictureCell LargeCellOfSlot(int32_t slot) {
  const int32_t top = 128 * (slot % 2);
  return {0, top, 256, top + 128};
}

// Slot 13 is in column 1 and row (13 / 2) % 4 = 2, which gives {128, 128, 256, 192}.
PictureCell SmallCellOfSlot(int32_t slot) {
  const int32_t left = 128 * (slot % 2);
  const int32_t top = 64 * ((slot / 2) % 4);
  return {left, top, left + 128, top + 64};
}

PictureArea GetSlotPicture(int32_t slot, int32_t previewedSlot) {
  if (slot == previewedSlot) {
    const float top = 0.5f * static_cast<float>(slot % 2);
    return {0.0f, top, 1.0f, top + 0.5f, true, slot / 2};
  }
  // The small cell divided by 256: slot 13 gives 0.5, 0.5, 1.0, 0.75 on sheet 1.
  const float left = 0.5f * static_cast<float>(slot % 2);
  const float top = 0.25f * static_cast<float>((slot / 2) % 4);
  return {left, top, left + 0.5f, top + 0.25f, false, slot / 8};
}

bool StoreSlotPictures(SavePictureSource& source, const PathCreator& paths, int32_t slot) {
  const std::string large = LargeSheetPath(paths, slot / 2);
  const std::string small = SmallSheetPath(paths, slot / 8);
  const std::vector<uint8_t> temporary = LoadOrBlank(source, TemporaryPicturePath(paths));
  // The sheets are loaded before the copy because they also hold the neighbouring slots' pictures,
  // which must survive the write.
  std::vector<uint8_t> smallSheet = LoadOrBlank(source, small);
  std::vector<uint8_t> largeSheet = LoadOrBlank(source, large);
  CopyRect(temporary, 0, 0, largeSheet, LargeCellOfSlot(slot));
  CopyRect(temporary, 0, 128, smallSheet, SmallCellOfSlot(slot));
  // Both writes run before their results are joined, so a failed large sheet does not keep the
  // small one from being written.
  const bool wroteLarge = source.SavePicture(largeSheet.data(), large);
  const bool wroteSmall = source.SavePicture(smallSheet.data(), small);
  return wroteLarge && wroteSmall;
}

bool CopySnapshotPictures(const std::string& from, const std::string& to) {
  bool all = true;
  char name[64];
  for (int32_t i = 0; i <= 10; ++i) {
    std::snprintf(name, sizeof name, "\\screenshots_hires_%i_map_0.raw", i);
    // The copy stands before "&& all"; the other way round, the first failure would skip the
    // remaining files.
    all = CopyFile(from + name, to + name) && all;
  }
  for (int32_t i = 0; i <= 2; ++i) {
    std::snprintf(name, sizeof name, "\\screenshots_lores_%i_map_0.raw", i);
    all = CopyFile(from + name, to + name) && all;
  }
  return all;
}
