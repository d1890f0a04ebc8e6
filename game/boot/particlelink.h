// The drawn game's side of the particle system: what drawing asks of this
// machine (the game clock's frame time, the turn's drawn fraction) and the
// game context's particle display (where a spot visual's effect is drawn and
// its draw). The particle steps, the effects and the game's
// answers about players, pause and turn are the game state's own
// (game/core/state/particlesteps.h), headless and drawn alike.
// Contract: main (game) thread. Owned by the game object, which installs it
// as the particle drawing's local link and as the record's particle drawing
// slot while it lives. LOCAL: read by drawing only, it never feeds the state.
#pragma once

#include <cstdint>

#include "game/core/state/standins/noparticledisplay.h"
#include "game/particles/display/local_link.h"

class GGame;

class GameParticleLink final : public PSysLocalLink, public NoParticleDisplay {
 public:
  explicit GameParticleLink(GGame& game) : game_(game) {}

  // PSysLocalLink: the game clock's milliseconds since the last frame (0
  // while paused) and the turn's drawn fraction.
  int32_t FrameMilliseconds() override;
  float DrawFraction() override;
  // The local hand (the game's CHand), the engine's camera, the local player
  // and its interface status, the controller's force-feedback effects. The
  // hand glows while it holds a spell seed ready to cast (its miracle
  // charged); the interface keeps no glow request bit, flagged seed or
  // latched hand, and no selection request (no sparkle).
  bool HasLocalHand() override;
  bool HandGlowRequested() override;
  bool LocalHandPosition(TW3DVector* out) override;
  float LocalHandScale() override;
  bool CameraPosition(TW3DVector* out) override;
  GPlayer* LocalPlayer() override;
  bool IsLocalStatus(const void* status) override;
  void StartForceEffect(int32_t number, uint32_t iterations) override;
  void StopForceEffect(int32_t number) override;
  // The hand's world matrix, the engine camera's matrix and near distance,
  // the local player's colour. No worship icon is charged by the hand yet
  // (the temple's icons are not charged through it) and the held thing's
  // flow texture is not drawn: both answer none.
  bool LocalHandMatrix(TW3DMatrix* out) override;
  bool CameraMatrix(TW3DMatrix* out) override;
  float CameraNearDistance() override;
  uint32_t LocalPlayerColour() override;
  // ParticleDisplay: the hand's power bands.
  HandEffects* CreateHandEffects() override;

  // ParticleDisplay: an effect's drawn place (its own) and its draw in the
  // depth-sorted queue at the turn's drawn fraction.
  bool DrawPosition(GameThing* effect, TW3DVector* out) override;
  void DrawEffect(GameThing* effect, const TW3DVector& at) override;

 private:
  GGame& game_;
};
