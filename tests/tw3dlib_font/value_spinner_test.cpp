// Floating values: the texts and colours of each kind, rising and ageing,
// destruction at the end of the life, and the fade of the drawn text.
#include "tw3dlib/font/value_spinner.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tw3dlib_font/font_fixture.h"
#include "tw3dlib/batch/batch.h"

namespace {

using namespace fonttest;

// Counts its destruction instead of freeing itself (it lives on the stack).
class TestSpinner : public ValueSpinner {
 public:
  void Destroy() override { ++destroyed; }
  int destroyed = 0;
};

TEST(ValueSpinner, InitFromIntKinds) {
  struct Case {
    int value, kind;
    std::u16string text;
    std::uint32_t colour;
  } const cases[] = {
      {-12, 0, u"B -12", 0xFFFF0000u}, {7, 0, u"B 7", 0xFF00A010u},        {0, 0, u"B 0", 0xFF00A010u},
      {-3, 1, u"A -3", 0xFF000000u},   {250, 1, u"A 250", 0xFFFFFFFFu},    {5, 'Q', u"Q 5", 0x12345678u},
      {-2147483647 - 1, 0, u"B -2147483648", 0xFFFF0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TestSpinner s;
    s.colour = 0x12345678u;
    s.life = 0.1F;
    s.InitFromInt({1, 2, 3}, c.value, c.kind);
    EXPECT_EQ(std::u16string(s.text), c.text);
    EXPECT_EQ(s.colour, c.colour);
    EXPECT_EQ(s.life, 5.0F);
    EXPECT_EQ(s.position.y, 2.0F);
    EXPECT_EQ(s.font, TW3DFont::Handle(0));
  }
  TestSpinner f;
  f.InitFromFloat({0, 0, 0}, -7.9F, 1);
  EXPECT_EQ(std::u16string(f.text), u"A -7");  // truncated toward zero
  EXPECT_EQ(f.colour, 0xFF000000u);
}

TEST(ValueSpinner, RisesAgesAndDestroysItselfBelowZeroLife) {
  TestSpinner s;
  const std::uint32_t red = 0xFFFF0000u;
  s.Init({0, 5, 0}, u"x", &red);
  s.Update(1.5F);
  EXPECT_FLOAT_EQ(s.position.y, 20.0F);
  EXPECT_FLOAT_EQ(s.life, 3.5F);
  s.Update(3.5F);
  EXPECT_EQ(s.life, 0.0F);
  EXPECT_EQ(s.destroyed, 0);  // 0 is not below 0
  s.Update(0.01F);
  EXPECT_EQ(s.destroyed, 1);

  // The plain spinner frees itself (no leak, no use after the free).
  auto* heap = new ValueSpinner;
  heap->Init({0, 0, 0}, u"y", &red);
  heap->Update(6.0F);
}

TEST_F(FontTest, SpinnerFadesWithItsLifeAndEndsAtTheProjectedPoint) {
  struct Case {
    float life;
    std::uint32_t alpha;  // 0: not drawn
  } const cases[] = {{0.5F, 127}, {0.002F, 0}, {3.0F, 255}, {1.0F, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    TestSpinner s;
    const std::uint32_t green = 0xFF00FF00u;
    s.Init({0, 0, 0}, u"B 3", &green);  // the camera looks at the origin: screen (32, 32)
    s.font = TW3DFont::Handle(0);
    s.life = c.life;
    TW3DBatch::Begin(0);
    ValueSpinner::Draw(&s);
    if (c.alpha == 0) {
      EXPECT_EQ(TW3DBatch::Get().vertexCount, 0);
      continue;
    }
    // The last pass drew the text itself (after its shadow), its glyphs ending
    // at x 32 and in the spinner's colour with the faded alpha.
    ASSERT_GT(TW3DBatch::Get().vertexCount, 0);
    const TW3DBatch::Vertex* v = TW3DBatch::Get().Vertices();
    EXPECT_EQ(v[0].diffuse, (c.alpha << 24) | 0x00FF00u);
    const float width = TW3DFont::GetTextWidth(s.font, s.text, 3, 15.0F);
    const TW3DGlyphRecord& b = Record(0, 'B');
    EXPECT_NEAR(v[0].x, 32.0F - width + b.a * 15.0F / 80.0F, 0.01);
    EXPECT_FLOAT_EQ(v[0].y, 32.0F);
  }
  // Behind the camera: nothing.
  TestSpinner behind;
  const std::uint32_t white = 0xFFFFFFFFu;
  behind.Init({40, 40, 40}, u"A 1", &white);
  TW3DBatch::Begin(0);
  ValueSpinner::Draw(&behind);
  EXPECT_EQ(TW3DBatch::Get().vertexCount, 0);
}

}  // namespace
