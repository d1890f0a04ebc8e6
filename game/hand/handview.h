// What the local hand reads of this machine and of the things it touches:
// the camera and its pointer ray, the land under the pointer, the hand's
// animated body and the creature bodies it strokes. The game installs its
// own (game/boot); tests put theirs. The frame clock, the turn's fraction,
// the screen and the pointer it asks of the game's local display and local
// control (game/core/kernel/systems/).
// Contract: main (game) thread. LOCAL: the hand is drawn for this machine
// only; it reaches the shared world solely by the commands it sends.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class GameThing;
struct MorphSpec;
class Object;
class RZPSysInterface;

// The hand's animated body: a skeleton whose poses are animations looked up
// by number. Bone matrices are parent-relative after Sample and world
// matrices after Compose.
class HandBody {
 public:
  virtual ~HandBody() = default;
  virtual int32_t BoneCount() = 0;
  // Frames of animation `number`; 0 when the body has none.
  virtual int32_t FrameCount(int32_t number) = 0;
  // Writes every bone of animation `number` at `frame`.
  virtual void Sample(int32_t number, int32_t frame, TW3DMatrix* bones) = 0;
  // Writes the middle part's bones of a lag animation at `key` over the pose.
  virtual void SampleOver(int32_t number, int32_t key, TW3DMatrix* bones) = 0;
  // The rest pose.
  virtual void Rest(TW3DMatrix* bones) = 0;
  // Composes the parent-relative bones down the skeleton under `world`.
  virtual void Compose(TW3DMatrix* bones, const TW3DMatrix& world) = 0;
  // Mirrors the triangles' winding (the other hand).
  virtual void MirrorWinding() {}
  // Paints the posed body (world-space bones) into a 96 x 96 picture of
  // 16-bit 5-6-5 pixels with no 3-D device, mapping the screen point (x, y)
  // into the picture; false when the body cannot be painted.
  virtual bool DrawPicture(const TW3DMatrix* /*bones*/, uint16_t* /*picture*/, float* /*x*/, float* /*y*/) {
    return false;
  }
  // The attached light of the hand's display object: switched with the
  // hand's showing, placed each frame by the posed bones.
  virtual void SwitchLight(bool /*on*/) {}
  virtual void UpdateAttachedLight(const TW3DMatrix* /*bones*/) {}
  // The body specifications the hand file's body follows (the source one
  // only for an older data version), then morph targets 1 to 5.
  virtual void TakeSpecs(const MorphSpec* /*source*/, const MorphSpec& /*target*/) {}
  virtual void SetUpMorphTarget(int32_t /*target*/) {}
  // Rebuilds the morphed mesh from the weights and the influence flag.
  virtual void RebuildMorph(const float /*weights*/[3], int32_t /*influence*/) {}
  // The limb point an attached effect follows; false without one.
  virtual bool LimbPoint(const TW3DMatrix* /*bones*/, TW3DVector* /*point*/) { return false; }
  // The body data of a hand file; false when it does not read.
  virtual bool LoadBody(const uint8_t* /*bytes*/, uint32_t /*size*/) { return true; }
  // The body data for a hand file; false when the body has none.
  virtual bool SaveBody(std::vector<uint8_t>* /*out*/) { return false; }
};

// A creature's 3-D body as the hand meets it.
struct HandRayHit {
  TW3DVector point{};
  TW3DVector normal{};
  float distance = 0.0f;
  uint8_t record[40] = {};  // the hit as the body reports it (command 99)
};
class HandCreatureBody {
 public:
  virtual ~HandCreatureBody() = default;
  virtual float Size() = 0;
  virtual float Radius() = 0;
  // 0: the body does not accept a hand now.
  virtual int32_t Touchable() = 0;
  virtual bool IntersectRay(const TW3DVector& from, const TW3DVector& direction, HandRayHit* hit) = 0;
  virtual TW3DVector SeatPoint() = 0;
  // The body's limb point nearest `point`.
  virtual TW3DVector LimbPointNear(const TW3DVector& point) = 0;
  // The nine stroke spots' bone positions; false when the body has none.
  virtual bool StrokeSpots(TW3DVector spots[9]) = 0;
  virtual bool IsInPhysicalAction() = 0;
  virtual float AnimationProgress() = 0;
  // True when the reaction started.
  virtual bool PlayReaction(int32_t animation, int32_t side) = 0;
  virtual void SetFaceExpression(int32_t expression, int32_t milliseconds) = 0;
  virtual void SetLookPoint(const TW3DVector& point) = 0;
  virtual void ExtraUpdate() {}
  virtual TW3DVector ReceivePoint(const TW3DVector& towards) { return towards; }
  // The kind of the body's current action (15: taking a thing from the
  // hand) and how far, in signed milliseconds, its animation stands from
  // the moment of taking it, with the turn's fraction interpolated.
  virtual int32_t CurrentActionKind() { return 0; }
  virtual float MillisecondsFromHandOver(float /*turnFraction*/) { return 0.0f; }
};

// The hand's particle effects object (the power bands drawn about the
// hand): created with the hand, drawn each frame, released with it.
class HandEffects {
 public:
  virtual ~HandEffects() = default;
  virtual void Draw(const TW3DMatrix& world, float scale) = 0;
};

class HandView {
 public:
  virtual ~HandView() = default;
  // ---- camera ----
  virtual TW3DVector Eye() { return TW3DVector{0.0f, 50.0f, -50.0f}; }
  virtual TW3DVector Focus() { return TW3DVector{}; }
  virtual float NearDistance() { return 1.0f; }
  // The unit ray from the eye through a screen point.
  virtual TW3DVector PointerRay(float x, float y);
  // A world point on the screen; false when behind the eye.
  virtual bool ProjectToScreen(const TW3DVector& /*point*/, float* /*x*/, float* /*y*/) { return false; }
  virtual bool CameraIsMainMode() { return true; }
  virtual int32_t CameraManipulation() { return 0; }  // bit 0: the hand grips the camera
  virtual int32_t CameraDragState() { return 0; }     // 3 panning
  virtual float CameraHandViewBlend() { return 0.0f; }
  virtual int32_t CameraIconFlags() { return 0; }
  virtual int32_t CameraOptions() { return 0x7; }
  virtual int32_t CameraKeyFlags() { return 0; }
  virtual bool CameraKeepsTarget() { return false; }
  virtual void PushCreatureCamera(GameThing* /*creature*/) {}
  virtual void PopCamera() {}
  virtual bool HasLockedTarget() { return false; }
  // ---- land ----
  // The land under a screen point along the ray from `start` beyond the eye.
  virtual bool ScreenToLand(float x, float y, TW3DVector* point);
  virtual float GroundHeight(float /*x*/, float /*z*/) { return 0.0f; }
  virtual TW3DVector GroundNormal(float /*x*/, float /*z*/) { return TW3DVector{0.0f, 1.0f, 0.0f}; }
  virtual uint32_t GroundColour(float /*x*/, float /*z*/) { return 0xFF808080u; }
  // ---- the player and things ----
  virtual float Alignment() { return 0.0f; }
  // The creature body of a thing; null for a thing that is no creature (no
  // creature exists yet).
  virtual HandCreatureBody* CreatureBody(GameThing* /*thing*/) { return nullptr; }
  virtual bool CreatureAllowsHand(GameThing* /*creature*/) { return false; }  // flag 0x10, not posed
  virtual bool CreatureBodySettled(GameThing* /*creature*/) { return true; }  // CheckBodyState 1
  virtual bool CreatureIsLocalPlayers(GameThing* /*creature*/) { return false; }
  virtual bool CreatureAccepts(GameThing* /*creature*/, Object* /*held*/) { return false; }
  virtual bool IsSpellSeed(Object* /*thing*/) { return false; }
  virtual bool IsSpellIcon(Object* /*thing*/) { return false; }
  // A living thing, or a thing whose display object is animated (and no
  // animated static): the reach meets it at its near side along the ray.
  virtual bool MeetsAtNearSide(Object* /*thing*/) { return true; }
  // The ray against the thing's mesh under its matrix; false on a miss or
  // without a mesh. The hit's distance is along the unit direction.
  virtual bool IntersectThing(Object* /*thing*/, const TW3DVector& /*from*/, const TW3DVector& /*direction*/,
                              HandRayHit* /*hit*/) {
    return false;
  }
  // The thing asks the hand's palm to face it where the ray meets it.
  virtual bool WantsPalmFacing(Object* /*thing*/) { return false; }
  // The thing asks to be carried higher under the hand (by a tenth of its
  // display height).
  virtual bool WantsExtraLift(Object* /*thing*/) { return false; }
  virtual bool IsPileResource(Object* /*thing*/) { return false; }
  virtual bool TakesHand(Object* /*thing*/) { return false; }
  virtual int32_t HoldKind(Object* /*thing*/) { return 1; }
  virtual float HoldScale(Object* /*thing*/) { return 1.0f; }
  virtual bool TotemCanBeRaised(Object* /*thing*/) { return false; }
  virtual void MoveTotem(Object* /*thing*/, float /*dy*/) {}
  virtual bool CanBeUprooted(Object* /*thing*/) { return false; }
  virtual void Uproot(Object* /*thing*/) {}
  virtual bool ExtraBodyUpdates() { return false; }
  // The thing the interface is throwing at this moment (its throw marker):
  // its display is the flight's, not the hand's.
  virtual bool IsBeingThrown(Object* /*thing*/) { return false; }
  // The hand-orientation value of a network player's record, when a session
  // exists and gives that player's record.
  virtual bool HandOrientation(int32_t /*networkPlayer*/, int32_t* /*value*/) { return false; }  // the game setting of two more body updates
  // The hand's particle effects object; null when there is none.
  virtual HandEffects* CreateHandEffects() { return nullptr; }
  // A particle effect by number at a point (the effect table's own).
  virtual RZPSysInterface* CreateParticleEffect(int32_t number, const TW3DVector& at);
  // A spell seed's hand effect: its number (0 none), whether it follows a
  // limb point, its scale and whether it is ready to be shown.
  virtual int32_t SeedHandEffect(Object* /*seed*/) { return 0; }
  virtual bool SeedEffectOnBone(Object* /*seed*/) { return false; }
  virtual float SeedEffectScale(Object* /*seed*/) { return 1.0f; }
  virtual bool SeedReadyToShow(Object* /*seed*/) { return true; }
  // The engine's frame-step count of this frame.
  virtual int32_t FrameSteps() { return 1; }
  // Force effects (the no-device path does nothing).
  virtual void StartForceEffect(int32_t /*effect*/, bool /*endless*/) {}
  virtual void StopForceEffect(int32_t /*effect*/) {}
  virtual bool ForceEffectPlaying(int32_t /*effect*/) { return false; }
};
