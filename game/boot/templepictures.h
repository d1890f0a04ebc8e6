// The save slots' pictures through the renderer: screen snapshots into the
// temporary picture and the temple's compressed picture files.
// Contract: main thread, with the screen open (without the renderer's
// device a load and a save answer false and nothing is written).
// Local-only.
#pragma once

#include "game/temple/saveslotpictures.h"

class RendererSavePictures final : public SavePictureSource {
 public:
  void TakeSnapshot(const std::string& temporaryPath) override;
  bool LoadPicture(const std::string& path, uint8_t* rgb) override;
  bool SavePicture(const uint8_t* rgb, const std::string& path) override;
};
