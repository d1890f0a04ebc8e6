// The advisers' body from data/world/adviser.txt: a skinned mesh the engine
// reads and animation rows in which only the bones a row turns move; bad
// sources refused with the line at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

// Frame f of bone b of a row's record, its twelve floats.
std::vector<float> Matrix(const std::vector<std::uint8_t>& row, int bones, int f, int b) {
  // A row is an 8-byte header and then, frame after frame, 48 bytes for every bone. With 5 bones,
  // frame 2 of bone 1 lies at 8 + (2 * 5 + 1) * 48 = 536. Nothing checks the range here, so f and
  // b must lie inside the record.
  std::vector<float> m(12);
  std::memcpy(m.data(), row.data() + 8 + (static_cast<std::size_t>(f) * bones + b) * 48, 48);
  return m;
}

TEST(AdviserMesh, TheDefaultBodyReadsAndOnlyTheJawSpeaks) {
  // Without the variable the data folder is looked for under the current directory, so the test
  // then has to run from the source root.
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  meshbuild::AdviserSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ReadAdviserSource(std::string(root != nullptr ? root : ".") + "/data", &source, &error))
      << error;
  const std::vector<std::uint8_t> mesh = meshbuild::WriteAdviserMesh(source);
  t3d::MeshLayout layout;
  // The engine's own parser reads the mesh, so a change of layout in the writer alone fails here.
  ASSERT_TRUE(t3d::ParseMeshImage(mesh.data(), static_cast<std::uint32_t>(mesh.size()), &layout, &error)) << error;
  const auto rows = meshbuild::WriteAdviserRows(source);
  // The bone count is also the stride between frames in every row, so Matrix needs this same
  // number for all of them.
  const int bones = static_cast<int>(source.body.boneNames.size());
  int jaw = -1;
  for (int b = 0; b < bones; ++b)
    if (source.body.boneNames[static_cast<std::size_t>(b)] == "jaw") jaw = b;
  // A source without a jaw leaves -1, which would make Matrix read before the bone it was asked
  // for.
  ASSERT_GE(jaw, 0);
  EXPECT_GT(source.glowSize, 0.0f) << "the default figure glows";
  // Bone 0 is the root that the dodges below move, so an eye has to sit on a later bone.
  for (int k = 0; k < 6; ++k) EXPECT_GT(source.eyeBones[static_cast<size_t>(k)], 0) << "eye bone " << k;
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(source.moodGiven[static_cast<size_t>(m)]) << "mood " << m;
  EXPECT_NE(source.moods[1], source.moods[7]) << "the moods look apart";
  // The rows are indexed by their number in the source, and one that was not given stays as an
  // empty record, so its header must not be read.
  EXPECT_FALSE(rows[0].empty()) << "the rest pose";
  EXPECT_TRUE(rows[26].empty()) << "a row the source does not give";
  // The dodges carry the root aside on the screen (the body's right the
  // screen's left): left, right, up, down; the rest pose first.
  const float aside[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // Rows 32 to 35 are the four dodges, in the order of the table above.
  for (int d = 0; d < 4; ++d) {
    SCOPED_TRACE(32 + d);
    const std::vector<std::uint8_t>& row = rows[static_cast<std::size_t>(32 + d)];
    ASSERT_GE(row.size(), 8u);
    int frames = 0;
    std::memcpy(&frames, row.data(), 4);
    // The comparison is exact, float for float: a dodge has to start from the very matrix of the
    // rest pose, or the body would jump as the row begins.
    EXPECT_EQ(Matrix(row, bones, 0, 0), Matrix(rows[0], bones, 0, 0));
    const std::vector<float> end = Matrix(row, bones, frames - 1, 0), rest = Matrix(rows[0], bones, 0, 0);
    // Floats 9 and 10 are the sideways and upward place of the bone. Multiplying by the table's
    // signs leaves the distance moved the expected way: for row 33 (-1, 0), a change of -0.3
    // sideways counts as 0.3 and passes, while +0.3 fails.
    EXPECT_GT((end[9] - rest[9]) * aside[d][0] + (end[10] - rest[10]) * aside[d][1], 0.2f);
  }
  // The speaking rows. Each is held against frame 0 of the rest pose, bone by bone.
  for (int r : {7, 8, 9}) {
    SCOPED_TRACE(r);
    const std::vector<std::uint8_t>& row = rows[static_cast<std::size_t>(r)];
    ASSERT_GE(row.size(), 8u);
    int frames = 0;
    std::memcpy(&frames, row.data(), 4);
    // Every frame stores all the bones, moved or not: 10 frames of 20 bones make 8 + 10 * 20 * 48
    // = 9608 bytes. The last-frame reads below depend on this size.
    ASSERT_EQ(row.size(), 8u + static_cast<std::size_t>(frames) * bones * 48u);
    EXPECT_EQ(Matrix(row, bones, 0, jaw), Matrix(rows[0], bones, 0, jaw)) << "a shut mouth at the first frame";
    EXPECT_NE(Matrix(row, bones, frames - 1, jaw), Matrix(rows[0], bones, 0, jaw)) << "open at the last";
    // The other bones are compared at the last frame, where the jaw is open, so a turn that leaked
    // into another bone would show.
    for (int b = 0; b < bones; ++b)
      if (b != jaw) EXPECT_EQ(Matrix(row, bones, frames - 1, b), Matrix(rows[0], bones, 0, b)) << "bone " << b;
  }
}

TEST(AdviserMesh, BadSourcesAreRefusedAtTheirLine) {
  const std::string body = "bone body - 0 0 0\nbone jaw body 0 1 0\nbox body ffffff 0 0 0 1 1 1\n";
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"row 7 10 jaw x 0 1\n", "no row 0"},
      {"row 0 1\nrow 80 10\n", "line 5: row 80 is not 0..79"},
      {"row 0 1\nrow 0 1\n", "line 5: row 0 given twice"},
      {"row 0 1\nrow 7 10 nose x 0 1\n", "line 5: unknown bone nose"},
      {"row 0 1\nrow 7 10 jaw w 0 1\n", "line 5: a turn is"},
      {"row 0 1\nrow 32 10 body move 0 1\n", "line 5: a move is"},
      {"row 0 1\nrow 32 10 tail move 0 1 0\n", "line 5: unknown bone tail"},
      {"row 0 0\n", "line 4: row <row> <frames>"},
      {"bone ear skull 0 0 0\nrow 0 1\n", "line 4: unknown parent skull"},
      {"row 0 1\nglow 0.1 0 0\n", "line 5: glow <size> <x> <y> <z>"},
      {"row 0 1\nglow -0.1 0 0 0\n", "line 5: the glow's size is not negative"},
      {"row 0 1\nglow 0.1 0 0 0\nglow 0.2 0 0 0\n", "line 6: glow given twice"},
      {"row 0 1\neyes jaw jaw jaw jaw jaw jaw\n", "line 5: eyes names seven bones"},
      {"row 0 1\neyes jaw jaw jaw jaw jaw jaw jaw jaw\n", "line 5: eyes names seven bones"},
      {"row 0 1\neyes jaw jaw jaw jaw jaw jaw nose\n", "line 5: unknown bone nose"},
      {"row 0 1\nmood 8 5 10 .5 1 0 0 0 1 0 0 0 1 1 0 0 0\n", "line 5: mood 8 is not 0..7"},
      {"row 0 1\nmood 1 5 10 .5 1 0 0 0 1 0 0 0 1 1 0 0\n", "line 5: mood <0..7> <16 values>"},
      {"row 0 1\nmood 1 5 10 .5 -1 0 0 0 1 0 0 0 1 1 0 0 0\n", "line 5: a mood's blink times, eye sizes"},
      {"row 0 1\nmood 1 5 10 .5 1 0 0 0 1 0 0 0 1 1 0 0 0\nmood 1 5 10 .5 1 0 0 0 1 0 0 0 1 1 0 0 0\n",
       "line 6: mood 1 given twice"},
      {"row 0 1\ncue 7 211 0.5\n", "line 5: a cue of row 7, which is not given"},
      {"row 0 1\ncue 0 211 1.5\n", "line 5: a cue's time is 0..1"},
      {"row 0 1\ncue 0 0 0.5\n", "line 5: a cue's sample is 1 or more"},
      {"row 0 1\ncue 0 211 0.5 loud\n", "line 5: cue <row> <sample> <time> [flat]"},
      {"row 0 1\ncue 80 211 0.5\n", "line 5: row 80 is not 0..79"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh source for each case, so that a row, glow or mood read by one case cannot count as
    // given twice in the next.
    meshbuild::AdviserSource source;
    std::string error;
    EXPECT_FALSE(meshbuild::ParseAdviserSource(body + c.text, &source, &error));
    // The message may stand anywhere in the error, and many cases give only its beginning, so
    // words around it can change freely.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
