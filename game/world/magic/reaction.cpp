#include "game/world/magic/reaction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/gmap.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellshield.h"
#include "game/world/mapwalks.h"
#include "game/world/things/living.h"
#include "game/world/trees/tree.h"

namespace {

struct ReactionListState {
  bool open = false;
  // Newest first.
  std::vector<Reaction*> reactions;
};
const PerGame<ReactionListState> kPerGame;

uint32_t TurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? static_cast<uint32_t>(data->gameTurn) : 0u;
}

// a - b on the wrapping 32-bit map.
int32_t Delta(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Turns a second at the game's turn length.
constexpr uint32_t kTurnMilliseconds = 100;
uint32_t TurnsPerSecond() { return 1000u / kTurnMilliseconds; }

// The subject's reaction scale: a spell's current strength, a tree's life,
// 1 for any other thing.
float ReactionScaleOf(GameThingWithPos* subject) {
  if (auto* spell = dynamic_cast<Spell*>(subject)) return spell->GetReactionScale();
  if (auto* tree = dynamic_cast<Tree*>(subject)) return tree->GetLife();
  return 1.0f;
}

constexpr ReactionKind kKinds[kReactionKindCount] = {
    {"FleeFromObject", false, false},
    {"LookAtStaticObject", false, false},
    {"FollowObject", false, false},
    {"FleeFromSpell", false, false},
    {"LookAtSpell", false, false},
    {"FollowSpell", false, false},
    {"ReactToCreature", false, false},
    {"ReactToFood", false, false},
    {"ReactToMagicTree", false, false},
    {"ReactToFlyingObject", false, false},
    {"ReactToFire", true, false},
    {"ReactToBall", false, false},
    {"ReactToWood", false, false},
    {"ReactToShield", false, false},
    {"ReactToGift", false, false},
    {"ReactToBuilding", false, false},
    {"ReactToHandPickUp", false, false},
    {"ReactToHandUsingTotem", false, false},
    {"ReactToObjectCrushed", false, false},
    {"ReactToFight", false, false},
    {"ReactToTeleport", false, false},
    {"LookAtNiceSpell", false, false},
    {"ReactToHandPuttingStuffInStoragePit", false, false},
    {"ReactToDeath", false, false},
    {"ReactToDisciple", false, false},
    {"ReactToFainting", false, false},
    {"ReactToConfused", false, false},
    {"ReactToFallingTree", false, false},
    {"FleeFromPredator", true, false},
    {"ReactToCrowd", false, false},
    {"ReactToBreeder", false, false},
    {"ReactToTownCelebration", false, false},
    {"ReactToVillagerInHand", false, false},
    {"ReactToBurningObjectInHand", false, false},
    {"ReactToMagicWaterPuttingOutFire", false, true},
    {"ReactToMagicShieldStruck", true, false},
    {"ReactToMagicShieldDestroyed", false, false},
    {"ReactToImpressiveSpell", false, false},
    {"ReactToScaffold", false, false},
    {"ReactToMissionary", false, true},
    {"ReactToFightWon", false, true},
};
constexpr ReactionKind kNoKind = {"", false, false};

// The kind's balance record (null outside 0..40).
const ReactionInfo* InfoOf(int32_t kind) {
  return kind >= 0 && kind < kReactionInfoCount ? &ReactionInfoTable()[kind] : nullptr;
}

}  // namespace

const ReactionKind& ReactionKindOf(int32_t kind) {
  return kind >= 0 && kind < kReactionKindCount ? kKinds[kind] : kNoKind;
}

// ---- the living's memory ----

namespace reactionmemory {

namespace {
void EraseAt(Living* living, int32_t at) {
  for (int32_t i = at; i + 1 < living->memoryCount; ++i) living->memory[i] = living->memory[i + 1];
  --living->memoryCount;
}
void Append(Living* living, int32_t kind, uint32_t now) {
  if (living->memoryCount >= kReactionMemoryRecords) EraseAt(living, 0);
  living->memory[living->memoryCount++] = ReactionMemory{kind, static_cast<int32_t>(now)};
}
}  // namespace

int Remember(Living* living, int32_t kind, int32_t minTurns) {
  const uint32_t now = TurnNow();
  for (int32_t i = 0; i < living->memoryCount;) {
    ReactionMemory& record = living->memory[i];
    const uint32_t age = now - static_cast<uint32_t>(record.turn);
    if (record.kind != kind) {
      if (age > kReactionMemoryPurgeTurns) {
        EraseAt(living, i);
        continue;
      }
      ++i;
      continue;
    }
    if (age <= static_cast<uint32_t>(minTurns)) return 0;
    record.turn = static_cast<int32_t>(now);
    return 1;
  }
  Append(living, kind, now);
  return 1;
}

void Note(Living* living, int32_t kind) {
  const uint32_t now = TurnNow();
  for (int32_t i = 0; i < living->memoryCount; ++i)
    if (living->memory[i].kind == kind) {
      living->memory[i].turn = static_cast<int32_t>(now);
      return;
    }
  Append(living, kind, now);
}

}  // namespace reactionmemory

// ---- making and telling ----

Reaction::Reaction(GameThingWithPos* subject, int32_t kind, GPlayer* player)
    : subject_(subject), kind_(kind), player_(player), radius_(ReactionKindRowOf(kind).radius) {
  const ReactionInfo* info = InfoOf(kind);
  if (info != nullptr && info->StartsSmall() != 0) radius_ = 1.0f;
}

Reaction::~Reaction() = default;

Reaction* Reaction::Create(GameThing* subject, int32_t kind, GPlayer* player, int32_t stampTurn) {
  auto& own = *kPerGame;
  auto* placed = dynamic_cast<GameThingWithPos*>(subject);
  if (!own.open || placed == nullptr || kind < 0 || kind >= kReactionKindCount) return nullptr;
  // A thing already going (a tree a blow has just felled) takes no reaction:
  // its removal has ended its reactions, and a new one would outlive it.
  if ((placed->flags & kThingRemoved) != 0) return nullptr;
  auto* r = new (__FILE__, __LINE__) Reaction(placed, kind & 0xFF, player);
  own.reactions.insert(own.reactions.begin(), r);
  const float cells = ReactionScaleOf(placed) * static_cast<float>(SquaredStep(r->radius_));
  r->Broadcast(r->GetPosition(), cells > 0.0f ? static_cast<int32_t>(cells) : 0);
  if (stampTurn != 0 && (r->flags & kThingRemoved) == 0) r->firstTakenUp_ = TurnNow();
  return r;
}

GameThing* Reaction::ReactionObject() { return subject_; }

MapCoords Reaction::GetPosition() {
  if (subject_ == nullptr) return MapCoords{};
  if (kind_ == kReactionShield) return subject_->GetMapPosition();
  return subject_->position;
}

void Reaction::Broadcast(const MapCoords& start, int32_t n) {
  // The cells of a square around the subject, nearest rings first; those
  // off the map or beyond the radius are passed over but counted.
  MapCoords at = start;
  int32_t turn = 1, leg = 1;
  for (int32_t i = 0; i < n && (flags & kThingRemoved) == 0; ++i) {
    ++cellsWalked_;
    if (at.IsOnMap() != 0 && MapDistance2(start, at) <= radius_) {
      ++cellsTold_;
      TellCell(at);
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    at.StepCell(MapCellStep{step.dx, step.dz});
  }
}

int32_t Reaction::GetInterest(Living* living, float distance, Reaction* /*other*/) {
  const ReactionKindRow& row = ReactionKindRowOf(kind_);
  const float r = row.radius;
  if (!(r > 0.0f) || distance > r) return 0;
  // Kinds that only villagers answer at once interest nobody.
  if (ReactionKindOf(kind_).atOnce) return 0;
  const auto v = static_cast<float>(living->ReactionStrength(this));
  if (!(v > 0.0f)) return 0;
  const float interest = v * (1.0f + 0.5f * row.falloff * (r - distance) / r);
  return interest >= 255.0f ? 255 : static_cast<int32_t>(interest);
}

void Reaction::OfferSwitch(Living* living, Reaction* current, float distance) {
  // Same kind: only where the kind lets one replace another, and never for
  // the very reaction it reacts to.
  if (current == this) return;
  if (current->kind_ == kind_ && !ReactionKindOf(kind_).replaceSameKind) return;
  const MapCellPair cell = MapCellOfPos(current->GetPosition());
  const float dR = MapDistanceToCell(living->position, cell.row, cell.column);
  const int32_t a = current->GetInterest(living, dR, this);
  const int32_t b = GetInterest(living, distance, nullptr);
  if (!(a < b)) return;
  const uint32_t seconds =
      (TurnNow() - static_cast<uint32_t>(living->GetMemoryValue(current->kind_))) / TurnsPerSecond();
  const bool handPickUp = current->kind_ == kReactionHandPickUp;
  if (!(seconds >= 10 || (handPickUp && seconds >= 1))) return;
  reactionmemory::Note(living, kind_);
  // Off the old reaction's list; nothing else of it changes. The living
  // keeps the state it came back to before the old reaction.
  current->RemoveParticipant(living);
  living->ReactionAct(kind_, subject_, this);
  // A kind whose response takes nothing up leaves it with the old one.
  if (living->currentReaction == current) current->AddParticipant(living);
}

void Reaction::TellCell(const MapCoords& cellAt) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(cellAt) : nullptr;
  if (cell == nullptr) return;
  Object* next = nullptr;
  for (Object* o = cell->mobileHead; o != nullptr; o = next) {
    next = o->GetNextInCell(cell);
    Living* living = o->AsLiving();
    if (living == nullptr || living->CanReact(kind_) == 0) continue;
    if (IsShieldedFrom(living, subject_)) continue;
    const float d = (std::fabs(MapUnitsToWorld(Delta(living->position.x, subject_->position.x))) +
                     std::fabs(MapUnitsToWorld(Delta(living->position.z, subject_->position.z)))) *
                    0.5f;
    const int32_t repeat = living->ReactionRepeat(subject_, kind_, d);
    // A living that answers the kind at once does so (when its memory lets
    // it) and is the last of its cell to be told.
    if (living->ReactsAtOnce(kind_) != 0) {
      if (reactionmemory::Remember(living, kind_, repeat) != 0) living->ReactAtOnce(this, 1);
      return;
    }
    if (living->currentReaction != nullptr) {
      if (auto* current = dynamic_cast<Reaction*>(living->currentReaction)) OfferSwitch(living, current, d);
      continue;
    }
    if (GetInterest(living, d, nullptr) == 0) continue;
    if (reactionmemory::Remember(living, kind_, repeat) == 0) continue;
    if (firstTakenUp_ == 0) firstTakenUp_ = TurnNow();
    living->ReactionAct(kind_, subject_, this);
  }
}

void Reaction::AddParticipant(Living* living) { participants_.insert(participants_.begin(), living); }

void Reaction::RemoveParticipant(Living* living) {
  const auto at = std::find(participants_.begin(), participants_.end(), living);
  if (at != participants_.end()) participants_.erase(at);
}

// ---- hooks ----

float Reaction::GetPriority(GameThing* viewer) {
  // Food and wood weigh by the viewer's town's pull; the balance record
  // names no town desire for them, so they weigh 1 as a viewer without a
  // town does.
  if (kind_ == kReactionFood || kind_ == kReactionWood) {
    (void)viewer;
    return 1.0f;
  }
  const ReactionInfo* info = InfoOf(kind_);
  return info != nullptr ? info->DefaultPriority() : 0.0f;
}

void Reaction::ApplyAlignment(GameThing* viewer) {
  // The balance record holds no alignment change for a kind: the player's
  // alignment is left as it is.
  if (player_ == nullptr || viewer == nullptr) return;
}

// ---- ending ----

void Reaction::Stop() {
  if ((flags & kThingRemoved) != 0) return;
  ending_ = true;
  while (!participants_.empty()) {
    Living* head = participants_.front();
    head->EndReaction();
    // A participant whose own ending kept the reaction (a villager's returns
    // to its remembered state) forgets it: the reaction is going.
    if (head->currentReaction == this) head->currentReaction = nullptr;
    // One that is still at the head is taken off here, so the loop ends.
    if (!participants_.empty() && participants_.front() == head) participants_.erase(participants_.begin());
  }
  Remove(false);
}

void Reaction::Remove(bool deleteNow) {
  auto& own = *kPerGame;
  if ((flags & kThingRemoved) != 0) return;
  // A removal not through Stop still stops its livings: none may keep a
  // reaction that is going.
  if (!participants_.empty()) {
    ending_ = true;
    while (!participants_.empty()) {
      Living* head = participants_.front();
      head->EndReaction();
      if (head->currentReaction == this) head->currentReaction = nullptr;
      if (!participants_.empty() && participants_.front() == head) participants_.erase(participants_.begin());
    }
  }
  active_ = 0;
  if (auto* spell = dynamic_cast<Spell*>(subject_); spell != nullptr && spell->reaction == this) spell->reaction = nullptr;
  if (GameThing* linked = linked_) {
    linked_ = nullptr;
    if ((linked->flags & kThingRemoved) == 0) linked->Remove(false);
  }
  const auto at = std::find(own.reactions.begin(), own.reactions.end(), this);
  if (at != own.reactions.end()) own.reactions.erase(at);
  GameThing::Remove(deleteNow);
}

Reaction* Reaction::FindFor(GameThing* subject, int32_t kind) {
  if (subject == nullptr) return nullptr;
  for (Reaction* r : kPerGame->reactions)
    if (r->subject_ == subject && (kind < 0 || r->kind_ == kind)) return r;
  return nullptr;
}

namespace {
// Stops the subject's reactions of the kind (any kind for -1); with
// `unattendedOnly`, only those no living takes part in.
void StopFor(GameThing* subject, int32_t kind, bool unattendedOnly) {
  if (subject == nullptr) return;
  // A copy: stopping takes each out of the list (and may stop others).
  const std::vector<Reaction*> list = kPerGame->reactions;
  for (Reaction* r : list)
    if ((r->flags & kThingRemoved) == 0 && r->Subject() == subject && (kind < 0 || r->ReactionKind() == kind) &&
        (!unattendedOnly || r->Participants().empty()))
      r->Stop();
}
}  // namespace

void Reaction::RemoveFor(GameThing* subject, int32_t kind) { StopFor(subject, kind, false); }

void Reaction::RemoveUnattendedFor(GameThing* subject, int32_t kind) { StopFor(subject, kind, true); }

void Reaction::RemoveAllFor(GameThing* subject) { RemoveFor(subject, -1); }

void Reaction::SetActiveFor(GameThing* subject, int32_t value) {
  for (Reaction* r : kPerGame->reactions)
    if (r->subject_ == subject) r->active_ = value;
}

void Reaction::PauseWhileHeldFor(GameThing* subject) {
  for (Reaction* r : kPerGame->reactions) {
    const ReactionInfo* info = InfoOf(r->kind_);
    if (r->subject_ == subject && info != nullptr && info->PauseWhileHeld() != 0) r->active_ = 0;
  }
}

void Reaction::RemoveAll() {
  auto& own = *kPerGame;
  while (!own.reactions.empty()) own.reactions.front()->Remove(true);
}

void Reaction::OpenList() { kPerGame->open = true; }

void Reaction::CloseList() {
  RemoveAll();
  kPerGame->open = false;
}

int32_t Reaction::Count() { return static_cast<int32_t>(kPerGame->reactions.size()); }

std::vector<std::string> Reaction::DebugLines() {
  std::vector<std::string> lines;
  char text[64];
  std::snprintf(text, sizeof text, "NumReactions: %d", Count());
  lines.emplace_back(text);
  lines.emplace_back(IsNight() ? "Night" : "Day");
  return lines;
}

void Reaction::UpdateAll() {
  // The reactions' debug page (local only: nothing of game state).
  constexpr int32_t kReactionDebugPage = 4;
  for (const std::string& line : DebugLines()) CurrentGame().Front().PrintOnDebugPage(kReactionDebugPage, line.c_str());
}

// ---- save and load ----

namespace {
constexpr int32_t kReactionPlayerRecords = 8;
}  // namespace

void Reaction::Archive(GameArchive& ar) {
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
  ar.Thing(linked_);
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

int32_t Reaction::CollectList(GameThing** out, int32_t capacity) {
  const auto& list = kPerGame->reactions;
  for (int32_t i = 0; i < capacity && i < static_cast<int32_t>(list.size()); ++i) out[i] = list[static_cast<size_t>(i)];
  return static_cast<int32_t>(list.size());
}

void Reaction::AppendLoaded(Reaction* reaction) {
  auto& list = kPerGame->reactions;
  if (reaction != nullptr && std::find(list.begin(), list.end(), reaction) == list.end()) list.push_back(reaction);
}
