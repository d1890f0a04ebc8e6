/*
 * Keeps one player's record: identity and name, alignment, spells, relations, interfaces,
 * statistics, and lists of towns and teleport points. `Init` fills the identity and makes the
 * statistics and one interface, `DeleteOwned` removes them again, and `Archive` carries the record
 * through a save, a load or a hash with one sequence of calls. The player owns its interfaces and
 * statistics, while the town and teleport lists only point at things that live elsewhere. Work on
 * towns, temple icons, leashes and computer players is passed to the current game's systems, with
 * this object supplying the lists and rules. Lookups answer null, zero, false or a fallback value
 * when nothing matches.
 */
#include "game/player/player.h"

#include <cctype>
#include <cstdio>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/gamestats.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/playerworld.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/magic/reaction.h"
#include "platform/net/session.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/computerplayer.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

constexpr uint32_t kColours[8] = {
    0xFFFF4646u, 0xFF47FF54u, 0xFFE347FFu, 0xFF47F9FFu, 0xFFFFFD47u, 0xFF4777FFu, 0xFFFFA247u, 0xFF000000u,
};

constexpr const char* kNames[8] = {"PLAYER_ONE",  "PLAYER_TWO", "PLAYER_THREE", "PLAYER_FOUR",
                                   "PLAYER_FIVE", "PLAYER_SIX", "PLAYER_SEVEN", "NEUTRAL"};

// Equal only when both texts end together, so a prefix such as "NEUT" does not match "NEUTRAL".
// The casts to unsigned char matter because toupper is undefined for negative char values.
bool SameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = std::toupper(static_cast<unsigned char>(*a));
    const int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// A UTF-8 text as UTF-16 (characters past the basic plane and broken
// sequences as '?'), cut to fit with its terminator.
void WidenUtf8(const char* text, char16_t* out, int32_t capacity) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // The capacity must be at least 1, since the terminator is written even when the loop never
  // runs.
  int32_t n = 0;
  while (*s != 0 && n + 1 < capacity) {
    uint32_t c = *s++;
    // The lead byte tells how many continuation bytes follow; a stray continuation byte or a
    // four-byte lead gives -1. For C3 A9, more is 1, c is masked to 3, and 3 << 6 | 0x29 gives
    // 0xE9.
    int32_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
    if (more > 0) c &= more == 1 ? 0x1Fu : 0x0Fu;
    for (int32_t i = 0; i < more; ++i) {
      // The text's terminating zero also fails this test, so a sequence cut off by the end of the
      // string stops here and is not read past.
      if ((*s & 0xC0) != 0x80) {
        more = -1;
        break;
      }
      c = (c << 6) | (*s++ & 0x3Fu);
    }
    // The leftover continuation bytes are skipped so that one bad character gives one '?'. F0 9F
    // 98 80 becomes a single '?' rather than four.
    if (more < 0) {
      while ((*s & 0xC0) == 0x80) ++s;
      c = '?';
    }
    out[n++] = static_cast<char16_t>(c);
  }
  out[n] = 0;
}

// Guards the two spell arrays, which are indexed directly by kind.
bool KindInRange(int32_t kind) { return kind >= 0 && kind < kPlayerSpellKinds; }

// A counted array: the count, then the elements. A read takes as many as fit
// and drops a surplus so the stream stays in step; a count no record can
// have refuses the file.
template <typename T, typename Element>
void CountedArray(GameArchive& ar, T* values, int32_t size, Element element) {
  // Starts as the array's own size, which is what a write records; a read replaces it with the
  // count in the stream.
  int32_t count = size;
  ar.Field(count);
  if (!ar.Reading()) {
    for (int32_t i = 0; i < size; ++i) element(values[i]);
    return;
  }
  if (!ar.Ok()) return;
  if (count < 0 || count > 4096) {
    ar.Fail("a player record's table has a count no record can have");
    return;
  }
  // With size 8 and a stored count of 10, elements 8 and 9 are still read but not kept, so the
  // next field starts at the right place. With a stored count of 6, values[6] and values[7] keep
  // what they held before the read.
  for (int32_t i = 0; i < count; ++i) {
    T value{};
    element(value);
    if (i < size) values[i] = value;
  }
}

// A list of things a player keeps, rebuilt in its saved order; a count no
// record can have or an empty entry is refused.
void ThingList(GameArchive& ar, std::vector<GameThing*>* list, const char* what) {
  int32_t count = static_cast<int32_t>(list->size());
  ar.Count(count, kMostPlayerListEntries, what);
  if (!ar.Reading()) {
    for (GameThing* t : *list) ar.Thing(t);
    return;
  }
  // Cleared before the entries are read, so after a refused read the list holds at most the
  // entries that came through before the failure and none of the old ones.
  list->clear();
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    GameThing* thing = nullptr;
    ar.Thing(thing);
    if (!ar.Ok()) break;
    if (thing == nullptr) {
      ar.Fail("a player's list names no thing");
      break;
    }
    list->push_back(thing);
  }
}

}  // namespace

// The mask keeps the index inside the eight entries: 8 gives entry 0 and -1 gives entry 7. The
// table must keep eight entries for this to hold.
uint32_t PlayerColourOfIndex(int32_t index) { return kColours[index & 7]; }

const char* PlayerTableName(int32_t number) { return kNames[number & 7]; }

GPlayer::GPlayer() { Clear(); }

GPlayer::~GPlayer() { DeleteOwned(); }

// Sets starting values without freeing anything. The interface pointers are simply nulled, so a
// player that already has interfaces must go through DeleteOwned first. The statistics, influence
// and damageReceived are not touched here.
void GPlayer::Clear() {
  type = kPlayerUnused;
  number = 0;
  inGame = 0;
  name[0] = 0;
  creature = nullptr;
  hasCitadel = false;
  defeated = defeatHandled = 0;
  alignment = 0.0f;
  alignmentPending = 0.0f;
  lastAlignmentStore = 0;
  population = 0;
  for (float& r : relations) r = 0.0f;
  ClearSpells();
  for (GInterface*& i : interfaces) i = nullptr;
  townList.clear();
  teleportList.clear();
  influenceEverywhere = 0;
  windResistance = 0;
  lastCastTurn = 0;
  lastCastType = 0;
  lastCastAt = MapCoords();
  powersSwitch = allSpells = powersFlag2 = powersFlag3 = 0;
  for (int i = 0; i < kPlayerMultipliers; ++i) actionMultipliers[i] = baseMultipliers[i] = 1.0f;
}

void GPlayer::Init(int32_t kind, int32_t playerNumber, const char* playerName, int32_t interfaceSlot) {
  if (playerName == nullptr) {
    // The cast picks the char16_t overload; a bare nullptr would fit both overloads. A null name
    // means that the present name stays.
    Init(kind, playerNumber, static_cast<const char16_t*>(nullptr), interfaceSlot);
    return;
  }
  char16_t wide[kPlayerNameSize] = {};
  WidenUtf8(playerName, wide, kPlayerNameSize);
  Init(kind, playerNumber, wide, interfaceSlot);
}

// Can run again on a player already set up: statistics and an interface that exist are reused. The
// kind decides inGame, and the number is cut to 0..7 because it indexes the eight-entry tables.
void GPlayer::Init(int32_t kind, int32_t playerNumber, const char16_t* playerName, int32_t interfaceSlot) {
  type = kind;
  number = playerNumber & 7;
  inGame = kind != kPlayerUnused ? 1 : 0;
  if (playerName != nullptr) {
    int32_t n = 0;
    for (; n + 1 < kPlayerNameSize && playerName[n] != 0; ++n) name[n] = playerName[n];
    // The tail is zeroed as well as the terminator, because Archive writes the whole array and
    // leftovers of a longer earlier name would otherwise get into the record.
    for (; n < kPlayerNameSize; ++n) name[n] = 0;
  }
  CurrentGame().ComputerPlayers().CreateComputerPlayer(*this);
  if (GameStats* record = EnsureGameStats()) record->StartForPlayer(this);
  for (float& d : damageReceived) d = 0.0f;
  smoothedInfluence = influence;
  lastAlignmentStore = 0;
  // The slot is the index's low byte; one outside the table is refused.
  const int32_t slot = interfaceSlot & 0xFF;
  if (slot >= kPlayerInterfaceSlots) return;
  // An interface already in the slot is kept and only initialised again, so pointers to it held
  // elsewhere survive a second Init.
  if (interfaces[slot] == nullptr) interfaces[slot] = new (__FILE__, __LINE__) GInterface();
  if (interfaces[slot] != nullptr) interfaces[slot]->InitForPlayer(number);
}

namespace {
struct HandTellerState {
  GPlayer::HandNetPlayerTeller handNetPlayerTeller = nullptr;
};
const PerGame<HandTellerState> kPerGame;
}  // namespace

// The callback starts null, which turns the telling in InitFromNetPlayer off.
void GPlayer::SetHandNetPlayerTeller(HandNetPlayerTeller teller) { kPerGame->handNetPlayerTeller = teller; }

void GPlayer::InitFromNetPlayer(const TWPlayer& networkPlayer, int32_t playerNumber) {
  auto& own = *kPerGame;
  // Must come first: it creates the interface in the slot which the lines below look up and hand
  // the network player to.
  Init(kPlayerHuman, playerNumber, networkPlayer.name.c_str(), networkPlayer.slot);
  networkId = static_cast<int32_t>(networkPlayer.userId);
  // The same low-byte cut as in Init, so both reach the same table entry. A slot beyond the table
  // leaves face null, and the player is then set up without an interface.
  const int32_t slot = networkPlayer.slot & 0xFF;
  GInterface* face = slot < kPlayerInterfaceSlots ? interfaces[slot] : nullptr;
  if (face != nullptr) face->SetNetworkPlayer(&networkPlayer);
  lastAlignmentStore = 0;
  // Only the interface this machine drives has a hand: telling it is
  // local-only.
  if (networkPlayer.slot != 0 && face != nullptr && face->IsLocal() && own.handNetPlayerTeller != nullptr)
    own.handNetPlayerTeller(face, networkPlayer);
}

void GPlayer::RefreshTownsAfterSetUp() {
  for (GameThing* t : townList) CurrentGame().Towns().RefreshTown(t);
}

void GPlayer::DrawTowns() {
  for (GameThing* t : townList) CurrentGame().Towns().DrawTown(t);
}

void GPlayer::SetCreature(Creature* newCreature) {
  creature = newCreature;
  // While a saved game's records are read, a creature read inside another
  // record (a villager's reaction naming it) meets towns whose records are
  // only part read: the totems are set once every record is read instead
  // (each totem statue's after-load asks its town's owner again).
  if (GameOSFile::Loading() && !GameOSFile::FixingUp()) return;
  // The pointer is stored before the towns are asked, so GetCreatureTotemMesh already answers for
  // the new creature. Null is accepted and makes it answer mesh 250.
  for (GameThing* t : townList) CurrentGame().Towns().RefreshTownTotem(t);
}

int32_t GPlayer::GetCreatureTotemMesh() const {
  return creature != nullptr ? CurrentGame().Creatures().CreatureTotemMesh(creature) : 250;
}

void GPlayer::Setup(int32_t newType, int32_t newNumber, const char* newName) {
  // Number 7 takes interface slot 7, and other numbers take slot 0.
  Init(newType, newNumber, newName, newNumber == 7 ? 7 : 0);
}

void GPlayer::Setup(int32_t newType, int32_t newNumber, const char16_t* newName) {
  Init(newType, newNumber, newName, newNumber == 7 ? 7 : 0);
}

// Keeps printable ASCII and turns each other UTF-16 unit into '?', so a surrogate pair gives two.
// The output is cut to capacity - 1 characters and terminated; a capacity of zero or less writes
// nothing at all.
void GPlayer::NarrowName(char* out, int32_t capacity) const {
  if (capacity <= 0) return;
  int32_t n = 0;
  for (; n + 1 < capacity && n < kPlayerNameSize && name[n] != 0; ++n)
    out[n] = name[n] >= 0x20 && name[n] < 0x7F ? static_cast<char>(name[n]) : '?';
  out[n] = 0;
}

// Makes the record on first use and sets its player pointer again on each call. The result can be
// null if the allocation gives nothing, so callers test it.
GameStats* GPlayer::EnsureGameStats() {
  if (stats == nullptr) stats = new (__FILE__, __LINE__) GameStats();
  if (stats != nullptr) stats->player = this;
  return stats;
}

void GPlayer::DeleteOwned() {
  CurrentGame().ComputerPlayers().RemoveComputerPlayer(*this);
  if (stats != nullptr) {
    // The member is nulled before Remove runs, so code reached from the removal finds no pointer
    // to the dying object. The interfaces below follow the same order. A second DeleteOwned
    // therefore finds nothing left to remove here.
    GameStats* gone = stats;
    stats = nullptr;
    gone->Remove(true);
  }
  for (GInterface*& i : interfaces) {
    if (i != nullptr) {
      GInterface* gone = i;
      i = nullptr;
      gone->Remove(true);
    }
  }
  influence = smoothedInfluence = 0.0f;
}

// Resets the computer player, the spells and the multipliers only. Towns, relations, interfaces
// and the powers switches keep their values, unlike in Clear.
void GPlayer::ResetForNewGame() {
  CurrentGame().ComputerPlayers().ResetComputerPlayer(*this);
  ClearSpells();
  for (int i = 0; i < kPlayerMultipliers; ++i) actionMultipliers[i] = baseMultipliers[i] = 1.0f;
}

void GPlayer::SetComputerControlled(bool flag) {
  // The type changes only if the computer player accepts the switch. Turning control off leaves
  // the type as it is, so a player of type kPlayerComputer does not become human again through
  // this call.
  if (!CurrentGame().ComputerPlayers().SetComputerPlayerActive(*this, flag)) return;
  if (flag) type = kPlayerComputer;
}

// Modes 0 and 1 toggle: when the powers are on, either one turns them off, so two calls with mode
// 0 end where they began. Mode 2 is no toggle; it sets the four switches whatever they were. Other
// modes do nothing.
void GPlayer::SetPowers(int32_t mode) {
  if (mode == 0 || mode == 1) {
    if (powersSwitch != 0) {
      powersSwitch = allSpells = powersFlag2 = powersFlag3 = 0;
      return;
    }
    powersSwitch = allSpells = powersFlag2 = 1;
    if (GInterfaceStatus* first = GetFirstInterfaceStatus(); first != nullptr && first->GetInterface() != nullptr)
      first->GetInterface()->OnPowersChanged();
    // Modes 0 and 1 differ only in the flag handed to the temple sites here; the player's own
    // switches end up the same.
    CurrentGame().Temple().TellTempleSitesPowers(*this, mode != 0);
  } else if (mode == 2) {
    powersSwitch = allSpells = powersFlag2 = powersFlag3 = 1;
    CurrentGame().Temple().TellTempleSitesPowers(*this, true);
  }
}

void GPlayer::OnSpellEffect(GameThing* spell, const void* info) {
  if (!IsNeutral() && spell != nullptr) CurrentGame().Magic().PassSpellEffectToBoundThing(spell, info);
}

// Read from the first row of the player table, so the rate does not depend on which player asks.
float GPlayer::GetAlignmentRate() const { return PlayerInfoTable()[0].AlignmentScale(); }

// Null and unknown names answer 7, the same as "NEUTRAL", so a caller cannot tell a misspelt name
// from the neutral player.
int32_t GPlayer::FindPlayerByName(const char* text) {
  if (text == nullptr) return 7;
  for (int32_t n = 0; n < 8; ++n)
    if (SameIgnoringCase(kNames[n], text)) return n;
  return 7;
}

GInterface* GPlayer::GetInterface(int32_t slot) const {
  return slot >= 0 && slot < kPlayerInterfaceSlots ? interfaces[slot] : nullptr;
}

GInterfaceStatus* GPlayer::GetFirstInterfaceStatus() const {
  for (GInterface* i : interfaces)
    if (i != nullptr) return i->Status();
  return nullptr;
}

GInterfaceStatus* GPlayer::GetActiveInterfaceStatus() const {
  for (GInterface* face : interfaces)
    if (face != nullptr && face->IsActiveInterface()) return face->Status();
  return nullptr;
}

int32_t GPlayer::CountNetworkInterfaces() const {
  int32_t n = 0;
  for (GInterface* face : interfaces) n += face != nullptr && face->NetworkPlayer() != nullptr ? 1 : 0;
  return n;
}

GInterfaceStatus* GPlayer::GetNetworkInterfaceStatus() const {
  for (GInterface* face : interfaces)
    if (face != nullptr && face->NetworkPlayer() != nullptr) return face->Status();
  return nullptr;
}

// Steps through the filled slots: null starts the walk and null ends it. With interfaces in slots
// 0 and 7, the calls give slot 0's status, then slot 7's, then null. A status that is not this
// player's also gives null instead of starting over.
GInterfaceStatus* GPlayer::GetNextInterfaceStatus(const GInterfaceStatus* status) const {
  if (status == nullptr) return GetFirstInterfaceStatus();
  int32_t slot = -1;
  for (int32_t s = 0; s < kPlayerInterfaceSlots; ++s)
    if (interfaces[s] != nullptr && interfaces[s]->Status() == status) slot = s;
  if (slot < 0) return nullptr;
  for (int32_t s = slot + 1; s < kPlayerInterfaceSlots; ++s)
    if (interfaces[s] != nullptr) return interfaces[s]->Status();
  return nullptr;
}

bool GPlayer::OwnsInterfaceStatus(const GInterfaceStatus* status) const {
  for (GInterfaceStatus* s = GetNextInterfaceStatus(nullptr); s != nullptr; s = GetNextInterfaceStatus(s))
    if (s == status) return true;
  return false;
}

int32_t GPlayer::CountInterfaces() const {
  int32_t n = 0;
  for (GInterface* i : interfaces) n += i != nullptr ? 1 : 0;
  return n;
}

// Some lands give a player a colour other than its own number: on land 2, player 1 gets index 4
// and player 2 gets 5. Pairs not listed fall through to the number itself, so player 2 on land 3
// gets index 2.
int32_t GPlayer::GetPlayerColourIndex(int32_t playerNumber, int32_t landNumber) {
  if (landNumber == 2 && playerNumber == 1) return 4;
  if (landNumber == 2 && playerNumber == 2) return 5;
  if (landNumber == 3 && playerNumber == 1) return 5;
  if ((landNumber == 1 || landNumber == 4 || landNumber == 5) && playerNumber == 1) return 6;
  return playerNumber & 7;
}

uint32_t GPlayer::GetColourValue(int32_t landNumber) const {
  return PlayerColourOfIndex(GetPlayerColourIndex(number, landNumber));
}

uint32_t GPlayer::GetColourValueOf(int32_t playerNumber, int32_t landNumber) {
  return PlayerColourOfIndex(GetPlayerColourIndex(playerNumber, landNumber));
}

// Walks the allies in record order; pass the last answer back until null comes. This player is not
// skipped by name: it stays out because its relation to itself is 0 after Clear, and IsAlliedWith
// needs more than 0.
GPlayer* GPlayer::GetNextAlly(const GPlayer* previous) const {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr) return nullptr;
  int32_t n = 0;
  if (previous != nullptr) {
    while (n < kPlayerRecords && world->PlayerRecord(n) != previous) ++n;
    ++n;  // a previous that is no record ends the walk
  }
  for (; n < kPlayerRecords; ++n) {
    GPlayer* other = world->PlayerRecord(n);
    if (IsAlliedWith(other)) return other;
  }
  return nullptr;
}

bool GPlayer::IsAlliedWith(const GPlayer* other) const {
  return other != nullptr && relations[other->number & 7] > 0.0f;
}

// A stricter threshold than IsAlliedWith: a relation of 0.05 makes an ally, but not a strong one.
bool GPlayer::IsStronglyAlliedWith(const GPlayer* other) const {
  return other != nullptr && relations[other->number & 7] > 0.1f;
}

// Writes both players' tables so that the alliance reads the same from either side. Changing only
// one entry would make IsAlliedWith depend on who asks.
void GPlayer::SetRelation(GPlayer* other, float value) {
  if (other == nullptr) return;
  relations[other->number & 7] = value;
  other->relations[number & 7] = value;
}

float GPlayer::GetRelation(const GPlayer* other) const {
  return other != nullptr ? relations[other->number & 7] : 0.0f;
}

void GPlayer::ClearSpells() {
  for (int i = 0; i < kPlayerSpellKinds; ++i) {
    spellSources[i] = 0;
    spellEverGained[i] = 0;
  }
}

bool GPlayer::IsSpellAvailable(int32_t kind) const {
  // Tested before the range check, so with allSpells on even an out-of-range kind answers true.
  // Callers must not take true as proof that the kind can index an array.
  if (allSpells != 0) return true;
  return KindInRange(kind) && spellSources[kind] != 0;
}

// Counts sources instead of keeping a flag: a spell gained from two places stays available when
// one is lost. Removing at zero is ignored, so the count never goes negative here. The ever-gained
// mark stays when the sources go; ClearSpells is what resets it.
void GPlayer::ChangeSpellCount(int32_t kind, bool add) {
  if (!KindInRange(kind)) return;
  if (add) {
    ++spellSources[kind];
    spellEverGained[kind] = 1;
  } else if (spellSources[kind] > 0) {
    --spellSources[kind];
  }
  // The temple's sites offer what the player now has.
  CurrentGame().Temple().RefreshTempleSiteSpells(*this);
}

void GPlayer::MarkSpellGained(int32_t kind) {
  if (KindInRange(kind)) spellEverGained[kind] = 1;
}

bool GPlayer::HasEverGainedSpell(int32_t kind) const { return KindInRange(kind) && spellEverGained[kind] != 0; }

// One sequence serves saving, loading and hashing, so the order of calls is the record's layout.
// Moving or dropping a call shifts the fields after it. Fields added to later formats are guarded
// by Since and need a value for records that lack them.
void GPlayer::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  const bool reading = ar.Reading();
  // The number is checked, not loaded: the record must belong to the player that reads it.
  uint8_t n = static_cast<uint8_t>(number);
  ar.Field(n);
  if (reading && ar.Ok() && n != number) ar.Fail("a player record names another player");
  // The alignment record: its value and pending change, then two words no
  // rule reads (zeros).
  ar.Field(alignment);
  // Written as a negated range test because comparisons with NaN are false; testing for "below -1
  // or above 1" would let NaN through.
  if (reading && !(alignment >= -1.0f && alignment <= 1.0f)) alignment = 0.0f;  // NaN too
  ar.Field(alignmentPending);
  if (reading && !(alignmentPending >= -1.0e6f && alignmentPending <= 1.0e6f)) alignmentPending = 0.0f;
  // These padding bytes hold a place in the record but are kept out of the hash.
  if (!ar.Hashing()) {
    uint8_t alignmentRest[8] = {};
    ar.Bytes(alignmentRest, sizeof alignmentRest);
  }
  ar.Constant(int32_t{-1});  // the player info: no record
  const auto floats = [&ar](float& v) { ar.Field(v); };
  CountedArray(ar, actionMultipliers, kPlayerMultipliers, floats);
  CountedArray(ar, baseMultipliers, kPlayerMultipliers, floats);
  ar.Field(type);
  // The name passes through an array of uint16_t, the type handed to the archive, so the member
  // itself is only changed on a read.
  uint16_t wide[kPlayerNameSize] = {};
  for (int i = 0; i < kPlayerNameSize; ++i) wide[i] = static_cast<uint16_t>(name[i]);
  CountedArray(ar, wide, kPlayerNameSize, [&ar](uint16_t& v) { ar.Field(v); });
  if (reading) {
    for (int i = 0; i < kPlayerNameSize; ++i) name[i] = static_cast<char16_t>(wide[i]);
    // A record may fill the whole array without a zero; the last unit is forced so that later
    // scans of the name end.
    name[kPlayerNameSize - 1] = 0;
  }
  ar.Field(networkId);
  ar.Field(powersSwitch);
  // The word after the powers switch carries the influence-everywhere mark
  // (0 when unmarked, so records written before the mark read unmarked).
  int32_t everywhere = influenceEverywhere != 0 ? 1 : 0;
  ar.Field(everywhere);
  if (reading) influenceEverywhere = everywhere != 0 ? 1 : 0;
  ar.Field(allSpells);
  ar.Field(powersFlag2);
  ar.Field(powersFlag3);
  ar.UnusedThing();  // the computer player (not built)
  ar.Field(population);
  for (int i = 0; i < 3; ++i) ar.Constant(0.0f);
  ar.Constant(int32_t{0});
  ar.Constant(int32_t{-1});
  CountedArray(ar, spellSources, kPlayerSpellKinds, [&ar](int32_t& v) { ar.Field(v); });
  CountedArray(ar, spellEverGained, kPlayerSpellKinds, [&ar](uint8_t& v) { ar.Field(v); });
  // The statistics are the player's own: read into it, or null.
  GameThing* record = stats;
  ar.Thing(record);
  if (reading && ar.Ok() && record != nullptr && record != static_cast<GameThing*>(stats))
    ar.Fail("a player's statistics are not its own");
  ar.UnusedThing();  // temple
  // The record carries no creature reference, so the creature member is not changed by a read.
  ar.UnusedThing();  // creature
  ThingList(ar, &townList, "player towns");
  ThingList(ar, &teleportList, "player teleport points");
  ar.Field(influence);
  ar.Field(smoothedInfluence);
  CountedArray(ar, damageReceived, kPlayerRecords, floats);
  CountedArray(ar, relations, kPlayerRecords, floats);
  // Filled from the interfaces only when not reading. On a read the slots start null, and a slot
  // that stays null passes the check below; the interfaces array itself is never assigned from the
  // file.
  GameThing* slots[kPlayerInterfaceSlots] = {};
  if (!reading)
    for (int32_t k = 0; k < kPlayerInterfaceSlots; ++k) slots[k] = interfaces[k];
  CountedArray(ar, slots, kPlayerInterfaceSlots, [&ar](GameThing*& v) { ar.Thing(v); });
  // The interfaces are the player's own, made with it: a file that names
  // another in a slot is refused.
  for (int32_t k = 0; reading && k < kPlayerInterfaceSlots && ar.Ok(); ++k)
    if (slots[k] != nullptr && slots[k] != static_cast<GameThing*>(interfaces[k]))
      ar.Fail("a player's interfaces are not the game's");
  ar.Field(defeated);
  ar.Field(defeatHandled);
  // The session's own values of the player.
  ar.Field(inGame);
  ar.Field(state);
  // Stored as one byte, which keeps the record independent of the size of bool.
  ar.FieldAs<uint8_t>(hasCitadel);
  ar.Field(colour);
  ar.Field(sessionResets);
  ar.Field(turnsProcessed);
  if (ar.Since(kSaveFormatScriptSwitches)) ar.Field(windResistance);
  else if (reading) windResistance = 0;
  if (ar.Since(kSaveFormatLastCasts)) {
    ar.Field(lastCastTurn);
    ar.Field(lastCastType);
    ar.Field(lastCastAt.x);
    ar.Field(lastCastAt.z);
    ar.Field(lastCastAt.height);
  } else if (reading) {
    // Records older than this format have no last cast; the values are cleared so that nothing
    // from before the load stays behind.
    lastCastTurn = 0;
    lastCastType = 0;
    lastCastAt = MapCoords();
  }
  if (reading && ar.Ok() && (type < kPlayerUnused || type > kPlayerNeutral))
    ar.Fail("a player record has an unknown player type");
}

void GPlayer::SaveInstanceIndex(GameOSFile* file) { file->Save4(number); }

void GPlayer::BeginTurn() {
  for (GInterface* i : interfaces)
    if (i != nullptr) i->BeginTurn();
}

// ---- towns and teleport points ----

namespace {

// Null asks for the first entry. The last entry gives null, and so does a thing that is not
// listed, which means that removing the current entry ends a walk early. Writing i + 1 < size
// avoids size - 1 wrapping round on an empty list.
GameThing* NextIn(const std::vector<GameThing*>& list, const GameThing* previous) {
  if (previous == nullptr) return list.empty() ? nullptr : list.front();
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i] == previous) return list[i + 1];
  return nullptr;
}

// Removes the first match and returns at once, because erase invalidates the iterator. One removal
// is enough as AddTown and AddTeleport refuse duplicates. A thing that is not listed is ignored.
void Unlist(std::vector<GameThing*>* list, const GameThing* thing) {
  for (auto it = list->begin(); it != list->end(); ++it)
    if (*it == thing) {
      list->erase(it);
      return;
    }
}

bool Listed(const std::vector<GameThing*>& list, const GameThing* thing) {
  for (const GameThing* t : list)
    if (t == thing) return true;
  return false;
}

// Ten world units make one cell, and a cell is 65536 map units, hence the factor 6553.6. A world x
// of 25 gives 163840, which is cell 2 after a shift by 16. A thing without a world position gets
// default coordinates.
MapCoords MapPositionOf(GameThing* thing) {
  TW3DVector at{};
  if (thing->GetWorldPosition(&at) == 0) return MapCoords();
  return MapCoords(static_cast<int32_t>(at.x * 6553.6f), static_cast<int32_t>(at.z * 6553.6f), 0.0f);
}

}  // namespace

// Adds to the end, and only changes this list: the town's own idea of its owner is not touched.
// The list's order is the one GetNextTown walks and Archive saves.
void GPlayer::AddTown(GameThing* town) {
  if (town != nullptr && !Listed(townList, town)) townList.push_back(town);
}

void GPlayer::RemoveTown(GameThing* town) { Unlist(&townList, town); }

GameThing* GPlayer::GetNextTown(const GameThing* previous) const { return NextIn(townList, previous); }

// Takes cell numbers, not map coordinates. Squared distances are enough for comparing, so no root
// is taken: from cell (2, 3) a town at (5, 7) scores 9 + 16 = 25. On a tie the earlier town in the
// list stays, and a player without towns gets null.
GameThing* GPlayer::FindNearestTown(int32_t cellX, int32_t cellZ) const {
  GameThing* best = nullptr;
  int64_t bestDistance = 0;
  for (GameThing* t : townList) {
    const MapCoords at = MapPositionOf(t);
    // Widened to 64 bits before subtracting, so neither the difference nor its square can
    // overflow.
    const int64_t dx = static_cast<int64_t>(at.x >> 16) - cellX;
    const int64_t dz = static_cast<int64_t>(at.z >> 16) - cellZ;
    const int64_t d = dx * dx + dz * dz;
    if (best == nullptr || d < bestDistance) {
      best = t;
      bestDistance = d;
    }
  }
  return best;
}

void GPlayer::AddTeleport(GameThing* point) {
  // New points go to the front, so walks meet the newest first; towns are added at the back
  // instead.
  if (point != nullptr && !Listed(teleportList, point)) teleportList.insert(teleportList.begin(), point);
}

void GPlayer::RemoveTeleport(GameThing* point) { Unlist(&teleportList, point); }

GameThing* GPlayer::GetNextTeleport(const GameThing* previous) const { return NextIn(teleportList, previous); }

// Looks for the point nearest the start and, separately, the distance from the goal to its nearest
// point; the two may be different points. With a limit of 100, distances of 30 and 40 sum to 70
// and the entry point is returned. If no point lies within the limit of the goal, nearTo stays at
// the limit and the sum cannot pass.
GameThing* GPlayer::FindTeleportShortcut(const MapCoords& from, const MapCoords& to, float limit) const {
  float nearFrom = limit;
  float nearTo = limit;
  GameThing* entry = nullptr;
  for (GameThing* t : teleportList) {
    const MapCoords at = MapPositionOf(t);
    const float a = MapDistance(at, from);
    if (a < nearFrom) {
      nearFrom = a;
      entry = t;
    }
    const float b = MapDistance(at, to);
    if (b < nearTo) nearTo = b;
  }
  return entry != nullptr && nearFrom + nearTo < limit ? entry : nullptr;
}

// ---- towns: taking over, counts, the dwellers ----

void GPlayer::TakeOverTown(GameThing* town) {
  // A null town, one this player already owns, or one already in its list changes nothing, so
  // repeated calls do not count the population twice or repeat the effects.
  if (town == nullptr) return;
  GPlayer* old = town->GetPlayer();
  if (old == this || Listed(townList, town)) return;
  // The sound is only this machine's (it changes nothing shared).
  if (PlayerWorld* world = ThePlayerWorld()) {
    const int32_t local = world->LocalPlayer();
    if (local == number && (old == nullptr || old->number != local)) CurrentGame().Sound().PlayGameSample(205);
  }
  CurrentGame().Towns().SetTownTotemTargetHeight(town, 0.0f);
  CurrentGame().Towns().MoveTownToPlayer(town, old, *this);
  // The owner before the move was taken into old at the start, because the town may answer
  // differently once it has been moved.
  CurrentGame().Statistics().AddPopulationGainedWithTowns(*this, CurrentGame().Towns().TownPopulationOf(town));
  GameThing* centre = CurrentGame().Towns().TownCentreBuilding(town);
  // The reaction and visuals are placed at the town centre, or at the town itself when it has
  // none.
  GameThing* at = centre != nullptr ? centre : town;
  Reaction::Create(at, 31, this);
  if (!IsNeutral()) {
    const MapCoords place = MapPositionOf(at);
    GParticleContainer::CreateSpotVisual(place, 6, 1.0f, nullptr);
    if (GParticleContainer* second = GParticleContainer::CreateSpotVisual(place, 31, 1.0f, nullptr))
      second->SetPlayer(this);
  }
  CurrentGame().Display().SetGameRedrawFlag(0x1000);
  CurrentGame().World().RequestInfluenceRingUpdate();
}

int32_t GPlayer::CountBuildingsOfKind(int32_t kind) const {
  int32_t count = 0;
  // Kind 7 is counted by who owns the building, across the towns of the whole game, so one
  // standing in another player's town is included. Other kinds are counted in the player's own
  // towns.
  if (kind == 7) {
    for (GameThing* t = CurrentGame().Towns().NextGameTown(nullptr); t != nullptr; t = CurrentGame().Towns().NextGameTown(t))
      count += CurrentGame().Towns().TownKindSevenOwnedBy(t, *this);
    return count;
  }
  for (GameThing* t : townList) count += CurrentGame().Towns().TownBuildingCount(t, kind);
  return count;
}

// Adds kinds 0 to 12 except 7 for the player's own towns, and just the player's kind 7 buildings
// for towns not in its list. The result is therefore not the sum of CountBuildingsOfKind over the
// kinds.
int32_t GPlayer::CountAllBuildings() const {
  int32_t count = 0;
  for (GameThing* t = CurrentGame().Towns().NextGameTown(nullptr); t != nullptr; t = CurrentGame().Towns().NextGameTown(t)) {
    if (Listed(townList, t)) {
      for (int32_t kind = 0; kind < 13; ++kind)
        if (kind != 7) count += CurrentGame().Towns().TownBuildingCount(t, kind);
    } else {
      count += CurrentGame().Towns().TownKindSevenOwnedBy(t, *this);
    }
  }
  return count;
}

float GPlayer::GetDwellerShare() const {
  int64_t all = 0;
  int64_t others = 0;
  for (GameThing* t : townList) {
    int32_t a = 0;
    int32_t o = 0;
    CurrentGame().Towns().TownDwellers(t, &a, &o);
    all += a;
    others += o;
  }
  // The share is taken over the summed towns, not averaged per town: towns with 6 of 30 and 4 of
  // 10 give 10 / 40 = 0.25. With no dwellers the answer is 0, which also avoids dividing by zero.
  if (all <= 0) return 0.0f;
  return static_cast<float>(others) / static_cast<float>(all);
}

void GPlayer::WriteSetupText(std::FILE* file) const {
  if (file == nullptr) return;
  std::fprintf(file, "\nrem *********************** %s ***********************\n", PlayerTableName(number));
  CurrentGame().ComputerPlayers().WriteComputerPlayerSetupText(*this, file);
  for (GameThing* t : townList) {
    std::fprintf(file, "rem ---------------- Town: %d ----------------\n", static_cast<int>(CurrentGame().Towns().TownNumber(t)));
    CurrentGame().Towns().WriteTownSetupText(t, file);
  }
  CurrentGame().Temple().WriteTempleSetupText(*this, file);
}

// ---- the reward spell, the hand ----

int32_t GPlayer::ChooseRewardSpell(int32_t landNumber) const {
  // The alignment's sign picks the good or evil table. Its rows are tried in order, and the first
  // spell the player lacks is the reward; negative entries are skipped. When nothing is left, as
  // when allSpells is on, the answer is 0.
  bool good = alignment > 0.0f;
  // Only a balanced alignment draws, on every machine alike.
  if (alignment == 0.0f) good = GameRand(2, __FILE__, __LINE__) != 0;
  const int32_t rows = good ? kGoodRewardProgressCount : kEvilRewardProgressCount;
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t spell = CurrentGame().Magic().RewardRowSpell(good, row, landNumber);
    if (spell >= 0 && !IsSpellAvailable(spell)) return spell;
  }
  return 0;
}

void GPlayer::SetHandActive(bool flag) {
  for (GInterfaceStatus* s = GetNextInterfaceStatus(nullptr); s != nullptr; s = GetNextInterfaceStatus(s)) {
    // Statuses without a leash are passed over. Switching the hand off also detaches the leash;
    // switching it on again lifts the off state but does not attach anything.
    if (!CurrentGame().Leash().HasLeash(s)) continue;
    CurrentGame().Leash().SetLeashOff(s, !flag);
    if (!flag) CurrentGame().Leash().ClearLeashAttached(s);
  }
}

InterfaceHand* GPlayer::GetLocalHand() { return CurrentGame().Control().LocalHand(); }

// ---- the temple's spell icons ----

namespace {

constexpr int32_t kWorshipSites = 6;

// Calls visit(site, icon) for every icon, site by site; stops when it
// answers true.
template <typename Visit>
void ForEachIcon(const GPlayer& player, Visit visit) {
  // Empty icon entries are skipped, so visitors never get null. The icon count of a site is read
  // once before its icons are visited, and returning true leaves both loops.
  for (int32_t site = 0; site < kWorshipSites; ++site) {
    const int32_t count = CurrentGame().Temple().TempleIconCount(player, site);
    for (int32_t i = 0; i < count; ++i) {
      WorshipSpellIcon* icon = CurrentGame().Temple().TempleIcon(player, site, i);
      if (icon != nullptr && visit(site, icon)) return;
    }
  }
}

}  // namespace

bool GPlayer::CanReleaseByGesture(GInterfaceStatus* status) const {
  bool found = false;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    // The single = is meant: it stores the answer in found and also returns it, so the walk stops
    // at the first match. The other yes-or-no searches below use the same form.
    return found = CurrentGame().Temple().IconChargingFor(icon, status);
  });
  return found;
}

// Starts at 0 and keeps the highest charge, so a status that is charging nothing gets 0. The
// visitor returns false throughout because a later icon may hold more.
float GPlayer::GetMaxSpellChargeFor(GInterfaceStatus* status) const {
  float most = 0.0f;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    const float c = CurrentGame().Temple().IconChargeFor(icon, status);
    if (c > most) most = c;
    return false;
  });
  return most;
}

bool GPlayer::IsAnySpellCharging() const {
  bool found = false;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    return found = CurrentGame().Temple().IconCharge(icon) > 0.0f;
  });
  return found;
}

bool GPlayer::IsSpellCharging(int32_t spell) const {
  bool found = false;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    return found = CurrentGame().Temple().IconMainSpell(icon) == spell && CurrentGame().Temple().IconCharge(icon) > 0.0f;
  });
  return found;
}

// Stops each icon this status is charging and answers 1 even when there was none;
// StopStrongestChargingFor stops at most one and reports whether it did.
int32_t GPlayer::ReleaseStatus(GInterfaceStatus* status) const {
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    if (CurrentGame().Temple().IconChargingFor(icon, status)) CurrentGame().Temple().IconStopCharging(icon, status);
    return false;
  });
  return 1;
}

int32_t GPlayer::StopStrongestChargingFor(GInterfaceStatus* status) const {
  WorshipSpellIcon* strongest = nullptr;
  float most = 0.0f;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    if (!CurrentGame().Temple().IconChargingFor(icon, status)) return false;
    const float c = CurrentGame().Temple().IconChargeFor(icon, status);
    // The null test lets the first charging icon count even at charge 0. The strict comparison
    // keeps the earlier icon on a tie.
    if (strongest == nullptr || c > most) {
      strongest = icon;
      most = c;
    }
    return false;
  });
  if (strongest == nullptr) return 0;
  CurrentGame().Temple().IconStopCharging(strongest, status);
  return 1;
}

WorshipSpellIcon* GPlayer::FindUsableIcon(GInterfaceStatus* status, int32_t spell) const {
  // A spell of -1 means that none is chosen; stopping here keeps it from being matched against an
  // icon's own value.
  if (spell == -1) return nullptr;
  WorshipSpellIcon* best = nullptr;
  int32_t bestValue = 0;
  ForEachIcon(*this, [&](int32_t site, WorshipSpellIcon* icon) {
    if (CurrentGame().Temple().IconMainSpell(icon) != spell || !CurrentGame().Temple().IconUsableBy(icon, status)) return false;
    const int32_t value = CurrentGame().Temple().TempleSiteValue(*this, site);
    // Among usable icons for the spell, the one at the site with the highest value wins, and equal
    // values keep the earlier site. The null test allows a first candidate whose value is zero or
    // negative.
    if (best == nullptr || value > bestValue) {
      best = icon;
      bestValue = value;
    }
    return false;
  });
  return best;
}

// Asks for an icon that is active as well as usable by the status; FindUsableIcon tests only the
// second.
bool GPlayer::CanCastIconSpell(GInterfaceStatus* status, int32_t spell) const {
  if (spell == -1) return false;
  bool found = false;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    return found = CurrentGame().Temple().IconMainSpell(icon) == spell && CurrentGame().Temple().IconActive(icon) && CurrentGame().Temple().IconUsableBy(icon, status);
  });
  return found;
}

bool GPlayer::CanCastGestureSpell(GInterfaceStatus* status) const {
  return status != nullptr && CanCastIconSpell(status, status->SpellValue());
}

int32_t GPlayer::CastGestureSpell(GInterfaceStatus* status) const {
  // This check also turns away a null status, which the next line dereferences.
  if (!CanCastGestureSpell(status)) return 0;
  WorshipSpellIcon* icon = FindUsableIcon(status, status->SpellValue());
  return icon != nullptr ? CurrentGame().Temple().UseIcon(icon, status) : 0;
}

// Goes straight to FindUsableIcon, without the test for an active icon that CastGestureSpell makes
// first. The answer is UseIcon's result, or 0 when no icon fits.
int32_t GPlayer::CastIconSpell(GInterfaceStatus* status, int32_t spell) const {
  if (spell == -1) return 0;
  WorshipSpellIcon* icon = FindUsableIcon(status, spell);
  return icon != nullptr ? CurrentGame().Temple().UseIcon(icon, status) : 0;
}

bool GPlayer::CanOpenIconSelection(GInterfaceStatus* status, int32_t value) const {
  bool found = false;
  ForEachIcon(*this, [&](int32_t, WorshipSpellIcon* icon) {
    return found = CurrentGame().Temple().IconLinkedSeedValue(icon) == value && CurrentGame().Temple().IconUsableBy(icon, status);
  });
  return found;
}

int32_t GPlayer::CountLinkedWorshipThings() const {
  int32_t count = 0;
  for (int32_t site = 0; site < kWorshipSites; ++site) count += CurrentGame().Temple().TempleSiteLinkedCount(*this, site);
  return count;
}
