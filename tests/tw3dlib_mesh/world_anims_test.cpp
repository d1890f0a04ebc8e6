// The default world's animation pack source: every number of the count gets
// the default's timing unless an anim line gives it its own; bad lines are
// refused with their line and fault; an animation's written header carries
// its frames, length and stride.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/meshbuild/world_anims.h"
#include "tw3dlib/anim/anim_image.h"

namespace {

using meshbuild::WorldAnimEntry;

TEST(WorldAnimSourceTest, TheDefaultFillsEveryNumberNoAnimLineNames) {
  // A # starts a comment. The count of 3 makes the numbers 0 to 2, and only 1 has an anim line, so
  // 0 and 2 have to come out with the default's 10 frames and 1000 duration, no stride and not
  // cyclic.
  const std::string text =
      "# three numbers\n"
      "count 3\n"
      "default 10 1000\n"
      "anim 1 chase 6 600 7.5 cyclic\n";
  std::vector<WorldAnimEntry> table;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldAnimSource(text, &table, &error)) << error;
  ASSERT_EQ(table.size(), 3u);
  const struct {
    std::size_t n;
    int32_t frames, duration;
    float stride;
    bool cyclic;
  } want[] = {{0, 10, 1000, 0.0f, false}, {1, 6, 600, 7.5f, true}, {2, 10, 1000, 0.0f, false}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.n);
    EXPECT_EQ(table[w.n].frames, w.frames);
    EXPECT_EQ(table[w.n].duration, w.duration);
    EXPECT_EQ(table[w.n].stride, w.stride);
    EXPECT_EQ(table[w.n].cyclic, w.cyclic);
  }
  EXPECT_EQ(table[1].name, "chase");
  // Numbers filled from the default still get names of their own, so two of them never share one
  // here.
  EXPECT_NE(table[0].name, table[2].name);

  // The written animation's header, as the game's table reads it.
  const std::vector<std::uint8_t> file = meshbuild::WriteAnim(meshbuild::WorldAnimation(table[1]));
  tw3danim::Header h;
  ASSERT_TRUE(tw3danim::ParseHeader(file.data(), static_cast<std::uint32_t>(file.size()), &h, &error)) << error;
  EXPECT_EQ(h.frameCount, 6);
  EXPECT_EQ(h.duration, 600);
  EXPECT_EQ(h.travelDistance, 7.5f);
  // Masked, because the test makes no demand on the other flag bits.
  EXPECT_EQ(h.flags & tw3danim::kCyclic, tw3danim::kCyclic);
  std::vector<tw3danim::PartRef> parts;
  // The frame table's place and the two counts come from the header, which is why a header that
  // fails to parse ends the test before this call.
  EXPECT_TRUE(tw3danim::ParseFrames(file.data(), static_cast<std::uint32_t>(file.size()), 0, h.frameTable,
                                    h.frameCount, h.partCount, &parts, &error))
      << error;
}

// Faults of one line carry that line's number, counted from 1, while something absent from the
// whole text, such as the count or the default, is reported without one. Limits are tried at their
// edge: count 2 allows 0 and 1, so 2 is refused, and the refused name has 32 characters, one above
// the limit.
TEST(WorldAnimSourceTest, BadLinesAreRefusedWithTheirLineAndFault) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"default 10 1000\n", "no count line"},
      {"count 2\n", "no default line for the numbers no anim line names"},
      {"count 0\n", "line 1: malformed count"},
      {"count 2\ndefault 1 1000\n", "line 2: malformed default"},
      {"count 2\ndefault 10 0\n", "line 2: malformed default"},
      {"count 2\ndefault 10 1000\nanim 2 late 4 400 1\n", "line 3: animation 2 is outside the count"},
      {"count 2\ndefault 10 1000\nanim -1 early 4 400 1\n", "line 3: animation -1 is outside the count"},
      {"count 2\ndefault 10 1000\nanim 1 a 4 400 1\nanim 1 b 4 400 1\n", "line 4: animation 1 is named twice"},
      {"count 2\ndefault 10 1000\nanim 1 a 4 400 1 looping\n", "line 3: malformed anim"},
      {"count 2\ndefault 10 1000\nanim 1 a 4 400\n", "line 3: malformed anim"},
      {"count 2\ndefault 10 1000\nanim 1 abcdefghijabcdefghijabcdefghijab 4 400 1\n",
       "line 3: name abcdefghijabcdefghijabcdefghijab is longer than 31 characters"},
      {"count 2\nframes 3\n", "line 2: unknown word frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<WorldAnimEntry> table;
    std::string error;
    EXPECT_FALSE(meshbuild::ParseWorldAnimSource(c.text, &table, &error));
    // The whole message is compared, so a change of wording in the parser has to be made here too.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
