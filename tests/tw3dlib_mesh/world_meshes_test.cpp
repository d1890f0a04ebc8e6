// The default world's mesh pack: the text source's shapes and rules, the
// mesh numbers read from the balance tables, and the written pack as the
// engine loads it (every entry a mesh, shared shapes, the palette texture).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tw3dlib_mesh/mesh_fixture.h"
#include "tools/meshbuild/world_meshes.h"

namespace {

using meshbuild::WorldMeshSource;

// Shared by several tests, some of which append rules to it, so it must end with a newline. Shapes
// come before the rules because a rule's shape is looked up when its line is read. A use line
// names a section, or one field of it after a dot, and then one or more shapes to take in turn.
constexpr char kSource[] =
    "# two shapes\n"
    "shape rock\n  lump 808080 0 0 0 1 1\nend\n"
    "shape hut\n  box c0a080 0 1 0 2 1 2\n  roof a04030 0 2.5 0 2.2 0.5 2.2\n"
    "  window f0d890 -1 1.2 -2.05 0.4 0.3 0.06\n  window f0d890 1 1.2 -2.05 0.4 0.3 0.06\nend\n"
    "shape tree\n  drum 604020 0 0 0 0.3 2 6\n  cone 208020 0 2 0 2 3 8\nend\n"
    "shape lamp\n  box f0e8a0 0 1 0 0.5 0.5 0.5\n  fins 1.5\nend\n"
    "use DETAIL_STONES rock\n"
    "use DETAIL_HOUSES hut tree\n"
    "use DETAIL_HOUSES.ShadowMesh rock\n"
    "default tree\n";

TEST(WorldMeshSourceTest, ShapesRulesAndDefaultAreRead) {
  WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource(kSource, &source, &error)) << error;
  ASSERT_EQ(source.shapes.size(), 4u);
  // A glowing shape: its part glows, with its size, and every face is flagged.
  const meshbuild::Mesh& lamp = source.shapes.at("lamp");
  // The fins line is what makes the shape glow: its 1.5 becomes the part's size, and each triangle
  // gets a face flag of 1. The hut has no such line and keeps faces off.
  EXPECT_TRUE(lamp.faces);
  EXPECT_EQ(lamp.parts[0].flags & 0x80000u, 0x80000u);
  EXPECT_EQ(lamp.parts[0].size, 1.5f);
  for (const meshbuild::Primitive& p : lamp.parts[0].primitives)
    EXPECT_EQ(p.faceFlags, std::vector<std::uint8_t>(p.triangles.size(), 1));
  EXPECT_FALSE(source.shapes.at("hut").faces);
  // The hut's windows: one part after the body, alternate coloured and in
  // no pass (its passes given as none), so only a window colour draws it.
  const meshbuild::Mesh& hut = source.shapes.at("hut");
  ASSERT_EQ(hut.parts.size(), 2u);
  // The box and the roof make one primitive each in the body, and the two windows one each in the
  // second part.
  EXPECT_EQ(hut.parts[0].primitives.size(), 2u);
  EXPECT_EQ(hut.parts[0].flags, 0u);
  EXPECT_EQ(hut.parts[1].flags, 0x1800u);
  ASSERT_EQ(hut.parts[1].primitives.size(), 2u);
  // The window's last size is 0.06, so its corners lie within that distance of its centre at z
  // -2.05. The tolerance leaves a little room for rounding.
  for (const meshbuild::Vertex& v : hut.parts[1].primitives[0].vertices) EXPECT_NEAR(v.z, -2.05f, 0.061f);
  EXPECT_EQ(source.shapes.at("rock").parts.size(), 1u);
  EXPECT_EQ(source.defaultShape, "tree");
  ASSERT_EQ(source.uses.size(), 3u);
  // The part after the dot in DETAIL_HOUSES.ShadowMesh is split off as the field, which limits the
  // rule to that column.
  EXPECT_EQ(source.uses[2].field, "ShadowMesh");
  // Each face is shaded into the palette: one colour makes several swatches.
  EXPECT_GT(source.swatches.size(), 6u);
}

TEST(WorldMeshSourceTest, ADomeIsAClosedSphereOfItsRadius) {
  WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource("shape sky\n  dome 7890c8 1 2 3 50 8\nend\ndefault sky\n", &source,
                                              &error))
      << error;
  // The dome line gives the colour, the centre (1, 2, 3), the radius 50 and 8 sides. The count
  // below adds 16 triangles at the two poles to 2 bands of 8 quads, 32 triangles, making 48.
  const meshbuild::Primitive& p = source.shapes.at("sky").parts[0].primitives.at(0);
  EXPECT_EQ(p.materialFlags & 0x01, 0x01);  // two-sided: it shows from inside
  // Eight sides, four bands: triangles at the poles, quads between.
  EXPECT_EQ(p.triangles.size(), 8u * 2u + 8u * 2u * 2u);
  for (const meshbuild::Vertex& v : p.vertices)
    EXPECT_NEAR(std::sqrt((v.x - 1) * (v.x - 1) + (v.y - 2) * (v.y - 2) + (v.z - 3) * (v.z - 3)), 50.0f, 1e-3f);
}

TEST(WorldMeshSourceTest, AHoopIsAFlatRingRoundTheZAxisFacingMinusZ) {
  WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource("shape band\n  hoop f4f0e8 1 2 3 2 0.5 6\nend\ndefault band\n",
                                              &source, &error))
      << error;
  // The hoop line gives the centre (1, 2, 3), the outer radius 2, the ring's width 0.5 and 6
  // sides, so the hole's radius is 2 - 0.5 = 1.5.
  const meshbuild::Primitive& p = source.shapes.at("band").parts[0].primitives.at(0);
  EXPECT_EQ(p.triangles.size(), 6u * 2u) << "one quad a side";
  std::set<int> radii;
  for (const meshbuild::Vertex& v : p.vertices) {
    EXPECT_EQ(v.z, 3.0f) << "flat across x and y";
    EXPECT_EQ(v.nz, -1.0f);
    // Distances are taken in quarters and rounded, which absorbs float error yet keeps the two
    // edges apart: 1.5 becomes 6 and 2 becomes 8. A vertex at another radius would usually add a
    // third number to the set.
    radii.insert(static_cast<int>(std::lround(4 * std::hypot(v.x - 1, v.y - 2))));
  }
  EXPECT_EQ(radii, (std::set<int>{6, 8})) << "on the hole's edge (1.5) and the rim (2)";
  // Each triangle winds to face -z, as its normals say.
  for (const auto& t : p.triangles) {
    const meshbuild::Vertex &a = p.vertices[t[0]], &b = p.vertices[t[1]], &c = p.vertices[t[2]];
    // This is the z of (b - a) x (c - a). For a (0, 0), b (0, 1) and c (1, 0) it is 0 * 0 - 1 * 1
    // = -1, a triangle facing -z.
    EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
  }
}

// Parsing ends at the first fault, so many texts can leave out their default or end line and still
// report the earlier line. Only faults of the whole text, a shape without end or no default, come
// without a line number. The cases also fix some less plain rules: a window alone does not count
// as a solid, a hoop's width may not equal its radius, and a mesh line is refused inside a shape.
TEST(WorldMeshSourceTest, FaultyLinesAreRefusedWithTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\n", "no default shape"},
      {"shape a\n  box 80808 0 0 0 1 1 1\nend\ndefault a\n", "line 2: colour 80808 is not RRGGBB"},
      {"shape a\n  box 808080 0 0 0 1 0 1\nend\ndefault a\n", "line 2: sizes must be above 0"},
      {"shape a\n  cone 808080 0 0 0 1 1 2\nend\ndefault a\n", "line 2: a cone has 3 to 32 sides"},
      {"shape a\n  dome 808080 0 0 0 5 3\nend\ndefault a\n", "line 2: a dome has 4 to 32 sides"},
      {"shape a\n  hoop 808080 0 0 0 1 0.2 2\nend\ndefault a\n", "line 2: a hoop has 3 to 32 sides"},
      {"shape a\n  hoop 808080 0 0 0 1 1 8\nend\ndefault a\n", "line 2: a hoop is narrower than its radius"},
      {"shape a\n  box 808080 0 0 0 1 1\nend\ndefault a\n", "line 2: bad box line"},
      {"shape a\n  box 808080 0 0 0 1 1 1 9\nend\ndefault a\n", "line 2: too many numbers on a box line"},
      {"shape a\nend\n", "line 2: end of no shape, or a shape with no solid"},
      {"shape a\n  box 808080 0 0 0 1 1 1\n", "shape a has no end"},
      {"default b\n", "line 1: no shape b"},
      {"shape a\n  star 808080 0 0 0 1 1 1\nend\n", "line 2: unknown word star"},
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\nshape a\n", "line 4: shape a is given twice"},
      {"shape a\n  box 808080 0 0 0 1 1 1\n  fins 0\nend\n", "line 3: a fins line gives one size above 0, inside a shape"},
      {"fins 2\n", "line 1: a fins line gives one size above 0, inside a shape"},
      {"window f0d890 0 1 0 1 1 1\n", "line 1: bad window line"},
      {"shape a\n  window f0d890 0 1 0 1 1 0\nend\n", "line 2: sizes must be above 0"},
      {"shape a\n  window f0d890 0 1 0 1 1 1\nend\n", "line 3: end of no shape, or a shape with no solid"},
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\nuse A@x a\n", "line 4: a use line's record is a number"},
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\nuse A@ a\n", "line 4: a use line's record is a number"},
      {"marker 0 1 0 0 2 3\n", "line 1: bad marker line"},
      {"shape a\n  marker 0 1 0 0 2\nend\n", "line 2: bad marker line"},
      {"shape a\n  marker 1.5 1 0 0 2 3\nend\n", "line 2: a marker's number is 0 to 255"},
      {"shape a\n  marker 256 1 0 0 2 3\nend\n", "line 2: a marker's number is 0 to 255"},
      {"shape a\n  marker 0 1 0 0 2 0\nend\n", "line 2: sizes must be above 0"},
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\nmesh 7\n", "line 4: a mesh line names a number and a shape"},
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\nmesh -7 a\n", "line 4: a mesh line's number is a number"},
      {"shape a\n  box 808080 0 0 0 1 1 1\nend\nmesh 7 b\n", "line 4: no shape b"},
      {"shape a\n  mesh 7 a\n", "line 2: a mesh line names a number and a shape"},
  };
  for (const auto& c : cases) {
    // A new source for each case keeps shapes of one text from being known to the next.
    WorldMeshSource source;
    std::string error;
    EXPECT_FALSE(meshbuild::ParseWorldMeshSource(c.text, &source, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(WorldMeshSourceTest, MeshNumbersTakeTheirSectionsShapesInTurn) {
  WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource(kSource, &source, &error)) << error;
  // Laid out as the balance tables are: tabs between cells, CRLF line ends, a header row with the
  // section and its columns, then records up to DETAIL_END. A record's first cell is its label, so
  // the cells after it line up with the header's columns.
  const std::string info =
      "// a comment\r\n"
      "DETAIL_HOUSES\tName:88\tBodyMesh\tGHouse.ShadowMesh\tSize\r\n"
      "SMALL\t\"SMALL\"\t3\t0\t1.0\r\n"
      "LARGE\t\"LARGE\"\t4\t0\t2.0\r\n"
      "HUGE\t\"HUGE\"\t5\t0\t3.0\r\n"
      "DETAIL_END\r\n"
      "DETAIL_STONES\tMeshIndex\tMeshCount\r\n"
      "A\t1\t7\r\n"
      "DETAIL_END\r\n"
      "DETAIL_OTHER\tMeshIndex\r\n"
      "B\t8\r\n"
      "DETAIL_END\r\n";
  const auto uses = meshbuild::CollectMeshNumbers({info});
  // The six numbers are 3, 4 and 5 from BodyMesh, 0 from ShadowMesh, 1 from the stones and 8 from
  // the last section. The three records that share 0 give one entry.
  ASSERT_EQ(uses.size(), 6u) << "MeshCount is not a mesh field";
  EXPECT_EQ(uses.at(0).field, "ShadowMesh") << "the class prefix is dropped";
  // Records count from 0 within their section, so LARGE, which names mesh 4, is record 1.
  EXPECT_EQ(uses.at(4).record, 1);
  const std::vector<std::string> entries = meshbuild::AssignShapes(source, uses);
  // The list runs from 0 to 8, the highest number named. Houses 3, 4 and 5 take hut, tree and hut
  // again as the two shapes wrap round. The shadow's 0 follows its field rule to rock. Numbers 2,
  // 6 and 7 are in no table and 8 has no rule for its section, so these get the default tree.
  const std::vector<std::string> expected = {"rock", "rock", "tree", "hut", "tree", "hut", "tree", "tree", "tree"};
  EXPECT_EQ(entries, expected);
}

// A rule for one record of a section wins over the section's own, for that
// record alone.
TEST(WorldMeshSourceTest, ARecordsOwnRuleWinsOverItsSections) {
  WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource(std::string(kSource) + "use DETAIL_HOUSES@2 lamp\n", &source, &error))
      << error;
  const std::string info =
      "DETAIL_HOUSES\tName:88\tBodyMesh\r\n"
      "SMALL\t\"SMALL\"\t3\r\n"
      "LARGE\t\"LARGE\"\t4\r\n"
      "HUGE\t\"HUGE\"\t5\r\n"
      "DETAIL_END\r\n";
  const std::vector<std::string> entries = meshbuild::AssignShapes(source, meshbuild::CollectMeshNumbers({info}));
  // The @2 means the third record, HUGE, whose mesh 5 becomes a lamp, while 3 and 4 keep the
  // section's hut and tree. No shadow column is present here, so 0 falls to the default.
  const std::vector<std::string> expected = {"tree", "tree", "tree", "hut", "tree", "lamp"};
  EXPECT_EQ(entries, expected);
}

// A mesh number no table names takes the shape its own line gives, past
// the last number the tables name too, and over a table's rule.
TEST(WorldMeshSourceTest, AMeshLineGivesItsNumberItsShape) {
  WorldMeshSource source;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource(std::string(kSource) + "mesh 7 lamp\nmesh 4 rock\n", &source, &error))
      << error;
  const std::string info =
      "DETAIL_HOUSES\tName:88\tBodyMesh\r\n"
      "SMALL\t\"SMALL\"\t3\r\n"
      "LARGE\t\"LARGE\"\t4\r\n"
      "DETAIL_END\r\n";
  const std::vector<std::string> entries = meshbuild::AssignShapes(source, meshbuild::CollectMeshNumbers({info}));
  // The tables end at 4, but the line for 7 stretches the list to eight entries and the gap at 5
  // and 6 is filled with the default. Mesh 4 would be a tree as the second house, and its own line
  // makes it a rock.
  const std::vector<std::string> expected = {"tree", "tree", "tree", "hut", "rock", "tree", "tree", "lamp"};
  EXPECT_EQ(entries, expected);
}

class WorldMeshPackTest : public meshtest::MeshTest {};

TEST_F(WorldMeshPackTest, TheDefaultWorldsPackLoadsWithAMeshForEveryNumber) {
  // The test needs this variable to find the source tree's data directory, and fails rather than
  // skips when it is not set.
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::string error;
  ASSERT_TRUE(meshbuild::WriteWorldMeshPack(std::string(root) + "/data", dir_->Path().string(), &error)) << error;
  // The pack is written to the test's own directory, so the global pack file has to be pointed
  // there before OpenPack. Afterwards the name is set to the relative path, so that it does not go
  // on naming the test's directory.
  TW3DPackFile().SetName(Path("Data/AllMeshes.g3d").c_str());
  TW3DMesh::OpenPack();
  TW3DPackFile().SetName("Data\\AllMeshes.g3d");
  // Mesh numbers run from 0 to the highest the balance tables name.
  ASSERT_GT(TW3DMesh::PackCount(), 800);
  for (int i = 0; i < TW3DMesh::PackCount(); ++i) {
    TW3DMesh* mesh = TW3DMesh::PackMesh(i);
    ASSERT_NE(mesh, nullptr) << i;
    ASSERT_GT(mesh->partCount, 0) << i;
    ASSERT_EQ(mesh->textureCount, 1) << i;
    ASSERT_NE(mesh->textures[0], nullptr) << i;
    // The loaded material has to point at the very texture object in the mesh's list, not merely
    // at an equal one.
    EXPECT_EQ(mesh->parts[0]->primitives[0]->material.texture, mesh->textures[0]) << i;
  }
  // The dwellings light their windows at night: the houses the abode table
  // names carry, as loaded, a part flagged alternate-coloured that no normal
  // pass draws, beside a body drawn in every pass.
  // The balance tables in the order the tool reads them (by name).
  std::set<std::filesystem::path> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(root) + "/data/scripts"))
    if (e.path().filename().string().rfind("Info", 0) == 0 && e.path().extension() == ".txt") names.insert(e.path());
  std::vector<std::string> infos;
  for (const std::filesystem::path& name : names) {
    // Binary mode keeps the CRLF line ends as they are in the file.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream info;
    info << in.rdbuf();
    infos.push_back(info.str());
  }
  // The source and the tables are read again here to learn which mesh numbers became houses, so
  // the test holds no fixed numbers that a change of the data would upset.
  meshbuild::WorldMeshSource source;
  std::ifstream meshes(std::string(root) + "/data/world/meshes.txt", std::ios::binary);
  std::ostringstream text;
  text << meshes.rdbuf();
  ASSERT_TRUE(meshbuild::ParseWorldMeshSource(text.str(), &source, &error)) << error;
  const auto uses = meshbuild::CollectMeshNumbers(infos);
  const std::vector<std::string> entries = meshbuild::AssignShapes(source, uses);
  int houses = 0;
  for (const auto& [number, use] : uses) {
    // The assigned list reaches the highest number in the tables, so any number from uses is a
    // valid index into it.
    if (use.section != "DETAIL_ABODE_INFO" || entries[static_cast<std::size_t>(number)] != "house") continue;
    ++houses;
    const TW3DMesh* house = TW3DMesh::PackMesh(number);
    ASSERT_EQ(house->partCount, 2) << number;
    // Shifting by 29 leaves the top three bits, the passes: 7 has them all set for the body, and
    // the window part must have 0.
    EXPECT_EQ(house->parts[0]->flags >> 29, 7u) << number;
    EXPECT_EQ(house->parts[1]->flags & 0x1000u, 0x1000u) << number;
    EXPECT_EQ(house->parts[1]->flags >> 29, 0u) << "a window drawn by day " << number;
  }
  // Without a house the loop above would check nothing and still pass.
  EXPECT_GT(houses, 0);
}

}  // namespace
