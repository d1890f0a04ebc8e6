// The in-game video: a cut-scene over the game. Playing one pauses the game
// and lets the help system go widescreen; a 16 ms timer steps its frames on
// a thread of its own; the frame draws it letter-boxed to 16:9 and, after a
// skip, fades it out over its last 48 frames before the game goes on as it
// was.
// Contract: the video is opened, drawn, stopped and restored on the main
// thread; the timer's thread only steps frames, under the video lock (which
// every access to the record takes). The frames' owner is the record.
// LOCAL-ONLY: a video shows this machine's screen; the pause it takes is the
// single-player pause (a networked game pauses for nobody).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/threads.h"
#include "platform/win/timer.h"

// What a video gives the game: its frames, stepped and drawn.
class GameVideoFrames {
 public:
  virtual ~GameVideoFrames() = default;
  virtual int FrameCount() const = 0;
  virtual int FramesPerSecond() const = 0;
  // Frames shown so far.
  virtual int CurrentFrame() const = 0;
  virtual void NextFrame() = 0;
  // Full width at (0, y), `height` high, modulated by the colour.
  virtual void Draw(uint32_t colour, float y, float width, float height) = 0;
};

// Opens a video file (a game path) for the game; null when it cannot be
// opened. The default plays through the engine's video (TWVideo); tests put
// their own.
using GameVideoOpener = std::unique_ptr<GameVideoFrames> (*)(const char* path);
void SetGameVideoOpener(GameVideoOpener opener);
std::unique_ptr<GameVideoFrames> OpenGameVideoFrames(const char* path);

// The game's video record (GGame::video).
struct InGameVideo {
  // The step from a frame of the timer (16 ms, on its thread).
  static constexpr uint32_t kTimerPeriodMs = 16;
  // A skip fades the video out over this many frames.
  static constexpr int kSkipFrames = 48;
  // Seconds before the end from which a video may not be skipped into.
  static constexpr int kLastSeconds = 5;

  platform::CriticalSection lock;
  platform::PeriodicTimer timer;
  std::unique_ptr<GameVideoFrames> frames;
  int lastAllowedFrame = 0;
  int endFrame = 0;
  float blend = 0.0f;
  // Frames the step delivered; videos ended (StopGameVideo) and not yet
  // restored after.
  int delivered = 0;
  int ended = 0;
  bool playing = false;
  bool musicStarted = false;
  // The step saw the end: the frame stops the video (never its own thread).
  bool endSeen = false;
  uint32_t startTick = 0;
  // What the game was before the video, given back after it.
  bool pausedBefore = false;
  bool widescreenBefore = false;
  std::string soundBank;
  // The step itself (the timer calls it; tests may too): advances to the
  // next frame that is due. Takes the lock.
  void Step();
};

// The letter-box bands of a 16:9 picture on a screen: each band's height.
int32_t VideoBandHeight(int32_t screenWidth, int32_t screenHeight);
