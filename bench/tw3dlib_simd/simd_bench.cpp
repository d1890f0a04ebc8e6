// Each SSE twin against its plain twin in one run (argument 0 the plain
// form, 1 the SIMD form), without a device: a landscape block's vertex grid,
// its triangles and its whole draw, the ground colour queries, the batch
// clipper, the block texel synthesis and blend, the silhouette span fill and
// the sprite quad and the mesh primitive drawers (these also with their
// 256-bit transform, argument 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tools/landbuild/land_writer.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// Stands in for both batch draw hooks, so a flushed batch costs a call and no device is needed.
int NoDraw(const void*, std::uint16_t, const std::uint16_t*, std::int32_t) { return 0; }

// Any argument other than 0 reads as simd; BM_PrimitiveDraw names its third path itself.
const char* PathName(const benchmark::State& state) { return state.range(0) != 0 ? "simd" : "plain"; }

// Shared by all the blocks as both of their materials; SetUpView turns the material switch off.
TW3DMaterial gMaterial{};

// A level-0 block of varied corners across the view's left edge, fogged by
// depth, with the shore flag: the busiest grid the renderer builds.
std::unique_ptr<TW3DLandscapeBlock> BusyBlock(bool clipped) {
  auto block = std::make_unique<TW3DLandscapeBlock>();
  // The fixed seed gives the plain and the SIMD run the same corners, so their times can be
  // compared.
  std::mt19937 rng(5);
  for (TW3DLandscapeCorner& c : block->corners) {
    // One random number fills four fields, a byte each. The top byte is folded into 64 to 191: 200
    // becomes 64 + 72 = 136.
    const std::uint32_t r = static_cast<std::uint32_t>(rng());
    c = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r >> 16),
         static_cast<std::uint8_t>(64 + (r >> 24) % 128), static_cast<std::uint8_t>(rng() % 40), 0,
         static_cast<std::uint16_t>(rng() & TW3DCornerFlags::kSplit)};
  }
  block->worldX = 1600.0f, block->worldZ = 1600.0f;
  // Has to agree with the view SetUpView made: callers pair an eye at x 1600 with a clipped block
  // and one at 1200 with a block in view.
  block->clipFlag = clipped ? 1 : 0;
  block->fogMode = 1;
  block->detailFlag = 1;
  block->transitionKind = 1;
  block->material = block->atlasMaterial = &gMaterial;
  return block;
}

// Sets the process-wide state the landscape benchmarks need: camera, empty draw hooks and material
// switch off. Each caller closes the camera when it is done.
void SetUpView(float eyeX) {
  TW3DCamera::Init(800, 600);
  TW3DCamera::SetLookAt({eyeX, 120.0f, 1500.0f}, {1680.0f, 0.0f, 1680.0f});
  TW3DBatch::SetDrawHooks(NoDraw, NoDraw);
  TW3DRender::MaterialSwitch() = 0;
}

void BM_BlockGrid(benchmark::State& state) {
  SetUpView(1600.0f);
  auto block = BusyBlock(true);
  // The form is chosen once, outside the loop, so both pay for the same indirect call and no
  // branch is timed.
  auto build = state.range(0) != 0 ? TW3DLandscape::BuildBlockGridSIMD : TW3DLandscape::BuildBlockGridPlain;
  for (auto _ : state) {
    build(block.get());
    // Vertex 288 is the last of the 17 x 17 = 289 in the grid, so the compiler must keep the
    // stores.
    benchmark::DoNotOptimize(TW3DBatch::Get().Vertices()[288]);
  }
  state.SetItemsProcessed(state.iterations() * 289);
  state.SetLabel(PathName(state));
  TW3DCamera::Close();
}
BENCHMARK(BM_BlockGrid)->Arg(0)->Arg(1);

void BM_BlockDraw(benchmark::State& state) {
  // Wholly in view (eye well back) and across the view's edge.
  const bool clipped = state.range(1) != 0;
  SetUpView(clipped ? 1600.0f : 1200.0f);
  auto block = BusyBlock(clipped);
  auto draw = state.range(0) != 0 ? TW3DLandscape::DrawBlockSIMD : TW3DLandscape::DrawBlockPlain;
  for (auto _ : state) benchmark::DoNotOptimize(draw(block.get()));
  state.SetLabel(std::string(PathName(state)) + (clipped ? ", clipped" : ", in view"));
  TW3DCamera::Close();
}
BENCHMARK(BM_BlockDraw)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

void BM_BlockTriangles(benchmark::State& state) {
  const bool clipped = state.range(1) != 0;
  SetUpView(clipped ? 1600.0f : 1200.0f);
  auto block = BusyBlock(clipped);
  // Both paths start from the grid of the plain builder, so only the triangle emission differs
  // between them.
  TW3DLandscape::BuildBlockGridPlain(block.get());
  // Kept because the clipped emitters can add cut vertices behind the grid.
  const std::uint16_t vertices = TW3DBatch::Get().vertexCount;
  auto emit = state.range(0) != 0 ? (clipped ? TW3DLandscape::BuildClippedTrianglesSIMD : TW3DLandscape::BuildTrianglesSIMD)
                                  : (clipped ? TW3DLandscape::BuildClippedTrianglesPlain : TW3DLandscape::BuildTrianglesPlain);
  for (auto _ : state) {
    // Puts the batch back to the bare grid before each pass; without it, vertices and indices
    // would pile up from one pass to the next.
    TW3DBatch::Get().vertexCount = vertices;
    TW3DBatch::Get().indexCount = 0;
    emit(block.get(), 0);
    benchmark::DoNotOptimize(TW3DBatch::Get().indexCount);
  }
  // The index count was reset at the start of each pass, so this is one pass's figure and not a
  // total.
  state.counters["triangles"] = TW3DBatch::Get().indexCount / 3;
  state.SetLabel(std::string(PathName(state)) + (clipped ? ", clipped" : ", in view"));
  TW3DCamera::Close();
}
BENCHMARK(BM_BlockTriangles)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

// The island written and loaded once for the colour queries.
bool LoadIsland() {
  // A static initialiser runs the lambda once for the process; later calls get the same answer, a
  // failure included.
  static const bool loaded = [] {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time from writing to the same file.
    const fs::path file = fs::temp_directory_path() / ("veldmark-simd-bench-" + std::to_string(::getpid()) + ".dat");
    std::string error;
    if (!landbuild::Write(file.string().c_str(), landbuild::MakeIsland(1), &error)) return false;
    TW3DLandscape::SetFileName(file.string().c_str());
    // Load must finish before the file is removed below.
    const bool ok = TW3DLandscape::Load() == 1;
    fs::remove(file);
    return ok;
  }();
  return loaded;
}

void BM_ColourAt(benchmark::State& state) {
  if (!LoadIsland()) return state.SkipWithError("no landscape");
  std::mt19937 rng(9);
  // The points are drawn before the timed loop, so the random generator costs the query nothing.
  std::vector<TW3DVector> points(1024);
  for (TW3DVector& p : points)
    p = {std::uniform_real_distribution<float>(500, 4600)(rng), 0, std::uniform_real_distribution<float>(500, 4600)(rng)};
  auto query = state.range(0) != 0 ? TW3DLandscape::GetColourAtSIMD : TW3DLandscape::GetColourAtPlain;
  for (auto _ : state)
    for (const TW3DVector& p : points) {
      std::uint32_t light, colour;
      query(p, &light, &colour);
      // Using the sum of both results keeps the compiler from dropping either output.
      benchmark::DoNotOptimize(light + colour);
    }
  state.SetItemsProcessed(state.iterations() * 1024);
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_ColourAt)->Arg(0)->Arg(1);

void BM_ColourAtMap(benchmark::State& state) {
  if (!LoadIsland()) return state.SkipWithError("no landscape");
  std::mt19937 rng(11);
  std::vector<std::int32_t> xz(2048);
  // 16.16 map coordinates: a whole part of 50 to 459 in the high half and a random fraction in the
  // low half, so the queries fall between grid points too.
  for (std::int32_t& v : xz) v = static_cast<std::int32_t>((50u + rng() % 410u) << 16 | (rng() & 0xFFFFu));
  auto query = state.range(0) != 0 ? TW3DLandscape::GetColourAtMapSIMD : TW3DLandscape::GetColourAtMapPlain;
  for (auto _ : state)
    for (int i = 0; i < 2048; i += 2) {
      std::uint32_t light, colour;
      // The list holds x and z in turn, so its 2,048 values make 1,024 queries.
      query(xz[i], xz[i + 1], &light, &colour);
      benchmark::DoNotOptimize(light + colour);
    }
  state.SetItemsProcessed(state.iterations() * 1024);
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_ColourAtMap)->Arg(0)->Arg(1);

// A triangle across the near plane and the right edge: two cuts at each.
void BM_ClipTriangle(benchmark::State& state) {
  TW3DCamera::Init(800, 600);
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  auto clip = state.range(0) != 0 ? TW3DBatch::ClipTriangleSIMD : TW3DBatch::ClipTrianglePlain;
  const TW3DVector points[3] = {{-1, -1, 10}, {30, 1, 12}, {0, 2, 1}};
  TW3DBatch& b = TW3DBatch::Get();
  for (auto _ : state) {
    // Begins again on each pass, since clipping adds vertices and indices to the batch.
    TW3DBatch::Begin(3);
    // The clipper works from the transformed vertices and their outcodes, so this has to come
    // first; its time is part of both results.
    TW3DBatch::TransformAndClassify(b.Vertices(), b.codes, points, 3);
    clip(0, 1, 2, TW3DBatch::kNear);
    benchmark::DoNotOptimize(b.indexCount);
  }
  state.SetLabel(PathName(state));
  TW3DCamera::Close();
}
BENCHMARK(BM_ClipTriangle)->Arg(0)->Arg(1);

// The synthesis of every cell of the island's land blocks (one of each
// block's own kind), the sea's cells left out by the row synthesis.
void BM_SynthesiseCells(benchmark::State& state) {
  if (!LoadIsland()) return state.SkipWithError("no landscape");
  // The synthesis reads the corner weights, so they are built before the first cell.
  TW3DLandscape::BuildCornerWeights();
  std::vector<const TW3DLandscapeBlock*> land;
  for (int n = 1; n < TW3DLandscape::kMaxBlocks; ++n)
    if (const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n); b != nullptr && b->heightExtent > 4) land.push_back(b);
  if (land.empty()) return state.SkipWithError("no land blocks");
  auto synth = state.range(0) != 0 ? TW3DLandscape::SynthesiseCellSIMD : TW3DLandscape::SynthesiseCellPlain;
  std::vector<std::uint16_t> texture(256 * 256);
  std::size_t next = 0;
  for (auto _ : state) {
    // Takes the land blocks in turn, one an iteration, and wraps at the end, so the time is a mean
    // over different terrain.
    const TW3DLandscapeBlock* b = land[next++ % land.size()];
    // The first corner's country serves for the whole block; table 0 stands in when that country
    // has none.
    const TW3DCountryTable* table = TW3DLandscape::CountryTable(b->corners[0].flags & TW3DCornerFlags::kCountryMask);
    if (table == nullptr) table = TW3DLandscape::CountryTable(0);
    // Fills a 256 x 256 texture from 16 x 16 cells of 16 x 16 texels. Cell r 3, k 2 starts at
    // texel 3 * 16 * 256 + 2 * 16 = 12,320.
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 16; ++k) synth(texture.data() + r * 16 * 256 + k * 16, 256, b, r, k, table);
    benchmark::DoNotOptimize(texture[1000]);
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_SynthesiseCells)->Arg(0)->Arg(1);

void BM_BlendCells(benchmark::State& state) {
  TW3DLandscape::BuildCornerWeights();
  std::mt19937 rng(3);
  // versions holds three cells of 16 x 16 = 256 texels, one behind the other.
  std::vector<std::uint16_t> texture(256 * 256), versions(3 * 256);
  for (std::uint16_t& t : texture) t = static_cast<std::uint16_t>(rng());
  for (std::uint16_t& t : versions) t = static_cast<std::uint16_t>(rng());
  // Slot 0 is null and slots 1 to 3 point at the three cells in versions; the blend must accept
  // that null.
  const std::uint16_t* from[4] = {nullptr, versions.data(), versions.data() + 256, versions.data() + 512};
  auto blend = state.range(0) != 0 ? TW3DLandscape::BlendCellSIMD : TW3DLandscape::BlendCellPlain;
  for (auto _ : state) {
    // The texture is not refilled between iterations, so each pass starts from what the last one
    // left.
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 16; ++k) blend(texture.data() + r * 16 * 256 + k * 16, 256, from);
    benchmark::DoNotOptimize(texture[1000]);
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_BlendCells)->Arg(0)->Arg(1);

// A silhouette of 200 rows, each 150 pixels wide.
void BM_FillSpans(benchmark::State& state) {
  std::uint8_t pattern[64 * 64];
  std::mt19937 rng(4);
  for (std::uint8_t& p : pattern) p = static_cast<std::uint8_t>(rng());
  auto fill = state.range(0) != 0 ? TW3DRender::FillSpansSIMD : TW3DRender::FillSpansPlain;
  TW3DSpanRow rows[TW3DRender::kSpanRows];
  for (auto _ : state) {
    // Written anew for each pass, in case a fill changes its rows. Row 30 runs from 52 to 200, so
    // widths vary around the 150 that the item count uses.
    for (int r = 28; r < 228; ++r) rows[r] = {1, 50 + r % 7, 200 + r % 5, 0.0f, 63.0f, 5.0f, 40.0f};
    fill(rows, pattern);
    // Row 128, column 128 lies inside the filled area.
    benchmark::DoNotOptimize(TW3DRender::SilhouettePicture()[128 * 256 + 128]);
  }
  state.SetItemsProcessed(state.iterations() * 200 * 150);
  state.SetLabel(PathName(state));
}
BENCHMARK(BM_FillSpans)->Arg(0)->Arg(1);

// A turned facing sprite in view and one across the near plane.
void BM_SpriteQuad(benchmark::State& state) {
  const bool clipped = state.range(1) != 0;
  TW3DCamera::Init(800, 600);
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  TW3DBatch::SetDrawHooks(NoDraw, NoDraw);
  TW3DSprite* s = TW3DSprite::AllocArray(1, 0);
  // The flat flag is added only for the clipped case.
  s->size = 2, s->angle = 0.5f, s->flags = 5 | (clipped ? TW3DSprite::kFlat : 0u);
  // The view is from the origin along z: the flat sprite lies just below the eye at depth 3, the
  // facing one well ahead at depth 20.
  s->position = clipped ? TW3DVector{0, -1, 3} : TW3DVector{1, 1, 20};
  auto draw = state.range(0) != 0 ? TW3DSprite::DrawSIMD : TW3DSprite::DrawPlain;
  for (auto _ : state) {
    draw(s);
    benchmark::DoNotOptimize(TW3DBatch::Get().indexCount);
  }
  state.SetLabel(std::string(PathName(state)) + (clipped ? ", flat across the near plane" : ", facing, in view"));
  TW3DSprite::FreeArray(s);
  TW3DCamera::Close();
}
BENCHMARK(BM_SpriteQuad)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

// The mesh drawers hand their triangles to the submission pointer, not the batch hooks, so they
// need a stub of their own.
int NoSubmit(platform::d3d::TLVertex*, std::uint32_t, const std::uint16_t*, std::uint32_t) { return 0; }

// A rigid primitive of 400 vertices and 600 triangles (a grid of a sphere's
// size in front of the camera, a quarter of it beyond the view's left edge):
// the unlit and lit drawers.
void BM_PrimitiveDraw(benchmark::State& state) {
  TW3DCamera::Init(800, 600);
  TW3DCamera::SetLookAt({8, 0, -40}, {8, 0, 0});
  TW3DDrawState::Reset();
  // The object matrix is the camera's own, so the vertices are in effect given in world
  // coordinates.
  TW3DDrawState::Get().objectMatrix = &TW3DCamera::Get().cameraMatrix;
  TW3DRender::MaterialSwitch() = 0;
  TW3DRender::SubmitTriangles() = &NoSubmit;
  TW3DPart part{};
  // The current part is a global pointer to a local, so it is set back to null before this
  // function ends.
  TW3DMeshPart::Current() = &part;
  std::vector<TW3DVertex> vertices;
  std::vector<TW3DTriangle> triangles;
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) {
      const float x = static_cast<float>(c) * 1.5f - 14.0f, y = static_cast<float>(r) * 1.5f - 14.0f;
      vertices.push_back({x, y, 0.02f * (x * x + y * y), 0.05f * c, 0.05f * r, 0.0f, 0.6f, -0.8f});
      // The limits of 19 keep the corner at a + 21 inside the 20 x 20 grid, and the remainder test
      // leaves out every third cell.
      if (r < 19 && c < 19 && (r * 19 + c) % 3 != 0) {
        // Row 1, column 1 gives a = 21 and the triangles 21, 41, 22 and 22, 41, 42.
        const auto a = static_cast<std::uint16_t>(r * 20 + c);
        triangles.push_back({{a, static_cast<std::uint16_t>(a + 20), static_cast<std::uint16_t>(a + 1)}});
        triangles.push_back({{static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 20),
                              static_cast<std::uint16_t>(a + 21)}});
      }
    }
  TW3DPrimitive p{};
  p.vertexCount = static_cast<std::int32_t>(vertices.size());
  // Points into the vector, which must not grow from here on.
  p.vertices = vertices.data();
  p.triangleCount = static_cast<std::int32_t>(triangles.size());
  p.triangles = triangles.data();
  p.material.colour = 0xFF808080u;
  const bool lit = state.range(1) != 0;
  // Path 2: the SIMD drawers with their 256-bit transform.
  const bool wide = state.range(0) == 2;
  if (wide && !TW3DProcessorHasAVX2()) return state.SkipWithError("no AVX2");
  // The switch is global, so its old value is kept and put back after the loop for the benchmarks
  // that follow.
  const std::int32_t savedWide = TW3DUseAVX2;
  // Path 1 turns the wide transform off even where the processor has it; otherwise paths 1 and 2
  // would time the same code.
  TW3DUseAVX2 = wide ? 1 : 0;
  auto draw = state.range(0) != 0 ? (lit ? TW3DPrimitive::DrawLitSIMD : TW3DPrimitive::DrawSIMD)
                                  : (lit ? TW3DPrimitive::DrawLit : TW3DPrimitive::Draw);
  for (auto _ : state) {
    draw(&p);
    benchmark::DoNotOptimize(TW3DBatch::Get().indexCount);
  }
  TW3DUseAVX2 = savedWide;
  state.counters["triangles"] = TW3DBatch::Get().indexCount / 3;
  state.SetItemsProcessed(state.iterations() * p.vertexCount);
  state.SetLabel(std::string(wide ? "simd avx2" : PathName(state)) + (lit ? ", lit" : ", unlit"));
  TW3DMeshPart::Current() = nullptr;
  // Puts the real submission function back, so later code in this process does not draw into the
  // stub.
  TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
  TW3DDrawState::Reset();
  TW3DCamera::Close();
}
BENCHMARK(BM_PrimitiveDraw)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({0, 1})->Args({1, 1})->Args({2, 1});

}  // namespace
