// TW3DJointAnim: the animation form of morphable bodies (the creature, the
// hand). Per frame it holds three rotation angles for each channel listed
// in its rotation list and a translation for each channel listed in its
// translation list; channel k drives bone k of the body's part 0 and the
// channels it does not list fall back on the body's rest pose. Records are
// built from pack animations, compressed, expanded, re-based, re-mapped to
// another skeleton, edited frame by frame, stored inside body files and
// posed, layered and blended (joint_pose.cpp, joint_blend.cpp).
//
// A triple (a0, a1, a2) of rotation angles stands for the rotation that
// TW3DMatrix::SetEulerAngles builds from (a1, a0, a2); EulerTriple gives a
// triple back in that arrangement.
//
// Contract: game thread only; a record owns its lists and values and is a
// plain value (copying it clones it). Operations never change their sources
// except Rebase, which works in place. Device free (with joint_pose.cpp and
// joint_blend.cpp): the creature's turn-side body poses with these in game
// state; only FromAnim (joint_from_anim.cpp) needs the engine's pack
// animations and meshes. The stored form is read field by
// field (4-byte little-endian words) and a stored record that does not fit
// its bytes is refused with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/twlog/tw_return.h"
#include "tw3dlib/anim/skeleton.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DAnim;
struct TW3DMesh;
class TWFile;

struct TW3DJointTriple {
  float v[3];
};

// A view of one frame: rotation triples and translation triples. An
// animation's frame is in the order of its lists; a rest pose holds one of
// each for every channel, indexed by channel.
struct TW3DJointFrame {
  const TW3DJointTriple* rotations;
  const TW3DJointTriple* translations;
};

// A rest pose owned by its body: a triple of each kind for every channel.
struct TW3DJointRest {
  std::vector<TW3DJointTriple> rotations;
  std::vector<TW3DJointTriple> translations;
  TW3DJointFrame Frame() const { return {rotations.data(), translations.data()}; }
};

struct TW3DJointAnim {
  static constexpr std::uint32_t kStoredHeaderBytes = 44;
  // A rotation channel moves when an angle leaves the rest pose by more than
  // this (one degree); a translation channel by more than kMoveDistance.
  static constexpr float kMoveAngle = 0.017453293F;
  static constexpr float kMoveDistance = 0.005F;

  std::int32_t duration = 0;  // milliseconds
  std::int32_t cyclic = 0;    // 0 or 1
  float motion = 0.0F;        // carried from the pack animation and blended
  float travelDistance = 0.0F;
  TW3DVector travel = {0.0F, 0.0F, 0.0F};
  std::int32_t frameCount = 0;
  std::int32_t channelCount = 0;
  std::vector<std::int32_t> rotationList;     // strictly ascending channels
  std::vector<std::int32_t> translationList;  // strictly ascending channels
  // Frame after frame: its rotation triples, then its translation triples.
  std::vector<TW3DJointTriple> values;

  std::int32_t RotationCount() const { return static_cast<std::int32_t>(rotationList.size()); }
  std::int32_t TranslationCount() const { return static_cast<std::int32_t>(translationList.size()); }
  std::int32_t TriplesPerFrame() const { return RotationCount() + TranslationCount(); }
  TW3DJointTriple* Rotations(int frame) { return values.data() + static_cast<std::size_t>(frame) * TriplesPerFrame(); }
  const TW3DJointTriple* Rotations(int frame) const {
    return values.data() + static_cast<std::size_t>(frame) * TriplesPerFrame();
  }
  TW3DJointTriple* Translations(int frame) { return Rotations(frame) + RotationCount(); }
  const TW3DJointTriple* Translations(int frame) const { return Rotations(frame) + RotationCount(); }
  TW3DJointFrame Frame(int frame) const { return {Rotations(frame), Translations(frame)}; }
  // Sizes the values for the frame count and the two lists (zeroed).
  void AllocateValues();

  // ---- Record, stored form and editing (joint_anim.cpp) ----
  // Bytes of the stored form: 44 + 4 (rotations + translations) + frames x
  // 12 (rotations + translations).
  std::uint32_t GetSize() const;
  // The stored form as bytes, and the reverse: a record from the front of
  // `data`, refused with the reason (nothing changed) when a count is
  // negative, a list is not strictly ascending within the channels, or the
  // counts reach past `size`. A stored cyclic word keeps bit 0 only.
  std::vector<std::uint8_t> Serialise() const;
  static bool Parse(const std::uint8_t* data, std::uint32_t size, TW3DJointAnim* out, std::uint32_t* used,
                    std::string* error);
  // The stored form into / from the file's open segment at its current
  // position. Read refuses (reported, the record left as it was) what Parse
  // refuses and counts that reach past the segment.
  TW_RETURN Write(TWFile& file) const;
  TW_RETURN Read(TWFile& file);
  // Empties the record (no frames, no channels listed).
  void Free();

  // Frame n of the source twice (at n and n + 1) with `insert`, else left out.
  static TW3DJointAnim CopyEditFrame(const TW3DJointAnim& source, int n, bool insert);
  // The pack animation as channels: every bone of the mesh's part 0 both a
  // rotation and a translation channel. `rest` holds each bone's composed
  // rest matrix (ComputeRestMatrices with an identity root) and `inverse`
  // the inverse of each.
  static TW3DJointAnim FromAnim(const TW3DMesh& mesh, const TW3DMatrix* rest, const TW3DMatrix* inverse,
                                TW3DAnim* anim);
  // Only the channels that move away from the rest pose.
  static TW3DJointAnim Compress(const TW3DJointAnim& source, const TW3DJointFrame& rest);
  // Every channel both a rotation and a translation channel, the ones the
  // source does not list taken from the rest pose.
  static TW3DJointAnim Expand(const TW3DJointFrame& rest, const TW3DJointAnim& source);
  // The same relative motion on a body with the rest pose `to` (frame 0 of
  // each animation given), in place.
  void Rebase(const TW3DJointAnim& from, const TW3DJointAnim& to);
  // For another skeleton: map[s] is the target channel of source channel s,
  // or -1 to drop it (a later source mapped onto a target already taken is
  // dropped too); targetChannels is the new channel count. Without a target
  // rest pose it mirrors onto the same kind of skeleton.
  static TW3DJointAnim Remap(const TW3DJointAnim& source, const std::vector<std::int32_t>& map,
                             std::int32_t targetChannels, const TW3DJointFrame& sourceRest,
                             const TW3DJointFrame* targetRest, float scale);

  // ---- Rotation helpers shared by the operations ----
  // Rotation rows of Euler(a0, a1, a2); translation 0.
  static TW3DMatrix EulerMatrix(const TW3DJointTriple& t);
  // Euler(a0, a1, a2) inverted, built directly.
  static TW3DMatrix InverseMatrix(const TW3DJointTriple& t);
  static TW3DJointTriple EulerTriple(const TW3DMatrix& m);

  // ---- Posing (joint_pose.cpp) ----
  // Set by a body for the duration of its own evaluation: mirrored
  // translations of channel 1 flip y instead of z.
  static bool MirrorYOnChannel1;
  // The frame pair and fraction at `time` (ms); false without frames.
  bool ChooseFrames(int time, int* index, int* next, float* fraction) const;
  // Parent-relative bone matrices of the body's part 0 at `time`. `base`
  // holds each bone's composed rest matrix and `parent` its inverse (only
  // rotation rows are read). A bone map (one bone per channel) mirrors the
  // animation. With `fill` the channels that are not stored take the rest
  // pose; without it what is not stored is left as the array holds it.
  void GetLocalMatrices(TW3DMatrix* bones, const TW3DSkeleton& skeleton, const TW3DMatrix* base,
                        const TW3DMatrix* parent, int time, const TW3DJointFrame& rest, const std::int32_t* map,
                        bool fill) const;
  // The same on the mesh's first part (joint_from_anim.cpp).
  void GetLocalMatrices(TW3DMatrix* bones, const TW3DMesh& mesh, const TW3DMatrix* base, const TW3DMatrix* parent,
                        int time, const TW3DJointFrame& rest, const std::int32_t* map, bool fill) const;
  // Adds the change since `reference` (a frame in this animation's layout)
  // to the pose, touching only what is stored; the channel count.
  int AddDifference(TW3DMatrix* bones, const TW3DJointFrame& reference, const TW3DSkeleton& skeleton,
                    const TW3DMatrix* base, const TW3DMatrix* parent, int time, const std::int32_t* map) const;
  int AddDifference(TW3DMatrix* bones, const TW3DJointFrame& reference, const TW3DMesh& mesh, const TW3DMatrix* base,
                    const TW3DMatrix* parent, int time, const std::int32_t* map) const;

  // ---- Blending (joint_blend.cpp) ----
  // Between a (x = 0) and b (x = 1), frame by frame over the union of their
  // channels, missing values from each one's rest pose. False (into left
  // as it was) when b has fewer frames than a.
  static bool Blend(TW3DJointAnim* into, const TW3DJointAnim& a, const TW3DJointFrame& restA, const TW3DJointAnim& b,
                    const TW3DJointFrame& restB, float x);
  // a + (b - a) wb + (c - a) wc over rotation elements and translations;
  // the header from a. False when b or c has fewer frames than a.
  static bool Blend3(TW3DJointAnim* into, const TW3DJointAnim& a, const TW3DJointFrame& restA, const TW3DJointAnim& b,
                     const TW3DJointFrame& restB, float wb, const TW3DJointAnim& c, const TW3DJointFrame& restC,
                     float wc);
};
