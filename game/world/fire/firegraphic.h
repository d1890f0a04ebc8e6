// The drawing of a fire: camera-facing sprites in three layers (flames that
// grow with the fire's intensity, a burst of steam with a hiss when water or
// rain quenches a hot fire, a plume of smoke when it goes out) and a ground
// light for large solid things. Advanced once per frame with the frame time;
// the renderer draws the sprites from the lists kept here.
// Contract: main (game) thread, per frame. LOCAL: only the quick (local)
// generator is drawn, the sprites are never saved, and nothing here feeds
// game state. The graphic belongs to its fire (made and deleted with it,
// made again after a load).
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/things/displayobject.h"
#include "tw3dlib/maths/vector.h"

class FireEffect;

// The parts a graphic draws.
inline constexpr uint8_t kFirePartGroundFlames = 0x01;
inline constexpr uint8_t kFirePartFlames = 0x02;
inline constexpr uint8_t kFirePartSmoke = 0x04;
inline constexpr uint8_t kFirePartSteam = 0x08;
inline constexpr uint8_t kFirePartLight = 0x10;

class FireGraphic {
 public:
  static constexpr float kFlameLife = 4.3f;
  static constexpr float kPuffLife = 3.0f;
  static constexpr uint32_t kBurstTurns = 30;
  static constexpr int32_t kHissBank = 1;
  static constexpr int32_t kHissSample = 53;

  struct Sprite {
    TW3DVector position{0.0f, 0.0f, 0.0f};
    float size = 1.0f;
    float age = 0.0f;
    uint8_t alpha = 255;
    int32_t pointIndex = 0;
    TW3DVector velocity{0.0f, 0.0f, 0.0f};  // steam and smoke
    float baseSize = 0.0f;                  // steam and smoke
  };

  explicit FireGraphic(FireEffect* effect);

  // The frame: `seconds` of frame time; then the graphic goes to the drawer.
  void Update(float seconds);

  // The frame side that draws a graphic once it is updated (the drawn
  // game's; null: nothing is drawn).
  using Drawer = void (*)(const FireGraphic& graphic);
  static void SetDrawer(Drawer drawer);

  uint8_t Parts() const { return parts_; }
  int32_t FlameCount() const { return flameCount_; }
  float FlameSize() const { return flameSize_; }
  const std::vector<Sprite>& Flames() const { return flames_; }
  const std::vector<Sprite>& Steam() const { return steam_; }
  const std::vector<Sprite>& Smoke() const { return smoke_; }
  uint32_t SteamStartTurn() const { return steamStartTurn_; }
  float SteamLastTemperature() const { return steamLastTemperature_; }
  uint32_t SmokeStartTurn() const { return smokeStartTurn_; }
  // The ground light's strength this frame (0: none) and whether it is attached.
  float LightStrength() const { return lightStrength_; }
  bool HasLight() const { return light_; }
  // The graphic's world position: the display matrix's translation.
  TW3DVector Position() const { return TW3DVector{matrix_.t[0], matrix_.t[1], matrix_.t[2]}; }
  const DisplayMatrix& Matrix() const { return matrix_; }
  float Scale() const { return scale_; }
  // A flame's world point (its mesh point placed by the thing's display).
  TW3DVector FlameWorldPoint(const Sprite& flame) const;

  // The colours and frames the renderer draws with.
  static uint32_t FlameColour(const Sprite& s) { return static_cast<uint32_t>(s.alpha) << 24 | 0xFF713Cu; }
  static uint32_t SteamColour(const Sprite& s) { return static_cast<uint32_t>(s.alpha) << 24 | 0xFFFFFFu; }
  static uint32_t SmokeColour(const Sprite& s) { return static_cast<uint32_t>(s.alpha) << 24 | 0x707070u; }
  static int32_t FlameFrame(const Sprite& s);
  static int32_t PuffFrame(const Sprite& s);

 private:
  uint32_t Turn() const;
  void UpdateFlames(float intensity, float dt);
  void UpdateSteam(float dt);
  void UpdateSmoke(float dt);
  void Emit(std::vector<Sprite>* list, float* accumulator, int32_t* spawned, uint32_t startTurn, float dt,
            bool fromSmokePoint);
  void AgePuffs(std::vector<Sprite>* list, float dt, float alphaTop);

  FireEffect* effect_;
  bool light_ = false;
  float lightStrength_ = 0.0f;
  float flameAccumulator_ = 0.0f;
  int32_t flamesSpawned_ = 0;
  float steamAccumulator_ = 0.0f;
  int32_t steamSpawned_ = 0;
  uint32_t steamStartTurn_ = 0;
  float steamLastTemperature_ = 0.0f;
  float smokeAccumulator_ = 0.0f;
  int32_t smokeSpawned_ = 0;
  uint32_t smokeStartTurn_ = 0;
  TW3DVector smokePoint_{0.0f, 0.0f, 0.0f};
  int32_t smokePointIndex_ = 0;
  int32_t flameCount_ = 0;
  float flameSize_ = 0.0f;
  DisplayMatrix matrix_;
  float scale_ = 1.0f;
  bool ablazeBoostDone_ = false;
  int32_t lastUpdateTurn_ = -1;
  float lastIntensity_ = 0.0f;
  uint8_t parts_ = 0;
  uint16_t phase_ = 0;
  std::vector<Sprite> flames_;
  std::vector<Sprite> steam_;
  std::vector<Sprite> smoke_;
};
