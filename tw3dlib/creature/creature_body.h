// TW3DCreature's body file "data\ctr\<name>.cbn": a segmented file whose one
// segment "Creature" names the body's meshes and holds its animations and
// events (the morph data, morphable.h), then the key bones and key times,
// skin and eye points, lid angles, sound bank, dance multipliers, fight-move
// keys, markings, the bone-one flip and the mirror table. Animation ids
// follow the animation specification "data\ctrspec27.txt", which may list
// at most 232 animations.
//
// Only the layout this engine writes is read (creature version 21, data
// version 27, morph version 6); every other version is refused. Every bone
// number, offset, count and mesh point is checked against the body before
// it is kept, and a refused file records why (Morphable::LoadErrorText).
//
// Contract: game thread only. The body owns its open body file, from which
// stored animations are read when first used. Local-only: the body file is
// installation content; the game state reads none of it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/creature/morphable.h"
#include "tw3dlib/mesh/surface_points.h"

inline constexpr std::uint32_t kCreatureBodyVersion = 21;
inline constexpr std::uint32_t kCreatureDataVersion = 27;
inline constexpr int kCreatureFightMoves = 12;
inline constexpr int kCreatureMarkings = 8;
inline constexpr int kCreatureDanceLoops = 7;

// The body fields after the morph data, in file order.
struct TW3DCreatureKeys {
  std::int32_t rightHand = 0, rightFoot = 0, rightArmpit = 0, bellyBone = 0, headBone = 0, freezeBone = 0, anus = 0;
  std::int32_t leashBone = -1, itchBone = -1;  // -1: none
  std::int32_t pickUpTime = 0, graspTime = 0, catchTime = 0, reachHoldTime = 0, destroyTime = 0, discardTime = 0,
               eatTime = 0, throwTime = 0, putDownTime = 0, kickTime = 0, kissTime = 0;
  std::array<std::int32_t, 2> skinPointPresent{};
  std::array<TW3DSurfacePoint, 2> skinPoint{};
  float eyeScale = 1.0F;
  struct EyeRecord {
    TW3DSurfacePoint point;
    std::int32_t present = 0;
    float value = 0.0F;  // an eye's depth; a lid's is only kept
  };
  std::array<EyeRecord, 4> eyes{};  // the two eyes, then their lids
  std::array<std::array<float, 3>, 3> lidAngles{};  // per axis: rest, closed, open (half turns)
  std::array<char, 32> soundBank{};
  std::array<std::int32_t, kCreatureDanceLoops> danceMultipliers{};  // animations 147..153
  struct FightMoveKey {
    std::int32_t strikeTime = 0, strikeBone = 0, markKind = 0;
  };
  std::array<FightMoveKey, kCreatureFightMoves> fightMoves{};  // strike animations 125..136
  struct Marking {
    std::int32_t enabled = 0;
    std::uint32_t place = 0;  // a skin texel (surface_points.h TW3DTexel), packed u, v, slot, cell
    std::int32_t size = 0, a = 0, b = 0;
  };
  std::array<Marking, kCreatureMarkings> markings{};
  std::int32_t boneOneFlip = 0;
  std::vector<std::int32_t> mirror;  // each bone's left/right twin
};

class TW3DCreature : public Morphable {
 public:
  static constexpr std::int32_t kAppearingState = 37;
  static constexpr int kAppearAnimation = 109;

  explicit TW3DCreature(void* ownerObject = nullptr) : Morphable({0.0F, 0.0F, 0.0F}, 0, ownerObject) {}

  // Loads "data\ctr\<name>.cbn" and keeps it open; with `appear` the body
  // starts in the appearing state. 1, or 0 with the reason recorded.
  virtual int LoadBody(const char* name, int appear);
  // Writes the body to `path` (every stored animation read first, the body
  // file closed); 1 or 0.
  virtual int SaveBody(const char* path);
  // The same layout as bytes of the "Creature" segment, and its reader over
  // bytes in memory (the loader's second half, against the animation list
  // read from the body's animation specification file).
  std::vector<std::uint8_t> WriteBodySegment();
  int ReadBodySegment(TW3DByteReader& in, const MorphSpec& spec, const char* path);

  // The left/right twin of a bone; the bone itself when out of range.
  std::int32_t GetMirrorBone(std::int32_t bone) const;
  // Lengths set in groups: 81..84 all four, 91 and 92 both, 113..116 all
  // four, 147 the dance loops 147..153 each times its multiplier of the
  // body file; any other id only itself.
  TW3DJointAnim* SetAnimationLength(int id, std::int32_t length) override;
  // Hands the loaded body to the turn-side body that the game steps: the
  // key bones and times, the bone-one flip, the mirror table, the base
  // form's skeleton and the current form's animations (pointers: this body
  // must outlive the core's use of them), then a load's own set-up there
  // (pose radius, half length, limb spheres).
  void BindTurnBody(TW3DBodyCore* core);

  TW3DCreatureKeys keys;
  std::string bodyName;
  std::int32_t moveState = 0;

 protected:
  // Runs once a body has loaded: the body object's own set-up (its pose
  // radius, scale, limb spheres, sound bank and skin record).
  virtual void BodyLoaded() {}
};
