// The effect pictures' shape text: what each shape lays down, and the
// faults a text may carry, each refused with its line and nothing drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/effectbuild/effect_writer.h"
#include "tools/effectbuild/picture_script.h"

namespace {

using effectbuild::DrawPictures;
using effectbuild::Picture;

const uint8_t* Px(const Picture& p, int x, int y) { return &p.rgb[(static_cast<std::size_t>(y) * 256 + x) * 3]; }
int Alpha(const Picture& p, int x, int y) { return p.alpha[static_cast<std::size_t>(y) * 256 + x]; }

TEST(PictureScript, ShapesAreLaidInOrderOverTheirPixels) {
  const std::string text =
      "# comment\n"
      "picture one.raw alpha  # the twin too\n"
      "fill 102030 40\n"
      "box 10 20 30 25 ff0000 255\n"
      "box 29 24 31 26 00ff00 128\n"
      "ellipse 128 128 20 10 0 0000ff 255\n"
      "text 100 200 2 3 ffffff 200 ID\n"
      "picture two.raw\n"
      "noise 5 32 000000 ffffff\n";
  std::vector<Picture> out;
  std::string error;
  ASSERT_TRUE(DrawPictures(text, "p.txt", &out, &error)) << error;
  ASSERT_EQ(out.size(), 2u);
  const Picture& one = out[0];
  EXPECT_TRUE(one.writeAlpha);
  EXPECT_EQ(one.AlphaFile(), "onea.raw");
  EXPECT_FALSE(out[1].writeAlpha);
  // The fill under everything; the box's far edges are not its own.
  EXPECT_EQ(Px(one, 0, 0)[0], 0x10);
  EXPECT_EQ(Alpha(one, 0, 0), 40);
  EXPECT_EQ(Px(one, 10, 20)[0], 0xFF);
  EXPECT_EQ(Alpha(one, 28, 23), 255);
  EXPECT_EQ(Px(one, 30, 22)[0], 0x10);
  EXPECT_EQ(Px(one, 20, 25)[0], 0x10);
  // The later box laid over the earlier one by its own coverage: colour
  // and alpha alike (full coverage: its own).
  EXPECT_EQ(Px(one, 29, 24)[1], 0xFF);
  EXPECT_EQ(Px(one, 29, 24)[0], 0x00);
  EXPECT_EQ(Alpha(one, 29, 24), 128);
  // A hard-edged ellipse: inside its radii, not past them.
  EXPECT_EQ(Px(one, 128 + 19, 128)[2], 0xFF);
  EXPECT_EQ(Px(one, 128, 128 - 9)[2], 0xFF);
  EXPECT_NE(Px(one, 128, 128 - 11)[2], 0xFF);
  // "I" is lit along its top row; "D" starts six cells on, its second row
  // lit at the ends only.
  EXPECT_EQ(Alpha(one, 100, 200), 200);
  EXPECT_EQ(Alpha(one, 109, 202), 200);
  EXPECT_EQ(Alpha(one, 100 + 12, 203), 200);
  EXPECT_EQ(Alpha(one, 100 + 12 + 2, 203), 40);
  // Noise stays between its colours, varies, and is the same each time.
  const Picture& two = out[1];
  int lo = 255, hi = 0;
  for (std::size_t i = 0; i < two.rgb.size(); i += 3) lo = std::min<int>(lo, two.rgb[i]), hi = std::max<int>(hi, two.rgb[i]);
  EXPECT_LT(lo, hi);
  std::vector<Picture> again;
  ASSERT_TRUE(DrawPictures(text, "p.txt", &again, &error));
  EXPECT_EQ(again[1].rgb, two.rgb);
}

TEST(PictureScript, FaultsAreRefusedWithTheirLineAndNothingIsDrawn) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"fill 000000 255\n", "p.txt:1: 'fill' before the first picture"},
      {"picture a.raw\nspiral 1 2\n", "p.txt:2: unknown shape 'spiral'"},
      {"picture a.raw\nbox 0 0 10\n", "p.txt:2: 'box' takes"},
      {"picture a.raw\nbox 0 0 300 10 ffffff 255\n", "p.txt:2: 'box' corners are 0..256"},
      {"picture a.raw\nbox 5 5 5 10 ffffff 255\n", "p.txt:2: 'box' is empty"},
      {"picture a.raw\nfill 12345g 255\n", "p.txt:2: 'fill' needs rrggbb"},
      {"picture a.raw\nfill 123456 256\n", "p.txt:2: 'fill' needs rrggbb and 0..255"},
      {"picture a.raw\n\ntext 0 0 1 1 ffffff 255 SIMDQ\n", "p.txt:3: the face has no letter 'Q'"},
      {"picture a.raw\nnoise 1 7 000000 ffffff\n", "p.txt:2: 'noise' needs a seed and a cell size that divides 256"},
      {"picture a.raw\nellipse 1 1 0 4 0 ffffff 255\n", "p.txt:2: 'ellipse' needs"},
      {"picture ../up.raw\n", "p.txt:1: '../up.raw' is not a file name ending .raw inside the world"},
      {"picture Data/../../up.raw\n", "p.txt:1: 'Data/../../up.raw' is not a file name"},
      {"picture /etc/a.raw\n", "p.txt:1: '/etc/a.raw' is not a file name"},
      {"picture Data//a.raw\n", "p.txt:1: 'Data//a.raw' is not a file name"},
      {"picture C:/a.raw\n", "p.txt:1: 'C:/a.raw' is not a file name"},
      {"picture a.png\n", "p.txt:1: 'a.png' is not a file name"},
      {"picture a.raw beta\n", "p.txt:1: 'picture' takes"},
      {"picture a.raw alpha sub/b.raw\n", "p.txt:1: 'sub/b.raw' is not a plain file name"},
      {"picture a.raw alpha b.raw c.raw\n", "p.txt:1: 'picture' takes"},
      {"picture a.raw\npicture a.raw\n", "p.txt:2: picture 'a.raw' is drawn twice"},
  };
  for (const Case& k : cases) {
    std::vector<Picture> out(1);
    std::string error;
    EXPECT_FALSE(DrawPictures(k.text, "p.txt", &out, &error)) << k.text;
    EXPECT_EQ(error.rfind(k.message, 0), 0u) << error;
    EXPECT_TRUE(out.empty()) << k.text;
  }
}

// The effect tool draws the folder's shape text into the world's textures
// (alpha twins where asked); a faulty text fails the tool with its file and
// line and writes none of its pictures.
TEST(PictureScript, TheEffectToolWritesThePicturesOrRefusesTheText) {
  testsupport::TempDir dir{"veldmark-pictures"};
  const std::filesystem::path spells = dir.Path() / "spells", world = dir.Path() / "world";
  std::filesystem::create_directories(spells);
  // A plain name goes among the textures; a foldered one where it says,
  // its named twin beside it.
  std::ofstream(spells / "pictures.txt") << "picture good.raw alpha\nfill 808080 255\n"
                                            "picture Data/deep.raw alpha deepA.raw\nfill 808080 255\n";
  effectbuild::Result r = effectbuild::WriteEffects(spells.string(), world.string());
  ASSERT_TRUE(r.Ok()) << r.errors.front();
  EXPECT_EQ(std::filesystem::file_size(world / "Data/Textures/good.raw"), 196608u);
  EXPECT_EQ(std::filesystem::file_size(world / "Data/Textures/gooda.raw"), 65536u);
  EXPECT_EQ(std::filesystem::file_size(world / "Data/deep.raw"), 196608u);
  EXPECT_EQ(std::filesystem::file_size(world / "Data/deepA.raw"), 65536u);

  std::ofstream(spells / "pictures.txt") << "picture other.raw\nbox 1 2 3\n";
  r = effectbuild::WriteEffects(spells.string(), (dir.Path() / "world2").string());
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.errors.front().rfind("pictures.txt:2: 'box' takes", 0), 0u) << r.errors.front();
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "world2/Data/Textures/other.raw"));
}

}  // namespace
