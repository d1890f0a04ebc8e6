// The camera's side of a saved game: the game's record reaches the running
// camera, its zones and control word and the bookmarks through this link.
// With no camera running (a headless game) the record is written as none,
// and a saved camera record is read into a scratch camera and dropped.
// Contract: main (game) thread; one link, installed by the local game while
// it lives. LOCAL-ONLY: what it loads changes the view, never game state.
#pragma once

#include <cstdint>

#include "game/core/state/camerasave.h"

class PlayerCameraSaveLink final : public CameraSaveLink {
 public:
  bool HasCamera() override;
  bool ArchiveCameraRecord(GameArchive& ar) override;
  bool ArchiveCameraData(GameArchive& ar) override;
  bool ArchiveBookmarks(GameArchive& ar) override;
  bool ArchiveCameraSettings(GameArchive& ar) override;
  void AfterLoad() override;

 private:
  uint32_t loadedControlFlags_ = kFreshCameraControlFlags;
  bool haveControlFlags_ = false;
  float loadedFixedPitch_ = kFreshCameraFixedPitch;
  float loadedFixedHeight_ = kFreshCameraFixedHeight;
  bool haveSettings_ = false;
};
