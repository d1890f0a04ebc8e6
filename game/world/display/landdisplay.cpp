/*
 * Ties the renderer's landscape to the life of the land and answers questions about it.
 * LandDisplay loads it and opens the sky and the other displays after a land load, and takes them
 * down before the unload. The picking functions turn a screen pixel into a land point, and
 * UseEngineLandscape makes the same landscape the source for the world map's queries. World units
 * become map units by a factor of 6553.6 throughout, so 10 units are 65,536.
 */
#include "game/world/display/landdisplay.h"
#include "game/world/display/villagername.h"

#include "game/world/display/landfeatures.h"

#include "game/core/kernel/landscapequery.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/skydisplay.h"
#include "game/world/display/effectsdisplay.h"
#include "game/world/display/fishdisplay.h"
#include "game/world/display/weatherdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/landload.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/influence_ring.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/simd/float_to_int.h"
#include "twlib/window/tw_win.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"

namespace {

// How far along the view the pick ray runs.
constexpr float kPickFarDepth = 10000.0f;

class EngineLandscape final : public LandscapeQuery {
 public:
  float GetHeight(int32_t x, int32_t z) const override { return TW3DLandscape::GetHeight(x, z); }
  // On false the cell is left untouched, so the caller must check the answer before reading it.
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(static_cast<int>(row), static_cast<int>(column));
    if (c == nullptr) return false;
    cell->flags = static_cast<uint8_t>(c->flags & 0xFF);
    cell->altitude = c->height;
    return true;
  }
};

}  // namespace

// Asks whichever landscape query is installed, which need not be the renderer's.
float LandDisplay::GroundHeight(float x, float z) {
  const LandscapeQuery* land = LandscapeQueryInstalled();
  if (land == nullptr) return 0.0f;
  return land->GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

void LandDisplay::AfterLandLoad() {
  TWSetFpuSinglePrecision();
  TW3DLandscape::FreeTextures();
  TW3DLandscape::FreeData();
  TW3DLandscape::SetFileName(GetLandFileName().c_str());
  // A failed load is only logged; the sky and the other displays are opened all the same.
  if (TW3DLandscape::Load() != 1)
    DebugPrintf("The landscape %s could not be drawn: %s\n", GetLandFileName().c_str(), TW3DLandscape::LastLoadError());
  // The sky and the sea come with the land (a second load keeps them).
  OpenSky();
  InfluenceRings::ClearVisibility();
  Landscape::OpenPass();
  // The screen's depth (16 or 32 bits) keeps the weather's screen glow.
  WeatherDisplay::Open(TWWin::Screen().GetDepth());
  // The fish sheet and the fish plots' buoys.
  FishDisplay::Open();
  // The short-lived effects' meshes.
  EffectsDisplay::Open();
  // The things of the land are drawn from their sector lists.
  ObjectDisplay::Open();
  TWSetFpuSinglePrecision();
}

// The displays close first and the landscape's textures and data are freed last.
void LandDisplay::BeforeLandUnload() {
  WeatherDisplay::Close();
  FishDisplay::Close();
  EffectsDisplay::Close();
  InfluenceRings::ClearAll();
  ObjectDisplay::Close();
  LandFeatures::Close();
  VillagerName::FreeAll();
  Landscape::ClosePass();
  CloseSky();
  TW3DLandscape::FreeTextures();
  TW3DLandscape::FreeData();
  TWSetFpuSinglePrecision();
}

LandDisplay& TheLandDisplay() {
  static LandDisplay display;
  return display;
}

void UseEngineLandscape() {
  // Static because the query is installed by address and must outlive this call.
  static const EngineLandscape engine;
  SetLandscapeQuery(&engine);
}

int ScreenToLand(int32_t screenX, int32_t screenY, TW3DVector* out, float* depth) {
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DVector farPoint;
  TW3DCamera::ScreenToWorldRay(screenX, screenY, farPoint, kPickFarDepth);
  TW3DVector point{};
  float hx = 0, hz = 0;
  // The hit gives only x and z; the height is filled in below for both kinds of hit.
  if (TW3DLandscape::IntersectSegment(camera.eye, farPoint, &hx, &hz) == 1) {
    point.x = hx;
    point.z = hz;
  } else if (IntersectGroundPlane(camera.eye, farPoint, &point) == 0) {
    // On a miss neither output is written and the camera is not told.
    return 0;
  }
  point.y = TW3DLandscape::IsLoaded() == 1
                ? TW3DLandscape::GetHeight(TWFloatToInt(point.x * 6553.6f), TWFloatToInt(point.z * 6553.6f))
                : 0.0f;
  if (depth != nullptr) {
    // This needs the final height, so it comes after y is set. With the eye at (0, 10, 0), forward
    // (0, 0, 1) and the point (3, 0, 20), the depth is 20, not the straight distance.
    const TW3DVector& f = camera.forward;
    *depth = f.x * (point.x - camera.eye.x) + f.y * (point.y - camera.eye.y) + f.z * (point.z - camera.eye.z);
  }
  CurrentGame().Camera().LandPicked(point);
  *out = point;
  return 1;
}

int ScreenToMapCoords(int32_t screenX, int32_t screenY, MapCoords* out, float* depth) {
  TW3DVector point;
  // A miss leaves the map coordinates as they were.
  if (ScreenToLand(screenX, screenY, &point, depth) == 0) return 0;
  *out = MapCoords(TWFloatToInt(point.x * 6553.6f), TWFloatToInt(point.z * 6553.6f), 0.0f);
  return 1;
}
