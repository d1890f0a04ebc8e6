// Block texture synthesis and the texture job queue.
#include "tw3dlib/landscape/block_synth.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/landscape/snow_map.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"

namespace TW3DLandscape {
namespace {

// Each texel's shares of the corners (r, k), (r, k + 1), (r + 1, k + 1), (r + 1, k), in that
// order, summing to 255. All zeros until BuildCornerWeights has run, so that must come before any
// synthesis or blending.
std::int32_t gWeights[16][16][4];
int gNoiseCursor = 0, gMaterialCursor = 0;
int gWholeTextures = 0;

bool HalfSize() { return TW3DTexture::LowResolution() != 0; }

// The material texel at the cursor, or 0 when its texels are not held (a
// number from the file that names no material), as the SSE twin reads it.
std::uint16_t MaterialTexel(int material, int cursor) {
  const TW3DMaterialTexture* m = MaterialTexture(material);
  if (m != nullptr) return m->texels[cursor];
  return 0;
}

}  // namespace

// One cell of `size` x `size` texels (16, or 8 reading every second texel).
void SynthesiseCellPlain(std::uint16_t* dst, int pitch, const TW3DLandscapeBlock* block, int r, int k,
                         const TW3DCountryTable* table) {
  // At half size the loops cover 8 x 8 texels but step through the maps and weights by 2, so both
  // sizes sample the same 256-wide patterns.
  const int step = HalfSize() ? 2 : 1;
  const int size = 16 / step;
  const std::uint8_t* noise = NoiseMap();
  const std::uint8_t* shading = ShadingMap();
  const int h00 = block->Corner(r, k)->height, h01 = block->Corner(r, k + 1)->height;
  const int h11 = block->Corner(r + 1, k + 1)->height, h10 = block->Corner(r + 1, k)->height;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const std::int32_t* w = gWeights[i * step][j * step];
      const int cursor = (16 * r + i * step) * 256 + 16 * k + j * step;
      // Height in roughly 1/256 units: as the weights sum to 255, four corners of height 4 give
      // 1020 and of height 5 give 1275.
      const int c = w[0] * h00 + w[1] * h01 + w[2] * h11 + w[3] * h10;
      std::uint16_t& out = dst[i * pitch + j];
      // Four corners of height 1 give 255 and a clear texel; height 2 gives 510 and is drawn. A
      // null table also ends here, before its entries are read.
      if (c < 256 || table == nullptr) {
        out = 0;
        continue;
      }
      const int n = noise != nullptr ? noise[cursor] : 0;
      int a = n + (c >> 8);
      if (a > 255) a = 255;
      const std::int32_t* e = table->entry[a];
      const int s = shading != nullptr ? shading[cursor] : 128;
      const std::uint16_t tA = MaterialTexel(e[0], cursor);
      int red, green, blue;
      if (e[0] == e[1]) {
        // Shading turns five bits into four: at 128 a full 31 becomes 15, at 255 it becomes 30 and
        // is capped below.
        red = ((tA >> 10 & 31) * s) >> 8;
        green = ((tA >> 5 & 31) * s) >> 8;
        blue = ((tA & 31) * s) >> 8;
      } else {
        const std::uint16_t tB = MaterialTexel(e[1], cursor);
        const int wt = e[2];
        // wt is the first material's share out of 256, which adds eight fraction bits to the
        // shading's eight, hence the shift by 16.
        red = (((tB >> 10 & 31) * (256 - wt) + (tA >> 10 & 31) * wt) * s) >> 16;
        green = (((tB >> 5 & 31) * (256 - wt) + (tA >> 5 & 31) * wt) * s) >> 16;
        blue = (((tB & 31) * (256 - wt) + (tA & 31) * wt) * s) >> 16;
      }
      if (red > 15) red = 15;
      if (green > 15) green = 15;
      if (blue > 15) blue = 15;
      int alpha = 15;
      if (c < 1024) {
        // The noise also moves the shore's fade: q from 512 to 950 maps linearly onto index 0 to
        // 15. For q = 731 the quotient -3285 / 438 truncates to -7, giving index 8.
        const int q = c + 4 * n;
        int index;
        if (q < 512)
          index = 0;
        else if (q > 950)
          index = 15;
        else
          index = 15 + 5 * (3 * q - 2850) / 438;
        if (index > 15) index = 15;
        if (index < 0) index = 0;
        alpha = kShoreAlpha[index];
      }
      out = static_cast<std::uint16_t>(alpha << 12 | red << 8 | green << 4 | blue);
    }
}

void BlendCellPlain(std::uint16_t* dst, int pitch, const std::uint16_t* const versions[4]) {
  const int step = HalfSize() ? 2 : 1;
  const int size = 16 / step;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const std::int32_t* w = gWeights[i * step][j * step];
      std::uint32_t x[4];
      // A null version means the texel already in dst; it is read before dst is written, so
      // blending in place works. Scratch rows are 16 texels apart even at half size.
      for (int v = 0; v < 4; ++v) x[v] = versions[v] == nullptr ? dst[i * pitch + j] : versions[v][i * 16 + j];
      std::uint32_t out = 0;
      for (int shift = 0; shift < 16; shift += 4) {
        const std::uint32_t sum = ((x[0] >> shift) & 15) * static_cast<std::uint32_t>(w[0]) +
                                  ((x[1] >> shift) & 15) * static_cast<std::uint32_t>(w[1]) +
                                  ((x[2] >> shift) & 15) * static_cast<std::uint32_t>(w[2]) +
                                  ((x[3] >> shift) & 15) * static_cast<std::uint32_t>(w[3]);
        // Weights summing to 255 keep the quotient within 0 to 15, so no channel spills into the
        // next, and a value shared by all versions comes back unchanged. Nibbles 12 and 4 under
        // weights 127 and 128 give 2036 / 255 = 7.
        out |= (sum / 255) << shift;
      }
      dst[i * pitch + j] = static_cast<std::uint16_t>(out);
    }
}

namespace {

void SynthesiseCell(std::uint16_t* dst, int pitch, const TW3DLandscapeBlock* block, int r, int k,
                    const TW3DCountryTable* table) {
  if (TW3DUseSIMD != 0) return SynthesiseCellSIMD(dst, pitch, block, r, k, table);
  SynthesiseCellPlain(dst, pitch, block, r, k, table);
}

void BlendCell(std::uint16_t* dst, int pitch, const std::uint16_t* const versions[4]) {
  if (TW3DUseSIMD != 0) return BlendCellSIMD(dst, pitch, versions);
  BlendCellPlain(dst, pitch, versions);
}

// The terrain-kind table of a corner's kind (table 0 for a kind the file has
// no table for).
const TW3DCountryTable* Table(int kind) {
  const TW3DCountryTable* t = CountryTable(kind);
  return t != nullptr ? t : CountryTable(0);
}

}  // namespace

// Influence falls linearly with distance and reaches 0 at 14 texels. The nearest corner is never
// more than about 11.3 away, so sum cannot be 0.
void BuildCornerWeights() {
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      const double fi = i, fj = j;
      const double d[4] = {std::sqrt(fi * fi + fj * fj), std::sqrt(fi * fi + (16 - fj) * (16 - fj)),
                           std::sqrt((16 - fi) * (16 - fi) + (16 - fj) * (16 - fj)),
                           std::sqrt((16 - fi) * (16 - fi) + fj * fj)};
      double raw[4], sum = 0;
      for (int k = 0; k < 4; ++k) {
        raw[k] = d[k] <= 14.0 ? 14.0 - d[k] : 0.0;
        sum += raw[k];
      }
      const double l = 255.0 / sum;
      std::int32_t* w = gWeights[i][j];
      int total = 0;
      for (int k = 0; k < 4; ++k) {
        w[k] = static_cast<std::int32_t>(raw[k] * l);
        total += w[k];
      }
      // Truncation leaves the total short; the rest goes to the largest weight, the last one on a
      // tie. At the cell's centre each corner's 63.75 is cut to 63, and the missing 3 make the set
      // 63, 63, 63, 66.
      while (total < 255) {
        int largest = 0;
        for (int k = 1; k < 4; ++k)
          if (w[k] >= w[largest]) largest = k;
        ++w[largest];
        ++total;
      }
    }
}

// Both indices wrap at 16, so full-size texture coordinates work as well as positions inside a
// cell.
const std::int32_t* CornerWeights(int row, int column) { return gWeights[row & 15][column & 15]; }
const std::int32_t* CornerWeightTable() { return &gWeights[0][0][0]; }

void ResetTexelCursors() { gNoiseCursor = gMaterialCursor = 0; }

// pixels is the start of the whole texture, not of the row, and pitch counts texels. A call writes
// only strip r, which lets the jobs build a texture one row at a time.
void SynthesiseRow(int r, std::uint16_t* pixels, int pitch, int number) {
  const TW3DLandscapeBlock* block = GetBlock(number);
  if (block == nullptr || r < 0 || r > 15) return;
  const int size = HalfSize() ? 8 : 16;
  std::uint16_t scratch[3][16 * 16];
  for (int k = 0; k < 16; ++k) {
    std::uint16_t* dst = pixels + r * size * pitch + k * size;
    gNoiseCursor = gMaterialCursor = r * 4096 + 16 * k;
    const TW3DLandscapeCorner* c00 = block->Corner(r, k);
    // The flag on the cell's first corner decides for the whole cell.
    if ((c00->flags & TW3DCornerFlags::kAllZero) != 0) {
      for (int i = 0; i < size; ++i) std::memset(dst + i * pitch, 0, sizeof(std::uint16_t) * static_cast<std::size_t>(size));
      continue;
    }
    const int kinds[4] = {c00->flags & TW3DCornerFlags::kCountryMask,
                          block->Corner(r, k + 1)->flags & TW3DCornerFlags::kCountryMask,
                          block->Corner(r + 1, k + 1)->flags & TW3DCornerFlags::kCountryMask,
                          block->Corner(r + 1, k)->flags & TW3DCornerFlags::kCountryMask};
    // The first corner's version goes straight into the texture, so a cell of a single kind needs
    // neither scratch nor blend.
    SynthesiseCell(dst, pitch, block, r, k, Table(kinds[0]));
    if (kinds[0] == kinds[1] && kinds[0] == kinds[2] && kinds[0] == kinds[3]) continue;
    // The version for each corner: 0 the texture itself, 1..3 a scratch cell.
    int version[4] = {0, 0, 0, 0};
    // Corners of equal kind share a version. Kinds 2, 5, 2, 5 give versions 0, 1, 0, 1 and fill
    // just scratch[0]; as version 0 lives in the texture, three scratch cells are enough.
    for (int v = 1; v < 4; ++v) {
      version[v] = v;
      for (int u = 0; u < v; ++u)
        if (kinds[u] == kinds[v]) {
          version[v] = version[u];
          break;
        }
      if (version[v] == v) SynthesiseCell(scratch[v - 1], 16, block, r, k, Table(kinds[v]));
    }
    const std::uint16_t* versions[4];
    for (int v = 0; v < 4; ++v) versions[v] = version[v] == 0 ? nullptr : scratch[version[v] - 1];
    BlendCell(dst, pitch, versions);
  }
}

// Nonzero makes Step build all remaining rows and finish the texture in one call; zero gives one
// row per call.
int& BuildWholeTextures() { return gWholeTextures; }

// ---- Fill routines and jobs ----

namespace {

// A texture under construction, owning its surface until Delete. rowsDone is the next row to build
// up to 15, 16 when only the finishing is left, and above 16 when ready for Upload.
struct TextureJob {
  float distance = 0;
  float x = 0, y = 0, z = 0;
  std::int32_t number = 0;
  std::int32_t rowsDone = 0;
  platform::d3d::Texture* surface = nullptr;
  std::int32_t pitch = 0;
  TextureJob* next = nullptr;
};

TextureJob* gJobs = nullptr;

int TextureSize() { return HalfSize() ? 128 : 256; }

// The finished texture's last steps: the bake and the atlas tile.
void Finish(std::uint16_t* pixels, int pitch, TW3DLandscapeBlock* block) {
  // The bake takes no pitch and so needs tightly packed rows; a surface with padded rows goes
  // through a packed copy and back.
  if (pitch == TextureSize()) {
    BakeShadowsAndDecals(pixels, block->blockX, block->blockZ);
  } else {
    std::vector<std::uint16_t> packed(static_cast<std::size_t>(TextureSize() * TextureSize()));
    for (int r = 0; r < TextureSize(); ++r)
      std::memcpy(&packed[static_cast<std::size_t>(r * TextureSize())], pixels + r * pitch,
                  sizeof(std::uint16_t) * static_cast<std::size_t>(TextureSize()));
    BakeShadowsAndDecals(packed.data(), block->blockX, block->blockZ);
    for (int r = 0; r < TextureSize(); ++r)
      std::memcpy(pixels + r * pitch, &packed[static_cast<std::size_t>(r * TextureSize())],
                  sizeof(std::uint16_t) * static_cast<std::size_t>(TextureSize()));
  }
  // Comes after the bake so that the atlas tile is drawn from the baked texels.
  DrawBlockImageFromTexture(block, pixels, pitch);
}

void Step(TextureJob* job) {
  void* bits = nullptr;
  int pitchBytes = 0;
  // A failed lock leaves rowsDone as it was, so the same row is tried again on a later step.
  if (TW3DLockSurface(job->surface, &bits, &pitchBytes) != 0 || bits == nullptr) {
    if (job->surface != nullptr && job->surface->IsLocked()) job->surface->Unlock();
    return;
  }
  auto* pixels = static_cast<std::uint16_t*>(bits);
  job->pitch = pitchBytes / 2;
  const int entry = job->rowsDone;
  TW3DLandscapeBlock* block = GetBlock(job->number);
  if (block != nullptr && job->rowsDone <= 15) {
    if (gWholeTextures != 0) {
      for (int r = job->rowsDone; r <= 15; ++r) SynthesiseRow(r, pixels, job->pitch, job->number);
      job->rowsDone = 16;
    } else {
      SynthesiseRow(job->rowsDone, pixels, job->pitch, job->number);
    }
  }
  // Row by row, row 15 leaves rowsDone at 15 here, and finishing waits for the next step, entered
  // with 16. In whole-texture mode the loop has just set 16, so finishing follows at once.
  if (block != nullptr && (job->rowsDone == 16 || entry == 16)) Finish(pixels, job->pitch, block);
  job->surface->Unlock();
  // Counts even when the block is gone, so that its job still runs out and leaves the queue.
  ++job->rowsDone;
}

void Upload(TextureJob* job) {
  TW3DLandscapeBlock* block = GetBlock(job->number);
  if (block == nullptr || block->texture == nullptr) return;
  TW3DTexture* t = block->texture;
  if (t->vram == nullptr) t->vram = TW3DVRAMTex::Acquire(t);
  if (t->vram == nullptr) return;
  TW3DVRAMTex::CopyFrom(t->vram, job->surface);
  // Both marks change only after the copy; the early returns above leave them as they were.
  t->needsRefill = 0;
  block->textureNotReady = 0;
}

void Delete(TextureJob* job) {
  TW3DTexture::FreeSurface(job->surface);
  delete job;
}

}  // namespace

// Bypasses the queue and returns 1 because the texels are complete on return. QueueTextureJob
// takes the same arguments but returns 0, as its result arrives later through Upload.
int BuildBlockTextureNow(std::uint16_t* pixels, int pitch, std::int32_t number) {
  TW3DLandscapeBlock* block = GetBlock(number);
  if (block == nullptr) return 0;
  for (int r = 0; r < 16; ++r) SynthesiseRow(r, pixels, pitch, number);
  Finish(pixels, pitch, block);
  block->textureNotReady = 0;
  return 1;
}

int QueueTextureJob(std::uint16_t*, int, std::int32_t number) {
  TW3DLandscapeBlock* block = GetBlock(number);
  if (block == nullptr) return 0;
  TextureJob* job = gJobs;
  while (job != nullptr && job->number != number) job = job->next;
  if (job != nullptr) {
    // Queueing a block again restarts its job on the same surface, so a block never has two jobs.
    job->rowsDone = 0;
  } else {
    job = new TextureJob;
    job->x = block->worldX + 80.0f;
    job->z = block->worldZ + 80.0f;
    job->number = number;
    job->surface = TW3DTexture::CreateSurface(0, TextureSize(), TextureSize());
    job->next = gJobs;
    gJobs = job;
  }
  // A block whose texture already has video memory is not marked while it is rebuilt.
  if (block->texture == nullptr || block->texture->vram == nullptr) block->textureNotReady = 1;
  return 0;
}

void RunTextureJobs() {
  if (gJobs == nullptr) return;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  for (TextureJob* j = gJobs; j != nullptr; j = j->next) {
    const float dx = j->x - eye.x, dy = j->y - eye.y, dz = j->z - eye.z;
    j->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // Exchange neighbours out of order until a pass exchanges nothing.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // link is the pointer leading to a, so the head is exchanged like any other node. The strict
    // comparison leaves equal distances alone; exchanging them would keep the passes going for
    // ever.
    for (TextureJob** link = &gJobs; *link != nullptr && (*link)->next != nullptr; link = &(*link)->next) {
      TextureJob* a = *link;
      TextureJob* b = a->next;
      if (b->distance < a->distance) {
        a->next = b->next;
        b->next = a;
        *link = b;
        swapped = true;
      }
    }
  }
  // The nearest job gets this step on top of its turn in the loop. Alone and row by row, it needs
  // 17 steps and is done on the ninth call if every lock succeeds.
  Step(gJobs);
  TextureJob* done = nullptr;
  int stepped = 0;
  // Up to six of the nearest jobs advance, and the first finished one ends the loop, so a call
  // uploads at most one texture.
  for (TextureJob* j = gJobs; j != nullptr && stepped < 6; j = j->next, ++stepped) {
    Step(j);
    if (j->rowsDone > 16) {
      done = j;
      break;
    }
  }
  if (done == nullptr) return;
  Upload(done);
  for (TextureJob** link = &gJobs; *link != nullptr; link = &(*link)->next)
    if (*link == done) {
      *link = done->next;
      break;
    }
  Delete(done);
}

int TextureJobCount() {
  int n = 0;
  for (TextureJob* j = gJobs; j != nullptr; j = j->next) ++n;
  return n;
}

void FreeTextureJobs() {
  while (gJobs != nullptr) {
    // Read before Delete frees the node. Unfinished jobs are dropped without an upload.
    TextureJob* next = gJobs->next;
    Delete(gJobs);
    gJobs = next;
  }
}

}  // namespace TW3DLandscape
