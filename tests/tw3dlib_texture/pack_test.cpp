// Texture packs and compressed images: a pack written by our writer is read
// back into pack textures of every entry kind (full and half size); image
// files round-trip; corrupt packs and image files are refused with a
// debugger line and leave nothing behind.
#include <gtest/gtest.h>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_texture/texture_fixture.h"

namespace {

using namespace textest;

using PackTest = TextureTest;

// Stores the word low byte first, one byte at a time, so p needs no alignment and the result does
// not depend on the host: 0x81007 becomes 07 10 08 00.
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A blob of solid 565 colour `colour`; DXT3 blobs carry alpha nibble
// (x / 16) in every texel of column x.
std::vector<std::uint8_t> MakeBlob(int size, bool dxt3, std::uint16_t colour) {
  // DXT data is stored in 4 x 4 blocks of 16 bytes (DXT3) or 8 (DXT1), so size must be a multiple
  // of 4. For 256 that is 64 x 64 = 4096 blocks: 65536 bytes as DXT3, 32768 as DXT1.
  const int blocks = (size / 4) * (size / 4);
  const std::uint32_t data = static_cast<std::uint32_t>(blocks * (dxt3 ? 16 : 8));
  std::vector<std::uint8_t> blob(128 + data, 0);
  // The first word counts the whole blob, itself included: 4 bytes for this word, 124 of
  // description, then the block data.
  Put32(&blob[0], 128 + data);
  // Offsets below are relative to the description, 4 less than offsets in the blob. The tests that
  // damage a blob use blob offsets: its byte 20 is desc + 16 (data size) and byte 84 is desc + 80
  // (format code).
  std::uint8_t* desc = &blob[4];
  Put32(desc, 124);
  Put32(desc + 4, 0x81007);
  Put32(desc + 8, static_cast<std::uint32_t>(size));
  Put32(desc + 12, static_cast<std::uint32_t>(size));
  Put32(desc + 16, data);
  Put32(desc + 72, 32);
  Put32(desc + 76, 4);
  Put32(desc + 80, dxt3 ? 0x33545844u : 0x31545844u);
  Put32(desc + 104, 0x1800);
  std::uint8_t* out = &blob[128];
  for (int by = 0; by < size / 4; ++by)
    for (int bx = 0; bx < size / 4; ++bx) {
      if (dxt3) {
        // The column is scaled to a 256-wide picture first, so full and half size blobs show the
        // same alpha bands: block 8 of a 256 blob and block 4 of a 128 blob both start at column
        // 32 and get nibble 2. A band is then a whole number of blocks wide at 256, 128 and 64.
        const int nibble = (bx * 4 * 256 / size) / 16;
        // Eight bytes hold sixteen 4-bit alphas; both halves of each byte carry the same nibble
        // because the whole block lies in one band.
        for (int i = 0; i < 8; ++i) *out++ = static_cast<std::uint8_t>(nibble | nibble << 4);
      }
      *out++ = static_cast<std::uint8_t>(colour);
      *out++ = static_cast<std::uint8_t>(colour >> 8);
      *out++ = static_cast<std::uint8_t>(colour);
      *out++ = static_cast<std::uint8_t>(colour >> 8);
      // Zero indices make all 16 texels take the first endpoint. With both endpoints equal the
      // block is solid, so decoding gives back the colour without interpolation.
      for (int i = 0; i < 4; ++i) *out++ = 0;
    }
  return blob;
}

std::vector<std::uint8_t> RawPixels() {
  std::vector<std::uint8_t> raw(131072);
  for (int i = 0; i < 65536; ++i) {
    // Column / 8 goes into bits 10 to 14 and row / 8 into bits 0 to 4; the bits between and the
    // top bit stay 0. Column 100, row 50 gives 12 << 10 | 6 = 0x3006, so a swap of rows and
    // columns would show.
    const std::uint16_t p = static_cast<std::uint16_t>((i % 256) >> 3 << 10 | (i / 256) >> 3);
    raw[2 * i] = static_cast<std::uint8_t>(p);
    raw[2 * i + 1] = static_cast<std::uint8_t>(p >> 8);
  }
  return raw;
}

// Writes a segmented file of the given segments, in order.
void WriteSegments(const std::string& path,
                   const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& segs) {
  TWFile file;
  // A failed ASSERT here returns from this helper alone; the calling test is marked failed but
  // runs on.
  ASSERT_EQ(file.SetName(path.c_str()), TW_OK);
  ASSERT_EQ(file.Open(TW_FILE_NEW), TW_OK);
  for (const auto& [name, bytes] : segs) {
    TWFileSegmentInfo info;
    // Copies the terminating zero too. The length is not checked against Name, so segment names
    // must be short, as "INFO" and "1" are.
    std::memcpy(info.Name, name.c_str(), name.size() + 1);
    info.Size = static_cast<std::uint32_t>(bytes.size());
    // The segment info borrows the vector's bytes; segs keeps them alive until the file is closed.
    info.Data = const_cast<std::uint8_t*>(bytes.data());
    ASSERT_EQ(file.WriteSegment(&info), TW_OK);
  }
  ASSERT_EQ(file.Close(), TW_OK);
}

// Builds an entry as a pack stores it: a 12-byte header of total size (header included), id and
// kind, followed by the data. The size always matches here; cases that need a lying size overwrite
// word 0 afterwards.
std::vector<std::uint8_t> Payload(std::uint32_t id, std::uint32_t kind, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> p(12 + data.size());
  Put32(&p[0], static_cast<std::uint32_t>(p.size()));
  Put32(&p[4], id);
  Put32(&p[8], kind);
  std::copy(data.begin(), data.end(), p.begin() + 12);
  return p;
}

// Builds the INFO segment: a count, then 8-byte pairs of id and kind. The default 4100 bytes are 4
// + 512 x 8, room for 512 entries, with unused ones left zero.
std::vector<std::uint8_t> Index(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries,
                                std::size_t size = 4100) {
  std::vector<std::uint8_t> info(size, 0);
  Put32(&info[0], static_cast<std::uint32_t>(entries.size()));
  // Entry i ends at byte 12 + 8 i, so entries that would pass the end are dropped while the count
  // word still names them all. A size of 12 holds exactly one entry.
  for (std::size_t i = 0; i < entries.size() && 12 + 8 * i <= size; ++i) {
    Put32(&info[4 + 8 * i], entries[i].first);
    Put32(&info[8 + 8 * i], entries[i].second);
  }
  return info;
}

void OpenPack(const std::string& path) {
  // The pack file is one shared object that an earlier case may have left open, so it is closed
  // before it gets a new name.
  TW3DPackFile().Close();
  ASSERT_EQ(TW3DPackFile().SetName(path.c_str()), TW_OK);
  ASSERT_EQ(TW3DPackFile().Open(TW_FILE_READ_ONLY), TW_OK);
}

TEST_F(PackTest, WrittenPacksReadBackIntoPackTextures) {
  const std::vector<std::uint8_t> raw = RawPixels();
  const std::vector<std::uint8_t> red = MakeBlob(256, true, 0xF800), redLow = MakeBlob(128, true, 0xF800);
  const std::vector<std::uint8_t> green = MakeBlob(256, false, 0x07E0), greenLow = MakeBlob(128, false, 0x07E0);
  // Kinds 0, 1 and 2 are raw pixels, DXT1 and DXT3. The raw source passes no half-size data, so
  // its LOW segment must be made by the writer; the other two bring their own. The structures hold
  // bare pointers, so the vectors above must live through WritePack.
  const TW3DPackSource sources[] = {
      {0x1A2B, 0, raw.data(), 131072, nullptr, 0},
      {0x33, 2, red.data(), static_cast<std::uint32_t>(red.size()), redLow.data(),
       static_cast<std::uint32_t>(redLow.size())},
      {0x44, 1, green.data(), static_cast<std::uint32_t>(green.size()), greenLow.data(),
       static_cast<std::uint32_t>(greenLow.size())},
  };
  ASSERT_EQ(TW3DTexture::WritePack(sources, 3, Path("AllMeshes.g3d").c_str()), TW_OK);
  OpenPack(Path("AllMeshes.g3d"));
  // The index has its full 512-entry size although three entries are used. Segments are named by
  // the id in lower-case hex, with LOW before it for the half-size version; a raw one holds 128 x
  // 128 x 2 = 32768 bytes after the header.
  EXPECT_EQ(TW3DPackFile().GetSegmentSize("INFO"), 4100u);
  EXPECT_EQ(TW3DPackFile().GetSegmentSize("1a2b"), 12u + 131072u);
  EXPECT_EQ(TW3DPackFile().GetSegmentSize("LOW1a2b"), 12u + 32768u);
  EXPECT_EQ(TW3DPackFile().GetSegmentSize("LOW33"), 12u + redLow.size());

  for (int low : {0, 1}) {
    SCOPED_TRACE(low);
    TW3DTexture::SetLowResolution(low);
    // Room for three format-0 slots at this pass's width. At 256 that is 32768 for the small
    // slots, 393216 for the opaque ones, 2 x 131072 and 1 more: 688129 bytes.
    TW3DVRAMTex::SetLocalBudget(BudgetFor(3, low != 0 ? 128 : 256));
    ASSERT_EQ(TW3DTexture::Open(), 1);
    TW3DTexture::RegisterPackTextures();
    ASSERT_EQ(TW3DTexture::PackCount(), 3);
    TW3DTexture* rawTex = GetThisTexture(0x1A2B);
    TW3DTexture* redTex = GetThisTexture(0x33);
    TW3DTexture* greenTex = GetThisTexture(0x44);
    EXPECT_EQ(rawTex->format, 1u);
    EXPECT_EQ(redTex->format, 0u);
    EXPECT_EQ(redTex->Kind(), TW3DTexture::kPack);
    EXPECT_EQ(redTex->image, nullptr);  // read only when first needed
    const int w = low != 0 ? 128 : 256;
    const int step = 256 / w;

    // Drawing selects the texture, and that first use is what reads the segment and fills a
    // video-memory slot; the checks on image and vram below depend on it.
    const std::uint16_t* screen = DrawTextured(redTex);
    ASSERT_NE(redTex->image, nullptr);
    EXPECT_EQ(redTex->image->surface->Width(), w);
    ASSERT_NE(redTex->vram, nullptr);
    std::vector<std::uint16_t> slot = SurfacePixels(redTex->vram->surface);
    // step turns a slot column into a full-size one, so both passes expect the same bands. Column
    // 81 gives 81 / 16 = 5 and 0x5F00 at width 256, but 162 / 16 = 10 and 0xAF00 at width 128.
    for (int x = 0; x < w; x += 9) ASSERT_EQ(slot[5 * w + x], ((x * step) / 16) << 12 | 0x0F00) << x;
    // DrawTextured turns blending off, so red shows at full strength whatever the texel's alpha.
    EXPECT_TRUE(Near565(screen[40 * kSize + 40], 0xF800));

    TW3DTexture::Select(greenTex, 0);
    // DXT1 blocks here carry no alpha, so all texels come out opaque: alpha 15 and green 15.
    for (std::uint16_t p : SurfacePixels(greenTex->vram->surface)) ASSERT_EQ(p, 0xF0F0);
    TW3DTexture::Select(rawTex, 0);
    slot = SurfacePixels(rawTex->vram->surface);
    for (int y = 0; y < w; y += 13)
      for (int x = 0; x < w; x += 7) {
        if (low != 0) {
          // A half-size texel averages source columns 2x and 2x + 1, which share an 8-column band:
          // x = 21 gives (5 + 5) / 2 = 5. The shift keeps bit 15 as well, so that bit must be 0.
          ASSERT_EQ(slot[y * w + x] >> 10, (((2 * x) >> 3) + ((2 * x + 1) >> 3)) / 2) << x << "," << y;
        } else {
          // At full size the raw pixels arrive unchanged: x = 21, y = 13 gives 2 << 10 | 1 =
          // 0x0801.
          ASSERT_EQ(slot[y * w + x], x >> 3 << 10 | y >> 3) << x << "," << y;
        }
      }

    // Locked: a copy in the 16-bit alpha layout; the alpha mask reads the nearest border cell.
    TW3DTextureLock lock;
    ASSERT_EQ(TW3DTexture::Lock(redTex, &lock), 1);
    ASSERT_NE(lock.pixels, nullptr);
    EXPECT_EQ(lock.width, w);
    // The last column falls in band 15 at both widths (255 / 16 and 254 / 16), hence full alpha
    // over red.
    EXPECT_EQ(lock.pixels[w - 1], 0xFF00);
    TW3DTexture::Unlock(redTex);
    // Coordinates outside 0 to 1 are clamped, not wrapped: -3 reads the left edge (band 0) and 7
    // the right edge (band 15). The middle is column 128, band 8, reported as 0x80 with the low
    // four bits clear.
    EXPECT_EQ(TW3DTexture::GetAlphaAt(redTex, -3.0F, 0.5F), 0x00);
    EXPECT_EQ(TW3DTexture::GetAlphaAt(redTex, 0.5F, 0.5F), 0x80);
    EXPECT_EQ(TW3DTexture::GetAlphaAt(redTex, 7.0F, 2.0F), 0xF0);
    EXPECT_EQ(TW3DTexture::GetPixels(redTex)[63], 0xF0);

    // Registering again replaces the set instead of adding to it.
    TW3DTexture::OpenPack();
    EXPECT_EQ(TW3DTexture::LiveCount(), 3);
    TW3DTexture::Close();
    EXPECT_EQ(TW3DTexture::LiveCount(), 0);
  }
}

TEST_F(PackTest, CorruptPacksAreRefused) {
  const std::vector<std::uint8_t> blob = MakeBlob(64, false, 0x001F);
  const std::vector<std::uint8_t> raw = RawPixels();
  // Takes the bytes by value, so the damage stays in the returned copy and blob can serve all
  // cases.
  auto withWord = [](std::vector<std::uint8_t> v, std::size_t at, std::uint32_t word) {
    Put32(&v[at], word);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> segments;
    // True when the index itself is rejected and nothing is registered. False when the index is
    // accepted, so one texture exists and the fault comes to light when its segment is read.
    bool indexRefused;
  };
  // An offset given with blob counts from the blob's start, one given with Payload from the entry
  // header. The good blob has 256 blocks of 8 bytes, 2176 bytes in all, and its entry 2188. So
  // 99999 overruns the segment, 64 disagrees with 2048 data bytes, and a side of 6 is no multiple
  // of 4.
  const std::vector<Case> cases = {
      {"count above 512", {{"INFO", withWord(Index({{1, 1}}), 0, 513)}}, true},
      {"entries beyond the index", {{"INFO", withWord(Index({{1, 1}}, 12), 0, 2)}}, true},
      {"index shorter than its count", {{"INFO", std::vector<std::uint8_t>(3, 0)}}, true},
      {"unknown entry kind", {{"INFO", Index({{1, 7}})}}, true},
      {"entry size beyond the segment",
       {{"INFO", Index({{1, 1}})}, {"1", withWord(Payload(1, 1, blob), 0, 99999)}},
       false},
      {"entry shorter than its header", {{"INFO", Index({{1, 1}})}, {"1", std::vector<std::uint8_t>(8, 0)}}, false},
      {"entry of another id", {{"INFO", Index({{1, 1}})}, {"1", Payload(2, 1, blob)}}, false},
      {"blob size lies", {{"INFO", Index({{1, 1}})}, {"1", Payload(1, 1, withWord(blob, 0, 100000))}}, false},
      {"linear size lies", {{"INFO", Index({{1, 1}})}, {"1", Payload(1, 1, withWord(blob, 20, 64))}}, false},
      {"not DXT", {{"INFO", Index({{1, 1}})}, {"1", Payload(1, 1, withWord(blob, 84, 0x35545844u))}}, false},
      {"bad picture size", {{"INFO", Index({{1, 1}})}, {"1", Payload(1, 1, withWord(blob, 16, 6))}}, false},
      {"truncated blob",
       {{"INFO", Index({{1, 1}})}, {"1", Payload(1, 1, std::vector<std::uint8_t>(blob.begin(), blob.end() - 100))}},
       false},
      {"raw entry of a wrong size",
       {{"INFO", Index({{1, 0}})}, {"1", Payload(1, 0, std::vector<std::uint8_t>(raw.begin(), raw.end() - 2))}},
       false},
      {"missing entry", {{"INFO", Index({{1, 1}})}}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteSegments(Path("bad.g3d"), k.segments);
    OpenPack(Path("bad.g3d"));
    ASSERT_EQ(TW3DTexture::Open(), 1);
    // The capture must start before registration, because a bad index is reported there, and stay
    // until after Select, where a bad entry is reported.
    testsupport::DebugCapture capture;
    TW3DTexture::RegisterPackTextures();
    if (k.indexRefused) {
      EXPECT_EQ(TW3DTexture::PackCount(), 0);
      EXPECT_NE(capture.Text().find("bad texture index"), std::string::npos);
    } else {
      ASSERT_EQ(TW3DTexture::PackCount(), 1);
      TW3DTexture* t = TW3DTexture::PackTexture(0);
      TW3DTexture::Select(t, 0);
      EXPECT_EQ(t->image, nullptr);
      // For a missing segment the test demands no particular debugger line, just that no image
      // results.
      if (std::string(k.what) != "missing entry") {
        EXPECT_NE(capture.Text().find("bad texture segment 1"), std::string::npos);
      }
      TW3DTextureLock lock;
      TW3DTexture::Lock(t, &lock);  // a blank copy, nothing read from the bad entry
      TW3DTexture::Unlock(t);
    }
    TW3DTexture::Close();
    // Checked after Close in each case, so an image half built from a bad entry would show as
    // bytes still counted.
    EXPECT_EQ(TW3DCompressedImage::LiveBytes(), 0u);
  }

  // Files that are not segmented files at all: nothing opens, nothing is registered.
  std::vector<std::uint8_t> bytes(64, 'x');
  WriteFile("magic.g3d", bytes);
  TW3DPackFile().Close();
  ASSERT_EQ(TW3DPackFile().SetName(Path("magic.g3d").c_str()), TW_OK);
  EXPECT_NE(TW3DPackFile().Open(TW_FILE_READ_ONLY), TW_OK);
  ASSERT_EQ(TW3DTexture::Open(), 1);
  TW3DTexture::RegisterPackTextures();
  EXPECT_EQ(TW3DTexture::PackCount(), 0);
  TW3DTexture::Close();
}

TEST_F(PackTest, CompressedImageFilesRoundTripAndBadOnesAreRefused) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  const std::vector<std::uint8_t> blob = MakeBlob(256, true, 0x001F);
  TW3DCompressedImage* image = TW3DCompressedImage::Create(blob.data(), static_cast<std::uint32_t>(blob.size()), 0);
  ASSERT_NE(image, nullptr);
  // dataLength counts block data alone, without the 128 bytes in front: 4096 blocks x 16.
  EXPECT_EQ(image->dataLength, 65536u);
  ASSERT_EQ(TW3DCompressedImage::SaveFile(image, Path("pic.tex").c_str()), TW_OK);
  TW3DCompressedImage::Release(image);
  TW3DCompressedImage* back = TW3DCompressedImage::LoadFile(Path("pic.tex").c_str());
  ASSERT_NE(back, nullptr);
  std::uint32_t length = 0;
  std::uint8_t* again = TW3DCompressedImage::GetBlob(back, &length);
  ASSERT_EQ(length, blob.size());
  EXPECT_EQ(std::memcmp(again, blob.data(), blob.size()), 0);
  // GetBlob hands out an engine-memory block that the caller must free; the fixture's leak check
  // in TearDown would catch it otherwise.
  TW3DMem::Free(again);
  TW3DCompressedImage::Release(back);

  // A blank image is all 0xFF bytes: white DXT1 blocks of format 0's size.
  TW3DCompressedImage* blank = TW3DCompressedImage::Create(nullptr, 0, 0);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->dataLength, 32768u);
  TW3DCompressedImage::Release(blank);

  // Image-file and file textures of a compressed file, straight and through staging.
  for (int quirk : {0, 1}) {
    SCOPED_TRACE(quirk);
    TW3DTexture::CompressedBlitQuirk() = quirk;
    TW3DTexture* byImage = TW3DTexture::Create(Path("pic.tex").c_str(), TW3DTexture::kImageFile, 0, nullptr);
    TW3DTexture* byFile = TW3DTexture::Create(Path("pic.tex").c_str(), TW3DTexture::kFile, 0, nullptr);
    for (TW3DTexture* t : {byImage, byFile}) {
      TW3DTexture::Select(t, 0);
      ASSERT_NE(t->vram, nullptr);
      const std::vector<std::uint16_t> slot = SurfacePixels(t->vram->surface);
      // The expected texel is the alpha band over blue 15: column 85 gives 5 and 0x500F. Both
      // quirk settings must yield the same texels.
      for (int x = 0; x < 256; x += 5) ASSERT_EQ(slot[7 * 256 + x], (x / 16) << 12 | 0x000F) << x;
    }
    // The two kinds differ in what they keep: the image-file texture still holds its compressed
    // image after the slot is filled, the plain file texture does not.
    EXPECT_NE(byImage->image, nullptr);
    EXPECT_EQ(byFile->image, nullptr);
    TW3DTexture::Release(byImage);
    TW3DTexture::Release(byFile);
  }
  // The setting is static and would carry over into the cases below.
  TW3DTexture::CompressedBlitQuirk() = 0;

  struct Bad {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto withWord = [&blob](std::size_t at, std::uint32_t word) {
    std::vector<std::uint8_t> v = blob;
    Put32(&v[at], word);
    return v;
  };
  // Offsets count from the blob's start. The good blob is 65664 bytes, so 0x7FFFFFF0 claims too
  // much and 200 too little, though 200 still covers the 128 bytes before the data. Cutting at 100
  // ends inside the description, cutting at 1000 inside the blocks.
  const Bad bad[] = {
      {"truncated", std::vector<std::uint8_t>(blob.begin(), blob.begin() + 1000)},
      {"header only", std::vector<std::uint8_t>(blob.begin(), blob.begin() + 100)},
      {"wrong magic", withWord(84, 0x20202020u)},
      {"description size", withWord(4, 108)},
      {"blob size lies", withWord(0, 0x7FFFFFF0u)},
      {"blob size short", withWord(0, 200)},
      {"linear size lies", withWord(20, 0x10000000u)},
      {"huge picture", withWord(12, 0x40000)},
  };
  for (const Bad& k : bad) {
    SCOPED_TRACE(k.what);
    WriteFile("bad.tex", k.bytes);
    testsupport::DebugCapture capture;
    EXPECT_EQ(TW3DCompressedImage::LoadFile(Path("bad.tex").c_str()), nullptr);
    EXPECT_NE(capture.Text().find("TW3DCompressedImage: bad image"), std::string::npos);
    // Create still returns a texture for a bad file; the refusal shows after Select as a null
    // image, and the texture must be released as usual.
    TW3DTexture* t = TW3DTexture::Create(Path("bad.tex").c_str(), TW3DTexture::kImageFile, 0, nullptr);
    TW3DTexture::Select(t, 0);
    EXPECT_EQ(t->image, nullptr);
    TW3DTexture::Release(t);
  }
  // Absent and empty files also give null; no debugger line is asked for here.
  EXPECT_EQ(TW3DCompressedImage::LoadFile(Path("absent.tex").c_str()), nullptr);
  WriteFile("empty.tex", {});
  EXPECT_EQ(TW3DCompressedImage::LoadFile(Path("empty.tex").c_str()), nullptr);
  EXPECT_EQ(TW3DCompressedImage::LiveBytes(), 0u);
}

}  // namespace
