#include "game/world/display/worldpass.h"
#include "game/world/display/arenadisplay.h"
#include "game/world/display/lightsheetdisplay.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/display/towndisplay.h"

#include "game/core/kernel/scriptcamera.h"
#include "game/world/display/fishdisplay.h"
#include "game/world/display/flightdisplay.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/landfeatures.h"
#include "game/world/display/mistdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/skydisplay.h"
#include "game/world/display/splashes.h"
#include "game/world/display/weatherdisplay.h"
#include "game/world/display/dancedisplay.h"
#include "game/world/display/fireflydisplay.h"
#include "game/world/display/rewarddisplay.h"
#include "game/world/display/vortexdisplay.h"
#include "game/world/display/seedgraphicdisplay.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/influence_ring.h"
#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/landscape/ground_pass.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/sky/sky.h"
#include "tw3dlib/texture/texture.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"

#include <vector>

namespace {

struct PassState {
  TW3DTexture* waterTexture = nullptr;
  TW3DMaterial* water = nullptr;
  int blocksDrawn = 0;
  Landscape::BlockObjectSource source = nullptr;
  Landscape::BlockObjectStamp stamp = nullptr;
  bool (*update)(Object*) = nullptr;
};

// A block the last rebuild walked, and what it held then.
struct WalkedBlock {
  int32_t blockX;
  int32_t blockZ;
  uint64_t stamp;
};

PassState g_pass;
FrameDisplayList g_list;
// The blocks of the last rebuild, in the visible list's order.
std::vector<WalkedBlock> g_walked;
WorldPassCalls g_engineCalls;
WorldPassCalls* g_calls = &g_engineCalls;
int32_t g_frameMs = 0;

uint64_t StampOf(const TW3DLandscapeBlock& b) {
  return g_pass.stamp != nullptr ? g_pass.stamp(b.blockX, b.blockZ) : 0;
}

// Whether the blocks a rebuild would walk now, or what they hold, differ
// from the last rebuild's.
bool WalkedBlocksChanged(float reach) {
  std::size_t at = 0;
  for (TW3DLandscapeBlock* b = TW3DLandscape::VisibleList(); b != nullptr; b = b->next, ++at) {
    if (b->distance >= reach) break;
    if (at >= g_walked.size()) return true;
    const WalkedBlock& w = g_walked[at];
    if (w.blockX != b->blockX || w.blockZ != b->blockZ || w.stamp != StampOf(*b)) return true;
  }
  return at != g_walked.size();
}

}  // namespace

void WorldPassCalls::SkyFrame() { UpdateSkyFrame(); }
void WorldPassCalls::SetClearMode(int mode) { TW3DRender::ClearMode() = mode; }
void WorldPassCalls::AdvanceSky(int32_t frameMs) { AdvanceSkyAlignment(frameMs); }

int WorldPassCalls::GroundPass(TW3DMaterial* water, int skipWater) {
  TW3DLandscape::GroundPassOptions options;
  options.skipWater = skipWater;
  return TW3DLandscape::DrawGroundPass(water, options);
}

void WorldPassCalls::WeatherFrame(int32_t frameMs, float hour) { WeatherDisplay::Frame(frameMs, hour); }
void WorldPassCalls::Precipitation() {
  WeatherDisplay::Precipitation();
  const TW3DCamera& camera = TW3DCamera::Get();
  InfluenceRings::Draw(1, camera.eye.y, g_frameMs);
  InfluenceRings::UpdateRipples(g_frameMs);
  // The short-lived effects age, draw and go.
  WorldEffects::FadingMesh::UpdateAll(g_frameMs);
  WorldEffects::DroppedPiece::UpdateAll(g_frameMs);
  WorldEffects::BuildingStatusDots::Tick(g_frameMs);
  WorldEffects::RisingCaption::SetFont(TW3DFont::Handle(0));
  WorldEffects::RisingCaption::UpdateAll(g_frameMs);
  WorldEffects::VillagerSpirit::UpdateAll(g_frameMs);
  // The flash stands in front of the scripted camera's view while one runs.
  ScriptCameraControl& scripted = CurrentGame().Camera().ScriptCamera();
  if (scripted.HasScriptCamera()) {
    const TW3DVector eye = scripted.Position(), forward = scripted.ViewDirection();
    WorldEffects::ScriptFlash::UpdateAll(g_frameMs, &eye, &forward);
  } else {
    WorldEffects::ScriptFlash::UpdateAll(g_frameMs);
  }
  // Sparkles drift and fade; footprints are laid down and fade.
  TW3DEffect::UpdateSparkles(g_frameMs);
  TW3DFootprints::DrawAndFade(g_frameMs);
  // The fish and the fish plots' buoys.
  FishDisplay::DrawFrame(g_frameMs);
}
void WorldPassCalls::Splashes(int32_t frameMs) { TheSplashes().UpdateAll(frameMs, TW3DLandscape::Wind(), nullptr); }
void WorldPassCalls::DrawObjects(const WorldFrame& frame) {
  Landscape::DrawObjects(frame);
  // The fish plots' buoys once more, whole, over what the display pass drew.
  FishDisplay::DrawRingsAgain();
}
void WorldPassCalls::EndGroundPass() { TW3DLandscape::EndGroundPass(); }

void SetWorldPassCalls(WorldPassCalls* calls) { g_calls = calls != nullptr ? calls : &g_engineCalls; }

namespace Landscape {

void OpenPass() {
  if (g_pass.water != nullptr) return;
  const uint32_t opaque = 1;
  g_pass.waterTexture = TW3DTexture::Create("Data\\Textures\\water.raw", TW3DTexture::kFile, 0, &opaque);
  // Without the file the sea is drawn in its colour alone.
  g_pass.water = TW3DMaterial::Create(5, g_pass.waterTexture);
  if (g_pass.water != nullptr) g_pass.water->flags |= TW3DMaterial::kWrap;
}

void ClosePass() {
  TW3DMaterial::FreeWithTexture(g_pass.water, g_pass.waterTexture);
  g_list.Empty();
  g_list.RequestRebuild();
  g_walked.clear();
  TheSplashes().Clear();
  MistDisplay::Clear();
  FlightDisplay::Clear();
}

TW3DMaterial* WaterMaterial() { return g_pass.water; }

int BeginFrame() {
  // The engine keeps no table of landscape texture pages of its own: its
  // block textures and atlas pages are its own to reuse, so there is
  // nothing to clear here.
  return 1;
}

void DrawWorldExtras(const WorldFrame& frame) {
  // The hand, the pointer's world ray, the windmill and the trees have no
  // display yet: the sky step is the first that draws.
  g_calls->SkyFrame();
  if (frame.wireframe != 0) {
    g_calls->SetClearMode(1);
  } else {
    g_calls->SetClearMode(0);
    g_calls->AdvanceSky(frame.frameMs);
  }
  // The sea is hidden by the wireframe mode and by a particle cover.
  const int skipWater = frame.wireframe != 0 || frame.particleCover != 0 ? 1 : 0;
  g_frameMs = frame.frameMs;
  g_calls->WeatherFrame(frame.frameMs, frame.hour);
  // Things in flight render their shadows before the ground takes them.
  FlightDisplay::PrepareShadows(frame.turnFraction);
  g_pass.blocksDrawn = g_calls->GroundPass(g_pass.water, skipWater);
  g_calls->Precipitation();
  g_calls->Splashes(frame.frameMs);
  g_calls->DrawObjects(frame);
}

void DrawObjects(const WorldFrame& frame) {
  // The land's fixed scenery first. The sky light is the sky's ambient
  // colour until the sky keeps a light colour of its own.
  LandFeatureFrame features;
  features.landNumber = frame.landNumber;
  features.frameMs = frame.frameMs;
  features.skyLight = TW3DSky::State().ambientColour;
  LandFeatures::Update(features);
  ObjectDisplayFrame objects;
  objects.turnFraction = frame.turnFraction;
  objects.frameMs = frame.frameMs;
  objects.hour = frame.hour;
  objects.night = frame.night;
  objects.villagerInfo = frame.villagerInfo;
  ObjectDisplay::SetFrame(objects);
  ObjectDisplay::TurnSails(frame.frameMs);
  // The engine's report that its visible blocks changed is taken here: left
  // set, it would rebuild the list (and make every pass a full one) in every
  // frame after the first change.
  const bool visibilityChanged = TW3DLandscape::VisibilityChanged() != 0;
  TW3DLandscape::VisibilityChanged() = 0;
  // The drawing distance: nothing shows beyond the fog's end.
  const float reach = TW3DFog().end;
  if (g_list.RebuildDue(frame.gameTurn, visibilityChanged || WalkedBlocksChanged(reach))) {
    g_list.Empty();
    g_walked.clear();
    for (TW3DLandscapeBlock* b = TW3DLandscape::VisibleList(); b != nullptr; b = b->next) {
      if (b->distance >= reach) break;
      g_walked.push_back(WalkedBlock{b->blockX, b->blockZ, StampOf(*b)});
      if (g_pass.source != nullptr) g_pass.source(b->blockX, b->blockZ, g_list);
    }
    g_list.NoteRebuilt(frame.gameTurn);
  }
  const TW3DCamera& camera = TW3DCamera::Get();
  const bool full = g_list.FullPassDue(camera.eye, camera.target);
  // The towns' flags (on no cell) and their statues' raised figures (the
  // statues themselves are drawn from their cells, just below).
  // The ground rings (prayer rings, fight rings) kept while their owners draw them.
  RingDisplay::BeginFrame();
  TownDisplay::DrawFrame(static_cast<uint32_t>(frame.frameMs > 0 ? frame.frameMs : 0), camera.eye, g_pass.update);
  ArenaDisplay::DrawFrame(static_cast<uint32_t>(frame.frameMs > 0 ? frame.frameMs : 0));
  // The particles' light sheets (walls on the ground) and volume effects.
  LightSheetDisplay::DrawSheets(static_cast<uint32_t>(frame.frameMs > 0 ? frame.frameMs : 0));
  RingDisplay::EndFrame();
  LightSheetDisplay::DrawVolumes(static_cast<uint32_t>(frame.frameMs > 0 ? frame.frameMs : 0));
  g_list.Pass(full, g_pass.update);
  // Things in flight (out of the map's cells, so in no block's list).
  FlightDisplay::Draw();
  FireFlyDisplay::DrawFrame(frame.frameMs, frame.turnFraction);
  // The falling chests (off the map) and the chests' own clocks.
  RewardDisplay::DrawFrame(frame.frameMs, frame.turnFraction);
  // The vortices' swirls on the ground.
  VortexDisplay::DrawFrame(frame.frameMs, frame.turnFraction);
  // The seed graphics over the icons and in the one-off seeds.
  SeedGraphicDisplay::DrawFrame(frame.frameMs);
  DanceDisplay::DrawFrame(frame.frameMs, frame.gameTurn, frame.turnFraction);
  // The mists, queued with the other translucent draws.
  MistDisplay::DrawFrame();
}

void EndFrame() { g_calls->EndGroundPass(); }

int LastBlocksDrawn() { return g_pass.blocksDrawn; }

FrameDisplayList& DisplayList() { return g_list; }
void SetBlockObjectSource(BlockObjectSource source) { g_pass.source = source; }
void SetBlockObjectStamp(BlockObjectStamp stamp) { g_pass.stamp = stamp; }
void SetObjectDisplayUpdate(bool (*update)(Object* object)) { g_pass.update = update; }

}  // namespace Landscape
