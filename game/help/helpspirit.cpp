/*
 * Turns requests to a spirit into calls on the advisor control, scaling screen fractions to pixels
 * on the way. Pointing and looking are kept as two separate targets. A request aimed at a thing
 * stores it, one aimed at a fixed point clears it, and ProcessTurn aims again at the stored things
 * each turn.
 */
#include "game/help/helpspirit.h"

#include <algorithm>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/thingtable.h"

// ---- the spirits ----

void HelpSpirit::Ref::Set(GameThing* t) {
  thing = t;
  // Offset 0 marks a thing outside the game heap, for which Get can make no check that it still
  // lives.
  offset = t != nullptr ? HeapOffsetOf(t) : 0;
  key = offset != 0 ? HeapBlockOwner(t) : 0u;
}

GameThing* HelpSpirit::Ref::Get() const {
  if (thing == nullptr) return nullptr;
  if (offset == 0) return thing;  // not a heap block (a test's thing)
  // A freed block may be taken by another thing, so the address alone proves nothing: the lookup
  // by offset and key must lead back to the same pointer.
  GameThing* live = LiveThingAt(offset, key);
  return live == thing ? live : nullptr;
}

namespace {

bool Active(GameThing* t) { return t != nullptr && t->IsActive() != 0; }

// Pointing aims at the raised position, looking at the plain one. A thing without a placed
// position gets no height added.
TW3DVector PositionOf(GameThing* t, bool raised) {
  TW3DVector p{0.0f, 0.0f, 0.0f};
  t->GetWorldPosition(&p);
  if (raised)
    if (auto* placed = dynamic_cast<GameThingWithPos*>(t)) p.y += placed->GetDisplayHeight();
  return p;
}

}  // namespace

void HelpSpirit::ClearTargets() {
  pointing_ = Ref{};
  looking_ = Ref{};
}

GameThing* HelpSpirit::PointingTarget() const { return pointing_.Get(); }
GameThing* HelpSpirit::LookTarget() const { return looking_.Get(); }

void HelpSpirit::Appear(bool inPlace) {
  ClearTargets();
  if (inPlace) control_->AppearInPlace(Character());
  else control_->Appear(Character());
}

void HelpSpirit::GoHome(bool vanish) {
  ClearTargets();
  if (vanish) control_->Vanish(Character());
  else control_->FlyHome(Character());
}

void HelpSpirit::PlayAnimation(float x, float y, int32_t animation, float speed) {
  control_->Appear(Character());
  control_->GlideNear(Character(), x * static_cast<float>(control_->ScreenWidth()),
                      y * static_cast<float>(control_->ScreenHeight()), animation, speed);
}

void HelpSpirit::Cling(float x, float y) {
  control_->ClingNear(Character(), x * static_cast<float>(control_->ScreenWidth()),
                      y * static_cast<float>(control_->ScreenHeight()));
}

void HelpSpirit::Fly(float x, float y) {
  control_->MoveNear(Character(), static_cast<int32_t>(x * static_cast<float>(control_->ScreenWidth())),
                     static_cast<int32_t>(y * static_cast<float>(control_->ScreenHeight())));
}

void HelpSpirit::LookAtPosition(const TW3DVector& at) {
  control_->Appear(Character());
  control_->LookAtWorldPoint(Character(), at);
  // Without this, ProcessTurn would turn the spirit back to the thing it followed before.
  looking_ = Ref{};
}

void HelpSpirit::LookAtThing(GameThing* thing) {
  // An inactive thing is refused before anything changes, so an earlier target goes on being
  // followed.
  if (!Active(thing)) return;
  control_->Appear(Character());
  control_->LookAtWorldPoint(Character(), PositionOf(thing, false));
  looking_.Set(thing);
}

void HelpSpirit::PointAtPosition(const TW3DVector& at, int32_t argument) {
  control_->Appear(Character());
  control_->PointAtWorldPoint(Character(), at, argument, 8.0f, 5.0f);
  // Kept because ProcessTurn passes the same argument again when it follows a thing.
  argument_ = argument;
  pointing_ = Ref{};
}

void HelpSpirit::PointAtThing(GameThing* thing, int32_t argument) {
  if (!Active(thing)) return;
  control_->Appear(Character());
  control_->PointAtWorldPoint(Character(), PositionOf(thing, true), argument, 8.0f, 5.0f);
  argument_ = argument;
  pointing_.Set(thing);
}

void HelpSpirit::PointAtScreen(int32_t x, int32_t y) {
  control_->Appear(Character());
  control_->PointAtScreenPoint(Character(), x, y);
  argument_ = 0;
  pointing_ = Ref{};
}

void HelpSpirit::StopPointing() {
  pointing_ = Ref{};
  control_->StopPointing(Character());
}

void HelpSpirit::StopLooking() {
  looking_ = Ref{};
  control_->StopLooking(Character());
}

int HelpSpirit::ProcessTurn() {
  // Tests the stored pointer, not Get(): a thing that is gone makes Get() null, and it must still
  // reach StopPointing to end the gesture.
  if (pointing_.thing != nullptr) {
    GameThing* t = pointing_.Get();
    if (!Active(t)) StopPointing();
    else control_->PointAtWorldPoint(Character(), PositionOf(t, true), argument_, 8.0f, 5.0f);
  }
  if (looking_.thing != nullptr) {
    GameThing* t = looking_.Get();
    if (Active(t)) control_->LookAtWorldPoint(Character(), PositionOf(t, false));
    else StopLooking();
  }
  return 1;
}
