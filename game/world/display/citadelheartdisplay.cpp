/*
 * Works out the temple heart's look over its life and death, and draws the objects that go with
 * it: leash posts, entrance lamps, the player's symbol and the death glow. The pure functions at
 * the top turn times and colours into values; the drawing code below uses them. DrawExtras finds
 * or makes a heart's Extras, stamps them with the current frame number and draws each part,
 * creating engine objects on first need. Prune advances that frame number and releases Extras
 * whose stamp has grown old, so it has to run once a frame. The exterior functions at the end
 * handle the heart's own engine object.
 */
#include "game/world/display/citadelheartdisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/leashobj.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/landscape/ground_stamps.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/temple_exterior.h"
#include "tw3dlib/sky/sky.h"

namespace CitadelHeartDisplay {

// Keys must rise strictly, since the gap between two neighbours is the divisor. The first key
// above t ends the search, so t lies between it and the key before. In GuidanceRate, t = 22 falls
// halfway from 19 to 25 and gives 1.27324 + 2.70563 x 0.5, about 2.626.
float Curve(const float* keys, const float* values, int32_t count, float t) {
  if (count <= 0) return 0.0f;
  if (t <= keys[0]) return values[0];
  for (int32_t i = 1; i < count; ++i) {
    if (t >= keys[i]) continue;
    const float f = (t - keys[i - 1]) / (keys[i] - keys[i - 1]);
    return values[i - 1] + (values[i] - values[i - 1]) * f;
  }
  return values[count - 1];
}

float GuidanceRate(float t) {
  static constexpr float kKeys[] = {0.0f, 19.0f, 25.0f};
  static constexpr float kValues[] = {0.63662f, 1.27324f, 3.97887f};
  return Curve(kKeys, kValues, 3, t);
}

float GlowSize(float t) {
  static constexpr float kKeys[] = {0.0f, 1.0f, 20.0f, 22.0f};
  static constexpr float kValues[] = {0.0f, 1.0f, 1.0f, 2.0f};
  return Curve(kKeys, kValues, 4, t);
}

float ScrollerSpeed(float t) {
  static constexpr float kKeys[] = {0.0f, 1.0f, 20.0f, 22.0f};
  static constexpr float kValues[] = {0.0f, 5.0f, 5.0f, 10.0f};
  return Curve(kKeys, kValues, 4, t);
}

uint32_t GlowColour(uint32_t playerColour, bool destroying, float time, float guidance) {
  if (!destroying || !(time > 3.5f)) return 0;
  const float e = std::clamp((time - 3.5f) / 3.0f, 0.0f, 1.0f);
  // For guidance 0..1 the factor stays within 10..60. At time 5.0 with guidance 1, e is 0.5 and a
  // is 35, so a channel of 200 becomes 200 x 35 / 256 = 27.
  const auto a = static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int32_t>(10.0f + 50.0f * e * guidance)));
  uint32_t out = playerColour & 0xFF000000u;
  for (int32_t shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (playerColour >> shift) & 0xFFu;
    out |= ((c * a) / 256u) << shift;
  }
  return out;
}

Look LookOf(const CitadelHeart& heart, uint32_t playerColour, float guidance) {
  Look look;
  const bool dying = heart.destroying != 0;
  look.colour = heart.displayColour;
  look.glow = GlowColour(playerColour, dying, heart.destructionTime, guidance);
  look.blended = dying && (heart.displayColour >> 24) <= 240u;
  look.hidden = dying && heart.destructionTime > kHideTime;
  return look;
}

void AdvanceSpin(PostSpin* spin, float seconds) {
  constexpr float kTwoPi = 6.28318531f;
  // fmod keeps the sign of its first argument, so a negative remainder is moved up by one range to
  // land in the same interval as the others.
  const auto wrap = [](float v, float range) {
    v = std::fmod(v, range);
    return v < 0.0f ? v + range : v;
  };
  spin->angleA = wrap(spin->angleA + 0.1f * seconds, kTwoPi);
  spin->angleB = wrap(spin->angleB + 1.0f * seconds, kTwoPi);
  spin->phase = wrap(spin->phase + 0.5f * seconds, 1.0f);
  spin->spriteFrame = wrap(spin->spriteFrame + 10.0f * seconds, 16.0f);
}

uint32_t PostSpriteColour(uint32_t ambient, bool chosen) {
  // Dividing the sum of three channels by 6 halves their average: white ambient gives 765 / 6 =
  // 127, so the result fits the top byte.
  const uint32_t alpha = (((ambient >> 16) & 0xFFu) + ((ambient >> 8) & 0xFFu) + (ambient & 0xFFu)) / 6u;
  return alpha << 24 | (chosen ? 0xC18119u : 0xFFFFFFu);
}

bool PostShown(bool hasCreature, float buildProgress, bool creatureHasMode) {
  // The comparison with 1.0 is exact: a progress of 0.999 still shows no posts.
  return hasCreature && buildProgress == 1.0f && creatureHasMode;
}

bool LampsShown(bool hasEntrance, float buildProgress) { return hasEntrance && buildProgress > 0.07f; }

uint32_t SymbolAlpha(float guidance) {
  const float v = std::clamp(guidance, 0.0f, 1.0f);
  // The result runs from 55 at guidance 0 to 110 at 1, so the symbol stays translucent and never
  // fades out entirely.
  return static_cast<uint32_t>((v + 1.0f) * 55.0f);
}

}  // namespace CitadelHeartDisplay

namespace {

using namespace CitadelHeartDisplay;

// What is kept for one heart between frames. It has no destructor and copies as plain pointers,
// because the vector moves entries about; whoever drops an entry must call Release first, or its
// engine objects leak.
struct Extras {
  const CitadelHeart* heart = nullptr;  // compared, never followed
  uint32_t lastFrame = 0;
  TW3DObject* posts[kLeashPosts] = {};
  PostSpin spins[kLeashPosts];
  TW3DObject* lamps[2] = {};
  TW3DLantern* lampLights[2] = {};
  TW3DObject* symbol = nullptr;
  TW3DObject* glow = nullptr;

  // Each pointer is cleared after its release, so the entry can be used again and the parts are
  // made anew when next drawn.
  void Release() {
    for (TW3DObject*& o : posts) {
      if (o != nullptr) o->Release();
      o = nullptr;
    }
    for (int i = 0; i < 2; ++i) {
      if (lamps[i] != nullptr) lamps[i]->Release();
      lamps[i] = nullptr;
      TW3DLantern::Destroy(lampLights[i]);
      lampLights[i] = nullptr;
    }
    if (symbol != nullptr) symbol->Release();
    if (glow != nullptr) glow->Release();
    symbol = glow = nullptr;
  }
};

struct HeartLooks {
  std::vector<Extras> hearts;
  uint32_t frame = 0;
  // The three leash mesh instances (null until loaded; the pack's first
  // mesh when the file is not in the world).
  TW3DMesh* leashMeshes[kLeashPosts] = {};
  // Set before loading, so a missing leash file is tried once and not again on every frame.
  bool leashTried = false;
  // The post objects are released before the leash meshes that were set on them.
  ~HeartLooks() {
    for (Extras& e : hearts) e.Release();
    for (TW3DMesh*& m : leashMeshes) {
      if (m != nullptr) TW3DMesh::Release(m);
      m = nullptr;
    }
  }
};

const PerGame<HeartLooks> kLooks;

// A pack too short for n answers with mesh 0: with 400 meshes the lamp (398) is found, while the
// symbol (530) becomes mesh 0. An empty pack gives null.
TW3DMesh* PackMeshOr0(int32_t n) {
  const int32_t count = TW3DMesh::PackCount();
  if (count <= 0) return nullptr;
  return TW3DMesh::PackMesh(count > n ? n : 0);
}

// Numbers start at 1 here: the caller passes i + 1, and the number LeashMeshNumber answers is
// brought back to an array index by subtracting 1.
TW3DMesh* LeashMesh(int32_t n) {
  HeartLooks& looks = *kLooks;
  if (!looks.leashTried) {
    looks.leashTried = true;
    for (TW3DMesh*& m : looks.leashMeshes) m = TW3DMesh::Load(kLeashMeshFile, 0);
  }
  TW3DMesh* mesh = looks.leashMeshes[LeashMeshNumber(n) - 1];
  return mesh != nullptr ? mesh : PackMeshOr0(0);
}

// Null means nothing was made; the callers store that null and so try again on the next drawing.
TW3DObject* MakeObject(int type, TW3DMesh* mesh) {
  if (mesh == nullptr) return nullptr;
  TW3DObject* o = TW3DObject::Create(type);
  if (o != nullptr) o->SetMesh(mesh);
  return o;
}

// The reference points into the vector and is lost when an entry is added or erased, so use it
// within one heart's drawing and do not store it.
Extras& ExtrasOf(const CitadelHeart& heart) {
  std::vector<Extras>& hearts = kLooks->hearts;
  for (Extras& e : hearts)
    if (e.heart == &heart) return e;
  Extras e;
  e.heart = &heart;
  e.lastFrame = kLooks->frame;
  for (PostSpin& s : e.spins) {
    s.phase = RandomFloatRange(0.0f, 1.0f);
    s.angleA = RandomFloatRange(0.0f, 6.28318531f);
    s.angleB = RandomFloatRange(0.0f, 6.28318531f);
    s.spriteFrame = RandomFloatRange(0.0f, 15.0f);
  }
  // The copy shares no engine object with the local entry, because every object pointer is still
  // null at this point.
  hearts.push_back(e);
  return hearts.back();
}

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector out{0.0f, 0.0f, 0.0f};
  at.ToWorld(&out);
  return out;
}

// The posts of the modes the creature has: turned by their spin at their
// places; the chosen post of the local player's heart shown brighter.
void DrawPosts(CitadelHeart& heart, Extras& extras, float seconds) {
  if (heart.leash == nullptr) return;
  const int32_t player = heart.OwnerNumber();
  const bool hasCreature = CurrentGame().Creatures().HasCreature(player);
  for (int32_t i = 0; i < kLeashPosts; ++i) {
    LeashObj* post = heart.leash->posts[i];
    // Stand-in: the creature's table of leash modes is not built; a creature
    // has every mode.
    if (post == nullptr || !PostShown(hasCreature, heart.buildProgress, true)) continue;
    if (extras.posts[i] == nullptr) extras.posts[i] = MakeObject(0, LeashMesh(i + 1));
    TW3DObject* o = extras.posts[i];
    if (o == nullptr) continue;
    PostSpin& spin = extras.spins[i];
    // The spin moves only when the post is really drawn, so it pauses while the post is hidden.
    AdvanceSpin(&spin, seconds);
    const TW3DVector at = WorldOf(post->position);
    const bool chosen = post->IsShownSelected();
    const float scale = chosen ? 1.5f : 1.0f;
    o->SetPosAngleScale(at, {spin.angleA, spin.angleB, 0.0f}, scale);
    // Stand-in: the post's sprite (its textures are not in our world) is
    // not drawn; the object shows the sprite's tint.
    const uint32_t tint = PostSpriteColour(TW3DSky::State().ambientColour, chosen);
    // Only the tint's low 24 bits are used; the top byte is forced to 255, so the post is drawn
    // opaque whatever alpha PostSpriteColour worked out.
    TW3DObject::UpdateLighting(o, 0xFF000000u | (tint & 0xFFFFFFu), 0);
    o->Render();
  }
}

// The two lamps by the entrance, each with its pool of light.
void DrawLamps(CitadelHeart& heart, Extras& extras, TW3DObject* heartEngine) {
  if (!LampsShown(heart.entrance != nullptr, heart.buildProgress) || heartEngine == nullptr) return;
  const float* m = heartEngine->matrix.m;
  for (int32_t i = 0; i < 2; ++i) {
    if (extras.lamps[i] == nullptr) {
      extras.lamps[i] = MakeObject(0, PackMeshOr0(kLampMesh));
      if (extras.lamps[i] == nullptr) return;
      const float* p = kLampPoints[i];
      // Takes the lamp's point from the heart's frame to the world: m[0..2] and m[6..8] are the x
      // and z axes, m[9..11] the position. The y axis is left out because both points have y = 0.
      // With an unturned heart at (100, 5, 200) the first lamp stands at (91.15, 5, 189.66). This
      // runs only when the lamp is made, so a lamp does not follow a heart that moves later.
      const TW3DVector at{p[0] * m[0] + p[2] * m[6] + m[9], p[0] * m[1] + p[2] * m[7] + m[10],
                          p[0] * m[2] + p[2] * m[8] + m[11]};
      extras.lamps[i]->SetPosAngleScale(at, {0.0f, 0.0f, 0.0f}, 1.0f);
      extras.lampLights[i] = TW3DLantern::Create(at, 0);
    }
    TW3DObject::UpdateLighting(extras.lamps[i], 0xFFFFFFFFu, 0);
    extras.lamps[i]->Render();
  }
}

// The player's symbol over the heart, turned to the camera.
void DrawSymbol(CitadelHeart& heart, Extras& extras, float guidance) {
  if (heart.destroying != 0 && heart.destructionTime >= kHideTime) return;
  if (extras.symbol == nullptr) extras.symbol = MakeObject(0, PackMeshOr0(kSymbolMesh));
  if (extras.symbol == nullptr) return;
  TW3DVector at{0.0f, 0.0f, 0.0f};
  heart.GetWorldPosition(&at);
  const TW3DVector eye = TW3DCamera::Get().eye;
  // The extra quarter turn is added to the direction towards the eye: an eye straight along +x
  // gives 0 + pi / 2.
  const float angle = std::atan2(eye.z - at.z, eye.x - at.x) + 1.5707964f;
  extras.symbol->SetPosAngleScale(at, {angle, 0.0f, 0.0f}, 3.0f);
  const uint32_t colour = heart.OwnerNumber() >= 0 && heart.OwnerNumber() < 7
                              ? CurrentGame().World().PlayerColour(heart.OwnerNumber())
                              : 0xFFFFFFFFu;
  // The guidance alpha replaces the top byte of the player's colour.
  TW3DObject::UpdateLighting(extras.symbol, (colour & 0xFFFFFFu) | SymbolAlpha(guidance) << 24, 0);
  extras.symbol->Render();
}

// The glow of its death from 14 s, growing with the glow-size curve.
void DrawGlow(CitadelHeart& heart, Extras& extras, TW3DObject* heartEngine) {
  // Outside its time the glow is released, not just skipped, so a heart that is not dying holds no
  // glow object.
  if (heart.destroying == 0 || heart.destructionTime < 14.0f || heartEngine == nullptr) {
    if (extras.glow != nullptr) extras.glow->Release();
    extras.glow = nullptr;
    return;
  }
  if (extras.glow == nullptr) extras.glow = MakeObject(0, PackMeshOr0(kGlowMesh));
  if (extras.glow == nullptr) return;
  const float* m = heartEngine->matrix.m;
  // The scale is 0.3 at 14 s, 0.45 at 21 s (curve value 1.5) and 0.6 from 22 s on.
  extras.glow->SetPosAngleScale({m[9], m[10], m[11]}, {0.0f, 0.0f, 0.0f}, 0.3f * GlowSize(heart.destructionTime));
  TW3DObject::UpdateLighting(extras.glow, 0xFFFFFFFFu, 0);
  extras.glow->Render();
}

}  // namespace

namespace CitadelHeartDisplay {

void DrawExtras(CitadelHeart& heart, TW3DObject* heartEngine, int32_t frameMs, float guidance) {
  Extras& extras = ExtrasOf(heart);
  extras.lastFrame = kLooks->frame;
  // A negative frame time counts as zero, so the spins never run backwards.
  const float seconds = static_cast<float>(std::max(0, frameMs)) * 0.001f;
  // The glow comes before the hide test, so it goes on growing after the heart and its other parts
  // have vanished.
  DrawGlow(heart, extras, heartEngine);
  if (heart.destroying != 0 && heart.destructionTime > kHideTime) return;
  DrawPosts(heart, extras, seconds);
  DrawLamps(heart, extras, heartEngine);
  DrawSymbol(heart, extras, guidance);
}

void Prune() {
  // A heart not drawn for a second (gone, or out of view) gives its extras
  // back; it makes them again when it is drawn.
  constexpr uint32_t kKeptFrames = 30;
  HeartLooks& looks = *kLooks;
  ++looks.frame;
  // Walking from the back lets an entry be erased without shifting those still to be visited. An
  // entry stamped at frame 100 is kept while the counter reads 130 and released at 131; the
  // unsigned difference stays right when the counter wraps.
  for (size_t i = looks.hearts.size(); i-- > 0;) {
    if (looks.frame - looks.hearts[i].lastFrame <= kKeptFrames) continue;
    looks.hearts[i].Release();
    looks.hearts.erase(looks.hearts.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The leash meshes stay loaded here; they go with HeartLooks itself.
void ReleaseAll() {
  for (Extras& e : kLooks->hearts) e.Release();
  kLooks->hearts.clear();
}

int32_t HeartsWithExtras() { return static_cast<int32_t>(kLooks->hearts.size()); }

namespace {
// One source for the whole program, unlike the looks above, which are reached through PerGame.
TempleLookSource g_lookSource = nullptr;
}  // namespace

void SetTempleLookSource(TempleLookSource source) { g_lookSource = source; }

TempleLook TempleLookOf(int32_t player) {
  if (g_lookSource != nullptr) return g_lookSource(player);
  TempleLook look;
  // The mask keeps the index in 0..7 for any number: player 9 gets 1, and -1 gets 7.
  look.colourIndex = player & 7;
  return look;
}

TW3DObject* MakeExterior() {
  // Only where the world holds the temple's outside: the mesh it starts with.
  TW3DMesh* probe = TW3DMesh::Load(TW3DTempleExterior::kFirstMesh, 1);
  // The probe only asks whether the mesh can be had; its reference is given back before the
  // exterior is created.
  if (probe == nullptr) return nullptr;
  TW3DMesh::Release(probe);
  TW3DTempleExterior* exterior = TW3DTempleExterior::Create();
  // Every thing's display casts a shadow.
  if (exterior != nullptr) exterior->SetUserFlagD(true);
  return exterior;
}

void UpdateExterior(CitadelHeart& heart, TW3DObject* heartEngine) {
  // A heart drawn with some other engine object fails this cast and is left as it is.
  auto* exterior = dynamic_cast<TW3DTempleExterior*>(heartEngine);
  if (exterior == nullptr) return;
  const TempleLook look = TempleLookOf(heart.OwnerNumber());
  const float progress = heart.GetBuildProgress();
  exterior->SetAlignment(look.alignment);
  exterior->SetSize(look.size);
  // No mesh yet means Setup has not run. Alignment and size are set above, so the first build
  // already has them; progress goes in as an argument, hence the early return.
  if (exterior->GetMesh() == nullptr) {
    exterior->Setup(0, progress, look.colourIndex);
    return;
  }
  exterior->SetProgress(progress);
  if (exterior->NeedsUpdate()) exterior->Update();
}

}  // namespace CitadelHeartDisplay
