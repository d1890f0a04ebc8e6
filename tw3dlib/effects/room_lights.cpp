/*
 * Reads lamps from a binary light file and draws them as glows and cones, draws beams between two
 * points, and grows fins along the edges of glowing mesh parts. LoadFile passes the bytes to
 * LoadBytes; Draw then asks Plan for each lamp's numbers and submits them through the single glow
 * sprite that Create makes and DrawSpot also uses. Cones and beams take their moving texture from
 * TW3DShimmerUVs. For fins, Build fixes the near corners and SetEye derives the far ones, so Build
 * must precede Draw.
 */
#include "tw3dlib/effects/room_lights.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tw3dlib/effects/sprite3d.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/weather/weather.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr size_t kRecordBytes = 196;  // the last field read ends at 196

// Assembles the value lowest byte first, so neither the alignment of p nor the host's byte order
// matters.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

float F32(const uint8_t* p) {
  const uint32_t u = U32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Maps 1.0 to 128, leaving room for brighter lamps: 0.5 gives 64, and 2.0 gives 256, cut to 255.
// The clamp comes before the cast because a float too large for int has no defined conversion.
int ColourByte(float v) {
  const float b = std::trunc(v * 128.0f);
  return b < 0.0f ? 0 : (b > 255.0f ? 255 : static_cast<int>(b));
}

}  // namespace

// The coordinates swing 0.1 round their centres, so u stays in 0.525..0.725 and v in 0.275..0.475.
// The factors 1.01 and 0.99 let u and v drift slowly out of step.
void TW3DShimmerUVs(float p, float nearUV[2], float farUV[2]) {
  nearUV[0] = 0.625f + 0.1f * std::sin(p);
  nearUV[1] = 0.375f + 0.1f * std::sin(52.0f - 1.01f * p);
  farUV[0] = 0.625f + 0.1f * std::sin(23.0f - p);
  farUV[1] = 0.375f + 0.1f * std::sin(0.99f * p + 63.0f);
}

// Null means the set itself couldn't be allocated. If just the sprite failed, the set comes back
// with a null glow: Draw then skips the glows but still draws cones, and DrawSpot answers false.
TW3DRoomLights* TW3DRoomLights::Create() {
  auto* set = new (std::nothrow) TW3DRoomLights;
  if (set == nullptr) return nullptr;
  set->glow = TW3DSprite3D::CreateArray(1, 1);
  if (set->glow != nullptr) {
    set->glow->material = TW3DWeather::AtmosphereMaterial(13);
    // The glow is the sheet's soft spot: the cell round (160, 96) of four
    // columns, the spot the cones shimmer over.
    set->glow->columns = 4;
    // Replaces the frame bits and keeps the other flags. With four columns, frame 6 is column 2 of
    // row 1, centred on 2.5 / 4 = 0.625 and 1.5 / 4 = 0.375, the centre TW3DShimmerUVs swings
    // round.
    set->glow->flags = (set->glow->flags & ~TW3DSprite3D::kFrameMask) | 6;
  }
  return set;
}

void TW3DRoomLights::Destroy(TW3DRoomLights* set) {
  if (set == nullptr) return;
  TW3DSprite3D::FreeArray(set->glow);
  delete set;
}

// Parses into a local list and moves it into the set after the last record passes, so a bad file
// leaves no lamps rather than some. A count of 0 succeeds with none.
bool TW3DRoomLights::LoadBytes(TW3DRoomLights* set, const uint8_t* data, size_t size) {
  set->lamps.clear();
  if (data == nullptr || size < 4) return false;
  const uint32_t count = U32(data + size - 4);
  const size_t end = size - 4;
  std::vector<TW3DLampRecord> lamps;
  size_t at = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // Must come before the length is read. The next check keeps at from passing end, so the
    // subtraction end - at can't wrap round.
    if (at + kRecordBytes > end) return false;
    const uint8_t* r = data + at;
    const uint32_t length = U32(r);
    // A longer record is accepted and its extra bytes skipped. The lower bound moves the loop on
    // by at least 196 bytes, so an absurd count soon runs out of data.
    if (length < kRecordBytes || length > end - at) return false;
    TW3DLampRecord lamp;
    lamp.type = U32(r + 4);
    for (int c = 0; c < 3; ++c) lamp.colour[c] = F32(r + 8 + 4 * c);
    lamp.position = TW3DVector{F32(r + 20), F32(r + 24), F32(r + 28)};
    for (int m = 0; m < 12; ++m) lamp.orientation.m[m] = F32(r + 56 + 4 * m);
    lamp.coneLength = F32(r + 104);
    lamp.flags = r[108];
    lamp.coneAngle = F32(r + 112);
    lamp.glowSize = F32(r + 192);
    lamps.push_back(lamp);
    at += length;
  }
  set->lamps = std::move(lamps);
  return true;
}

bool TW3DRoomLights::LoadFile(TW3DRoomLights* set, const char* fileName) {
  void* buffer = nullptr;
  uint32_t size = 0;
  set->lamps.clear();
  if (TWOSFile::LoadFileAlloc(fileName, &buffer, &size) != TW_OK) return false;
  const bool ok = LoadBytes(set, static_cast<const uint8_t*>(buffer), size);
  // LoadBytes has copied the values out, so the buffer goes whether or not parsing succeeded.
  std::free(buffer);
  return ok;
}

TW3DLampDraw TW3DRoomLights::Plan(const TW3DRoomLights* set, const TW3DLampRecord& lamp, const TW3DMatrix& object,
                                  float scale, bool cones) {
  TW3DLampDraw d;
  d.position = lamp.position;
  object.TransformPoint(d.position);
  const float length =
      std::sqrt(lamp.colour[0] * lamp.colour[0] + lamp.colour[1] * lamp.colour[1] + lamp.colour[2] * lamp.colour[2]);
  // The glow grows with the lamp's brightness: colour (0.6, 0.8, 0) has length 1, so scale 1 and
  // glowSize 10 give t = 0.5, size 1.0 and size2 1.2.
  const float t = scale * length * lamp.glowSize * 0.05f;
  d.size = 2.0f * t > 0.0001f ? 2.0f * t : 0.0001f;
  d.size2 = 2.4f * t > 0.0001f ? 2.4f * t : 0.0001f;
  const int r = ColourByte(lamp.colour[0]), g = ColourByte(lamp.colour[1]), b = ColourByte(lamp.colour[2]);
  d.colour = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  // Half the colour added to 128 gives a paler tint that stays in 128..255, so no channel spills
  // into the next: 64 becomes 160.
  d.colour2 = 0xFF000000u | static_cast<uint32_t>(128 + r / 2) << 16 | static_cast<uint32_t>(128 + g / 2) << 8 |
              static_cast<uint32_t>(128 + b / 2);
  d.oriented = (lamp.flags & 8) != 0;
  if (d.oriented) {
    d.orientation = lamp.orientation;
    d.orientation.PostMultiply(object);
  }
  // Without a cone the arrays keep their zero defaults, so a caller must test cone before using
  // them.
  if (!(cones && lamp.type == 1 && (lamp.flags & 1) != 0)) return d;
  d.cone = true;
  const uint32_t coneColour = 0xFF000000u | static_cast<uint32_t>(r / 2) << 16 | static_cast<uint32_t>(g / 2) << 8 |
                              static_cast<uint32_t>(b / 2);
  // The cone in the lamp's orientation, placed by the object.
  TW3DMatrix frame = lamp.orientation;
  frame.PostMultiply(object);
  // The cone starts at the origin held in the orientation matrix, not at lamp.position, which
  // places the glow.
  const TW3DVector origin{frame.m[9], frame.m[10], frame.m[11]};
  const TW3DVector ax{frame.m[0], frame.m[1], frame.m[2]}, ay{frame.m[3], frame.m[4], frame.m[5]},
      az{frame.m[6], frame.m[7], frame.m[8]};
  // 0.008726646 is pi / 360: it halves the full angle and converts it to radians. An angle of 90
  // and a length of 10 give a far radius of 10.
  const float spread = std::tan(lamp.coneAngle * 0.008726646f) * lamp.coneLength;
  const float phase = set->time * 0.1f;
  for (int k = 0; k < 8; ++k) {
    const float angle = static_cast<float>(k) * 0.7853982f;
    const float s = std::sin(angle), c = std::cos(angle);
    const float nearR = t * 0.2f;
    d.coneVertices[2 * k] =
        TW3DVector{origin.x + nearR * (s * ax.x + c * ay.x), origin.y + nearR * (s * ax.y + c * ay.y),
                   origin.z + nearR * (s * ax.z + c * ay.z)};
    d.coneVertices[2 * k + 1] = TW3DVector{origin.x - lamp.coneLength * az.x + spread * (s * ax.x + c * ay.x),
                                           origin.y - lamp.coneLength * az.y + spread * (s * ax.y + c * ay.y),
                                           origin.z - lamp.coneLength * az.z + spread * (s * ax.z + c * ay.z)};
    d.coneColours[2 * k] = 0xFF000000u;
    d.coneColours[2 * k + 1] = coneColour;
    // Spoke k owns vertices 2k and 2k + 1, so its near and far coordinate pairs begin at float 4k.
    TW3DShimmerUVs(phase + angle, &d.coneUVs[4 * k], &d.coneUVs[4 * k + 2]);
  }
  return d;
}

// The clock moves once per call, before the loop, so the set's cones share one time. Drawing the
// set twice in a frame with the same frameMs doubles the shimmer's speed.
void TW3DRoomLights::Draw(TW3DRoomLights* set, const TW3DMatrix& object, float scale, bool cones, int32_t frameMs) {
  TW3DMaterial* material = TW3DWeather::AtmosphereMaterial(13);
  set->time += static_cast<float>(frameMs) * 0.001f;
  TW3DSprite3D* glow = set->glow;
  for (const TW3DLampRecord& lamp : set->lamps) {
    const TW3DLampDraw d = Plan(set, lamp, object, scale, cones);
    if (glow != nullptr) {
      // The shared sprite still holds values from the previous lamp or DrawSpot, so the oriented
      // flag has to be cleared as well as set.
      glow->material = material;
      glow->position = d.position;
      glow->flags = d.oriented ? glow->flags | TW3DSprite3D::kOriented : glow->flags & ~TW3DSprite3D::kOriented;
      if (d.oriented) glow->orientation = d.orientation;
      glow->size = d.size;
      glow->colour = d.colour;
      TW3DSprite3D::Draw(glow);
      glow->size = d.size2;
      glow->colour = d.colour2;
      TW3DSprite3D::Draw(glow);
    }
    if (!d.cone) continue;
    int32_t triangles[8 * 6];
    for (int k = 0; k < 8; ++k) {
      // Joins spoke k to the next one. The modulo closes the ring: k = 7 gives corners 14, 15, 0
      // and 1.
      const int32_t a = 2 * k, b = 2 * k + 1, c = (2 * k + 2) % 16, e = (2 * k + 3) % 16;
      const int32_t quad[6] = {a, b, e, a, e, c};
      std::memcpy(&triangles[6 * k], quad, sizeof quad);
    }
    TW3DRender::DrawPolygons3D(16, d.coneVertices, d.coneColours, d.coneUVs, 16, triangles, material, 0);
  }
}

bool TW3DRoomLights::DrawSpot(TW3DRoomLights* set, const TW3DVector& position, float size, uint32_t colour) {
  TW3DSprite3D* glow = set != nullptr ? set->glow : nullptr;
  if (glow == nullptr) return false;
  glow->material = TW3DWeather::AtmosphereMaterial(13);
  glow->position = position;
  glow->flags &= ~TW3DSprite3D::kOriented;
  glow->size = std::max(size, 0.0001f);
  glow->colour = colour;
  TW3DSprite3D::Draw(glow);
  return true;
}

TW3DRoomBeam TW3DRoomBeam::Plan(const TW3DVector& from, const TW3DVector& to, float fromWidth, float toWidth,
                                float time, std::uint32_t colour) {
  TW3DRoomBeam beam{};
  // Two unit axes across the line: the line crossed with whichever world
  // axis is least along it, then the line crossed with that.
  TW3DVector axis{to.x - from.x, to.y - from.y, to.z - from.z};
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (length < 0.001f) return beam;
  axis = {axis.x / length, axis.y / length, axis.z / length};
  // World y serves unless the line is within about 26 degrees of vertical, where x takes over.
  // Either way the cross product is at least 0.43 long, so l1 stays clear of zero.
  const TW3DVector ref = std::fabs(axis.y) < 0.9f ? TW3DVector{0.0f, 1.0f, 0.0f} : TW3DVector{1.0f, 0.0f, 0.0f};
  TW3DVector e1{axis.y * ref.z - axis.z * ref.y, axis.z * ref.x - axis.x * ref.z, axis.x * ref.y - axis.y * ref.x};
  const float l1 = std::sqrt(e1.x * e1.x + e1.y * e1.y + e1.z * e1.z);
  e1 = {e1.x / l1, e1.y / l1, e1.z / l1};
  const TW3DVector e2{axis.y * e1.z - axis.z * e1.y, axis.z * e1.x - axis.x * e1.z, axis.x * e1.y - axis.y * e1.x};
  const float phase = time * 0.1f;
  for (int k = 0; k < 8; ++k) {
    float uvNear[2][2], uvFar[2][2];
    TW3DVector spoke[2];
    for (int j = 0; j < 2; ++j) {
      const float angle = static_cast<float>(k + j) * 0.7853982f;
      const float s = std::sin(angle), c = std::cos(angle);
      spoke[j] = {s * e1.x + c * e2.x, s * e1.y + c * e2.y, s * e1.z + c * e2.z};
      TW3DShimmerUVs(phase + angle, uvNear[j], uvFar[j]);
    }
    // Quad k: from-end of spoke k, from-end of spoke k + 1, then the to-ends.
    TW3DVector* q = &beam.points[4 * k];
    q[0] = {from.x + fromWidth * spoke[0].x, from.y + fromWidth * spoke[0].y, from.z + fromWidth * spoke[0].z};
    q[1] = {from.x + fromWidth * spoke[1].x, from.y + fromWidth * spoke[1].y, from.z + fromWidth * spoke[1].z};
    q[2] = {to.x + toWidth * spoke[1].x, to.y + toWidth * spoke[1].y, to.z + toWidth * spoke[1].z};
    q[3] = {to.x + toWidth * spoke[0].x, to.y + toWidth * spoke[0].y, to.z + toWidth * spoke[0].z};
    float* uv = &beam.uvs[8 * k];
    // The far pairs come in reverse spoke order to match q, which runs round the quad's outline.
    const float corners[8] = {uvNear[0][0], uvNear[0][1], uvNear[1][0], uvNear[1][1],
                              uvFar[1][0],  uvFar[1][1],  uvFar[0][0],  uvFar[0][1]};
    std::memcpy(uv, corners, sizeof corners);
    for (int v = 0; v < 4; ++v) beam.colours[4 * k + v] = colour;
  }
  return beam;
}

void TW3DRoomBeam::Draw(const TW3DVector& from, const TW3DVector& to, float fromWidth, float toWidth, float time,
                        std::uint32_t colour) {
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  // 0.000001 is 0.001 squared, the limit in Plan; returning here keeps its all-zero beam from
  // being submitted.
  if (dx * dx + dy * dy + dz * dz < 0.000001f) return;
  const TW3DRoomBeam beam = Plan(from, to, fromWidth, toWidth, time, colour);
  int32_t triangles[8 * 6];
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t b = 4 * k;
    const int32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::memcpy(&triangles[6 * k], quad, sizeof quad);
  }
  TW3DRender::DrawPolygons3D(32, beam.points, beam.colours, beam.uvs, 16, triangles,
                             TW3DWeather::AtmosphereMaterial(13), 0);
}

// A bucket records that it is taken, not by which edge. Edge (5, 6) has d = 1, so its bucket is 5
// ^ 512 = 517. Indices after the last full triple are ignored.
std::vector<std::pair<int32_t, int32_t>> TW3DEdgeFins::UniqueEdges(const std::vector<int32_t>& triangles) {
  std::vector<uint8_t> seen(16384, 0);
  std::vector<std::pair<int32_t, int32_t>> edges;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      int32_t a = triangles[t + static_cast<size_t>(e)], b = triangles[t + static_cast<size_t>((e + 1) % 3)];
      // Two triangles may walk a shared edge in opposite directions; sorting gives both the same
      // bucket.
      if (a > b) std::swap(a, b);
      const int32_t d = b - a;
      const uint32_t bucket = static_cast<uint32_t>(a ^ (d << 9 | d / 32)) & 0x3FFFu;
      if (seen[bucket] != 0) continue;
      seen[bucket] = 1;
      edges.emplace_back(a, b);
    }
  return edges;
}

void TW3DEdgeFins::Build(TW3DEdgeFins* fins, const std::vector<TW3DVector>& vertices, const std::vector<float>& uvs,
                         const std::vector<int32_t>& triangles, const TW3DMatrix& object, float length,
                         const TW3DVector& eye) {
  fins->nearCorners.clear();
  fins->uvs.clear();
  for (const auto& [a, b] : UniqueEdges(triangles)) {
    if (a < 0 || b < 0 || static_cast<size_t>(b) >= vertices.size()) continue;
    for (int32_t v : {a, b}) {
      TW3DVector p = vertices[static_cast<size_t>(v)];
      object.TransformPoint(p);
      fins->nearCorners.push_back(p);
      const size_t uv = 2 * static_cast<size_t>(v);
      // Missing coordinates become 0 instead of being left out, because Draw reads four floats per
      // edge.
      fins->uvs.push_back(uv + 1 < uvs.size() ? uvs[uv] : 0.0f);
      fins->uvs.push_back(uv + 1 < uvs.size() ? uvs[uv + 1] : 0.0f);
    }
  }
  fins->length = length;
  fins->eye = eye;
  SetEye(fins, 0.0f, nullptr);
}

// Pushes the far corners straight away from the eye. With the eye at the origin, length 2 and a
// corner at (3, 4, 0), l = 5 and k = 0.4, giving (4.2, 5.6, 0).
void TW3DEdgeFins::SetEye(TW3DEdgeFins* fins, float length, const TW3DVector* eye) {
  if (length != 0.0f) fins->length = length;
  if (eye != nullptr) fins->eye = *eye;
  fins->farCorners.resize(fins->nearCorners.size());
  for (size_t i = 0; i < fins->nearCorners.size(); ++i) {
    const TW3DVector& p = fins->nearCorners[i];
    TW3DVector d{p.x - fins->eye.x, p.y - fins->eye.y, p.z - fins->eye.z};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A corner exactly at the eye has no direction, so its far corner coincides with it.
    const float k = l > 0.0f ? fins->length / l : 0.0f;
    fins->farCorners[i] = TW3DVector{p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
  }
}

void TW3DEdgeFins::Draw(const TW3DEdgeFins* fins, const TW3DMaterial* material) {
  const size_t edges = fins->nearCorners.size() / 2;
  // 130 edges go out as batches of 64, 64 and 2. Indices restart at 0 in each batch, since its
  // vectors are new.
  for (size_t first = 0; first < edges; first += 64) {
    const size_t n = edges - first < 64 ? edges - first : 64;
    std::vector<TW3DVector> points;
    std::vector<uint32_t> colours;
    std::vector<float> uv;
    std::vector<int32_t> triangles;
    for (size_t e = first; e < first + n; ++e) {
      const int32_t base = static_cast<int32_t>(points.size());
      points.insert(points.end(), {fins->nearCorners[2 * e], fins->nearCorners[2 * e + 1], fins->farCorners[2 * e + 1],
                                   fins->farCorners[2 * e]});
      colours.insert(colours.end(), {0xFF404040u, 0xFF404040u, 0u, 0u});
      const float* u = &fins->uvs[4 * e];
      uv.insert(uv.end(), {u[0], u[1], u[2], u[3], u[2], u[3], u[0], u[1]});
      triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    TW3DRender::DrawPolygons3D(static_cast<int>(points.size()), points.data(), colours.data(), uv.data(),
                               static_cast<int>(triangles.size() / 3), triangles.data(), material, 0);
  }
}

void TW3DEdgeFinSet::Free(TW3DEdgeFinSet* set) {
  for (TW3DMaterial* m : set->materials) {
    if (m == nullptr) continue;
    m->texture = nullptr;  // the mesh's texture, not ours
    TW3DMaterial::Free(m);
  }
  set->materials.clear();
  set->fins.clear();
}

void TW3DEdgeFinSet::Build(TW3DEdgeFinSet* set, const TW3DMesh* mesh, const TW3DMatrix& object, float width,
                           const TW3DVector& eye) {
  // Releases the materials of an earlier build, which would leak if the vector were merely
  // cleared.
  Free(set);
  if (mesh == nullptr || mesh->parts == nullptr) return;
  for (int32_t p = 0; p < mesh->partCount; ++p) {
    const TW3DPart* part = mesh->parts[p];
    if (part == nullptr || (part->flags & kGlowingPart) == 0 || part->primitives == nullptr) continue;
    const float length = width * TW3DMesh::GetPartSize(mesh, p) * 0.55f;
    TW3DTexture* texture = nullptr;
    const size_t first = set->fins.size();
    for (int32_t k = 0; k < part->primitiveCount; ++k) {
      const TW3DPrimitive* prim = part->primitives[k];
      if (prim == nullptr || prim->vertices == nullptr || prim->triangles == nullptr) continue;
      // Runs before the face checks, so the texture can come from a primitive that yields no fins.
      if (texture == nullptr && prim->textureId >= 0 && prim->textureId < mesh->textureCount &&
          mesh->textures != nullptr)
        texture = mesh->textures[prim->textureId];
      // Only the glowing faces (face flag bit 0) give their edges fins.
      const std::uint8_t* faces = TW3DMesh::GetFaceFlags(mesh, p, k);
      if (faces == nullptr) continue;
      std::vector<TW3DVector> points;
      std::vector<float> uvs;
      for (int32_t v = 0; v < prim->vertexCount; ++v) {
        const TW3DVertex& x = prim->vertices[v];
        points.push_back({x.x, x.y, x.z});
        uvs.push_back(x.u);
        uvs.push_back(x.v);
      }
      std::vector<int32_t> triangles;
      for (int32_t t = 0; t < prim->triangleCount; ++t)
        if ((faces[t] & 1u) != 0)
          for (std::uint16_t i : prim->triangles[t].v) triangles.push_back(i);
      if (triangles.empty()) continue;
      TW3DEdgeFins fins;
      TW3DEdgeFins::Build(&fins, points, uvs, triangles, object, length, eye);
      set->fins.push_back(std::move(fins));
      // Keeps fins and materials matched by index. The real material is made after the part's last
      // primitive, since a later one may supply the texture.
      set->materials.push_back(nullptr);
    }
    // Every primitive of the part draws with the part's first texture.
    for (size_t i = first; i < set->materials.size(); ++i) set->materials[i] = TW3DMaterial::Create(13, texture);
  }
}

// The near corners stay where Build's matrix put them, so an object that has moved needs Build
// again.
void TW3DEdgeFinSet::SetEye(TW3DEdgeFinSet* set, const TW3DVector& eye) {
  for (TW3DEdgeFins& f : set->fins) TW3DEdgeFins::SetEye(&f, 0.0f, &eye);
}

void TW3DEdgeFinSet::Draw(const TW3DEdgeFinSet* set) {
  for (size_t i = 0; i < set->fins.size(); ++i) TW3DEdgeFins::Draw(&set->fins[i], set->materials[i]);
}
