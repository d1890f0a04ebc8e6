// Bookmark markers drawn on the GL device and read back: a set bookmark's
// marker is queued depth-sorted, 2 units above its point, and drawn by the
// queue at the pulse's size; a numbered marker draws its number over it.
#include "tests/support/render_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/camera/bookmarks.h"
#include "game/camera/cameramaths.h"
#include "tests/platform_d3d/d3d_fixture.h"
#include "tests/support/game_context.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

using namespace d3dtest;

struct Box {
  int x0, y0, x1, y1, count;
};

class MarkerTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    device_->EndScene();
    testsupport::AttachRenderDevice(device_.get());
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    TW3DCamera::Init(kSize, kSize);
    // Looking along +z at the marker's place: 2 units above (100, 0, 100).
    TW3DCamera::SetLookAt({100, 2, 90}, {100, 2, 100});
    material_ = TW3DMaterial::Create(0, nullptr);  // opaque, untextured: the vertex colour
    SetMarkerSheetMaterial(material_);
    ClearAllBookmarks();
    FreeBookmarkMarkers();
    Bookmarks().enabled = 1;
    Bookmarks().pulseA = 1.0f;
    Bookmarks().pulseB = 1.0f;
    if (TW3DRender::SortedQueue() == nullptr) TW3DRender::CreateSortedQueue();
    TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  }
  void TearDown() override {
    FreeBookmarkMarkers();
    ClearAllBookmarks();
    SetMarkerSheetMaterial(nullptr);
    TW3DRender::FreeSortedQueue(TW3DRender::SortedQueue());
    TW3DMaterial::Free(material_);
    TW3DCamera::Close();
    TW3DRender::SetDevice(nullptr);
    DeviceTest::TearDown();
  }
  Box Covered() {
    const std::uint16_t* p = Pixels();
    Box b{kSize, kSize, -1, -1, 0};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (p[y * kSize + x] != 0) {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
          ++b.count;
        }
    return b;
  }
  // Half the width in pixels of a quad of half width `size` 10 units ahead.
  static float PixelsOf(float size) {
    const TW3DCamera& cam = TW3DCamera::Get();
    return size * cam.scaleX / 10.0f * cam.halfWidth;
  }
  testsupport::ScopedGameContext context_;  // the camera asks the local nones
  TW3DMaterial* material_ = nullptr;
};

TEST_F(MarkerTest, ASetBookmarksMarkerIsQueuedAndDrawnAtItsPlaceAndPulseSize) {
  SetBookmark(3, MapCoordsFromWorld(100.0f, 100.0f));
  ASSERT_EQ(DrawBookmarkMarkers(), 1);
  const Bookmark& b = Bookmarks().marks[3];
  ASSERT_NE(b.marker, nullptr);
  ASSERT_NE(b.marker->sprite, nullptr);
  EXPECT_EQ(b.marker->sprite->flags & TW3DSprite::kFrameMask, 24u + 3u);
  EXPECT_EQ(b.marker->sprite->colour, 0xFFFFFF00u);
  EXPECT_NEAR(b.marker->sprite->position.y, 2.0f, 1e-4f);
  // Queued, not yet drawn.
  EXPECT_EQ(Covered().count, 0);
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 1);
  TW3DRender::DrawSortedQueue(TW3DRender::SortedQueue());
  const Box box = Covered();
  const float half = PixelsOf(1.0f);  // pulse B 1.0, aspect A / B 1.0
  EXPECT_NEAR(box.x0, std::ceil(32 - half), 1.0);
  EXPECT_NEAR(box.x1, std::ceil(32 + half) - 1, 1.0);
  EXPECT_NEAR(box.y0, std::ceil(32 - half), 1.0);
  EXPECT_NEAR(box.y1, std::ceil(32 + half) - 1, 1.0);
  EXPECT_EQ(PixelAt(32, 32), 0xFFE0);  // yellow, ARGB FFFFFF00
  EXPECT_EQ(PixelAt(2, 2), 0);
}

TEST_F(MarkerTest, PulseShapesTheMarkerAndANumberDrawsASecondPass) {
  // Pulse B 0.5 and A 1.0: half width 0.5, half height 0.5 x 2 = 1.0.
  Bookmarks().pulseA = 1.0f;
  Bookmarks().pulseB = 0.5f;
  MarkerSprite* marker = MarkerSprite::Create(0, -1);
  ASSERT_NE(marker->sprite, nullptr);
  marker->SetPosition({100, 2, 100});
  marker->Draw();
  Box box = Covered();
  EXPECT_NEAR(box.x1 - box.x0 + 1, 2 * PixelsOf(0.5f), 1.5);
  EXPECT_NEAR(box.y1 - box.y0 + 1, 2 * PixelsOf(1.0f), 1.5);
  MarkerSprite::Delete(marker);

  // A numbered marker: cell 56, then the number's cell turned a quarter at
  // 0.7 x A by 0.7 x B / A, which stays within the first pass; its cell and
  // angle come back afterwards.
  ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
  marker = MarkerSprite::Create(0, 5);
  ASSERT_NE(marker->sprite, nullptr);
  EXPECT_EQ(marker->sprite->flags & TW3DSprite::kFrameMask, kMarkerNumberCell);
  marker->SetPosition({100, 2, 100});
  marker->Draw();
  const Box numbered = Covered();
  EXPECT_EQ(numbered.count, box.count);
  EXPECT_EQ(marker->sprite->flags & TW3DSprite::kFrameMask, kMarkerNumberCell);
  EXPECT_EQ(marker->sprite->angle, 0.0f);
  MarkerSprite::Delete(marker);
}

TEST_F(MarkerTest, NoMarkersWhileDisabled) {
  SetBookmark(1, MapCoordsFromWorld(100.0f, 100.0f));
  Bookmarks().enabled = 0;
  EXPECT_EQ(DrawBookmarkMarkers(), 0);
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 0);
}

}  // namespace
