// The video-memory cache: the slot population made at open and its order,
// the format choice, eviction by last use, and the film slots borrowed and
// given back.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_texture/texture_fixture.h"

namespace {

using namespace textest;

using VramCacheTest = TextureTest;

std::map<int, int> SlotsByFormat() {
  std::map<int, int> count;
  for (TW3DVRAMTex* s = TW3DVRAMTex::Head(); s != nullptr; s = s->next) ++count[s->format];
  return count;
}

// A device that offers no exact 4444: the alpha entry keeps the last 16-bit alpha format.
int No4444(TextureFormatCallback callback, void* context) {
  for (TextureFormat f : {TextureFormat::R5G6B5, TextureFormat::X1R5G5B5, TextureFormat::A1R5G5B5})
    callback(DescribeFormat(f), context);
  // The 4444 masks under another bit count are not 4444.
  PixelFormatInfo odd = DescribeFormat(TextureFormat::A1R5G5B5);
  odd.alphaMask = 0x0001;
  callback(odd, context);
  return D3D_OK;
}
int Exact4444Later(TextureFormatCallback callback, void* context) {
  for (TextureFormat f : {TextureFormat::A1R5G5B5, TextureFormat::A4R4G4B4, TextureFormat::A1R5G5B5})
    callback(DescribeFormat(f), context);
  return D3D_OK;
}

TEST_F(VramCacheTest, OpenMakesTheSlotsInOrder) {
  struct Case {
    int agp, lowRes;
  } const cases[] = {{0, 0}, {1, 0}, {0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "agp " << k.agp << " low " << k.lowRes);
    TW3DVRAMTex::SetAgpAvailable(k.agp);
    TW3DTexture::SetLowResolution(k.lowRes);
    TW3DVRAMTex::SetLocalBudget(BudgetFor(3, k.lowRes != 0 ? 128 : 256));
    testsupport::DebugCapture capture;
    ASSERT_EQ(TW3DTexture::Open(), 1);
    std::map<int, int> want = {{0, 3}, {1, 3}, {2, 16}};
    if (k.lowRes != 0) want[3] = 6;
    EXPECT_EQ(SlotsByFormat(), want);
    EXPECT_EQ(TW3DVRAMTex::SlotCount(), 22 + (k.lowRes != 0 ? 6 : 0));
    const std::string text = capture.Text();
    EXPECT_NE(text.find(">> tw3dvram open\n"), std::string::npos);
    EXPECT_NE(text.find("After VRAM: " + std::to_string(TW3DVRAMTex::SlotCount()) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("After AGP"), k.agp != 0 ? text.find("After AGP") : std::string::npos);
    if (k.agp != 0) {
      EXPECT_NE(text.find("After AGP: 22\n"), std::string::npos);
    }
    EXPECT_EQ(TW3DVRAMTex::AgpBytes(), k.agp != 0 ? 16u * 2048 : 0u);
    // Local slots first, AGP ones last; each group oldest first.
    bool seenAgp = false;
    std::vector<int> localFormats;
    for (TW3DVRAMTex* s = TW3DVRAMTex::Head(); s != nullptr; s = s->next) {
      if (s->inAgp != 0) seenAgp = true;
      EXPECT_FALSE(seenAgp && s->inAgp == 0) << "a local slot after an AGP one";
      if (s->inAgp == 0) localFormats.push_back(s->format);
      EXPECT_EQ(s->swappable, 1);
      EXPECT_EQ(s->owner, nullptr);
      EXPECT_EQ(s->surface->Width(), TW3DTexture::FormatWidth(static_cast<std::uint32_t>(s->format)));
    }
    ASSERT_FALSE(localFormats.empty());
    EXPECT_EQ(localFormats.front(), k.agp != 0 ? (k.lowRes != 0 ? 3 : 1) : 2);
    EXPECT_EQ(localFormats.back(), 0);
    EXPECT_EQ(TW3DVRAMTex::Open(), 0);
    EXPECT_NE(capture.Text().find("TW3DVRAMTex::Open already open!!\n"), std::string::npos);
    TW3DTexture::Close();
    EXPECT_EQ(TW3DVRAMTex::SlotCount(), 0);
    EXPECT_EQ(TW3DVRAMTex::Close(), 0);
    EXPECT_NE(capture.Text().find("TW3DVRAMTex::Close not open.\n"), std::string::npos);
  }
}

TEST_F(VramCacheTest, FormatChoiceSettlesOnExactMatches) {
  TW3DVRAMTex::SetFormatEnumerator(No4444);
  ASSERT_EQ(TW3DTexture::Open(), 1);
  EXPECT_EQ(TW3DVRAMTex::ChosenFormat(0).alphaMask, 0x0001u);  // the last 16-bit alpha format offered
  EXPECT_EQ(TW3DVRAMTex::ChosenFormat(1).format, TextureFormat::X1R5G5B5);
  EXPECT_EQ(TW3DVRAMTex::ChosenFormat(2).bits, 0u);  // no 32-bit format offered
  EXPECT_EQ(TW3DTexture::Is565Mode(), 0);
  TW3DTexture::Close();
  TW3DVRAMTex::SetFormatEnumerator(Exact4444Later);
  ASSERT_EQ(TW3DTexture::Open(), 1);
  EXPECT_EQ(TW3DVRAMTex::ChosenFormat(0).format, TextureFormat::A4R4G4B4);
  TW3DTexture::Close();
}

TEST_F(VramCacheTest, EvictionTakesFreeSlotsFirstThenTheOldestUse) {
  TW3DVRAMTex::SetLocalBudget(BudgetFor(2));
  ASSERT_EQ(TW3DTexture::Open(), 1);
  std::vector<std::uint16_t> red(256 * 256, 0xFF00), blue(256 * 256, 0xF00F), green(256 * 256, 0xF0F0);
  TW3DTexture* a = TW3DTexture::Create(red.data(), TW3DTexture::kRaw, 1, nullptr);
  TW3DTexture* b = TW3DTexture::Create(blue.data(), TW3DTexture::kRaw, 2, nullptr);
  TW3DTexture* c = TW3DTexture::Create(green.data(), TW3DTexture::kRaw, 3, nullptr);
  gNow = 100;
  TW3DTexture::Select(a, 0);
  gNow = 50;  // b's use is older even though it came later: the clock went back
  TW3DTexture::Select(b, 0);
  ASSERT_NE(a->vram, nullptr);
  ASSERT_NE(b->vram, nullptr);
  EXPECT_NE(a->vram, b->vram);
  // Both format-0 slots are owned: c takes b's (smallest last use).
  TW3DVRAMTex* bSlot = b->vram;
  gNow = 200;
  TW3DTexture::Select(c, 0);
  EXPECT_EQ(c->vram, bSlot);
  EXPECT_EQ(b->vram, nullptr);
  EXPECT_EQ(SurfacePixels(c->vram->surface)[0], 0xF0F0);
  // A released texture leaves its slot free, and a free slot beats any owned one.
  TW3DVRAMTex* aSlot = a->vram;
  TW3DTexture::Release(a);
  EXPECT_EQ(aSlot->owner, nullptr);
  EXPECT_EQ(TW3DVRAMTex::FindSlot(0, 0), aSlot);
  TW3DTexture::Release(b);
  TW3DTexture::Release(c);

  // Two textures and one slot of their format: every selection copies again.
  const std::uint32_t opaque = 1;
  TW3DTexture* d = TW3DTexture::Create(red.data(), TW3DTexture::kRaw, 4, &opaque);
  TW3DTexture* e = TW3DTexture::Create(blue.data(), TW3DTexture::kRaw, 5, &opaque);
  TW3DVRAMTex::ReturnVideoSlots();
  int opaqueSlots = 0;
  for (TW3DVRAMTex* s = TW3DVRAMTex::Head(); s != nullptr; s = s->next) opaqueSlots += s->format == 1;
  ASSERT_EQ(opaqueSlots, 3);
  // Keep one opaque slot for the pair: the other two are held by pinned-like owners.
  TW3DTexture* hold1 = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 6, &opaque);
  TW3DTexture* hold2 = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 7, &opaque);
  gNow = 10000;
  TW3DTexture::Select(hold1, 1);
  TW3DTexture::Select(hold2, 1);
  const std::uint32_t uploads = TW3DTexture::UploadCount();
  for (int round = 0; round < 3; ++round) {
    gNow = 1000 + static_cast<std::uint32_t>(round) * 10;
    TW3DTexture::Select(d, 0);
    EXPECT_EQ(e->vram, nullptr);
    gNow += 5;
    TW3DTexture::Select(e, 0);
    EXPECT_EQ(d->vram, nullptr);
    EXPECT_EQ(SurfacePixels(e->vram->surface)[0], 0xF00F & 0x7FFF);  // the opaque slot drops the top bit
  }
  EXPECT_EQ(TW3DTexture::UploadCount(), uploads + 6);
  EXPECT_NE(hold1->vram, nullptr);
  EXPECT_NE(hold2->vram, nullptr);
  for (TW3DTexture* t : {d, e, hold1, hold2}) TW3DTexture::Release(t);
}

TEST_F(VramCacheTest, FilmSlotsAreBorrowedAndGivenBack) {
  TW3DVRAMTex::SetLocalBudget(BudgetFor(6));
  ASSERT_EQ(TW3DTexture::Open(), 1);
  EXPECT_EQ(SlotsByFormat()[0], 6);
  std::vector<std::uint16_t> pixels(256 * 256, 0xF123);
  TW3DTexture* shown = TW3DTexture::Create(pixels.data(), TW3DTexture::kRaw, 1, nullptr);
  TW3DTexture::Select(shown, 0);
  ASSERT_NE(shown->vram, nullptr);

  testsupport::DebugCapture capture;
  TW3DVRAMTex::Reserve555(3);  // not above the present count: nothing changes
  EXPECT_EQ(SlotsByFormat()[1], 3);
  EXPECT_EQ(TW3DVRAMTex::WantedOpaqueSlots(), 3);
  EXPECT_NE(capture.Text().find("\nZK: find 3 555\n"), std::string::npos);

  // Five more: the five free format-0 slots go before the owned one.
  TW3DVRAMTex::ReserveVideoSlots(8);
  EXPECT_EQ(SlotsByFormat()[1], 8);
  EXPECT_EQ(SlotsByFormat()[0], 1);
  EXPECT_EQ(TW3DVRAMTex::WantedOpaqueSlots(), 8);
  EXPECT_NE(shown->vram, nullptr);
  EXPECT_NE(capture.Text().find("try alloc 5 555s.\n"), std::string::npos);
  // One more: the owned slot goes too; its texture is filled again when next selected.
  TW3DVRAMTex::ReserveVideoSlots(9);
  EXPECT_EQ(SlotsByFormat()[0], 0);
  EXPECT_EQ(shown->vram, nullptr);
  EXPECT_EQ(TW3DRender::StageTexture(0), nullptr);
  // And beyond what can be freed.
  TW3DVRAMTex::ReserveVideoSlots(10);
  EXPECT_NE(capture.Text().find("Couldn't free all textures"), std::string::npos);
  EXPECT_EQ(SlotsByFormat()[1], 10);

  TW3DVRAMTex::Release555();
  EXPECT_NE(capture.Text().find("Release 7 555s\n"), std::string::npos);
  EXPECT_EQ(SlotsByFormat()[1], 3);
  EXPECT_EQ(SlotsByFormat()[0], 7);
  EXPECT_EQ(TW3DVRAMTex::WantedOpaqueSlots(), 3);
  const int count = TW3DVRAMTex::SlotCount();
  TW3DVRAMTex::ReturnVideoSlots();  // three or fewer: nothing
  EXPECT_EQ(TW3DVRAMTex::SlotCount(), count);

  TW3DTexture::Select(shown, 0);
  ASSERT_NE(shown->vram, nullptr);
  EXPECT_EQ(SurfacePixels(shown->vram->surface)[0], 0xF123);
  TW3DTexture::Release(shown);
}

}  // namespace
