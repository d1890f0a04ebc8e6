// The passes over a draw's vertices and indices give the answers of a plain
// loop over each element, whatever the count: the vector steps and the
// remainder after them both count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d/draw_pass.h"

namespace {

using namespace platform::d3d;

// `count` vertices of `stride` bytes, each byte its own value, every diffuse
// and specular colour black with a 0 alpha.
std::vector<unsigned char> Vertices(std::uint32_t count, std::size_t stride) {
  std::vector<unsigned char> v(count * stride);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(i * 7 + 1);
  for (std::uint32_t i = 0; i < count; ++i) std::memset(v.data() + i * stride + 16, 0, 8);
  return v;
}

void Put(std::vector<unsigned char>* v, std::size_t at, std::uint32_t value) {
  std::memcpy(v->data() + at, &value, 4);
}

// One vertex among the others holds a colour: at each place in draws of
// 1 to 19 vertices, the scan and the copy both find it, and the copy is
// the vertices byte for byte.
TEST(DrawPass, OneVertexsColourIsFoundWhereverItStands) {
  const struct {
    const char* name;
    int offset;  // 16: the diffuse, 20: the specular
    std::uint32_t value;
    bool alpha, specular;
  } cases[] = {
      {"a diffuse alpha", 16, 0x01000000u, true, false},
      {"a diffuse colour without alpha", 16, 0x00FFFFFFu, false, false},
      {"a specular blue", 20, 0x00000001u, false, true},
      {"a specular red", 20, 0x00FF0000u, false, true},
      {"a specular alpha only", 20, 0xFF000000u, false, false},
  };
  for (const std::size_t stride : {std::size_t{32}, std::size_t{40}})
    for (const auto& c : cases)
      for (std::uint32_t count = 1; count < 20; ++count)
        for (std::uint32_t at = 0; at < count; ++at) {
          SCOPED_TRACE(testing::Message() << c.name << ", stride " << stride << ", vertex " << at << " of " << count);
          std::vector<unsigned char> v = Vertices(count, stride);
          Put(&v, at * stride + static_cast<std::size_t>(c.offset), c.value);
          const VertexColours scanned = ScanVertexColours(v.data(), count, stride);
          EXPECT_EQ(scanned.AnyAlpha(), c.alpha);
          EXPECT_EQ(scanned.AnySpecular(), c.specular);
          // Written after what is already there, as into an open batch.
          std::vector<unsigned char> out(v.size() + 2 * stride, 0xEE);
          const VertexColours copied = CopyVertices(out.data() + stride, v.data(), count, stride);
          EXPECT_EQ(copied.AnyAlpha(), c.alpha);
          EXPECT_EQ(copied.AnySpecular(), c.specular);
          EXPECT_EQ(std::vector<unsigned char>(out.begin() + static_cast<std::ptrdiff_t>(stride),
                                               out.end() - static_cast<std::ptrdiff_t>(stride)),
                    v);
          EXPECT_EQ(out.front(), 0xEE);
          EXPECT_EQ(out.back(), 0xEE) << "written past the vertices";
        }
  const VertexColours none = ScanVertexColours(nullptr, 0, 32);
  EXPECT_FALSE(none.AnyAlpha());
  EXPECT_FALSE(none.AnySpecular());
}

// The highest index wherever it stands among 1 to 33 indices, of values
// below and above 32768 (which a signed compare would order wrongly), and
// each index rebased, wrapping at 16 bits as GL reads them.
TEST(DrawPass, TheHighestIndexIsFoundWhereverItStandsAndEachIsRebased) {
  const struct {
    const char* name;
    std::uint16_t others, highest, base;
  } cases[] = {
      {"small indices", 2, 3, 0},
      {"onto a base", 0, 1, 40},
      {"above 32767 among small ones", 5, 40000, 7},
      {"the largest among others above 32767", 40000, 65535, 1},
      {"rebased past 65535", 100, 65000, 600},
  };
  for (const auto& c : cases)
    for (std::uint32_t count = 1; count < 34; ++count)
      for (std::uint32_t at = 0; at < count; ++at) {
        SCOPED_TRACE(testing::Message() << c.name << ", index " << at << " of " << count);
        std::vector<std::uint16_t> in(count);
        for (std::uint32_t i = 0; i < count; ++i) in[i] = static_cast<std::uint16_t>(i % 3 == 0 ? c.others : c.others / 2);
        in[at] = c.highest;
        EXPECT_EQ(HighestIndex(in.data(), count), c.highest);
        std::vector<std::uint16_t> expected(count + 2, 0xEEEE), plain = expected, taking = expected;
        for (std::uint32_t i = 0; i < count; ++i) expected[i + 1] = static_cast<std::uint16_t>(in[i] + c.base);
        RebaseIndices(plain.data() + 1, in.data(), count, c.base);
        EXPECT_EQ(plain, expected);
        EXPECT_EQ(RebaseIndicesTakingHighest(taking.data() + 1, in.data(), count, c.base), c.highest);
        EXPECT_EQ(taking, expected);
      }
  EXPECT_EQ(HighestIndex(nullptr, 0), 0);
}

}  // namespace
