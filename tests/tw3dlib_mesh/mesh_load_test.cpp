// Generated meshes written by our writer load from files and from the mesh
// pack: structure, textures, bounds, normals, optional blocks, reference
// counts, and the module's open/close reports.
#include "tests/tw3dlib_mesh/mesh_fixture.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "tw3dlib/texture/sram_tex.h"

namespace {

using namespace meshtest;

// Covers the file route end to end: the writer puts the cube on disk, Load reads it back, and the
// checks go from counts and flags to the texture link, bounds and normals. The pointers `part`,
// `p` and `texture` belong to the mesh, so they are read only before the Release near the end.
TEST_F(MeshTest, TexturedCubeLoadsFromFile) {
  ASSERT_TRUE(meshbuild::WriteMeshFile(Path("cube.t3d"), TexturedCube(0x77), nullptr));
  TW3DMesh* mesh = TW3DMesh::Load(Path("cube.t3d").c_str(), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->refCount, 1);
  EXPECT_EQ(TW3DMesh::LoadedCount(), 1);
  ASSERT_EQ(mesh->partCount, 1);
  const TW3DPart* part = mesh->parts[0];
  // The fixture stores part flags 0. The loader adds the three top bits and 0x800, which gives
  // 0xE0000800.
  EXPECT_EQ(part->flags, 0xE0000800u) << "a part naming no pass is drawn in every pass";
  ASSERT_EQ(part->primitiveCount, 1);
  const TW3DPrimitive* p = part->primitives[0];
  EXPECT_EQ(p->vertexCount, 8);
  EXPECT_EQ(p->triangleCount, 12);
  EXPECT_EQ(p->skinRuns, nullptr);
  EXPECT_EQ(p->blendPairs, nullptr);
  EXPECT_EQ(p->material.blendMode, 2);

  // The embedded picture became a raw texture with the type word as its
  // identifier, and the primitive's identifier found it.
  ASSERT_EQ(mesh->textureCount, 1);
  TW3DTexture* texture = mesh->textures[0];
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Kind(), TW3DTexture::kRaw);
  EXPECT_EQ(texture->user, 0x77);
  // Same pointer, not an equal copy: the primitive refers to the entry in the mesh's own texture
  // list, matched through identifier 0x77.
  EXPECT_EQ(p->material.texture, texture);
  ASSERT_NE(TW3DTexture::GetSystemImage(texture), nullptr);
  // The fixture fills all 65536 pixels with 0x7C00, so any index below that would do. The mesh
  // flags are 0 here, and the value must come through unconverted.
  EXPECT_EQ(TW3DSRAMTex::GetPixels(TW3DTexture::GetSystemImage(texture))[1234], 0x7C00);

  // Box over the corners.
  EXPECT_TRUE(Near(mesh->boxCentre.x, 1) && Near(mesh->boxCentre.y, 2) && Near(mesh->boxCentre.z, 3));
  EXPECT_TRUE(Near(mesh->boxHalfExtents.x, 0.5F) && Near(mesh->boxHalfExtents.y, 0.5F) &&
              Near(mesh->boxHalfExtents.z, 0.5F));
  // The radius runs from the box centre to the farthest corner: sqrt(0.5² + 0.5² + 0.5²) =
  // sqrt(0.75), about 0.866.
  EXPECT_TRUE(Near(mesh->radius, std::sqrt(0.75F)));

  // Each corner takes its three faces once (the second triangle of a face
  // points the same way and is left out): the outward diagonal.
  for (int i = 0; i < 8; ++i) {
    const TW3DVertex& v = p->vertices[i];
    const float s = 1.0F / std::sqrt(3.0F);
    // Corner 1 shows why the second triangle must not count. It lies in both triangles of the +x
    // face but in one each of the -y and -z faces, so a plain sum would give (2, -1, -1) instead
    // of the even (1, -1, -1).
    EXPECT_TRUE(Near(v.nx, (i & 1) ? s : -s) && Near(v.ny, (i & 2) ? s : -s) && Near(v.nz, (i & 4) ? s : -s))
        << "corner " << i << ": " << v.nx << " " << v.ny << " " << v.nz;
  }
  EXPECT_EQ(TW3DMesh::Release(mesh), 0);
  EXPECT_EQ(TW3DTexture::LiveCount(), 0) << "the mesh's own texture goes with it";
  // Close returns 1 because no mesh is left loaded. TearDown asks IsOpen first, so closing here
  // does not lead to a second Close.
  EXPECT_EQ(TW3DMesh::Close(), 1);
  EXPECT_EQ(Debug().find("not released"), std::string::npos);
}

// Loading is not cached by name: each Load builds its own mesh with its own count of one, so a
// change to one must not show in the other.
TEST_F(MeshTest, SameFileTwiceGivesIndependentMeshes) {
  ASSERT_TRUE(meshbuild::WriteMeshFile(Path("tri.t3d"), TwoSidedTriangle(), nullptr));
  TW3DMesh* a = TW3DMesh::Load(Path("tri.t3d").c_str(), 0);
  TW3DMesh* b = TW3DMesh::Load(Path("tri.t3d").c_str(), 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(b->refCount, 1);
  a->parts[0]->primitives[0]->vertices[0].x = 9.0F;
  EXPECT_EQ(b->parts[0]->primitives[0]->vertices[0].x, 0.0F);
  TW3DMesh::AddRef(a);
  // Release returns how many meshes are still loaded, not how many references remain. The first
  // call leaves both a and b (2), the second frees a and leaves b (1), and the last leaves none
  // (0).
  EXPECT_EQ(TW3DMesh::Release(a), 2) << "one reference left: still loaded";
  EXPECT_EQ(TW3DMesh::Release(a), 1);
  EXPECT_EQ(TW3DMesh::Release(b), 0);
  EXPECT_EQ(TW3DMesh::Close(), 1);
}

// Uses the in-memory route: CreateFromImage takes the bytes the writer produced, with no file
// involved.
TEST_F(MeshTest, TwoSidedUntexturedPrimitiveKeepsItsMaterial) {
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(TwoSidedTriangle());
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr);
  const TW3DPart* part = mesh->parts[0];
  EXPECT_EQ(part->flags, 0x800u | 0x20000000u) << "pass bits given by the author are kept";
  const TW3DPrimitive* p = part->primitives[0];
  EXPECT_EQ(p->material.blendMode, 5);
  EXPECT_EQ(p->material.flags & TW3DMaterial::kTwoSided, TW3DMaterial::kTwoSided);
  EXPECT_EQ(p->material.texture, nullptr);
  // -1 marks a primitive that names no texture, so the material's texture pointer stays null and
  // the mesh gets no texture list entries.
  EXPECT_EQ(p->textureId, -1);
  EXPECT_EQ(p->material.colour, 0xFF336699u);
  EXPECT_EQ(mesh->textureCount, 0);
  // Face normal (C - B) x (A - B) of (0,0,0), (1,0,0), (0,0,1).
  for (int i = 0; i < 3; ++i) {
    // C - B is (-1, 0, 1) and A - B is (-1, 0, 0), so the cross product is (0, -1, 0). The check
    // takes the absolute value and so accepts either side of the triangle.
    EXPECT_TRUE(Near(p->vertices[i].nx, 0) && Near(std::fabs(p->vertices[i].ny), 1) && Near(p->vertices[i].nz, 0));
  }
  TW3DMesh::Release(mesh);
}

// The default applies only when none of the three top bits and 0x800 is stored; then all four are
// added and the other bits stay. For example 0x10 becomes 0xE0000810, while 0x40000000 stays as it
// is, without gaining 0x800.
TEST_F(MeshTest, PassBitsByTable) {
  const struct {
    std::uint32_t stored, loaded;
  } cases[] = {
      {0x0, 0xE0000800u},                 // none named: every pass
      {0x00000010u, 0xE0000810u},         // threshold bits do not name passes
      {0x800, 0x800},                     // author said "no pass": never drawn
      {0x40000000u, 0x40000000u},         // a pass named
      {0x1000u, 0xE0001800u},
      {0x2000u, 0xE0002800u},             // kept out of vertex buffers: marks the mesh
  };
  for (const auto& c : cases) {
    meshbuild::Mesh m = TwoSidedTriangle();
    m.parts[0].flags = c.stored;
    const auto image = meshbuild::WriteMesh(m);
    TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->parts[0]->flags, c.loaded) << std::hex << c.stored;
    // Bit 0x2000 of a part is carried up to the mesh as 0x80000000, and no other row of the table
    // may set that mesh bit.
    EXPECT_EQ((mesh->flags & 0x80000000u) != 0, (c.stored & 0x2000u) != 0) << std::hex << c.stored;
    TW3DMesh::Release(mesh);
  }
}

// Bounds and normals of a skinned mesh come from vertices moved by their bones' rest matrices, not
// from the stored positions. Taken as stored, the strip would reach only y 1 and its box centre
// would sit at 0.5.
TEST_F(MeshTest, SkinnedStripUsesTheRestPose) {
  ASSERT_TRUE(meshbuild::WriteMeshFile(Path("strip.t3d"), SkinnedStrip(), nullptr));
  TW3DMesh* mesh = TW3DMesh::Load(Path("strip.t3d").c_str(), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->boneCount, 2);
  const TW3DPart* part = mesh->parts[0];
  ASSERT_EQ(part->boneCount, 2);
  EXPECT_EQ(part->bones[1].parent, 0);
  EXPECT_EQ(part->bones[0].firstChild, 1);
  const TW3DPrimitive* p = part->primitives[0];
  ASSERT_EQ(p->skinRunCount, 2);
  // Runs cover the vertices in order: the first six (rows 0-2) go to bone 0, the next four (rows
  // 3-4) to bone 1, ten in all.
  EXPECT_EQ(p->skinRuns[0].count, 6);
  EXPECT_EQ(p->skinRuns[1].bone, 1);
  ASSERT_EQ(p->blendPairCount, 1);
  EXPECT_EQ(p->blendPairs[0].from, 9);
  EXPECT_EQ(p->blendPairs[0].to, 7);
  EXPECT_EQ(p->blendPairs[0].weight, 0.25F);

  // Rows on bone 1 are stored at y 0 and 1 but stand at 1 and 2 in the rest
  // pose: the box spans y 0..2.
  EXPECT_TRUE(Near(mesh->boxCentre.x, 0.5F) && Near(mesh->boxCentre.y, 1.0F) && Near(mesh->boxCentre.z, 0));
  EXPECT_TRUE(Near(mesh->boxHalfExtents.y, 1.0F));
  // Half extents 0.5 in x and 1 in y give sqrt(0.25 + 1) = sqrt(1.25).
  EXPECT_TRUE(Near(mesh->radius, std::sqrt(1.25F)));
  // Flat strip: every normal is the strip's normal (bones do not rotate).
  for (int i = 0; i < p->vertexCount; ++i)
    EXPECT_TRUE(Near(p->vertices[i].nx, 0) && Near(p->vertices[i].ny, 0) && Near(std::fabs(p->vertices[i].nz), 1))
        << i;
  // The loop above allows either sign, so this pins both ends of the strip to the same side. Rows
  // 2 and 3 both stand at y 1 in the rest pose, so the quad between them has no area and the
  // neighbouring quads must supply the normals there.
  EXPECT_EQ(p->vertices[0].nz, p->vertices[9].nz);
  TW3DMesh::Release(mesh);
}

// Normals are worked out in the rest pose and then turned back by the bone, so that they match
// vertices stored in bone space. Without the turn back, bone 1's vertices would carry a normal
// along x.
TEST_F(MeshTest, SkinnedNormalsAreStoredInBoneSpace) {
  meshbuild::Mesh m = SkinnedStrip();
  // Bone 1 turned a quarter about y: its rows, stored in bone space, face x
  // in the rest pose; their normals come back into bone space as z again.
  m.parts[0].bones[1].rest = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 1, 0};
  const auto image = meshbuild::WriteMesh(m);
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr);
  const TW3DPrimitive* p = mesh->parts[0]->primitives[0];
  // Only row 4 is checked. Its vertices touch just the last quad, which lies wholly on bone 1,
  // while row 3 also belongs to the quad that joins the two bones.
  for (int i = 8; i < 10; ++i)
    EXPECT_TRUE(Near(p->vertices[i].nx, 0) && Near(std::fabs(p->vertices[i].nz), 1))
        << i << ": " << p->vertices[i].nx << " " << p->vertices[i].ny << " " << p->vertices[i].nz;
  TW3DMesh::Release(mesh);
}

TEST_F(MeshTest, StoredNormalsAndEmptyMeshes) {
  meshbuild::Mesh m = TwoSidedTriangle();
  // This is the mesh's flag word: 0x2000 here says the file's normals are to be used. The same bit
  // in a part's flags means something else, as the pass table shows.
  m.flags = 0x2000;
  for (auto& v : m.parts[0].primitives[0].vertices) v.nx = 0.25F;
  auto image = meshbuild::WriteMesh(m);
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr);
  // 0.25 could not come from a computed normal, which for this triangle would have x 0, so it
  // proves that the stored value was kept.
  EXPECT_EQ(mesh->parts[0]->primitives[0]->vertices[2].nx, 0.25F);
  TW3DMesh::Release(mesh);

  meshbuild::Mesh empty;
  empty.parts.push_back(meshbuild::Part{});
  empty.parts[0].primitives.emplace_back();
  image = meshbuild::WriteMesh(empty);
  mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr);
  // A primitive with no vertices or triangles gets null arrays, so callers must go by the counts.
  // The bounds come out as zeros rather than as the limits a min/max search starts from.
  EXPECT_EQ(mesh->parts[0]->primitives[0]->vertices, nullptr);
  EXPECT_EQ(mesh->parts[0]->primitives[0]->triangles, nullptr);
  EXPECT_EQ(mesh->radius, 0.0F);
  EXPECT_EQ(mesh->boxCentre.x, 0.0F);
  EXPECT_EQ(mesh->boxHalfExtents.y, 0.0F);
  TW3DMesh::Release(mesh);
}

// The optional blocks lie back to back in one region, and each getter finds its block by stepping
// over those before it. A wrong size in one block therefore shifts all the later ones.
TEST_F(MeshTest, OptionalBlocksAreFoundInOrder) {
  // Must exist before the mesh is created, because the lightmap's second material looks up texture
  // 0x55 during the load.
  TW3DTexture* packTexture = TW3DTexture::Create(nullptr, TW3DTexture::kPack, 0x55, nullptr);
  const auto image = meshbuild::WriteMesh(WithEveryBlock());
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr) << Debug();
  ASSERT_NE(mesh->points, nullptr);
  EXPECT_EQ(mesh->points[1].y, 5.0F);

  std::uint8_t* ext = TW3DMesh::GetExtHeader(mesh);
  ASSERT_EQ(ext, mesh->region) << "the extension header comes first";
  const std::uint32_t extSize = TW3DMesh::GetExtHeaderSize(mesh);
  // A 12-byte header, then two records of 24 bytes plus their data: 48 entry bytes and three
  // 2-byte grid values, then three grid values alone. That is 12 + 78 + 30 = 120, and the second
  // record starts at 90, which is not a multiple of 4.
  EXPECT_EQ(extSize, 12u + (24 + 48 + 6) + (24 + 6));
  std::uint8_t* lightmaps = TW3DMesh::GetLightmapBlock(mesh);
  EXPECT_EQ(lightmaps, ext + extSize);
  std::uint8_t* room = TW3DMesh::GetRoomPartBlock(mesh);
  EXPECT_EQ(room, lightmaps + TW3DMesh::GetLightmapBlockSize(mesh));
  std::uint8_t* matrices = TW3DMesh::GetMatrixBlock(mesh);
  EXPECT_EQ(matrices, room + TW3DMesh::GetRoomPartBlockSize(mesh));
  // A 12-byte header and two matrices of twelve floats, 48 bytes each.
  EXPECT_EQ(TW3DMesh::GetMatrixBlockSize(mesh), 12u + 96u);
  std::uint8_t* shadow = TW3DMesh::GetShadowBlock(mesh);
  EXPECT_EQ(shadow, matrices + TW3DMesh::GetMatrixBlockSize(mesh));
  EXPECT_EQ(TW3DMesh::GetShadowBlockSize(mesh), 12u);
  EXPECT_EQ(TW3DMesh::GetVertexBufferBlockSize(mesh), 4u + 8u);
  // Skips the shadow block (12 bytes) and the vertex buffer block (4 + 8 bytes).
  EXPECT_EQ(TW3DMesh::GetAnchorBlock(mesh), shadow + 12 + 12);

  // The extension records run from the last to the first.
  ASSERT_EQ(mesh->extRecordCount, 2);
  ASSERT_NE(mesh->extLast, nullptr);
  // The last record is the one written as 1 by 3, and following `previous` leads to the 3 by 1
  // record and then to null.
  EXPECT_EQ(mesh->extLast->height, 3u);
  EXPECT_EQ(mesh->extLast->grid[2], 9);
  ASSERT_NE(mesh->extLast->previous, nullptr);
  EXPECT_EQ(mesh->extLast->previous->grid[2], 3);
  EXPECT_EQ(mesh->extLast->previous->entries[0], 1);
  EXPECT_EQ(mesh->extLast->previous->previous, nullptr);

  ASSERT_EQ(mesh->lightmapCount, 1);
  EXPECT_EQ(mesh->lightmaps[0].lightmap.blendMode, 14);
  EXPECT_EQ(mesh->lightmaps[0].lightmap.texture, nullptr) << "texture 0 is none";
  EXPECT_EQ(mesh->lightmaps[0].second.texture, packTexture);
  ASSERT_NE(mesh->lightmapCoords, nullptr);
  EXPECT_EQ(mesh->lightmapCoords[5], 0.6F);
  ASSERT_EQ(mesh->roomPartCount, 1);
  EXPECT_EQ(t3d::GetU32(mesh->roomParts + 25 * 4), 7u);
  ASSERT_EQ(mesh->blendMatrixCount, 2);
  // Elements 9 to 11 hold the translation, so element 10 is the y of Translation(1, 2, 3).
  EXPECT_EQ(mesh->blendMatrices[0].m[10], 2.0F);
  ASSERT_EQ(mesh->anchorCount, 1);
  EXPECT_EQ(t3d::GetU32(mesh->anchors + 48), 42u);
  TW3DMesh::Release(mesh);
  // Reading `user` after the mesh is gone is valid only because the mesh leaves this texture
  // alive; the test's own Release follows.
  EXPECT_EQ(packTexture->user, 0x55) << "the lightmap's pack texture is not the mesh's to release";
  TW3DTexture::Release(packTexture);
}

// Blocks that are absent take no room: with no extension header and no room parts, the lightmaps
// start the region and the matrices follow them directly.
TEST_F(MeshTest, MatrixBlockAfterLightmapsAlone) {
  meshbuild::Mesh all = WithEveryBlock();
  meshbuild::Mesh m = TwoSidedTriangle();
  m.lightmaps = true;
  m.lightmapCoords = all.lightmapCoords;
  m.lightmapRecords = all.lightmapRecords;
  // No pack texture 0x55 is created in this test, so the second material is set to name none.
  m.lightmapRecords[0][1].textureId = 0;
  m.blendMatrices = true;
  m.matrices = all.matrices;
  const auto image = meshbuild::WriteMesh(m);
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(TW3DMesh::GetExtHeader(mesh), nullptr);
  EXPECT_EQ(TW3DMesh::GetRoomPartBlock(mesh), nullptr);
  EXPECT_EQ(TW3DMesh::GetLightmapBlock(mesh), mesh->region);
  EXPECT_EQ(TW3DMesh::GetMatrixBlock(mesh), mesh->region + TW3DMesh::GetLightmapBlockSize(mesh));
  TW3DMesh::Release(mesh);

  // A region offset of -1, or no block flag, leaves the region null.
  auto bytes = meshbuild::WriteMesh(m);
  // Bytes 72 to 75 hold the region offset, and four 0xFF bytes make it -1. The flags still
  // announce lightmaps and matrices, so the getters must also cope with a null region.
  for (int i = 0; i < 4; ++i) bytes[72 + i] = 0xFF;
  mesh = TW3DMesh::CreateFromImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->region, nullptr);
  EXPECT_EQ(TW3DMesh::GetMatrixBlock(mesh), nullptr);
  EXPECT_EQ(mesh->blendMatrices, nullptr);
  TW3DMesh::Release(mesh);
  bytes = meshbuild::WriteMesh(TwoSidedTriangle());
  mesh = TW3DMesh::CreateFromImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->region, nullptr);
  TW3DMesh::Release(mesh);
}

TEST_F(MeshTest, EmbeddedTextureFormat) {
  for (const std::uint32_t flags : {0u, 0x10000u}) {
    meshbuild::Mesh m = TexturedCube();
    m.flags = flags;
    const auto image = meshbuild::WriteMesh(m);
    TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->textures[0]->format, flags != 0 ? 1u : 0u);
    // This flag is shared state of the texture module. Left raised, it could make a texture
    // created after this mesh be read in the wrong format.
    EXPECT_EQ(TW3DTexture::MeshSource555(), 0) << "the loader's flag is down again";
    TW3DMesh::Release(mesh);
  }
}

// A last argument of 1 skips textures altogether, even the embedded one, yet the primitive keeps
// identifier 0x99 with a null texture pointer.
TEST_F(MeshTest, NoTextureLoadKeepsIdentifiers) {
  const auto image = meshbuild::WriteMesh(TexturedCube(0x99));
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->textureCount, 0);
  EXPECT_EQ(mesh->textures, nullptr);
  EXPECT_EQ(mesh->parts[0]->primitives[0]->material.texture, nullptr);
  EXPECT_EQ(mesh->parts[0]->primitives[0]->textureId, 0x99);
  EXPECT_EQ(TW3DTexture::LiveCount(), 0);
  TW3DMesh::Release(mesh);
}

TEST_F(MeshTest, PackMeshesLoadAndCloseReleasesThem) {
  meshbuild::Mesh byId = TwoSidedTriangle();
  byId.packTextureIds = {0x31};
  // Matches the pack source's id below, so the primitive should end up pointing at that pack
  // texture.
  byId.parts[0].primitives[0].textureId = 0x31;
  std::vector<std::uint8_t> pixels(131072, 0x11);
  TW3DPackSource source;
  source.id = 0x31;
  source.kind = 0;
  source.full = pixels.data();
  source.fullSize = static_cast<std::uint32_t>(pixels.size());
  ASSERT_TRUE(meshbuild::WriteMeshPack(Path("AllMeshes.g3d"), {source},
                                       {meshbuild::WriteMesh(TexturedCube()), meshbuild::WriteMesh(byId)}, nullptr));
  TW3DPackFile().SetName(Path("AllMeshes.g3d").c_str());
  TW3DMesh::OpenPack();
  // The pack file object is shared by the whole process, so its usual name is put back once the
  // test's pack has been opened.
  TW3DPackFile().SetName("Data\\AllMeshes.g3d");
  ASSERT_EQ(TW3DMesh::PackCount(), 2);
  EXPECT_EQ(TW3DMesh::LoadedCount(), 2);
  TW3DMesh* second = TW3DMesh::PackMesh(1);
  ASSERT_NE(second, nullptr);
  // With two meshes only 0 and 1 are valid. Other indices fall back to mesh 0, so a caller cannot
  // detect a bad index by testing for null.
  EXPECT_EQ(TW3DMesh::PackMesh(7), TW3DMesh::PackMesh(0)) << "a bad index gives mesh 0";
  EXPECT_EQ(TW3DMesh::PackMesh(-1), TW3DMesh::PackMesh(0));
  EXPECT_EQ(TW3DMesh::PackMesh(0)->parts[0]->primitives[0]->vertexCount, 8);
  ASSERT_EQ(second->textureCount, 1);
  TW3DTexture* packTexture = second->textures[0];
  ASSERT_NE(packTexture, nullptr);
  EXPECT_EQ(packTexture->Kind(), TW3DTexture::kPack);
  EXPECT_EQ(second->parts[0]->primitives[0]->material.texture, packTexture);

  // A second table is refused and the first is kept.
  EXPECT_EQ(TW3DMesh::CreatePack(nullptr, 0), 0);
  EXPECT_NE(Debug().find("CreatePack: ERROR already create.\n"), std::string::npos);
  EXPECT_EQ(TW3DMesh::PackMesh(1), second);

  // Pack textures are the texture module's: closing the meshes leaves them.
  const int textures = TW3DTexture::LiveCount();
  // Close frees the pack's meshes itself, so they need no Release and do not count as left over.
  // `second` must not be used after this.
  EXPECT_EQ(TW3DMesh::Close(), 1);
  EXPECT_EQ(TW3DTexture::LiveCount(), textures - 1) << "only the cube's own texture went";
  EXPECT_EQ(Debug().find("Meshes not released"), std::string::npos);
}

// SetUp has already opened the module, so the Open here is the second one and must be refused
// without disturbing the first.
TEST_F(MeshTest, ModuleReports) {
  EXPECT_EQ(TW3DMesh::Open(), 0);
  EXPECT_NE(Debug().find("TW3DMesh::Open: already open!\n"), std::string::npos);
  const auto image = meshbuild::WriteMesh(TwoSidedTriangle());
  TW3DMesh* kept = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
  ASSERT_NE(kept, nullptr);
  // Returns 0 because `kept` is still loaded, but the module is closed all the same. The next
  // Close also returns 0, for a different reason, and only the debug text tells the two apart.
  EXPECT_EQ(TW3DMesh::Close(), 0);
  EXPECT_NE(Debug().find("TW3DMesh::Close: 1 Meshes not released!\n"), std::string::npos);
  EXPECT_FALSE(TW3DMesh::IsOpen());
  EXPECT_EQ(TW3DMesh::Close(), 0);
  EXPECT_NE(Debug().find("TW3DMesh::Close: not open!\n"), std::string::npos);
  // Close does not free a mesh that someone still holds, so it remains valid, and releasing it
  // after the module has closed brings the count down to 0.
  TW3DMesh::Release(kept);
  EXPECT_EQ(TW3DMesh::LoadedCount(), 0);
}

// A file that cannot be opened is reported through a null result and a debug message, so callers
// must check the pointer before using the mesh.
TEST_F(MeshTest, MissingFileGivesNull) {
  EXPECT_EQ(TW3DMesh::Load(Path("absent.t3d").c_str(), 0), nullptr);
  EXPECT_NE(Debug().find("Can't create"), std::string::npos);
}

}  // namespace
