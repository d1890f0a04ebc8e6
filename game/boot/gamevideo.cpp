// The in-game video: GGame's video members and the engine's frames.
#include "game/boot/gamevideo.h"

#include <algorithm>
#include <cstdlib>

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/loadingscreen.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/video/twvideo.h"
#include "game/core/kernel/systems/widescreen.h"

namespace {

// The engine's video as the game's frames.
class EngineVideoFrames final : public GameVideoFrames {
 public:
  bool Open(const char* path) { return video_.Open(path, 1, 0) == 1; }
  int FrameCount() const override { return video_.FrameCount(); }
  int FramesPerSecond() const override { return video_.FramesPerSecond(); }
  int CurrentFrame() const override { return video_.FramesShown(); }
  void NextFrame() override {
    TWVideo::Lock();
    video_.NextFrame();
    TWVideo::Unlock();
  }
  void Draw(uint32_t colour, float y, float width, float height) override {
    video_.Draw(colour, 0.0f, y, width, height, 0, 0);
  }

 private:
  TWVideo video_;
};

std::unique_ptr<GameVideoFrames> OpenEngineVideo(const char* path) {
  auto frames = std::make_unique<EngineVideoFrames>();
  if (!frames->Open(path)) return nullptr;
  return frames;
}

GameVideoOpener g_opener = &OpenEngineVideo;

}  // namespace

void SetGameVideoOpener(GameVideoOpener opener) { g_opener = opener != nullptr ? opener : &OpenEngineVideo; }

std::unique_ptr<GameVideoFrames> OpenGameVideoFrames(const char* path) { return g_opener(path); }

int32_t VideoBandHeight(int32_t screenWidth, int32_t screenHeight) {
  const auto band = static_cast<int32_t>(static_cast<float>(screenHeight) - static_cast<float>(screenWidth) * 0.5625f);
  return band / 2;
}

void InGameVideo::Step() {
  platform::CriticalSectionLock hold(lock);
  if (frames == nullptr || endSeen) return;
  const int current = frames->CurrentFrame();
  if (current > endFrame) {
    endSeen = true;
    return;
  }
  // The frame that is due by the video's own rate since it started.
  const uint32_t elapsed = GameTickNow() - startTick;
  const int64_t due = static_cast<int64_t>(elapsed) * std::max(frames->FramesPerSecond(), 1) / 1000;
  if (current >= due || current >= frames->FrameCount()) return;
  frames->NextFrame();
  ++delivered;
  // The video's music starts after its third frame (the game sound's, once
  // it exists: nothing plays yet).
  if (!musicStarted && frames->CurrentFrame() > 3) musicStarted = true;
}

// ---- GGame ----

bool GGame::OpenGameVideo(const char* name, int seconds) {
  platform::CriticalSectionLock hold(video.lock);
  video.delivered = 0;
  video.ended = 0;
  video.endSeen = false;
  video.frames = OpenGameVideoFrames(name);
  if (video.frames == nullptr) {
    DebugPrintf("The video %s could not be opened\n", name);
    return false;
  }
  video.endFrame = video.frames->FrameCount();
  video.lastAllowedFrame = video.frames->FrameCount() - seconds * video.frames->FramesPerSecond();
  video.startTick = GameTickNow();
  // The frames that are ready at once.
  for (int i = 0; i < 10 && video.frames->CurrentFrame() < video.frames->FrameCount(); ++i) {
    const int before = video.delivered;
    video.Step();
    if (video.delivered == before) break;
  }
  return true;
}

void GGame::PlayGameVideo(const char* name, const char* soundBank) {
  CloseTipsVideo();
  StopGameVideo(true);
  {
    platform::CriticalSectionLock hold(video.lock);
    video.blend = 1.0f;
  }
  // The game waits while the video shows; the sound bank is the video's
  // (registered by the game sound, which does not exist yet).
  video.pausedBefore = state_.IsPaused();
  SetPaused(true);
  video.soundBank = soundBank != nullptr ? soundBank : "";
  if (!OpenGameVideo(name, InGameVideo::kLastSeconds)) {
    // A missing video shows nothing, and the game goes on as it was.
    SetPaused(video.pausedBefore);
    return;
  }
  video.playing = true;
  if (videoTimerEnabled)
    video.timer.Start("GameVideo", InGameVideo::kTimerPeriodMs, [this] { video.Step(); });
  video.widescreenBefore = state_.Context().Widescreen().FullyOn();
}

void GGame::StopGameVideo(bool lock) {
  // Never from the timer's own thread. The timer is stopped here only when
  // this call takes the lock itself: a caller that holds it stops the timer
  // once it has let it go (the timer's step may be waiting for the lock).
  if (lock) video.lock.Enter();
  if (video.frames != nullptr) {
    video.frames.reset();
    ++video.ended;
  }
  video.playing = false;
  video.musicStarted = false;
  video.endSeen = false;
  if (lock) {
    video.lock.Leave();
    video.timer.Stop();
  }
}

void GGame::RestoreAfterVideo() {
  if (state_.IsPaused() != video.pausedBefore) SetPaused(video.pausedBefore);
  // The help system's widescreen goes back with the help system (not built).
  video.ended = 0;
  video.playing = false;
}

void GGame::SkipVideo() {
  // (No falling sequence runs: the creature's mind is not built.)
  {
    platform::CriticalSectionLock hold(video.lock);
    if (video.frames == nullptr) return;
    const int current = video.frames->CurrentFrame();
    if (current <= video.lastAllowedFrame) {
      video.lastAllowedFrame = current;
      video.endFrame = std::min(current + InGameVideo::kSkipFrames, video.frames->FrameCount());
      // The game runs again under the fading video.
      if (state_.IsPaused() != video.pausedBefore) SetPaused(video.pausedBefore);
      return;
    }
    StopGameVideo(false);
  }
  video.timer.Stop();
}

bool GGame::UpdateGameVideo() {
  const bool alone = UpdateGameVideoLocked();
  if (!video.playing && video.timer.Running()) video.timer.Stop();
  return alone;
}

bool GGame::UpdateGameVideoLocked() {
  platform::CriticalSectionLock hold(video.lock);
  if (video.endSeen) StopGameVideo(false);
  if (video.ended > 0) RestoreAfterVideo();
  if (video.frames == nullptr) return false;
  video.blend = 1.0f;
  const int current = video.frames->CurrentFrame();
  if (current >= video.endFrame) {
    video.blend = 0.0f;
    StopGameVideo(false);
    RestoreAfterVideo();
    return false;
  }
  if (current > video.lastAllowedFrame) {
    if (state_.IsPaused() != video.pausedBefore) SetPaused(video.pausedBefore);
    const int window = std::abs(video.endFrame - video.lastAllowedFrame) + 1;
    video.blend = 1.0f - static_cast<float>(current - video.lastAllowedFrame) / static_cast<float>(window);
  }
  if (video.blend >= 1.0f && videoTimerEnabled) {
    // At full blend the frame waits for the timer's next frame.
    const int before = video.delivered;
    for (int i = 0; i < 1000 && video.delivered == before && video.frames != nullptr; ++i) {
      video.lock.Leave();
      PreciseSleep(500);
      video.lock.Enter();
      video.Step();
    }
  }
  return video.frames != nullptr && video.blend >= 1.0f;
}

void GGame::DrawGameVideo(int32_t screenWidth, int32_t screenHeight) {
  platform::CriticalSectionLock hold(video.lock);
  if (video.frames == nullptr) return;
  const int32_t band = VideoBandHeight(screenWidth, screenHeight);
  const auto alpha = static_cast<uint32_t>(255.0f * video.blend);
  video.frames->Draw(alpha << 24 | 0x00FFFFFFu, static_cast<float>(band), static_cast<float>(screenWidth),
                     static_cast<float>(screenHeight - 2 * band));
}
