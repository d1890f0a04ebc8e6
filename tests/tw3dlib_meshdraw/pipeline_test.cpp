// The common path of the mesh drawers: outcodes and projection, the triangle
// set-up, submission and the part walk, on primitives given in camera space.
#include "tw3dlib/meshdraw/pipeline.h"

#include <cmath>
#include <vector>

#include "meshdraw_fixture.h"
#include "tests/support/debug_capture.h"

namespace meshdrawtest {
namespace {

using coretest::d3d::RS_CULLMODE;

class PipelineTest : public DrawTest {};

TEST_F(PipelineTest, OutcodesAndProjectionFollowTheViewVolume) {
  struct Case {
    float x, y, w;
    // One bit for each plane the point is outside: 0x20 near, 0x10 right, 0x08 left, 0x04 top,
    // 0x02 bottom. The side planes lie where x or y equals plus or minus the depth, and a point
    // exactly on a plane counts as inside.
    std::int32_t code;
    float sx, sy;  // when the code is 0
  };
  const float n = Cam().nearDistance, maxX = Cam().maxX, maxY = Cam().maxY, hw = Cam().halfWidth;
  const Case cases[] = {
      {0, 0, n, 0, hw, Cam().halfHeight},               // exactly at the near distance: inside
      {0, 0, n - 0.001f, 0x20, 0, 0},                   // just before it
      {10, 0, 10, 0, maxX, Cam().halfHeight},           // x = depth: inside, clamped to the last column
      {-10, 0, 10, 0, 0, Cam().halfHeight},             // x = -depth: column 0
      {10.01f, 0, 10, 0x10, 0, 0},                      //
      {-10.01f, 0, 10, 0x08, 0, 0},                     //
      {0, 10, 10, 0, hw, 0},                            // y = depth: top row
      {0, -10, 10, 0, hw, maxY},                        // y = -depth: clamped to the last row
      {0, 10.01f, 10, 0x04, 0, 0},                      //
      {0, -10.01f, 10, 0x02, 0, 0},                     //
      {20, -20, 1, 0x20 | 0x10 | 0x02, 0, 0},           // several planes at once
  };
  OwnedPrimitive prim;
  std::vector<TLVertex> v;
  for (const Case& c : cases) {
    // The primitive only supplies the vertex count here; the positions come from v, which carries
    // the camera depth in rhw until projection replaces it.
    prim.Add(0, 0, 0);
    TLVertex t{};
    t.x = c.x, t.y = c.y, t.rhw = c.w;
    v.push_back(t);
  }
  std::vector<std::int32_t> codes(v.size());
  TW3DPrimitive::ProjectVertices(prim.Get(), v.data(), codes.data());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(codes[i], c.code);
    if (c.code == 0) {
      EXPECT_FLOAT_EQ(v[i].x, c.sx);
      EXPECT_FLOAT_EQ(v[i].y, c.sy);
      // At the near distance n this gives rhw 1 and z 0; at depth 2n both are 0.5. A larger rhw is
      // therefore nearer.
      EXPECT_FLOAT_EQ(v[i].rhw, n / c.w);
      EXPECT_FLOAT_EQ(v[i].z, 1.0f - n / c.w);
    } else {  // kept in camera space for the clipper
      EXPECT_EQ(v[i].x, c.x);
      EXPECT_EQ(v[i].rhw, c.w);
    }
  }
}

// Camera-space triangles at depth 10 (one screen pixel is 10/32 units there).
struct SetUpCase {
  const char* name;
  float v[3][3];
  std::uint8_t flags;
  int drawn;      // triangles in the index list
  // Direct3D numbering: 3 culls counter-clockwise triangles, 1 culls nothing.
  int cullMode;   // expected cache after a submission, 0: nothing submitted
};

TEST_F(PipelineTest, TriangleSetUpAcceptsRejectsAndClips) {
  // Camera y points up and screen y down. The first case lands on (32, 32), (48, 32) and (32, 48),
  // which runs clockwise and so faces the viewer. In the sixth case all three corners are beyond
  // the right plane, the last because x 5 exceeds its depth 1, so nothing is drawn although that
  // corner is also before the near plane.
  const SetUpCase cases[] = {
      {"clockwise on screen", {{0, 0, 10}, {5, 0, 10}, {0, -5, 10}}, 0, 1, 3},
      {"counter-clockwise", {{0, 0, 10}, {0, -5, 10}, {5, 0, 10}}, 0, 0, 0},
      {"counter-clockwise, two-sided", {{0, 0, 10}, {0, -5, 10}, {5, 0, 10}}, 1, 1, 1},
      {"degenerate", {{0, 0, 10}, {2, 0, 10}, {4, 0, 10}}, 0, 0, 0},
      {"degenerate, two-sided", {{0, 0, 10}, {2, 0, 10}, {4, 0, 10}}, 1, 1, 1},
      {"all right of the view, one behind the near plane", {{20, 0, 10}, {30, 0, 12}, {5, 1, 1}}, 1, 0, 0},
      {"all below the view", {{0, -20, 10}, {1, -30, 10}, {2, -40, 10}}, 1, 0, 0},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedPrimitive prim(c.flags);
    for (const auto& p : c.v) prim.Add(p[0], p[1], p[2]);
    prim.Tri(0, 1, 2);
    // Without this the cull mode left by one case could satisfy the check of the next.
    TW3DRender::SetDevice(TW3DRender::Device());  // forget the caches
    gSubmits = 0;
    const int counter = TW3DDrawState::Get().primitiveCounter;
    TW3DPrimitive::Draw(prim.Get());
    EXPECT_EQ(Triangles(), c.drawn);
    EXPECT_EQ(gSubmits, c.drawn > 0 ? 1 : 0);
    EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, counter + 1) << "Draw counts every primitive";
    if (c.cullMode != 0) {
      EXPECT_EQ(TW3DRender::CachedRenderState(RS_CULLMODE), c.cullMode);
    }
    if (c.drawn > 0) {
      EXPECT_EQ(TW3DDrawState::Get().callbackPrimitive, &prim.p);
    }
  }
}

TEST_F(PipelineTest, AStraddlingTriangleIsClippedOntoTheScreen) {
  OwnedPrimitive prim(1);
  prim.Add(0, 0, 10);
  prim.Add(40, 0, 10);   // right of the view
  prim.Add(0, -5, 1);    // before the near distance
  prim.Tri(0, 1, 2);
  TW3DPrimitive::Draw(prim.Get());
  ASSERT_GT(Triangles(), 0);
  EXPECT_GT(Batch().vertexCount, 3) << "the clipper appends its vertices";
  // Walk the indices, not the vertices: corners outside the view stay in the batch in camera
  // space, such as the second with x 40 and rhw 10, and would fail these limits. The small
  // tolerance on rhw covers rounding at the near plane, where it is 1.
  for (int i = 0; i < Batch().indexCount; ++i) {
    const TLVertex& v = V(Batch().indices[i]);
    EXPECT_GE(v.x, 0.0f);
    EXPECT_LE(v.x, Cam().maxX);
    EXPECT_GE(v.y, 0.0f);
    EXPECT_LE(v.y, Cam().maxY);
    EXPECT_GT(v.rhw, 0.0f);
    EXPECT_LE(v.rhw, 1.0f + 1e-6f);
  }
  EXPECT_GT(Lit(), 0);
}

TEST_F(PipelineTest, WithTheMaterialSwitchOffOnlyTheCallBackRuns) {
  OwnedPrimitive prim;
  prim.Add(0, 0, 10);
  prim.Add(5, 0, 10);
  prim.Add(0, -5, 10);
  prim.Tri(0, 1, 2);
  // Cleared first, so that a material bound by Draw would show up in the check below.
  TW3DRender::CurrentMaterial() = nullptr;
  TW3DRender::MaterialSwitch() = 0;
  TW3DPrimitive::Draw(prim.Get());
  TW3DRender::MaterialSwitch() = 1;
  EXPECT_EQ(gSubmits, 1);
  EXPECT_EQ(Triangles(), 1);
  EXPECT_EQ(TW3DRender::CurrentMaterial(), nullptr);
  EXPECT_EQ(TW3DDrawState::Get().callbackPrimitive, nullptr);
}

TEST_F(PipelineTest, BlendPairsRunInOrderBeforeTheOutcodes) {
  // Depth 1 lies before the near distance, so the camera values stay visible.
  OwnedPrimitive prim;
  prim.Add(0, 0, 1);
  prim.Add(4, 8, 2);
  prim.Add(8, 0, 3);
  // Each pair names the vertex to change, the vertex to mix in and the weight. Vertex 0 becomes
  // (2, 4, 1.5), halfway to vertex 1; vertex 2 is then mixed with that result and gets x = (8 + 2)
  // / 2 = 5. Using the old vertex 0 would give 4.
  prim.pairs = {{0, 1, 0.5f}, {2, 0, 0.5f}};
  std::vector<TLVertex> v(3);
  for (int i = 0; i < 3; ++i) v[i] = {prim.vertices[i].x, prim.vertices[i].y, 0, prim.vertices[i].z, 0, 0, 0, 0};
  // ProjectVertices works in place, so the run with blending switched off needs its own unmixed
  // copy.
  std::vector<TLVertex> original = v;
  std::int32_t codes[3];
  TW3DPrimitive::ProjectVertices(prim.Get(), v.data(), codes);
  EXPECT_FLOAT_EQ(v[0].x, 2.0f);
  EXPECT_FLOAT_EQ(v[0].y, 4.0f);
  EXPECT_FLOAT_EQ(v[0].rhw, 1.5f);
  // The second pair sees the first pair's result.
  EXPECT_FLOAT_EQ(v[2].x, 5.0f);
  EXPECT_FLOAT_EQ(v[2].y, 2.0f);
  EXPECT_FLOAT_EQ(v[2].rhw, 2.25f);

  TW3DDrawState::Get().blendPairSwitch = 0;
  TW3DPrimitive::ProjectVertices(prim.Get(), original.data(), codes);
  EXPECT_EQ(original[0].x, 0.0f);
  EXPECT_EQ(original[2].x, 8.0f);
}

TEST_F(PipelineTest, SkinRunsUseTheBoneMatricesFromTheCursor) {
  TW3DMatrix bones[3];
  for (int b = 0; b < 3; ++b) bones[b].SetIdentityAt({static_cast<float>(b), 0.0f, 10.0f});
  part_.flags |= 1;
  // Starting at bones[1] proves that run bone numbers count from the cursor. Each run is a vertex
  // count and a bone number, taken in vertex order: vertex 0 uses bones[1], vertices 1 and 2 use
  // bones[2]. Vertex 2 thus has x = 1 + 2 at depth 10, the 0.3 below.
  TW3DDrawState::Get().boneCursor = &bones[1];
  OwnedPrimitive prim(1);
  prim.Add(0, 0, 0);
  prim.Add(0, 1, 0);
  prim.Add(1, 0, 0);
  prim.Tri(0, 1, 2);
  prim.runs = {{1, 0}, {2, 1}};
  TW3DPrimitive::DrawBlended(prim.Get());
  const float hw = Cam().halfWidth, hh = Cam().halfHeight;
  EXPECT_FLOAT_EQ(V(0).x, (0.1f + 1.0f) * hw);  // bone 1: x + 1
  EXPECT_FLOAT_EQ(V(1).x, (0.2f + 1.0f) * hw);  // bone 2: x + 2
  EXPECT_FLOAT_EQ(V(1).y, hh - hh * 0.1f);
  EXPECT_FLOAT_EQ(V(2).x, (0.3f + 1.0f) * hw);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 0) << "the blended drawer does not count";
}

// The part walk: pass mask, detail threshold and the bone cursor.
std::vector<std::pair<TW3DPart*, const TW3DMatrix*>> gWalked;
// Notes the part and the cursor as they stand during the call; with one primitive in each part,
// that makes one entry for each part drawn.
void RecordPart(TW3DPrimitive*) { gWalked.emplace_back(TW3DMeshPart::Current(), TW3DDrawState::Get().boneCursor); }

TEST_F(PipelineTest, ThePartWalkSkipsByPassAndDetailAndMovesTheBoneCursor) {
  OwnedPrimitive prim;
  TW3DPrimitive* table[1] = {prim.Get()};
  // The fourth value is the part's bone count. The cursor goes from 0 to 2 after the first part,
  // stays at 2 for the part of the other pass, and moves to 3 past the part skipped for detail, so
  // the last part starts at bones[3]. Detail sits from bit 4 up: 5 is skipped at level 2, while 0
  // and 2 are drawn.
  TW3DPart parts[4] = {{0x20000000u, 1, table, 2, nullptr},
                       {0x40000000u, 1, table, 1, nullptr},                 // other pass: cursor stays
                       {0x20000000u | (5u << 4), 1, table, 1, nullptr},     // below the detail level
                       {0x60000000u | (2u << 4), 1, table, 1, nullptr}};
  TW3DPart* list[4] = {&parts[0], &parts[1], &parts[2], &parts[3]};
  TW3DMesh mesh{};
  mesh.partCount = 4;
  mesh.parts = list;
  TW3DMatrix bones[5];
  TW3DDrawState::Get().passMask = 1;
  TW3DMeshPart::DetailLevel() = 2;
  gWalked.clear();
  TW3DMeshDraw::DrawParts(&mesh, bones, &RecordPart);
  ASSERT_EQ(gWalked.size(), 2u);
  EXPECT_EQ(gWalked[0].first, &parts[0]);
  EXPECT_EQ(gWalked[0].second, &bones[0]);
  EXPECT_EQ(gWalked[1].first, &parts[3]);
  EXPECT_EQ(gWalked[1].second, &bones[3]);
}

TEST_F(PipelineTest, TriangleBatchUsesLowIndexBitsAndDropsIndicesBeyondItsVertices) {
  OwnedPrimitive prim;  // one-sided: its material and two-sided bit
  // The camera-space vertices are written straight into the batch's own storage, with the depth in
  // rhw, and the same pointer is passed as the source.
  TLVertex* v = Batch().Vertices();
  const float p[3][3] = {{0, 0, 10}, {5, 0, 10}, {0, -5, 10}};
  for (int i = 0; i < 3; ++i) v[i] = {p[i][0], p[i][1], 0, p[i][2], 0xFFFFFFFFu, 0, 0, 0};
  // Only the low 16 bits name a vertex: 0x20001 means 1. Taken whole, it would lie far beyond the
  // three vertices and the triangle would be dropped.
  const std::uint32_t triangles[] = {0x10000, 0x20001, 0x30002,  // 0, 1, 2
                                     0, 1, 7};                   // names no vertex
  TW3DRender::DrawTriangleBatch(3, v, 0x10002, triangles, prim.Get());  // count modulo 65536: 2
  EXPECT_EQ(Triangles(), 1);
  EXPECT_EQ(gSubmits, 0) << "straight to the screen submission, not the call-back";
  EXPECT_GT(Lit(), 0);
}

TEST_F(PipelineTest, APrimitiveLargerThanTheBatchIsRefused) {
  testsupport::DebugCapture capture;
  OwnedPrimitive prim;
  // One vertex over the limit with a single triangle, so the vertex count alone causes the
  // refusal. The primitive is still counted.
  for (int i = 0; i < TW3DBatch::kMaxVertices + 1; ++i) prim.Add(0, 0, 10);
  prim.Tri(0, 1, 2);
  TW3DPrimitive::Draw(prim.Get());
  EXPECT_EQ(gSubmits, 0);
  EXPECT_EQ(Triangles(), 0);
  EXPECT_NE(capture.Text().find("do not fit"), std::string::npos);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 1);
}

TEST_F(PipelineTest, TheUnclippedDrawerProjectsEveryVertexAndKeepsTheBackFaceTest) {
  OwnedPrimitive prim;
  prim.Add(0, 0, 10);
  prim.Add(5, 0, 10);
  prim.Add(0, -5, 10);
  prim.Add(3, 3, 10);
  prim.Tri(0, 1, 2);
  prim.Tri(0, 2, 1);  // its back
  // Vertex 3 lies up and to the right of vertex 0, so 0, 3, 1 runs clockwise on screen and is
  // kept; with the first triangle that makes two.
  prim.Tri(0, 3, 1);
  TW3DPrimitive::DrawUnclipped(prim.Get());
  EXPECT_EQ(Triangles(), 2);
  EXPECT_FLOAT_EQ(V(3).x, 1.3f * Cam().halfWidth);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 0);
}

}  // namespace
}  // namespace meshdrawtest
