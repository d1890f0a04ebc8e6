// Storms: moving, growing and fading patches of weather. Each pushes the
// weather cells it covers towards its own template (weathergrid.h), carries
// one lightning flash record, and is drawn by the engine's weather display
// (clouds, ground stamp, flash stamp) from the fields below.
//
// Contract: game thread only. GAME STATE: storms are made, moved, finished
// and stepped by game code and the game turn only, so the list and its
// fields are alike on every machine. The drawing reads storms and never
// writes them (it works out the flash's intensities itself). The flash
// interval function is installed by the game state (it draws from the
// synchronized generator); the flash and snow hooks are local effects (thunder,
// the screen flash, the local snow map) and never feed game state. Storms are
// C++ heap objects owned by the list: the turn deletes them after they finish,
// DeleteAll deletes them all.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct WeatherCell;
class GameArchive;
class GameOSFile;

struct TW3DStormParams {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float innerRadius = 100.0f;  // full-strength radius once grown
  float outerRadius = 300.0f;  // radius of influence
  float fadeTime = 10.0f;      // seconds to grow in and to fade out
  float lifetime = 100.0f;     // seconds until the storm ends
  float intensity = 1.0f;
  int32_t cloudCount = 8;  // at most 16
  float darkness = 0.5f;
  float cloudHeight = 160.0f;                // also the rain and snow spawn height
  float fallSpeed = 1.0f;                    // rain and snow fall-speed factor
  float bigFlashInterval[2] = {0.0f, 0.0f};  // min, max seconds; max 0 = none
  float smallFlashInterval[2] = {0.0f, 0.0f};
  float spare = 1.2f;  // the climate's clouds keep their spread here
  // The cloud size the climate and the weather things give their clouds
  // (500); the drawing does not read it. The last of the block's 80 bytes.
  float size = 0.0f;
  // temperature, rain, snow, fourth value, wind x, wind z (last two unused)
  int8_t weatherTemplate[8] = {10, 100, 0, 100, 10, 0, 0, 0};

  static TW3DStormParams* Init(TW3DStormParams* block);
  static TW3DStormParams* InitAt(TW3DStormParams* block, const TW3DVector& position, float innerRadius,
                                 float outerRadius);
};

// A lightning flash: started by the storm's turn, ended 0.8 s later.
struct TW3DStormFlash {
  TW3DVector position{0.0f, 0.0f, 0.0f};
  float radius = 0.0f;  // kept with the flash; the drawing does not use it
  int32_t state = 0;    // 1 running, 0 done
  float time = 0.0f;
  float intensityA = 0.0f;  // kept 0: the drawing works them out per frame
  float intensityB = 0.0f;
  float scale = 1.0f;

  void Start(const TW3DVector& at, float flashRadius, float flashScale);
  void Advance(float dt);
};

class TW3DStorm {
 public:
  // Copies the parameters and pushes the storm on the head of the list.
  explicit TW3DStorm(const TW3DStormParams& params);
  // The load form: default parameters, move speed 0.
  TW3DStorm();
  TW3DStorm(const TW3DStorm&) = delete;
  TW3DStorm& operator=(const TW3DStorm&) = delete;
  // Unlinks the storm from the list.
  virtual ~TW3DStorm();

  // One game turn of dt seconds: age, fade, move, snow, flashes.
  virtual void UpdateTurn(float dt);
  // Adds this storm's influence at point p to the cell's bytes.
  virtual void AddInfluence(const TW3DVector& p, WeatherCell* cell) const;

  // A new plain storm, or null when memory is short.
  static TW3DStorm* Create(const TW3DStormParams& params);
  // Starts the ending (the turn deletes the storm two turns later).
  static void Finish(TW3DStorm* storm);
  // The storm when it is in the list and not ending, else null.
  static TW3DStorm* FindActive(TW3DStorm* storm);
  // Finishes every storm closer to (x, z) than distance + its inner radius.
  static void FinishNear(float x, float z, float distance);
  static void DeleteAll();
  // Every storm's turn in list order; ending storms count on and go after 2.
  static void UpdateAll(float dt);
  static TW3DStorm* Head();
  TW3DStorm* Next() const { return next_; }
  static int32_t Count();
  // A storm's place in the list (0 the head; -1 when not in it), and the
  // storm at a place (null outside the list): how saved things name storms.
  static int32_t PlaceOf(const TW3DStorm* storm);
  static TW3DStorm* At(int32_t place);

  // Saving (storm_save.cpp): every field, one by one, after a kind word (0,
  // a plain storm). ArchiveAll writes (or hashes) the count and the storms
  // in list order; a read deletes every storm, reads them back in the same
  // order and makes every weather cell stale. A record it cannot trust (a
  // count past what the file holds, an unknown kind) fails the file and
  // leaves no storm (false).
  void Archive(GameArchive& ar);
  static bool ArchiveAll(GameArchive& ar);
  // A parameter block alone, field by field (the weather things keep a copy).
  static void ArchiveParams(GameArchive& ar, TW3DStormParams& params);

  // (minimum, maximum) -> seconds; installed by the game state.
  using IntervalFunction = float (*)(float minimum, float maximum);
  using FlashHook = void (*)();
  using SnowHook = void (*)(const TW3DStorm& storm);
  static void SetRandomInterval(IntervalFunction fn);
  static IntervalFunction RandomInterval();
  static void SetSmallFlashHook(FlashHook hook);
  static void SetBigFlashHook(FlashHook hook);
  // LOCAL: told the place of every lightning strike (the game sound's
  // thunder); null for none.
  using StrikeHook = void (*)(const TW3DVector& at);
  static void SetStrikeHook(StrikeHook hook);
  static void SetSnowHook(SnowHook hook);

  TW3DStormParams params;
  float age = 0.0f;
  TW3DVector target{0.0f, 0.0f, 0.0f};
  float moveSpeed = 1.0f;  // world units per second
  uint8_t arrived = 1;
  TW3DStormFlash flash;
  int32_t endingCounter = 0;  // 0 living; 1.. ending
  float bigFlashCountdown = 0.0f;
  float smallFlashCountdown = 0.0f;
  TW3DVector current{0.0f, 0.0f, 0.0f};
  float currentInnerRadius = 0.0f;
  float currentOuterRadius = 0.0f;
  float currentIntensity = 0.0f;

 private:
  void Link();
  // Turns the list round (the loaded storms join the front one by one).
  static void ReverseList();
  TW3DStorm* next_ = nullptr;
};
