// GInterfaceStatus: the part of an interface the shared world sees: its
// player, what the hand holds, where the hand and camera are (as the hand and
// camera commands last said), how the hand has been moving, the object
// locked for a long action, and the motion record of the last command 77.
// Contract: main (game) thread. GAME STATE: every machine keeps every
// player's statuses alike: they change only in command handlers and in the
// per-turn update (UpdateTurn), never from local input.
#pragma once

#include "game/player/leashstatus.h"

#include <cstdint>

#include "game/core/kernel/gamething.h"
#include "game/player/handthrow.h"
#include "game/player/magichand.h"
#include "game/player/virtualinfluence.h"
#include "tw3dlib/maths/vector.h"

class GInterface;
class GPlayer;
class Object;

inline constexpr int32_t kInterfaceStatusSaveType = 101;
inline constexpr int32_t kInterfaceStatusMarker = 666666;
// The status's busy flag (in its map flags): it may not interact meanwhile.
inline constexpr uint16_t kStatusBusy = 0x20;

class GInterfaceStatus : public GameThingWithPos {
 public:
  GInterfaceStatus();

  void Reset(GInterface* owner);
  void InitForPlayer(int32_t number, GInterface* owner);
  // Lets go of whatever is held (its flags restored) and forgets the interface.
  void Remove(bool deleteNow) override;

  const char* GetDebugName() override { return "InterfaceStatus:"; }
  const char* GetKindName() override { return "Interface Status"; }
  int32_t GetSaveType() override { return kInterfaceStatusSaveType; }
  void Archive(GameArchive& ar) override;
  void SaveInstanceIndex(GameOSFile* file) override;

  GInterface* GetInterface() const { return interface_; }
  int32_t PlayerNumber() const { return player_; }
  GPlayer* GetPlayer() override;
  // For callers that only know the status: the owning interface's pick-up.
  int PickUp(Object* object);
  // The hand point as map coordinates (height 0).
  MapCoords GetHandPosition() const;
  // The 48-byte view the world reads: the land point in world units, the
  // hand point, the unit direction from eye to focus (left as the previous
  // value when zero) and the smoothed velocity; 12 floats in that order.
  void GetHandView(float out[12]) const;
  // A player's temple is made: hand and focus there, the eye 20 above and
  // 20 along z from it.
  void PlaceAtCitadel(const TW3DVector& templePosition);
  float HandHeading() const { return heading_; }
  float HandTurnRate() const { return turnRate_; }
  Object* GetHeldObject() const;
  bool IsHandEmpty() const;
  bool CanInteract() const;
  // Whether the held count is in use (the entry may still be empty).
  bool HasHeldCount() const { return heldCount_ != 0; }
  // The held thing when it is a spell seed (or of object type 3 or 10);
  // and whether that spell needs aiming.
  Object* GetHeldSpellSeed() const;
  bool HoldsAimedSpell() const;
  const GMagicHand& HeldEntry() const { return heldEntry_; }

  // The held entry takes the object: out of the map (or out of its flight),
  // marked held, at the hand point. False when something is held already
  // (the object is then left where it is).
  bool PushHeld(Object* object);
  // The held entry gives the object up (held mark cleared); null when empty.
  Object* PopHeld();

  void SetLocked(Object* object);
  Object* LockedObject() const { return locked_; }
  // The status's leash (its own record, saved with it from format 215).
  GLeashStatus& Leash() { return leash_; }
  void SetSpellValue(int32_t value, int32_t turn);
  int32_t SpellValue() const { return spellValue_; }

  // Commands 21, 22, 23: what they carry.
  void SetHandAndCamera(const TW3DVector& land, const TW3DVector& hand, const TW3DVector& eye,
                        const TW3DVector& focus, uint8_t time);
  void SetHandPosition(const TW3DVector& land, const TW3DVector& hand);
  void SetCamera(const TW3DVector& eye, const TW3DVector& focus);
  void SetMotionRecord(const HandMotionRecord& record) { motion_ = record; }
  const HandMotionRecord& MotionRecord() const { return motion_; }
  void SetLockedApplyTime(int32_t value) { lockedApplyTime_ = value; }

  // Once a turn for every status: the hand's motion, the lock, the objects
  // that stopped being active, the held entry's own check.
  void UpdateTurn(float millisecondsPerTurn);

  const TW3DVector& HandPoint() const { return handPoint_; }
  const TW3DVector& HandPosition() const { return handPosition_; }
  const TW3DVector& CameraEye() const { return cameraEye_; }
  const TW3DVector& CameraFocus() const { return cameraFocus_; }
  const TW3DVector& SmoothedVelocity() const { return velocity_; }
  float HandSpeed() const { return speed_; }
  int32_t StillCount() const { return stillCount_; }
  Object* LastPicked() const { return lastPicked_; }
  // Before the world is freed for a load: the hand lets go of everything it
  // holds and forgets what it last picked and let go.
  void ForgetThingsForLoad() {
    while (PopHeld() != nullptr) {
    }
    lastPicked_ = lastReleased_ = nullptr;
  }
  Object* LastReleased() const { return lastReleased_; }
  // The player whose influence held the place the last thing was taken from.
  int32_t PickOwner() const { return pickOwner_; }
  // The influence that follows this status's hand.
  GVirtualInfluence& VirtualInfluence() { return virtualInfluence_; }

  // Local (drawing only: never saved, never read by the world's rules): the
  // held thing of another player's hand is shown moving from the hand point
  // of the turn before to this turn's over the turn's length. Each turn's
  // update starts a new stretch; each frame adds its time and answers the
  // point the thing is shown at (the target once the duration has passed,
  // or at once with no duration).
  struct HeldFollow {
    TW3DVector previous{};
    TW3DVector target{};
    float elapsed = 0.0f;   // milliseconds shown of this stretch
    float duration = 0.0f;  // milliseconds the stretch lasts
  };
  const HeldFollow& HeldFollowState() const { return heldFollow_; }
  void StartHeldFollow(const TW3DVector& previous, const TW3DVector& target, float duration);
  TW3DVector AdvanceHeldFollow(float frameMs);

 private:
  void ForgetInactive();
  void HeldDropped();
  void EmptyLocalGestureTrail();

  uint8_t player_ = 0;
  GInterface* interface_ = nullptr;
  int32_t spellValue_ = -1;
  int32_t spellValueTurn_ = 0;
  Object* locked_ = nullptr;
  int32_t lockedTurns_ = 0;
  HandMotionRecord motion_;
  GMagicHand heldEntry_;  // at most one thing
  uint8_t heldCount_ = 0;
  int32_t lockedApplyTime_ = 0;
  int32_t stillCount_ = 0;
  GLeashStatus leash_;
  TW3DVector handPosition_{};
  TW3DVector cameraEye_{};
  TW3DVector cameraFocus_{};
  TW3DVector handPoint_{};
  TW3DVector messageHandPoint_{};
  int32_t messageCount_ = 0;
  int32_t previousMessageCount_ = 0;
  TW3DVector move_{};
  TW3DVector accumulated_{};
  float speed_ = 0.0f;
  float heading_ = 0.0f;
  float turnRate_ = 0.0f;
  TW3DVector velocity_{};
  float sidewaysRate_ = 0.0f;
  uint8_t handMessageTime_ = 0;
  Object* lastPicked_ = nullptr;
  Object* lastReleased_ = nullptr;
  int32_t pickOwner_ = 0;
  GVirtualInfluence virtualInfluence_{this};
  HeldFollow heldFollow_;
};

// Local (drawing only), once a frame per status that holds something: the
// local status's thing is shown by the local hand itself (false, nothing
// done here); another's is placed at that hand's followed point (snapped to
// map units), upright at its scale, and handed over at once (true).
bool UpdateHeldDisplay(Object* object, GInterfaceStatus* holder, const GInterfaceStatus* local, float frameMs);
// The status's held thing, when there is one and it is active, through
// UpdateHeldDisplay; true when drawn.
bool UpdateHeldObjectDisplay(GInterfaceStatus* status, const GInterfaceStatus* local, float frameMs);
