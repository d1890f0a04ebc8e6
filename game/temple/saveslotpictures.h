// The save slots' pictures: one 256 x 256 picture sheet for every two
// slots' large pictures (256 x 128, slot 2i in the upper half, 2i+1 in the
// lower) and one for every eight slots' small ones (128 x 64: column
// n mod 2, row (n / 2) mod 4), in the profile's "Pictures" folder, with the
// temporary picture a snapshot fills (its large picture in the upper half,
// its small one at 0..127 x 128..191). The room shows every slot with the
// three small sheets. A sheet file of exactly 256 x 256 x 3 bytes (an old
// uncompressed picture) counts as absent.
//
// Contract: main thread; local-only. The renderer's side (snapshots and the
// compressed picture files) comes through SavePictureSource; without one a
// store is skipped.
#pragma once

#include <cstdint>
#include <string>

class PathCreator;

inline constexpr int32_t kSlotPictureSize = 256;
inline constexpr uint32_t kSlotPictureBytes = kSlotPictureSize * kSlotPictureSize * 3;

// The renderer's pictures: RGB, 3 bytes a pixel, rows top first.
class SavePictureSource {
 public:
  virtual ~SavePictureSource() = default;
  // The screen now into the temporary picture (both targets the one file,
  // large picture in the upper half, small picture in place 4).
  virtual void TakeSnapshot(const std::string& temporaryPath) = 0;
  // False when the file cannot be read as a picture.
  virtual bool LoadPicture(const std::string& path, uint8_t* rgb) = 0;
  virtual bool SavePicture(const uint8_t* rgb, const std::string& path) = 0;
};

std::string TemporaryPicturePath(const PathCreator& paths);
std::string LargeSheetPath(const PathCreator& paths, int32_t sheet);
std::string SmallSheetPath(const PathCreator& paths, int32_t sheet);

// The slot's cells as (left, top, right, bottom) pixels.
struct PictureCell {
  int32_t left, top, right, bottom;
};
PictureCell LargeCellOfSlot(int32_t slot);
PictureCell SmallCellOfSlot(int32_t slot);

// The slot's texture area: on its large sheet when it is the previewed
// slot, else on small sheet n / 8.
struct PictureArea {
  float left, top, right, bottom;
  bool large;
  int32_t sheet;
};
PictureArea GetSlotPicture(int32_t slot, int32_t previewedSlot);

// Copies the temporary picture into the slot's two cells and writes both
// sheets back (absent pictures are blank: every byte 0xFF). False when a
// sheet could not be written.
bool StoreSlotPictures(SavePictureSource& source, const PathCreator& paths, int32_t slot);

// The running game's challenge pictures ("screenshots_hires_0..10_map_0.raw"
// and "screenshots_lores_0..2_map_0.raw") from one folder to another,
// overwriting; false when any of the fourteen could not be copied (the
// others are copied still).
bool CopySnapshotPictures(const std::string& from, const std::string& to);
