/*
 * Picks a start-up video's path and plays it to its end on the calling thread, polling for a skip
 * key and for the window's close request. The logo player decodes two stills and lets a
 * SmoothFloat drive their opacity; the pre-intro player decodes frame by frame against the game's
 * ticks. Both tell NotifyVideo how many frames were shown, 0 when the file did not open. After a
 * successful open both also clear the input and set the game's float mode again before they
 * return.
 */
#include "game/boot/introvideos.h"

#include <cstdio>

#include "game/boot/bootstage.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/renderlink.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/smoothfloat.h"
#include "platform/win/file.h"
#include "platform/win/scancodes.h"
#include "tw3dlib/video/twvideo.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace {

// Together the two values cap the wait for one frame at 50000 x 0.5 ms = 25 s of sleep, so a tick
// source that stands still slows the video but cannot hang it.
constexpr int kPreIntroWaitPolls = 50000;
constexpr int32_t kPreIntroPollMicroseconds = 500;

bool FileExists(const char* path) {
  std::uint32_t attributes = 0;
  return platform::FileGetAttributes(path, &attributes);
}

// The milliseconds since `*last`, at least 1 so that a stopped clock can
// never hold a fade for good.
uint32_t FrameMilliseconds(uint32_t* last) {
  const uint32_t now = GameTickNow();
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFFB to 5 gives 10
  // ms.
  uint32_t ms = now - *last;
  *last = now;
  return ms == 0 ? 1 : ms;
}

void DrawVideoFrame(TWVideo& video, uint32_t colour) {
  RenderBeginFrame();
  video.Draw(colour, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  RenderEndFrame();
  TWWin::Screen().Flip(true);
}

void DrawEmptyFramePair() {
  RenderBeginFrame();
  RenderEndFrame();
}

void HideCursor() { TWWin::Mouse().SetCursorMode(nullptr, 1, false); }

// One still of the logo: fade in over 0.7 s, hold until 2.0 over 1.7 s, fade
// out over 1.1 s. A skip request jumps to the fade-out, or ends the fade-out.
void ShowLogoStill(TWVideo& video, const char* path, int frame) {
  // Drops a key or click left over from before, which would otherwise skip this still at once. The
  // decode loop only moves forward, so the second still continues from the first.
  ResetStartInput();
  while (video.FramesShown() < frame && video.FramesShown() < video.FrameCount()) video.NextFrame();
  DrawEmptyFramePair();
  SmoothFloat brightness;
  brightness.Reset(0.0f);
  brightness.SetTarget(1.0f, 0.0f, 0.7f);
  HideCursor();
  // 0 fades in, 1 holds, 2 fades out, 3 ends the loop.
  int phase = 0;
  uint32_t last = GameTickNow();
  while (phase < 3 && !TWWin::CloseRequested()) {
    NotifyVideoFrame(path, frame);
    brightness.Update(static_cast<float>(FrameMilliseconds(&last)) * 0.001f);
    if (IsSkipRequested()) {
      if (phase < 2) {
        brightness.Reset(1.0f);
        // Set to 1 and not 2, because the step at the loop's end both raises the phase to 2 and
        // sets the fade-out's target.
        phase = 1;
        // Without this the same key press would be seen again in phase 2 and cut the fade-out
        // short.
        ResetStartInput();
      } else {
        brightness.Reset(0.0f);
        phase = 3;
      }
    }
    const auto alpha = static_cast<uint32_t>(LogoAlpha(brightness.value));
    DrawVideoFrame(video, alpha << 24 | 0x00FFFFFFu);
    if (phase < 3 && brightness.elapsed >= brightness.duration) {
      ++phase;
      // LogoAlpha stops at 255, so the climb from 1.0 to 2.0 shows as a steady picture. The
      // fade-out then starts from 2.0 and darkens only once the value is below 1.0.
      if (phase == 1) brightness.SetTarget(2.0f, 0.0f, 1.7f);
      if (phase == 2) brightness.SetTarget(0.0f, 0.0f, 1.1f);
    }
  }
}

}  // namespace

std::string ChooseStartVideo(bool discFound, char drive, const char* discName, const char* dataPath) {
  if (discFound) {
    char onDisc[64];
    std::snprintf(onDisc, sizeof onDisc, "%c:\\%s", drive, discName);
    if (FileExists(onDisc)) return onDisc;
  }
  return FileExists(dataPath) ? dataPath : "";
}

int32_t LogoAlpha(float value) {
  const float scaled = value * 255.0f;
  // Written as a negation so that a NaN also gives 0 and never reaches the cast. 0.5 gives 127.5
  // and so 127; 2.0 gives 510 and so 255.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<int32_t>(scaled);
}

void ResetStartInput() {
  TWWin::Keyboard().ClearState();
  // The last key too: an Escape that skipped one video must not skip the next.
  TWWin::Keyboard().CurrentKey = 0;
  TWMouse& mouse = TWWin::Mouse();
  mouse.OnButtonEvent(TWMouseLeftUp);
  mouse.OnButtonEvent(TWMouseRightUp);
  mouse.OnButtonEvent(TWMouseMiddleUp);
  // Cleared last, so that nothing the three releases add to it remains.
  mouse.Events = 0;
}

int32_t PlayLogoVideoFile(const char* path) {
  TWVideo video;
  if (video.Open(path, 1, 0) != 1) {
    NotifyVideo(path, 0);
    return 0;
  }
  // Two stills, one after the other.
  for (int frame = 1; frame <= 2 && !TWWin::CloseRequested(); ++frame) ShowLogoStill(video, path, frame);
  const int32_t shown = video.FramesShown();
  video.Close();
  ResetStartInput();
  SetGameFloatMode();
  NotifyVideo(path, shown);
  return shown;
}

int32_t PlayPreIntroVideoFile(const char* path) {
  TWVideo video;
  if (video.Open(path, 1, 0) != 1) {
    NotifyVideo(path, 0);
    return 0;
  }
  // The trailer's music belongs to the audio services, which the game does
  // not create yet: the video plays silent.
  HideCursor();
  const uint32_t start = GameTickNow();
  const int32_t rate = video.FramesPerSecond() > 0 ? video.FramesPerSecond() : 25;
  while (video.FramesShown() < video.FrameCount() && !TWWin::CloseRequested()) {
    NotifyVideoFrame(path, video.FramesShown() + 1);
    // Counted from the start and not from the previous frame, so late frames do not add up: at 25
    // frames a second, frame 10 is due 400 ms after the start. The 64-bit product cannot overflow.
    const uint32_t due = start + static_cast<uint32_t>(static_cast<int64_t>(video.FramesShown()) * 1000 / rate);
    for (int poll = 0; poll < kPreIntroWaitPolls && static_cast<int32_t>(GameTickNow() - due) < 0; ++poll)
      PreciseSleep(kPreIntroPollMicroseconds);
    video.NextFrame();
    DrawVideoFrame(video, 0xFFFFFFFFu);
    if (TWWin::Keyboard().CurrentKey == platform::kScanEscape) break;
  }
  const int32_t shown = video.FramesShown();
  video.Close();
  SetGameFloatMode();
  ResetStartInput();
  NotifyVideo(path, shown);
  return shown;
}
