// Corrupt mesh images are refused with a reason and leave nothing behind:
// bad material modes, counts beyond the data, cut images, lying offsets,
// sizes and indices. A wrong magic keeps its own texts and stand-in; a
// corrupt pack builds no table.
#include <functional>

#include "tests/tw3dlib_mesh/mesh_fixture.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace {

using namespace meshtest;

// Builds valid mesh images, breaks one field or the length of each, and checks that the parser and
// TW3DMesh refuse the result. In the table of cases, parsing the intact image yields a MeshLayout
// of byte offsets, which the case's function uses to overwrite a value through Put32 or Put16, low
// byte first. These two do not check the offset, so it must lie inside the image. The later tests
// bring damage in through a file, a changed magic and whole pack segments. A refusal must also
// leave no mesh counted as loaded.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::uint32_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

struct Case {
  const char* name;
  // A plain function pointer, so a lambda without captures fits too, as in the texture case.
  meshbuild::Mesh (*source)();
  // Changes the image; may shorten the length handed over.
  std::function<void(std::vector<std::uint8_t>&, const t3d::MeshLayout&, std::uint32_t&)> corrupt;
  // Searched for inside the error text, so it needs just enough words to show which check refused
  // the image.
  const char* reason;
};

// Returns a reference into the layout, which must have a part with a primitive and must outlive
// the use.
const t3d::PrimitiveLayout& Prim(const t3d::MeshLayout& l) { return l.parts[0].primitives[0]; }

TEST_F(MeshTest, CorruptImagesAreRefused) {
  // Within a primitive's record, +0 is the mode, +16 the vertex count, +20 the vertex offset and
  // +24 the triangle count. Values are chosen to reach one check: 4000 vertices are under the
  // limit of 4096 and fail against the data, while 70000 fail at the limit itself. Indices are the
  // first ones out of range: vertex 3 of 3, bone 2 of 2, vertex 10 of 10. A first skin run of 5
  // leaves the runs one vertex short, at 9 of 10. The two bone cases make a bone its own parent or
  // child, which would close a loop in the tree.
  const Case cases[] = {
      {"mode 19", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put32(b, Prim(l).record, 19); }, "material mode 19"},
      {"mode -1", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put32(b, Prim(l).record, 0xFFFFFFFFu); },
       "material mode -1"},
      {"lightmap mode", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, l.lightmapRecords + 16, 40); },
       "material mode 40"},
      {"vertices beyond the data", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put32(b, Prim(l).record + 16, 4000); },
       "pass the end"},
      {"too many vertices", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put32(b, Prim(l).record + 16, 70000); },
       "at most 4096"},
      {"negative triangles", TwoSidedTriangle,
       [](auto& b, auto& l, auto&) { Put32(b, Prim(l).record + 24, 0xFFFFFFFEu); }, "negative"},
      {"triangle index", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put16(b, Prim(l).triangles + 2, 3); },
       "names vertex 3 of 3"},
      {"cut image", TwoSidedTriangle, [](auto&, auto& l, auto& length) { length = l.imageSize - 10; }, "does not fit"},
      {"cut header", TwoSidedTriangle, [](auto&, auto&, auto& length) { length = 40; }, "header cut short"},
      {"lying image size", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put32(b, 8, l.imageSize + 100); },
       "does not fit"},
      {"part table", TwoSidedTriangle, [](auto& b, auto& l, auto&) { Put32(b, 16, l.imageSize - 2); }, "part table"},
      {"negative parts", TwoSidedTriangle, [](auto& b, auto&, auto&) { Put32(b, 12, 0xFFFFFFFFu); }, "negative part count"},
      {"texture offset", [] { return TexturedCube(); },
       [](auto& b, auto& l, auto&) { Put32(b, l.textures.empty() ? 0 : t3d::GetU32(b.data() + 60), l.imageSize - 100); },
       "embedded texture"},
      {"misaligned vertices", TwoSidedTriangle,
       [](auto& b, auto& l, auto&) { Put32(b, Prim(l).record + 20, Prim(l).vertices + 2); }, "aligned"},
      {"skin run bone", SkinnedStrip,
       [](auto& b, auto& l, auto&) { Put16(b, Prim(l).skinRuns + 4 + 2, 2); }, "names bone 2 of 2"},
      {"skin runs short", SkinnedStrip, [](auto& b, auto& l, auto&) { Put16(b, Prim(l).skinRuns, 5); },
       "cover 9 vertices of 10"},
      {"blend pair", SkinnedStrip, [](auto& b, auto& l, auto&) { Put16(b, Prim(l).blendPairs + 2, 10); },
       "blend pair 0"},
      {"bone parent", SkinnedStrip, [](auto& b, auto& l, auto&) { Put32(b, l.parts[0].bones + 60, 1); },
       "bone 1 has parent 1"},
      {"bone child", SkinnedStrip, [](auto& b, auto& l, auto&) { Put32(b, l.parts[0].bones + 4, 0); },
       "first child 0"},
      {"extension records", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, l.blockStart[0], 50); },
       "extension record"},
      {"block size", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, l.blockStart[1], 0x7FFFFFFF); },
       "passes the end"},
      {"block size too small", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, l.blockStart[3], 4); },
       "below 12"},
      {"matrix count", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, l.blockStart[3] + 4, 1000); },
       "blend matrices"},
      {"anchor count", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, l.blockStart[6] + 4, 2); },
       "do not fit"},
      {"point record", WithEveryBlock, [](auto& b, auto& l, auto&) { Put32(b, 68, l.imageSize - 8); }, "point record"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> image = meshbuild::WriteMesh(c.source());
    t3d::MeshLayout layout;
    std::string error;
    // The intact image has to parse first: this supplies the offsets and proves that the later
    // refusal comes from the damage alone.
    ASSERT_TRUE(t3d::ParseMeshImage(image.data(), static_cast<std::uint32_t>(image.size()), &layout, &error))
        << c.name << ": " << error;
    // Kept apart from the vector's size: the cut cases shorten only this number, and the buffer
    // behind it stays whole.
    auto length = static_cast<std::uint32_t>(image.size());
    // Must run before the next parse, which is handed the same layout to fill.
    c.corrupt(image, layout, length);
    EXPECT_FALSE(t3d::ParseMeshImage(image.data(), length, &layout, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;

    EXPECT_EQ(TW3DMesh::CreateFromImage(image.data(), length, 0), nullptr) << c.name;
    // The parser's own reason has to reach the debug text, so the error from the call above is
    // reused here.
    EXPECT_NE(Debug().find("TW3DMesh: mesh refused: " + error), std::string::npos) << c.name;
    EXPECT_EQ(TW3DMesh::LoadedCount(), 0);
    // Matters most for the image with an embedded texture: a refusal must not leave one alive.
    EXPECT_EQ(TW3DTexture::LiveCount(), 0) << c.name;
  }
}

TEST_F(MeshTest, CutFileIsRefused) {
  std::vector<std::uint8_t> image = meshbuild::WriteMesh(SkinnedStrip());
  // The size in the header is untouched and now claims 7 bytes more than the file has.
  image.resize(image.size() - 7);
  WriteBytes("cut.t3d", image);
  EXPECT_EQ(TW3DMesh::Load(Path("cut.t3d").c_str(), 0), nullptr);
  EXPECT_NE(Debug().find("TW3DMesh: mesh refused"), std::string::npos);
}

TEST_F(MeshTest, WrongMagicHandsBackThePacksFirstMesh) {
  std::vector<std::uint8_t> image = meshbuild::WriteMesh(TwoSidedTriangle());
  image[3] = '1';
  EXPECT_EQ(TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0), nullptr);
  EXPECT_NE(Debug().find("It's an old Mesh.\nCrash Soon.\n"), std::string::npos);

  const auto segment = meshbuild::WriteMeshPackSegment({meshbuild::WriteMesh(TwoSidedTriangle())});
  ASSERT_EQ(TW3DMesh::CreatePack(segment.data(), static_cast<std::uint32_t>(segment.size())), 1);
  TW3DMesh* standIn = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  EXPECT_EQ(standIn, TW3DMesh::PackMesh(0));
  EXPECT_EQ(standIn->refCount, 2);
  TW3DMesh::Release(standIn);
  EXPECT_EQ(TW3DMesh::Close(), 1);
}

TEST_F(MeshTest, CorruptPacksBuildNoTable) {
  const auto good = meshbuild::WriteMesh(TwoSidedTriangle());
  auto bad = good;
  Put32(bad, 8, static_cast<std::uint32_t>(bad.size()) + 4);  // runs past its neighbour... and the segment
  auto badMode = good;
  {
    t3d::MeshLayout l;
    std::string e;
    ASSERT_TRUE(t3d::ParseMeshImage(good.data(), static_cast<std::uint32_t>(good.size()), &l, &e));
    // The offsets were parsed from the good image and hold for its byte copy as well.
    Put32(badMode, Prim(l).record, 77);
  }
  auto lyingCount = meshbuild::WriteMeshPackSegment({good});
  // Offset 4 of a segment holds the mesh count, and offset 8 the first mesh's offset.
  Put32(lyingCount, 4, 1000);
  auto lyingOffset = meshbuild::WriteMeshPackSegment({good});
  // Leaves 20 bytes for the mesh, too few even for its header.
  Put32(lyingOffset, 8, static_cast<std::uint32_t>(lyingOffset.size()) - 20);
  // In the two-mesh segments the good mesh comes first, so a failure at the second must also undo
  // the first. The last segment is too short to hold a count.
  const std::vector<std::uint8_t> segments[] = {lyingCount, lyingOffset, meshbuild::WriteMeshPackSegment({good, bad}),
                                                meshbuild::WriteMeshPackSegment({good, badMode}), {1, 2, 3}};
  for (const auto& s : segments) {
    EXPECT_EQ(TW3DMesh::CreatePack(s.data(), static_cast<std::uint32_t>(s.size())), 0);
    EXPECT_EQ(TW3DMesh::PackCount(), 0);
    EXPECT_EQ(TW3DMesh::PackMesh(0), nullptr);
    EXPECT_EQ(TW3DMesh::LoadedCount(), 0);
  }
  // Meshes are numbered from 0, so mesh 1 is the second one, whose mode was set to 77.
  EXPECT_NE(Debug().find("CreatePack: mesh 1 refused: primitive: material mode 77"), std::string::npos) << Debug();
}

}  // namespace
