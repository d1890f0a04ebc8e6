/*
 * Runs a village football match on a pitch that is also an abode. Villagers arrive through
 * AddVisitor as referee, players or spectators, and ProcessTurn takes the match from waiting to
 * playing, to a goal's celebration and back to play, until time runs out or too few players are
 * left. In play, BallStep samples the ball once a turn and tests both goals; the sides are then
 * sorted by distance and dealt roles, and the villagers choose their own moves. Pitch and ball
 * point at each other, so whichever goes must clear the other's link. Goal sizes come from a mesh
 * file read once per game.
 */
#include "game/world/features/football.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerfootball.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "twfile/tw_os_file.h"

namespace {

// A map cell is 65536 map units and 10 world units wide, so one world unit is 6553.6 map units.
constexpr float kUnit = 10.0f / 65536.0f;  // world units per map unit
constexpr int32_t kTps = Football::kTurnsPerSecond;
constexpr int32_t kBallReaction = 11;

float Rand(float x) { return GameFloatRand(x, __FILE__, __LINE__); }
int32_t Turn() {
  const GData* d = GetGameData();
  return d != nullptr ? d->gameTurn : 0;
}
bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// The game-wide pitch mesh's marker table, read from its file on first use
// in a world: markers 0 and 1 are the goal mouths (each anchor's point on the
// goal line, its up axis as long as the crossbar is high and its side axis
// as long as half the mouth is wide).
struct PitchMarks {
  // Set once reading was tried, even if it failed, so a missing file isn't opened again on each
  // question about the goals.
  bool read = false;
  bool has[2] = {false, false};
  Football::Goal goal[2];
  // The larger distance of the two goal lines from the pitch's middle, before the pitch's scale is
  // applied.
  float halfLength = 0.0f;
};
const PerGame<PitchMarks> kPitchMarks;

// Copies the bits instead of casting the pointer, because the bytes in the file image need not be
// aligned for a float.
float F32At(const uint8_t* at) {
  const uint32_t bits = t3d::GetU32(at);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

float AxisLength(const uint8_t* at) {
  float v[3];
  for (int32_t i = 0; i < 3; ++i) v[i] = F32At(at + 4 * i);
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// A file that can't be read or lacks its markers leaves both has flags false, and HalfLength and
// GoalMouth then fall back on the shown mesh.
const PitchMarks& Marks() {
  PitchMarks& marks = *kPitchMarks;
  if (marks.read) return marks;
  std::vector<uint8_t> image;
  std::string error;
  if (Football::ReadPitchMesh(Football::kPitchMeshFile, &image)) Football::UsePitchMesh(image, &error);
  marks.read = true;
  return marks;
}

// Takes world units and cuts the result to whole map units: 2.5 units become 16384. The height is
// kept from the starting point.
MapCoords Offset(const MapCoords& at, float dx, float dz) {
  MapCoords p = at;
  p.x += static_cast<int32_t>(dx / kUnit);
  p.z += static_cast<int32_t>(dz / kUnit);
  return p;
}

void Erase(std::vector<Villager*>& list, const Villager* v) {
  list.erase(std::remove(list.begin(), list.end(), v), list.end());
}

bool Has(const std::vector<Villager*>& list, const Villager* v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// A list as its count and references; a count beyond the list's room is damage.
template <typename T>
void ArchiveCapped(GameArchive& ar, std::vector<T*>& list, int32_t most, const char* what) {
  auto n = static_cast<int32_t>(list.size());
  ar.Field(n);
  if (ar.Reading()) {
    // Checked before the list is sized, so a damaged count can neither ask for a huge list nor
    // overfill a team.
    if (n < 0 || n > most) {
      ar.Fail(std::string("football pitch: ") + what + " count out of range");
      return;
    }
    list.assign(static_cast<std::size_t>(n), nullptr);
  }
  for (T*& v : list) ar.Thing(v);
  // References that came back null are dropped, so the team code can follow each pointer of a
  // loaded list.
  if (ar.Reading()) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

struct BallList {
  Ball* head = nullptr;
  int32_t count = 0;
};
BallList g_balls;

}  // namespace

// ---------------------------------------------------------------- the pitch

Football::~Football() {
  // The link is cleared just when it still points here, as the ball may have been given to another
  // pitch.
  if (ball != nullptr && Live(ball) && ball->game == this) ball->game = nullptr;
}

// Makes a ball when there is none or the old one was removed. The result can still be null when
// the creation fails, so ProcessTurn tests it.
Ball* Football::GetBall() {
  if (ball == nullptr || !Live(ball)) {
    ball = Ball::Create(position, &BallInfoTable()[0]);
    if (ball != nullptr) ball->SetGame(this);
  }
  return ball;
}

void Football::JoinTown(TownStandIn* home) {
  // A home that is no Town gets the base step alone: no match state is set and no ball is made.
  if (auto* t = dynamic_cast<Town*>(home)) {
    t->footballPitch = this;
    leagueState = 1;
    gameState = kMatchWaiting;
    GetBall();
  }
  Abode::JoinTown(home);
}

void Football::EveryPlayer(int32_t code) {
  // A state change may take the villager off its team: walk copies.
  for (int32_t t = 0; t < 2; ++t) {
    const std::vector<Villager*> copy = teams[t];
    for (Villager* v : copy)
      if (Live(v)) v->SetState(code);
  }
}

void Football::EvictAllInhabitants() {
  // A villager can stand in a team and in a side at once; gathering them without repeats sends
  // each one a single state change.
  std::vector<Villager*> all;
  for (int32_t t = 0; t < 2; ++t) {
    for (Villager* v : teams[t])
      if (!Has(all, v)) all.push_back(v);
    for (Villager* v : sides[t])
      if (!Has(all, v)) all.push_back(v);
    // Emptied before the state changes below, so a villager who leaves the game in response finds
    // nothing left to be taken from.
    teams[t].clear();
    sides[t].clear();
  }
  for (Villager* v : all)
    if (Live(v)) v->SetState(kPitchEvicted);
  Abode::EvictAllInhabitants();
}

void Football::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // First, while the town and ball links are still in place.
  EvictAllInhabitants();
  // The town may already have another pitch, whose link must stay.
  if (auto* t = dynamic_cast<Town*>(town); t != nullptr && t->footballPitch == this) t->footballPitch = nullptr;
  if (ball != nullptr && Live(ball) && ball->game == this) {
    ball->game = nullptr;
    // Any state other than 2 keeps Ball::Remove from interrupting a pitch, so this ball can later
    // go without touching the match.
    ball->ballState = 0;
  }
  ball = nullptr;
  Abode::Remove(deleteNow);
}

float Football::GetAttraction(Villager* villager) {
  // Needs an age of at least 15.
  if (villager == nullptr || villager->GetAge() < 15) return 0.0f;
  if (teams[0].size() > 4 && teams[1].size() > 4 && referee != nullptr) return 0.0f;
  // Zero stands for no match played yet, and then the pull is full. Later it stays at nothing for
  // 1800 turns after a match, then becomes a random share up to 1.
  if (lastMatchEndTurn == 0) return 1.0f;
  if (Turn() - lastMatchEndTurn >= 1800) return Rand(1.0f);
  return 0.0f;
}

// The first visitor becomes referee, the next five fill team 0, five more team 1, and the rest
// watch. A closed pitch or one without a ball takes nobody.
int Football::AddVisitor(Villager* villager) {
  if (villager == nullptr || open == 0 || ball == nullptr) return 0;
  villager->villagerFlags = static_cast<uint16_t>(villager->villagerFlags | kVillagerFootballer);
  // This slot is the villager's way back to the pitch; EndMatch clears it for players and
  // spectators.
  villager->stateThing[4] = this;
  if (referee == nullptr) {
    referee = villager;
    villager->WalkTo(position, kPitchSeat);
  } else if (JoinTeam(villager, true) == 0) {
    GoSpectate(villager);
  }
  // The wait starts with the first player, so time spent with just a referee doesn't count.
  if (teams[0].size() + teams[1].size() == 1) turnCounter = 0;
  return 1;
}

int Football::SetReferee(Villager* villager) {
  if (referee != nullptr) return 0;
  referee = villager;
  return 1;
}

// Without preferFirst just the second team is tried, even when the first has room. Newcomers go to
// the front, so the front of a team is its latest arrival.
int Football::JoinTeam(Villager* villager, bool preferFirst) {
  if (preferFirst && teams[0].size() <= 4) {
    teams[0].insert(teams[0].begin(), villager);
  } else if (teams[1].size() <= 4) {
    teams[1].insert(teams[1].begin(), villager);
  } else {
    return 0;
  }
  // Up to 4 units either way from the middle. The two draws are separate statements, which fixes
  // their order; as arguments of one call the order would be up to the compiler.
  const float dx = Rand(8.0f) - 4.0f;
  const float dz = Rand(8.0f) - 4.0f;
  villager->WalkTo(Offset(position, dx, dz), kPitchPlayerWait);
  return 1;
}

int Football::LeaveGame(Villager* villager) {
  for (int32_t t = 0; t < 2; ++t) {
    if (!Has(teams[t], villager)) continue;
    Erase(teams[t], villager);
    // The side list holds the same villagers in another order, so both lists must let go together.
    Erase(sides[t], villager);
    return 1;
  }
  return 0;
}

int Football::DropTeamHead(bool firstTeam) {
  if (teams[0].empty() && teams[1].empty()) return 0;
  std::vector<Villager*>& team = firstTeam ? teams[0] : teams[1];
  // Answers 1 although nobody left: 0 is kept for the case that both teams are empty.
  if (team.empty()) return 1;
  Villager* head = team.front();
  team.erase(team.begin());
  Erase(sides[firstTeam ? 0 : 1], head);
  return 1;
}

int Football::GoSpectate(Villager* villager) { return villager->WalkTo(GetSeat(villager), kPitchSeat); }

MapCoords Football::GetSeat(Villager* villager) {
  float seatAngle = 0.0f;
  // While there is room the villager gets a slot and an angle; once full, later ones stand at a
  // random angle without a slot, and FreeSeat answers 0 for them.
  if (spectatorCount < kSeats) {
    for (Villager*& seat : spectators) {
      if (seat != nullptr) continue;
      seat = villager;
      break;
    }
    ++spectatorCount;
    // A fortieth of a circle per spectator: the third gets 3 * 0.157, about 0.47 radians or 27
    // degrees.
    seatAngle = static_cast<float>(spectatorCount) * 0.15707964f;
  } else {
    seatAngle = Rand(6.2831855f);
  }
  float sn = 0.0f, cs = 1.0f;
  GameSinCos(seatAngle, &sn, &cs);
  // Stands 2 units outside the pitch's radius; the two shifts below then move the seat by up to 2
  // units along each axis.
  const float r = GetRadius() + 2.0f;
  MapCoords seat = Offset(position, r * cs, r * sn);
  seat = Offset(seat, Rand(4.0f) - 2.0f, 0.0f);
  return Offset(seat, 0.0f, Rand(4.0f) - 2.0f);
}

int Football::FreeSeat(Villager* villager) {
  // Just the slot is emptied; the others keep theirs, so the array can have gaps that GetSeat
  // fills from the front.
  for (Villager*& seat : spectators) {
    if (seat != villager) continue;
    seat = nullptr;
    --spectatorCount;
    return 1;
  }
  return 0;
}

// Stand-in: the towns' balance records carry no match rate or match belief value, so a match ends without
// belief for the pitch's player (its tally of goals is kept). Replaced by: the town balance records (the
// football reward).
void Football::EndMatch() {
  for (int32_t t = 0; t < 2; ++t) {
    const std::vector<Villager*> copy = teams[t];
    for (Villager* v : copy) {
      if (!Live(v)) continue;
      // The state byte is written directly here, without going through SetState as an eviction
      // does.
      v->SetStateByte(0, static_cast<uint8_t>(kPitchEvicted));
      v->stateThing[4] = nullptr;
      v->villagerFlags = static_cast<uint16_t>(v->villagerFlags & ~kVillagerFootballer);
    }
  }
  // Must come before Reset, which empties the seats and with them the way to reach these
  // villagers.
  for (Villager* s : spectators)
    if (Live(s)) s->stateThing[4] = nullptr;
  gameState = kMatchWaiting;
  // The reset clears the turn the match ended, which the next visitors'
  // wait counts from: it is kept.
  const int32_t ended = lastMatchEndTurn;
  Reset();
  lastMatchEndTurn = ended;
}

void Football::Interrupt() {
  // Tells the players to leave but changes neither the match state nor the score; ProcessTurn sees
  // the result in the size of the teams.
  EveryPlayer(kPitchLeave);
  if (ball != nullptr) Reaction::RemoveAllFor(ball);
}

// Puts the match's counters, people and lists back to empty. The match state is not set here, so
// EndMatch sets it itself.
void Football::Reset() {
  spectatorCount = 0;
  cheerIndex = 0;
  turnCounter = 0;
  kickOffReady = 0;
  score[0] = score[1] = 0;
  cheerPause = 0;
  tallyA = matchTally = tallyD = tallyF = 0;
  tallyB = tallyC = tallyE = 0;
  referee = nullptr;
  std::fill(std::begin(spectators), std::end(spectators), nullptr);
  std::fill(std::begin(positionPlayers), std::end(positionPlayers), nullptr);
  std::fill(std::begin(furtherPlayers), std::end(furtherPlayers), nullptr);
  secondLink = nullptr;
  std::fill(std::begin(kickers), std::end(kickers), nullptr);
  chaser = nullptr;
  // The ball stays the pitch's: a pitch that let it go would make a new one
  // for every match and leave the old ones lying about.
  open = 1;
  lastMatchEndTurn = 0;
  for (int32_t t = 0; t < 2; ++t) {
    teams[t].clear();
    sides[t].clear();
  }
  mapFlags = static_cast<uint16_t>(mapFlags | 0x08);
}

void Football::SetGameState(int32_t wanted) {
  gameState = wanted;
  // Starts the timer full, so the first turn of play with the ball in bounds deals the roles at
  // once instead of 15 seconds later.
  roleTimer = 15 * kTps;
}

bool Football::IsInTeam0(const Villager* villager) const { return Has(teams[0], villager); }

// The place within whichever team holds the villager. The answer doesn't tell which team that is;
// IsInTeam0 does.
int32_t Football::GetTeamIndex(const Villager* villager) const {
  for (const auto& team : teams)
    for (std::size_t i = 0; i < team.size(); ++i)
      if (team[i] == villager) return static_cast<int32_t>(i);
  return -1;
}

// Like GetTeamIndex but in the sorted side, where a lower place means nearer to the opposing goal
// at the last RebuildSides.
int32_t Football::GetSideIndex(const Villager* villager) const {
  for (const auto& side : sides)
    for (std::size_t i = 0; i < side.size(); ++i)
      if (side[i] == villager) return static_cast<int32_t>(i);
  return -1;
}

bool Football::ReadPitchMesh(const char* path, std::vector<uint8_t>* image) {
  image->clear();
  TWReleasedOSFile file;
  uint32_t size = 0, done = 0;
  // Accepts from 1 byte to 64 MiB, which bounds the buffer made below.
  bool ok = file.Open(path, TW_OSFILE_READ_ONLY) == TW_OK && file.GetSize(&size) == TW_OK && size > 0 &&
            size <= (64u << 20);
  if (ok) {
    image->resize(size);
    ok = file.Read(image->data(), size, &done) == TW_OK && done == size;
  }
  if (file.IsOpen()) file.Close();
  // A short read leaves part of the data behind; clearing it means the caller gets the whole file
  // or an empty image.
  if (!ok) image->clear();
  return ok;
}

bool Football::ReadGoalMarkers(const std::vector<uint8_t>& image, Goal goals[2], bool found[2], float* halfLength,
                               std::string* error) {
  found[0] = found[1] = false;
  *halfLength = 0.0f;
  t3d::MeshLayout layout;
  // The layout is parsed first, since the marker offsets used below come from it.
  if (!t3d::ParseMeshImage(image.data(), static_cast<uint32_t>(image.size()), &layout, error)) return false;
  if ((layout.flags & t3d::kAnchors) == 0 || layout.anchorCount == 0) {
    *error = "the pitch mesh has no marker table";
    return false;
  }
  for (uint32_t i = 0; i < layout.anchorCount; ++i) {
    // Within a marker the up axis is read at byte 12, the side axis at 24, the point at 36 and the
    // id at 48.
    const uint8_t* a = image.data() + layout.anchors + t3d::kAnchorSize * i;
    const uint32_t id = t3d::GetU32(a + 48);
    // Ids other than 0 and 1 are passed over, and of two markers with the same id the first
    // counts.
    if (id > 1 || found[id]) continue;
    Goal& g = goals[id];
    g.x = F32At(a + 36);
    g.y = F32At(a + 40);
    g.z = F32At(a + 44);
    g.crossbar = AxisLength(a + 12);
    g.halfWidth = AxisLength(a + 24);
    // One infinite or NaN value would spread into each later goal test, so the whole table is
    // refused.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z) || !std::isfinite(g.crossbar) ||
        !std::isfinite(g.halfWidth)) {
      *error = "a goal marker is not a number";
      found[0] = found[1] = false;
      return false;
    }
    found[id] = true;
    *halfLength = std::max(*halfLength, std::fabs(g.x));
  }
  // Both goals or none: callers test has[0] alone and rely on the second being there too.
  if (!found[0] || !found[1]) {
    *error = "the pitch mesh lacks a goal marker";
    found[0] = found[1] = false;
    *halfLength = 0.0f;
    return false;
  }
  return true;
}

bool Football::UsePitchMesh(const std::vector<uint8_t>& image, std::string* error) {
  PitchMarks& marks = *kPitchMarks;
  // Cleared before reading, so a bad image can't leave goals of an earlier one in use.
  marks = PitchMarks{};
  marks.read = true;
  return ReadGoalMarkers(image, marks.goal, marks.has, &marks.halfLength, error);
}

float Football::HalfLength() {
  // The pitch's length runs between its goal lines.
  if (const PitchMarks& marks = Marks(); marks.has[0]) return GetScale() * marks.halfLength;
  const int32_t mesh = GetMeshIndex();
  // Without a usable mesh the half length is the scale itself.
  return GetScale() * (mesh >= 0 && mesh < MeshListCount() ? MeshListEntry(mesh).halfExtent[0] : 1.0f);
}

// The goals are the pitch mesh's markers 0 and 1; without that file, the
// shown mesh's first two named points, else the ends of its box.
Football::Goal Football::GoalMouth(int32_t g) {
  Goal goal;
  if (const PitchMarks& marks = Marks(); marks.has[0] && g >= 0 && g <= 1) {
    // The table is shared and unscaled, so the copy is scaled here; a change to the table itself
    // would grow with each call.
    goal = marks.goal[g];
    goal.x *= GetScale();
    goal.y *= GetScale();
    goal.z *= GetScale();
    goal.crossbar *= GetScale();
    goal.halfWidth *= GetScale();
    return goal;
  }
  const int32_t mesh = GetMeshIndex();
  // Point g exists when the mesh names more than g parts. This way gives a position but no size,
  // so the crossbar and half width stay as a new Goal has them.
  const bool named = mesh >= 0 && mesh < MeshListCount() && MeshListEntry(mesh).namedParts > g;
  if (named) {
    const float* p = MeshListEntry(mesh).partPoint[g];
    goal.x = p[0] * GetScale();
    goal.y = p[1] * GetScale();
    goal.z = p[2] * GetScale();
  } else {
    // Goal 0 lies at the positive end of the pitch's own x axis and goal 1 at the negative end.
    goal.x = g == 0 ? HalfLength() : -HalfLength();
  }
  return goal;
}

// Moves the point to the pitch's middle and turns it back by the pitch's angle, the reverse of
// GetPositionInWorld. At 90 degrees a point 5 units along world z gets px = 5 and pz = 0. Heights
// are measured from the ground under the middle.
void Football::ToPitchSpace(float wx, float wy, float wz, float* px, float* py, float* pz) {
  const float ox = static_cast<float>(position.x) * kUnit;
  const float oz = static_cast<float>(position.z) * kUnit;
  const float oy = LandscapeHeightAt(position.x, position.z) + position.height;
  float sn = 0.0f, cs = 1.0f;
  GameSinCos(GetAngle(), &sn, &cs);
  const float dx = wx - ox, dz = wz - oz;
  *px = cs * dx + sn * dz;
  *pz = -sn * dx + cs * dz;
  *py = wy - oy;
}

MapCoords Football::GetPositionInWorld(int32_t marker) {
  if (marker < 0 || marker > 1) return position;
  // Already scaled by GoalMouth, so just the turn and the shift are left to do here.
  const Goal goal = GoalMouth(marker);
  float sn = 0.0f, cs = 1.0f;
  GameSinCos(GetAngle(), &sn, &cs);
  return Offset(position, cs * goal.x - sn * goal.z, sn * goal.x + cs * goal.z);
}

float Football::Spread(int32_t i, int32_t n, float width) {
  if (n == 1) return 0.0f;
  if (n == 2) return width * (static_cast<float>(i) - 0.5f);
  // n - 1 as the unsigned count (n = 0 spreads over the whole range).
  const auto gaps = static_cast<uint32_t>(n) - 1u;
  // Even gaps centred on zero: five places over a width of 0.8 lie at -0.4, -0.2, 0, 0.2 and 0.4.
  return width / static_cast<float>(gaps) * static_cast<float>(i) - width * 0.5f;
}

MapCoords Football::GetFormationPoint(float lateral, float depth, int32_t sideIndex) {
  // The goal this side attacks. Depth and lateral are fractions of the way there from the middle,
  // so a formation grows with the pitch and turns with it.
  const MapCoords g = GetPositionInWorld(1 - sideIndex);
  const float gx = static_cast<float>(g.x - position.x) * kUnit;
  const float gz = static_cast<float>(g.z - position.z) * kUnit;
  // Lateral runs at a right angle to the line to the goal. With that goal 20 units along x, depth
  // -0.76 and lateral 0.25 give 15.2 units back and 5 units along z.
  MapCoords at = Offset(position, depth * gx - lateral * gz, depth * gz + lateral * gx);
  at.height = position.height;
  return at;
}

MapCoords Football::GetRolePlace(Villager* villager, int32_t sideIndex, int32_t roleIndex) {
  const int32_t side = sideIndex == 0 ? 0 : 1;
  const auto count = static_cast<int32_t>(sides[side].size());
  // Goes by the state the villager is in now; a player in any state but the three roles is sent to
  // the middle.
  switch (villager != nullptr ? villager->GetEffectiveState() : -1) {
    case kPitchAttacker: {
      // Rows of five, each further row 0.1 nearer the own goal. In a side of five there are 5 / 2
      // = 2 attackers, so index 1 stands at lateral 0.4 and depth 0.33.
      const int32_t row = roleIndex / 5, column = roleIndex % 5;
      return GetFormationPoint(Spread(column, count / 2, 0.8f), 0.33f - 0.1f * static_cast<float>(row), side);
    }
    case kPitchDefender: {
      // Rows of three, a negative depth putting them in the own half. The goalie is taken off
      // before halving: a side of five has (5 - 1) / 2 = 2 defenders, index 1 at lateral 0.25 and
      // depth -0.76.
      const int32_t row = roleIndex / 3, column = roleIndex % 3;
      return GetFormationPoint(Spread(column, (count - 1) / 2, 0.5f), -0.76f - 0.1f * static_cast<float>(row),
                               side);
    }
    case kPitchGoalie: return GetPositionInWorld(side);
    default: return position;
  }
}

std::vector<Villager*> Football::ByBallDistance(int32_t team) {
  // Works on a copy, so the team keeps its order of arrival, which DropTeamHead and the fetching
  // of the ball use.
  std::vector<Villager*> order = teams[team];
  Ball* b = GetBall();
  if (b == nullptr) return order;
  // Adjacent swaps until none is needed: equal distances keep their order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      if (MapDistanceOctagonal(order[i]->position, b->position) >
          MapDistanceOctagonal(order[i + 1]->position, b->position)) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
      }
    }
  }
  return order;
}

void Football::RebuildSides() {
  for (int32_t i = 0; i < 2; ++i) {
    // The goal the side attacks, so the front of the list is its most advanced player and the last
    // its rearmost.
    const MapCoords mark = GetPositionInWorld(1 - i);
    sides[i].clear();
    for (Villager* v : teams[i]) {
      const int32_t d = MapDistanceOctagonal(v->position, mark);
      // Inserts behind players at the same distance, so ties keep the team's order and roles don't
      // flicker between two equals.
      auto at = sides[i].begin();
      while (at != sides[i].end() && MapDistanceOctagonal((*at)->position, mark) <= d) ++at;
      sides[i].insert(at, v);
    }
  }
}

// Relies on the order made by RebuildSides. In a side of five, places 0 and 1 attack, 2 and 3
// defend as indices 0 and 1, and place 4 keeps goal; a lone player is the goalie.
void Football::AssignRoles(int32_t side) {
  const auto n = static_cast<int32_t>(sides[side].size());
  for (int32_t p = 0; p < n; ++p) {
    Villager* v = sides[side][static_cast<std::size_t>(p)];
    if (!Live(v)) continue;
    int32_t code = kPitchGoalie, index = 0;
    if (p != n - 1) {
      if (p < n / 2) {
        code = kPitchAttacker;
        index = p;
      } else {
        code = kPitchDefender;
        index = p - n / 2;
      }
    }
    SetFootballRole(*v, code, index);
  }
}

// Slot team gets the attacker nearest the ball and slot team + 2 a defender, if one is nearer
// still. A defender at 3 and an attacker at 5 fill both slots; with the attacker at 3 and the
// defender at 5 the second slot stays null.
void Football::PickKickers(int32_t team) {
  GetBall();
  kickers[team] = nullptr;
  kickers[team + 2] = nullptr;
  int32_t best = -1;
  for (Villager* v : ByBallDistance(team)) {
    const int32_t d = MapDistanceOctagonal(v->position, ball->position);
    const int32_t code = v->GetEffectiveState();
    if (kickers[team] == nullptr && code == kPitchAttacker) {
      kickers[team] = v;
      best = d;
    } else if (kickers[team + 2] == nullptr && code == kPitchDefender && (best < 0 || d < best)) {
      kickers[team + 2] = v;
      best = d;
    }
  }
}

// Takes the side that scored; the other one is dejected. Leaving the playing state is also what
// keeps BallStep from testing for goals during the celebration.
void Football::Score(int32_t side) {
  SetGameState(kMatchScored);
  celebration = 0;
  scoringSide = side;
  ++matchTally;
  for (int32_t t = 0; t < 2; ++t) {
    const bool conceded = (t == 0 && side == 1) || (t == 1 && side == 0);
    // A copy, since a state change may take the villager out of the team being walked.
    const std::vector<Villager*> copy = teams[t];
    for (Villager* v : copy)
      if (Live(v)) v->SetState(conceded ? kPitchDejected : kPitchCelebrate);
  }
}

bool Football::ThroughGoal(int32_t g) {
  // A ball that no kick has marked can't score, such as one that was just put down.
  if (ball == nullptr || ball->kicked == 0) return false;
  float p[3], c[3];
  ToPitchSpace(ball->previous[0], ball->previous[1], ball->previous[2], &p[0], &p[1], &p[2]);
  ToPitchSpace(ball->current[0], ball->current[1], ball->current[2], &c[0], &c[1], &c[2]);
  const float d[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // A ball that has hardly moved keeps its last direction, which also avoids dividing by almost
  // zero.
  if (length >= 0.0001f)
    for (int32_t i = 0; i < 3; ++i) ballDirection[i] = d[i] / length;
  const Goal goal = GoalMouth(g);
  // Into the mouth from the pitch's side: beyond the plane at the goal's end.
  const float sign = goal.x >= 0.0f ? 1.0f : -1.0f;
  // Distances past the goal plane, negative on the pitch's side at either end. For a goal at -20
  // and a ball going from -19 to -21 they are -1 and 1.
  const float before = sign * (p[0] - goal.x), after = sign * (c[0] - goal.x);
  // The ball must start the turn before the plane and end on or past it, so one lying behind the
  // line doesn't score again.
  if (!(before < 0.0f && after >= 0.0f)) return false;
  // The share of the move at which the plane is met, 0.5 in that example. Height and side are
  // taken at this point, so a fast ball is judged where it crossed, not where it ended.
  const float t = after == before ? 0.0f : -before / (after - before);
  const float y = p[1] + t * d[1];
  const float z = p[2] + t * d[2];
  return y <= goal.y + goal.crossbar && std::fabs(z - goal.z) <= goal.halfWidth;
}

bool Football::BallStep() {
  // The old place must be saved before the new one is read, as the two form the path that
  // ThroughGoal tests.
  for (int32_t i = 0; i < 3; ++i) ball->previous[i] = ball->current[i];
  ball->WorldPosition(ball->current);
  if (gameState == kMatchPlaying) {
    if (ThroughGoal(0)) {
      Score(1);
      ++score[0];
    } else if (ThroughGoal(1)) {
      Score(0);
      ++score[1];
    }
  }
  float px = 0.0f, py = 0.0f, pz = 0.0f;
  ToPitchSpace(ball->current[0], ball->current[1], ball->current[2], &px, &py, &pz);
  // True while the ball is between the goal lines; its distance to the side isn't tested.
  // ProcessTurn chooses between play and fetching by this.
  return std::fabs(px) <= HalfLength();
}

// Runs at the end of the turn, so pointers to things removed during it don't stay for the next
// turn or a save.
void Football::DropGone() {
  auto clear = [](auto*& thing) {
    if (thing != nullptr && !Live(thing)) thing = nullptr;
  };
  for (GameThing*& t : positionPlayers) clear(t);
  for (GameThing*& t : furtherPlayers) clear(t);
  clear(secondLink);
  clear(referee);
  for (Villager*& v : kickers) clear(v);
  clear(chaser);
  for (Villager*& v : spectators) clear(v);
  for (int32_t t = 0; t < 2; ++t) {
    for (auto* list : {&teams[t], &sides[t]})
      list->erase(std::remove_if(list->begin(), list->end(), [](Villager* v) { return !Live(v); }), list->end());
  }
}

int Football::ProcessTurn() {
  Abode::ProcessTurn();
  if (town == nullptr) return 1;
  Ball* b = GetBall();
  if (b == nullptr) return 1;
  // A ball that strays, sinks or is carried off is replaced at the pitch.
  const float away = MapDistance(b->position, position);
  GMap* map = TheGameMap();
  // A flying ball gets no cell, so one that is just passing over water isn't taken for a sunk one.
  MapCell* cell = map != nullptr && !b->InFlight() ? map->GetCell(b->position) : nullptr;
  const bool wet = cell != nullptr && (cell->GetGroundFlags() & kGroundWater) != 0;
  const bool carried = CurrentGame().World().HoldingPlayer(b) != nullptr && away > 80.0f;
  if (away > 100.0f || wet || carried) {
    b->Remove(false);
    // Ball::Remove clears this link just for a ball in state 2, so it is cleared here too before a
    // new ball is asked for.
    ball = nullptr;
    GetBall();
    return 1;
  }
  const int32_t now = Turn();
  // The match steps at most once per game turn, however often this is called. The ball check above
  // is still made each time.
  if (now == lastTurnRun) return 1;
  lastTurnRun = now;

  if (cheerPause == 0) {
    // One seat is asked per turn, so the cheer runs round the pitch; after the last seat comes a
    // pause of 256 turns. An empty seat uses up its turn.
    Villager* fan = spectators[cheerIndex];
    if (Live(fan) && fan->IsMoving() == 0) fan->SetState(kPitchCheer);
    if (++cheerIndex > kSeats - 1) {
      cheerIndex = 0;
      cheerPause = 256;
    }
  } else {
    --cheerPause;
  }

  switch (gameState) {
    case kMatchWaiting: {
      ++turnCounter;
      if (teams[0].size() < 3 || teams[1].size() < 3) {
        // Fewer than three players on either team after three minutes sends home those who came.
        if (turnCounter > 180 * kTps) Interrupt();
        break;
      }
      // Half a minute after the count began the ball goes to the middle and the kick-off is
      // allowed. The flag stays set, so later turns just wait for the players to settle.
      if (turnCounter > 30 * kTps) {
        if (!b->InFlight()) b->MoveInMap(position);
        kickOffReady = 1;
        turnCounter = 0;
      }
      int32_t moving = 0;
      for (const auto& team : teams)
        for (Villager* v : team) moving += Live(v) && v->IsMoving() != 0 ? 1 : 0;
      // Up to four players may still be walking when play starts, so one straggler can't hold up
      // the match.
      if (kickOffReady == 1 && moving < 5) {
        SetGameState(kMatchPlaying);
        // Before the roles, which are dealt by the order of the sides.
        RebuildSides();
        AssignRoles(0);
        AssignRoles(1);
      }
      break;
    }
    case kMatchPlaying: {
      // An empty team or one against one can't go on; the match waits for more players and the
      // score is kept.
      if (teams[0].empty() || teams[1].empty() || (teams[0].size() == 1 && teams[1].size() == 1)) {
        gameState = kMatchWaiting;
        break;
      }
      // On a closed pitch the clock stands still. After 1800 turns the match ends, unless the
      // town's first desire is of kind 2 or 15; then the question is asked again each turn.
      if (open != 0 && ++turnCounter > 1800) {
        auto* t = dynamic_cast<Town*>(town);
        const int32_t first = t != nullptr ? t->FirstDesireKind() : -1;
        if (first != 2 && first != 15) {
          // Set before EndMatch, which carries it over its Reset; GetAttraction counts the rest
          // period from it.
          lastMatchEndTurn = now;
          EndMatch();
          break;
        }
      }
      if (BallStep()) {
        // The ball is back in play, so the next time it goes out a new fetcher can be sent.
        chaser = nullptr;
        PickKickers(0);
        PickKickers(1);
        RebuildSides();
        if (++roleTimer >= 15 * kTps) {
          AssignRoles(0);
          AssignRoles(1);
          roleTimer = 0;
        }
        for (const auto& side : sides)
          for (Villager* v : side)
            if (Live(v)) v->ChooseFootballBehaviour();
      } else if (!teams[0].empty() && !teams[1].empty()) {
        Villager* front0 = teams[0].front();
        Villager* front1 = teams[1].front();
        const int32_t d0 = MapDistanceOctagonal(front0->position, b->position);
        const int32_t d1 = MapDistanceOctagonal(front1->position, b->position);
        Villager* chosen = d0 > d1 ? front0 : front1;
        // Players go back to their places while the ball is fetched. Those already on the way
        // aren't told again, and after a goal nobody is, so the celebration isn't cut short.
        for (const auto& team : teams) {
          const std::vector<Villager*> copy = team;
          for (Villager* v : copy)
            if (Live(v) && v != chaser && v != chosen && v->GetEffectiveState() != kPitchBackToPlace &&
                gameState != kMatchScored)
              v->SetState(kPitchBackToPlace);
        }
        // Remembered until the ball is back between the goal lines, so just one player is sent for
        // it.
        if (chaser == nullptr && Live(chosen)) {
          chosen->WalkTo(b->position, kPitchFetch);
          chaser = chosen;
        }
      }
      break;
    }
    case kMatchScored:
      // Play goes on at the 71st turn of the celebration, and SetGameState has the roles dealt
      // afresh.
      if (++celebration > 70) SetGameState(kMatchPlaying);
      break;
    default:
      break;
  }
  // The ball may have been removed during the steps above. The link is cleared first, so Interrupt
  // doesn't touch the removed ball.
  if (ball != nullptr && !Live(ball)) {
    ball = nullptr;
    Interrupt();
  }
  DropGone();
  return 1;
}

void Football::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  // An older pitch is an abode alone.
  if (!ar.Since(kSaveFormatScenery)) return;
  // From here on the order is the save format: reading and writing share these lines, so a field
  // moved or put in between breaks existing saves.
  ar.Thing(linkThing);
  for (GameThing*& t : positionPlayers) ar.Thing(t);
  for (GameThing*& t : furtherPlayers) ar.Thing(t);
  ar.Thing(secondLink);
  for (MapCoords& p : formationPoints) {
    ar.Field(p.x);
    ar.Field(p.z);
    ar.Field(p.height);
  }
  ar.Field(leagueState);
  ar.Field(tallyA);
  ar.Field(tallyB);
  ar.Field(matchTally);
  ar.Field(tallyC);
  ar.Field(tallyD);
  ar.Field(tallyE);
  ar.Field(tallyF);
  ar.Field(gameState);
  ar.Field(kickOffReady);
  ar.Field(turnCounter);
  ar.Field(playingWord);
  ar.Field(cheerPause);
  ar.Field(score[0]);
  ar.Field(score[1]);
  ar.Field(spectatorCount);
  ar.Field(cheerIndex);
  ar.Thing(referee);
  ArchiveCapped(ar, teams[0], kTeamSize, "team 0");
  ArchiveCapped(ar, teams[1], kTeamSize, "team 1");
  ArchiveCapped(ar, sides[0], kTeamSize, "side 0");
  ArchiveCapped(ar, sides[1], kTeamSize, "side 1");
  for (Villager*& v : kickers) ar.Thing(v);
  ar.Thing(chaser);
  for (Villager*& v : spectators) ar.Thing(v);
  for (float& f : ballDirection) ar.Field(f);
  ar.Thing(ball);
  // An older pitch was always open after a load.
  if (ar.Since(kSaveFormatScriptSwitches)) ar.Field(open);
  else if (ar.Reading()) open = 1;
  // cheerIndex subscripts the seats in ProcessTurn, and the count decides whether GetSeat looks
  // for a free slot.
  if (ar.Reading() && (spectatorCount < 0 || spectatorCount > kSeats || cheerIndex < 0 || cheerIndex >= kSeats))
    ar.Fail("football pitch: seats out of range");
}

void Football::AfterLoad() {
  Abode::AfterLoad();
  // Not saved: a loaded pitch runs its turn anew.
  lastTurnRun = -1;
  // Not saved either; a full timer has the roles dealt on the first turn of play.
  roleTimer = 15 * kTps;
  if (auto* t = dynamic_cast<Town*>(town)) t->footballPitch = this;
}

// ---------------------------------------------------------------- the ball

Ball::Ball(const MapCoords& at, GObjectInfo* record) : MobileObject(at, record, nullptr, 0.0f, 1.0f) {}

Ball::~Ball() { Unlink(); }

Ball* Ball::Create(const MapCoords& at, GBallInfo* record) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__) Ball(at, record);
  if (made == nullptr) return nullptr;
  // Listed before the display set-up, so ProcessAll and the count know the ball from the start.
  made->Link();
  made->InitDisplay(at);
  // Both ends of the path start at the same place, so the first step sees no movement and no goal.
  made->WorldPosition(made->previous);
  made->WorldPosition(made->current);
  Reaction::Create(made, kBallReaction, made->GetPlayer());
  if (made->display != nullptr) made->display->flags &= ~0x8u;
  return made;
}

Ball* Ball::ListHead() { return g_balls.head; }
int32_t Ball::ListCount() { return g_balls.count; }

void Ball::ProcessAll() {
  for (Ball* b = g_balls.head; b != nullptr;) {
    // Taken before the turn, which may remove the ball; Unlink clears its next_ and the walk would
    // end early.
    Ball* next = b->next_;
    if (Live(b)) b->ProcessTurn();
    b = next;
  }
}

void Ball::Link() {
  next_ = g_balls.head;
  g_balls.head = this;
  ++g_balls.count;
}

// Does nothing to the list or its count when the ball isn't in it, so the destructor can call it
// again after Remove.
void Ball::Unlink() {
  for (Ball** at = &g_balls.head; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    --g_balls.count;
    break;
  }
  next_ = nullptr;
}

void Ball::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  Reaction::RemoveAllFor(this);
  if (ballState == 2) {
    if (auto* pitch = dynamic_cast<Football*>(game); pitch != nullptr && Live(pitch) && pitch->ball == this) {
      // Cleared before Interrupt, which would otherwise work on a ball that is on its way out.
      pitch->ball = nullptr;
      pitch->Interrupt();
    }
  }
  game = nullptr;
  MobileObject::Remove(deleteNow);
}

void Ball::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  for (float& f : previous) ar.Field(f);
  for (float& f : current) ar.Field(f);
  ar.Thing(game);
  ar.Thing(ownerThing);
  ar.Thing(further);
  ar.Thing(playList);
  for (int32_t& u : users) ar.Field(u);
  ar.Field(usersWord);
  ar.Field(ballState);
  ar.Field(kicked);
}

void Ball::AfterLoad() {
  MobileObject::AfterLoad();
  bool listed = false;
  // Link has no test of its own: linking a listed ball a second time would make the list run in a
  // circle.
  for (Ball* b = g_balls.head; b != nullptr; b = b->next_) listed = listed || b == this;
  if (!listed) Link();
}

bool Ball::InFlight() const { return (mapFlags & kMapFlagInFlight) != 0; }

// The position's height is measured above the land, so the ground's height is added. x and z
// become world units.
void Ball::WorldPosition(float out[3]) {
  out[0] = static_cast<float>(position.x) * kUnit;
  out[1] = LandscapeHeightAt(position.x, position.z) + position.height;
  out[2] = static_cast<float>(position.z) * kUnit;
}

// Starts a flight that comes down on the target and answers 0 when none could be started; the
// kick's mark and target are then left as they were.
int Ball::KickTo(const MapCoords& target, float speed, int32_t kickedValue) {
  float from[3];
  WorldPosition(from);
  const float d[3] = {static_cast<float>(target.x - position.x) * kUnit,
                      LandscapeHeightAt(target.x, target.z) + target.height - from[1],
                      static_cast<float>(target.z - position.z) * kUnit};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // No speed or no distance gives no arc (the time of flight would divide by zero).
  if (!(speed > 0.0f) || !(length > 0.0f)) return 0;
  // The straight distance over the speed gives the time of flight. The upward speed makes up for
  // gravity's fall in that time: 10 level units at speed 5 take 2 seconds and need (0.5 * 9.81 *
  // 4) / 2 = 9.81 upward.
  const float t = length / speed;
  const float velocity[3] = {d[0] / t, (d[1] + 0.5f * 9.81f * t * t) / t, d[2] / t};
  // A ball already flying is stopped first, so the new kick replaces the old flight instead of
  // adding a second one.
  if (InFlight() && (mapFlags & kObjectInHand) == 0) PhysicsObject::StopForObject(this, 1, 1);
  if (IsInMap() == 0 && !InFlight()) return 0;
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  const FlightResult flight = StartFlight(velocity, spin, nullptr, 1, nullptr);
  if (flight.success == 0) return 0;
  if (flight.record != nullptr) flight.record->body.CollideWithLandscape(0, 1);
  // Written once the flight has started; a nonzero value is what lets ThroughGoal count this ball.
  kicked = kickedValue;
  kickTarget = target;
  return 1;
}
