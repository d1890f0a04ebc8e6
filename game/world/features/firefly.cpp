/*
 * Runs the fireflies' day: once a turn ProcessAll fills the list and sends flies out in the
 * evening, calls them home in the morning, and then moves each live one. The shared list works as
 * a queue: SendOneOut and BringOneHome look just at its head, and a fly that has been given its
 * flight goes to the tail. The at-home flag is what stops the queue once it has gone round.
 * Flights are timed glides between the home and the night perch, ending at the exact target
 * position. Catching removes a fly and draws a spell seed from the shared reward table through its
 * running sums.
 */
#include "game/world/features/firefly.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/sky.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/globallists.h"
#include "game/world/things/streetlantern.h"
#include "game/world/trees/tree.h"

namespace {

// The game's fireflies and the values they share (each game's own).
struct FireFlies {
  // Next fly to be given a flight; new flies are put here, ahead of those already sent.
  FireFly* head = nullptr;
  int32_t count = 0;
  float reward[FireFly::kRewardCount] = {};
  // Running sums of reward, so the last entry is the total; Recount rebuilds them after a change
  // to a chance.
  float cumulative[FireFly::kRewardCount] = {};
  // Nonzero while the next evening still has to fill the list: cleared on the first evening turn
  // and set again in the morning.
  uint8_t spawn = 1;
};
const PerGame<FireFlies> kFlies;

constexpr float kTwoPi = 6.28318530717958647692f;
// One game turn in seconds.
constexpr float kTurnSeconds = 0.1f;

bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// With chances 0.5, 0 and 0.3 in the first three entries the sums are 0.5, 0.5 and 0.8. An entry
// without a chance repeats the sum before it, so a draw above zero can't stop at it.
void Recount() {
  float sum = 0.0f;
  for (int32_t i = 0; i < FireFly::kRewardCount; ++i) {
    sum += kFlies->reward[i];
    kFlies->cumulative[i] = sum;
  }
}

// Rocks and trees are the day places; FindPerch uses this test by day and IsPerch by night.
bool IsRoost(Object* thing) { return dynamic_cast<Rock*>(thing) != nullptr || dynamic_cast<Tree*>(thing) != nullptr; }
bool IsPerch(Object* thing) { return thing->AsAbode() != nullptr || dynamic_cast<GStreetLantern*>(thing) != nullptr; }

// The best candidate of a square spiral of cells about the position (see
// FireFly::ProcessAll): half the cells are looked into, a nearer candidate
// takes over, and a third of the time the cell's scan stops at it.
// Street lights (no map cells of their own) count in the cell they stand in.
GameThingWithPos* FindPerch(const MapCoords& from, bool night) {
  // The reach on both sides in cells of 10 units: 300 * 2 / 10 gives 60, so the spiral visits 60 *
  // 60 = 3600 cells.
  const auto side = static_cast<int32_t>(std::ceil(FireFly::kPerchRange * 2.0f / 10.0f));
  GMap* map = TheGameMap();
  GameThingWithPos* best = nullptr;
  float bestDistance = 0.0f;
  // Takes a candidate that is strictly nearer, so the first of two equally near ones stays. The
  // random draw happens just when a candidate is taken; drawing at other times would shift the
  // generator for everything after it.
  auto offer = [&](GameThingWithPos* candidate) {
    const float d = MapDistance(from, candidate->position);
    if (best != nullptr && !(d < bestDistance)) return false;
    best = candidate;
    bestDistance = d;
    return GameRand(3, __FILE__, __LINE__) == 0;
  };
  MapCoords cell = from;
  int32_t turn = 1, leg = 1;
  for (int32_t visited = 0; visited < side * side && map != nullptr; ++visited) {
    // Cells off the map are passed over without a draw, but they still count as visited and the
    // spiral goes on through them.
    MapCell* here = cell.IsOnMap() != 0 ? map->GetCell(cell) : nullptr;
    if (here != nullptr && GameRand(2, __FILE__, __LINE__) == 0) {
      bool stop = false;
      for (Object* o = here->FindObject(-1, nullptr); o != nullptr && !stop; o = here->FindObject(-1, o)) {
        if (!Live(o) || dynamic_cast<FireFly*>(o) != nullptr) continue;
        if (night ? IsPerch(o) : IsRoost(o)) stop = offer(o);
      }
      // The street lights are kept in a global list, so the whole list is walked and matched by
      // row and column for the cell in hand.
      if (night && !stop) {
        const ThingList& lights = TheGlobalLists().nodes[kGlobalListStreetLight];
        for (ThingListNode* n = lights.head; n != nullptr && !stop; n = n->next) {
          auto* light = dynamic_cast<GameThingWithPos*>(n->thing);
          if (!Live(light) || light->position.CellRow() != cell.CellRow() ||
              light->position.CellColumn() != cell.CellColumn())
            continue;
          // A true answer ends the scan of this cell alone; later cells can still offer something
          // nearer.
          stop = offer(light);
        }
      }
    }
    // turn and leg carry the spiral's state from step to step, so the step is taken even for a
    // cell that was skipped.
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
  // Null when no cell looked into held a candidate; the callers then use a fixed step along x.
  return best;
}

// Adds the thing's drawn height so a fly can hover above it; a thing that is no Object counts as
// flat.
float ThingHeight(GameThingWithPos* thing) {
  auto* o = dynamic_cast<Object*>(thing);
  return o != nullptr ? o->GetDisplayHeight() : 0.0f;
}

// One world unit is 6553.6 map units, so the fall-back step of 15 units moves x by 98304. z stays
// as it was and the height is replaced.
MapCoords Along(const MapCoords& from, float worldUnits, float height) {
  MapCoords at = from;
  at.x += static_cast<int32_t>(worldUnits * 6553.6f);
  at.height = height;
  return at;
}

// The slot of a seed's power-ups that holds the magic kind; -1 for its main.
int32_t PowerUpIndex(GSpellSeedInfo& seed, int32_t magic) {
  // A kind that is the seed's main magic gives -1 even if a power-up slot also holds it.
  for (int slot = 0; slot < 3; ++slot)
    if (seed.PowerUpMagicType(slot) == magic && seed.MainMagicType() != magic) return slot;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- life

FireFly::FireFly(const MapCoords& at) : Object(at, DefaultObjectInfo()) {}

// Harmless after Remove, since Unlink returns at once for a fly that is no longer listed.
FireFly::~FireFly() { Unlink(); }

FireFly* FireFly::Create(const MapCoords& at) {
  auto* made = new (__FILE__, __LINE__) FireFly(at);
  if (made == nullptr) return nullptr;
  // Gives speeds from 0.6 up to about 1.4. The first sets the flight time: FlyOut and FlyHome
  // divide the distance by three times its value.
  made->speed[0] = 0.6f + GameFloatRand(0.8f, __FILE__, __LINE__);
  made->speed[1] = 0.6f + GameFloatRand(0.8f, __FILE__, __LINE__);
  for (float& p : made->phase) p = GameFloatRand(kTwoPi, __FILE__, __LINE__);
  made->mode = kResting;
  // Marks the new fly as ready for SendOneOut, which will test that it really stands on a roost.
  made->fireflyFlags = kAtHome;
  made->Link();
  made->InitDisplay(at);
  // home, flightStart and turnStart all begin at the same place, so a fly that has not yet flown
  // has no stale position to start or blend from.
  made->home = at;
  made->flightStart = at;
  made->turnStart = at;
  TW3DVector world{};
  at.ToWorld(&world);
  made->drawPosition[0] = world.x;
  made->drawPosition[1] = world.y;
  made->drawPosition[2] = world.z;
  return made;
}

void FireFly::CreateDisplayObject() {
  // Drawn as a sprite by the frame: no mesh of its own.
  delete display;
  display = nullptr;
}

void FireFly::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // The fly leaves the list before the base removal, so walks over the list and the count no
  // longer include it.
  Unlink();
  Object::Remove(deleteNow);
}

void FireFly::AfterLoad() {
  // Set before the base step, so that step already finds a record on the fly.
  info = DefaultObjectInfo();
  Object::AfterLoad();
}

int FireFly::PickUp(GInterfaceStatus* /*status*/) {
  // Caught: the hand stays empty, the reward falls where it was.
  CatchAt(position);
  return 0;
}

// ---------------------------------------------------------------- the list

FireFly* FireFly::ListHead() { return kFlies->head; }
int32_t FireFly::ListCount() { return kFlies->count; }

// Puts the fly at the head; the listed_ test makes a second call do nothing, which keeps the list
// free of loops and the count right.
void FireFly::Link() {
  if (listed_) return;
  next_ = kFlies->head;
  kFlies->head = this;
  ++kFlies->count;
  listed_ = true;
}

void FireFly::Unlink() {
  if (!listed_) return;
  // Walks the links themselves rather than the flies, so taking out the head needs no case of its
  // own.
  for (FireFly** at = &kFlies->head; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    --kFlies->count;
    break;
  }
  next_ = nullptr;
  listed_ = false;
}

// Turns the list into a queue. With A, B and C at home, sending A out leaves B, C, A; when A is at
// the head again its flag is clear and SendOneOut stops.
void FireFly::MoveToTail() {
  Unlink();
  FireFly** at = &kFlies->head;
  while (*at != nullptr) at = &(*at)->next_;
  *at = this;
  next_ = nullptr;
  ++kFlies->count;
  listed_ = true;
}

void FireFly::ArchiveList(GameArchive& ar) {
  std::vector<FireFly*> list;
  int32_t count = kFlies->count;
  if (!ar.Reading())
    for (FireFly* f = kFlies->head; f != nullptr; f = f->next_) list.push_back(f);
  // Checked before anything is written, so a list that doesn't match its count is not saved.
  if (!ar.Reading() && static_cast<int32_t>(list.size()) != count) {
    ar.Fail("the firefly list disagrees with its count");
    return;
  }
  ar.Count(count, ar.EntryLimit(4), "the fireflies");
  if (!ar.Reading()) {
    for (FireFly* f : list) ar.Thing(f);
    return;
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    FireFly* f = nullptr;
    ar.Thing(f);
    if (!ar.Ok()) return;
    if (f == nullptr || f->listed_) {
      ar.Fail(f == nullptr ? "the firefly list names no firefly" : "the firefly list names a firefly twice");
      return;
    }
    list.push_back(f);
  }
  // Link puts each fly at the head, so linking from the last to the first restores the saved
  // order, which decides who flies next.
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Link();
}

// ---------------------------------------------------------------- the turn

void FireFly::ProcessAll(int32_t wanted) {
  const float hour = GetTimeOfDay();
  const float phase = CurrentGame().Sky().GetPhase(hour);
  // Evening needs an hour after 12 and a sky phase above 1, morning an hour before 12 and a phase
  // below 1. Outside both, flies just go on with their flights.
  if (hour > 12.0f && phase > 1.0f) {
    if (kFlies->spawn != 0) FillUp(wanted);
    // One fly a turn, so a full list of 50 takes at least 50 turns to leave.
    SendOneOut();
    kFlies->spawn = 0;
  } else if (hour < 12.0f && phase < 1.0f) {
    BringOneHome();
    kFlies->spawn = 1;
  }
  // The moves run over a copy, so they don't depend on the links staying as they are.
  std::vector<FireFly*> flies;
  for (FireFly* f = kFlies->head; f != nullptr; f = f->next_) flies.push_back(f);
  for (FireFly* f : flies)
    if (Live(f)) f->MoveStep(kTurnSeconds);
}

void FireFly::FillUp(int32_t wanted) {
  // Every attempt counts, made or not: a land without roosts stops soon.
  for (int32_t attempts = kFlies->count; attempts < wanted; ++attempts) {
    if (GameRand(2, __FILE__, __LINE__) == 0) {
      const int32_t trees = Tree::ListCount();
      // An empty tree list ends the whole fill, not just this attempt.
      if (trees <= 0) return;
      const auto pick = static_cast<int32_t>(GameRand(static_cast<uint32_t>(trees), __FILE__, __LINE__));
      Tree* t = Tree::ListHead();
      for (int32_t i = 0; i < pick && t != nullptr; ++i) t = t->NextTree();
      if (t != nullptr) Create(t->position);
    } else {
      const ThingList& fixed = TheGlobalLists().nodes[kGlobalListMultiMapFixed];
      if (fixed.count <= 0) return;
      // Starts at a random place in the fixed things and takes the first live rock from there on.
      // The walk doesn't wrap round, so an attempt can end without a fly.
      const auto start = static_cast<int32_t>(GameRand(static_cast<uint32_t>(fixed.count), __FILE__, __LINE__));
      ThingListNode* n = fixed.head;
      for (int32_t i = 0; i < start && n != nullptr; ++i) n = n->next;
      for (; n != nullptr; n = n->next) {
        auto* rock = dynamic_cast<Rock*>(n->thing);
        if (!Live(rock)) continue;
        Create(rock->position);
        break;
      }
    }
  }
}

void FireFly::SendOneOut() {
  FireFly* p = kFlies->head;
  // A head that is already out means the queue has gone round, and nothing is left to send.
  if (p == nullptr || (p->fireflyFlags & kAtHome) == 0) return;
  // It stays only on a rock or tree of its own.
  bool roosted = false, shared = false;
  if (GMap* map = TheGameMap(); map != nullptr && p->position.IsOnMap() != 0) {
    MapCell* here = map->GetCell(p->position);
    for (Object* o = here->FindObject(-1, nullptr); o != nullptr; o = here->FindObject(-1, o)) {
      // Needs exact equality with the roost's position. MoveStep ends a flight on the exact target
      // so that this can hold.
      if (o == p || !Live(o) || !o->position.Equals(p->position)) continue;
      if (dynamic_cast<FireFly*>(o) != nullptr) shared = true;
      else if (IsRoost(o)) roosted = true;
    }
  }
  if (!roosted || shared) {
    // Of two flies on one roost the first to reach the head goes; the other then finds itself
    // alone and may stay. The next head has its turn in the next call.
    p->Remove(false);
    return;
  }
  GameThingWithPos* perch = FindPerch(p->position, true);
  MapCoords to = perch != nullptr ? perch->position : Along(p->flightStart, kNoPerchStep, 4.0f);
  // Hovers 2 units above the top: a thing at height 0 that is 5 high gives 7.
  if (perch != nullptr) to.height = perch->position.height + ThingHeight(perch) + 2.0f;
  p->FlyOut(to);
  p->fireflyFlags = static_cast<uint8_t>(p->fireflyFlags & ~kAtHome);
  p->MoveToTail();
}

void FireFly::BringOneHome() {
  FireFly* p = kFlies->head;
  // The flag is set when the homeward flight begins, not when it ends, so a head with the flag set
  // means every fly has been called.
  if (p == nullptr || (p->fireflyFlags & kAtHome) != 0) return;
  GameThingWithPos* roost = FindPerch(p->position, false);
  const MapCoords to = roost != nullptr ? roost->position : Along(p->position, kNoPerchStep, 0.0f);
  p->FlyHome(to);
  p->fireflyFlags |= kAtHome;
  p->MoveToTail();
}

void FireFly::FlyOut(const MapCoords& perch) {
  mode = kFlyingOut;
  nightPerch = perch;
  flightStart = position;
  TW3DVector h{};
  home.ToWorld(&h);
  drawPosition[0] = h.x;
  drawPosition[1] = h.y;
  drawPosition[2] = h.z;
  progress = 0.0f;
  // The distance over three times the speed, in seconds: 30 at speed 1 takes 10 seconds, or 100
  // turns. The floor keeps the duration above zero, which MoveStep divides by.
  const float d = MapDistance(perch, home) / (speed[0] * 3.0f);
  duration = d > kShortestFlight ? d : kShortestFlight;
}

void FireFly::FlyHome(const MapCoords& roost) {
  mode = kFlyingHome;
  // The roost found this morning replaces the old one, so the next evening's flight starts there
  // and the set-up line names it.
  home = roost;
  progress = 0.0f;
  const float d = MapDistance(nightPerch, roost) / (speed[0] * 3.0f);
  duration = d > kShortestFlight ? d : kShortestFlight;
}

void FireFly::MoveStep(float seconds) {
  // Taken before any change of position, so a fly that stays put has the same start and end for
  // the turn.
  turnStart = position;
  if (mode == kResting) {
    progress = 0.0f;
    return;
  }
  if (mode == kPerched) {
    progress = 1.0f;
    return;
  }
  progress += seconds / duration;
  if (progress > 1.0f) progress = 1.0f;
  const MapCoords& from = mode == kFlyingHome ? nightPerch : home;
  const MapCoords& to = mode == kFlyingHome ? home : nightPerch;
  if (progress < 1.0f) {
    TW3DVector a{}, b{};
    from.ToWorld(&a);
    to.ToWorld(&b);
    // Eases the flight in and out: at a quarter of the time the fly has gone 0.0625 * 2.5, about
    // 0.16 of the way, and at half the time exactly half.
    const float s = progress * progress * (3.0f - 2.0f * progress);
    const TW3DVector at{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
    SetPositionInCell(MapCoords::FromWorldWithHeight(at));
    return;
  }
  // The last step uses the target itself rather than a position converted through floats, because
  // roosts and catches are matched by exact equality.
  SetPositionInCell(to);
  mode = mode == kFlyingHome ? kResting : kPerched;
}

// ---------------------------------------------------------------- catching and rewards

bool FireFly::CatchAt(const MapCoords& at) {
  for (FireFly* f = kFlies->head; f != nullptr; f = f->next_) {
    if (!Live(f) || !f->position.Equals(at)) continue;
    // Copied before the removal, since the argument may be the position field of the very fly that
    // goes.
    const MapCoords where = f->position;
    f->Remove(false);
    GiveReward(where);
    return true;
  }
  return false;
}

int32_t FireFly::GiveReward(const MapCoords& at) {
  const float total = kFlies->cumulative[kRewardCount - 1];
  const float x = GameFloatRand(total, __FILE__, __LINE__);
  // A zero draw, such as a table without chances gives, leaves nothing.
  if (x == 0.0f) return -1;
  int32_t entry = -1;
  for (int32_t i = 0; i < kRewardCount; ++i) {
    // Takes the first sum that reaches the draw. With 0.5 on entry 0 and 0.3 on entry 4, a draw of
    // 0.6 passes the 0.5 of entries 0 to 3 and stops at 4, where the sum is 0.8.
    if (kFlies->cumulative[i] >= x) {
      entry = i;
      break;
    }
  }
  // Entry 0 is the chance of nothing; entry i the seed holding magic kind i.
  if (entry <= 0) return -1;
  GMagicInfo* magic = GetMagicInfo(entry);
  GSpellSeedInfo* seed = magic != nullptr ? magic->GetSpellSeedInfo() : nullptr;
  if (seed == nullptr || seed->MainMagicType() <= 0) return -1;
  // The seed's index is its distance from the start of the seed table, so the record must lie in
  // that table.
  const auto kind = static_cast<int32_t>(seed - SpellSeedInfoTable());
  CurrentGame().Magic().CreateOneOffSpellSeed(kind, PowerUpIndex(*seed, entry), at, 1.0f);
  return entry;
}

void FireFly::SetRewardChance(int32_t index, float chance) {
  if (index < 0 || index >= kRewardCount) return;
  kFlies->reward[index] = chance;
  // The sums must follow at once, as GiveReward reads them and never the single chances.
  Recount();
}

float FireFly::RewardChance(int32_t index) {
  return index >= 0 && index < kRewardCount ? kFlies->reward[index] : 0.0f;
}

float FireFly::TotalRewardChance() { return kFlies->cumulative[kRewardCount - 1]; }

void FireFly::ResetGlobals() {
  // Clears the shared values alone; flies still in the list are not touched.
  for (int32_t i = 0; i < kRewardCount; ++i) kFlies->reward[i] = kFlies->cumulative[i] = 0.0f;
  kFlies->spawn = 1;
}

bool FireFly::SpawnDue() { return kFlies->spawn != 0; }

// ---------------------------------------------------------------- set-up lines

void FireFly::WriteRewardLines(std::string* out) {
  const char* const* names = CurrentGame().Magic().MagicTypeNames();
  for (int32_t i = 0; i < kRewardCount; ++i) {
    const char* name = names != nullptr ? names[i] : nullptr;
    // A zero chance is left out, which loses nothing when the lines are read into a table just
    // reset to zeros.
    if (name == nullptr || kFlies->reward[i] == 0.0f) continue;
    char line[160];
    std::snprintf(line, sizeof line, "FIRE_FLY_SPELL_REWARD_PROB(\"%s\", %f)\n", name,
                  static_cast<double>(kFlies->reward[i]));
    *out += line;
  }
}

int FireFly::WriteSetupLine(std::string* out, const MapCoords* offset) {
  // A firefly out for the night is written at its day roost.
  const MapCoords at = offset != nullptr ? home.Minus(*offset) : home;
  char where[64];
  at.ToText(where, static_cast<int>(sizeof where));
  *out += "CREATE_FIRE_FLY(";
  *out += where;
  *out += ")\n";
  return 1;
}

void FireFly::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  for (FireFly* f = kFlies->head; f != nullptr; f = f->next_)
    if (Live(f)) f->WriteSetupLine(out, offset);
}

// ---------------------------------------------------------------- saving

void FireFly::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Field(mode);
  ar.Coords(home);
  ar.Coords(nightPerch);
  ar.Coords(flightStart);
  // The frame's own values: saved, but no part of the game's state.
  if (!ar.Hashing()) {
    ar.Fields(drawPosition);
    ar.Field(flightClock);
    ar.Field(glow);
  }
  ar.Field(progress);
  ar.Field(duration);
  ar.Fields(speed);
  ar.Fields(phase);
  ar.Field(fireflyFlags);
  int32_t count = kRewardCount;
  ar.Field(count);
  if (ar.Reading() && count != kRewardCount) {
    ar.Fail("a firefly's running reward chances are not 42");
    return;
  }
  // Read into local copies first, so a record refused further down leaves the shared table as it
  // was.
  float cumulative[kRewardCount], reward[kRewardCount];
  for (int32_t i = 0; i < kRewardCount; ++i) {
    cumulative[i] = kFlies->cumulative[i];
    reward[i] = kFlies->reward[i];
  }
  ar.Fields(cumulative);
  count = kRewardCount;
  ar.Field(count);
  if (ar.Reading() && count != kRewardCount) {
    ar.Fail("a firefly's reward chances are not 42");
    return;
  }
  ar.Fields(reward);
  uint8_t spawn = kFlies->spawn;
  ar.Field(spawn);
  if (!ar.Reading() || !ar.Ok()) return;
  if (mode < kResting || mode > kFlyingOut) {
    ar.Fail("a firefly's mode is outside 0..3");
    return;
  }
  // MoveStep divides by the duration. Written as a negated test so that a NaN is refused as well.
  if (!(duration > 0.0f)) {
    ar.Fail("a firefly's flight has no duration");
    return;
  }
  // The last firefly loaded gives the shared values.
  for (int32_t i = 0; i < kRewardCount; ++i) {
    kFlies->reward[i] = reward[i];
    kFlies->cumulative[i] = cumulative[i];
  }
  kFlies->spawn = spawn;
  // Not saved, so the first blend after a load starts from the loaded position.
  turnStart = position;
}
