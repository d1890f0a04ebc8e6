/*
 * Animates and draws a pair of eyes built from five display objects: four lids and one eyeball
 * that is rendered for both sides. TW3DEyes::Create loads the meshes and textures; Draw then steps
 * the motion, places both eyes on a bone, lights them and renders. The wander target, minimum
 * closure and squint timer are file-wide, so each TW3DEyeMotion that steps both reads and moves
 * them. TW3DHeldPose works apart from the eyes, smoothing a yaw and timing a cross-fade.
 */
#include "tw3dlib/effects/held_eyes.h"

#include <cmath>
#include <cstring>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 6.28318531f;

const char* const kMeshes[2][kEyeParts] = {
    {"Data\\MISC\\Eyes\\r_paupe_up.t3d", "Data\\MISC\\Eyes\\r_paupe_down.t3d", "Data\\MISC\\Eyes\\l_paupe_up.t3d",
     "Data\\MISC\\Eyes\\l_paupe_down.t3d", "Data\\MISC\\Eyes\\eye_ball.t3d"},
    {"Data\\MISC\\Eyes\\r_paupe_up2.t3d", "Data\\MISC\\Eyes\\r_paupe_down2.t3d", "Data\\MISC\\Eyes\\l_paupe_up2.t3d",
     "Data\\MISC\\Eyes\\l_paupe_down2.t3d", "Data\\MISC\\Eyes\\eye_ball2.t3d"},
};
constexpr int32_t kIris[kEyeKinds] = {4, 3, 5};
// Per kind, the two eyes' directions as (yaw, pitch).
constexpr float kEyeAngles[kEyeKinds][2][2] = {
    {{0.0f, 0.0f}, {0.195f, 0.262f}},
    {{-0.15625f, -0.045f}, {0.34f, -0.253333f}},
    {{-0.28125f, -0.165f}, {0.705f, -0.333333f}},
};

// Shared by every held person's eyes.
float g_wanderTarget = 0.0f;
float g_minimumClosure = 0.0f;
int32_t g_squintTimer = 0;

constexpr int kEyeballPart = 4;
constexpr int kMisc0Material = 6;  // the object module's effect material of ".\data\Textures\misc0.raw"

TW3DMatrix TurnAbout(const TW3DVector& axis, float angle) {
  TW3DMatrix m;
  m.SetAxisAngle(axis, angle);
  return m;
}

// `turn` applied in the eye's own space, then the eye's matrix.
TW3DMatrix Turned(const TW3DMatrix& eye, const TW3DVector& axis, float angle) {
  // Starting from the turn and multiplying by the eye second keeps the pivot at the eye's own
  // origin; swapped, the part would swing about the outer space's origin.
  TW3DMatrix m = TurnAbout(axis, angle);
  m.PostMultiply(eye);
  return m;
}

// Multiplies the three low bytes by light / 256 and keeps the top byte: 200 at light 128 becomes
// 100. The cap stops a byte spilling into the next.
uint32_t Scaled(uint32_t colour, int32_t light) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = ((colour >> shift) & 0xFFu) * static_cast<uint32_t>(light) / 256u;
    out |= (c > 255u ? 255u : c) << shift;
  }
  return out;
}

void DrawPart(TW3DObject* part, const TW3DMatrix& m, uint32_t colour, uint32_t second) {
  if (part == nullptr) return;
  part->matrix = m;
  part->SetColours(colour, second);
  part->Render();
}

float Wrap(float a) {
  a = std::fmod(a, kTurn);
  return a < 0.0f ? a + kTurn : a;
}

}  // namespace

const char* EyePartMesh(int32_t kind, int32_t part) {
  if (kind < 0 || kind >= kEyeKinds || part < 0 || part >= kEyeParts) return nullptr;
  return kMeshes[kind == 2 ? 1 : 0][part];
}

int32_t EyeIrisColumn(int32_t kind) { return kind >= 0 && kind < kEyeKinds ? kIris[kind] : 0; }

// The cosine between the eye's fixed direction and the light moves the level from baseLevel
// towards 255. For kind 0, eye 0, light (0, 0, 1) and base 90, level is 255 and (165 * 255 >> 8) +
// 90 gives 254. An eye turned away, or a bad index, gets the base level.
int32_t EyeLight(int32_t kind, int32_t eye, float lightX, float lightY, float lightZ, int32_t baseLevel) {
  if (kind < 0 || kind >= kEyeKinds || eye < 0 || eye > 1) return baseLevel;
  const float yaw = kEyeAngles[kind][eye][0], pitch = kEyeAngles[kind][eye][1];
  const float dx = std::sin(yaw) * std::cos(pitch), dy = std::sin(pitch), dz = std::cos(yaw) * std::cos(pitch);
  const int32_t level = static_cast<int32_t>(255.0f * (dx * lightX + dy * lightY + dz * lightZ));
  return level >= 0 ? (((255 - baseLevel) * level) >> 8) + baseLevel : baseLevel;
}

void TW3DEyeMotion::ResetShared() {
  g_wanderTarget = 0.0f;
  g_minimumClosure = 0.0f;
  g_squintTimer = 0;
}

float TW3DEyeMotion::MinimumClosure() { return g_minimumClosure; }

void TW3DEyeMotion::Step(int32_t frameMs) {
  if (!blinking_) {
    nextBlink_ -= frameMs;
    if (nextBlink_ < 0) {
      blinking_ = true;
      blinkTime_ = 0;
      // Drawn as the blink starts but counted down only between blinks, so the 1 to 5 seconds run
      // from the end of this blink.
      nextBlink_ = static_cast<int32_t>(RandomFloatRange(1000.0f, 5000.0f));
    }
  } else {
    blinkTime_ += frameMs;
  }
  if (blinking_) {
    // Closing takes 50 ms, the hold lasts closedTime_ and opening takes 50 ms more. With
    // closedTime_ at 150, time 25 gives 0.5, times 50 to 199 give 1, 225 gives 0.5 and 250 gives
    // 0. The first blink has closedTime_ 0, so it has no hold.
    const int32_t t = blinkTime_, c = closedTime_;
    if (t < 50) {
      closure_ = static_cast<float>(t) * 0.02f;
    } else if (t < c + 50) {
      closure_ = 1.0f;
    } else if (t <= c + 100) {
      closure_ = 1.0f - static_cast<float>(t - c - 50) * 0.02f;
    } else {
      blinking_ = false;
      closedTime_ = static_cast<int32_t>(RandomFloatRange(100.0f, 200.0f));
      blinkTime_ = 0;
      closure_ = 0.0f;
    }
  }

  const float stride = static_cast<float>(frameMs) * 0.7f * 0.001f;
  // A 40 ms frame moves the eyes by 0.028 radians. Landing on a target within one stride prevents
  // overshoot, and the pair that arrives picks the next target for all pairs.
  if (std::fabs(g_wanderTarget - turn_) <= stride) {
    turn_ = g_wanderTarget;
    g_wanderTarget = RandomFloatRange(-0.25f, 0.25f);
  } else {
    turn_ += g_wanderTarget > turn_ ? stride : -stride;
  }

  // Each Step adds its frame time to the shared timer: at 40 ms a frame, one pair redraws the
  // minimum after 8 frames, two pairs after 4.
  g_squintTimer += frameMs;
  if (g_squintTimer >= 300) {
    g_squintTimer = 0;
    g_minimumClosure = RandomFloatRange(0.0f, 0.3f);
  }
  // Nothing lowers closure_ between blinks: if the minimum falls from 0.25 to 0.1, the lids stay
  // at 0.25 until the next blink restarts them from 0.
  if (closure_ < g_minimumClosure) closure_ = g_minimumClosure;
}

float TW3DHeldPose::Turn(float objectYaw, int32_t frameMs) {
  const float target = Wrap(objectYaw);
  const float shown = Wrap(shownYaw_);
  if (target == shown || keepYaw_) {
    shownYaw_ = target;
    return shownYaw_;
  }
  float d = target - shown;
  // Picks the shorter way round. From 6.2 to 0.1 the difference is -6.1, which becomes about
  // 0.183, so the yaw moves forward past a full turn and is wrapped on the next call.
  if (d > kPi) d -= kTurn;
  if (d < -kPi) d += kTurn;
  const float step = static_cast<float>(frameMs) * 0.001f * kHeldTurnRate;
  shownYaw_ = std::fabs(d) <= step ? target : shown + (d > 0.0f ? step : -step);
  return shownYaw_;
}

void TW3DHeldPose::Animate(TW3DAnim* current, int32_t currentTime, int32_t frameMs) {
  if (previous_ == nullptr) {
    previous_ = current;
    previousTime_ = currentTime;
  }
  if (current != previous_) {
    // The outgoing animation is frozen at the time it was last shown. A change during a fade
    // starts a new fade from the animation that was coming in.
    fading_ = previous_;
    fadingTime_ = previousTime_;
    blendTimer_ = kHeldBlendMs;
    blendWeight_ = 1.0f;
    previous_ = current;
  } else {
    blendTimer_ -= frameMs;
    // When the timer runs past zero the weight keeps its last value, so BlendWeight has meaning
    // only while BlendTimer is non-zero.
    if (blendTimer_ < 0)
      blendTimer_ = 0;
    else
      blendWeight_ = static_cast<float>(blendTimer_) / static_cast<float>(kHeldBlendMs);
  }
  previousTime_ = currentTime;
}

TW3DEyePlaces TW3DEyePlaces::Read(const uint8_t* block) {
  TW3DEyePlaces places;
  if (block == nullptr) return places;
  uint32_t size = 0;
  std::memcpy(&size, block, 4);
  if (size < 32) return places;
  std::memcpy(&places.bone, block + 4, 4);
  std::memcpy(places.right, block + 8, 12);
  std::memcpy(places.left, block + 20, 12);
  return places;
}


// The entries of parts_ are overwritten without being released, so Release must precede another
// Create.
bool TW3DEyes::Create(const uint8_t* ownerValue, TW3DAnimatedObject* held, int32_t kind) {
  if (kind < 0 || kind >= kEyeKinds) return false;
  kind_ = kind;
  places_ = TW3DEyePlaces::Read(ownerValue);
  motion_ = TW3DEyeMotion{};
  held_ = held;
  const TW3DMesh* heldMesh = held != nullptr ? held->GetMesh() : nullptr;
  TW3DTexture* skin = heldMesh != nullptr && heldMesh->textureCount > 0 ? heldMesh->textures[0] : nullptr;
  for (int32_t i = 0; i < kEyeParts; ++i) {
    TW3DObject* part = TW3DObject::Create(0);
    parts_[i] = part;
    if (part == nullptr) continue;
    part->SetFades(false);
    TW3DMesh* mesh = TW3DMesh::Load(EyePartMesh(kind, i), 0);
    part->SetMesh(mesh);
    if (mesh != nullptr) TW3DMesh::Release(mesh);  // the object holds its own reference
    part->SetHidden(false);
    TW3DPrimitive* first = mesh != nullptr && mesh->partCount > 0 && mesh->parts[0]->primitiveCount > 0
                               ? mesh->parts[0]->primitives[0]
                               : nullptr;
    if (i == kEyeballPart) {
      const TW3DMaterial* misc = TW3DObject::EffectMaterial(kMisc0Material);
      if (first != nullptr && misc != nullptr) first->material.texture = misc->texture;
      part->SetTextureOffset(static_cast<float>(EyeIrisColumn(kind)) * 0.125f, 0.75f);
    } else {
      if (first != nullptr && skin != nullptr) first->material.texture = skin;
      part->SetTextureOffset(0.0f, 0.0f);
      // The lids show a quarter of the skin texture at twice the scale.
      for (int32_t p = 0; mesh != nullptr && p < mesh->partCount; ++p)
        for (int32_t k = 0; k < mesh->parts[p]->primitiveCount; ++k) {
          TW3DPrimitive* prim = mesh->parts[p]->primitives[k];
          for (int32_t v = 0; v < prim->vertexCount; ++v) {
            prim->vertices[v].u *= 2.0f;
            prim->vertices[v].v *= 2.0f;
          }
        }
    }
    part->SetLit(false);
  }
  return true;
}

void TW3DEyes::Release() {
  for (TW3DObject*& part : parts_) {
    if (part == nullptr) continue;
    part->SetMesh(nullptr);
    part->Release();
    part = nullptr;
  }
  held_ = nullptr;
  kind_ = -1;
}

// Sets only the matrices, so the lids' colours must already be in place. A closure of 0.5 turns
// the upper lid by 0.235 and the lower by -0.175.
void TW3DEyes::DrawLids(int32_t eye, const TW3DMatrix& matrix) {
  const TW3DVector across{1.0f, 0.0f, 0.0f};
  TW3DObject* upper = parts_[eye == 0 ? 0 : 2];
  TW3DObject* lower = parts_[eye == 0 ? 1 : 3];
  if (upper != nullptr) {
    upper->matrix = Turned(matrix, across, motion_.UpperLidTurn());
    upper->Render();
  }
  if (lower != nullptr) {
    lower->matrix = Turned(matrix, across, motion_.LowerLidTurn());
    lower->Render();
  }
}

void TW3DEyes::Draw(int32_t frameMs, const TW3DMatrix* bones, int32_t boneCount) {
  if (kind_ < 0 || held_ == nullptr) return;
  motion_.Step(frameMs);

  // Each eye on the carrying bone, turned to face out of the head.
  const TW3DVector up{0.0f, 1.0f, 0.0f};
  TW3DMatrix head = held_->matrix;
  if (bones != nullptr && places_.bone >= 0 && places_.bone < boneCount) head = bones[places_.bone];
  const float* at[2] = {places_.right, places_.left};
  // The scene light's direction, normalised; like every lit draw of the
  // engine it points from the lit surface toward the light, so an eye facing
  // the light is brightest. It is compared with the eyes' fixed directions,
  // not with where each eye is.
  TW3DVector light = TW3DCamera::Get().lightDirection;
  const float length = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
  light = length > 0.0f ? TW3DVector{light.x / length, light.y / length, light.z / length} : TW3DVector{0, 0, 0};
  for (int32_t e = 0; e < 2; ++e) {
    TW3DMatrix m = TurnAbout(up, kPi);
    // Elements 9 to 11 hold the translation, set before the multiplication so that the head's
    // matrix carries the eye's place along.
    m.m[9] = at[e][0];
    m.m[10] = at[e][1];
    m.m[11] = at[e][2];
    m.PostMultiply(head);
    eyeMatrix_[e] = m;
    // The engine's base light: 90, or 210 while a brighter draw runs.
    light_[e] = EyeLight(kind_, e, light.x, light.y, light.z, TW3DDrawState::Get().ambient);
  }

  const uint32_t second = held_->specular;
  const uint32_t rightColour = Scaled(held_->colour, light_[0]);
  const uint32_t leftColour = Scaled(held_->colour, light_[1]);
  for (int32_t i = 0; i < 2; ++i)
    if (parts_[i] != nullptr) parts_[i]->SetColours(rightColour, second);
  // The same eyeball object is rendered again below for the left eye, so its matrix and colours
  // are set anew each time.
  DrawPart(parts_[kEyeballPart], Turned(eyeMatrix_[0], up, motion_.Turn()), rightColour, second);
  DrawLids(0, eyeMatrix_[0]);
  for (int32_t i = 2; i < 4; ++i)
    if (parts_[i] != nullptr) parts_[i]->SetColours(leftColour, second);
  DrawPart(parts_[kEyeballPart], Turned(eyeMatrix_[1], up, motion_.Turn()), leftColour, second);
  DrawLids(1, eyeMatrix_[1]);
}
