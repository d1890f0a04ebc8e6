/*
 * Keeps the world's short-lived effects in one linked list per type and ages and draws them by
 * frame time. Each Create pushes a record at the head, and each UpdateAll runs a step over its
 * list through Age, which deletes a record once the step returns false. Building dots differ: they
 * share one timer and a reusable sprite array. Meshes are drawn through callbacks set from
 * outside, while sprites use materials that OpenTextures must have made first. ClearAll empties
 * the effects but leaves textures, callbacks and the caption font in place.
 */
#include "tw3dlib/effects/world_effects.h"

#include <cmath>
#include <cstring>
#include <new>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/intro_comet.h"
#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace WorldEffects {
namespace {

MeshDrawer g_drawer = nullptr;
AnimatedDrawer g_animated = nullptr;
FadingMesh* g_fading = nullptr;
DroppedPiece* g_pieces = nullptr;
RisingCaption* g_captions = nullptr;
VillagerSpirit* g_spirits = nullptr;
int32_t g_fadingMesh = -1;  // the first fading mesh's
int32_t g_dotsTimer = 0;
TW3DVector g_dotsRight{1.0f, 0.0f, 0.0f};
TW3DSprite* g_dots = nullptr;
int32_t g_dotCount = 0;
TW3DMaterial* g_dotMaterial = nullptr;
int32_t g_lastCaptionTurn = -1000000;
const TW3DFontHandle* g_captionFont = nullptr;
ScriptFlash* g_flashes = nullptr;
TW3DTexture* g_dotTexture = nullptr;
TW3DTexture* g_spriteTexture = nullptr;
TW3DMaterial* g_spriteMaterial = nullptr;
TW3DTexture* g_percentTexture = nullptr;
TW3DMaterial* g_percentMaterial = nullptr;
int32_t g_flashFadeStart = 500, g_flashEnd = 1000;

// Without a drawer the mesh is skipped, but the records still age and expire.
void Draw(int32_t mesh, const TW3DVector& at, float yaw, float scale, int alpha, bool lit) {
  if (g_drawer != nullptr) g_drawer(mesh, at, yaw, scale, alpha, lit);
}

// Ages a list: `step` returns false for a spent record, which is deleted.
template <typename T, typename Step>
void Age(T*& head, Step step) {
  // at points to the link that leads to the current record, so deleting the head or a later record
  // is the same operation. It advances only past records that are kept.
  for (T** at = &head; *at != nullptr;) {
    T* r = *at;
    if (!step(r)) {
      *at = r->next;
      delete r;
    } else {
      at = &r->next;
    }
  }
}

template <typename T>
void Clear(T*& head) {
  Age(head, [](T*) { return false; });
}

}  // namespace

void SetMeshDrawer(MeshDrawer drawer) { g_drawer = drawer; }
void SetAnimatedDrawer(AnimatedDrawer drawer) { g_animated = drawer; }

void ClearAll() {
  FadingMesh::ClearAll();
  DroppedPiece::Release();
  RisingCaption::Release();
  VillagerSpirit::Release();
  ScriptFlash::Release();
  IntroComet::Release();
  BuildingStatusDots::Release();
  g_dotsTimer = 0;
}

// Closing first makes a repeated call release the earlier textures and materials instead of losing
// them.
void OpenTextures() {
  CloseTextures();
  const uint32_t alphaFormat = 0;
  const uint32_t kind = TW3DTexture::kFile | TW3DTexture::kAlphaFile;
  g_dotTexture = TW3DTexture::Create("data\\textures\\dot.raw", kind, 0, &alphaFormat);
  g_spriteTexture = TW3DTexture::Create("data\\textures\\sprite.raw", kind, 0, &alphaFormat);
  g_spriteMaterial = TW3DMaterial::Create(13, g_spriteTexture);
  g_percentTexture = TW3DTexture::Create("data\\textures\\percent.raw", kind, 0, &alphaFormat);
  g_percentMaterial = TW3DMaterial::Create(13, g_percentTexture);
}

void CloseTextures() {
  // The dots' material points at the dot texture, so it has to go before that texture does. The
  // next Draw of the dots then makes a new one on whatever texture is open.
  BuildingStatusDots::Release();
  // Textures are detached before the materials are freed, which leaves the second loop as the one
  // place that releases them.
  for (TW3DMaterial** m : {&g_spriteMaterial, &g_percentMaterial}) {
    if (*m == nullptr) continue;
    (*m)->texture = nullptr;  // released below
    TW3DMaterial::Free(*m);
    *m = nullptr;
  }
  for (TW3DTexture** t : {&g_dotTexture, &g_spriteTexture, &g_percentTexture}) {
    if (*t != nullptr) TW3DTexture::Release(*t);
    *t = nullptr;
  }
}

TW3DMaterial* CommonSpriteMaterial() { return g_spriteMaterial; }
TW3DTexture* DotTexture() { return g_dotTexture; }
TW3DMaterial* PercentMaterial() { return g_percentMaterial; }

FadingMesh* FadingMesh::Create(const TW3DVector& at, float yaw, float scale, int32_t mesh) {
  // The first call fixes the mesh for all later ones: after Create with mesh 7, a call with 9
  // still shows 7. A negative first value becomes 0.
  if (g_fadingMesh < 0) g_fadingMesh = mesh < 0 ? 0 : mesh;
  auto* r = new (std::nothrow) FadingMesh;
  if (r == nullptr) return nullptr;
  r->mesh = g_fadingMesh;
  r->position = at;
  r->yaw = yaw;
  r->scale = scale;
  r->next = g_fading;
  g_fading = r;
  TW3DEffect::CreateSparkle(at, 1, 1.0f, 0xFFFFFFFFu);
  return r;
}

void FadingMesh::UpdateAll(int32_t frameMs) {
  Age(g_fading, [&](FadingMesh* r) {
    // The fade covers the last second: 500 ms left gives alpha 127. It is worked out before the
    // frame time is taken off, so it reflects the life at the start of this step.
    if (r->life <= 1000) r->alpha = static_cast<int>(static_cast<float>(r->life) * 0.255f);
    r->life -= frameMs;
    if (r->life <= 0) return false;
    Draw(r->mesh, r->position, r->yaw, r->scale, r->alpha, true);
    return true;
  });
}

FadingMesh* FadingMesh::Head() { return g_fading; }

void FadingMesh::Release(FadingMesh* record) {
  Age(g_fading, [&](FadingMesh* r) { return r != record; });
}

void FadingMesh::ClearAll() { Clear(g_fading); }

DroppedPiece* DroppedPiece::Create(const TW3DVector& at, float yaw, float scale, float restHeight,
                                   uint32_t displayFlags) {
  auto* r = new (std::nothrow) DroppedPiece;
  if (r == nullptr) return nullptr;
  r->displayFlags = displayFlags;
  r->position = at;
  r->yaw = yaw;
  r->scale = scale;
  r->start = at.y;
  r->rest = restHeight;
  r->next = g_pieces;
  g_pieces = r;
  return r;
}

DroppedPiece* DroppedPiece::FromTree(const TW3DVector& at, float yaw, float treeScale, float treeHalfX, float pieceHalfX,
                                     float pieceHalfZ, float ground, uint32_t treeDisplayFlags) {
  // With treeScale 1, treeHalfX 10 and piece halves 2 and 3, the scale is 1.5 and the piece rests
  // 3 x 1.5 x 0.1 = 0.45 above the ground.
  const float scale = treeScale * treeHalfX * 0.15f;
  const float larger = pieceHalfX > pieceHalfZ ? pieceHalfX : pieceHalfZ;
  return Create(at, yaw, scale, ground + larger * scale * 0.1f, treeDisplayFlags);
}

void DroppedPiece::Draw() const {
  const bool override = (displayFlags & kOverrideFlag) != 0;
  int& on = TW3DRender::AlphaRefOverride();
  int& value = TW3DRender::AlphaRefOverrideValue();
  // The override is state shared by the renderer, so the earlier values are saved and put back;
  // otherwise the reference of 10 would carry over to later draws.
  const int wasOn = on, wasValue = value;
  if (override) on = 1, value = 10;
  WorldEffects::Draw(kMesh, position, yaw, scale, alpha, true);
  if (override) on = wasOn, value = wasValue;
}

bool DroppedPiece::Update(int32_t frameMs) {
  time += static_cast<float>(frameMs) * 0.001f;
  // Height is computed from the start and the total time, not added up frame by frame, so the fall
  // is the same at any frame rate: 5 units after half a second. Once at rest the piece no longer
  // meets this test.
  if (position.y > rest) position.y = start - 20.0f * time * time;
  if (position.y <= rest) position.y = rest;
  // Alpha runs from 255 at 18 seconds to 0 at 20, with 127 at 19. Past 20 it would turn negative,
  // but UpdateAll deletes the record before it is drawn again.
  if (time > 18.0f) alpha = static_cast<int>((1.0f - (time - 18.0f) * 0.5f) * 255.0f);
  return time <= 20.0f;
}

void DroppedPiece::UpdateAll(int32_t frameMs) {
  Age(g_pieces, [&](DroppedPiece* r) {
    r->Draw();
    return r->Update(frameMs);
  });
}

DroppedPiece* DroppedPiece::Head() { return g_pieces; }
void DroppedPiece::Release() { Clear(g_pieces); }

// The timer counts down through fade-in (8000 to 7000), full size and fade-out (below 1000).
// Asking again at full size restarts the hold at 7000. During fade-out the timer is mirrored so
// the dots grow back without a jump: 400 becomes 7600, and both give alpha 102. During fade-in
// nothing changes.
void BuildingStatusDots::Show() {
  if (g_dotsTimer == 0)
    g_dotsTimer = 8000;
  else if (g_dotsTimer <= 7000)
    g_dotsTimer = g_dotsTimer >= 1000 ? 7000 : 8000 - g_dotsTimer;
}

// The camera's right axis is stored here for DotPoint, so rows turn with the camera only as often
// as this runs.
void BuildingStatusDots::Tick(int32_t frameMs) {
  g_dotsTimer -= frameMs;
  if (g_dotsTimer < 0) g_dotsTimer = 0;
  const TW3DMatrix& toWorld = TW3DCamera::Get().cameraToWorld;
  g_dotsRight = TW3DVector{toWorld.m[0], toWorld.m[1], toWorld.m[2]};
}

const TW3DVector& BuildingStatusDots::RowDirection() { return g_dotsRight; }

TW3DVector BuildingStatusDots::DotPoint(const TW3DVector& at, int j, int n) {
  const float t = static_cast<float>(j) / 1.3f - static_cast<float>(n) / 2.0f;
  return {at.x + g_dotsRight.x * t, at.y + g_dotsRight.y * t, at.z + g_dotsRight.z * t};
}

TW3DVector BuildingStatusDots::AboveBuilding(const TW3DVector& position, float meshHeight) {
  return {position.x, meshHeight * 2.0f + position.y + 1.5f, position.z};
}

// A negative k asks for a single dot of fixed size and colour exactly at the given point, shown
// even when the timer is 0. Otherwise n dots are drawn in a row and the first k get the brighter
// colour. The result is the number drawn.
int BuildingStatusDots::Draw(const TW3DVector& at, int n, int k) {
  if (k < 0) n = 1;
  if (n <= 0 || (g_dotsTimer == 0 && k >= 0)) return 0;
  if (n > g_dotCount) {
    // The larger array is allocated before the old one is freed, so on failure the existing dots
    // stay usable.
    TW3DSprite* grown = TW3DSprite::AllocArray(n, 1);
    if (grown == nullptr) return 0;
    TW3DSprite::FreeArray(g_dots);
    g_dots = grown;
    g_dotCount = n;
  }
  if (g_dotMaterial == nullptr) {
    // The dots' one material, made once on the dot texture: faded alpha
    // test, alpha reference 5.
    g_dotMaterial = TW3DMaterial::Create(15, g_dotTexture);
    if (g_dotMaterial != nullptr) {
      g_dotMaterial->flags |= 0x02;
      g_dotMaterial->alphaRef = 5;
    }
  }
  const float size = DotSize(k);
  for (int j = 0; j < n; ++j) {
    TW3DSprite& s = g_dots[j];
    s.material = g_dotMaterial;
    s.flags = ((s.flags | 0x39u) & ~0x06u) | TW3DSprite::kApplyMaterial;
    s.size = size;
    s.colour = DotColour(j, k);
    s.position = k < 0 ? at : DotPoint(at, j, n);
    TW3DSprite::Draw(&s);
  }
  return n;
}

void BuildingStatusDots::Release() {
  TW3DSprite::FreeArray(g_dots);
  g_dots = nullptr;
  g_dotCount = 0;
  if (g_dotMaterial != nullptr) {
    g_dotMaterial->texture = nullptr;  // the module's dot texture
    TW3DMaterial::Free(g_dotMaterial);
  }
  g_dotMaterial = nullptr;
}

int32_t BuildingStatusDots::Timer() { return g_dotsTimer; }
void BuildingStatusDots::SetTimer(int32_t ms) { g_dotsTimer = ms; }

int BuildingStatusDots::Alpha() {
  if (g_dotsTimer < 1001) return static_cast<int>(static_cast<float>(g_dotsTimer) * 0.255f);
  if (g_dotsTimer <= 7000) return 255;
  return 255 - static_cast<int>(static_cast<float>(g_dotsTimer - 7000) * 0.255f);
}

uint32_t BuildingStatusDots::DotColour(int j, int k) {
  if (k < 0) return 0xFF4995A9u;
  return j < k ? 0xFFF8D235u : 0xFF5C822Fu;
}

// Dots appear and vanish by changing size, not opacity: alpha 102 gives 0.4 / 1.3, about 0.31,
// against 0.77 at full. The floor keeps the size above zero.
float BuildingStatusDots::DotSize(int k) {
  if (k < 0) return 1.0f / 1.3f;
  const float s = (static_cast<float>(Alpha()) / 255.0f) / 1.3f;
  return s < 0.0001f ? 0.0001f : s;
}

RisingCaption* RisingCaption::Create(const TW3DVector& at, float size, uint32_t colour, const std::u16string& text,
                                     int32_t gameTurn) {
  // Captions from all callers share this limit of one per 100 turns, so null can mean too soon as
  // well as out of memory. A turn lower than the last one is refused too, which is why Release
  // sets the stored turn far back.
  if (gameTurn - g_lastCaptionTurn < 100) return nullptr;
  auto* r = new (std::nothrow) RisingCaption;
  if (r == nullptr) return nullptr;
  g_lastCaptionTurn = gameTurn;
  r->position = at;
  r->size = size;
  r->currentSize = size;
  r->colour = colour;
  r->text = text.substr(0, 63);
  r->next = g_captions;
  g_captions = r;
  return r;
}

// A caption lives 6 seconds, rising 3 times its base size each second and growing to nearly
// double. The icon, the mesh and the text are placed from the updated position and size, so those
// must be computed first.
void RisingCaption::UpdateAll(int32_t frameMs) {
  Age(g_captions, [&](RisingCaption* r) {
    r->elapsed += frameMs;
    if (r->elapsed >= 6000) return false;
    r->position.y += static_cast<float>(frameMs) * 0.003f * r->size;
    r->currentSize = r->size * (1.0f + static_cast<float>(r->elapsed) / 6000.0f);
    // Opacity falls over the last 3.5 seconds: at 4250 ms half is left, 127 when alphaFactor is 1.
    r->alpha =
        r->elapsed >= 2500
            ? static_cast<int>((1.0f - static_cast<float>(r->elapsed - 2500) / 3500.0f) * 255.0f * r->alphaFactor)
            : 255;
    // The percent sign: the whole of its texture.
    TW3DSprite sprite;
    sprite.Init();
    sprite.material = g_percentMaterial;
    sprite.flags = TW3DSprite::kApplyMaterial;
    sprite.columns = 1;
    sprite.position = r->position;
    sprite.size = r->currentSize;
    sprite.colour = r->SpriteColour();
    TW3DSprite::Draw(&sprite);
    Draw(kSharedMesh, r->MeshPoint(), 0.0f, r->currentSize / 3.0f, r->MeshAlpha(), false);
    int32_t x = 0, y = 0;
    if (!r->text.empty() && g_captionFont != nullptr && TW3DCamera::ProjectPoint(r->TextPoint(), &x, &y) == 2) {
      const int count = static_cast<int>(r->text.size());
      const float width = TW3DFont::GetTextWidth(g_captionFont, r->text.c_str(), count, 15.0f);
      const float left = static_cast<float>(x) - width * 0.5f, top = static_cast<float>(y) - 7.5f;
      // The shadow is black with the text's own alpha, and it is drawn first so that the text
      // covers it.
      const uint32_t shadow = r->colour & 0xFF000000u;
      TW3DFont::DrawText(g_captionFont, r->text.c_str(), count, left + 1.0f, top + 1.0f, 1.0f, 15.0f, &shadow, 0,
                         nullptr, -1e9f, 1e9f);
      TW3DFont::DrawText(g_captionFont, r->text.c_str(), count, left, top, 1.0f, 15.0f, &r->colour, 0, nullptr, -1e9f,
                         1e9f);
    }
    return true;
  });
}

RisingCaption* RisingCaption::Head() { return g_captions; }

void RisingCaption::Release() {
  Clear(g_captions);
  g_lastCaptionTurn = -1000000;
}

TW3DVector RisingCaption::TextPoint() const { return {position.x, position.y + 1.5f * currentSize, position.z}; }

TW3DVector RisingCaption::MeshPoint() const { return {position.x, position.y - 0.8667f * currentSize, position.z}; }

// Taking the absolute value makes the mesh pulse twice a second: 255 at 0 ms, about 0 at 250 and
// 255 again at 500.
int RisingCaption::MeshAlpha() const {
  return static_cast<int>(std::fabs(std::cos(static_cast<float>(elapsed) * 6.2831855f / 1000.0f)) * 255.0f);
}

void RisingCaption::SetFont(const TW3DFontHandle* font) { g_captionFont = font; }

// Both times are shared by all flashes, so a change also affects those already running.
void ScriptFlash::SetScene(int32_t fadeStartMs, int32_t endMs) {
  g_flashFadeStart = fadeStartMs;
  g_flashEnd = endMs;
}

ScriptFlash* ScriptFlash::Create() {
  auto* r = new (std::nothrow) ScriptFlash;
  if (r == nullptr) return nullptr;
  r->turn[0] = RandomFloatRange(0.0f, 15.0f);
  r->turn[1] = RandomFloatRange(0.0f, 15.0f);
  r->next = g_flashes;
  g_flashes = r;
  return r;
}

// Each flash is placed again every frame at one unit beyond the near distance, so it stays in
// front of the view as the eye moves. Null arguments fall back to the camera's own eye and
// direction.
void ScriptFlash::UpdateAll(int32_t frameMs, const TW3DVector* viewEye, const TW3DVector* viewForward) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DVector eye = viewEye != nullptr ? *viewEye : cam.eye;
  const TW3DVector forward = viewForward != nullptr ? *viewForward : cam.forward;
  const float ahead = cam.nearDistance + 1.0f;
  Age(g_flashes, [&](ScriptFlash* r) {
    r->position = {eye.x + forward.x * ahead, eye.y + forward.y * ahead, eye.z + forward.z * ahead};
    r->elapsed += frameMs;
    if (r->elapsed >= g_flashEnd) return false;
    r->alpha = 255;
    // Integer arithmetic: with a fade from 500 to 1000, 750 ms gives 255 - 63750 / 500 = 128.
    if (r->elapsed > g_flashFadeStart && g_flashEnd > g_flashFadeStart)
      r->alpha = 255 - 255 * (r->elapsed - g_flashFadeStart) / (g_flashEnd - g_flashFadeStart);
    for (float spin : r->turn) {
      TW3DSprite s;
      s.Init();
      s.material = g_spriteMaterial;
      s.flags |= TW3DSprite::kApplyMaterial;
      s.position = r->position;
      s.angle = spin;
      s.colour = static_cast<uint32_t>(r->alpha) << 24 | 0xFFFFFFu;
      TW3DSprite::Draw(&s);
    }
    return true;
  });
}

ScriptFlash* ScriptFlash::Head() { return g_flashes; }
void ScriptFlash::Release() { Clear(g_flashes); }

// A null or different name picks otherPair. With forceFirst no random number is drawn; without it
// each of the two is about equally likely.
int32_t VillagerSpirit::ChooseAnimation(const char* deathAnimation, bool forceFirst, const int32_t deadPair[2],
                                        const int32_t otherPair[2]) {
  const bool dead = deathAnimation != nullptr && std::strcmp(deathAnimation, "M_P_DEAD1") == 0;
  const int32_t* pair = dead ? deadPair : otherPair;
  if (forceFirst) return pair[0];
  return RandomFloatRange(0.0f, 1.0f) < 0.5f ? pair[0] : pair[1];
}

VillagerSpirit* VillagerSpirit::Create(int32_t mesh, const TW3DVector& at, float yaw, float scale,
                                       int32_t animationLength, int32_t animation) {
  auto* r = new (std::nothrow) VillagerSpirit;
  if (r == nullptr) return nullptr;
  r->mesh = mesh;
  r->animation = animation;
  r->position = at;
  r->yaw = yaw;
  r->scale = scale;
  r->length = animationLength;
  r->next = g_spirits;
  g_spirits = r;
  return r;
}

void VillagerSpirit::UpdateAll(int32_t frameMs) {
  Age(g_spirits, [&](VillagerSpirit* r) {
    r->elapsed += frameMs;
    // The spirit goes 110 ms before its animation ends, so a length of 110 or less is dropped on
    // the first step that adds time.
    if (r->elapsed + 110 > r->length) return false;
    const int32_t fadeFrom = r->length - 500;
    // Opacity peaks at 105 and falls over the last 500 ms, but removal comes before it reaches 0:
    // with length 3000 it is 52 at 2750 and 23 at 2890.
    r->alpha = r->elapsed > fadeFrom
                   ? static_cast<int>((1.0f - static_cast<float>(r->elapsed - fadeFrom) * 0.002f) * 105.0f)
                   : 105;
    // The animation runs with the spirit's time.
    if (r->animation >= 0 && g_animated != nullptr)
      g_animated(r->mesh, r->animation, r->elapsed, r->position, r->yaw, r->scale, r->alpha);
    else
      Draw(r->mesh, r->position, r->yaw, r->scale, r->alpha, false);
    return true;
  });
}

VillagerSpirit* VillagerSpirit::Head() { return g_spirits; }
void VillagerSpirit::Release() { Clear(g_spirits); }

}  // namespace WorldEffects
