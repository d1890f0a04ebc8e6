// The power bands of the player's hand (PHandFX): rings of a band mesh that
// fly from in front of the camera to the hand while a worship spell charges
// (a level band every 6.0 s at level 0 down to every 0.3 s at level 1), a
// burst of five release bands, a start band, and charge bands that stay
// spinning on the hand; the glows on a creature's body that grow with its
// spell-charge actions are the drawn body's (CreatureGlowSet,
// tw3dlib/creature/creature_glow.h).
//
// Contract: main thread, from the hand's frame. LOCAL: drawing only; the
// hand's place, the camera, the charging icons and the player's colour are
// PSysLocal()'s, its samples PSysAudio()'s. The hand owns its PHandFX (made
// by CreatePHandFX, general heap); the bands are particle-pool objects the
// PHandFX owns.
#pragma once

#include <cstdint>

#include "game/core/kernel/systems/particledisplay.h"
#include "game/particles/pool.h"
#include "tw3dlib/creature/creature_glow.h"
#include "tw3dlib/maths/matrix.h"

class PSysDisplayObject;
struct TW3DMesh;

inline constexpr float kChargeBandDelay = 2.4f;
inline constexpr float kChargeBandDelayShort = 2.1f;

// The hand's effects as the hand holds them: drawn once a frame (the
// frame's time from PSysLocal, 0 while paused).
class PSysHandFX : public HandEffects {
 public:
  void Draw(const TW3DMatrix& world, float scale) override;
  virtual void Update(float dt) = 0;
};

class PHandFX : public PSysHandFX {
 public:
  class Band : public PSysBase {
   public:
    Band() = default;
    ~Band() override;
    // One frame: ages, spins, places and draws the band (nothing before its
    // delay has passed).
    void Update(PHandFX& fx, float dt, const TW3DMatrix& hand);
    // The band's pose at a progress (0 at the start pose, 1 on the hand).
    TW3DMatrix Pose(const PHandFX& fx, float progress, const TW3DMatrix& hand, const TW3DMatrix& start) const;

    Band* prev = nullptr;
    Band* next = nullptr;
    PSysDisplayObject* object = nullptr;
    float spin = 0.0f;
    float age = 0.0f;
    float delay = 0.0f;
    float duration = 0.0f;
    uint8_t startAlpha = 0;
    uint8_t endAlpha = 0;
    uint8_t flightKind = 0;  // 1 whole-matrix blend, 0 position and size
    int32_t index = 0;
    uint8_t done = 0;
    uint8_t reversed = 0;
    uint32_t drawnColour = 0;
  };

  PHandFX() = default;
  virtual ~PHandFX();
  PHandFX(const PHandFX&) = delete;
  PHandFX& operator=(const PHandFX&) = delete;

  virtual void ClearChargeBands();
  virtual void Start();
  virtual void Release(bool delayed);
  virtual void SetChargeBandCount(int32_t count, bool delayed);
  void Update(float dt) override;
  virtual int32_t GetChargeBandCount() const { return chargeCount; }

  void LoadBandMesh();
  void AddChargeBand(float delay);
  void AddReleaseBand(float delay);
  void AddLevelBand(float level);
  void RemoveChargeBand();
  // The start pose in front of the camera.
  TW3DMatrix StartPose() const;

  TW3DMesh* bandMesh = nullptr;
  float bandScale = 10.0f;
  float spinSpeed = 12.0f;
  float bandBaseHeight = 10.0f;
  float bandHeightStep = 40.0f;
  uint8_t levelEndAlpha0 = 15, levelStartAlpha0 = 3, levelEndAlpha1 = 50, levelStartAlpha1 = 5;
  float levelDuration0 = 3.5f, levelDuration1 = 1.0f;
  float chargeInterval0 = 6.0f, chargeInterval1 = 0.3f;
  uint8_t releaseEndAlpha = 120, releaseStartAlpha = 20;
  uint8_t chargeEndAlpha = 130, chargeStartAlpha = 20;
  float bandDuration = 0.85f;
  float startDistance = 4.0f;
  float startScale = 0.5f;
  Band* chargeBands = nullptr;
  int32_t chargeCount = 0;
  Band* releaseBands = nullptr;
  int32_t releaseCount = 0;
  float flowIntensity = 0.0f;
  float flowPosition = 0.0f;
  float flowSpeed = -20.0f;
  uint8_t flowFrameCount = 32;
  float chargeTime = 0.0f;
  uint8_t chargingLastFrame = 0;
  uint8_t chargingThisFrame = 0;

 private:
  Band* NewBand(Band*& list, int32_t& count, int32_t index, float delay, float duration, uint8_t startAlpha,
                uint8_t endAlpha, uint8_t flightKind, bool reversed);
  static void DeleteList(Band*& list, int32_t& count);
};

// The hand's effects, or null when they cannot be made.
PHandFX* CreatePHandFX();
