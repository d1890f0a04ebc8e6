/*
 * Draws two debugging overlays, wind arrows and storm outlines, while the shared flag behind
 * DebugView is on. PlanWindArrows samples the current wind source on a ground grid, and
 * DrawWindArrows renders each planned arrow through one reused object. StormOutline turns a storm
 * into 32 points, which DrawStormOutlines joins with DebugDrawLine3D. The arrow mesh is loaded on
 * the first draw and held until CloseDebugView.
 */
#include <cmath>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/weather/weather.h"

namespace TW3DWeather {
namespace {

struct DebugState {
  bool on = false;
  // Set before the load is attempted, so a failed load is not repeated on each draw.
  bool arrowTried = false;
  TW3DMesh* arrowMesh = nullptr;
  TW3DObject* arrow = nullptr;
};
DebugState g_debug;

// Scales to the landscape's integer coordinates: an x of 10 becomes 65536. The cast drops the
// fraction toward zero.
float GroundHeight(float x, float z) {
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

}  // namespace

// Releases the object before the mesh it uses. The cleared pointers make a second call harmless,
// and clearing arrowTried lets a later draw load again. The on flag is left as it was.
void CloseDebugView() {
  if (g_debug.arrow != nullptr) g_debug.arrow->Release();
  if (g_debug.arrowMesh != nullptr) TW3DMesh::Release(g_debug.arrowMesh);
  g_debug.arrow = nullptr;
  g_debug.arrowMesh = nullptr;
  g_debug.arrowTried = false;
}

bool& DebugView() { return g_debug.on; }

std::vector<WindArrow> PlanWindArrows(const TW3DVector& camera, float (*ground)(float x, float z)) {
  std::vector<WindArrow> arrows;
  Source* source = CurrentSource();
  if (source == nullptr) return arrows;
  // On the 80-unit grid, so the arrows stay put while the camera moves.
  const float x0 = std::ceil((camera.x - 500.0f) / 80.0f) * 80.0f;
  // With the camera at 0, -500 / 80 = -6.25 rounds up to -6, so the grid runs from -480 to 480, 13
  // points on that axis.
  const float z0 = std::ceil((camera.z - 500.0f) / 80.0f) * 80.0f;
  for (float z = z0; z <= camera.z + 500.0f; z += 80.0f)
    for (float x = x0; x <= camera.x + 500.0f; x += 80.0f) {
      const float y = (ground != nullptr ? ground(x, z) : 0.0f) + 5.0f;
      const TW3DVector w = source->WindAt(TW3DVector{x, y, z});
      const float length = std::sqrt(w.x * w.x + w.z * w.z);
      // Near-still air gets no arrow; only the horizontal part of the wind counts.
      if (length <= 0.5f) continue;
      arrows.push_back(WindArrow{TW3DVector{x, y, z}, std::atan2(w.z, w.x), length * 0.04f});
    }
  return arrows;
}

int DrawWindArrows(const TW3DVector& camera) {
  if (!g_debug.on) return 0;
  if (!g_debug.arrowTried) {
    g_debug.arrowTried = true;
    g_debug.arrowMesh = TW3DMesh::Load("data\\WeatherSystem\\arrow.t3d", 0);
    if (g_debug.arrowMesh != nullptr) {
      g_debug.arrow = TW3DObject::Create(0);
      if (g_debug.arrow != nullptr) g_debug.arrow->SetMesh(g_debug.arrowMesh);
    }
  }
  if (g_debug.arrow == nullptr) return 0;
  int drawn = 0;
  for (const WindArrow& a : PlanWindArrows(camera, GroundHeight)) {
    // The arrow points along the mesh's +x: turned so that +x follows the
    // wind in the ground plane.
    const float c = std::cos(a.yaw) * a.scale, s = std::sin(a.yaw) * a.scale;
    // Three axis rows already multiplied by the scale, then the position. At a yaw of 90 degrees
    // the first row is (0, 0, scale), so +x turns to +z.
    g_debug.arrow->matrix = TW3DMatrix{{c, 0.0f, s, 0.0f, a.scale, 0.0f, -s, 0.0f, c, a.position.x, a.position.y,
                                        a.position.z}};
    g_debug.arrow->scale = a.scale;
    g_debug.arrow->Render();
    ++drawn;
  }
  return drawn;
}

// Steps 1/32 of a turn per point, so i = 8 lies at 90 degrees. Even points use the inner radius
// and odd ones the outer, which gives a zigzag ring one unit above the ground.
void StormOutline(const StormView& storm, float (*ground)(float x, float z), TW3DVector points[32]) {
  for (int i = 0; i < 32; ++i) {
    const float angle = static_cast<float>(i) * 0.19634955f;
    const float r = (i & 1) == 0 ? storm.innerRadius : storm.outerRadius;
    const float x = storm.x + r * std::cos(angle), z = storm.z + r * std::sin(angle);
    points[i] = TW3DVector{x, (ground != nullptr ? ground(x, z) : 0.0f) + 1.0f, z};
  }
}

int DrawStormOutlines() {
  if (!g_debug.on) return 0;
  int drawn = 0;
  for (const StormView& storm : FrameStorms()) {
    TW3DVector points[32];
    StormOutline(storm, GroundHeight, points);
    // The modulo joins point 31 back to point 0 and closes the ring.
    for (int i = 0; i < 32; ++i, ++drawn) DebugDrawLine3D(points[i], points[(i + 1) % 32], 0xFFFF4040u);
  }
  return drawn;
}

void DebugDrawLine3D(const TW3DVector& a, const TW3DVector& b, uint32_t colour) {
  if (!g_debug.on) return;
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // A band half a unit wide across the line in the ground plane (upright for
  // a vertical line).
  TW3DVector side{0.25f, 0.0f, 0.0f};
  // The direction turned by 90 degrees and cut to 0.25: a line along +x gives (0, 0, 0.25). The
  // length test keeps a vertical line from dividing by zero.
  if (length > 0.0001f) side = TW3DVector{-dz / length * 0.25f, 0.0f, dx / length * 0.25f};
  TW3DVector points[4] = {{a.x - side.x, a.y, a.z - side.z},
                          {a.x + side.x, a.y, a.z + side.z},
                          {b.x + side.x, b.y, b.z + side.z},
                          {b.x - side.x, b.y, b.z - side.z}};
  uint32_t colours[4] = {colour, colour, colour, colour};
  // The atmosphere sheet's rain row is plain white.
  float uvs[8] = {0.5f, 0.50390625f, 0.5f, 0.50390625f, 0.5f, 0.50390625f, 0.5f, 0.50390625f};
  int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  TW3DRender::DrawPolygons3D(4, points, colours, uvs, 2, triangles, AtmosphereMaterial(6), 0);
}

}  // namespace TW3DWeather
