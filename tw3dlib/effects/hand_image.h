// TW3DHandImage: the posed hand mesh painted into a 96 x 96 picture by a
// small software rasteriser that needs no 3-D device: vertices lit per
// vertex against the light, the picture fitted to the hand's screen extent,
// triangles painted far to near with no depth buffer, textured from the
// 64 x 64 hand texture ".\data\hand.raw" (3 bytes a texel, read once).
// Contract: main (render) thread; the picture buffer is the caller's (96 x 96
// 16-bit 5-6-5 pixels, rows of 96); the texture lives until the program
// ends. LOCAL: display only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

inline constexpr int32_t kHandImageSize = 96;
inline constexpr int32_t kHandTextureSize = 64;
inline constexpr char kHandTextureFile[] = ".\\data\\hand.raw";

struct TW3DHandImageVertex {
  TW3DVector position{};
  TW3DVector normal{};
  float u = 0.0f;
  float v = 0.0f;
};

// A run of vertices that one bone moves.
struct TW3DHandImageRun {
  int32_t count = 0;
  int32_t bone = 0;
};

// One mesh group: its vertices in run order, its triangles as corner
// indices (three each) and whether it is drawn from both sides.
struct TW3DHandImageGroup {
  std::vector<TW3DHandImageVertex> vertices;
  std::vector<TW3DHandImageRun> runs;
  std::vector<uint16_t> triangles;
  bool twoSided = false;
};

// What the draw needs of the scene: the posed bones, the camera, the light's
// position and the screen's half size and largest coordinates.
struct TW3DHandImageView {
  const TW3DMatrix* bones = nullptr;
  int32_t boneCount = 0;
  TW3DMatrix camera{};
  TW3DVector light{};
  float halfWidth = 320.0f;
  float halfHeight = 240.0f;
  float maxX = 639.0f;
  float maxY = 479.0f;
};

class TW3DHandImage {
 public:
  // Loads the texture on the first call (and clears the span table then);
  // clears the picture. A missing or short texture file paints black.
  void Begin(uint16_t* picture);
  // Takes the texture from memory (64 x 64 x 3 bytes); false when short.
  bool SetTexture(const uint8_t* rgb, size_t size);
  // The screen point to map into the picture by the next DrawGroup.
  void SetReferencePoint(float x, float y) {
    referenceX_ = x;
    referenceY_ = y;
  }
  float ReferenceX() const { return referenceX_; }
  float ReferenceY() const { return referenceY_; }
  void DrawGroup(const TW3DHandImageGroup& group, const TW3DHandImageView& view);

  // The transformed vertices of the last group (picture coordinates after
  // the fit), for tests.
  struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float rz = 0.0f;
    float intensity = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
  };
  const std::vector<Vertex>& Vertices() const { return vertices_; }

  void WalkEdge(const Vertex& a, const Vertex& b);
  void FillSpans();

 private:
  struct Span {
    bool used = false;
    int32_t left = 0;
    int32_t right = 0;
    float uLeft = 0.0f, uRight = 0.0f;
    float vLeft = 0.0f, vRight = 0.0f;
    float hLeft = 0.0f, hRight = 0.0f;
  };
  void Mark(int32_t x, int32_t y, float u, float v, float h);

  uint16_t* picture_ = nullptr;
  bool loaded_ = false;
  std::vector<uint8_t> texture_;
  Span spans_[kHandImageSize];
  std::vector<Vertex> vertices_;
  float referenceX_ = 0.0f;
  float referenceY_ = 0.0f;
};
