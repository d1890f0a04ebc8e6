#include "game/world/things/reactionstandin.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/living.h"

namespace {

struct ReactionListState {
  bool open = false;
  // Newest first.
  std::vector<ReactionStandIn*> reactions;
};
const PerGame<ReactionListState> kPerGame;

uint32_t TurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}

// a - b on the wrapping 32-bit map.
int32_t Delta(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// The living's memory lets it take the kind up again: more than `minTurns`
// since it last did (the turn is then refreshed), or not remembered at all.
bool RememberReaction(Living* living, int32_t kind, int32_t minTurns) {
  const uint32_t now = TurnNow();
  for (int32_t i = 0; i < living->memoryCount; ++i) {
    if (living->memory[i].kind != kind) continue;
    if (now - static_cast<uint32_t>(living->memory[i].turn) <= static_cast<uint32_t>(std::max(minTurns, 0))) {
      return false;
    }
    living->memory[i].turn = static_cast<int32_t>(now);
    return true;
  }
  living->Remember(kind, static_cast<int32_t>(now));
  return true;
}

}  // namespace

ReactionStandIn::ReactionStandIn(GameThingWithPos* subject, int32_t kind, GPlayer* player)
    : subject_(subject), kind_(kind), player_(player), radius_(ReactionKindRowOf(kind).radius) {}

ReactionStandIn* ReactionStandIn::Create(GameThing* subject, int32_t kind, GPlayer* player) {
  auto& own = *kPerGame;
  auto* placed = dynamic_cast<GameThingWithPos*>(subject);
  if (!own.open || placed == nullptr || kind < 0 || kind >= kReactionKindCount) return nullptr;
  // A thing already going (a tree a blow has just felled) takes no reaction:
  // its removal has ended its reactions, and a new one would outlive it.
  if ((placed->flags & kThingRemoved) != 0) return nullptr;
  auto* r = new (__FILE__, __LINE__) ReactionStandIn(placed, kind, player);
  own.reactions.insert(own.reactions.begin(), r);
  r->Broadcast();
  return r;
}

GameThing* ReactionStandIn::ReactionObject() { return subject_; }

void ReactionStandIn::Broadcast() {
  const MapCoords start = subject_->position;
  // The cells of a square around the subject as wide as the radius, nearest
  // rings first; those beyond the radius are passed over but counted.
  const int32_t n = SquaredStep(radius_);
  MapCoords at = start;
  int32_t turn = 1, leg = 1;
  for (int32_t i = 0; i < n && (flags & kThingRemoved) == 0; ++i) {
    if (at.IsOnMap() != 0 && MapDistance2(start, at) <= radius_) TellCell(at);
    const CellStep step = SpiralSearchStep(&turn, &leg);
    at.StepCell(MapCellStep{step.dx, step.dz});
  }
}

int32_t ReactionStandIn::InterestAt(Living* living, float distance) {
  const ReactionKindRow& row = ReactionKindRowOf(kind_);
  const float r = row.radius;
  if (!(r > 0.0f) || distance > r) return 0;
  const auto v = static_cast<float>(living->ReactionStrength(this));
  const float interest = v * (1.0f + 0.5f * row.falloff * (r - distance) / r);
  return interest >= 255.0f ? 255 : static_cast<int32_t>(interest);
}

void ReactionStandIn::TellCell(const MapCoords& cellAt) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(cellAt) : nullptr;
  if (cell == nullptr) return;
  Object* next = nullptr;
  for (Object* o = cell->mobileHead; o != nullptr; o = next) {
    next = o->GetNextInCell(cell);
    Living* living = o->AsLiving();
    if (living == nullptr || living->CanReact(kind_) == 0) continue;
    const float d = (std::fabs(MapUnitsToWorld(Delta(living->position.x, subject_->position.x))) +
                     std::fabs(MapUnitsToWorld(Delta(living->position.z, subject_->position.z)))) *
                    0.5f;
    const int32_t repeat = living->ReactionRepeat(subject_, kind_, d);
    // A living that answers the kind at once does so (when its memory lets
    // it) and is the last of its cell to be told.
    if (living->ReactsAtOnce(kind_) != 0) {
      if (RememberReaction(living, kind_, repeat)) living->ReactAtOnce(this, 1);
      return;
    }
    if (living->currentReaction != nullptr) continue;  // switching reactions is the reactions' own rule
    if (InterestAt(living, d) == 0) continue;
    if (!RememberReaction(living, kind_, repeat)) continue;
    if (firstTakenUp_ == 0) firstTakenUp_ = TurnNow();
    living->ReactionAct(kind_, subject_, this);
  }
}

void ReactionStandIn::AddParticipant(Living* living) { participants_.insert(participants_.begin(), living); }

void ReactionStandIn::RemoveParticipant(Living* living) {
  const auto at = std::find(participants_.begin(), participants_.end(), living);
  if (at != participants_.end()) participants_.erase(at);
}

void ReactionStandIn::Remove(bool deleteNow) {
  auto& own = *kPerGame;
  if ((flags & kThingRemoved) != 0) return;
  active_ = 0;
  while (!participants_.empty()) {
    Living* head = participants_.front();
    head->EndReaction();
    // A participant whose own ending kept the reaction (a villager's returns
    // to its remembered state) forgets it: the reaction is going.
    if (head->currentReaction == this) head->currentReaction = nullptr;
    // One that is still at the head is taken off here, so the loop ends.
    if (!participants_.empty() && participants_.front() == head) participants_.erase(participants_.begin());
  }
  const auto at = std::find(own.reactions.begin(), own.reactions.end(), this);
  if (at != own.reactions.end()) own.reactions.erase(at);
  GameThing::Remove(deleteNow);
}

ReactionStandIn* ReactionStandIn::FindFor(GameThing* subject, int32_t kind) {
  if (subject == nullptr) return nullptr;
  for (ReactionStandIn* r : kPerGame->reactions)
    if (r->subject_ == subject && (kind < 0 || r->kind_ == kind)) return r;
  return nullptr;
}

void ReactionStandIn::RemoveFor(GameThing* subject, int32_t kind) {
  while (ReactionStandIn* r = FindFor(subject, kind)) r->Remove(false);
}

void ReactionStandIn::RemoveAllFor(GameThing* subject) { RemoveFor(subject, -1); }

void ReactionStandIn::RemoveAll() {
  auto& own = *kPerGame;
  while (!own.reactions.empty()) own.reactions.front()->Remove(true);
}

void ReactionStandIn::OpenList() { kPerGame->open = true; }

void ReactionStandIn::CloseList() {
  RemoveAll();
  kPerGame->open = false;
}

int32_t ReactionStandIn::Count() { return static_cast<int32_t>(kPerGame->reactions.size()); }

// ---- save and load ----

namespace {
constexpr int32_t kReactionPlayerRecords = 8;
}  // namespace

void ReactionStandIn::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Thing(subject_);
  auto n = static_cast<int32_t>(participants_.size());
  ar.Count(n, ar.EntryLimit(4), "a reaction's livings");
  if (!ar.Reading()) {
    for (auto it = participants_.rbegin(); it != participants_.rend(); ++it) {
      Living* l = *it;
      ar.Thing(l);
    }
  } else {
    participants_.clear();
    for (int32_t i = 0; i < n && ar.Ok(); ++i) {
      Living* l = nullptr;
      ar.Thing(l);
      if (!ar.Ok()) return;
      if (l == nullptr) {
        ar.Fail("a reaction names no living among its participants");
        return;
      }
      participants_.insert(participants_.begin(), l);
    }
  }
  ar.Constant<int32_t>(0);  // the reserved word
  ar.Field(kind_);
  ar.UnusedThing();  // the linked thing: none is kept
  ar.Field(firstTakenUp_);
  ar.Field(active_);
  int32_t number = -1;
  if (!ar.Reading())
    for (int32_t p = 0; p < kReactionPlayerRecords && player_ != nullptr; ++p)
      if (CurrentGame().World().PlayerRecord(p) == player_) number = p;
  ar.Field(number);
  ar.Field(radius_);
  if (!ar.Reading() || !ar.Ok()) return;
  if (kind_ < 0 || kind_ >= kReactionKindCount) {
    ar.Fail("a reaction's kind " + std::to_string(kind_) + " is not a reaction kind");
    return;
  }
  if (subject_ == nullptr) {
    ar.Fail("a reaction names no subject");
    return;
  }
  if (number < -1 || number >= kReactionPlayerRecords) {
    ar.Fail("a reaction's player " + std::to_string(number) + " is not a player");
    return;
  }
  player_ = number < 0 ? nullptr : CurrentGame().World().PlayerRecord(number);
}

int32_t ReactionStandIn::CollectList(GameThing** out, int32_t capacity) {
  const auto& list = kPerGame->reactions;
  for (int32_t i = 0; i < capacity && i < static_cast<int32_t>(list.size()); ++i) out[i] = list[static_cast<size_t>(i)];
  return static_cast<int32_t>(list.size());
}

void ReactionStandIn::AppendLoaded(ReactionStandIn* reaction) {
  auto& list = kPerGame->reactions;
  if (reaction != nullptr && std::find(list.begin(), list.end(), reaction) == list.end()) list.push_back(reaction);
}
