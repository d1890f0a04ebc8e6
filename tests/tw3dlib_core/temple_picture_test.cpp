// Temple pictures: a save and load round trip through the compressed image
// file, the old raw pictures and missing files that load as black, and a
// damaged file that is not read.
#include "tw3dlib/engine/temple_picture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "tests/support/debug_capture.h"

namespace coretest {
namespace {

class TemplePictureTest : public RendererTest {};

TEST_F(TemplePictureTest, SavedPictureLoadsBackWithinThePacking) {
  // Flat 4 x 4 blocks (what the compression keeps exactly), colours on the
  // 5-bit grid of the packing.
  std::vector<std::uint8_t> picture(kTemplePictureBytes);
  for (int y = 0; y < kTemplePictureSize; ++y)
    for (int x = 0; x < kTemplePictureSize; ++x) {
      const int block = (y / 4) * 64 + x / 4;
      std::uint8_t* p = &picture[(y * kTemplePictureSize + x) * 3];
      p[0] = static_cast<std::uint8_t>((block * 7 % 32) << 3);
      p[1] = static_cast<std::uint8_t>((block * 13 % 32) << 3);
      p[2] = static_cast<std::uint8_t>((block * 5 % 32) << 3);
    }
  SaveTextureCitadel(picture.data(), "temple.pic");
  std::vector<std::uint8_t> loaded(kTemplePictureBytes, 0x55);
  testsupport::DebugCapture capture;
  EXPECT_TRUE(LoadTextureCitadel("temple.pic", loaded.data()));
  EXPECT_EQ(capture.Text().rfind("LoadTextureCitadel temple.pic\n", 0), 0u) << capture.Text();
  int off = 0;
  for (std::uint32_t i = 0; i < kTemplePictureBytes; ++i) off += loaded[i] != picture[i];
  EXPECT_EQ(off, 0);
}

TEST_F(TemplePictureTest, OldRawOrMissingPicturesLoadAsBlack) {
  {
    std::ofstream raw("old.pic", std::ios::binary);
    const std::vector<char> bytes(kTemplePictureBytes, 7);
    raw.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  for (const char* name : {"old.pic", "nowhere.pic"}) {
    std::vector<std::uint8_t> buffer(kTemplePictureBytes, 0x55);
    testsupport::DebugCapture capture;
    EXPECT_FALSE(LoadTextureCitadel(name, buffer.data())) << name;
    EXPECT_EQ(capture.Text(), std::string("LoadTextureCitadel ") + name + " not present\n");
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), static_cast<long>(kTemplePictureBytes)) << name;
  }
}

TEST_F(TemplePictureTest, ADamagedPictureIsNotReadAndLeavesTheBuffer) {
  SaveTextureCitadel(std::vector<std::uint8_t>(kTemplePictureBytes, 0x80).data(), "whole.pic");
  std::vector<char> whole;
  {
    std::ifstream in("whole.pic", std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 64u);
  // Cut short, and with its first bytes (its kind) overwritten.
  std::vector<char> wrongKind = whole;
  std::fill(wrongKind.begin(), wrongKind.begin() + 8, 'X');
  const struct {
    const char* name;
    std::vector<char> bytes;
  } cases[] = {{"short.pic", std::vector<char>(whole.begin(), whole.begin() + 40)}, {"kind.pic", wrongKind}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(c.name, std::ios::binary);
      out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    std::vector<std::uint8_t> buffer(kTemplePictureBytes, 0x55);
    EXPECT_FALSE(LoadTextureCitadel(c.name, buffer.data()));
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x55), static_cast<long>(kTemplePictureBytes));
  }
}

}  // namespace
}  // namespace coretest
