// The creature natives that reach into a creature's identity and mind:
// copies made from a model, what it knows, its desires and only desire, the
// counters of its performed actions, its stage, owner, name, creed, the
// words scripts keep on it, its forced friends and its player's creature.
// Every handler takes all its arguments first; a reference that names no
// creature changes nothing and answers the native's default. Desire
// numbers, counter indices and creature types outside their ranges change
// nothing either (the creature holds no entry beyond them).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creaturescriptwords.h"
#include "game/world/magic/reaction.h"
#include "platform/net/session.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int32_t kCreatureTypes = 17;
// The player a story's own creature belongs to, and the mind it loads.
constexpr int32_t kStoryPlayer = 0;
constexpr char kStoryCreatureMind[] = "Dummy";
// The learn-everything sets: the basic actions (known-action kind 0) and the
// magic types (kind 1).
constexpr int32_t kBasicActions = 6;
constexpr int32_t kMagicTypes = 42;

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

Creature* PopCreature() {
  GameThingWithPos* thing = PopThing();
  return thing != nullptr ? thing->AsCreature() : nullptr;
}

void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }

bool ValidDesire(int32_t d) { return CreatureDesires::Valid(d); }
bool ValidCounter(int32_t n) { return n >= 0 && n < kCreaturePerformedCounters; }

// A script's position as a map position on the ground plane: x and z in map
// units (truncated), y dropped, height 0.
MapCoords PopFlatPosition() {
  const float z = ScriptPopFloat();
  (void)ScriptPopFloat();
  const float x = ScriptPopFloat();
  return MapCoords(TWFloatToInt(static_cast<double>(x * 6553.6f)), TWFloatToInt(static_cast<double>(z * 6553.6f)),
                   0.0f);
}

// The name cut to the creature's room for it, closed by a zero.
void SetName(Creature& c, const std::u16string& name) {
  const size_t room = static_cast<size_t>(kCreatureNameSize) - 1;
  const size_t n = name.size() < room ? name.size() : room;
  std::memset(c.name, 0, sizeof c.name);
  std::memcpy(c.name, name.data(), n * sizeof(char16_t));
}

void LearnSet(Creature& c, int32_t kind, int32_t count) {
  for (int32_t i = 0; i < count; ++i) c.mind.learning.LearnKnown(c, kind, i, false);
}

}  // namespace

void Native_CREATURE_CREATE_RELATIVE_TO_CREATURE() {
  // The compiler pushes the "dumb" switch last; a copy is made alike either way.
  (void)ScriptPopWhole();
  const int32_t type = ScriptPopWhole();
  const MapCoords at = PopFlatPosition();
  const float scale = ScriptPopFloat();
  Creature* model = PopCreature();
  Creature* made = nullptr;
  if (model != nullptr && type >= 0 && type < kCreatureTypes) made = CreatureCreateScaledCopy(*model, scale, at, type);
  if (made == nullptr) {
    PushHandle(0);
    return;
  }
  made->scriptWords.reaction = 0;
  made->scriptWords.reactionWord = 0;
  PushHandle(ScriptManage::GetHandle(made, 1));
}

void Native_CREATURE_LEARN_EVERYTHING_EXCLUDING() {
  const int32_t exclusion = ScriptPopWhole();
  Creature* c = PopCreature();
  if (c == nullptr) return;
  if (exclusion != 1) LearnSet(*c, 1, kMagicTypes);
  if (exclusion != 0) LearnSet(*c, 0, kBasicActions);
}

void Native_CREATURE_SET_DESIRE_VALUE() {
  const float value = ScriptPopFloat();
  const int32_t desire = ScriptPopWhole();
  Creature* c = PopCreature();
  if (c == nullptr || !ValidDesire(desire) || !std::isfinite(value)) return;
  CreatureDesires& desires = c->mind.desires;
  desires.value[desire] = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  if (value == 1.0f) desires.FillSources(desire);
}

void Native_CREATURE_SET_DESIRE_ACTIVATED() {
  const int32_t on = ScriptPopWhole();
  const int32_t desire = ScriptPopWhole();
  if (Creature* c = PopCreature(); c != nullptr && ValidDesire(desire)) c->mind.desires.SetActivated(desire, on != 0);
}

void Native_CREATURE_SET_ALL_DESIRES_ACTIVATED() {
  const int32_t on = ScriptPopWhole();
  if (Creature* c = PopCreature())
    for (int32_t d = 0; d < kDesires; ++d) c->mind.desires.SetActivated(d, on != 0);
}

void Native_CREATURE_SET_DESIRE_MAXIMUM() {
  const float maximum = ScriptPopFloat();
  const int32_t desire = ScriptPopWhole();
  Creature* c = PopCreature();
  if (c != nullptr && ValidDesire(desire) && std::isfinite(maximum)) c->mind.desires.maximum[desire] = maximum;
}

void Native_SET_CREATURE_ONLY_DESIRE() {
  const float seconds = ScriptPopFloat();
  const int32_t desire = ScriptPopWhole();
  Creature* c = PopCreature();
  // The mind keeps whole seconds (a day at most: no script asks for longer).
  if (c == nullptr || !ValidDesire(desire)) return;
  const float kept = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 86400.0f) : 0.0f;
  c->SetOnlyDesire(desire, std::trunc(kept), 1);
}

void Native_SET_CREATURE_ONLY_DESIRE_OFF() {
  Creature* c = PopCreature();
  if (c == nullptr) return;
  const int32_t was = c->mind.onlyDesire;
  c->ClearOnlyDesire();
  c->mind.onlyDesire = kNoDesire;
  if (ValidDesire(was)) c->mind.desires.value[was] = 0.0f;
}

void Native_CREATURE_FORCE_FINISH() {
  Creature* c = PopCreature();
  if (c == nullptr) return;
  c->Get3DCreature()->ForceFinish();
  c->SetActivityText("script made me finish man", 0, 0);
}

void Native_CREATURE_INITIALISE_NUM_TIMES_PERFORMED_ACTION() {
  Creature* c = PopCreature();
  const int32_t counter = ScriptPopWhole();
  if (c != nullptr && ValidCounter(counter)) c->scriptWords.performed[counter] = 0.0f;
}

void Native_CREATURE_GET_NUM_TIMES_ACTION_PERFORMED() {
  Creature* c = PopCreature();
  const int32_t counter = ScriptPopWhole();
  ScriptPushFloat(c != nullptr && ValidCounter(counter) ? c->scriptWords.performed[counter] : 0.0f);
}

void Native_GET_ACTION_COUNT() {
  Creature* c = PopCreature();
  const int32_t action = ScriptPopWhole();
  const bool known = c != nullptr && action >= 0 && action < kCreatureActionCount;
  ScriptPushFloat(known ? static_cast<float>(c->scriptWords.actionCounts[action]) : 0.0f);
}

void Native_SET_CREATURE_DEV_STAGE() {
  const int32_t stage = ScriptPopWhole();
  if (Creature* c = PopCreature()) c->SetDevelopmentStage(stage);
}

void Native_CREATURE_SET_PLAYER() {
  Creature* c = PopCreature();
  // The player the script names takes the creature: the same on every
  // machine (the local player is not game state).
  GPlayer* player = ScriptPopPlayerNumber();
  if (c == nullptr || player == nullptr) return;
  GameWorld& world = CurrentGame().World();
  if (GPlayer* before = c->Owner(); before != nullptr && before != player && world.PlayerCreature(before) == c)
    world.SetPlayerCreature(before, nullptr);
  world.SetPlayerCreature(player, c);
  c->SetOwner(player);
  if (Reaction* reaction = Reaction::FindFor(c)) reaction->SetPlayer(player);
  // With an interface of its own the creature takes the name its network
  // player goes by (none: the name stays).
  GInterfaceStatus* status = player->GetActiveInterfaceStatus();
  GInterface* face = status != nullptr ? status->GetInterface() : nullptr;
  const TWPlayer* net = face != nullptr ? face->NetworkPlayer() : nullptr;
  if (net == nullptr || net->name.empty()) return;
  SetName(*c, net->name);
}

void Native_SWAP_CREATURE() {
  Creature* b = PopCreature();
  Creature* a = PopCreature();
  if (a != nullptr && b != nullptr) Creature::SwapMinds(a, b);
}

void Native_SET_CREATURE_NAME() {
  const int32_t text = ScriptPopWhole();
  Creature* c = PopCreature();
  if (c == nullptr) return;
  // The game's text table gives entry 0 for 0 and for an id beyond it; a
  // game without a table of texts leaves the name.
  const std::u16string name = CurrentGame().Front().LanguageText(text);
  if (name.empty()) return;
  SetName(*c, name);
}

void Native_SET_CREATURE_CREED_PROPERTIES() {
  const float duration = ScriptPopFloat();
  const float power = ScriptPopFloat();
  const float scale = ScriptPopFloat();
  const int32_t hand = ScriptPopWhole();
  if (Creature* c = PopCreature()) CreatureSetCreedProperties(*c, hand, scale, power, duration);
}

void Native_SET_CREATURE_HELP() { CurrentGame().Help().SetCreatureHelp(ScriptPopWhole()); }

void Native_CREATURE_REACTION() {
  Creature* c = PopCreature();
  const int32_t value = ScriptPopWhole();
  if (c != nullptr) c->scriptWords.reaction = value;
}

void Native_CREATURE_IN_DEV_SCRIPT() {
  Creature* c = PopCreature();
  const int32_t value = ScriptPopWhole();
  if (c != nullptr) c->scriptWords.inDevelopmentScript = value;
}

void Native_CREATURE_SPELL_REVERSION() {
  Creature* c = PopCreature();
  const int32_t value = ScriptPopWhole();
  if (c != nullptr) c->scriptWords.spellReversion = value;
}

void Native_SET_ATTACK_OWN_TOWN() {
  Creature* c = PopCreature();
  const int32_t allowed = ScriptPopWhole();
  if (c != nullptr) c->mind.spareOwnThings = allowed == 0 ? 1 : 0;
}

void Native_CREATURE_FORCE_FRIENDS() {
  Creature* b = PopCreature();
  Creature* a = PopCreature();
  const int32_t friends = ScriptPopWhole();
  if (a == nullptr || b == nullptr || a == b || friends == 0) return;
  CreatureAddScriptFriend(*a, b);
  CreatureAddScriptFriend(*b, a);
}

void Native_RELEASE_OBJECT_FOCUS() {
  if (Creature* c = PopCreature()) c->script.targetObject = nullptr;
}

std::string ProfileCreatureMind() {
  GScript* host = TheScriptHost();
  if (host == nullptr || host->IsMultiplayer()) return {};
  const std::u16string name = CurrentGame().Front().ProfileCreatureName();
  return name.empty() ? std::string() : CreatureSafeFileName(name.c_str());
}

// How strongly the creature was last rewarded or punished: the size of the
// last stroke or slap its mind's attitude to the player took.
void Native_GET_INTERACTION_MAGNITUDE() {
  Creature* c = PopCreature();
  ScriptPushFloat(c != nullptr ? std::fabs(c->mind.attitude.LastFeedback()) : 0.0f);
}

void Native_IS_CREATURE_AVAILABLE() {
  (void)ScriptPopWhole();
  ScriptPush(1u, VM_BOOL);
}

void Native_CALL_PLAYER_CREATURE() {
  GPlayer* player = ScriptPopPlayerNumber();
  Creature* c = player != nullptr ? CurrentGame().World().PlayerCreature(player) : nullptr;
  PushHandle(c != nullptr ? ScriptManage::GetHandle(c, 0) : 0);
}

// The story's player (the same on every machine; the local player is not
// game state) takes a creature only while it has none: the mind of the
// creature record this machine's profile keeps in a single-player game (the
// only machine), else the mind folder's "Dummy".
void Native_LOAD_MY_CREATURE() {
  const MapCoords point = PopFlatPosition();
  GPlayer* player = CurrentGame().World().PlayerRecord(kStoryPlayer);
  const std::string own = ProfileCreatureMind();
  const std::string mind = !own.empty() && CreatureMindFileExists(own) ? own : std::string(kStoryCreatureMind);
  std::string why;
  (void)CreateLocalCreature(player, mind, point.x >> 16, point.z >> 16, &why);
}
