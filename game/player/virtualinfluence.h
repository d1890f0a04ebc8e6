// GVirtualInfluence: a temporary patch of influence that stays round the
// hand when it leaves its player's influence, anchored where the hand was
// last inside. It fades with the hand's distance from the anchor and with the
// time since it left (time counts slower the more the player's worship sites
// give) and comes back to full strength, a tenth a turn, while the hand is
// inside again. While it shows, the local player sees a stretching link from
// the influence to the hand and hears a sound whose pitch follows it.
//
// Contract: main (game) thread. Each interface status owns one. GAME STATE:
// Update runs in the status's turn update, from the status's shared hand
// position, and InfluenceAt answers alike on every machine unless the local
// interface passes its hand's offset (a local query). DrawLink is LOCAL: it
// draws and plays sound only. The world it asks (exclusion rings, the real
// influence, worship sites, the player's limit value, the tuning) and the
// local sound and display go through the game context's providers.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GInterfaceStatus;

// The three tuning values of the info tables: the distance base D0 (world
// units), the time base T0 (turns) and the worship normaliser N.
struct VirtualInfluenceTuning {
  float distanceBase = 20.0f;
  float timeBase = 40.0f;
  float normaliser = 100.0f;
};

// LOCAL: the local status and its hand's offset from the announced hand
// position (world units), kept by the local interface; null: none.
void SetLocalHandOffset(const GInterfaceStatus* status, const TW3DVector& offset);

class GVirtualInfluence {
 public:
  explicit GVirtualInfluence(GInterfaceStatus* ownerStatus) : owner(ownerStatus) {}

  // Once a turn (the status's turn update), unless disabled.
  void Update();
  // The virtual influence at a position: its strength inside its radius
  // round the hand, else 0. `localHandOffset` moves the centre by the local
  // hand's offset.
  float InfluenceAt(const MapCoords& at, const TW3DVector* localHandOffset = nullptr) const;
  // The same by mode: mode 1 (the local interface asking) moves the centre of
  // the local status's patch by the local hand's offset (SetLocalHandOffset);
  // every other mode, and every other status, uses the announced position,
  // so shared questions (mode 0) answer alike on every machine.
  float InfluenceAt(const MapCoords& at, int32_t mode) const;
  float GetStrength() const { return strength < 1.0f ? strength : 1.0f; }
  float GetRadius() const { return GetStrength() * radiusFactor; }
  // LOCAL, once a frame for the local player's status: the link and its
  // sound, from the local hand's world position.
  void DrawLink(const TW3DVector& handWorld);
  void StopSound();

  MapCoords anchor;         // x 0: no anchor yet
  MapCoords linkStart;      // x 0: not computed
  MapCoords handPosition;
  int32_t anchorTurn = 0;
  float strength = 1.0f;
  float radiusFactor = 10.0f;
  GInterfaceStatus* owner = nullptr;
  int32_t soundPlaying = 0;
  float soundLevel = 1.0f;
  int32_t disabled = 0;
  MapCoords handPositionCopy;
  float decayFactor = 1.0f;

 private:
  int32_t Player() const;
  void UpdateSound(float value);
};
