// The hand's eleven states. Each computes a point, an up vector and a pose
// each frame and writes the hand's bone matrices; the hand (hand.h) chooses
// among them and blends between them.
// Contract: main (game) thread; owned by their hand. LOCAL, like the hand.
#pragma once

#include <cstdint>

#include "game/core/kernel/cubicspline.h"
#include "game/core/kernel/smoothfloat.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class CHand;
class GameThing;
class HandCreatureBody;
class InterfaceController;
struct HandRayHit;
class Object;

// Hand animation numbers.
enum HandPose : int32_t {
  kPoseTemple = 0,
  kPoseCarry = 0,
  kPoseGripSmall = 6,
  kPoseGrip = 9,
  kPoseReachPick = 12,
  kPoseOverLeash = 15,
  kPoseReach = 24,
  kPoseStroke = 27,
  kPoseSlap = 33,
  kPoseLandGrip = 42,
  kPoseCameraSpin = 45,
  kPoseCameraDrag = 48,
  kPoseCameraOther = 51,
  kPoseGripLarge = 60,
};

class HandState {
 public:
  explicit HandState(CHand* hand) : hand_(hand) {}
  virtual ~HandState() = default;
  virtual void Enter() {}
  virtual void UpdateHeldDisplay() {}
  virtual void Leave() {}
  virtual void Update(float dt, TW3DMatrix* bones) = 0;
  virtual bool AllowsPushScroll() { return false; }

 protected:
  // The pose animation at `frame` placed at the point (PlaceAt with `up`),
  // with the pointer's lag (left-right from animation pose + 1, up-down from
  // pose + 2); `cameraLag` turns the left-right lag round. Advances `frame`
  // by the frame's milliseconds first.
  void AnimatedPose(int32_t pose, int32_t* frame, const TW3DVector& point, const TW3DVector& up, TW3DMatrix* bones,
                    bool lag, bool cameraLag = false);
  // The grip pose of the totem and multiple pick-up states.
  void GripPose(float gripSize, TW3DMatrix* bones);
  CHand* hand_;
};

class HandStateInvisible final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Leave() override;
  void Update(float, TW3DMatrix*) override {}
};

// The reach's smoothers, shared by every hand (there is one local hand).
struct HandReach {
  SmoothFloat distance;
  SmoothFloat up[3];
  bool reset = true;
  TW3DVector lastUp{0.0f, 1.0f, 0.0f};
  TW3DVector warp{};
  bool warpPending = false;
};
HandReach& TheHandReach();
// The reach at rest `distance` along the pointer's ray, upright, nothing
// pending: where a loaded game's hand goes on from, whatever came before.
void SettleHandReach(float distance);

class HandStateNormal final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Update(float dt, TW3DMatrix* bones) override;
  bool AllowsPushScroll() override { return true; }
  // The empty hand's reach: the point, the up vector and the pose.
  static void ComputeReach(CHand* hand, float dt, float roll, TW3DVector* point, TW3DVector* up, int32_t* pose,
                           bool cameraPoses, bool subtractSize);
  int32_t frame = 0;
  int32_t lastPose = -1;
};

class HandStateCamera final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Update(float dt, TW3DMatrix* bones) override;
  bool AllowsPushScroll() override { return true; }
  int32_t frame = 0;
  bool seeded = false;
  bool gripping = false;
  int32_t pose = 0;
  SmoothFloat up[3];
  SmoothFloat distance;
};

class HandStateCitadel final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Update(float dt, TW3DMatrix* bones) override;
  int32_t frame = 0;
  SmoothFloat up[3];
  SmoothFloat distance;
};

class HandStateTotem final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Leave() override;
  void Update(float dt, TW3DMatrix* bones) override;
  int32_t frame = 0;
  float gripHeight = 0.0f;
};

class HandStateMultiPickUp final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Leave() override;
  void Update(float dt, TW3DMatrix* bones) override;
  void UpdateHeldDisplay() override;
};

class HandStatePlayAnim final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override { frame = 0; }
  void Update(float dt, TW3DMatrix* bones) override;
  int32_t frame = 0;
};

class HandStateHolding : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void UpdateHeldDisplay() override;
  void Update(float dt, TW3DMatrix* bones) override;
  bool AllowsPushScroll() override;
  virtual float GetRoll() { return 0.0f; }
  virtual float GetExtraLift() { return 0.0f; }
  virtual void AdjustPoint(TW3DVector* /*point*/) {}
  bool IsOfferingToCreature() const;
  int32_t frame = 0;
  SmoothFloat roll;
  bool throwMode = false;
  TW3DVector velocity{};
  // The spring's clock: the time held and the time stepped (ms).
  uint32_t stepTime = 0;
  uint32_t steppedTime = 0;
  float fastest = 0.0f;  // the fastest the spring has gone

 private:
  // What one frame of holding works with: what is held and under the
  // pointer, the creature body offered to, and where the hand aims.
  struct HoldingFrame {
    Object* held = nullptr;
    Object* under = nullptr;
    HandCreatureBody* body = nullptr;
    int32_t kind = 0;
    TW3DVector receive{};  // the creature's receiving point
    TW3DVector point{};    // where the hand aims
    TW3DVector up{0.0f, 1.0f, 0.0f};
    float lift = 0.0f;
  };
  void AimAtPointer(float dt, HoldingFrame* f);
  void HandOverToCreature(HoldingFrame* f);
  void OfferToCreature(const HoldingFrame& f);
  void UpdateRoll(int32_t kind, float dt);
  void StepSpring(const HoldingFrame& f, const TW3DVector& springAt, InterfaceController* face);
  void CarryHeld(const HoldingFrame& f, TW3DMatrix* bones);
};

class HandStateGrain final : public HandStateHolding {
 public:
  explicit HandStateGrain(CHand* hand);
  void Enter() override;
  void Leave() override;
  void Update(float dt, TW3DMatrix* bones) override;
  float GetRoll() override;
  float GetExtraLift() override;
  void AdjustPoint(TW3DVector* point) override;
  void StartGrainShake(bool anchor, float duration, float liftAmplitude, float rollAmplitude, int32_t repeat);
  void StartGrainShakeOnTarget(GameThing* target, float duration, float liftAmplitude, float rollAmplitude,
                               int32_t repeat);
  void StopGrainShake();
  void GrainProcessTurn(float seconds);
  bool ShakeActive() const { return active_; }
  float ShakeTime() const { return t_; }

 private:
  float ShakeCurve(float t) const;
  CubicSplineKnot knots_[4] = {};
  float roll_ = 0.0f, previousRoll_ = 0.0f, lift_ = 0.0f, previousLift_ = 0.0f;
  bool active_ = false;
  int32_t repeat_ = 0;
  float t_ = 0.0f, duration_ = 1.0f, rollAmplitude_ = 0.0f, liftAmplitude_ = 0.0f;
  GameThing* target_ = nullptr;
  TW3DVector lastPoint_{}, lastMove_{}, tracker_{};
  float sideways_ = 0.0f, turnRate_ = 0.0f;
  TW3DVector anchor_{};
  bool anchored_ = false;
};

class HandStateTug final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void UpdateHeldDisplay() override;
  void Update(float dt, TW3DMatrix* bones) override;
  bool settling = true;
  SmoothFloat stretch;
  TW3DVector planePoint{}, planeNormal{};
  // The held display's matrix at Enter, turned by the lean; and the last
  // leaned (and stretched) matrix, ready for CHand::CopyTugMatrix.
  TW3DMatrix working{};
  TW3DMatrix ready{};
  bool matrixReady = false;
};

// The hand laid on a creature: strokes and slaps.
class HandStateCreature final : public HandState {
 public:
  using HandState::HandState;
  void Enter() override;
  void Leave() override;
  void Update(float dt, TW3DMatrix* bones) override;

  int32_t frame = 0;
  SmoothFloat palm[3];
  SmoothFloat distance;
  int32_t strokeTimer = 0;
  int32_t reactionTimer = 0;
  int32_t contactTimer = 0;
  float strokeValue = 0.0f;
  int32_t sinceStroke = 0;
  int32_t lastReaction = 0;
  int32_t lastSpot = 9;
  bool contact = false;
  int32_t pose = kPoseStroke;
  int32_t lastSlap = 0;
  int32_t slapRepeat = 0;
  int32_t reactionsSent = 0;  // command 39s sent (tests read it)
  int32_t slapsSent = 0;      // command 99s sent

 private:
  void SendReaction(GameThing* creature, int32_t animation, int32_t side);
  int32_t SlapReaction(float e) const;
  bool FeelContact(HandCreatureBody* body, const TW3DVector& eye, const TW3DVector& ray, HandRayHit* hit);
  void Slap(HandCreatureBody* body, GameThing* creature, const HandRayHit& hit, bool touching, float speed, float v);
  void Stroke(HandCreatureBody* body, GameThing* creature, const TW3DVector& eye, float v, float sizeRoot);
  TW3DVector TurnPalm(HandCreatureBody* body, const TW3DVector& eye, const TW3DVector& seat, const HandRayHit* touched,
                      float dt);
};

// The stroke spots' reactions: animation, side and face expression.
struct StrokeSpotRow {
  int32_t animation;
  int32_t side;
  int32_t expression;
};
extern const StrokeSpotRow kStrokeSpots[9];
