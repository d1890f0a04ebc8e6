// CHand: the local player's on-screen hand. Each frame it chooses one of
// eleven hand states from the controller's pointer state, the held thing and
// the camera, leaves the old state and enters the new one, runs the state's
// step and blends the pose from the old state into the new over 0.13 s. Once
// a turn it drops what it refers to that has gone.
// Contract: main (game) thread; owned by the game beside the local
// controller (game/control), which drives it through InterfaceHand. LOCAL: the hand reads the mouse, the camera and the frame clock;
// it reaches the shared world only through the commands it sends (64, 82,
// 89, 95, 39, 99). It owns its states and bone buffers; it borrows the
// controller, the view and the body, which must outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/systems/creaturebody.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/hand/handbody.h"
#include "game/control/interfacecontroller.h"
#include "game/player/handthrow.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class GameArchive;
class InterfaceController;
class GInterfaceStatus;
class HandState;
class HandStateGrain;
class HandStateHolding;
class Object;
class RZPSysInterface;

enum HandStateIndex : int32_t {
  kHandInvisible = 0,
  kHandNormal = 1,
  kHandCamera = 2,
  kHandTug = 3,
  kHandHolding = 4,
  kHandTotem = 5,
  kHandMultiPickUp = 6,
  kHandCreature = 7,
  kHandGrain = 8,
  kHandPlayAnim = 9,
  kHandCitadel = 10,
  kHandStateCount = 11,
};

inline constexpr float kHandBaseSize = 3.2f;
inline constexpr float kHandBlendTime = 0.13f;
inline constexpr float kHandMaxDistance = 1800.0f;
inline constexpr int32_t kHandReleaseCountdown = 180;  // ms
inline constexpr int32_t kHandDataVersion = 5;
// The held display's two settings that holding overrides: the first is its
// flag 0x10 (drawn as held), the second its flag 0x40 (lighting frozen).
inline constexpr uint32_t kHeldDisplayFirstSetting = 0x10;
inline constexpr uint32_t kHeldDisplaySecondSetting = 0x40;

// The values shared by the hand and its states (one local hand).
struct HandShared {
  TW3DVector target{};    // where the state wants the hand
  TW3DVector shown{};     // the blended point
  TW3DVector previous{};  // the shown point at the last state change
  TW3DVector landPoint{};
  TW3DVector worldPoint{};
  TW3DVector holdingOffset{};
  float holdLift = 0.0f;
  int32_t offerCountdown = 0;  // ms
};

class CHand final : public InterfaceHand {
 public:
  CHand(const TW3DVector& position, InterfaceController* face, HandBody* body);
  ~CHand() override;
  CHand(const CHand&) = delete;
  CHand& operator=(const CHand&) = delete;

  // ---- per frame and per turn ----
  void Update();
  void ProcessTurn();
  void Reset();
  // The display colour the hand is drawn with (the ground's, brightened).
  uint32_t DrawColour();

  // ---- size and distance ----
  void SetScale(float scale);
  float DisplayScale() const { return displayScale_; }
  void SetDistance(float distance);
  float Distance() const { return distance_; }
  float SizeFactor() const { return sizeFactor_; }
  void MultiplySizeFactor(float factor) { sizeFactor_ *= factor; }
  void SetMaxDistance(float distance) { maxDistance_ = distance > kHandMaxDistance ? kHandMaxDistance : distance; }
  float GetMaxDistance() const { return maxDistance_; }
  float ComputePointerDistance(bool subtractSize);
  float ObjectDistance(Object* object);

  // ---- showing ----
  void Show(bool force);
  void Hide(bool lock);
  bool IsHidden() const { return hidden_; }
  void SetInfluenceFlag(int32_t flag);
  int32_t InfluenceFlag() const { return influence_; }
  // Rebuilds the morphed mesh from the three morph weights and the
  // influence flag (the body's business).
  void RebuildMorph();
  // The weights' rebuild when any changed since the last one.
  void UpdateMorph();
  void Mirror();
  // Mirrors the hand when the network player's record asks for the other
  // hand than the one shown (its orientation value equals the mirrored flag).
  void SetHandedness(int32_t networkPlayer);
  bool IsMirrored() const override { return mirrored_; }

  // ---- matrices ----
  void PlaceAt(TW3DMatrix* out, const TW3DVector& point, const TW3DVector& up);
  void BuildCarryMatrix(TW3DMatrix* out, const TW3DVector& point, const TW3DVector& up);
  void BuildScaleMatrix(TW3DMatrix* out);
  void StartPoseBlend();
  // The body's own animation (in place of the states' poses while it
  // plays): advanced by whole frames, the wraps returned (the playing flag
  // when the body has no such animation); posed facing the heading.
  int32_t AdvanceAnimation(int32_t frames);
  void PoseFromAnimation();
  bool animationPlaying = false;
  int32_t currentAnimation = 0;
  int32_t animationFrame = 0;

  // ---- the held thing ----
  void TakeObject(Object* object) override;
  void StartPluck(Object* object, bool pluck) override;
  void SwapHeldObject(Object* object);
  Object* ReleaseHeldObject() override;
  bool IsPluckDone() const override { return !tug_; }
  Object* HeldObject() const override { return held_; }
  bool Tugging() const { return tug_; }
  void SetTug(bool tug) override { tug_ = tug; }
  bool InThrowMode() const override;
  void ClearThrowMode() override;
  TW3DVector HandPosition() override { return position; }
  // After the turn's updates: the tug's leaned matrix onto the held display.
  void CopyTugMatrix();
  // With the objects' display update: the held display rebuilt (Tug,
  // Holding, MultiPickUp, Grain) unless the pointer is the front end's or
  // the interface is off.
  void UpdateHeldDisplay();
  HandStateGrain* GetGrainState();
  float HeldRadius() const { return heldRadius_; }
  void SetHeldRadius(float radius) { heldRadius_ = radius; }
  int32_t HoldKind() const { return holdKind_; }
  // The held display's two settings as they were before holding (1 or 0).
  int32_t SavedDisplaySetting(int32_t which) const { return savedSettings_[which & 1]; }
  HandMotionRecord& Motion() override { return motion_; }
  // The marker the landscape and physics read: 2 after a release, 1 after a
  // living was pulled loose.
  static int32_t ReleaseMarker();
  static void SetReleaseMarker(int32_t value);

  // ---- the creature ----
  void GiveToCreature(GameThing* creature);
  void ClearCreature();
  GameThing* Creature() const { return creature_; }
  HandCreatureBody* CreatureBody() const { return creatureBody_; }
  void SetCreature(GameThing* creature, HandCreatureBody* body) {
    creature_ = creature;
    creatureBody_ = body;
  }
  GameThing* GivingTo() const { return givingTo_; }
  Object* GetObjectUnderHand() override;
  bool InteractionCameraPushed() const { return interactionCamera_; }

  // ---- the attached effect (a spell seed's effect that follows the hand) ----
  void AttachEffect(Object* seed);
  void StopEffect();
  void DeleteEffect();
  // The effect follows what the hand holds: a spell seed taken up attaches
  // its effect, a seed cast, dropped or given back stops it (it fades out
  // and goes). Called wherever the held thing changes.
  void FollowHeldSeed();
  // Each drawn frame: the effect follows the hand (or its limb point) and is
  // stepped; a finished effect is deleted.
  void UpdateEffect();
  RZPSysInterface* AttachedEffect() const { return effect_; }
  Object* EffectOwner() const { return effectOwner_; }
  bool EffectOnBone() const { return effectOnBone_; }
  float EffectScale() const { return effectScale_; }
  HandEffects* Effects() const { return effects_.get(); }
  // The draw callback's part after the hand itself (outside the temple):
  // the hand effects object and the attached effect.
  void DrawExtras();

  // ---- animation ----
  void RequestAnimation(int32_t x, int32_t y, int32_t z, int32_t animation);
  bool AnimationRequested() const { return animationRequest_; }
  void ClearAnimationRequest() { animationRequest_ = false; }

  // ---- the hand file ----
  // 1 or 0 (the reason in LastError()).
  int32_t LoadHandFile(const char* fileName);
  int32_t SaveHandFile(const char* fileName);
  static const std::string& LastError();

  // ---- saving with the game ----
  // The hand's record of a saved game (HandSaveRecord); false once the
  // stream failed or the record was refused.
  bool Archive(GameArchive& ar);
  void AfterLoad();

  // ---- read by the states ----
  int32_t StateIndex() const { return stateIndex_; }
  HandState* State(int32_t index) { return states_[index].get(); }
  HandStateHolding* Holding();
  InterfaceController* Interface() const { return face_; }
  GInterfaceStatus* Status() const;
  HandBody* Body() const { return body_; }
  HandShared& Shared() { return shared_; }
  TW3DVector position{};
  float heading = 0.0f;
  float morph[3] = {};
  int32_t pointerX = 0, pointerY = 0;
  int32_t previousX = 0, previousY = 0;
  int32_t overrideX = 0, overrideY = 0;
  bool useOverride = false;
  bool pointerMoved = false;
  float smoothedX = 0.0f, smoothedY = 0.0f;
  float blendTimer = kHandBlendTime;
  int32_t frameMs = 0;
  TW3DVector tugAngularVelocity{};
  TW3DVector heldDisplayPosition{};
  TW3DMatrix world{};  // the hand's world matrix (first bone)
  std::vector<TW3DMatrix> bones;
  std::vector<TW3DMatrix> savedBones;
  // The frame's pose of the animation state (tests read it).
  int32_t releaseCountdown = 0;
  Object* lastReleased = nullptr;
  int32_t interactionTimer = 0;
  int32_t requestedAnimation = 0;
  int32_t requestedPoint[3] = {};
  // The software picture of the posed hand (96 x 96, 5-6-5) painted each
  // update, and where the hand's screen point lies in it.
  std::vector<uint16_t> picture;
  int32_t pictureX = 0, pictureY = 0;

  // The state the frame wants, and the vetted change (creature state rules).
  int32_t ChooseHandState();
  int32_t FilterHandState(int32_t wanted);

 private:
  void UpdateCreatureInteraction(int32_t pointerState);
  void SmoothPointer(float dt);
  void BlendPose(float dt);
  void RenderPicture();
  void SendReleased(Object* object);

  InterfaceController* face_;
  HandBody* body_;
  HandShared shared_;
  float sizeFactor_ = 1.0f;
  float maxDistance_ = kHandMaxDistance;
  float scale_ = 1.0f;
  float displayScale_ = 1.0f;
  bool hidden_ = false;
  int32_t influence_ = 1;
  bool pointerOff_ = false;
  bool lockedHidden_ = false;
  bool mirrored_ = false;
  float distance_ = 10.0f;
  int32_t stateIndex_ = kHandNormal;
  std::unique_ptr<HandState> states_[kHandStateCount];
  bool smoothingStarted_ = false;
  float velocityX_ = 0.0f, velocityY_ = 0.0f;
  HandMotionRecord motion_;
  Object* held_ = nullptr;
  bool tug_ = false;
  int32_t holdKind_ = 0;
  float heldRadius_ = 0.0f;
  bool animationRequest_ = false;
  GameThing* creature_ = nullptr;
  HandCreatureBody* creatureBody_ = nullptr;
  GameThing* givingTo_ = nullptr;
  bool interactionCamera_ = false;
  int32_t savedSettings_[2] = {1, 0};
  float builtMorph_[3] = {};
  int32_t builtInfluence_ = 1;
  std::unique_ptr<HandEffects> effects_;
  RZPSysInterface* effect_ = nullptr;  // owned
  Object* effectOwner_ = nullptr;
  bool effectOnBone_ = false;
  TW3DMatrix effectMatrix_{};
  float effectScale_ = 1.0f;
};
