// The 16-bit image record and raw picture files, the Targa loader and the
// Targa builder, with small fixture files, truncated and lying ones among them.
#include "tw3dlib/engine/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/debug_capture.h"
#include "tw3dlib/engine/tw3d_mem.h"

using testsupport::TempDir;

namespace {

// Writes the low byte first by shifting, so the fixtures hold the same bytes whatever the byte
// order of the host.
std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A raw picture file: head (tag, width, height, pointer word), then pixels.
std::string RawFile(std::int32_t tag, std::int32_t w, std::int32_t h, const std::vector<std::uint16_t>& pixels) {
  // Nothing checks the pixel count against w and h, which lets a test write a head that promises
  // more than the file holds. The pointer word is junk: the loader has to set its own pixel
  // pointer, or the first read through it would go astray.
  std::string s =
      Le32(tag) + Le32(static_cast<std::uint32_t>(w)) + Le32(static_cast<std::uint32_t>(h)) + Le32(0xDEADBEEF);
  for (std::uint16_t p : pixels) s += std::string{static_cast<char>(p & 0xFF), static_cast<char>(p >> 8)};
  return s;
}

// Every test here is also a leak check. The count of live engine blocks is taken before the test
// and compared afterwards, so an image that is not freed fails the test even when its own checks
// pass.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = TW3DMem::LiveBlocks(); }
  void TearDown() override {
    // The load modes are static and outlive the test, so they are switched off here; otherwise the
    // next test would load halved or widened pixels.
    TW3DImage16::SetLoadModes(false, false);
    EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_);
  }
  TempDir dir_;
  std::int32_t blocks_ = 0;
};

TEST_F(ImageFiles, CreateGivesAZeroedRecordWithItsPixelsBehindTheHead) {
  TW3DImage16* image = TW3DImage16::Create(3, 2, 42);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->tag, 42);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  // Record and pixels share one block, which is why a single Free releases both and the pixels
  // must never be freed by themselves.
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(image->pixels), reinterpret_cast<std::uint8_t*>(image) + sizeof *image);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image->pixels[i], 0);
  TW3DImage16::Free(image);
  EXPECT_EQ(TW3DImage16::Create(0, 5, 0), nullptr);
  EXPECT_EQ(TW3DImage16::Create(-1, 5, 0), nullptr);
  // 65536 x 65536 is 2^32 pixels, a product that wraps to 0 in 32 bits and could then pass for a
  // tiny image.
  EXPECT_EQ(TW3DImage16::Create(65536, 65536, 0), nullptr);
}

TEST_F(ImageFiles, LoadRawPlainLowResolutionAnd565) {
  // 4 x 4 pixels numbered by position: 0x0100 x row + column, plus a 5-5-5 white.
  std::vector<std::uint16_t> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(static_cast<std::uint16_t>(0x100 * y + x));
  pixels[15] = 0x7FFF;
  const std::string path = dir_.File("sky.555");
  TempDir::Write(path, RawFile(9, 4, 4, pixels));

  TW3DImage16* plain = TW3DImage16::LoadRaw(path.c_str(), 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->tag, 9);
  ASSERT_EQ(plain->width, 4);
  ASSERT_EQ(plain->height, 4);
  EXPECT_EQ(std::vector<std::uint16_t>(plain->pixels, plain->pixels + 16), pixels);
  TW3DImage16::Free(plain);

  TW3DImage16::SetLoadModes(true, false);
  TW3DImage16* low = TW3DImage16::LoadRaw(path.c_str(), 0);
  ASSERT_NE(low, nullptr);
  ASSERT_EQ(low->width, 2);
  ASSERT_EQ(low->height, 2);
  // Row 0 gives 0x000 and 0x002, row 2 gives 0x200 and 0x202. The white pixel at row 3, column 3
  // is dropped.
  EXPECT_EQ(std::vector<std::uint16_t>(low->pixels, low->pixels + 4),
            (std::vector<std::uint16_t>{0x000, 0x002, 0x200, 0x202}));  // even rows and columns
  TW3DImage16::Free(low);

  TW3DImage16::SetLoadModes(false, true);
  TW3DImage16* wide = TW3DImage16::LoadRaw(path.c_str(), 0);
  // The second argument, when 1, keeps the file's 5-5-5 pixels although the 565 mode is on.
  TW3DImage16* kept = TW3DImage16::LoadRaw(path.c_str(), 1);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(kept, nullptr);
  // 0x7FFF >> 5 is 0x3FF, moved up by 6 it is 0xFFC0, and blue 0x1F makes 0xFFDF. Bit 5, the new
  // lowest bit of green, stays 0, so white does not become 0xFFFF.
  EXPECT_EQ(wide->pixels[15], 0xFFDF);  // red and green up one bit, blue in place
  // Row 1, column 3 holds 0x103: 8 << 6 is 0x200, plus blue 3 gives 0x203.
  EXPECT_EQ(wide->pixels[4 + 3], (0x103 >> 5) << 6 | (0x103 & 0x1F));
  EXPECT_EQ(kept->pixels[15], 0x7FFF);
  TW3DImage16::Free(wide);
  TW3DImage16::Free(kept);

  // Both at once: halved, then widened.
  TW3DImage16::SetLoadModes(true, true);
  TW3DImage16* both = TW3DImage16::LoadRaw(path.c_str(), 0);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->pixels[3], (0x202 >> 5) << 6 | (0x202 & 0x1F));
  TW3DImage16::Free(both);
}

TEST_F(ImageFiles, LoadRawRefusesShortAndLyingFilesAndIsQuietForAMissingOne) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Six pixels are 12 bytes, while a 4 x 4 head promises 32. The same six serve below as a full 3
  // x 2 picture.
  const std::vector<std::uint16_t> six(6, 0x1234);
  const Case cases[] = {
      {"shorter than the head", std::string(10, '\1')},
      {"pixels cut short", RawFile(0, 4, 4, six)},
      {"negative width", RawFile(0, -4, 4, six)},
      {"zero height", RawFile(0, 3, 0, six)},
      {"size beyond 32 bits", RawFile(0, 0x10000, 0x10000, six)},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File("bad.raw");
    TempDir::Write(path, c.bytes);
    // A fresh capture for each file, so the message found must come from this load and not from an
    // earlier case.
    testsupport::DebugCapture capture;
    EXPECT_EQ(TW3DImage16::LoadRaw(path.c_str(), 0), nullptr) << c.name;
    EXPECT_NE(capture.Text().find("TW3DImage16::LoadRaw"), std::string::npos) << c.name;
  }
  // Extra bytes after the pixels are not a lie.
  const std::string longer = dir_.File("longer.raw");
  TempDir::Write(longer, RawFile(1, 3, 2, six) + "tail");
  TW3DImage16* image = TW3DImage16::LoadRaw(longer.c_str(), 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixels[5], 0x1234);
  TW3DImage16::Free(image);

  // A missing file gives null like a damaged one, but without a debug message.
  testsupport::DebugCapture capture;
  EXPECT_EQ(TW3DImage16::LoadRaw(dir_.File("absent.555").c_str(), 0), nullptr);
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(ImageFiles, BuildTargaWritesHeadPixelsAndFooter) {
  // Three 4-4-4-4 pixels with alpha in the top nibble: nearly opaque, fully transparent white, and
  // half transparent. Each nibble becomes the high half of its output byte.
  const std::uint16_t pixels[3] = {0xF84C, 0x0FFF, 0x8421};
  for (int premultiply : {0, 1}) {
    std::uint8_t* t = TW3DImage::BuildTarga(pixels, 3, 1, premultiply);
    ASSERT_NE(t, nullptr);
    // 44 is the 18-byte head plus the 26-byte footer; 12 is three pixels of four bytes.
    EXPECT_EQ(TW3DImage::TargaSize(3, 1), 44u + 12u);
    const std::uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 32, 0x28};
    EXPECT_EQ(std::memcmp(t, head, 18), 0);
    const std::uint8_t* p = t + 18;
    if (premultiply == 0) {
      // 0xf84c: A f0, R 80, G 40, B c0, stored B, G, R, A.
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0xC0, 0x40, 0x80, 0xF0}));
      EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{0xF0, 0xF0, 0xF0, 0x00}));
    } else {
      // Colours are scaled by alpha 0xF0: blue 192 x 240 / 256 = 180, green 64 gives 60, red 128
      // gives 120. Dividing by 255 and rounding down gives the same values, so the test does not
      // pin the divisor. Alpha itself is not scaled.
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{180, 60, 120, 0xF0}));
      EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{0, 0, 0, 0}));
      // 0x8421: A 0x80 scales 0x40, 0x20, 0x10 down.
      EXPECT_EQ((std::vector<int>{p[8], p[9], p[10], p[11]}), (std::vector<int>{8, 16, 32, 0x80}));
    }
    const std::uint8_t* footer = t + 18 + 12;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(footer[i], 0);
    EXPECT_EQ(std::memcmp(footer + 8, "TRUEVISION-XFILE.\0", 18), 0);
    // The built Targa is an engine block owned by the caller; without this Free the fixture's
    // block count would not match.
    TW3DMem::Free(t);
  }
  EXPECT_EQ(TW3DImage::BuildTarga(pixels, 0, 1, 0), nullptr);
  // A width of 65536 does not fit the head's two width bytes. The array holds only three pixels,
  // so the refusal must come before any are read.
  EXPECT_EQ(TW3DImage::BuildTarga(pixels, 65536, 1, 0), nullptr);
  EXPECT_EQ(TW3DImage::BuildTarga(nullptr, 1, 1, 0), nullptr);
  // Its older name.
  std::uint8_t* t = TW3DImage::FromPixels(pixels, 1, 1, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t[18 + 3], 0xF0);
  TW3DMem::Free(t);
}

// A 256 x 256 32-bit Targa whose row r is filled with byte r.
std::string TargaFile(std::uint8_t descriptor, int width = 256, int height = 256) {
  std::string s(18, '\0');
  s[2] = 2;
  s[12] = static_cast<char>(width & 0xFF), s[13] = static_cast<char>(width >> 8);
  s[14] = static_cast<char>(height & 0xFF), s[15] = static_cast<char>(height >> 8);
  s[16] = 32;
  s[17] = static_cast<char>(descriptor);
  // With 256 rows each fill byte is unique, so a single byte tells which source row ended up
  // where.
  for (int r = 0; r < height; ++r) s += std::string(static_cast<std::size_t>(width) * 4, static_cast<char>(r));
  return s + std::string(26, '\0');
}

TEST_F(ImageFiles, LoadTargaTurnsBottomFirstRowsAndRefusesOtherShapes) {
  const std::string bottom = dir_.File("bottom.tga");
  TempDir::Write(bottom, TargaFile(0x08));
  std::uint8_t* image = TW3DImage::LoadTarga(bottom.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[17], 0x28);
  // Rows are 256 x 4 = 1024 bytes. 127 and 128 are the middle pair, which trade places, and
  // checking the first and last byte shows that both ends of the row moved.
  for (int r : {0, 1, 127, 128, 255}) {
    EXPECT_EQ(image[18 + r * 1024], 255 - r) << r;
    EXPECT_EQ(image[18 + r * 1024 + 1023], 255 - r) << r;
  }
  TW3DMem::Free(image);

  const std::string top = dir_.File("top.tga");
  const std::string topBytes = TargaFile(0x28);
  TempDir::Write(top, topBytes);
  image = TW3DImage::LoadTarga(top.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::memcmp(image, topBytes.data(), topBytes.size()), 0);  // unchanged
  TW3DMem::Free(image);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string whole = TargaFile(0x08);
  const Case cases[] = {
      {"head only", whole.substr(0, 18)},
      {"last row cut short", whole.substr(0, 18 + 256 * 1024 - 1)},
      {"128 x 128", TargaFile(0x08, 128, 128)},
      {"24 bits",
       [&] {
         std::string s = whole;
         // Only the depth byte changes; the file is still long enough, so the refusal rests on the
         // depth alone.
         s[16] = 24;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File("bad.tga");
    TempDir::Write(path, c.bytes);
    testsupport::DebugCapture capture;
    EXPECT_EQ(TW3DImage::LoadTarga(path.c_str()), nullptr) << c.name;
    EXPECT_NE(capture.Text().find("TW3DImage::LoadTarga"), std::string::npos) << c.name;
  }
  EXPECT_EQ(TW3DImage::LoadTarga(dir_.File("absent.tga").c_str()), nullptr);
}

}  // namespace
