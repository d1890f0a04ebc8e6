// The opening land's rowing boat: rowed in from the sea along "Boat1.anm"
// (phase 0, with its wake, splashes and sounds), then drifting towards the
// shore for a minute along "Boat2.anm" (phase 1). One boat at a time.
// Contract: main thread, inside the frame; the module owns the boat and
// what it loads. Local-only: visuals driven by the frame's milliseconds.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DAnim;
struct TW3DObject;

class IntroBoat {
 public:
  static constexpr TW3DVector kStart{1881.083f, 8.1316f, 3154.109f};
  static constexpr TW3DVector kSecondStart{1456.54f, 0.0f, 3263.06f};
  static constexpr uint32_t kColour = 0xFF303070u;
  static constexpr int32_t kPhaseOneLifeMs = 60000;

  // A new boat in the phase, replacing any boat there is.
  static void Start(int32_t phase);
  static void Destroy();
  static IntroBoat* Get();

  // The world-extras step: moves, places and draws the boat.
  void Update(int32_t frameMs);
  // The display pass's step: sounds, splashes, the oars (phase 0) or the
  // effect records (phase 1).
  void UpdateEffects(int32_t frameMs);

  int32_t Phase() const { return phase_; }
  int32_t Frame() const { return frame_; }
  int32_t Elapsed() const { return elapsed_; }
  TW3DObject* BoatObject() const { return boat_; }
  void SetStarted() { started_ = 1; }

  ~IntroBoat();

 private:
  explicit IntroBoat(int32_t phase);
  int32_t phase_ = 0;
  TW3DAnim* anim_[2] = {nullptr, nullptr};
  TW3DAnim* moves_[7] = {};
  int32_t frame_ = 0;
  TW3DObject* boat_ = nullptr;
  TW3DObject* rowers_ = nullptr;
  TW3DObject* second_ = nullptr;
  TW3DObject* extra_ = nullptr;
  int32_t wake_ = 0;  // phase 0: the wake's particle block is in use
  struct EffectRecord {
    int32_t start = 0;
    int32_t clock = 0;
    uint32_t colour = 0x00FFFFFFu;
  };
  EffectRecord effects_[5] = {};
  int32_t elapsed_ = 0;
  int32_t lastFrame_ = 0;
  int32_t gathered_ = 0;  // ms towards the next splashes
  int32_t oar_ = 0;       // the pack move the oars play next
  uint32_t seed_ = 0x1234567u;
  int32_t started_ = 0;
};
