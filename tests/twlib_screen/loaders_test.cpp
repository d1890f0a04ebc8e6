// BMP, sprite-sheet and FLC loading, with hostile files refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "test_env.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/draw2d/tw_flic.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, as BMP and FLC files store their numbers; bits above the sixteenth are dropped.
// 0x4D42 becomes the bytes 42 4D, the letters "BM".
void Put16(Bytes* b, std::uint32_t v) {
  b->push_back(static_cast<std::uint8_t>(v));
  b->push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so 0x12345678 is written as 78 56 34 12.
void Put32(Bytes* b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit BMP whose pixel (x, y) is colour(x, y) as 0xRRGGBB.
Bytes MakeBmp(int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
  Bytes b;
  // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
  // width of 14 needs 42 and takes 44.
  const int row = (w * 3 + 3) & ~3;
  Put16(&b, 0x4D42);
  // 54 is the 14-byte file header plus the 40-byte info header, so the 3 x 2 picture makes a file
  // of 54 + 12 * 2 = 78 bytes.
  Put32(&b, static_cast<std::uint32_t>(54 + row * h));
  Put32(&b, 0);
  Put32(&b, 54);
  Put32(&b, 40);
  Put32(&b, static_cast<std::uint32_t>(w));
  Put32(&b, static_cast<std::uint32_t>(h));
  Put16(&b, 1);
  Put16(&b, 24);
  // The rest of the info header. The first of these fields is the compression, where zero means
  // plain pixels; the others may be zero in such a file.
  for (int i = 0; i < 6; ++i) Put32(&b, 0);
  // A positive height means that the rows are stored from the bottom up, so the last row is
  // written first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour(x, y);
      // Pixels are stored as blue, green, red, which is 0xRRGGBB from its low byte up.
      b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(static_cast<std::uint8_t>(c >> 8));
      b.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    for (int p = w * 3; p < row; ++p) b.push_back(0);
  }
  return b;
}

// Overwrites four bytes in place, low byte first. It does not grow the vector, so at + 4 must lie
// within it.
void Patch32(Bytes* b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BmpDecodeTest, HostileHeadersAreRefused) {
  const Bytes good = MakeBmp(3, 2, [](int x, int y) { return static_cast<std::uint32_t>(x * 16 + y); });
  platform::gdi::Bitmap24 bm;
  std::string why;
  ASSERT_TRUE(platform::gdi::DecodeBmp(good.data(), good.size(), &bm, &why)) << why;
  EXPECT_EQ(bm.width, 3);
  // Pixel (2, 1) was made as 2 * 16 + 1 = 0x21, which lands in its blue byte. The index has no
  // padding in it: decoded rows are 3 * 3 bytes apart although the file's are 12.
  EXPECT_EQ(bm.pixels[(1 * 3 + 2) * 3], 0x21);  // top row first
  struct Case {
    const char* name;
    // Damages one thing in a copy of the good file, so a refusal can be put down to that thing.
    // The patched offsets are the header fields: 10 where the pixels start, 18 the width, 22 the
    // height, 28 the bits per pixel, 30 the compression. "truncated" removes just a padding byte
    // of the last row, and that must be enough.
    std::function<void(Bytes*)> spoil;
  } cases[] = {
      {"truncated", [](Bytes* b) { b->pop_back(); }},
      {"header only", [](Bytes* b) { b->erase(b->begin() + 40, b->end()); }},
      {"wrong magic", [](Bytes* b) { (*b)[0] = 'X'; }},
      {"absurd width", [](Bytes* b) { Patch32(b, 18, 1000000); }},
      {"height beyond the data", [](Bytes* b) { Patch32(b, 22, 4000); }},
      {"negative width", [](Bytes* b) { Patch32(b, 18, 0xFFFFFFFF); }},
      {"pixels past the end", [](Bytes* b) { Patch32(b, 10, 0x7FFFFFF0); }},
      {"8-bit", [](Bytes* b) { (*b)[28] = 8; }},
      {"compressed", [](Bytes* b) { Patch32(b, 30, 1); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.spoil(&bad);
    EXPECT_FALSE(platform::gdi::DecodeBmp(bad.data(), bad.size(), &bm, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

constexpr std::uint32_t kWhite = 0xFFFFFF, kMarker = 0xFF0000;

// Two bands: three sprites over a marker at row 6, two over one at row 13.
std::uint32_t SheetPixel(int x, int y) {
  // Column 0 is kept for the markers that end the bands; the sprites start at column 2 or further
  // right.
  if (x == 0) return (y == 6 || y == 13) ? kMarker : kWhite;
  // All four bounds are inclusive, so in(2, 3, 1, 3) is 2 wide and 3 high.
  auto in = [&](int l, int r, int t, int b) { return x >= l && x <= r && y >= t && y <= b; };
  if (in(2, 3, 1, 3)) return x == 3 && y == 2 ? kMarker : 0x000010;  // sprite 1 holds a marker-coloured pixel
  if (in(6, 7, 2, 3)) return 0x000020;
  if (in(10, 11, 1, 5)) return 0x000030;
  if (in(2, 4, 9, 10)) return 0x000040;
  if (in(8, 9, 8, 11)) return 0x000050;
  return kWhite;
}

TEST(SpriteSheetTest, BandsAndSpritesInOrder) {
  testenv::EnterTempDir("veldmark-sheet");
  const Bytes sheet = MakeBmp(14, 15, SheetPixel);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // LoadImage opens the file.
  std::ofstream("sheet.bmp", std::ios::binary).write(reinterpret_cast<const char*>(sheet.data()),
                                                    static_cast<std::streamsize>(sheet.size()));
  // A global that the loader uses for marker-coloured pixels, so it has to be set before loading.
  // Three different bytes keep a mix-up of channels from passing.
  TWTransparentColour24[0] = 0x11;
  TWTransparentColour24[1] = 0x22;
  TWTransparentColour24[2] = 0x33;
  TWSpriteSet set;
  int count = 0;
  ASSERT_EQ(TWFlic::LoadImage("sheet.bmp", &set, nullptr, TW_LOAD_MARKER_TRANSPARENT, &count, nullptr), TW_OK);
  ASSERT_EQ(count, 5);
  ASSERT_EQ(set.Count, 5);
  // Each sprite is cut to its own box, not to the height of its band: the second covers columns 6
  // to 7 and rows 2 to 3, hence 2 x 2 beside a neighbour 5 high.
  const int sizes[5][2] = {{2, 3}, {2, 2}, {2, 5}, {3, 2}, {2, 4}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(set.Images[i].Width, sizes[i][0]) << i;
    EXPECT_EQ(set.Images[i].Height, sizes[i][1]) << i;
    EXPECT_EQ(set.Images[i].Pixels[0], 0x10 * (i + 1)) << i;  // blue byte
  }
  // The marker-coloured pixel of sprite 1 became transparent.
  const std::uint8_t* p = set.Images[0].Pixels + (1 * 2 + 1) * 3;
  EXPECT_EQ(p[0], 0x11);
  EXPECT_EQ(p[2], 0x33);
  EXPECT_EQ(set.Free(false), TW_OK);
  // The first call emptied the set, and freeing an empty set is reported as an error.
  EXPECT_EQ(set.Free(false), TW_ERROR);

  // A readable picture whose column 0 holds no marker. It answers TW_FAIL, apart from the TW_ERROR
  // given below for data that cannot be read.
  const Bytes plain = MakeBmp(8, 8, [](int x, int) { return x == 4 ? 0x000001u : kWhite; });
  EXPECT_EQ(TWFlic::LoadSheet(plain.data(), plain.size(), &set, nullptr, 0, &count), TW_FAIL);
  EXPECT_EQ(set.Count, 0);
  Bytes truncated = sheet;
  truncated.erase(truncated.begin() + 100, truncated.end());
  EXPECT_EQ(TWFlic::LoadSheet(truncated.data(), truncated.size(), &set, nullptr, 0, &count), TW_ERROR);
  EXPECT_EQ(TWFlic::LoadImage("missing.bmp", &set, nullptr, 0, &count, nullptr), TW_ERROR);
  TWImage image;
  EXPECT_EQ(TWFlic::LoadBmp("sheet.bmp", &image), TW_OK);
  EXPECT_EQ(image.Width, 14);
  // LoadBmp takes the sheet as one picture and leaves the pixels to the caller to free.
  TWImageFreePixels(image.Pixels);
}

// FLC: header, then frames of chunks.
struct Flc {
  Bytes frames;
  int count = 0;
  void Frame(const std::vector<Bytes>& chunks) {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    // The size counts the 16-byte frame header as well: 4 for the size, 2 for the type, 2 for the
    // number of chunks and 8 left zero.
    Put32(&frames, static_cast<std::uint32_t>(16 + body.size()));
    Put16(&frames, 0xF1FA);
    Put16(&frames, static_cast<std::uint32_t>(chunks.size()));
    for (int i = 0; i < 8; ++i) frames.push_back(0);
    frames.insert(frames.end(), body.begin(), body.end());
    ++count;
  }
  Bytes File(int w, int h) const {
    // Fills in just the fields needed: file size at 0, type at 4, frame count at 6, width at 8,
    // height at 10 and the first frame's offset at 80. Count, width and height get their low byte
    // alone, so they must stay below 256.
    Bytes b(128, 0);
    Patch32(&b, 0, static_cast<std::uint32_t>(128 + frames.size()));
    b[4] = 0x12;
    b[5] = 0xAF;
    b[6] = static_cast<std::uint8_t>(count);
    b[8] = static_cast<std::uint8_t>(w);
    b[10] = static_cast<std::uint8_t>(h);
    Patch32(&b, 80, 128);
    b.insert(b.end(), frames.begin(), frames.end());
    return b;
  }
};

Bytes Chunk(int type, const Bytes& data) {
  Bytes c;
  // The size includes the chunk's own six bytes of size and type.
  Put32(&c, static_cast<std::uint32_t>(6 + data.size()));
  Put16(&c, static_cast<std::uint32_t>(type));
  c.insert(c.end(), data.begin(), data.end());
  return c;
}

// Two packets: 16 colours from 0 and 16 more after skipping 0 (entries 16..31).
Bytes Colours() {
  Bytes d;
  Put16(&d, 2);
  for (int packet = 0; packet < 2; ++packet) {
    d.push_back(0);
    d.push_back(16);
    for (int i = 0; i < 16; ++i) {
      const int index = packet * 16 + i;
      // Red is eight times the index and green is the index itself, so a decoded byte names its
      // colour: red 16 means colour 2. The highest index, 31, gives 248 and still fits a byte.
      d.push_back(static_cast<std::uint8_t>(index * 8));
      d.push_back(static_cast<std::uint8_t>(index));
      d.push_back(0x40);
    }
  }
  return d;
}

// 6 x 4, colour 0 around a 2 x 2 block of colour 1 at (2, 1).
Bytes Picture() {
  Bytes d;
  for (int y = 0; y < 4; ++y) {
    // The line's packet count is left at 0 although packets follow, so the decoder has to fill a
    // line by its width.
    d.push_back(0);
    if (y == 1 || y == 2) {
      // A positive count repeats the next byte, and 0xFE is -2: two bytes copied as they are. The
      // line reads 0 0 1 1 0 0.
      d.insert(d.end(), {2, 0, 0xFE, 1, 1, 2, 0});
    } else {
      d.insert(d.end(), {6, 0});
    }
  }
  return d;
}

// Skip one line, then on line 1 one pair of colour 2 at column 2.
Bytes Delta() {
  Bytes d;
  Put16(&d, 1);
  Put16(&d, 0xFFFF);
  Put16(&d, 1);
  d.insert(d.end(), {2, 1, 2, 2});
  return d;
}

TEST(FlcTest, FramesAreDecodedCroppedAndPlaced) {
  Flc flc;
  flc.Frame({Chunk(4, Colours()), Chunk(15, Picture())});
  flc.Frame({Chunk(7, Delta())});
  // A frame without chunks changes nothing, so it must come out as a copy of the one before.
  flc.Frame({});
  const Bytes file = flc.File(6, 4);
  TWTransparentColour24[0] = TWTransparentColour24[1] = TWTransparentColour24[2] = 0xEE;
  TWFlic reader;
  TWSpriteSet set;
  int count = 0;
  ASSERT_EQ(reader.DecodeFlc(file.data(), file.size(), &set, 0, &count), TW_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(set.Count, 3);
  EXPECT_EQ(reader.Palette[31][1], 31);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(set.Images[i].Width, 2);
    EXPECT_EQ(set.Images[i].Height, 2);
    // The offset is the cropped block's corner measured from the picture's centre: 2 - 6 / 2 = -1
    // across and 1 - 4 / 2 = -1 down.
    EXPECT_EQ(reader.Offsets[static_cast<std::size_t>(i)].X, -1);
    EXPECT_EQ(reader.Offsets[static_cast<std::size_t>(i)].Y, -1);
  }
  EXPECT_EQ(set.Images[0].Pixels[2], 8);   // red byte of colour 1
  EXPECT_EQ(set.Images[1].Pixels[2], 16);  // colour 2 after the delta
  // Byte 8 is the red of the second row's first pixel. It is still colour 1, since the delta
  // touched just the upper line of the block.
  EXPECT_EQ(set.Images[1].Pixels[3 * 2 + 2], 8);
  EXPECT_EQ(set.Images[2].Pixels[2], 16);  // repeated
  set.Free(false);
}

TEST(FlcTest, HostileFilesAreRefusedAndLeaveTheSetAlone) {
  auto build = [](const std::function<void(Flc*)>& frames, int w, int h) {
    Flc flc;
    frames(&flc);
    return flc.File(w, h);
  };
  Bytes colourOverflow;
  Put16(&colourOverflow, 1);
  // Skips 250 entries and sets 10, which would reach entry 259. All 30 colour bytes are there, so
  // the refusal comes from the index and not from missing data.
  colourOverflow.insert(colourOverflow.end(), {250, 10});
  colourOverflow.insert(colourOverflow.end(), 30, std::uint8_t{1});
  Bytes rleOverflow;
  rleOverflow.insert(rleOverflow.end(), {0, 7, 0});
  Bytes deltaBeyond;
  Put16(&deltaBeyond, 1);
  Put16(&deltaBeyond, 0xFFF0);  // skip 16 lines of 4
  Put16(&deltaBeyond, 0);
  Bytes deltaWide;
  Put16(&deltaWide, 1);
  Put16(&deltaWide, 1);
  // Starts at column 5 and writes a pair, so its second pixel would be column 6 of a picture whose
  // last column is 5.
  deltaWide.insert(deltaWide.end(), {5, 1, 1, 1});
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"colour packets past 256", build([&](Flc* f) { f->Frame({Chunk(4, colourOverflow)}); }, 6, 4)},
      {"run past the line", build([&](Flc* f) { f->Frame({Chunk(15, rleOverflow)}); }, 6, 4)},
      {"delta below the picture", build([&](Flc* f) { f->Frame({Chunk(7, deltaBeyond)}); }, 6, 4)},
      {"delta past the line", build([&](Flc* f) { f->Frame({Chunk(7, deltaWide)}); }, 6, 4)},
      {"no width", build([](Flc* f) { f->Frame({}); }, 0, 4)},
  };
  for (const Case& c : cases) {
    TWFlic reader;
    TWSpriteSet set;
    // The count pointer may be null. A refused file must leave the set empty, with no frames from
    // before the fault.
    EXPECT_EQ(reader.DecodeFlc(c.file.data(), c.file.size(), &set, 0, nullptr), TW_ERROR) << c.name;
    EXPECT_EQ(set.Count, 0) << c.name;
  }
  Flc ok;
  ok.Frame({Chunk(15, Picture())});
  Bytes file = ok.File(6, 4);
  // Each row damages a file that is otherwise well formed. Bytes 9 and 11 are the high bytes of
  // width and height, so "absurd size" asks for 65286 x 65284. Offset 128 + 16 is the size of the
  // first chunk, right after the file and frame headers.
  struct Spoil {
    const char* name;
    std::function<void(Bytes*)> spoil;
  } spoils[] = {
      {"truncated header", [](Bytes* b) { b->erase(b->begin() + 100, b->end()); }},
      {"frame beyond the data", [](Bytes* b) { b->erase(b->end() - 3, b->end()); }},
      {"first frame past the end", [](Bytes* b) { Patch32(b, 80, 0x7FFFFFFF); }},
      {"more frames than the data", [](Bytes* b) { (*b)[6] = 200; }},
      {"absurd size", [](Bytes* b) { (*b)[9] = 0xFF; (*b)[11] = 0xFF; }},
      {"chunk larger than its frame", [](Bytes* b) { Patch32(b, 128 + 16, 100000); }},
  };
  for (const Spoil& s : spoils) {
    Bytes bad = file;
    s.spoil(&bad);
    TWFlic reader;
    TWSpriteSet set;
    EXPECT_EQ(reader.DecodeFlc(bad.data(), bad.size(), &set, 0, nullptr), TW_ERROR) << s.name;
    EXPECT_EQ(set.Count, 0) << s.name;
  }
}

}  // namespace
