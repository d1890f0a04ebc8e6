// The configuration run: a fixed, scripted measurement session started by
// the CONFIG line of the start-up commands. Every game turn it writes the
// frame rate (when it changed) into "Config<detail level>.txt"; at fixed
// turns it points the camera, casts a spell, makes the local creature and
// at turn 1200 asks the game to quit.
//
// Contract: main thread, once a turn before the turn runs. Local-only: the
// log, the frame rate and the camera are this machine's; the scripted
// steps reach the game through the caller (the local game object), which is
// a single-player measurement session. The object owns its log file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tw3dlib/maths/vector.h"

class CameraModeNew3;

class ConfigurationRun {
 public:
  ConfigurationRun() = default;
  ConfigurationRun(const ConfigurationRun&) = delete;
  ConfigurationRun& operator=(const ConfigurationRun&) = delete;
  ~ConfigurationRun() { Close(); }

  // The log's name for a detail level.
  static std::string LogName(int32_t detailLevel);
  // Opens the log in `folder` (created or truncated) and writes its head:
  // "<time>: Detail:<level>\n" and the processor report, or
  // "\nWindows/DDraw stuff not available" without one. False when the log
  // could not be made: nothing is written, the steps run all the same.
  bool Start(int32_t detailLevel, const char* timeText, const char* report, const std::string& folder);
  void Close();
  bool LogOpen() const { return file_ != nullptr; }
  // The run's own camera mode, pushed on the game's camera when the run
  // starts (the camera owns it; null without a camera).
  void SetCameraMode(CameraModeNew3* mode) { cameraMode_ = mode; }
  CameraModeNew3* CameraMode() const { return cameraMode_; }

  // The frame rate from the game clock: the first call stores the start;
  // after more than 999 clock units the rate becomes frames x 1000 / units.
  int32_t FrameRate(int32_t clockValue, int32_t frameCount);

  struct TurnInput {
    int32_t gameTurn = 0;
    int32_t clockValue = 0;
    int32_t frameCount = 0;
    int32_t objectCount = 0;
    const char* cameraMode = "";
    float groundHeight = 0.0f;  // at the reference point
  };
  struct Actions {
    TW3DVector eye{0.0f, 0.0f, 0.0f};    // the camera jumps here ...
    TW3DVector focus{0.0f, 0.0f, 0.0f};  // ... looking here
    bool castShield = false;             // spell 19 at `at` with 45.0 and 10.0
    bool createCreature = false;         // the local creature at `at`, stage 13
    bool quit = false;
    TW3DVector at{0.0f, 0.0f, 0.0f};
  };
  static constexpr float kReferenceX = 2193.0f;
  static constexpr float kReferenceZ = 2359.0f;
  static constexpr int32_t kQuitTurn = 1200;
  // One turn's step.
  Actions Turn(const TurnInput& in);

 private:
  void Write(const char* text);
  std::FILE* file_ = nullptr;
  CameraModeNew3* cameraMode_ = nullptr;
  int32_t lastWrittenRate_ = -1;
  int32_t measuredClock_ = -1;
  int32_t measuredFrames_ = 0;
  int32_t rate_ = 0;
  bool targetsSet_ = false;
  TW3DVector eyeTarget_{0.0f, 0.0f, 0.0f};
  TW3DVector focusTarget_{0.0f, 0.0f, 0.0f};
};
