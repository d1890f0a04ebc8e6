// The video thumbnail: each pixel averages a 16 x 16 block of the frame, per
// channel of the texture's form, with blocks at the right and bottom edges
// repeating the edge pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tw3dlib_video/video_fixture.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/video/twvideo.h"

namespace {

using namespace vidtest;

// 8 x 8 cells of unrelated colours: a 16 x 16 block at (8i, 8j) covers
// exactly the cells (i, j), (i + 1, j), (i, j + 1) and (i + 1, j + 1).
Rgb CellColour(int, int x, int y) {
  const unsigned cell = static_cast<unsigned>(x / 8 * 31 + y / 8 * 17);
  return Rgb{static_cast<std::uint8_t>(cell * 97 % 256), static_cast<std::uint8_t>(cell * 59 % 256),
             static_cast<std::uint8_t>(cell * 151 % 256)};
}

struct Form {
  const char* name;
  int opaque, mode565;
  int shift[3], bits[3];  // red, green, blue channel of the texture pixel
  std::uint16_t added;
};
const Form kForms[] = {
    {"alpha 4444", 0, 0, {8, 4, 0}, {4, 4, 4}, 0xF000},
    {"opaque 555", 1, 0, {10, 5, 0}, {5, 5, 5}, 0x8000},
    {"opaque 565", 1, 1, {11, 5, 0}, {5, 6, 5}, 0},
};

int Channel(Rgb c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

class ThumbnailTest : public VideoFixture {
 public:
  void TearDown() override {
    TW3DTexture::Set565Mode(saved565_);
    VideoFixture::TearDown();
  }
  int saved565_ = TW3DTexture::Is565Mode();
};

TEST_F(ThumbnailTest, AveragesEachBlockPerChannelInEachForm) {
  constexpr int kW = 80, kH = 48, kCellsX = kW / 8, kCellsY = kH / 8;
  const std::string path = WriteVideo("cells.nut", kW, kH, 1, CellColour);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    TW3DTexture::Set565Mode(form.mode565);
    TWVideo video;
    ASSERT_EQ(video.Open(path.c_str(), form.opaque, 1), 1);
    ASSERT_NE(video.ThumbnailTexture(), nullptr);
    ASSERT_NE(video.ThumbnailMaterial(), nullptr);
    EXPECT_EQ(video.ThumbnailMaterial()->texture, video.ThumbnailTexture());
    EXPECT_EQ(video.ThumbnailWidth(), kCellsX);
    EXPECT_EQ(video.ThumbnailHeight(), kCellsY);
    video.NextFrame();
    const TW3DSRAMTex* image = TW3DTexture::GetSystemImage(video.ThumbnailTexture());
    ASSERT_NE(image, nullptr);
    for (int j = 0; j < 256; ++j)
      for (int i = 0; i < 256; ++i) {
        const std::uint16_t got = image->pixels[j * 256 + i];
        if (i >= kCellsX || j >= kCellsY) {
          ASSERT_EQ(got, 0) << "outside the thumbnail at " << i << ", " << j;
          continue;
        }
        const int i2 = std::min(i + 1, kCellsX - 1), j2 = std::min(j + 1, kCellsY - 1);
        std::uint32_t want = form.added;
        for (int c = 0; c < 3; ++c) {
          // The decoder keeps each channel's top bits.
          const auto value = [&](int cx, int cy) {
            return Channel(CellColour(0, cx * 8, cy * 8), c) >> (8 - form.bits[c]);
          };
          const int sum = value(i, j) + value(i2, j) + value(i, j2) + value(i2, j2);
          want |= static_cast<std::uint32_t>(sum / 4) << form.shift[c];
        }
        ASSERT_EQ(got, want) << "thumbnail pixel " << i << ", " << j;
      }
  }
}

// No thumbnail unless asked for, nor when a 1/8 picture would not fit 256 x 256.
TEST_F(ThumbnailTest, MadeOnlyWhenAskedAndWhenItFits) {
  const std::string small = WriteVideo("small.nut", 64, 48, 1, CellColour);
  const std::string wide = WriteVideo("wide.nut", 2056, 16, 1, CellColour);
  struct Case {
    const std::string* path;
    int asked;
    bool made;
  };
  for (const Case& c : {Case{&small, 0, false}, Case{&small, 1, true}, Case{&wide, 1, false}}) {
    TWVideo video;
    ASSERT_EQ(video.Open(c.path->c_str(), 1, c.asked), 1);
    EXPECT_EQ(video.ThumbnailTexture() != nullptr, c.made) << *c.path << " asked " << c.asked;
    EXPECT_EQ(video.ThumbnailWidth(), c.made ? 8 : 0);
  }
}

}  // namespace
