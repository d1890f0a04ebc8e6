// The save slots' pictures as the saved-games room draws them: the three
// small-sheet textures (eight slots each) and the previewed slot's large
// sheet, each with its material (blend mode 5), made from the sheet files
// through the renderer's picture source; and which material and texture
// rectangle shows a slot.
//
// Contract: main thread; local-only. Owns its textures and materials; the
// picture source is the caller's and is only read during the loads.
#pragma once

#include <cstdint>
#include <string>

class PathCreator;
class SavePictureSource;
struct TW3DMaterial;
struct TW3DTexture;

class SlotPictureTextures {
 public:
  static constexpr int32_t kSmallSheets = 3;

  SlotPictureTextures() = default;
  ~SlotPictureTextures() { Release(); }
  SlotPictureTextures(const SlotPictureTextures&) = delete;
  SlotPictureTextures& operator=(const SlotPictureTextures&) = delete;

  // The three small sheets (an absent or unreadable sheet draws blank).
  void LoadSheets(SavePictureSource& source, const PathCreator& paths);
  // The small sheets' textures released (the preview stays).
  void ReleaseSheets();
  // The slot's large sheet as the preview, in place of the last one.
  void LoadPreview(SavePictureSource& source, const PathCreator& paths, int32_t slot);
  void ReleasePreview();
  void Release() {
    ReleaseSheets();
    ReleasePreview();
  }

  // The material showing slot `slot` and its rectangle (left, top, right,
  // bottom): the preview's large-sheet half when it is the previewed slot,
  // else its cell of small sheet slot / 8. Null while that sheet is not made.
  TW3DMaterial* SlotPicture(int32_t slot, int32_t previewedSlot, float rect[4]) const;
  bool SheetsLoaded() const { return sheets_[0].material != nullptr; }
  int32_t PreviewSlot() const { return previewSlot_; }

 private:
  struct Sheet {
    TW3DTexture* texture = nullptr;
    TW3DMaterial* material = nullptr;
  };
  static Sheet Make(SavePictureSource& source, const std::string& path);
  static void Free(Sheet& sheet);

  Sheet sheets_[kSmallSheets];
  Sheet preview_;
  int32_t previewSlot_ = -1;
};
