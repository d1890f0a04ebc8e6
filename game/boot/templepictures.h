// The save slots' pictures through the renderer: screen snapshots into the
// temporary picture and the temple's compressed picture files; and the
// challenge snapshots' pictures, the screen taken into the "Current"
// folder's large and small picture files at the snapshot's slot.
// Contract: main thread, with the screen open (without the renderer's
// device a load and a save answer false and nothing is written).
// Local-only.
#pragma once

#include <functional>
#include <string>

#include "game/temple/saveslotpictures.h"
#include "game/temple/templedata.h"

class RendererSavePictures final : public SavePictureSource {
 public:
  void TakeSnapshot(const std::string& temporaryPath) override;
  bool LoadPicture(const std::string& path, uint8_t* rgb) override;
  bool SavePicture(const uint8_t* rgb, const std::string& path) override;
};

// Only the pictures: a stored snapshot holds no script thing here and moves
// no alignment (both would be game state, which the drawn game alone may
// not change).
class ChallengeSnapshotPictures final : public SnapshotThingHolds {
 public:
  // The folder the pictures go to ("Current" of the profile in use).
  explicit ChallengeSnapshotPictures(std::function<std::string()> folder) : folder_(std::move(folder)) {}
  void Hold(int32_t /*handle*/) override {}
  void Release(int32_t /*handle*/) override {}
  // Slot s: the upper (even) or lower (odd) half of large file s / 2 and
  // place s mod 8 of small file s / 8.
  void TakePicture(int32_t slot) override;
  void ApplyAlignment(float /*alignment*/, int32_t /*sourceId*/) override {}

 private:
  std::function<std::string()> folder_;
};
