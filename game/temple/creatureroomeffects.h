// The creature room's fire and pool: four flame sprites flickering through
// the fire sheet by the tick count and two calm smoke plumes over the fire,
// the pool's water with its texture drifting, sixteen spray plumes thrown
// up over the pool in colours from pale blue to white, and four banks of
// mist over it.
//
// The spray and mist stand about the pool's middle (the water mesh's own
// centre, wherever the room file puts the pool); their places and
// directions are drawn from the temple's own random stream, the fire's
// from the engine's visual numbers, never the game's.
//
// Contract: main thread, inside the drawn frame; local-only. The effects
// own their engine blocks (sprites, plumes, mist and water objects, the
// fire's texture and material) from Make to Release. Without a device or a
// file the pieces that cannot be made are left out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/temple/templerandom.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DMesh;
struct TW3DObject;
struct TW3DSmokePlume;
struct TW3DSprite;
struct TW3DTexture;

class CreatureRoomEffects {
 public:
  static constexpr int32_t kFireSprites = 4, kFirePlumes = 2, kSprayPlumes = 16, kMists = 4;
  static constexpr char kWaterMesh[] = "Data\\Citadel\\Engine\\creaturewater.t3d";
  static constexpr char kFireTexture[] = ".\\data\\textures\\S_Fire.raw";
  static constexpr uint32_t kFireColour = 0x80FF8040u, kFirePlumeColour = 0x00404040u, kMistColour = 0x204080C0u;

  CreatureRoomEffects() = default;
  ~CreatureRoomEffects() { Release(); }
  CreatureRoomEffects(const CreatureRoomEffects&) = delete;
  CreatureRoomEffects& operator=(const CreatureRoomEffects&) = delete;

  // Made at the fire's place, the mist tinted by `mistColour` (the room's
  // light over it). Anything made before is released first.
  void Make(const TW3DVector& fire, uint32_t mistColour, TempleLocalRandom& random);
  void Release();
  // One frame of `frameMs` at the tick count: the water, the spray moved
  // and thrown, the fire's smoke, the mist, then the flames.
  void Draw(int32_t frameMs, uint32_t tickCount, uint32_t light, uint32_t ambient, TempleLocalRandom& random);

  // The frame flame k shows at a tick count: 31 down to 0 and round again
  // every 32 ticks a frame, each flame a quarter of the way on.
  static int32_t FlameFrame(int32_t k, uint32_t tickCount);
  // Spray plume i's colour (ARGB; its alpha is the plume's own).
  static uint32_t SprayColour(int32_t i);

  // The fire's place, and the pool's middle (the room's origin without
  // the water mesh).
  const TW3DVector& Fire() const { return fire_; }
  const TW3DVector& Pool() const { return pool_; }
  bool WaterLoaded() const { return water_ != nullptr; }
  float WaterPhase() const { return waterPhase_; }
  const TW3DSmokePlume* Spray(int32_t i) const { return spray_[static_cast<std::size_t>(i)]; }
  const TW3DSprite* Flames() const { return flames_; }
  const TW3DObject* Mist(int32_t i) const { return mists_[static_cast<std::size_t>(i)]; }
  // What drew in the last frame.
  struct Drawn {
    int32_t flames = 0, firePlumes = 0, spray = 0, mists = 0;
    bool water = false;
  };
  const Drawn& LastDrawn() const { return drawn_; }

 private:
  TW3DMesh* waterMesh_ = nullptr;
  TW3DObject* water_ = nullptr;
  float waterPhase_ = 0.0f;
  TW3DVector fire_{}, pool_{};
  uint32_t waterColour_ = 0xFFFFFFFFu;  // the water mesh's own (its first primitive's)
  TW3DTexture* fireTexture_ = nullptr;
  TW3DMaterial* fireMaterial_ = nullptr;
  TW3DSprite* flames_ = nullptr;
  std::array<TW3DSmokePlume*, kFirePlumes> firePlumes_{};
  std::array<TW3DSmokePlume*, kSprayPlumes> spray_{};
  std::array<TW3DObject*, kMists> mists_{};
  Drawn drawn_;
  int32_t frameMs_ = 0;
  // The spray, the fire's smoke, the mist and the flames.
  void DrawBlended();
};
