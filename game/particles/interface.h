// RZPSysInterface: how the game holds a running effect. It owns one
// PSysManager and forwards the game's calls: update (per turn for
// synchronised effects), close down, position, targets, strength. Drawing an
// effect is the drawing's (game/particles/display/drawing.h).
//
// Contract: main thread only; the holder that created the effect owns the
// interface and deletes it once an update answers 5 (finished) or when it no
// longer wants the effect. GAME STATE for synchronised effects: they are
// stepped exactly once per game turn with the turn's length; a second update
// in one turn, or an update of another length, is refused with a debug line.
#pragma once

#include <cstdint>

#include "game/particles/manager.h"
#include "game/particles/pool.h"

class PSysInterface : public PSysBase {
 public:
  virtual int Update(const PSysUpdateParams* params, uint32_t milliseconds) = 0;
  virtual int UpdateOneTurn(const PSysUpdateParams* params) = 0;
  virtual void AddTargetPosition(const TW3DVector& position) = 0;
  virtual void AddTargetObject(GameThing* object) = 0;
  virtual void CloseDown() = 0;
  virtual void SetStrength(float strength) = 0;
  virtual void SetAge(float seconds) = 0;
  virtual void SetPosition(const TW3DVector& position) = 0;
  virtual void MoveTo(const TW3DVector& position) = 0;
  virtual void SetAlpha(uint8_t alpha) = 0;
  virtual const TW3DVector* GetPosition() = 0;
};

class RZPSysInterface : public PSysInterface {
 public:
  RZPSysInterface() = default;
  ~RZPSysInterface() override;

  static RZPSysInterface* Create(GameThing* spell, int32_t index, const TW3DVector* position, const TW3DVector* target,
                                 float strength, int32_t synchronised);

  int32_t GetSaveType() override { return 165; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { manager = nullptr; }
  void SetPlayer(GPlayer* player);

  int Update(const PSysUpdateParams* params, uint32_t milliseconds) override;
  int UpdateOneTurn(const PSysUpdateParams* params) override;
  void AddTargetPosition(const TW3DVector& position) override;
  void AddTargetObject(GameThing* object) override;
  void CloseDown() override;
  void SetStrength(float strength) override;
  void SetAge(float seconds) override;
  void SetPosition(const TW3DVector& position) override;
  void MoveTo(const TW3DVector& position) override;
  void SetAlpha(uint8_t alpha) override;
  const TW3DVector* GetPosition() override;

  PSysManager* manager = nullptr;
  // The game turn of the last step of a synchronised effect (not saved).
  int32_t lastTurnStepped = INT32_MIN;
};

// The save class of the running effects that game things name in saved games
// (165): registered in the game's object factory by the game state, so a
// saved spot visual loads headless and drawn alike.
inline constexpr int32_t kParticleEffectSaveType = 165;
void RegisterParticleEffectSaveClass();
