#include "game/boot/handlink.h"

#include <cmath>

#include "game/boot/game.h"
#include "game/boot/playerprofile.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/landscapequery.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/world/display/landdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/things/object.h"
#include "platform/net/session.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/queue/sorted_queue.h"

TW3DVector GameHandView::Eye() { return TheCamera() != nullptr ? TheCamera()->EyeValue() : HandView::Eye(); }
TW3DVector GameHandView::Focus() { return TheCamera() != nullptr ? TheCamera()->FocusValue() : HandView::Focus(); }

TW3DVector GameHandView::PointerRay(float x, float y) {
  TW3DVector far{};
  TW3DCamera::ScreenToWorldRay(static_cast<int32_t>(x), static_cast<int32_t>(y), far, 1000.0f);
  const TW3DVector eye = Eye();
  TW3DVector ray{far.x - eye.x, far.y - eye.y, far.z - eye.z};
  const float length = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
  if (length <= 0.0f) return HandView::PointerRay(x, y);
  return TW3DVector{ray.x / length, ray.y / length, ray.z / length};
}

bool GameHandView::ProjectToScreen(const TW3DVector& point, float* x, float* y) {
  float depth = 0.0f;
  return TW3DCamera::ProjectToScreenF(point, x, y, &depth) != 0;
}

bool GameHandView::CameraIsMainMode() {
  return TheCamera() != nullptr && TheCamera()->Top() != nullptr &&
         TheCamera()->Top()->Type() == CameraModeType::Main;
}
int32_t GameHandView::CameraManipulation() {
  CameraModeNew3* main = TheCamera() != nullptr ? TheCamera()->TopMain() : nullptr;
  return main != nullptr ? main->dragMode : 0;
}
int32_t GameHandView::CameraDragState() {
  CameraModeNew3* main = TheCamera() != nullptr ? TheCamera()->TopMain() : nullptr;
  return main != nullptr ? main->dragState : 0;
}
float GameHandView::CameraHandViewBlend() { return ::CameraHandViewBlend(); }
int32_t GameHandView::CameraIconFlags() { return static_cast<int32_t>(CameraModeNew3::IconFlags()); }

bool GameHandView::ScreenToLand(float x, float y, TW3DVector* point) {
  float depth = 0.0f;
  return ::ScreenToLand(static_cast<int32_t>(x), static_cast<int32_t>(y), point, &depth) != 0;
}

bool GameHandView::IntersectThing(Object* thing, const TW3DVector& from, const TW3DVector& direction,
                                  HandRayHit* hit) {
  if (thing == nullptr || hit == nullptr) return false;
  TW3DObject* engine = ObjectDisplay::EngineObject(thing->GetDisplayObject(), thing->GetMeshIndex());
  if (engine == nullptr) return false;
  float distance = 0.0f;
  TW3DVector normal{};
  const TW3DMesh* mesh = engine->GetMesh();
  bool met = false;
  if (engine->IsAnimated() && mesh != nullptr && mesh->boneCount > 0 &&
      mesh->boneCount <= TW3DObject::kBoneBufferSize) {
    // An animated body is met as it stands now: posed in the world.
    auto* animated = static_cast<TW3DAnimatedObject*>(engine);
    animated->Pose(engine->matrix);
    met = TW3DMesh::IntersectRayPosed(mesh, engine->matrix, TW3DObject::BoneBuffer(), mesh->boneCount, from,
                                      direction, &distance, &normal);
  } else {
    met = TW3DMesh::IntersectRay(mesh, engine->matrix, from, direction, &distance, &normal);
  }
  if (!met) return false;
  hit->distance = distance;
  hit->normal = normal;
  hit->point = TW3DVector{from.x + direction.x * distance, from.y + direction.y * distance,
                          from.z + direction.z * distance};
  return true;
}

float GameHandView::GroundHeight(float x, float z) {
  const LandscapeQuery* land = LandscapeQueryInstalled();
  if (land == nullptr) return 0.0f;
  return land->GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

bool GameHandView::HandOrientation(int32_t networkPlayer, int32_t* value) {
  TWSession* session = TheNetBase() != nullptr ? TheNetBase()->GetSession() : nullptr;
  uint32_t length = 0;
  if (session == nullptr || session->GetUserData(networkPlayer, &length) == nullptr) return false;
  *value = static_cast<int32_t>(CurrentPlayerProfile().handOrientation);
  return true;
}

// ---------------------------------------------------------------- the game's hand

void TellHandNetworkPlayer(GInterface* face, const TWPlayer& networkPlayer) {
  auto* control = face != nullptr ? dynamic_cast<InterfaceController*>(face->Driver()) : nullptr;
  InterfaceHand* hand = control != nullptr ? control->LocalHand() : nullptr;
  if (auto* ours = dynamic_cast<CHand*>(hand)) ours->SetHandedness(networkPlayer.number);
}

GameHand::~GameHand() { ReleaseHand(); }

void GameHand::ReleaseHand() {
  if (hand_ != nullptr && hand_->Interface() != nullptr && hand_->Interface()->LocalHand() == hand_.get())
    hand_->Interface()->SetHand(nullptr);
  hand_.reset();
  followed_ = nullptr;
}

void GameHand::Follow(InterfaceController* local) {
  if (local == nullptr) {
    ReleaseHand();
    return;
  }
  if (hand_ != nullptr && hand_->Interface() == local && followed_ == local->Interface()) {
    // A fresh interface made where the last one stood takes the hand too.
    if (local->LocalHand() != hand_.get()) local->SetHand(hand_.get());
    return;
  }
  ReleaseHand();
  hand_ = std::make_unique<CHand>(TW3DVector{10.0f, 10.0f, 10.0f}, local, &view_, &body_);
  followed_ = local->Interface();
  hand_->LoadHandFile("Data\\CTR\\hh.hbn");
  TWSession* session = TheNetBase() != nullptr ? TheNetBase()->GetSession() : nullptr;
  hand_->SetHandedness(session != nullptr ? session->GetLocalPlayerNumber() : 0);
  // The controller drives the hand from here on: its pluck, what it shows
  // held, its throw.
  local->SetHand(hand_.get());
  GInterfaceStatus* status = local->Status();
  if (status != nullptr && status->GetHeldObject() != nullptr) hand_->TakeObject(status->GetHeldObject());
}

void GameHand::FrameStep() {
  if (hand_ == nullptr) return;
  hand_->UpdateHeldDisplay();
  hand_->Update();
}

void GameHand::TurnStep() {
  if (hand_ == nullptr) return;
  hand_->ProcessTurn();
  hand_->CopyTugMatrix();
}

void GameHand::Draw() {
  if (hand_ == nullptr) return;
  // A playing animation is drawn whatever the state.
  if (!hand_->animationPlaying && (hand_->IsHidden() || hand_->StateIndex() == kHandInvisible)) return;
  InterfaceController* face = hand_->Interface();
  if (face != nullptr && !face->IsEnabled()) return;
  colour_ = hand_->DrawColour();
  // In the sorted queue by its distance from the eye, with the world's
  // other see-through and late things.
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const TW3DVector& at = hand_->position;
  const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, &GameHand::DrawQueued, dx * dx + dy * dy + dz * dz, 0))
    DrawNow();
}

void GameHand::DrawQueued(void* self) { static_cast<GameHand*>(self)->DrawNow(); }

void GameHand::DrawNow() {
  if (hand_ == nullptr) return;
  // Nothing while a front-end box holds the pointer or the interface is off.
  InterfaceController* face = hand_->Interface();
  if (CurrentGame().Control().FrontEndHoldsPointer() || (face != nullptr && !face->IsEnabled())) return;
  body_.Draw(hand_->bones.data(), colour_);
  if (!hand_->animationPlaying) hand_->DrawExtras();
}
