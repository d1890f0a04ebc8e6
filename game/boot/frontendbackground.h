// FrontEndBackground: the animated picture behind the front end's
// full-screen boxes, a screen-covering grid of 41 x 31 points whose texture
// coordinates flow under sixteen wandering sources, drawn in two layers.
//
// Contract: main thread, inside the renderer's frame. Made on first use and
// kept until the front end's dialogs go; owns its texture and material. LOCAL-only: visuals,
// drawn from the engine's own random numbers and maths.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DTexture;

inline constexpr int32_t kBackgroundColumns = 41;
inline constexpr int32_t kBackgroundRows = 31;
inline constexpr int32_t kBackgroundTriangles = 2400;
inline constexpr int32_t kBackgroundSources = 16;

class FrontEndBackground {
 public:
  // The grid laid over a screen of the given size, the sources' phases and
  // rates drawn; the texture "data\textures\pin.raw" loaded (none: the grid
  // is still animated, nothing is drawn).
  FrontEndBackground(int32_t screenWidth, int32_t screenHeight);
  ~FrontEndBackground();
  FrontEndBackground(const FrontEndBackground&) = delete;
  FrontEndBackground& operator=(const FrontEndBackground&) = delete;

  // One frame: each layer's texture coordinates computed (the sources'
  // phases advancing by the last frame's milliseconds unless `animate` is
  // false) and drawn.
  void Frame(int32_t frameMs, bool animate = true);

  struct Source {
    float phase[3];
    float rate[3];
  };
  std::array<Source, kBackgroundSources> sources{};
  std::vector<TW3DVector> points;
  std::vector<float> uvs;  // u, v per point, the last layer's
  std::vector<uint32_t> colours;
  std::vector<int32_t> triangles;
  int32_t layersDrawn = 0;

 private:
  void Layer(int32_t first, float step);
  TW3DTexture* texture_ = nullptr;
  TW3DMaterial* material_ = nullptr;
};

// The run's background (made on first use for the screen's size, freed
// with the front end's dialogs).
FrontEndBackground& TheFrontEndBackground(int32_t screenWidth, int32_t screenHeight);
bool FrontEndBackgroundExists();
void FreeFrontEndBackground();
