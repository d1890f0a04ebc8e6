#include "game/boot/handlink.h"

#include "game/boot/game.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/particles/rules/gesture_rules.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "platform/net/session.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/queue/sorted_queue.h"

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
  hand_ = std::make_unique<CHand>(TW3DVector{10.0f, 10.0f, 10.0f}, local, &body_);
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
  // A recognised gesture's pulse lights the hand in its player's colour.
  colour_ = GestureTintedHandColour(hand_->DrawColour(), GestureHandGlowColour());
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
