/*
 * Keeps the list of the running game's chests and takes each one through falling, closed and open.
 * Create fills a chest and shows it; UpdateAll then steps the list, and ProcessTurn moves the fall
 * clock, lands the chest and counts an open chest's life down to its removal. The constructors put
 * a chest on the list, and Remove and the destructor take it off. CanActivate and Open serve the
 * player's click, but Open changes only the state.
 */
#include "game/world/magic/reward.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/things/displayobject.h"

namespace {

constexpr float kTurnSeconds = 0.1f;

// The game's chests, newest first.
struct RewardListState {
  std::vector<Reward*> rewards;
};
const PerGame<RewardListState> kRewards;

// Erases nothing when the chest is not listed, so Remove, RemoveAll and the destructor can all
// call it for the same chest.
void Forget(Reward* reward) {
  auto& list = kRewards->rewards;
  list.erase(std::remove(list.begin(), list.end(), reward), list.end());
}

void Join(Reward* reward) {
  auto& list = kRewards->rewards;
  list.insert(list.begin(), reward);
}

}  // namespace

Reward::Reward() { Join(this); }

Reward::Reward(const MapCoords& at, GRewardInfo* record, GameThing* rewardPlayer)
    : MobileObject(at, record, nullptr, 0.0f, 1.0f), player(rewardPlayer) {
  Join(this);
}

Reward::~Reward() { Forget(this); }

GRewardInfo* Reward::RecordOfKind(int32_t kind) {
  if (kind < 1 || kind >= kRewardInfoCount) return nullptr;
  return &RewardInfoTable()[kind];
}

Reward* Reward::Create(const MapCoords& at, GRewardInfo* record, GameThing* rewardPlayer, bool isLanded,
                       int32_t newValue, float /*ignored*/, GameThing* forTown) {
  if (record == nullptr) return nullptr;
  auto* reward = new (__FILE__, __LINE__) Reward(at, record, rewardPlayer);
  if (reward == nullptr) return nullptr;
  reward->town = forTown;
  reward->opened = 0;
  reward->extraWord2 = 0;
  reward->landed = isLanded ? 1 : 0;
  reward->fallClock = 0.0f;
  reward->lastFrame = -1;
  reward->value = newValue;
  reward->justLanded = 0;
  if (isLanded) {
    reward->state = kStateClosed;
    reward->sparkleClock = 0;
  } else {
    reward->state = kStateFalling;
    reward->sparkleClock = kSparkleMs;
  }
  // Must follow the assignments above, because InitDisplay reads landed and justLanded to decide
  // whether the chest goes on the map now.
  reward->InitDisplay(at);
  return reward;
}

Reward* Reward::First() {
  const auto& list = kRewards->rewards;
  return list.empty() ? nullptr : list.front();
}

// Searches the list for this chest on each call, and gives null once the chest is off the list. A
// loop that removes chests must fetch the next one first.
Reward* Reward::Next() const {
  const auto& list = kRewards->rewards;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

int32_t Reward::Count() { return static_cast<int32_t>(kRewards->rewards.size()); }

void Reward::UpdateAll() {
  // A copy: a chest that removes itself leaves the list while it runs.
  const std::vector<Reward*> all = kRewards->rewards;
  for (Reward* reward : all)
    if ((reward->flags & kThingRemoved) == 0) reward->ProcessTurn();
}

void Reward::RemoveAll() {
  const std::vector<Reward*> all = kRewards->rewards;
  for (Reward* reward : all) {
    Forget(reward);
    if ((reward->flags & kThingRemoved) == 0) reward->Remove(true);
  }
}

// Needs a real town: null would match the chests that belong to none.
void Reward::ReleaseTown(GameThing* released) {
  const std::vector<Reward*> all = kRewards->rewards;
  for (Reward* reward : all)
    if (reward->town == released && (reward->flags & kThingRemoved) == 0) reward->Remove(false);
}

// At 1 second the height is 100, at 2.5 it is 25, and from 3 on it stays 0.
float Reward::FallHeight(float clock) {
  if (clock <= 0.0f) return 150.0f;
  const float h = 150.0f - 50.0f * clock;
  return h > 0.0f ? h : 0.0f;
}

int32_t Reward::ResourceUnits(float amount) {
  // The negated test sends NaN to 0 as well. An amount of 7.9 gives 7, and 0.5 gives 0.
  if (!(amount > 0.0f)) return 0;
  return static_cast<int32_t>(amount);
}

GPlayer* Reward::GetPlayer() { return player != nullptr ? player->GetPlayer() : nullptr; }

int32_t Reward::PlayerNumber() const {
  return player != nullptr ? CurrentGame().World().PlayerNumberOf(player) : -1;
}

GRewardInfo* Reward::Record() const { return dynamic_cast<GRewardInfo*>(info); }

void Reward::InitDisplay(const MapCoords&) {
  Object::CreateDisplayObject();
  if (display != nullptr) display->drawOptions[1] = true;
  UpdateMapListKind();
  if (display != nullptr) {
    display->SetMesh(GetMeshIndex());
    SetMeshListFlags(display->meshIndex, kMeshMobileObject);
    BuildDisplayMatrix(&display->matrix);
    display->scale = GetScale();
    display->angle = GetAngle();
  }
  // A falling chest stays off the map; one that has just landed joins it at
  // its next turn step, alike after a load.
  if (landed != 0 && justLanded == 0 && IsInMap() == 0 && (flags & (kThingRemoved | kThingNotPlaced)) == 0)
    InsertInMap();
}

void Reward::LandChest() {
  if (landed != 0) return;
  justLanded = 1;
  landed = 1;
  state = kStateClosed;
}

int Reward::ProcessTurn() {
  // Runs on the turn after LandChest and before the state is looked at, so a chest opened in
  // between is still set on the ground and put on the map.
  if (justLanded != 0) {
    justLanded = 0;
    position.height = 0.0f;
    if (IsInMap() == 0 && (flags & kThingRemoved) == 0) InsertInMap();
  }
  if (state == kStateFalling) {
    // The fall follows turns, so that every machine lands the chest in the
    // same turn; the display only interpolates it.
    // Counted in whole turns, so that thirty tenths make three seconds.
    const auto turns = static_cast<int32_t>(fallClock / kTurnSeconds + 0.5f);
    // Rebuilt from the turn count, so rounding errors do not add up: a clock of 2.9 gives 29
    // turns, then 30 x 0.1 = 3.0, where the height is 0 and the chest lands.
    fallClock = static_cast<float>(turns + 1) * kTurnSeconds;
    if (FallHeight(fallClock) <= 0.0f) LandChest();
  } else if (state == kStateOpen) {
    // Life is spent only while open: starting from 200, the 200th open turn removes the chest.
    if (--life <= 0) Remove(false);
  }
  return 1;
}

void Reward::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  graphicKind = -1;
  Forget(this);
  MobileObject::Remove(deleteNow);
}

// PlayerNumber gives -1 for a chest without a player, so the test for 0 or more keeps a holder
// numbered -1 from matching it.
bool Reward::CanActivate(int32_t holderPlayer) const {
  return (flags & kThingRemoved) == 0 && state != kStateOpen && holderPlayer >= 0 && holderPlayer == PlayerNumber();
}

// A success leaves the state open, so a second call returns false and the caller can tie the
// content to the one true answer.
bool Reward::Open() {
  if (state != kStateClosed || opened != 0) return false;
  opened = 1;
  state = kStateOpen;
  return true;
}

// The same calls read and write, so their order is the save format.
void Reward::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  ar.Thing(player);
  ar.Thing(town);
  ar.Field(graphicKind);
  ar.Field(extraWord1);
  ar.Field(opened);
  ar.Field(extraWord2);
  ar.Field(state);
  ar.Field(landed);
  ar.Field(justLanded);
  ar.Field(fallClock);
  ar.Field(lastFrame);
  ar.Field(value);
  ar.Field(sparkleClock);
  // The life is saved, so that a loaded open chest goes in the same turn.
  ar.Field(life);
  if (!ar.Reading() || !ar.Ok()) return;
  // The checks below also tie the state to the flags: opened is 1 only in state 2, and landed is 0
  // only in state 0. State 1 with landed 0 therefore fails.
  const auto flag = [](int32_t v) { return v == 0 || v == 1; };
  // No record at all is a chest that gives nothing (balance tables not
  // loaded); another kind's record is damage.
  if (info != nullptr && Record() == nullptr) ar.Fail("a reward chest whose record is not a reward row");
  else if (state < kStateFalling || state > kStateOpen)
    ar.Fail("a reward chest's state " + std::to_string(state) + " is outside 0..2");
  else if (!flag(opened) || !flag(landed) || !flag(justLanded))
    ar.Fail("a reward chest's opened, landed or just-landed flag is not 0 or 1");
  else if ((state == kStateOpen) != (opened != 0) || (state == kStateFalling) == (landed != 0))
    ar.Fail("a reward chest's state " + std::to_string(state) + " disagrees with its flags");
  else if (!std::isfinite(fallClock) || fallClock < 0.0f)
    ar.Fail("a reward chest's fall clock is not a time");
  else if (life < 0 || life > kLifeOpen)
    ar.Fail("a reward chest's life " + std::to_string(life) + " is outside 0..200");
  else if (graphicKind < -1 || graphicKind >= kSpellSeedInfoCount)
    ar.Fail("a reward chest's graphic kind " + std::to_string(graphicKind) + " is past the seed table");
}
