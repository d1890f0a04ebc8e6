// The body's share of the turn's synchronisation check, and its state dump
// into the creature log: the values summed as their bit patterns, one line
// per value while the log is on, so that two machines' logs can be compared
// line by line where their bodies part.
#include <cstdint>
#include <cstring>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/local/debuglog.h"
#include "game/world/creature/creaturebody.h"

namespace {

// Stand-in: the body keeps no throwing angle and no impact time: both enter the sums as 0. Replaced by: the
// body's GameThrowingAngle and ImpactTime.
constexpr int16_t kGameThrowingAngle = 0;
constexpr int32_t kImpactTime = 0;

class SyncSum {
 public:
  explicit SyncSum(bool log) : log_(log) {}
  void Bits(const char* format, float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    Add(format, u);
  }
  void Int(const char* format, int32_t v) { Add(format, static_cast<uint32_t>(v)); }
  void Vector(const char* x, const char* y, const char* z, const TW3DVector& v) {
    Bits(x, v.x);
    Bits(y, v.y);
    Bits(z, v.z);
  }
  // The value entering the sum and the one the log shows differ.
  void Logged(const char* format, uint32_t summed, uint32_t shown) {
    sum_ += summed;
    if (log_) GameLogPrintf(GameLog::Creatures, format, static_cast<unsigned long>(shown));
  }
  uint32_t Sum() const { return sum_; }

 private:
  void Add(const char* format, uint32_t v) { Logged(format, v, v); }
  bool log_;
  uint32_t sum_ = 0;
};

SyncSum Begin() {
  const bool log = GameLogActive(GameLog::Creatures);
  if (log)
    GameLogPrintf(GameLog::Creatures, "----------------------------------GameTurn %lu\n",
                  static_cast<unsigned long>(static_cast<uint32_t>(CurrentGame().World().GameTurn())));
  return SyncSum(log);
}

}  // namespace

uint32_t CreatureBody::GetSyncValueA() {
  SyncSum s = Begin();
  s.Bits("CurrentSpeed %lu\n", currentSpeed);
  s.Bits("RequiredSpeed:%lu\n", requiredSpeed);
  s.Bits("RequiredHeading:%lu\n", requiredHeading);
  s.Bits("Heading:%lu\n", heading);
  s.Bits("WalkSpeed:%lu\n", walkSpeed);
  s.Bits("RunSpeed:%lu\n", runSpeed);
  s.Bits("Acceleration:%lu\n", acceleration);
  s.Bits("BodyTurnAccel:%lu\n", bodyTurnAccel);
  s.Bits("BodyTurnRate:%lu\n", bodyTurnRate);
  s.Int("IntTimeInc:%lu\n", intTimeInc);
  s.Bits("FloatTimeInc:%lu\n", floatTimeInc);
  s.Int("AnimTimeInc:%lu\n", animTimeInc);
  s.Int("DiscardTime:%lu\n", keys.discardTime);
  s.Vector("DiscardVelocity.x:%lu\n", "DiscardVelocity.y:%lu\n", "DiscardVelocity.z:%lu\n", discardVelocity);
  s.Vector("DiscardPosition.x:%lu\n", "DiscardPosition.y:%lu\n", "DiscardPosition.z:%lu\n", discardPosition);
  s.Vector("ThrowPosHigh.x:%lu\n", "ThrowPosHigh.y:%lu\n", "ThrowPosHigh.z:%lu\n", throwPosHigh);
  s.Vector("ThrowPosFlat.x:%lu\n", "ThrowPosFlat.y:%lu\n", "ThrowPosFlat.z:%lu\n", throwPosFlat);
  s.Int("EatTime:%lu\n", keys.eatTime);
  s.Int("ThrowTime:%lu\n", keys.throwTime);
  s.Bits("ThrowZL:%lu\n", throwZL);
  s.Bits("ThrowYL:%lu\n", throwYL);
  s.Bits("ThrowZH:%lu\n", throwZH);
  s.Bits("ThrowYH:%lu\n", throwYH);
  s.Bits("ThrowZR:%lu\n", throwZR);
  s.Bits("ThrowYR:%lu\n", throwYR);
  s.Int("GameThrowingAngle:%lu\n", kGameThrowingAngle);  // sign-extended
  s.Int("ObjectActionStatus:%lu\n", objectActionStatus);
  s.Int("PickUpTime:%lu\n", keys.pickUpTime);
  s.Int("PutDownTime:%lu\n", keys.putDownTime);
  s.Int("DestroyTime:%lu\n", keys.destroyTime);
  s.Bits("m_lrb:%lu\n", reachLR);
  s.Bits("m_lrf:%lu\n", reachLRFar);
  s.Bits("m_bf:%lu\n", reachBF);
  s.Int("TurningCompleted:%lu\n", turnDone);
  s.Int("HeadBone:%lu\n", keys.headBone);
  s.Int("BellyBone:%lu\n", keys.bellyBone);
  s.Int("RightArmpit:%lu\n", keys.rightArmpit);
  s.Int("RightHand:%lu\n", keys.rightHand);
  s.Int("RightFoot:%lu\n", keys.rightFoot);
  s.Int("Anus:%lu\n", keys.anus);
  s.Int("ImpactTime:%lu\n", kImpactTime);
  // A partner counts as 1, never as its address.
  s.Int("FightCreature:%lu\n", fightOpponent != nullptr ? 1 : 0);
  s.Int("FightMove:%lu\n", fightMove);
  s.Bits("UserSize:%lu\n", userSize);
  return s.Sum();
}

uint32_t CreatureBody::GetSyncValueB() {
  SyncSum s = Begin();
  // The hand's grasp point under the current pose (its mirror when mirrored).
  const TW3DVector grasp = HandPoint();
  s.Vector("GetGraspPoint.x:%lu\n", "GetGraspPoint.y:%lu\n", "GetGraspPoint.z:%lu\n", grasp);
  s.Int("MoveState:%lu\n", moveState);
  uint32_t headingBits = 0;
  std::memcpy(&headingBits, &lookRelativeHeading, sizeof headingBits);
  // A thousandth of the look's heading enters the sum, whole (a heading that
  // is no number or out of range enters as 0).
  const float thousandths = lookRelativeHeading * 1000.0f;
  const int32_t lookHeading =
      thousandths > -2.0e9f && thousandths < 2.0e9f ? static_cast<int32_t>(thousandths) : 0;
  s.Logged("LookRelativeHeading:%lu\n", static_cast<uint32_t>(lookHeading), headingBits);
  s.Bits("LookPitchRate:%lu\n", lookPitchRate);
  s.Bits("LookRelativePitch:%lu\n", lookRelativePitch);
  s.Bits("LookHeadingRate:%lu\n", lookHeadingRate);
  s.Int("ReverseAnim:%lu\n", reverseAnim);
  s.Int("CycleTime[0]:%lu\n", cycleTime[0]);
  s.Int("CycleTime[1]:%lu\n", cycleTime[1]);
  s.Int("CycleTime[2]:%lu\n", cycleTime[2]);
  s.Int("CycleTime[3]:%lu\n", cycleTime[3]);
  return s.Sum();
}
