#include "game/help/helpspirit.h"

#include <algorithm>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/thingtable.h"

namespace {

// A character's speech counts as just spoken for this long after it stops.
constexpr uint32_t kJustSpokeMs = 200;
// The stand-in characters fade in and out at this rate a second.
constexpr float kFadeRate = 4.0f;

}  // namespace

// ---- the advisor control's stand-in ----

uint32_t AdviserControlStandIn::Draw(uint32_t n) {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return n == 0 ? 0 : seed_ % n;
}

void AdviserControlStandIn::Appear(int32_t c) {
  Character& ch = Of(c);
  if (ch.state == State::kOut) return;
  const int32_t w = voice_->ScreenWidth(), h = voice_->ScreenHeight();
  // A random place in the upper two thirds, the good spirit on the left half.
  const uint32_t half = static_cast<uint32_t>(std::max(1, w / 2));
  ch.x = static_cast<float>((c == 0 ? 0u : half) + Draw(half));
  ch.y = static_cast<float>(h / 6 + static_cast<int32_t>(Draw(static_cast<uint32_t>(std::max(1, h / 2)))));
  ch.state = State::kOut;
}

void AdviserControlStandIn::AppearInPlace(int32_t c) {
  Character& ch = Of(c);
  const float w = static_cast<float>(voice_->ScreenWidth()), h = static_cast<float>(voice_->ScreenHeight());
  ch.x = c == 0 ? w / 4.0f : w - w / 4.0f;
  ch.y = h / 2.0f;
  ch.state = State::kOut;
}

void AdviserControlStandIn::Vanish(int32_t c) {
  Character& ch = Of(c);
  StopSpeech(c);
  ch.state = State::kAway;
  ch.visibility = 0.0f;
  ch.pointing = ch.looking = ch.gesturing = false;
}

void AdviserControlStandIn::FlyHome(int32_t c) {
  Character& ch = Of(c);
  if (ch.state == State::kAway) return;
  StopSpeech(c);
  ch.state = State::kLeaving;
  ch.pointing = ch.looking = false;
}

void AdviserControlStandIn::Interject(int32_t c, bool always) {
  Character& ch = Of(c);
  if (!ch.speaking || ch.interrupted) return;
  ch.interrupted = true;
  // A short exclamation in place of the line.
  const bool first = always || Draw(2) == 0;
  const int32_t text = c == 0 ? (first ? 3647 + static_cast<int32_t>(Draw(5)) : 3652 + static_cast<int32_t>(Draw(8)))
                              : (first ? 3660 + static_cast<int32_t>(Draw(5)) : 3665 + static_cast<int32_t>(Draw(8)));
  voice_->StopLine(c);
  voice_->Interjected(c, text);
}

void AdviserControlStandIn::GlideNear(int32_t c, float x, float y, int32_t /*animation*/, int32_t /*parameter*/) {
  Character& ch = Of(c);
  ch.x = x;
  ch.y = y;
  ch.gesturing = true;
}

void AdviserControlStandIn::ClingNear(int32_t c, float x, float y) {
  Character& ch = Of(c);
  if (x == 0.0f && y == 0.0f) {
    AppearInPlace(c);
    return;
  }
  ch.x = x;
  ch.y = y;
}

void AdviserControlStandIn::MoveNear(int32_t c, int32_t x, int32_t y) {
  Character& ch = Of(c);
  ch.x = static_cast<float>(x);
  ch.y = static_cast<float>(y);
}

void AdviserControlStandIn::LookAtWorldPoint(int32_t c, const TW3DVector& at) {
  Of(c).looking = true;
  Of(c).lookAt = at;
}

void AdviserControlStandIn::PointAtWorldPoint(int32_t c, const TW3DVector& at, int32_t /*argument*/, float /*a*/,
                                              float /*b*/) {
  Of(c).pointing = true;
  Of(c).pointAt = at;
}

void AdviserControlStandIn::PointAtScreenPoint(int32_t c, int32_t /*x*/, int32_t /*y*/) { Of(c).pointing = true; }

void AdviserControlStandIn::Speak(int32_t c, int32_t sample) {
  Character& ch = Of(c);
  if (ch.state == State::kAway) Appear(c);
  ch.speaking = true;
  ch.interrupted = false;
  ch.hasLine = true;
  voice_->PlayLine(c, sample);
}

void AdviserControlStandIn::StopSpeech(int32_t c) {
  Character& ch = Of(c);
  if (ch.speaking) {
    voice_->StopLine(c);
    ch.stoppedAt = voice_->ClockMs();
  }
  ch.speaking = false;
  ch.hasLine = false;
}

bool AdviserControlStandIn::IsSpeakingOrJustSpoke(int32_t c) {
  Character& ch = Of(c);
  if (ch.speaking && !voice_->LinePlaying(c)) {
    ch.speaking = false;
    ch.stoppedAt = voice_->ClockMs();
  }
  return ch.speaking || voice_->ClockMs() - ch.stoppedAt < kJustSpokeMs;
}

void AdviserControlStandIn::Update(float seconds, float /*balance*/) {
  for (int32_t c = 0; c < 2; ++c) {
    Character& ch = Of(c);
    (void)IsSpeakingOrJustSpoke(c);
    if (ch.state == State::kOut) {
      ch.visibility = std::min(1.0f, ch.visibility + seconds * kFadeRate);
    } else if (ch.state == State::kLeaving) {
      ch.visibility -= seconds * kFadeRate;
      if (ch.visibility <= 0.0f) {
        ch.visibility = 0.0f;
        ch.state = State::kAway;
        ch.gesturing = false;
      }
    }
    // A gesture lasts one frame's look in the stand-in.
    if (ch.gesturing && ch.state == State::kOut && ch.visibility >= 1.0f) ch.gesturing = false;
  }
}

// ---- the spirits ----

void HelpSpirit::Ref::Set(GameThing* t) {
  thing = t;
  offset = t != nullptr ? HeapOffsetOf(t) : 0;
  key = offset != 0 ? HeapBlockOwner(t) : 0u;
}

GameThing* HelpSpirit::Ref::Get() const {
  if (thing == nullptr) return nullptr;
  if (offset == 0) return thing;  // not a heap block (a test's thing)
  GameThing* live = LiveThingAt(offset, key);
  return live == thing ? live : nullptr;
}

namespace {

bool Active(GameThing* t) { return t != nullptr && t->IsActive() != 0; }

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

void HelpSpirit::PlayAnimation(float x, float y, int32_t animation, int32_t parameter) {
  control_->Appear(Character());
  control_->GlideNear(Character(), x * static_cast<float>(control_->ScreenWidth()),
                      y * static_cast<float>(control_->ScreenHeight()), animation, parameter);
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
  looking_ = Ref{};
}

void HelpSpirit::LookAtThing(GameThing* thing) {
  if (!Active(thing)) return;
  control_->Appear(Character());
  control_->LookAtWorldPoint(Character(), PositionOf(thing, false));
  looking_.Set(thing);
}

void HelpSpirit::PointAtPosition(const TW3DVector& at, int32_t argument) {
  control_->Appear(Character());
  control_->PointAtWorldPoint(Character(), at, argument, 8.0f, 5.0f);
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
