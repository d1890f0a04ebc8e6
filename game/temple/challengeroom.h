// The challenge room (room 2): 21 picture frames, one for each challenge
// snapshot the scripts recorded, with a plain frame, a silver or gold
// frame and a start button each, and a scroll listing the challenges.
// Clicking a picture flies the camera to it (its title, elapsed time and
// progress then fade in over the screen's top); a second click once the
// camera is there, or its button, flashes the screen white, leaves the
// temple and plays the challenge again. Complete challenges cannot be
// restarted.
//
// Contract: main thread; local-only: the replay goes through the game
// (ChallengeRoomServices::replay, which starts the snapshot's script).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/temple/pictureroom.h"
#include "game/temple/templedata.h"
#include "game/temple/templescrollpage.h"

struct ChallengeRoomServices {
  std::function<const ChallengeSnapshotList*()> snapshots;
  std::function<bool()> skirmish;
  std::function<bool()> multiplayer;
  std::function<int32_t()> sessionValue;
  std::function<bool()> hubVisited;
  std::function<int32_t()> gameTurn;
  std::function<int32_t()> turnMs;
  std::function<bool()> helpSuppressed;
  std::function<std::u16string(int32_t text)> text;
  // Leaves the temple, then replays the snapshot (its script started with
  // its arguments, the camera moved to it).
  std::function<void()> leaveTemple;
  std::function<void(const ChallengeSnapshot& snapshot)> replay;
  std::function<void(int32_t sample, int32_t parameter)> play;
  std::function<uint32_t()> tickCount;
};

class ChallengeRoom : public PictureRoomBase {
 public:
  static constexpr int32_t kSlots = 21;
  static constexpr int32_t kExitSector = 7;
  static constexpr int32_t kTabKey = 15;

  ChallengeRoom(TempleRoomShared& shared, TempleFade& fade, ChallengeRoomServices services);

  bool IsReady() override;
  void Load() override;
  void Unload() override;
  void Tick(float seconds) override;
  bool HandleKey(int32_t key, int32_t modifiers) override;
  void Entered() override;
  void PreDraw() override;
  int32_t DrawScene() override;

  int32_t PictureClick(int32_t slot);
  int32_t Start(int32_t slot);
  bool PendingStart() const { return pendingStart_; }
  int32_t SelectedSlot() const { return selectedSlot_; }
  float Focus();
  // The overlay's two lines for the selected slot ("" without one).
  std::u16string TitleLine();
  std::u16string TimeLine();
  // The elapsed time of a snapshot as hours, minutes and seconds.
  static void Elapsed(const ChallengeSnapshot& s, int32_t gameTurn, int32_t turnMs, int32_t* h, int32_t* m, int32_t* sec);
  const std::u16string& ScrollText() const { return scrollText_; }
  void BuildScrollText(bool withSubMesh);
  // The scroll's page as last laid.
  const TempleScrollPage& ScrollPage() const { return scrollPage_; }
  // The font the page is laid with (null: the engine's).
  void SetScrollFont(TempleScrollFont* font) { font_ = font != nullptr ? font : &engineFont_; }

 private:
  const ChallengeSnapshot* Snapshot(int32_t slot) const;
  std::vector<ControlRow> ControlTable();

  TempleFade& fade_;
  ChallengeRoomServices services_;
  int32_t selectedSlot_ = -1;
  bool largePicture_ = false;
  bool pendingStart_ = false;
  ChallengeSnapshot chosen_{};
  bool buttonHover_ = false;
  bool zoomText_ = false;
  std::u16string scrollText_;
  TempleScrollPage scrollPage_;
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
};
