// What the adviser body's tests share: a voice that plays nothing, on a
// screen of a given size at a still clock with a cursor the test places, projecting either through the
// camera or every point to the screen's middle; and an adviser file that
// embeds the body and rows the mesh tool writes from the default world's
// source.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/help/helpdude.h"
#include "game/help/helpspirit.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/camera/camera.h"

namespace advisertest {

enum class Projection { kMiddle, kCamera };

class StillVoice final : public AdviserVoice {
 public:
  StillVoice(int32_t width, int32_t height, Projection projection)
      : width_(width), height_(height), projection_(projection) {}
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return width_; }
  int32_t ScreenHeight() override { return height_; }
  bool Project(const TW3DVector& world, float* x, float* y) override {
    if (projection_ == Projection::kCamera) {
      float depth = 0.0f;
      return TW3DCamera::ProjectToScreenF(world, x, y, &depth) != 0;
    }
    *x = static_cast<float>(width_) / 2.0f;
    *y = static_cast<float>(height_) / 2.0f;
    return true;
  }
  void Interjected(int32_t, int32_t) override {}
  bool CursorPixels(float* x, float* y) override {
    *x = cursorX;
    *y = cursorY;
    return hasCursor;
  }

  // The cursor in pixels, when it is shown.
  bool hasCursor = false;
  float cursorX = 0.0f, cursorY = 0.0f;

 private:
  int32_t width_;
  int32_t height_;
  Projection projection_;
};

inline std::string SourceRoot() {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  return root != nullptr ? root : ".";
}

// The default world's adviser source; call it under ASSERT_NO_FATAL_FAILURE.
inline void ReadDefaultSource(meshbuild::AdviserSource* source) {
  std::string error;
  ASSERT_TRUE(meshbuild::ReadAdviserSource(SourceRoot() + "/data", source, &error)) << error;
}

// Adviser `index`'s default file with the body and rows written from `source`.
inline HelpDudeFile FileWithBody(const meshbuild::AdviserSource& source, int32_t index) {
  HelpDudeFile file = DefaultHelpDudeFile(index);
  file.meshImage = meshbuild::WriteAdviserMesh(source);
  const auto rows = meshbuild::WriteAdviserRows(source);
  for (size_t r = 0; r < rows.size(); ++r) file.rowImages[r] = rows[r];
  return file;
}

}  // namespace advisertest
