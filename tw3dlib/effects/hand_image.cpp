/*
 * Paints a posed mesh group into a small 16-bit picture in software. Begin takes and clears the
 * target picture, and DrawGroup then transforms, lights, culls, fits and depth-sorts the group's
 * triangles. Each triangle goes through WalkEdge, which records the left and right ends of its
 * rows in the shared span table by way of Mark, and FillSpans, which textures those rows and
 * empties the table for the next triangle. Begin must come before DrawGroup, since it supplies
 * both the texture and the picture that the pixels go to.
 */
#include "tw3dlib/effects/hand_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr size_t kTextureBytes = static_cast<size_t>(kHandTextureSize) * kHandTextureSize * 3;
// Largest extent after fitting. With the one-pixel offset added in DrawGroup, rounded coordinates
// stay within 1..95, inside the picture.
constexpr float kFitSize = 94.0f;

int32_t Round(float f) { return static_cast<int32_t>(std::lround(f)); }

float Clamp(float f, float hi) { return f < 0.0f ? 0.0f : (f > hi ? hi : f); }

}  // namespace

// Marks the texture as loaded, so a later Begin keeps these texels and doesn't read the file.
// Bytes past the needed size are ignored.
bool TW3DHandImage::SetTexture(const uint8_t* rgb, size_t size) {
  if (rgb == nullptr || size < kTextureBytes) return false;
  texture_.assign(rgb, rgb + kTextureBytes);
  loaded_ = true;
  for (Span& s : spans_) s = Span{};
  return true;
}

void TW3DHandImage::Begin(uint16_t* picture) {
  if (!loaded_) {
    // Set before the read is tried, so a failed load isn't repeated on each Begin; the zeroed
    // texture stays in use.
    loaded_ = true;
    for (Span& s : spans_) s = Span{};
    texture_.assign(kTextureBytes, 0);
    uint32_t size = 0;
    if (TWOSFile::GetLoadSize(kHandTextureFile, &size) == TW_OK && size >= kTextureBytes) {
      std::vector<uint8_t> bytes(size);
      if (TWOSFile::LoadFile(kHandTextureFile, bytes.data(), size) == TW_OK)
        std::memcpy(texture_.data(), bytes.data(), kTextureBytes);
    }
  }
  picture_ = picture;
  if (picture_ != nullptr) std::memset(picture_, 0, sizeof(uint16_t) * kHandImageSize * kHandImageSize);
}

void TW3DHandImage::DrawGroup(const TW3DHandImageGroup& group, const TW3DHandImageView& view) {
  vertices_.clear();
  vertices_.reserve(group.vertices.size());
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  // Runs on across all the runs, as they share one vertex array in order. Runs that cover too few
  // vertices leave vertices_ shorter than the group, which the index test below allows for.
  size_t at = 0;
  for (const TW3DHandImageRun& run : group.runs) {
    TW3DMatrix bone;
    bone.SetIdentity();
    // A bone index out of range leaves the identity, so those vertices keep their stored
    // positions.
    if (view.bones != nullptr && run.bone >= 0 && run.bone < view.boneCount) bone = view.bones[run.bone];
    // The light in the bone's space, as a unit direction.
    TW3DMatrix inverse;
    TW3DMatrix::Invert(inverse, bone);
    TW3DVector light = view.light;
    inverse.TransformPoint(light);
    const float length2 = light.x * light.x + light.y * light.y + light.z * light.z;
    if (length2 > 0.0f) {
      const float k = FastInvSqrt(length2);
      light = TW3DVector{light.x * k, light.y * k, light.z * k};
    }
    TW3DMatrix transform = bone;
    transform.PostMultiply(view.camera);
    for (int32_t i = 0; i < run.count && at < group.vertices.size(); ++i, ++at) {
      const TW3DHandImageVertex& source = group.vertices[at];
      TW3DVector p = source.position;
      transform.TransformPoint(p);
      Vertex v;
      const float z = p.z != 0.0f ? p.z : 1e-6f;
      v.x = Clamp((p.x / z + 1.0f) * view.halfWidth, view.maxX);
      v.y = Clamp(view.halfHeight - view.halfHeight * p.y / z, view.maxY);
      v.rz = 1.0f / z;
      v.u = source.u;
      v.v = source.v;
      const float dot = source.normal.x * light.x + source.normal.y * light.y + source.normal.z * light.z;
      // A unit normal gives 0..254 before the floor: side-on (dot 0) gives 127, and anything below
      // about -0.2 is held at 102, so faces turned away stay visible.
      v.intensity = static_cast<float>(std::max(Round((dot + 1.0f) * 127.0f), 102));
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y);
      maxY = std::max(maxY, v.y);
      vertices_.push_back(v);
    }
  }

  struct Triangle {
    int32_t corner[3];
    float depth;
  };
  std::vector<Triangle> triangles;
  for (size_t t = 0; t + 2 < group.triangles.size(); t += 3) {
    const uint16_t i1 = group.triangles[t], i2 = group.triangles[t + 1], i3 = group.triangles[t + 2];
    if (i1 >= vertices_.size() || i2 >= vertices_.size() || i3 >= vertices_.size()) continue;
    const Vertex &a = vertices_[i1], &b = vertices_[i2], &c = vertices_[i3];
    // Keeps one winding only: (0,0), (10,0), (0,10) gives 100 and is drawn, while the reverse
    // order gives -100 and is dropped. Triangles with no area go too, unless the group is
    // two-sided.
    if (!group.twoSided && !((c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x) > 0.0f)) continue;
    triangles.push_back(Triangle{{i1, i2, i3}, a.rz + b.rz + c.rz});
  }
  // Leaves before the fit, so the vertices and the reference point stay in screen coordinates.
  if (triangles.empty()) return;

  // One scale for both axes keeps the proportions, and it only shrinks. A hand 187 wide has extent
  // 188 and scale 0.5, so x runs from 1 to 94.5.
  const float extent = std::max(maxX - minX + 1.0f, maxY - minY + 1.0f);
  const float s = extent > kFitSize ? kFitSize / extent : 1.0f;
  for (Vertex& v : vertices_) {
    v.x = s * (v.x - minX) + 1.0f;
    v.y = s * (v.y - minY) + 1.0f;
  }
  // Mapped in place, so the point must be set again before another group is drawn.
  referenceX_ = s * (referenceX_ - minX);
  referenceY_ = s * (referenceY_ - minY);

  // Far to near: the smallest reciprocal depth first.
  std::stable_sort(triangles.begin(), triangles.end(),
                   [](const Triangle& l, const Triangle& r) { return l.depth < r.depth; });
  for (const Triangle& t : triangles) {
    const Vertex* c[3] = {&vertices_[static_cast<size_t>(t.corner[0])], &vertices_[static_cast<size_t>(t.corner[1])],
                          &vertices_[static_cast<size_t>(t.corner[2])]};
    std::sort(c, c + 3, [](const Vertex* l, const Vertex* r) { return l->y < r->y || (l->y == r->y && l->x < r->x); });
    WalkEdge(*c[0], *c[1]);
    WalkEdge(*c[1], *c[2]);
    WalkEdge(*c[0], *c[2]);
    FillSpans();
  }
}

void TW3DHandImage::Mark(int32_t x, int32_t y, float u, float v, float h) {
  // Rows outside the table are dropped here, but columns are kept so that FillSpans interpolates
  // from the true ends.
  if (y < 0 || y >= kHandImageSize) return;
  Span& s = spans_[y];
  if (!s.used) {
    s.used = true;
    s.left = s.right = x;
    s.uLeft = s.uRight = u;
    s.vLeft = s.vRight = v;
    s.hLeft = s.hRight = h;
    return;
  }
  if (x < s.left) {
    s.left = x;
    s.uLeft = u;
    s.vLeft = v;
    s.hLeft = h;
  }
  if (x > s.right) {
    s.right = x;
    s.uRight = u;
    s.vRight = v;
    s.hRight = h;
  }
}

// Integer line walk from the upper end down, one pixel a step along the longer axis. From (0,0) to
// (4,2) it marks (0,0), (1,1), (2,1), (3,2) and (4,2). Texture coordinates are scaled to texels
// here and advance evenly with each step.
void TW3DHandImage::WalkEdge(const Vertex& first, const Vertex& second) {
  const Vertex& a = first.y <= second.y ? first : second;
  const Vertex& b = first.y <= second.y ? second : first;
  int32_t x = Round(a.x), y = Round(a.y);
  const int32_t x1 = Round(b.x), y1 = Round(b.y);
  const int32_t dx = std::abs(x1 - x), dy = y1 - y;
  const int32_t sx = x1 >= x ? 1 : -1;
  const int32_t steps = std::max(dx, dy);
  float u = a.u * 64.0f, v = a.v * 64.0f, h = a.intensity;
  const float du = steps > 0 ? (b.u - a.u) * 64.0f / static_cast<float>(steps) : 0.0f;
  const float dv = steps > 0 ? (b.v - a.v) * 64.0f / static_cast<float>(steps) : 0.0f;
  const float dh = steps > 0 ? (b.intensity - a.intensity) / static_cast<float>(steps) : 0.0f;
  int32_t error = 0;
  for (int32_t i = 0; i <= steps; ++i) {
    Mark(x, y, u, v, h);
    u += du;
    v += dv;
    h += dh;
    if (dx >= dy) {
      x += sx;
      error += dy;
      if (2 * error >= dx && dx > 0) {
        ++y;
        error -= dx;
      }
    } else {
      ++y;
      error += dx;
      if (2 * error >= dy) {
        x += sx;
        error -= dy;
      }
    }
  }
}

void TW3DHandImage::FillSpans() {
  for (int32_t row = 0; row < kHandImageSize; ++row) {
    Span& s = spans_[row];
    if (!s.used) continue;
    const int32_t width = s.right - s.left;
    float u = s.uLeft, v = s.vLeft, h = s.hLeft;
    const float du = width > 0 ? (s.uRight - s.uLeft) / static_cast<float>(width) : 0.0f;
    const float dv = width > 0 ? (s.vRight - s.vLeft) / static_cast<float>(width) : 0.0f;
    const float dh = width > 0 ? (s.hRight - s.hLeft) / static_cast<float>(width) : 0.0f;
    for (int32_t x = s.left; x <= s.right; ++x, u += du, v += dv, h += dh) {
      // Skipped pixels still advance u, v and h in the loop header, so clipping at the left
      // doesn't shift the texture.
      if (picture_ == nullptr || x < 0 || x >= kHandImageSize || texture_.empty()) continue;
      // A coordinate of exactly 1.0 would read one past the texture.
      const int32_t tu = std::clamp(Round(u), 0, kHandTextureSize - 1);
      const int32_t tv = std::clamp(Round(v), 0, kHandTextureSize - 1);
      const uint8_t* texel = &texture_[(static_cast<size_t>(tv) * kHandTextureSize + static_cast<size_t>(tu)) * 3];
      const uint32_t hh = static_cast<uint32_t>(std::max(Round(h), 0));
      // The shifts scale the product of intensity and texel to 5, 6 and 5 bits: 254 * 255 = 64770
      // gives 31 and 63, the full range.
      const uint32_t red = (hh * texel[0]) >> 11, green = (hh * texel[1]) >> 10, blue = (hh * texel[2]) >> 11;
      picture_[row * kHandImageSize + x] = static_cast<uint16_t>((red & 31) << 11 | (green & 63) << 5 | (blue & 31));
    }
    // Must be cleared even when nothing was painted, or the next triangle would widen this row's
    // old span.
    s.used = false;
  }
}
