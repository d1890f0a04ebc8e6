#include "game/world/display/landfeatures.h"

#include "game/world/display/splashes.h"
#include "game/world/things/globallists.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "twlib/simd/float_to_int.h"

namespace {

struct Feature {
  const char* mesh;
  int type;  // 0 static, 1 the static variant
  float x, z;
  bool onGround;  // y is the ground there, taken when made; else 0
  float angle, scale, distance;
  bool sound;
};

constexpr Feature kWaterfall{"Data\\MISC\\waterfall3.t3d", 0, 3059.23f, 3145.33f, false, 4.7f, 1.0f, 1.0f, true};
constexpr Feature kArch{"Data\\MISC\\arche.t3d", 1, 3538.0f, 2129.0f, true, 8.9728f, 1.1f, 10.0f, true};
constexpr Feature kDinosaur{"Data\\MISC\\dinosaur.t3d", 1, 2690.0f, 2590.0f, true, 1.57f, 1.0f, 10.0f, false};
constexpr float kSpray[3] = {3018.8f, 0.2f, 3130.15f};

struct State {
  int32_t land = 74;  // no land has it, so the first frame always counts as a change
  bool allDeleted = true;
  TW3DObject* main = nullptr;
  TW3DMesh* mainMesh = nullptr;
  TW3DObject* figure = nullptr;
  TW3DMesh* figureMesh = nullptr;
  int32_t sound = 0;
  bool hasMarker = false;
  LandFeatureMarker marker;
  float scroll = 0.0f;
  float spray = 0.0f;
};

State g_state;

class NoSounds final : public LandFeatureSounds {
 public:
  int32_t CreateOnThing(const LandFeatureMarker&, int32_t, const int32_t (&)[7]) override { return 0; }
  void Remove(int32_t) override {}
};
NoSounds g_noSounds;
LandFeatureSounds* g_sounds = &g_noSounds;

void Free(TW3DObject*& object, TW3DMesh*& mesh) {
  if (object != nullptr) object->Release();
  if (mesh != nullptr) TW3DMesh::Release(mesh);
  object = nullptr;
  mesh = nullptr;
}

void ReleaseAll(State& s) {
  Free(s.main, s.mainMesh);
  Free(s.figure, s.figureMesh);
  s.hasMarker = false;
  if (s.sound != 0) g_sounds->Remove(s.sound);
  s.sound = 0;
}

// Made on the first frame of its land: its mesh (an empty object when the
// file is missing), placed by its table row and prepared; for the waterfall
// and the arch a marker at its place with the ambient sound's tag on it.
TW3DObject* Make(const Feature& f, TW3DMesh** mesh, State* s) {
  *mesh = TW3DMesh::Load(f.mesh, 0);
  TW3DObject* object = TW3DObject::Create(f.type);
  if (object == nullptr) return nullptr;
  if (*mesh != nullptr) object->SetMesh(*mesh);
  object->SetHidden(false);
  object->distanceBias = f.distance;
  // The figures of land 4 never fade out with distance.
  if (f.type == 1) object->SetFades(false);
  const int32_t mapX = TWFloatToInt(f.x * 6553.6f), mapZ = TWFloatToInt(f.z * 6553.6f);
  const float y = f.onGround ? TW3DLandscape::GetHeight(mapX, mapZ) : 0.0f;
  if (f.sound && s != nullptr) {
    s->marker = LandFeatureMarker{mapX, mapZ, y};
    s->hasMarker = true;
    s->sound = g_sounds->CreateOnThing(s->marker, LandFeatures::kAmbientSound, LandFeatures::kAmbientSoundValues);
  }
  // The angle turns the figure about the vertical (the engine's first angle).
  object->SetPosAngleScale({f.x, y, f.z}, {f.angle, 0.0f, 0.0f}, f.scale);
  if (f.type == 1) object->Prepare();
  return object;
}

void Draw(TW3DObject* object) {
  if (object == nullptr) return;
  TW3DObject::UpdateLighting(object, 0xFFFFFFFFu, 0);
  object->Render();
}

}  // namespace

namespace LandFeatures {

void SetSounds(LandFeatureSounds* sounds) { g_sounds = sounds != nullptr ? sounds : &g_noSounds; }

void Update(const LandFeatureFrame& frame) {
  State& s = g_state;
  // The game raises its all-objects-deleted flag when it wipes the world.
  if (TakeAllObjectsDeleted() || s.allDeleted) {
    s.sound = 0;  // gone with the world's things
    s.hasMarker = false;
    s.allDeleted = false;
  }
  if (frame.landNumber != s.land) {
    ReleaseAll(s);
    s.land = frame.landNumber;
  }
  const float dt = static_cast<float>(frame.frameMs) * 0.001f;
  if (s.land == 3) {
    if (s.main == nullptr) s.main = Make(kWaterfall, &s.mainMesh, &s);
    // Falling water: the texture slides down, its value kept within -1..1.
    s.scroll -= dt * 0.5f;
    s.scroll -= static_cast<float>(static_cast<int32_t>(s.scroll));
    if (s.main != nullptr) s.main->SetTextureOffset(0.0f, s.scroll);
    Draw(s.main);
    s.spray += dt;
    if (s.spray > kSprayInterval) {
      s.spray = 0.0f;
      TheSplashes().Create(kSpray[0], kSpray[1], kSpray[2], 30.0f, 0.0f, 0.3f, 48,
                           0x80000000u | (frame.skyLight & 0x00FFFFFFu), 0);
    }
  } else if (s.land == 4) {
    if (s.main == nullptr) s.main = Make(kArch, &s.mainMesh, &s);
    if (s.figure == nullptr) s.figure = Make(kDinosaur, &s.figureMesh, nullptr);
    Draw(s.main);
    Draw(s.figure);
  }
}

void NoteAllObjectsDeleted() { ::NoteAllObjectsDeleted(); }

void Close() {
  ReleaseAll(g_state);
  g_state = State{};
}

TW3DObject* MainObject() { return g_state.main; }
TW3DObject* FigureObject() { return g_state.figure; }
float TextureScroll() { return g_state.scroll; }
float SprayTimer() { return g_state.spray; }
int32_t SoundHandle() { return g_state.sound; }
const LandFeatureMarker* Marker() { return g_state.hasMarker ? &g_state.marker : nullptr; }

}  // namespace LandFeatures
