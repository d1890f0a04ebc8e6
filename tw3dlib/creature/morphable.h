// Morphable: the animated, morphing body of a creature. It holds up to eight
// meshes of one skeleton (the forms), blends them by three weights into the
// drawn mesh, keeps for six of the forms a table of skeletal animations read
// lazily from the open body file or derived from the base form on demand,
// and carries per-animation event lists whose cues are queued as an
// animation advances.
//
// Forms: 0 the morphed mesh (a copy of the base whose vertices, bones and
// textures the blends rewrite), 1 the base, 2 / 3 the targets of weight A
// below zero / at or above zero, 4 / 5 of weight B, 6 / 7 of weight C. An
// absent target is replaced by the base, so that side of the axis does
// nothing.
//
// Contract: game thread only. The body owns its meshes (one reference each),
// animations, events, hair patches and the open body file. Local-only: the
// body shapes what is drawn; the owner writes the weights, and nothing read
// from here may feed game state. Every load failure records its message and
// the path in one text shared by all bodies (LoadErrorText) and returns 0,
// keeping what was loaded before the failing step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"
#include "twfile/tw_file.h"

struct TW3DMesh;
struct TW3DChainSet;
struct MorphSpec;

inline constexpr int kMorphForms = 8;
inline constexpr int kMorphAnimSets = 6;
inline constexpr int kMorphAnimIds = 232;
inline constexpr int kMorphCueQueue = 16;
inline constexpr int kMorphHairPatches = 8;
inline constexpr float kMorphThreshold = 0.03F;

struct TW3DAnimEvent {
  std::int32_t kind = 0;      // 0 cue, 2 cue with its flag, 1 hair-patch visibility
  std::int32_t position = 0;  // in the animation's time units
  std::int32_t a = 0;
  std::int32_t b = 0;
};

struct TW3DQueuedCue {
  float when = 0.0F;  // 0..1 through the step
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::uint8_t flag = 0;
};

// One form's animations by id: 0 absent, 1 stored in the body file and not
// read yet, 2 in memory (made or derived ones stay 0: they are not stored).
struct TW3DAnimSet {
  std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds> anim;
  std::array<std::int32_t, kMorphAnimIds> state{};
  std::array<std::uint32_t, kMorphAnimIds> filePos{};
};

// A little-endian reader over bytes held in memory: every read is checked
// against what is left, and the first failure sticks.
class TW3DByteReader {
 public:
  TW3DByteReader(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}
  bool U32(std::uint32_t* out);
  bool I32(std::int32_t* out);
  bool F32(float* out);
  bool Bytes(void* out, std::uint32_t count);
  // A 32-byte name field holding a zero-ended text.
  bool Name(char out[32]);
  bool Skip(std::uint32_t count);
  std::uint32_t Position() const { return at_; }
  const std::uint8_t* Data() const { return data_; }
  std::uint32_t Size() const { return size_; }
  const std::uint8_t* Here() const { return data_ + at_; }
  std::uint32_t Left() const { return size_ - at_; }
  bool Ok() const { return ok_; }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t at_ = 0;
  bool ok_ = true;
};

// The little-endian writer's counterpart: appends to a byte vector.
struct TW3DByteWriter {
  std::vector<std::uint8_t> bytes;
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void Name(const char name[32]);
  void Bytes(const void* data, std::size_t count);
};

class Morphable {
 public:
  // Counts of the three grades of rebuild the body has run (read by the
  // owner's statistics and the tests).
  struct RebuildCounts {
    int skin = 0;
    int skeleton = 0;
    int vertices = 0;
  };

  Morphable(const TW3DVector& position, std::int32_t bodyKind, void* owner);
  virtual ~Morphable();
  Morphable(const Morphable&) = delete;
  Morphable& operator=(const Morphable&) = delete;

  // ---- Meshes and forms (morphable.cpp) ----
  // "data\creaturemesh\<name>.T3D" as the base (form 1) and the morphed copy
  // (form 0); 1 or 0.
  virtual int LoadBaseMesh(const char* name);
  // A target, form 2..7, which must match the base's bone, primitive, vertex
  // and triangle counts; a refused target leaves the previous one.
  int LoadFormMesh(const char* name, int form);
  void SetForm(int form);
  // The per-turn rebuild check after the owner has written the weights: a
  // change of A of at least 0.03 re-blends skin, skeleton and vertices; else
  // one of B the skeleton and vertices; else one of C the vertices only.
  void UpdateMorph();
  virtual void RebuildMorph();
  virtual void BlendSkin();
  void BlendVertices();
  // The target form of an axis (0 A, 1 B, 2 C) for the weight's sign; the
  // base (1) when that target is absent.
  int TargetForm(int axis, float weight) const;

  // ---- Animations and events (morph_anims.cpp) ----
  // The animation of the current form (6 and 7 use form 1's), or of a form;
  // null when there is none.
  TW3DJointAnim* GetAnimation(int id, int flag = 0);
  TW3DJointAnim* GetFormAnimation(int id, int form, int flag = 0);
  // Writes the length into every form's animation `id` (made when need be);
  // the last one, or null.
  virtual TW3DJointAnim* SetAnimationLength(int id, std::int32_t length);
  // Looping and stopping advances; the events passed over are collected.
  // The animation must exist (a missing one leaves the position).
  std::int32_t AdvanceAnimation(int id, std::int32_t position, std::int32_t step);
  std::int32_t AdvanceAnimationClamped(int id, std::int32_t position, std::int32_t step);
  void CollectEvents(int id, std::int32_t from, std::int32_t to);
  // Dropped when 16 cues are queued; else before the first cue due at the
  // same time or later.
  void QueueEvent(float when, std::int32_t a, std::int32_t b, bool flag);
  void ClearEventQueue() { eventQueueCount = 0; }
  void SetPoseAnimation(int id);
  void ClearPosed() { posed = 0; }
  // 1, or 0 when eight exist.
  int AddHairPatch();
  // Stores x and z and takes the height of the land there.
  void SetPosition(const TW3DVector& point);
  // Drops the derived animations of forms 2..5 and renews their animation 0
  // from form 1's (the animation editor's reset).
  void ResetDerivedAnimations();
  // Reads every stored animation of forms 1..5 and closes the body file; 1,
  // or 0 when one does not read.
  int LoadAllAnimations();

  // ---- The morph data of the body file (morph_data.cpp) ----
  // Reads the morph data at the reader's position: meshes, animation tables,
  // extra word, hair patches and events; ids follow `spec`, which must hold
  // at most 232 items. The stored offsets are checked against the segment
  // (`segmentSize`); the animations themselves are read later from
  // `bodyFile`.
  int LoadMorphData(TW3DByteReader& in, const MorphSpec& spec, const char* path);
  void SaveMorphData(TW3DByteWriter& out, std::uint32_t segmentStart);

  static void SetLoadErrorText(const std::string& message, const std::string& path);
  static const std::string& LoadErrorText();

  // ---- State (public as the body's subclasses and tools use it) ----
  void* owner;
  TWReleasedFile bodyFile;
  TW3DVector position;
  float heading = 0.0F;
  std::int32_t bodyKind;
  float restSize = 1.0F;
  float userSize = 1.0F;
  float worldScale = 1.0F;
  std::int32_t currentForm = -1;
  float morphWeightA = 0.0F, builtWeightA = 0.0F;
  float morphWeightB = 0.0F, builtWeightB = 0.0F;
  float morphWeightC = 0.0F, builtWeightC = 0.0F;
  std::array<TW3DMesh*, kMorphForms> formMesh{};
  std::array<std::array<char, 32>, kMorphForms> formName{};
  std::array<TW3DAnimSet, kMorphAnimSets> animSet;
  std::array<std::vector<TW3DAnimEvent>, kMorphAnimIds> animEvents;  // reverse of file order
  std::array<TW3DQueuedCue, kMorphCueQueue> eventQueue{};
  std::int32_t eventQueueCount = 0;
  std::int32_t boneCount = 0;
  std::int32_t posed = 1;
  std::array<TW3DJointAnim*, 4> layerAnim{};
  std::array<std::int32_t, 4> cycleTime{};
  std::array<float, 4> layerWeight{1.0F, 0.0F, 0.0F, 0.0F};
  std::vector<TW3DMatrix> poseMatrices, restMatrices, invRestMatrices;
  const TW3DJointAnim* firstFrame = nullptr;  // animation 0 of the current form
  std::int32_t hairPatchCount = 0;
  std::array<std::unique_ptr<TW3DChainSet>, kMorphHairPatches> hairPatch;
  std::array<std::uint8_t, kMorphHairPatches> hairVisible{};
  // The hair's colour band by weight A: 2 above 0.95, 1 below -0.95, else 0.
  std::int32_t hairBand = 0;
  std::int32_t extraWord = 0;
  RebuildCounts rebuilds;

 protected:
  // Reads animation `id` of `form` from the open body file; null when it
  // does not read or does not fit the skeleton.
  TW3DJointAnim* ReadStoredAnimation(int id, int form);
  // The rest frame of a form: frame 0 of its animation 0 by channel.
  TW3DJointRest ReferenceRest(int form);
  void ComputeRest(const TW3DMesh* mesh);
  // Frees a set's animation (or all of them), letting go of any pose layer
  // or reference frame that held it.
  void DropAnimation(int set, int id);
  void DropSet(int set);

 private:
  bool LoadMeshImage(const char* name, std::vector<std::uint8_t>* image, std::string* path);
  void WriteAnimationSet(TW3DByteWriter& out, int form, std::uint32_t segmentStart);
  bool ReadAnimationTable(TW3DByteReader& in, int form, const MorphSpec& spec, const char* path);
};
