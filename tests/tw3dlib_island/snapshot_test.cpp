// Screen snapshots of a drawn island frame: the direct capture equals the
// frame read back, sampled and smoothed; the file capture lands in the half
// and the thumbnail place asked for (a half or a place out of range is the
// first); the blend is the weighted mean of its four bytes.
#include <cstdio>
#include <vector>

#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/engine/temple_picture.h"
#include "tw3dlib/render/snapshot.h"

namespace islandtest {
namespace {

class SnapshotTest : public IslandTest {
 protected:
  // A frame of the island seen from above the shore.
  std::vector<std::uint16_t> DrawKnownFrame() {
    Look({2560, 600, 1500}, {2560, 0, 2560});
    DrawLand(0xFF204080u);
    DrawLand(0xFF204080u);
    return Pixels();
  }
  static bool AllZero(const std::vector<std::uint8_t>& rgb, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x)
        for (int c = 0; c < 3; ++c)
          if (rgb[(static_cast<std::size_t>(y) * 256 + x) * 3 + c] != 0) return false;
    return true;
  }
};

TEST_F(SnapshotTest, ADirectSnapshotIsTheFrameSampledAndSmoothed) {
  const std::vector<std::uint16_t> frame = DrawKnownFrame();
  // The frame's 565 pixels to four bits a channel, then the capture's rule:
  // pixel (trunc(c x 0.0025 x W), trunc(r x 0.0033333334 x H)), averaged with
  // the sample before it in the row (the first with the row's first pixel).
  auto four = [&](int x, int y, int c) {
    const std::uint16_t v = frame[static_cast<std::size_t>(y) * kWidth + x];
    return c == 0 ? v >> 12 & 15 : (c == 1 ? v >> 7 & 15 : v >> 1 & 15);
  };
  std::vector<std::uint8_t> expected(kSnapshotImageBytes);
  for (int r = 0; r < kSnapshotImageHeight; ++r) {
    const int y = static_cast<int>(static_cast<float>(r) * 0.0033333334f * kHeight);
    int previous = 0;
    for (int c = 0; c < kSnapshotImageWidth; ++c) {
      const int x = static_cast<int>(static_cast<float>(c) * 0.0025f * kWidth);
      for (int k = 0; k < 3; ++k)
        expected[(static_cast<std::size_t>(r) * kSnapshotImageWidth + c) * 3 + k] =
            static_cast<std::uint8_t>((four(previous, y, k) + four(x, y, k)) << 3);
      previous = x;
    }
  }
  std::vector<std::uint8_t> image(kSnapshotImageBytes, 0x5A);
  TW3DSnapshotRequest request;
  request.image = image.data();
  TW3DRender::RequestSnapshot(request, 1);
  EXPECT_EQ(TW3DRender::SnapshotDone(), 1);
  EXPECT_EQ(image, expected);
  int lit = 0;
  for (std::uint8_t b : image) lit += b != 0 ? 1 : 0;
  EXPECT_GT(lit, static_cast<int>(kSnapshotImageBytes / 2));  // a real frame, not a blank one
  TW3DRender::TakeSnapshot();  // nothing pending: the image stays
  EXPECT_EQ(image, expected);
}

TEST_F(SnapshotTest, AFileSnapshotLandsInItsHalfAndItsThumbnailPlace) {
  DrawKnownFrame();
  const std::string picture = (dir_ / "picture.img").string(), sheet = (dir_ / "sheet.img").string();
  std::remove(picture.c_str());
  std::remove(sheet.c_str());
  struct Case {
    int half, slot;
    int pictureTop, sheetLeft, sheetTop;  // where the view must land
  };
  for (const Case& c : {Case{7, 5, 0, 128, 128}, Case{1, 6, 128, 0, 192}, Case{0, 9, 0, 0, 0}}) {
    std::remove(picture.c_str());
    std::remove(sheet.c_str());
    TW3DSnapshotRequest request;
    request.picture = picture;
    request.sheet = sheet;
    request.half = c.half;
    request.slot = c.slot;
    TW3DRender::RequestSnapshot(request, 0);
    EXPECT_EQ(request.half, c.pictureTop / 128) << c.half;  // corrected in the caller's record too
    EXPECT_EQ(request.slot, c.sheetLeft / 128 + c.sheetTop / 32) << c.slot;
    EXPECT_EQ(TW3DRender::SnapshotDone(), 0);
    std::vector<std::uint8_t> rgb(kTemplePictureBytes, 1);
    LoadTextureCitadel(picture.c_str(), rgb.data());
    EXPECT_FALSE(AllZero(rgb, 0, c.pictureTop, 256, 128)) << c.half;
    EXPECT_TRUE(AllZero(rgb, 0, 128 - c.pictureTop, 256, 128)) << c.half;
    LoadTextureCitadel(sheet.c_str(), rgb.data());
    EXPECT_FALSE(AllZero(rgb, c.sheetLeft, c.sheetTop, 128, 64)) << c.slot;
    for (int place = 0; place < 8; ++place)
      if ((place & 1) * 128 != c.sheetLeft || (place / 2) * 64 != c.sheetTop)
        EXPECT_TRUE(AllZero(rgb, (place & 1) * 128, (place / 2) * 64, 128, 64)) << c.slot << " " << place;
  }
}

TEST(BlendPixel, IsTheWeightedMeanOfEachByte) {
  struct Case {
    std::uint8_t target[4], source[4];
    int weight;
    std::uint8_t out[4];
  };
  const Case cases[] = {
      {{0, 255, 100, 255}, {255, 0, 100, 255}, 128, {127, 128, 100, 255}},
      {{10, 20, 30, 40}, {200, 100, 50, 0}, 0, {200, 100, 50, 0}},
      {{10, 20, 30, 40}, {200, 100, 50, 0}, 255, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    std::uint8_t t[4] = {c.target[0], c.target[1], c.target[2], c.target[3]};
    BlendPixel(t, c.source, c.weight);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i], c.out[i]) << c.weight << " " << i;
  }
}

}  // namespace
}  // namespace islandtest
