// Posing a body from joint-channel animations, as a creature does every
// frame: the main animation into parent-relative matrices with the rest
// pose filling what it does not store, one difference layer on top, and
// the blend of two walks into a new one. Argument: bones of the body (32,
// 64); items are bones posed (blends: frames made).
#include <benchmark/benchmark.h>

#include <vector>

#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/mesh/mesh.h"

namespace {

struct Body {
  explicit Body(int n) : bones(static_cast<std::size_t>(n)), base(bones.size()), inverse(bones.size()), pose(bones.size()) {
    for (int k = 0; k < n; ++k) {
      bones[k] = TW3DBone{k == 0 ? -1 : (k - 1) / 2, -1, -1, {}};
      bones[k].rest.SetIdentity();
      base[k] = TW3DJointAnim::EulerMatrix({{0.01F * k, 0.02F, 0.0F}});
      TW3DMatrix::Invert(inverse[k], base[k]);
    }
    part.flags = 1;
    part.boneCount = n;
    part.bones = bones.data();
    partList = &part;
    mesh.partCount = 1;
    mesh.parts = &partList;
    mesh.boneCount = n;
    rest.rotations.assign(bones.size(), TW3DJointTriple{{0.1F, 0.0F, 0.0F}});
    rest.translations.assign(bones.size(), TW3DJointTriple{{0.0F, 1.0F, 0.0F}});
  }
  std::vector<TW3DBone> bones;
  std::vector<TW3DMatrix> base, inverse, pose;
  TW3DPart part{};
  TW3DPart* partList = nullptr;
  TW3DMesh mesh{};
  TW3DJointRest rest;
};

// A walk of 24 frames storing rotations of three bones in four and the
// root translation.
TW3DJointAnim Walk(int bones, float phase) {
  TW3DJointAnim a;
  a.duration = 1000;
  a.cyclic = 1;
  a.frameCount = 24;
  a.channelCount = bones;
  for (int k = 0; k < bones; ++k)
    if (k % 4 != 3) a.rotationList.push_back(k);
  a.translationList = {0};
  a.AllocateValues();
  for (int f = 0; f < a.frameCount; ++f) {
    for (int i = 0; i < a.RotationCount(); ++i) a.Rotations(f)[i] = {{0.02F * f + phase, 0.01F * i, -0.03F * f}};
    a.Translations(f)[0] = {{0.0F, 1.0F + 0.01F * f, 0.1F * f}};
  }
  return a;
}

void BM_JointPose(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Body body(n);
  const TW3DJointAnim walk = Walk(n, 0.0F), layer = Walk(n, 0.3F);
  int time = 0;
  for (auto _ : state) {
    walk.GetLocalMatrices(body.pose.data(), body.mesh, body.base.data(), body.inverse.data(), time, body.rest.Frame(),
                          nullptr, true);
    layer.AddDifference(body.pose.data(), layer.Frame(0), body.mesh, body.base.data(), body.inverse.data(), time,
                        nullptr);
    benchmark::DoNotOptimize(body.pose.data());
    time = (time + 33) % 1000;
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JointPose)->Arg(32)->Arg(64);

void BM_JointBlend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Body body(n);
  const TW3DJointAnim slow = Walk(n, 0.0F), fast = Walk(n, 0.2F);
  TW3DJointAnim out;
  for (auto _ : state) {
    TW3DJointAnim::Blend(&out, slow, body.rest.Frame(), fast, body.rest.Frame(), 0.4F);
    benchmark::DoNotOptimize(out.values.data());
  }
  state.SetItemsProcessed(state.iterations() * slow.frameCount);
}
BENCHMARK(BM_JointBlend)->Arg(32)->Arg(64);

}  // namespace
