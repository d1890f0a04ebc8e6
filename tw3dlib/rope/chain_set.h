// Chain sets: groups of simulated chains of points (hair, whiskers, tails)
// growing out of points on a creature's body. Every shape value is a morph
// triple (neutral, at weight -1, at weight +1) blended by the set's weight.
// A set saves and loads as consecutive little-endian 32-bit values inside
// the creature's skin data; it steps each frame (springs to the rest shape,
// gravity, damping, a length constraint).
//
// Contract: main thread; a set owns its chains and their point blocks.
// Local display only: chains never feed game state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

inline constexpr int32_t kChainMinPoints = 2;
inline constexpr int32_t kChainMaxPoints = 11;
inline constexpr int32_t kChainOriented = 0x01;
inline constexpr int32_t kChainSelected = 0x02;

// Three values: neutral, at weight -1, at weight +1.
template <class T>
struct TW3DMorphTriple {
  T value[3] = {};
  float At(float w) const {
    if (w >= 0.0f) return w * static_cast<float>(value[2]) + (1.0f - w) * static_cast<float>(value[0]);
    return (w + 1.0f) * static_cast<float>(value[0]) + (-w) * static_cast<float>(value[1]);
  }
};

// Where a chain grows: a triangle of the body's mesh, its vertices' bones
// and two weights inside it.
struct TW3DChainAttachment {
  int32_t mesh = 0;
  int32_t index = 0;  // the body's own slot; not stored, 0 after loading
  int32_t vertex[3] = {0, 0, 0};
  int32_t bone[3] = {0, 0, 0};
  float weight[2] = {0.0f, 0.0f};
};

// The body answers an attachment with its surface point, the triangle's
// edge cross product (not normalised) and the bones' frame (rotation only).
class TW3DChainBody {
 public:
  virtual ~TW3DChainBody() = default;
  virtual void Attach(const TW3DChainAttachment& at, const TW3DMatrix* bones, TW3DVector* point, TW3DVector* normal,
                      TW3DMatrix* frame) const = 0;
};

struct TW3DChainSet;

struct TW3DChain {
  TW3DMorphTriple<float> angle[3];  // about x, y, z
  int32_t flags = 0;
  // Positions, positions before the last step, velocities: 3 x points.
  std::vector<TW3DVector> block;
  TW3DChainAttachment attachment;

  TW3DVector* Positions() { return block.data(); }
  TW3DVector* Previous(int32_t n) { return block.data() + n; }
  TW3DVector* Velocities(int32_t n) { return block.data() + 2 * n; }
  void Step(const TW3DChainSet& set, float elapsed);
  // The editor's flag operations.
  bool IsOriented() const { return (flags & kChainOriented) != 0; }
  void ToggleOriented() { flags ^= kChainOriented; }
  void Select() { flags |= kChainSelected; }
  void Deselect() { flags &= ~kChainSelected; }
};

struct TW3DChainSet {
  int32_t enabled = 0;
  TW3DMorphTriple<int32_t> red, green, blue;
  TW3DMorphTriple<float> length, damping, stiffness, width;
  int32_t pointsPerChain = 6;
  int32_t style = 1;
  float weight = 0.0f;
  float scale = 1.0f;
  int32_t editVariant = 0;
  const TW3DMatrix* bones = nullptr;
  std::vector<TW3DChain> chains;
  const void* material = nullptr;
  const TW3DChainBody* body = nullptr;  // answers the attachments

  void InitDefaults();
  // Appends the set's stored form.
  void Save(std::vector<uint8_t>* out) const;
  // Reads a stored form at `data`; false (the set unchanged) when it is
  // short or its counts are out of range. `used` gets the bytes read.
  bool Load(const uint8_t* data, std::size_t size, std::size_t* used);
  int32_t AddChain(const TW3DChainAttachment& at);
  void RemoveChain(int32_t index);
  void SetPointCount(int32_t n);
  void Update(const TW3DMatrix* boneMatrices, float elapsed, float newScale, const void* newMaterial);

  // The editor's setters: the current edit variant's value, clamped.
  void SetRed(float v);
  void SetGreen(float v);
  void SetBlue(float v);
  void SetLength(float v);
  void SetStiffness(float v);
  void SetWidth(float v);
  void SetDamping(float v);
  void SetChainAngle(int32_t chain, int32_t axis, float v);
  void SetStyle(int32_t v);
};

// A body's chain sets, updated and drawn in order (not owned).
struct TW3DChainSetGroup {
  std::vector<TW3DChainSet*> sets;
  void Update(const TW3DMatrix* boneMatrices, float elapsed, float newScale, const void* newMaterial);
  // Each set's chains (TW3DChainDraw::DrawSet).
  void Draw() const;
};
