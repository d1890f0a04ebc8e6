/*
 * Plays the scripted intro effects as a small state machine held in g. IntroSpecialControl starts
 * and steers an effect by number, and HandIntroUpdate carries it on with the frame's milliseconds.
 * The flying light leads on to the rising hand, while the gesturing hand has its own command and
 * goes back to idle when its animation comes round. Loading, drawing and camera requests go
 * through g_calls, which can be swapped. The boat is started and ended here but keeps its own
 * clock outside this state.
 */
#include "game/boot/introspecials.h"

#include "game/boot/introboat.h"
#include "game/world/display/splashes.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/effects/intro_comet.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace {

IntroSpecialCalls g_engineCalls;
IntroSpecialCalls* g_calls = &g_engineCalls;

// The hand, its mesh and its animation are owned here; the animation can be replaced while the
// other two stay.
struct IntroState {
  int32_t state = IntroSpecial::kIdle;
  TW3DObject* hand = nullptr;
  TW3DMesh* handMesh = nullptr;
  TW3DAnim* handAnim = nullptr;
  int32_t handRunning = 0;
  int32_t handFinished = 0;
  int32_t delay = 0;
  int32_t cameraLock = 0;
};
IntroState g;

TW3DVector HandAngle() { return {IntroSpecial::kHandHeading, 0.0f, 0.0f}; }

void FreeHandAnim() {
  if (g.handAnim != nullptr) g_calls->FreeAnim(g.handAnim);
  g.handAnim = nullptr;
  // The hand must not keep a pointer to the animation just freed.
  if (g.hand != nullptr) g.hand->SetAnimation(nullptr);
}

void FreeHand() {
  FreeHandAnim();
  if (g.hand != nullptr) g.hand->Release();
  g.hand = nullptr;
  if (g.handMesh != nullptr) g_calls->FreeMesh(g.handMesh);
  g.handMesh = nullptr;
}

// The hand object with the hand mesh, made once.
void MakeHand() {
  if (g.hand != nullptr) return;
  g.hand = TW3DObject::Create(2);
  if (g.handMesh == nullptr) g.handMesh = g_calls->LoadMesh("Data\\MISC\\hand_intro.t3d");
  if (g.hand != nullptr) g.hand->SetMesh(g.handMesh);
}

void SetHandAnim(const char* path) {
  FreeHandAnim();
  g.handAnim = g_calls->LoadAnim(path);
  if (g.hand != nullptr) {
    g.hand->SetAnimation(g.handAnim);
    g.hand->SetFrame(0);
  }
}

// The light's frame: true while it lives (freed once it has finished).
bool StepLight(int32_t frameMs) {
  IntroComet* light = IntroComet::Get();
  if (light == nullptr) return false;
  // A finished light is freed on the call after the Update that ended it, and that call returns
  // false, as does one with no light.
  if (light->state == IntroComet::kGone) {
    IntroComet::Release();
    return false;
  }
  IntroComet::Update(frameMs);
  return true;
}

}  // namespace

TW3DMesh* IntroSpecialCalls::LoadMesh(const char* path) { return TW3DMesh::Load(path, 0); }
TW3DAnim* IntroSpecialCalls::LoadAnim(const char* path) { return TW3DAnim::Load(path); }
void IntroSpecialCalls::FreeMesh(TW3DMesh* mesh) { TW3DMesh::Release(mesh); }
void IntroSpecialCalls::FreeAnim(TW3DAnim* anim) {
  // Pack members belong to the pack and are not freed singly.
  if (anim != nullptr && (anim->flags & TW3DAnim::kPackMember) == 0) TW3DMem::Free(anim);
}
TW3DMesh* IntroSpecialCalls::PackMesh(int index) {
  return TW3DMesh::PackMesh(index < TW3DMesh::PackCount() ? index : 0);
}
TW3DAnim* IntroSpecialCalls::PackAnim(int index) {
  return TW3DAnim::PackAnim(index < TW3DAnim::PackCount() ? index : 0);
}
void IntroSpecialCalls::Draw(TW3DObject* object) {
  if (object != nullptr && object->GetMesh() != nullptr) object->Render();
}
// The camera has no follow mode of its own yet: the target is eased towards.
void IntroSpecialCalls::SetCameraTarget(const TW3DVector&) {}
void IntroSpecialCalls::SetCameraFollowMode(int32_t) {}
float IntroSpecialCalls::GroundHeight(float x, float z) {
  // The drawn landscape's height, in its 16.16 map coordinates (10 world units a cell).
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}
void IntroSpecialCalls::PlaySample(int32_t, const TW3DVector&) {}
void IntroSpecialCalls::Splash(const TW3DVector& at, uint32_t colour) {
  // The OR forces full alpha, so 0x388CB8 is passed on as 0xFF388CB8.
  TheSplashes().Create(at.x, at.y, at.z, 1.0f, 0.0f, 1.0f, 48, 0xFF000000u | colour, 0);
}

// Null restores the engine's own calls. Things are freed through whichever set is current at the
// time, so swap it while nothing is loaded.
void SetIntroSpecialCalls(IntroSpecialCalls* calls) { g_calls = calls != nullptr ? calls : &g_engineCalls; }
IntroSpecialCalls& IntroCalls() { return *g_calls; }

namespace IntroSpecial {

int32_t State() { return g.state; }
bool HandRunning() { return g.handRunning != 0; }
bool HandFinished() { return g.handFinished != 0; }
int32_t Delay() { return g.delay; }
bool CameraLock() { return g.cameraLock != 0; }
TW3DObject* HandObject() { return g.hand; }

// Negative time counts as 0. With a duration of 1000, frame 990 plus 25 ms gives 15 with wrapped
// set if the animation is cyclic, or holds at 999 with wrapped clear if not. A missing or empty
// animation gives 0 and reports a wrap.
int32_t AdvanceFrame(const TW3DAnim* anim, int32_t frame, int32_t ms, bool* wrapped) {
  *wrapped = false;
  if (anim == nullptr || anim->duration <= 0) {
    *wrapped = true;
    return 0;
  }
  int32_t next = frame + (ms > 0 ? ms : 0);
  if (next >= anim->duration) {
    if ((anim->flags & TW3DAnim::kCyclic) != 0) {
      next %= anim->duration;
      *wrapped = true;
    } else {
      next = anim->duration - 1;
    }
  }
  return next;
}

}  // namespace IntroSpecial

void IntroSpecialControl(int32_t kind) {
  using namespace IntroSpecial;
  switch (kind) {
    case 0:
      g.state = kLightFlying;
      IntroComet::Create(kLightPosition, kLightDirection);
      g.handRunning = 0;
      break;
    case 1:
      if (g.state != kLightFlying) break;
      g_calls->SetCameraTarget(kLightPosition);
      g.cameraLock = 1;
      g_calls->SetCameraFollowMode(2);
      if (IntroComet* light = IntroComet::Get(); light != nullptr) g_calls->SetCameraTarget(light->GetHead());
      break;
    case 2:
      if (g.state != kLightFlying) break;
      g.cameraLock = 0;
      g_calls->SetCameraFollowMode(0);
      break;
    case 4:
      if (g.hand == nullptr) MakeHand();
      SetHandAnim("Data\\MISC\\hand_intro.anm");
      if (g.hand != nullptr) g.hand->SetPosAngleScale(kGesturePosition, HandAngle(), kHandScale);
      g.state = kHandAnimation;
      break;
    case 5:
      if (g.state != kHandAnimation) break;
      // Works as a toggle: one call starts the gesture, the next jumps to kGestureJumpFrame and
      // holds there, still drawn, and another lets it run on.
      if (g.handRunning != 0) {
        if (g.hand != nullptr) g.hand->SetFrame(kGestureJumpFrame);
        g.handRunning = 0;
      } else {
        g.handRunning = 1;
      }
      break;
    case 6:
      IntroBoat::Start(0);
      break;
    default:
      break;
  }
}

void HandIntroUpdate(int32_t frameMs) {
  using namespace IntroSpecial;
  switch (g.state) {
    case kLightFlying: {
      if (!StepLight(frameMs)) break;
      if (IntroComet::Get()->state == IntroComet::kWaiting) g.state = kHandRising;
      if (g.cameraLock != 0) g_calls->SetCameraTarget(kLightPosition);
      break;
    }
    case kHandRising: {
      if (g.hand == nullptr) {
        g.delay = 0;
        MakeHand();
        SetHandAnim("Data\\MISC\\hand_intro2.anm");
        if (g.hand != nullptr) g.hand->SetPosAngleScale(kLightPosition, HandAngle(), kHandScale);
      }
      // The light flies on until it has faded, then the hand starts rising.
      if (IntroComet::Get() != nullptr && !StepLight(frameMs)) g.delay = 1000;
      if (g.hand == nullptr) break;
      g.hand->SetPosAngleScale(kRisingPosition, HandAngle(), kHandScale);
      if (g.delay != 0) {
        bool wrapped = false;
        g.hand->SetFrame(AdvanceFrame(g.handAnim, g.hand->GetFrame(), frameMs, &wrapped));
        // The end is noted but the state stays kHandRising, so the hand goes on being stepped and
        // drawn until a command or EndIntroSpecials changes it.
        if (wrapped) g.handFinished = 1;
      }
      g_calls->Draw(g.hand);
      break;
    }
    case kHandAnimation: {
      if (g.handRunning == 0 || g.hand == nullptr) {
        if (g.hand != nullptr) g_calls->Draw(g.hand);
        break;
      }
      const int32_t old = g.hand->GetFrame();
      bool wrapped = false;
      const int32_t next = AdvanceFrame(g.handAnim, old, frameMs, &wrapped);
      // Coming round ends the gesture: the hand is freed and not drawn this frame. A missing
      // animation ends it at once, since AdvanceFrame reports a wrap.
      if (next < old || wrapped) {
        FreeHand();
        g.handRunning = 0;
        g.state = kIdle;
        break;
      }
      g.hand->SetFrame(next);
      g_calls->Draw(g.hand);
      break;
    }
    default:
      break;
  }
}

bool HandIntroTipPosition(TW3DVector* out) {
  using namespace IntroSpecial;
  // There is a tip only while the gesture runs, up to kTipLastFrame; on failure out is left
  // unwritten.
  if (g.hand == nullptr || g.handRunning == 0 || g.hand->GetFrame() > kTipLastFrame) return false;
  // The tip bone is the mesh's first named point, posed at the current frame.
  TW3DVector tip{};
  if (!g.hand->GetNamedPointPosition(0, &tip)) return false;
  tip.y -= kTipLowering;
  *out = tip;
  return true;
}

bool IntroSpecialsRunning() { return g.state != IntroSpecial::kIdle; }

// Clears up whatever the state, the boat included, and sets follow mode 0 even if the camera was
// not locked.
void EndIntroSpecials() {
  IntroComet::Release();
  FreeHand();
  IntroBoat::Destroy();
  g.state = IntroSpecial::kIdle;
  g.handRunning = 0;
  g.handFinished = 0;
  g.delay = 0;
  g.cameraLock = 0;
  g_calls->SetCameraFollowMode(0);
}

void PlayZkSpecial(int32_t kind) {
  // The flash is created without touching the state in g; IntroSpecialControl has no case for this
  // kind.
  if (kind == 3) {
    WorldEffects::ScriptFlash::Create();
    return;
  }
  IntroSpecialControl(kind);
}
