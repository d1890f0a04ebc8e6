// Text on the device: "AB" drawn and read back, the quads' placement, texture
// rows and clipping; word wrapping in a box and its height; text blended into
// a 16-bit buffer; text laid in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/tw3dlib_font/font_fixture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/render/render_states.h"

namespace {

using namespace fonttest;

const TW3DBatch::Vertex* BatchVertices() { return TW3DBatch::Get().Vertices(); }
int BatchQuads() { return TW3DBatch::Get().vertexCount / 4; }

TEST_F(FontTest, DrawsABOnTheDevice) {
  const TW3DFontHandle* f = TW3DFont::Handle(0);
  const std::uint32_t white = 0xFFFFFFFFu;
  const float x = 4.0F, y = 10.0F, size = 40.0F;
  TW3DFont::DrawText(f, u"AB", 2, x, y, 20.0F, size, &white, 0, nullptr, 0.0F, 64.0F);
  EXPECT_EQ(TW3DRender::CachedRenderState(RS_ZFUNC), CMP_LESSEQUAL);
  // Both glyphs on page 0: one pass of two quads, each at the pen plus its
  // left bearing, in font units of size / 80.
  const TW3DGlyphRecord& a = Record(0, 'A');
  const TW3DGlyphRecord& b = Record(0, 'B');
  ASSERT_EQ(BatchQuads(), 2);
  const float unit = size / 80.0F;
  EXPECT_FLOAT_EQ(BatchVertices()[0].x, x + a.a * unit);
  EXPECT_FLOAT_EQ(BatchVertices()[1].x, x + a.a * unit + static_cast<float>(a.width + 2) * unit);
  EXPECT_FLOAT_EQ(BatchVertices()[4].x, x + (a.a + a.b + a.c + b.a) * unit);
  EXPECT_FLOAT_EQ(BatchVertices()[0].y, y);
  EXPECT_FLOAT_EQ(BatchVertices()[2].y, y + size);
  ASSERT_EQ(device_->EndScene(), D3D_OK);

  const float width = TW3DFont::GetTextWidth(f, u"AB", 2, size);
  const float split = x + (a.a + a.b + a.c) * unit;
  int inkA = 0, inkB = 0, stray = 0;
  for (int py = 0; py < kSize; ++py)
    for (int px = 0; px < kSize; ++px) {
      const Rgb c = Widen565(PixelAt(px, py));
      if (c.r < 128 || c.g < 128 || c.b < 128) continue;
      const bool inside = px >= x - 1 && px <= x + width + 1 && py >= y - 1 && py <= y + size + 1;
      if (!inside) ++stray;
      if (inside && px < split) ++inkA;
      if (inside && px >= split) ++inkB;
    }
  EXPECT_GT(inkA, 30);
  EXPECT_GT(inkB, 30);
  EXPECT_EQ(stray, 0);
}

TEST_F(FontTest, SmallTextUsesTheQuarterSizeRowsAndClipsCutTheTextureRows) {
  const TW3DFontHandle* f = TW3DFont::Handle(1);
  const std::uint32_t top = 0xFF102030u, bottom = 0x80405060u;
  const TW3DGlyphEntry* e = TW3DGlyphCache::Get(kBlock, 1);
  ASSERT_NE(e, nullptr);
  const float v0 = static_cast<float>(e->Row()) / 4.0F + 1.0F / 512.0F;
  const float u0 = static_cast<float>(e->x) / 256.0F + 1.0F / 512.0F;
  const char16_t text[] = {kBlock, 0};
  struct Case {
    float size, y, clipTop, clipBottom;
    float vTop, vBottom, uSpan, top, bottom;
  } const cases[] = {
      {26.0F, 10.0F, 0.0F, 64.0F, v0, v0 + 39.0F / 256.0F, 22.0F / 512.0F, 10.0F, 36.0F},
      {25.0F, 10.0F, 0.0F, 64.0F, v0 + 40.0F / 256.0F, v0 + 40.0F / 256.0F + 19.5F / 256.0F, 22.0F / 1024.0F, 10.0F,
       35.0F},
      // A quarter cut off at the top and half at the bottom.
      {40.0F, -10.0F, 0.0F, 10.0F, v0 + 39.0F / 256.0F * 0.25F, v0 + 39.0F / 256.0F * 0.5F, 22.0F / 512.0F, 0.0F,
       10.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TW3DBatch::Begin(0);
    TW3DFont::DrawText(f, text, 1, 5.0F, c.y, 20.0F, c.size, &top, 1, &bottom, c.clipTop, c.clipBottom);
    ASSERT_EQ(BatchQuads(), 1);
    const TW3DBatch::Vertex* v = BatchVertices();
    EXPECT_FLOAT_EQ(v[0].y, c.top);
    EXPECT_FLOAT_EQ(v[2].y, c.bottom);
    EXPECT_NEAR(v[0].v, c.vTop, 1e-6);
    EXPECT_NEAR(v[2].v, c.vBottom, 1e-6);
    EXPECT_NEAR(v[0].u, u0, 1e-6);
    EXPECT_NEAR(v[1].u - v[0].u, c.uSpan, 1e-6);
    EXPECT_EQ(v[0].diffuse, top);
    EXPECT_EQ(v[1].diffuse, top);
    EXPECT_EQ(v[2].diffuse, bottom);
    EXPECT_EQ(v[3].diffuse, bottom);
  }
  // Nothing left between the clips, and a text too long for the shared
  // arrays, draw nothing at all.
  TW3DBatch::Begin(0);
  TW3DFont::DrawText(f, text, 1, 5.0F, 30.0F, 20.0F, 20.0F, &top, 1, nullptr, 50.0F, 64.0F);
  EXPECT_EQ(TW3DBatch::Get().vertexCount, 0);
  const std::u16string longText(kTW3DTextVertices / 4 + 1, u'a');
  TW3DFont::DrawText(f, longText.c_str(), static_cast<int>(longText.size()), 0, 0, 20.0F, 8.0F, &top, 1, nullptr, 0,
                     64);
  EXPECT_EQ(TW3DBatch::Get().vertexCount, 0);
  TW3DFont::DrawText(TW3DFont::Handle(3), text, 1, 5.0F, 10.0F, 20.0F, 30.0F, &top, 1, nullptr, 0, 64);
  EXPECT_EQ(TW3DBatch::Get().vertexCount, 0);
}

TEST_F(FontTest, EachGlyphPageTheTextUsesIsOnePass) {
  // Fill page 0 with wide glyphs so the next wide one lands on page 1.
  for (int i = 0; i < 28; ++i) ASSERT_NE(TW3DGlyphCache::Get(static_cast<std::uint16_t>(kWide + i), 1), nullptr);
  ASSERT_EQ(TW3DGlyphCache::Get(kWide + 28, 1)->Page(), 1);
  const char16_t text[] = {kWide, static_cast<char16_t>(kWide + 28), static_cast<char16_t>(kWide + 1), 0};
  const std::uint32_t white = 0xFFFFFFFFu;
  TW3DFont::DrawText(TW3DFont::Handle(1), text, 3, 0.0F, 0.0F, 20.0F, 8.0F, &white, 1, nullptr, 0, 64);
  // The last pass drew the one glyph of page 1, at its place on the line.
  ASSERT_EQ(BatchQuads(), 1);
  EXPECT_FLOAT_EQ(BatchVertices()[0].x, 60.0F * 0.1F);
  EXPECT_FALSE(TW3DGlyphCache::PageLocked(0));
  EXPECT_FALSE(TW3DGlyphCache::PageLocked(1));
}

TEST_F(FontTest, BoxWrapsAtSpacesHyphensBreakMarksAndLineEnds) {
  // 'a', '-' and space advance 4 at size 8: five to the 20-wide box.
  const TW3DFontHandle* f = TW3DFont::Handle(1);
  const std::uint32_t white = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    std::u16string text;
    int lines, lastGlyphs;
  } const cases[] = {
      {"space", u"aaa aaa", 2, 3},
      {"a word longer than the box is cut", u"aaaaaaaaaaaa", 3, 2},
      {"a hyphen stays on its line", u"a-aaaaaaaa", 3, 3},
      {"a break mark", u"aaa\uF8FEaaaaaaa", 3, 2},
      {"a line feed", u"aa\naaa", 2, 3},
      {"carriage returns, one empty line", u"aa\r\raa", 3, 2},
      {"a run of spaces ends the line before it", u"aa   aaaa", 2, 4},
      {"fits", u"aaaaa", 1, 5},
      {"empty", u"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without drawing: the height the text needs, nothing drawn.
    TW3DBatch::Begin(0);
    EXPECT_FLOAT_EQ(TW3DFont::DrawTextInBox(f, c.text.c_str(), 0, 0, 0, 20, 60, 60, 0, 20.0F, 8.0F, &white, 0, 0, 1),
                    8.0F * static_cast<float>(c.lines));
    EXPECT_EQ(TW3DBatch::Get().vertexCount, 0);
    // Drawn: the last line holds the glyphs expected.
    EXPECT_FLOAT_EQ(TW3DFont::DrawTextInBox(f, c.text.c_str(), 0, 0, 0, 20, 60, 60, 0, 20.0F, 8.0F, &white, 0, 1, 1),
                    8.0F * static_cast<float>(c.lines));
    EXPECT_EQ(BatchQuads(), c.lastGlyphs);
    if (c.lastGlyphs > 0) {
      EXPECT_FLOAT_EQ(BatchVertices()[0].y, 8.0F * static_cast<float>(c.lines - 1));
    }
  }
  // Centred: the last line of "aaa aaa" (12 wide) starts at (20 - 12) / 2.
  TW3DFont::DrawTextInBox(f, u"aaa aaa", 0, 0, 0, 20, 60, 60, 0, 20.0F, 8.0F, &white, 1, 1, 1);
  EXPECT_FLOAT_EQ(BatchVertices()[0].x, 4.0F);
}

TEST_F(FontTest, BoxFadesItsEdgesAndStopsBelowTheBottom) {
  const TW3DFontHandle* f = TW3DFont::Handle(1);
  const std::uint32_t colour = 0xC8112233u;  // alpha 200
  // One line across the fade-in band (top 10, band to 18): top alpha 0, bottom full.
  TW3DFont::DrawTextInBox(f, u"aa", 0, 10, 18, 20, 100, 100, 10, 20.0F, 8.0F, &colour, 0, 1, 1);
  ASSERT_EQ(BatchQuads(), 2);
  EXPECT_EQ(BatchVertices()[0].diffuse, 0x00112233u);
  EXPECT_EQ(BatchVertices()[2].diffuse, colour);
  // Half-way into the fade-out band (32..48) at its bottom edge.
  TW3DFont::DrawTextInBox(f, u"aa", 0, 0, 0, 20, 32, 48, 32, 20.0F, 8.0F, &colour, 0, 1, 1);
  ASSERT_EQ(BatchQuads(), 2);
  EXPECT_EQ(BatchVertices()[0].diffuse, colour);
  EXPECT_EQ(BatchVertices()[2].diffuse >> 24, 100u);
  // Drawing stops once a line has passed the bottom: three lines from y 0 in
  // a box 16 high leave y at 24.
  EXPECT_FLOAT_EQ(TW3DFont::DrawTextInBox(f, u"aaaaa aaaaa aaaaa aaaaa", 0, 0, 0, 20, 16, 16, 0, 20.0F, 8.0F,
                                          &colour, 0, 1, 1),
                  24.0F);
  // Refused boxes draw nothing: narrower than half the size, lower than the
  // size, or starting below the bottom.
  EXPECT_EQ(TW3DFont::DrawTextInBox(f, u"aa", 0, 0, 0, 3, 60, 60, 0, 20.0F, 8.0F, &colour, 0, 1, 1), 0.0F);
  EXPECT_EQ(TW3DFont::DrawTextInBox(f, u"aa", 0, 0, 0, 20, 7, 7, 0, 20.0F, 8.0F, &colour, 0, 1, 1), 0.0F);
  EXPECT_EQ(TW3DFont::DrawTextInBox(f, u"aa", 0, 0, 0, 20, 60, 60, 61, 20.0F, 8.0F, &colour, 0, 1, 1), 0.0F);
}

TEST_F(FontTest, TextBlendsIntoA16BitBuffer) {
  const TW3DFontHandle* f = TW3DFont::Handle(1);
  constexpr int kPitch = 300, kRows = 260;
  std::vector<std::uint16_t> buffer(kPitch * kRows, 0x5888);
  const char16_t block[] = {kBlock, 0};
  // Size 40, full renditions: the block (width 20) covers 11 pixels from x 100:
  // its edge columns half, the ten between fully.
  TW3DFont::DrawTextToBuffer(f, buffer.data(), kPitch, block, 1, 100.0F, 50.0F, 40.0F, 1.0F, 0xFFFF);
  auto at = [&](int x, int y) { return buffer[y * kPitch + x]; };
  EXPECT_EQ(at(99, 60), 0x5888);
  EXPECT_EQ(at(100, 60), 0x5AAA);  // coverage 7: 6/16 of white + 9/16 of grey, alpha kept
  for (int x = 101; x <= 109; ++x) EXPECT_EQ(at(x, 60), 0x5EEE) << x;
  EXPECT_EQ(at(110, 60), 0x5AAA);
  EXPECT_EQ(at(111, 60), 0x5888);
  EXPECT_EQ(at(105, 49), 0x5888);
  EXPECT_EQ(at(105, 50), 0x5EEE);
  EXPECT_EQ(at(105, 88), 0x5EEE);
  EXPECT_EQ(at(105, 90), 0x5888);
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(TW3DGlyphCache::PageLocked(p));

  // Size 20: the quarter-size renditions, 5 pixels wide.
  std::fill(buffer.begin(), buffer.end(), 0x5888);
  TW3DFont::DrawTextToBuffer(f, buffer.data(), kPitch, block, 1, 10.0F, 10.0F, 20.0F, 1.0F, 0xF00F);
  EXPECT_EQ(at(12, 15), 0x500E);  // blue only, full coverage
  EXPECT_EQ(at(15, 15), 0x5888);

  // Outside the 256 x 256 window nothing is touched.
  std::fill(buffer.begin(), buffer.end(), 0x5888);
  TW3DFont::DrawTextToBuffer(f, buffer.data(), kPitch, block, 1, 250.0F, 240.0F, 40.0F, 1.0F, 0xFFFF);
  TW3DFont::DrawTextToBuffer(f, buffer.data(), kPitch, block, 1, -8.0F, -30.0F, 40.0F, 1.0F, 0xFFFF);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kPitch; ++x) {
      const bool window = x < 256 && y < 256;
      if (!window) {
        ASSERT_EQ(at(x, y), 0x5888) << x << "," << y;
      }
    }
  EXPECT_EQ(at(255, 255), 0x5EEE);
  EXPECT_EQ(at(0, 0), 0x5EEE);
}

struct Captured {
  std::vector<TW3DBatch::Vertex> vertices;
  int draws = 0;
};
Captured gCaptured;
int Capture(const void* vertices, std::uint16_t count, const std::uint16_t*, std::int32_t) {
  const auto* v = static_cast<const TW3DBatch::Vertex*>(vertices);
  gCaptured.vertices.assign(v, v + count);
  ++gCaptured.draws;
  return 0;
}

TEST_F(FontTest, TextInTheWorldDrawsOnlyGlyphsAlreadyCached) {
  TW3DBatch::SetDrawHooks(Capture, nullptr);
  gCaptured = {};
  const TW3DFontHandle* f = TW3DFont::Handle(1);
  const std::uint32_t white = 0xFFFFFFFFu;
  // The text stands at the origin on the camera's right and up axes.
  const TW3DMatrix& view = TW3DCamera::Get().view;
  auto column = [&](int c) { return TW3DVector{view.m[c], view.m[3 + c], view.m[6 + c]}; };
  const TW3DVector frame[4] = {column(0), column(1), column(2), {0, 0, 0}};
  TW3DFont::DrawTextAt3D(f, frame, 0, 1, u"ab", 2, 0, 0, 0, 4.0F, 1.0F, &white, 1, nullptr);
  EXPECT_EQ(gCaptured.draws, 0);  // nothing cached yet
  TW3DFont::GetTextWidth(f, u"ab", 2, 4.0F);
  TW3DFont::DrawTextAt3D(f, frame, 0, 1, u"ab", 2, 0, 0, 0, 4.0F, 1.0F, &white, 1, nullptr);
  ASSERT_EQ(gCaptured.draws, 1);
  ASSERT_GE(gCaptured.vertices.size(), 8u);
  // 'b' is one advance (40 units of 4 / 80) right of 'a' along x; glyph
  // tops lie above the baseline.
  EXPECT_GT(gCaptured.vertices[4].x, gCaptured.vertices[0].x);
  EXPECT_LT(gCaptured.vertices[0].y, gCaptured.vertices[2].y);
  // Axes that are not two different ones of 0..2 draw nothing.
  for (auto [ax, ay] : {std::pair{0, 0}, std::pair{3, 1}, std::pair{-1, 2}}) {
    TW3DFont::DrawTextAt3D(f, frame, ax, ay, u"ab", 2, 0, 0, 0, 4.0F, 1.0F, &white, 1, nullptr);
    EXPECT_EQ(gCaptured.draws, 1);
  }
  TW3DBatch::SetDrawHooks(nullptr, nullptr);
}

}  // namespace
