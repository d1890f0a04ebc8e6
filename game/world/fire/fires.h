// The game's fires: the list of every fire (newest first) and its count,
// the two pass markers, and the two sound slots of the fires nearest the
// camera. It is the game's fire provider (FireSystem): the game state owns
// one and installs it in its context; the fires of that game reach it
// through CurrentFires().
// Contract: main (game) thread. GAME STATE but for the sound slots and the
// drawing, which are LOCAL (the camera's). The record does not own the
// fires (the game heap and their things do); it forgets them on Reset.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/fire.h"

class FireEffect;
class GameArchive;

class Fires final : public FireSystem {
 public:
  static constexpr int32_t kSoundSlots = 2;
  struct SoundSlot {
    FireEffect* fire = nullptr;
    float distance = 0.0f;
  };

  Fires() = default;
  Fires(const Fires&) = delete;
  Fires& operator=(const Fires&) = delete;

  // ---- the list ----
  FireEffect* Head() const { return head_; }
  int32_t Count() const { return count_; }
  void Link(FireEffect* fire);
  void Unlink(FireEffect* fire);
  // Empties the list, the sound slots and the markers (the world's reset).
  void Reset();
  // Removes every fire still listed (at once) and resets.
  void RemoveAll();

  uint8_t currentMarker = 0;
  uint8_t nextMarker = 0;

  // ---- sound slots (LOCAL) ----
  const SoundSlot& Slot(int32_t i) const { return slots_[i]; }
  float MaxSoundDistance() const { return maxSoundDistance_; }
  // The camera's map position; false without a camera.
  static bool CameraMapPosition(MapCoords* out);
  void ClaimSlot(FireEffect* fire, float distance);
  // Empties the slot the fire holds (its sound stopped); nothing when none.
  void ReleaseSlot(FireEffect* fire);

  // The list's order and the markers, in the game's record. Reading links
  // the fires read (each already read with its thing) in the saved order.
  void Archive(GameArchive& ar);

  // ---- FireSystem ----
  void ProcessAll() override;
  void OfferToNearbyFires(Object* thing, const MapCoords& at) override;
  void RefreshFire(GameThing* fire) override;
  GameThing* CreateFire(Object* thing, GPlayer* player) override;
  float FireTemperature(GameThing* fire) override;
  void SetFireTemperature(GameThing* fire, float temperature) override;
  float FireBaseTemperature(GameThing* fire) override;
  float FireHeatFactor(GameThing* fire) override;
  float FireThreshold(GameThing* fire) override;
  void ApplyHeat(Object* target, float heat, GPlayer* player, GameThing* source) override;
  void FireThingFlies(Object* thing) override;
  void SetBurningFraction(Object* thing, float fraction) override;
  void PassFire(Object* from, Object* to) override;
  void MoveFire(Object* from, Object* to) override;
  void AdvanceFireGraphic(GameThing* fire, float seconds) override;
  uint32_t FireBurnTint(GameThing* fire) override;
  uint32_t FireFlickerLight(GameThing* fire) override;

 private:
  void RecomputeMaxDistance();
  static bool LoadedListIsSound(const std::vector<FireEffect*>& list);

  FireEffect* head_ = nullptr;
  int32_t count_ = 0;
  SoundSlot slots_[kSoundSlots];
  float maxSoundDistance_ = 0.0f;
};

// The bound game's fire record: the fire provider of the bound context,
// which for any game that makes fires is a Fires (a fault otherwise).
Fires& CurrentFires();
// The same, or null when no context is bound or its fire provider is no
// Fires (a test's own).
Fires* BoundFires();
