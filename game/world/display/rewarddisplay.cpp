#include "game/world/display/rewarddisplay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/display/seedgraphicdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/magic/reward.h"
#include "game/world/things/displayobject.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace RewardDisplay {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTurnSeconds = 0.1f;
// The open chest's light at full strength (the blue of its glow) and its motes.
constexpr uint32_t kOpenLight[3] = {32, 61, 232};
constexpr uint32_t kMoteColour = 0x78AAFFu;
constexpr float kMoteSize = 0.9f;
constexpr float kMoteRise = 7.0f;
constexpr float kMoteCircle = 1.4f;
// The chest's own model: its body's height and the lid's hinge along the
// back top edge.
constexpr float kBodyHeight = 2.0f;
constexpr float kHingeY = 2.0f;
constexpr float kHingeZ = 1.0f;
// The seed graphic over an open chest that gave its town a miracle.
constexpr float kSeedAbove = 2.6f;
constexpr float kSeedScale = 0.8f;
// The landing: its thud (the current bank) and the jolt of the camera near
// the chest (range, strength, milliseconds).
constexpr int32_t kLandingSample = 174;
constexpr float kLandingJoltRange = 200.0f;
constexpr float kLandingJolt = 1.0f;
constexpr int32_t kLandingJoltMs = 400;

// What this machine keeps of one chest between frames.
struct Chest {
  int32_t lastState = -1;
  int32_t sparkleMs = 0;
  int32_t openMs = 0;
  bool seen = false;
  uint32_t seed = 1;
  TW3DSprite* sparkles = nullptr;
  float offset[kSparkles][3] = {};
  float warmth[kSparkles] = {};
  TW3DSprite* motes = nullptr;
  TW3DObject* lid = nullptr;
};

struct Shared {
  TW3DTexture* sheet = nullptr;
  TW3DMaterial* glow = nullptr;
  TW3DMaterial* light = nullptr;
  bool tried = false;
  // The shut chest, the open chest's body and its lid (each null when the
  // world has no such file: the record's own mesh is shown instead).
  TW3DMesh* shut = nullptr;
  TW3DMesh* body = nullptr;
  TW3DMesh* lid = nullptr;
  bool meshesTried = false;
};

Shared g_shared;
std::map<const Reward*, Chest> g_chests;
uint32_t g_nextSeed = 0x9E3779B9u;

// The chests' own visual numbers (never the game's generator).
float NextUnit(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<float>(seed >> 8) * (1.0f / 16777216.0f);
}

TW3DMaterial* GlowMaterial() {
  if (!g_shared.tried && TW3DTexture::IsOpen()) {
    g_shared.tried = true;
    g_shared.sheet = TW3DTexture::Create(".\\data\\textures\\S_SpriteSheet3.raw", 65, -1, nullptr);
    g_shared.glow = g_shared.sheet != nullptr ? TW3DMaterial::Create(13, g_shared.sheet) : nullptr;
    g_shared.light = g_shared.sheet != nullptr ? TW3DMaterial::Create(6, g_shared.sheet) : nullptr;
    for (TW3DMaterial* m : {g_shared.glow, g_shared.light})
      if (m != nullptr) m->flags |= TW3DMaterial::kTwoSided;
  }
  return g_shared.glow;
}

// The opening's light is laid over what is behind it (its own blue, not
// added to the ground's green).
TW3DMaterial* LightMaterial() {
  GlowMaterial();
  return g_shared.light;
}

void LoadMeshes() {
  if (g_shared.meshesTried) return;
  g_shared.meshesTried = true;
  g_shared.shut = TW3DMesh::Load("Data\\MISC\\chest0.t3d", 0);
  g_shared.body = TW3DMesh::Load("Data\\MISC\\coffre.t3d", 0);
  g_shared.lid = TW3DMesh::Load("Data\\MISC\\coffrelid.t3d", 0);
}

void FreeSprites(Chest& c) {
  if (c.sparkles != nullptr) TW3DSprite::FreeArray(c.sparkles);
  if (c.motes != nullptr) TW3DSprite::FreeArray(c.motes);
  if (c.lid != nullptr) c.lid->Release();
  c.sparkles = c.motes = nullptr;
  c.lid = nullptr;
}

// The lid on its hinge along the chest's back top edge, turned up by
// `angle` about the chest's own x axis, in the chest's light.
void DrawLid(Chest& c, const TW3DObject& chest, float angle) {
  if (g_shared.lid == nullptr) return;
  if (c.lid == nullptr) {
    c.lid = TW3DObject::Create(0);
    if (c.lid == nullptr) return;
    c.lid->SetMesh(g_shared.lid);
  }
  const float* m = chest.matrix.m;
  const float co = std::cos(angle), si = std::sin(angle);
  // Rows of the turn: x stays, y goes to (0, cos, sin), z to (0, -sin, cos).
  const float turn[3][3] = {{1, 0, 0}, {0, co, si}, {0, -si, co}};
  TW3DMatrix out{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) out.m[i * 3 + k] = turn[i][0] * m[k] + turn[i][1] * m[3 + k] + turn[i][2] * m[6 + k];
  // The hinge: the body's back top edge.
  for (int k = 0; k < 3; ++k) out.m[9 + k] = m[9 + k] + kHingeY * m[3 + k] + kHingeZ * m[6 + k];
  c.lid->matrix = out;
  c.lid->scale = chest.scale;
  c.lid->SetColours(chest.colour, chest.specular);
  c.lid->SetFaded(((chest.colour >> 24) & 0xFFu) < 255u);
  if (TW3DObject::IsOnScreen(c.lid) != 0) c.lid->Render();
}

Chest& RecordOf(const Reward* reward) {
  auto [it, made] = g_chests.try_emplace(reward);
  if (made) {
    g_nextSeed = g_nextSeed * 747796405u + 2891336453u;
    it->second.seed = g_nextSeed | 1u;
  }
  return it->second;
}

// A chest seen landing thuds and jolts the camera near it (a load or a
// chest set on the ground does neither).
void Landed(const Reward& reward) {
  CurrentGame().Sound().PlayGameSample(kLandingSample);
  TW3DVector at{};
  reward.position.ToWorld(&at);
  at.y = TW3DLandscape::GetHeight(reward.position.x, reward.position.z);
  TW3DRender::AddDynamicLight(kLandingJoltRange, at.x, at.y, at.z, kLandingJolt, kLandingJoltMs, 0);
}

// The record follows the chest's state: a landing starts the sparkles, an
// opening seen closed starts the opening (one already open when first seen,
// as after a load, shows open at once).
void Follow(Chest& c, const Reward& reward) {
  const int32_t state = reward.state;
  if (state == c.lastState) return;
  if (state == Reward::kStateClosed && c.lastState == Reward::kStateFalling) {
    c.sparkleMs = kSparkleMs;
    Landed(reward);
  }
  if (state == Reward::kStateOpen) {
    c.openMs = c.lastState == Reward::kStateClosed ? 0 : kOpeningMs;
    c.sparkleMs = 0;
  }
  c.lastState = state;
}

void Queue(TW3DSprite* s, const TW3DVector& at, float size, uint32_t argb, int32_t frame, TW3DMaterial* material) {
  s->material = material;
  s->columns = 8;
  s->size = size;
  s->aspect = 1.0f;
  s->angle = 0.0f;
  s->offsetX = s->offsetY = 0.0f;
  s->colour2 = 0;
  s->flags = TW3DSprite::kApplyMaterial | (static_cast<uint32_t>(frame) & TW3DSprite::kFrameMask);
  s->position = at;
  s->colour = argb;
  TW3DSprite::QueueDraw(s);
}

uint32_t Argb(int32_t alpha, uint32_t rgb) {
  return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | (rgb & 0xFFFFFFu);
}

void DrawSparkles(Chest& c, const TW3DVector& base) {
  if (c.sparkleMs <= 0) return;
  TW3DMaterial* material = GlowMaterial();
  if (material == nullptr) return;
  if (c.sparkles == nullptr) {
    c.sparkles = TW3DSprite::AllocArray(kSparkles, 1);
    if (c.sparkles == nullptr) return;
    for (int32_t i = 0; i < kSparkles; ++i) {
      c.offset[i][0] = NextUnit(c.seed) * 4.0f - 2.0f;
      c.offset[i][1] = NextUnit(c.seed) * 2.0f;
      c.offset[i][2] = NextUnit(c.seed) * 4.0f - 2.0f;
      c.warmth[i] = 0.25f + NextUnit(c.seed) * 0.75f;
    }
  }
  const SparkleLook look = SparklesAt(c.sparkleMs);
  for (int32_t i = 0; i < kSparkles; ++i) {
    const float t = c.warmth[i];
    const uint32_t rgb = static_cast<uint32_t>(212.0f * t) << 16 | static_cast<uint32_t>(180.0f * t) << 8 |
                         static_cast<uint32_t>(140.0f * t);
    const TW3DVector at{base.x + c.offset[i][0], base.y + c.offset[i][1], base.z + c.offset[i][2]};
    Queue(&c.sparkles[i], at, look.size, Argb(look.alpha, rgb), i % 16, material);
  }
}

// The opening's motes: a column of blue light rising out of the chest,
// each mote climbing, narrowing its circle and fading as it goes.
void DrawMotes(Chest& c, const TW3DVector& top, int32_t alpha) {
  TW3DMaterial* material = LightMaterial();
  if (material == nullptr || alpha <= 0) return;
  if (c.motes == nullptr) c.motes = TW3DSprite::AllocArray(kOpenMotes, 1);
  if (c.motes == nullptr) return;
  const float seconds = static_cast<float>(c.openMs) * 0.001f;
  for (int32_t i = 0; i < kOpenMotes; ++i) {
    const float share = static_cast<float>(i) / static_cast<float>(kOpenMotes);
    float phase = std::fmod(seconds * 0.6f + share, 1.0f);
    if (phase < 0.0f) phase += 1.0f;
    const float angle = share * 2.0f * kPi * 3.0f + seconds * 1.7f;
    const float radius = kMoteCircle * (1.0f - phase);
    const TW3DVector at{top.x + radius * std::cos(angle), top.y + 0.2f + phase * kMoteRise,
                        top.z + radius * std::sin(angle)};
    const auto a = static_cast<int32_t>(static_cast<float>(alpha) * (1.0f - phase * phase));
    Queue(&c.motes[i], at, kMoteSize * (1.0f - 0.4f * phase), Argb(a, kMoteColour), 3, material);
  }
}

TW3DVector Translation(const TW3DObject& e) { return {e.matrix.m[9], e.matrix.m[10], e.matrix.m[11]}; }

// The chest's light, fade and hand-over, then what it shows about it.
bool Submit(TW3DObject* e, DisplayObject* display, Reward* reward, Chest& c) {
  bool drawn = false;
  const int32_t fade = reward->state == Reward::kStateOpen ? FadeOfLife(reward->life) : 255;
  LoadMeshes();
  if (reward->state == Reward::kStateOpen) {
    if (g_shared.body != nullptr && e->GetMesh() != g_shared.body) e->SetMesh(g_shared.body);
    const OpenLook look = OpenAt(c.openMs, reward->life);
    TW3DObject::UpdateLighting(e, 0xFFFFFFFFu, look.light);
    e->SetFaded(fade < 255);
    if (fade < 255) e->colour = (e->colour & 0x00FFFFFFu) | static_cast<uint32_t>(fade) << 24;
    drawn = ObjectDisplay::DrawAndOffer(e, reward);
    if (g_shared.body != nullptr) DrawLid(c, *e, LidAngle(look.progress));
    const float height = kBodyHeight * (e->scale > 0.0f ? e->scale : 1.0f);
    const TW3DVector base = Translation(*e);
    DrawMotes(c, {base.x, base.y + height, base.z}, look.moteAlpha);
  } else {
    if (g_shared.shut != nullptr && e->GetMesh() != g_shared.shut) e->SetMesh(g_shared.shut);
    e->SetFaded(false);
    ObjectDisplay::LightByGround(e, display);
    drawn = ObjectDisplay::DrawAndOffer(e, reward);
    if (reward->state == Reward::kStateClosed) DrawSparkles(c, Translation(*e));
  }
  return drawn;
}

// A falling chest at its fall height between the turn's clock and the
// next, turning by pi a second.
void DrawFalling(Reward* reward, float turnFraction) {
  DisplayObject* display = reward->GetDisplayObject();
  if (display == nullptr) return;
  TW3DObject* e = ObjectDisplay::EngineObject(display, reward->GetMeshIndex());
  if (e == nullptr) return;
  const float clock = reward->fallClock + std::clamp(turnFraction, 0.0f, 1.0f) * kTurnSeconds;
  const float height = Reward::FallHeight(clock);
  const float angle = clock > 0.0f ? clock * kPi : 0.0f;
  const float scale = display->scale > 0.0f ? display->scale : 1.0f;
  const float x = static_cast<float>(reward->position.x) * 0.000152587890625f;
  const float z = static_cast<float>(reward->position.z) * 0.000152587890625f;
  const float y = TW3DLandscape::GetHeight(reward->position.x, reward->position.z) + height;
  const float co = std::cos(angle), si = std::sin(angle);
  e->matrix = TW3DMatrix{{scale * co, 0, scale * si, 0, scale, 0, -scale * si, 0, scale * co, x, y, z}};
  e->scale = scale;
  Chest& c = RecordOf(reward);
  Follow(c, *reward);
  Submit(e, display, reward, c);
}

// The miracle an open chest gave its town turns above it, fading with the
// chest at the end of its life.
void DrawSeedAbove(Reward& reward, int32_t ms) {
  MapCoords at = reward.position;
  at.height += kSeedAbove;
  SeedGraphicDisplay::DrawKindAt(&reward, at, reward.graphicKind, reward.player, kSeedScale,
                                 FadeOfLife(reward.life), ms);
}

}  // namespace

SparkleLook SparklesAt(int32_t msLeft) {
  SparkleLook look;
  const float v = static_cast<float>(std::clamp(msLeft, 0, kSparkleMs)) * 0.0004f;
  look.alpha = static_cast<int32_t>(v * 255.0f);
  look.size = std::max((1.0f - v) * 1.8f + 0.7f, 0.0001f);
  return look;
}

float LidAngle(float progress) {
  const float u = std::clamp(progress, 0.0f, 1.0f);
  return kLidOpenAngle * u * u * (3.0f - 2.0f * u);
}

int32_t FadeOfLife(int32_t life) { return std::clamp((life - 10) * 255 / 20, 0, 255); }

OpenLook OpenAt(int32_t ms, int32_t life) {
  OpenLook look;
  look.progress = static_cast<float>(std::clamp(ms, 0, kOpeningMs)) / static_cast<float>(kOpeningMs);
  const float fade = static_cast<float>(FadeOfLife(life)) / 255.0f;
  // The light swells with the opening to its full blue.
  const float t = look.progress * fade;
  look.light = 0xFF000000u | static_cast<uint32_t>(static_cast<float>(kOpenLight[0]) * t) << 16 |
               static_cast<uint32_t>(static_cast<float>(kOpenLight[1]) * t) << 8 |
               static_cast<uint32_t>(static_cast<float>(kOpenLight[2]) * t);
  look.moteAlpha = static_cast<int32_t>(230.0f * t);
  return look;
}

bool Draw(TW3DObject* engine, DisplayObject* display, Reward* reward, int32_t /*frameMs*/) {
  if (engine == nullptr || reward == nullptr) return false;
  Chest& c = RecordOf(reward);
  Follow(c, *reward);
  return Submit(engine, display, reward, c);
}

void DrawFrame(int32_t frameMs, float turnFraction) {
  for (auto& [reward, c] : g_chests) c.seen = false;
  const int32_t ms = std::max(frameMs, 0);
  for (Reward* r = Reward::First(); r != nullptr; r = r->Next()) {
    if ((r->flags & kThingRemoved) != 0) continue;
    if (r->state == Reward::kStateFalling) DrawFalling(r, turnFraction);
    auto it = g_chests.find(r);
    if (it == g_chests.end()) continue;
    Chest& c = it->second;
    c.seen = true;
    Follow(c, *r);
    if (r->state == Reward::kStateOpen && r->graphicKind >= 0) DrawSeedAbove(*r, ms);
    // The clocks run on the frame's time, drawn or not.
    c.sparkleMs = std::max(0, c.sparkleMs - ms);
    if (r->state == Reward::kStateOpen) c.openMs = std::min(c.openMs + ms, 1 << 30);
  }
  for (auto it = g_chests.begin(); it != g_chests.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    FreeSprites(it->second);
    it = g_chests.erase(it);
  }
}

void Close() {
  for (auto& [reward, c] : g_chests) FreeSprites(c);
  g_chests.clear();
  for (TW3DMesh* m : {g_shared.shut, g_shared.body, g_shared.lid})
    if (m != nullptr) TW3DMesh::Release(m);
  TW3DMaterial::FreeWithTexture({&g_shared.glow, &g_shared.light}, g_shared.sheet);
  g_shared = Shared{};
}

}  // namespace RewardDisplay
