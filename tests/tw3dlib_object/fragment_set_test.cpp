// Fragment sets: split levels from a triangle's shortest edge, which parts a
// set is built from, the recursive cut's two buffers, the intact fraction,
// grouping connected triangles, and drawing the slabs and the scorch pass.
#include <vector>

#include "object_fixture.h"
#include "tw3dlib/effects/fragment_set.h"
#include "tw3dlib/render/material.h"

namespace objecttest {
namespace {

meshbuild::Primitive OneTriangle(const TW3DVector& a, const TW3DVector& b, const TW3DVector& c) {
  meshbuild::Primitive p;
  p.mode = 0;
  for (const TW3DVector& v : {a, b, c}) {
    meshbuild::Vertex m;
    m.x = v.x, m.y = v.y, m.z = v.z, m.nz = -1;
    p.vertices.push_back(m);
  }
  p.triangles.push_back({0, 1, 2});
  return p;
}

TW3DFragment Flat(const TW3DVector& a, const TW3DVector& b, const TW3DVector& c, int level) {
  TW3DFragment t{};
  t.group = -1;
  const TW3DVector p[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    t.corner[k] = TW3DFragmentCorner{p[k].x, p[k].y, p[k].z, 0, 0};
    t.neighbour[k] = -1;
  }
  t.source = -1;
  t.splitLevel = t.madeLevel = level;
  return t;
}

class FragmentSetTest : public ObjectTest {
 protected:
  void TearDown() override {
    TW3DFragmentSet::SetScorchMaterial(nullptr);
    TW3DFragmentSet::SetFrameTimeSource(nullptr);
    if (object_ != nullptr) object_->Release();
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    ObjectTest::TearDown();
  }
  TW3DObject* Show(TW3DMesh* mesh, const TW3DVector& at) {
    mesh_ = mesh;
    object_ = TW3DObject::Create(0);
    object_->SetMesh(mesh);
    object_->SetPosition(at.x, at.y, at.z);
    return object_;
  }
  TW3DMesh* mesh_ = nullptr;
  TW3DObject* object_ = nullptr;
};

TEST_F(FragmentSetTest, SplitLevelsComeFromTheShortestEdgeOfEachTriangle) {
  meshbuild::Mesh m;
  meshbuild::Part part;
  part.flags = 0x20000000u;  // drawn in the shadow pass
  // Shortest squared edges 32, 2, 8.5 and 100.
  part.primitives.push_back(OneTriangle({0, 0, 0}, {4, 4, 0}, {4, -4, 0}));
  part.primitives.push_back(OneTriangle({0, 0, 0}, {1, 1, 0}, {1, -1, 0}));
  part.primitives.push_back(OneTriangle({0, 0, 0}, {0, 2.9154759f, 0}, {3, 0, 0}));
  part.primitives.push_back(OneTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0}));
  m.parts.push_back(part);
  meshbuild::Part hidden;  // not in the shadow pass: no lists
  hidden.flags = 0x40000000u;
  hidden.primitives.push_back(OneTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  m.parts.push_back(hidden);
  meshbuild::Part detailed;  // a detail threshold: no lists either
  detailed.flags = 0x20000000u | 0x10u;
  detailed.primitives.push_back(OneTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  m.parts.push_back(detailed);
  TW3DObject* object = Show(MeshOf(m), {100, 0, 0});

  TW3DFragmentSet set;
  TW3DFragmentSet::Init(&set);
  ASSERT_TRUE(TW3DFragmentSet::BuildFromObject(&set, object));
  ASSERT_EQ(set.listCount, 4);
  EXPECT_EQ(set.totalTriangles, 4);
  EXPECT_FLOAT_EQ(set.intactFraction, 1.0f);
  const int expected[4] = {2, 0, 2, 3};
  for (int i = 0; i < 4; ++i) {
    const TW3DFragment& t = set.lists[i]->triangles[0];
    EXPECT_EQ(t.splitLevel, expected[i]) << "primitive " << i;
    EXPECT_EQ(t.madeLevel, expected[i]);
    EXPECT_EQ(t.group, -1);
    EXPECT_FLOAT_EQ(t.corner[1].x, 104.0f * (i == 0) + 101.0f * (i == 1) + 100.0f * (i == 2) + 110.0f * (i == 3))
        << "corners are in world space";
  }
}

TEST_F(FragmentSetTest, AnObjectWithNoShadowPassPartHasNoListsAndDrawsNothing) {
  meshbuild::Mesh m;
  meshbuild::Part part;
  part.flags = 0x40000000u;
  part.primitives.push_back(Box(0, 0, 0, 4, 4, 4));
  m.parts.push_back(part);
  TW3DObject* object = Show(MeshOf(m), {0, 0, 30});
  TW3DFragmentSet set;
  ASSERT_TRUE(TW3DFragmentSet::BuildFromObject(&set, object));
  EXPECT_EQ(set.listCount, 0);
  TW3DFragmentSet::Draw(&set, object->Position(), nullptr);
  EXPECT_EQ(LitAll(Pixels()), 0);
}

TEST_F(FragmentSetTest, TheRecursiveCutSortsTrianglesByCornersInsideTheCylinder) {
  std::vector<TW3DFragment> outsideStore(TW3DFragment::Buffer::kCapacity), insideStore(TW3DFragment::Buffer::kCapacity);
  const TW3DVector point{0, 0, 0}, axis{0, 5, 0};  // the vertical line through the origin
  const struct {
    TW3DVector a, b, c;
    int level;
    int outside, inside;  // triangles ending in each buffer
  } cases[] = {
      {{0.5f, 0, 0}, {0, 0, 0.5f}, {9, 0, 9}, 0, 0, 1},  // level 0, two corners in: wholly inside
      {{0.5f, 0, 0}, {9, 0, 0}, {9, 0, 9}, 0, 1, 0},     // level 0, one corner in: wholly outside
      {{0.1f, 0, 0}, {0, 0, 0.1f}, {-0.1f, 0, 0}, 2, 0, 1},
      {{5, 0, 5}, {6, 0, 5}, {5, 0, 6}, 3, 1, 0},
  };
  for (const auto& c : cases) {
    TW3DFragment::Buffer outside{outsideStore.data(), 0}, inside{insideStore.data(), 0};
    TW3DFragment::CutRecursive(Flat(c.a, c.b, c.c, c.level), point, axis, 1.0f, 0, &outside, &inside);
    EXPECT_EQ(outside.count, c.outside) << "level " << c.level;
    EXPECT_EQ(inside.count, c.inside) << "level " << c.level;
  }
  // A level-1 triangle with one corner in is split: its halves end up on
  // both sides, each one level down.
  TW3DFragment::Buffer outside{outsideStore.data(), 0}, inside{insideStore.data(), 0};
  TW3DFragment::CutRecursive(Flat({0.5f, 0, 0}, {0.5f, 0, 0.5f}, {9, 0, 0}, 1), point, axis, 1.0f, 0, &outside,
                             &inside);
  EXPECT_GT(outside.count + inside.count, 1);
  for (int i = 0; i < outside.count; ++i) EXPECT_LT(outside.triangles[i].splitLevel, 1);
  // A full buffer drops what it cannot hold.
  TW3DFragment::Buffer full{outsideStore.data(), TW3DFragment::Buffer::kCapacity};
  TW3DFragment::CutRecursive(Flat({5, 0, 5}, {6, 0, 5}, {5, 0, 6}, 3), point, axis, 1.0f, 0, &full, &inside);
  EXPECT_EQ(full.count, TW3DFragment::Buffer::kCapacity);
}

TEST_F(FragmentSetTest, SplittingHalvesTheLongestEdgeKeepingWindingAndOuterNeighbours) {
  TW3DFragment t = Flat({0, 0, 0}, {4, 0, 0}, {0, 0, 2}, 3);  // edge 1-2 longest
  t.neighbour[0] = 7, t.neighbour[1] = 8, t.neighbour[2] = 9;
  t.corner[1].u = 1.0f;
  TW3DFragment halves[2];
  TW3DFragment::SplitLongestEdge(t, halves);
  EXPECT_FLOAT_EQ(halves[0].corner[1].x, 2.0f);
  EXPECT_FLOAT_EQ(halves[0].corner[1].z, 1.0f);
  EXPECT_FLOAT_EQ(halves[0].corner[1].u, 0.5f) << "the midpoint averages the texture too";
  int kept = 0;
  for (const TW3DFragment& h : halves) {
    EXPECT_EQ(h.splitLevel, 2);
    EXPECT_EQ(h.madeLevel, 3) << "a half is not intact";
    EXPECT_EQ(h.source, -1);
    EXPECT_EQ(h.group, 0);
    for (int n : h.neighbour) kept += n != -1;
    // Same winding: the normal still points the same way (down, -y).
    const float e1x = h.corner[1].x - h.corner[0].x, e1z = h.corner[1].z - h.corner[0].z;
    const float e2x = h.corner[2].x - h.corner[0].x, e2z = h.corner[2].z - h.corner[0].z;
    EXPECT_LT(e1z * e2x - e1x * e2z, 0.0f);
  }
  EXPECT_EQ(kept, 2) << "each half keeps the neighbour across its outer edge only";
  // Edges 0-1 and 2-0 tie (squared 25): 2-0 is halved.
  TW3DFragment::SplitLongestEdge(Flat({0, 0, 0}, {5, 0, 0}, {3, 0, 4}, 1), halves);
  EXPECT_FLOAT_EQ(halves[0].corner[1].x, 1.5f);
  EXPECT_FLOAT_EQ(halves[0].corner[1].z, 2.0f);
}

TEST_F(FragmentSetTest, IntactFractionGroupsAndTheDefaultCut) {
  TW3DMesh* mesh = ThreePassMesh(false);  // its first part is in the shadow pass
  TW3DObject* object = Show(mesh, {0, 0, 30});
  TW3DFragmentSet set;
  ASSERT_TRUE(TW3DFragmentSet::BuildFromObject(&set, object));
  ASSERT_EQ(set.listCount, 1);
  ASSERT_EQ(set.totalTriangles, 12);
  TW3DFragmentList::LinkNeighbours(set.lists[0]);
  for (int i = 0; i < 12; ++i)
    for (int n : set.lists[0]->triangles[i].neighbour) EXPECT_NE(n, -1) << "a closed box has every edge shared";
  // The whole box is one connected group.
  std::int32_t count = 0;
  set.lists[0]->triangles[0].group = 5;
  TW3DFragmentSet::FloodGroup(&set, &set.lists[0]->triangles[0], 5, &count);
  EXPECT_EQ(count, 11);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(set.lists[0]->triangles[i].group, 5);

  // A cut along the vertical line through one corner of the box splits the
  // triangles that meet it and leaves the far ones whole.
  TW3DFragmentSet::Cut(&set, {-16, 0, 26}, {0, 1, 0}, 3.0f, object);
  ASSERT_EQ(set.listCount, 2) << "outside and inside";
  EXPECT_GT(set.lists[0]->count + set.lists[1]->count, 12);
  const float partly = TW3DFragmentSet::GetIntactFraction(&set);
  EXPECT_GT(partly, 0.0f);
  EXPECT_LT(partly, 1.0f);
  EXPECT_FLOAT_EQ(set.intactFraction, partly);

  // Every triangle split once: nothing is intact.
  TW3DFragmentSet whole;
  ASSERT_TRUE(TW3DFragmentSet::BuildFromObject(&whole, object));
  std::vector<TW3DFragment> halves;
  for (int i = 0; i < whole.lists[0]->count; ++i) {
    TW3DFragment two[2];
    TW3DFragment::SplitLongestEdge(whole.lists[0]->triangles[i], two);
    halves.insert(halves.end(), two, two + 2);
  }
  TW3DFragmentList* split = TW3DFragmentList::Assign(halves.data(), static_cast<std::int32_t>(halves.size()),
                                                     whole.lists[0]->primitive, 0, 0);
  ASSERT_NE(split, nullptr);
  TW3DFragmentList::Free(whole.lists[0]);
  whole.lists[0] = split;
  EXPECT_FLOAT_EQ(TW3DFragmentSet::GetIntactFraction(&whole), 0.0f);
  // More unsplit triangles than at build time: answered clamped, not stored.
  whole.totalTriangles = 1;
  for (int i = 0; i < split->count; ++i) split->triangles[i].madeLevel = split->triangles[i].splitLevel;
  EXPECT_FLOAT_EQ(TW3DFragmentSet::GetIntactFraction(&whole), 1.0f);
  EXPECT_FLOAT_EQ(whole.intactFraction, 0.0f);
}

TEST_F(FragmentSetTest, TheSetDrawsAsSlabsAndScorchesOnlyFromLevelSix) {
  TW3DMesh* mesh = ThreePassMesh(false);
  TW3DObject* object = Show(mesh, {12, 0, 40});  // the shadow-pass box at the view's centre
  TW3DFragmentSet set;
  ASSERT_TRUE(TW3DFragmentSet::BuildFromObject(&set, object));
  TW3DFragmentSet::Draw(&set, object->Position(), nullptr);
  EXPECT_GT(LitIn(Pixels(), 24, 40), 40) << "the fragments show where the box stood";

  TW3DTexture* texture = TW3DTexture::Create(nullptr, 0xC4, -1, nullptr);
  TW3DMaterial* scorch = TW3DMaterial::Create(6, texture);
  ASSERT_NE(scorch, nullptr);
  TW3DFragmentSet::SetScorchMaterial(scorch);
  set.noScorch = 1;  // the level stays where it is set
  set.scorchLevel = 5;
  TW3DFragmentSet::Draw(&set, object->Position(), nullptr);
  EXPECT_EQ(TW3DFragmentSet::LastScorchTriangles(), 0);
  set.scorchLevel = 6;
  TW3DFragmentSet::Draw(&set, object->Position(), nullptr);
  EXPECT_GT(TW3DFragmentSet::LastScorchTriangles(), 0);
  // A fixed scorch level is 0: no pass.
  set.fixedScorch = 1;
  TW3DFragmentSet::Draw(&set, object->Position(), nullptr);
  EXPECT_EQ(TW3DFragmentSet::LastScorchTriangles(), 0);
  TW3DFragmentSet::SetScorchMaterial(nullptr);
  scorch->texture = nullptr;
  TW3DMaterial::Free(scorch);
  if (texture != nullptr) TW3DTexture::Release(texture);
}

}  // namespace
}  // namespace objecttest
