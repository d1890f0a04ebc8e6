// The creed: a glowing movable object (mobile-object kind 21). It owns its
// glow record from its display set-up to its removal and carries a looping
// sound tag (kind 166) as long as it stands; it cannot be picked up or
// thrown. Saved as a mobile object under its own type.
// Contract: main (game) thread. GAME STATE: the object and its save; the
// glow record and the sound are the drawing side's (LOCAL, never read by
// the turn).
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"

// Stand-in: the creed's glow keeps only the scale it is shown at; no glowing sprite is drawn.
// Replaced by: the glowing display object (its sprite-sheet material and scroller).
struct CreedGlow {
  float scale = 1.0f;
};

class Creed : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 109;
  static constexpr int32_t kMobileKind = 21;
  static constexpr int32_t kSoundKind = 166;
  Creed() = default;
  using MobileObject::MobileObject;
  ~Creed() override;
  const char* GetDebugName() override { return "Creed:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Its record's mesh at its position, angle and scale, without the shadow
  // options, and a new glow; neither when the display cannot be made.
  void CreateDisplayObject() override;
  // The mobile object's placement with its own display, then the sound tag.
  void InitDisplay(const MapCoords& at) override;
  void SetScale(float value) override;
  // The glow goes, its sound stops, then it goes as a mobile object.
  void Remove(bool deleteNow) override;
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  int CanBeThrown() override { return 0; }
  int IsCreatureToy() override { return 1; }

  CreedGlow* glow = nullptr;  // owned
};
