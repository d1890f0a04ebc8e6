// Splash particles: short-lived sprites on the water, made by the land
// features and by swimming bodies, aged by the frame time, drifting with the
// wind when asked, growing to their size and fading out by age 700.
// Contract: main thread, inside the renderer's frame. One fixed table of
// 1024 records; creation never allocates and gives up when the table is
// full. Local-only: splashes are visuals and never feed game state.
#pragma once

#include <cstdint>

struct TW3DSprite;

struct SplashParticle {
  static constexpr int32_t kLife = 700;
  float x = 0, y = 0, z = 0;
  int32_t flags = 0;  // bit 0: in use
  int32_t age = 0;
  float growth = 0;  // the size reached at age 700
  int32_t drift = 0;  // non-zero: moves with the wind
  float angle = 0;
  float widthFactor = 1, heightFactor = 1;
  float rate = 1;  // age units per millisecond
  int32_t texture = 0;  // sprite frame (low 6 bits)
  uint32_t colour = 0xFFFFFFFFu;  // ARGB; its alpha is the starting alpha

  // Ages the record by the frame and fills the sprite; false (and the record
  // freed) once it is 700 or older, when nothing is to be drawn.
  bool Update(int32_t frameMs, float driftFactor, const float wind[3], TW3DSprite* sprite);
};

class SplashTable {
 public:
  static constexpr int32_t kCount = 1024;
  // The first free record, marked in use with age 0; null when all are in use.
  SplashParticle* Create(float x, float y, float z, float growth, float angle, float rate, int32_t texture,
                         uint32_t colour, int32_t drift);
  // Every record in use: aged and drawn (through `draw`, the engine's sprite
  // drawing when null). Drift factor: frame time x 1/82.5.
  void UpdateAll(int32_t frameMs, const float wind[3], void (*draw)(TW3DSprite* sprite));
  int32_t Live() const { return live_; }
  void Clear();
  const SplashParticle& At(int32_t i) const { return records_[i]; }

 private:
  SplashParticle records_[kCount];
  int32_t live_ = 0;
};

SplashTable& TheSplashes();
