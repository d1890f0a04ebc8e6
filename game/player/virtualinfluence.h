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
// local sound and link go through VirtualInfluenceNeighbours.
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

class VirtualInfluenceNeighbours {
 public:
  virtual ~VirtualInfluenceNeighbours() = default;
  // ---- GAME STATE ----
  // Some exclusive influence ring of the player contains the position.
  virtual bool InExclusionRing(int32_t player, const MapCoords& at);
  // Inside the player's real influence: its temple, worship sites and rings
  // (not the hands' virtual influence) give it above 0.
  virtual bool InsideRealInfluence(int32_t player, const MapCoords& at);
  // The summed current worship value of the filled worship-site slots of
  // the player's citadel (stand-in: no citadel, 0).
  virtual float WorshipValueSum(int32_t /*player*/) { return 0.0f; }
  // The player record's value p of the limits 0.2 p + D0 and 0.2 p + T0
  // (stand-in: 0).
  virtual float PlayerLimitValue(int32_t /*player*/) { return 0.0f; }
  virtual VirtualInfluenceTuning Tuning() { return {}; }
  virtual int32_t GameTurn();
  // ---- LOCAL: the link's sound (sample 129 of bank 1, play mode 2) and drawing ----
  virtual void PlayLinkSound(int32_t /*player*/, int32_t /*pitch*/) {}
  virtual bool LinkSoundPlaying(int32_t /*player*/) { return false; }
  virtual void SetLinkSoundPitch(int32_t /*player*/, int32_t /*pitch*/) {}
  virtual void StopLinkSound(int32_t /*player*/) {}
  virtual uint32_t PlayerColour(int32_t player);
  // The stretching-link effect through the particle slot.
  virtual void DrawLink(const TW3DVector& start, const TW3DVector& hand, uint32_t colour, float strength);
};
VirtualInfluenceNeighbours& TheVirtualInfluenceNeighbours();
// Null returns to the default set; the installer owns it.
void SetVirtualInfluenceNeighbours(VirtualInfluenceNeighbours* neighbours);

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
