/*
 * Draws a moving background by stretching one texture over a screen-sized grid and recomputing its
 * texture coordinates each frame. Frame calls Layer twice, each time with half of the sources;
 * both share the uvs buffer, so a layer is drawn before the next overwrites it. One instance
 * serves the process, made on first request and kept until freed.
 */
#include "game/boot/frontendbackground.h"

#include <cmath>
#include <memory>

#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/texture.h"

FrontEndBackground::FrontEndBackground(int32_t screenWidth, int32_t screenHeight) {
  texture_ = TW3DTexture::Create("data\\textures\\pin.raw", 65, -1, nullptr);
  if (texture_ != nullptr) material_ = TW3DMaterial::Create(6, texture_);
  if (material_ != nullptr) material_->flags |= 4;
  const int32_t columns = kBackgroundColumns - 1, rows = kBackgroundRows - 1;
  for (int32_t i = 0; i < kBackgroundColumns; ++i)
    for (int32_t j = 0; j < kBackgroundRows; ++j) {
      // Multiplying before dividing puts the last column and row exactly on the screen's far
      // edges.
      points.push_back({static_cast<float>(i * screenWidth / columns), static_cast<float>(j * screenHeight / rows),
                        10000.0f});
      colours.push_back(0xFFFFFFFFu);
      uvs.push_back(static_cast<float>(i) * 0.025f);
      uvs.push_back(static_cast<float>(j) / 30.0f);
    }
  // Two triangles a cell; points run down each column.
  for (int32_t i = 0; i < columns; ++i)
    for (int32_t j = 0; j < rows; ++j) {
      const int32_t a = i * kBackgroundRows + j, b = a + kBackgroundRows;
      for (int32_t k : {a, b, a + 1, a + 1, b, b + 1}) triangles.push_back(k);
    }
  for (Source& s : sources) {
    for (float& p : s.phase) p = RandomFloatRange(-1.0f, 1.0f);
    for (float& r : s.rate) r = RandomFloatRange(-8.0f, 8.0f);
  }
}

FrontEndBackground::~FrontEndBackground() {
  TW3DMaterial::FreeWithTexture(material_, texture_);
}

void FrontEndBackground::Layer(int32_t first, float step) {
  size_t at = 0;
  for (int32_t i = 0; i < kBackgroundColumns; ++i)
    for (int32_t j = 0; j < kBackgroundRows; ++j) {
      float u = 0.0f, v = 0.0f;
      for (int32_t n = first; n < first + kBackgroundSources / 2; ++n) {
        Source& s = sources[static_cast<size_t>(n)];
        // The phases swing each source's centre between 0 and 40 grid cells on both axes.
        const float h = static_cast<float>(i) - (std::sin(s.phase[0]) + 1.0f) * 20.0f;
        const float m = static_cast<float>(j) - (std::cos(s.phase[1]) + 1.0f) * 20.0f;
        // The strength runs from 3 to 15 and fades with distance; the added 10 avoids a division
        // by zero and limits a source to 1.5 at its centre.
        const float c = (2.0f * std::cos(s.phase[2]) + 3.0f) * 3.0f / (std::sqrt(h * h + m * m) + 10.0f);
        (n % 2 == 1 ? u : v) += c;
        // The phases move once per point evaluated.
        for (int32_t k = 0; k < 3; ++k) s.phase[k] = TWWrapAngle(s.phase[k] + step * s.rate[k]);
      }
      uvs[at] = u;
      uvs[at + 1] = v;
      at += 2;
    }
  // Counted even when there is no material or device to draw with.
  ++layersDrawn;
  if (material_ == nullptr || TW3DRender::Device() == nullptr) return;
  TW3DRender::DrawPolygons2D(static_cast<int>(points.size()), points.data(), colours.data(), uvs.data(),
                             kBackgroundTriangles, triangles.data(), material_);
}

// The step is small because it is applied at every grid point: 20 ms gives 2e-6. Without animation
// it is 0 and the pattern stands still but is still drawn.
void FrontEndBackground::Frame(int32_t frameMs, bool animate) {
  const float step = animate ? static_cast<float>(frameMs) * 1e-7f : 0.0f;
  Layer(0, step);
  Layer(kBackgroundSources / 2, step);
}

namespace {
std::unique_ptr<FrontEndBackground>& Instance() {
  static std::unique_ptr<FrontEndBackground> background;
  return background;
}
}  // namespace

// The size counts on the first call only; a new one takes effect after FreeFrontEndBackground.
FrontEndBackground& TheFrontEndBackground(int32_t screenWidth, int32_t screenHeight) {
  auto& background = Instance();
  if (background == nullptr) background = std::make_unique<FrontEndBackground>(screenWidth, screenHeight);
  return *background;
}

bool FrontEndBackgroundExists() { return Instance() != nullptr; }

void FreeFrontEndBackground() { Instance().reset(); }
