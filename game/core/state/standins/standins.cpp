// The stand-ins' answers that need more than their own header: each is the
// answer the game gave before its provider was a subsystem of its own.
#include "game/core/state/standins/standins.h"

#include <cmath>
#include <cstdio>

#include "game/core/kernel/scriptcamera.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/particles/effect_table.h"
#include "game/player/gamestats.h"
#include "game/player/influencering.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/things/living.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/trees/tree.h"
#include "game/world/things/object.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/objecteffect.h"
#include "platform/net/profiles.h"

// ---- the towns ----

void TownsStandIn::MoveTownToPlayer(GameThing* town, GPlayer* oldOwner, GPlayer& newOwner) {
  // The old owner gives the town up before the new one takes it; a town nobody held (null) goes
  // straight to the add.
  if (oldOwner != nullptr) oldOwner->RemoveTown(town);
  newOwner.AddTown(town);
}

// ---- the creatures ----

bool CreatureStandIn::AcceptsCreatureAttention(Object* thing) {
  // No thing at all counts as accepted; otherwise the thing's own answer decides, any non-zero
  // value meaning yes.
  return thing == nullptr || thing->AcceptsCreatureAttention() != 0;
}

// ---- magic ----

bool MagicStandIn::AllowsGestureDrop(Object* held) { return held == nullptr || held->AllowsGestureDrop() != 0; }

// ---- reactions: the game's reaction records ----

GameThing* ReactionRecordsStandIn::FindReaction(GameThing* thing) { return Reaction::FindFor(thing); }
float ReactionRecordsStandIn::ReactionFalloff(GameThing* reaction, float distance) {
  auto* record = dynamic_cast<Reaction*>(reaction);
  // The cast gives null for a null argument as well as for a thing of another class, so both
  // answer 1. The leading :: reaches the free function; without it the name would find this
  // method, which hides it.
  return record != nullptr ? ::ReactionFalloff(distance, record->GetRadius()) : 1.0f;
}
GameThing* ReactionRecordsStandIn::CreateReaction(GameThing* at, int32_t kind, GPlayer* player) {
  return Reaction::Create(at, kind, player);
}
GameThing* ReactionRecordsStandIn::FireReactionOf(GameThingWithPos* thing) {
  // The same search as FindReaction, narrowed to the one kind kReactionFireNear.
  return Reaction::FindFor(thing, kReactionFireNear);
}
void ReactionRecordsStandIn::RemoveReactions(Object* thing, int32_t kind) { Reaction::RemoveFor(thing, kind); }
void ReactionRecordsStandIn::RemoveReactionsAt(GameThing* at) { Reaction::RemoveAllFor(at); }

// ---- the statistics ----

void StatisticsStandIn::RecordPlayerOut(GPlayer& player) { GameStats::RecordDefeat(&player, 0); }
void StatisticsStandIn::RecordTotalBelief(int32_t player, float total) {
  GPlayer* record = CurrentGame().World().PlayerRecord(player);
  // Both the player's record and its statistics can be absent; the total is then dropped without a
  // word.
  if (record != nullptr && record->GetGameStats() != nullptr) record->GetGameStats()->RecordTotalBelief(total);
}

// ---- the game world without a game state ----

int32_t GameWorldStandIn::DominantPlayerAt(const MapCoords& point) {
  // A point that no player dominates answers 7, not the -1 that PlayerNumber gives for a missing
  // player.
  GPlayer* dominant = GetDominantPlayer(point, nullptr);
  return dominant != nullptr ? dominant->GetPlayerNumber() : 7;
}

bool GameWorldStandIn::InfluenceEverywhere() {
  // The player world can be null here, so this and the other lookups through it test the pointer
  // first and fall back to a plain answer: false, null, turn 0 or a fixed colour.
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr && world->InfluenceEverywhere();
}

bool GameWorldStandIn::NetworkGame() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr && world->NetworkGameKind() != 0;
}

GPlayer* GameWorldStandIn::PlayerRecord(int32_t number) {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->PlayerRecord(number) : nullptr;
}

bool GameWorldStandIn::InsideRealInfluence(int32_t player, const MapCoords& at) {
  PlayerWorld* world = ThePlayerWorld();
  GPlayer* record = world != nullptr ? world->PlayerRecord(player) : nullptr;
  return record != nullptr && IsInPlayerInfluence(at, record);
}

bool GameWorldStandIn::InExclusionRing(int32_t player, const MapCoords& at) {
  PlayerWorld* world = ThePlayerWorld();
  GPlayer* record = world != nullptr ? world->PlayerRecord(player) : nullptr;
  return record != nullptr && IsInsideExclusionRing(at, record);
}

GameThing* GameWorldStandIn::CreateExclusionRing(const MapCoords& at, GPlayer* player, float radius) {
  // Without a player no ring is made and the answer is null, so callers must test it.
  return player != nullptr ? InfluenceRing::Create(at, player, radius, 1) : nullptr;
}

std::vector<GameThing*>* GameWorldStandIn::PlayerTeleports(GPlayer* player) {
  // Points at the player's own list, not a copy: changes made through it change the player, and
  // the pointer must not outlive the player.
  return player != nullptr ? &player->teleportList : nullptr;
}

int32_t GameWorldStandIn::GameTurn() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->GameTurn() : 0;
}

int32_t GameWorldStandIn::PlayerNumber(GPlayer* player) { return player != nullptr ? player->number : -1; }
int32_t GameWorldStandIn::PlayerKind(GPlayer* player) { return player != nullptr ? player->type : 0; }
const char16_t* GameWorldStandIn::PlayerName(GPlayer* player) { return player != nullptr ? player->name : nullptr; }
bool GameWorldStandIn::PlayerHasInterface(GPlayer* player) {
  return player != nullptr && player->CountInterfaces() > 0;
}
Creature* GameWorldStandIn::PlayerCreature(GPlayer* player) { return player != nullptr ? player->creature : nullptr; }
void GameWorldStandIn::SetPlayerCreature(GPlayer* player, Creature* creature) {
  if (player != nullptr) player->SetCreature(creature);
}

GameThing* GameWorldStandIn::PlayerThing(int32_t number) {
  // The range is checked before the lookup, so a number below 0 or from kPeoplePlayers up never
  // reaches the player world and answers null.
  GPlayer* record = number >= 0 && number < kPeoplePlayers ? PlayerRecord(number) : nullptr;
  return record;
}

int32_t GameWorldStandIn::StatusPlayerNumber(GameThing* status) {
  GPlayer* p = status != nullptr ? status->GetPlayer() : nullptr;
  return p != nullptr ? p->number : -1;
}

int32_t GameWorldStandIn::PlayerNumberOf(GameThing* player) {
  // A null thing and a thing that is no player both answer the neutral player's number, unlike
  // StatusPlayerNumber, which answers -1.
  GPlayer* p = player != nullptr ? player->AsPlayer() : nullptr;
  return p != nullptr ? p->number : kPeopleNeutralPlayer;
}

void GameWorldStandIn::AdoptTown(int32_t player, Town* town) {
  // Without the players only the town's own steps are taken.
  if (town == nullptr || player < 0 || player >= kPeoplePlayers || player == town->OwnerNumber()) return;
  // The worship level is zeroed while the town still has its old owner, then the owner changes. A
  // town that already belongs to the player has returned above, so adopting it again keeps its
  // level.
  town->SetWorshipLevel(0.0f);
  town->ChangeOwner(player);
}

uint32_t GameWorldStandIn::PlayerColour(int32_t player) {
  PlayerWorld* world = ThePlayerWorld();
  // A record is found only through a non-null world, which is why the return below may ask the
  // world for its land number without a test of its own.
  GPlayer* record = world != nullptr ? world->PlayerRecord(player) : nullptr;
  // The colour table's entry for the number on this land (the record's own
  // colour word is the session's, which nothing fills).
  return record != nullptr ? record->GetColourValue(world->LandNumber()) : 0xFFFFFFFFu;
}

// ---- the local nones ----

void NoDisplay::DrawInfluenceLink(const TW3DVector& start, const TW3DVector& hand, uint32_t colour, float strength) {
  CurrentGame().ParticleDrawing().DrawStretchLink(start, hand, colour, strength);
}

bool NoFrontEnd::ReadProfileDouble(const char* name, double* value) {
  return TWNetGetCurrentProfileDouble(name, value) == TW_OK;
}

void NoFrontEnd::WriteProfileDouble(const char* name, double value) { TWNetSetCurrentProfileDouble(name, value); }

std::string NoFrontEnd::ProfileFolder() {
  const std::string key = ProfileNameToKey(TWNetGetCurrentUsedProfile());
  // An empty key answers an empty string rather than the bare "Profiles\" that all the profiles
  // would share. A key "abc" gives "Profiles\abc", with no separator at the end.
  return key.empty() ? std::string() : "Profiles\\" + key;
}

std::u16string NoFrontEnd::ProfileName() { return TWNetGetCurrentUsedProfile(); }

std::u16string NoFrontEnd::ProfileCreatureName() {
  // As the profile's own reader: 63 characters and the terminator at most.
  char16_t buffer[64] = {};
  // The capacity passed in counts char16_t cells, not bytes, and must match the buffer's size.
  uint32_t length = 64;
  if (TWNetGetCurrentProfileString("creature name", buffer, &length) != TW_OK) return {};
  // The last cell is forced to zero so that building the string below stops inside the buffer even
  // if all 64 cells were filled.
  buffer[63] = 0;
  const std::u16string name(buffer);
  // A stored "?" is answered as an empty string, just as a failed read is, so callers have one
  // case to test for "no name".
  return name == u"?" ? std::u16string() : name;
}

ScriptCameraControl& NoCamera::ScriptCamera() {
  // Made on the first call and kept until the program ends, so the reference stays valid. Every
  // NoCamera shares this one object, and with it any state a script leaves there.
  static ScriptCameraControl none;
  return none;
}

// Without a camera: a view looking down at 45 degrees from (0, 50, -50)
// towards the origin across the display's screen, a 90-degree field across.
TW3DVector NoCamera::PointerRay(float x, float y) {
  const TW3DVector eye = Eye();
  const TW3DVector focus = Focus();
  // From (0, 50, -50) to the origin this is (0, -50, 50), about 70.7 long, which becomes (0,
  // -0.707, 0.707). An eye standing on its focus has no direction, so the answer is straight down
  // and no division by zero happens.
  TW3DVector forward{focus.x - eye.x, focus.y - eye.y, focus.z - eye.z};
  const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y + forward.z * forward.z);
  if (length <= 0.0f) return TW3DVector{0.0f, -1.0f, 0.0f};
  forward = TW3DVector{forward.x / length, forward.y / length, forward.z / length};
  // The forward direction turned a quarter circle in the ground plane, which keeps the horizon
  // level; here it becomes (1, 0, 0). A view straight up or down has no ground part, so the x axis
  // stands in.
  TW3DVector right{forward.z, 0.0f, -forward.x};
  const float rightLength = std::sqrt(right.x * right.x + right.z * right.z);
  right = rightLength > 0.0f ? TW3DVector{right.x / rightLength, 0.0f, right.z / rightLength}
                             : TW3DVector{1.0f, 0.0f, 0.0f};
  // The cross product of forward and right, here (0, 0.707, 0.707). Both are unit length and at
  // right angles, so it needs no scaling.
  const TW3DVector up{forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                      forward.x * right.y - forward.y * right.x};
  int32_t width = 0, height = 0;
  CurrentGame().Display().ScreenSize(&width, &height);
  // Half the width scales both axes, so pixels stay square and only the width spans 90 degrees. On
  // 640 x 480, sx runs from -1 to 1 and sy from -0.75 to 0.75. A width of 0 uses 1 to avoid
  // dividing by zero.
  const float half = width > 0 ? static_cast<float>(width) * 0.5f : 1.0f;
  const float sx = (x - half) / half;
  // Subtracted the other way round from sx because screen y grows downwards while up is positive.
  const float sy = (static_cast<float>(height) * 0.5f - y) / half;
  TW3DVector ray{forward.x + right.x * sx + up.x * sy, forward.y + right.y * sx + up.y * sy,
                 forward.z + right.z * sx + up.z * sy};
  // Never zero: the sideways parts are at right angles to the unit forward part, so the length is
  // at least 1.
  const float rayLength = std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z);
  return TW3DVector{ray.x / rayLength, ray.y / rayLength, ray.z / rayLength};
}

// The ray cut with the land's height under the eye, beyond the near plane.
bool NoCamera::ScreenToLand(float x, float y, TW3DVector* point) {
  const TW3DVector eye = Eye();
  const TW3DVector ray = PointerRay(x, y);
  // A level or rising ray does not come down to the ground; stopping here also keeps the division
  // below away from zero.
  if (ray.y >= -1e-6f) return false;
  // The ray is unit length, so t is a distance. The land counts as a level plane at this height,
  // so hills at the hit point play no part. At the screen's centre over ground 0, t = -50 /
  // -0.707, about 70.7, which lands on the origin.
  const float t = (CurrentGame().LandDisplay().GroundHeight(eye.x, eye.z) - eye.y) / ray.y;
  // With a near distance of 1, hits up to 2 units away are refused, as is a negative t from ground
  // above the eye. The point is left unwritten on every false answer.
  if (t <= NearDistance() + 1.0f) return false;
  *point = TW3DVector{eye.x + ray.x * t, eye.y + ray.y * t, eye.z + ray.z * t};
  return true;
}

RZPSysInterface* NoParticleDisplay::CreateHandEffect(int32_t number, const TW3DVector& at) {
  return ::CreateParticleEffect(nullptr, number, &at, nullptr, 1.0f, 0);
}
void NoKeyTable::KeyName(int32_t key, char16_t* out, int size) {
  // Without room for even the terminator, nothing is written.
  if (size <= 0) return;
  char text[24];
  // Only capitals and digits stand for themselves: 65 gives "A", but 97, the code of a small "a",
  // falls through to "Key 97".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    text[0] = static_cast<char>(key);
    text[1] = 0;
  } else {
    const char* word = nullptr;
    switch (key) {
      case 0x10: word = "Shift"; break;
      case 0x11: word = "Ctrl"; break;
      case 0x12: word = "Alt"; break;
      case 0x20: word = "Space"; break;
      case 0x25: word = "Left"; break;
      case 0x26: word = "Up"; break;
      case 0x27: word = "Right"; break;
      case 0x28: word = "Down"; break;
      default: break;
    }
    // The longest result, "Key " with an 11-character number, needs 16 bytes with its terminator
    // and fits the 24.
    if (word) std::snprintf(text, sizeof text, "%s", word);
    else std::snprintf(text, sizeof text, "Key %d", static_cast<int>(key));
  }
  int i = 0;
  // Stops one cell short of the size to leave room for the terminator, so "Space" with a size of 4
  // becomes "Spa".
  for (; text[i] != 0 && i < size - 1; ++i) out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}
