#include "game/core/state/creaturecommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/state/gamestate.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturecontrol.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturemindfile.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

constexpr uint32_t kValueC = 16;
constexpr uint32_t kValueD = 20;
// A slap's byte string: its length at 16, then the hit (40 bytes) and two
// values from 17.
constexpr uint32_t kSlapLengthAt = 16;
constexpr uint32_t kSlapAt = 17;
constexpr uint32_t kSlapBytes = 48;
constexpr float kSlapLife = 0.01f;
// A networked game's creature starts grown: every stage's desires active at once.
constexpr int32_t kNetworkCreatureStage = 13;

Creature* CreatureOf(const CheckedCommand& c) { return c.thing != nullptr ? c.thing->AsCreature() : nullptr; }

Creature* SendersCreature(int32_t sender) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || sender < 0 || sender >= kPlayerRecords) return nullptr;
  GPlayer* player = world->PlayerRecord(sender);
  return player != nullptr ? player->creature : nullptr;
}

void ReactionRow(const CheckedCommand& c, void*) {
  if (Creature* creature = CreatureOf(c)) creature->body.PlayReaction(c.record->Int32(kValueC), c.record->Int32(kValueD));
}

void StrokedRow(const CheckedCommand& c, void*) {
  if (Creature* creature = CreatureOf(c)) creature->ReceivePlayerFeedback(c.record->Float(kValueC));
}

// The lesson chooser's commands name a player or a creature: only the
// owner's own machine sends them, so one naming another player's creature is
// refused alike on every machine (no peer teaches or pauses a creature it
// does not own).
Creature* NamedPlayersCreature(const CheckedCommand& c, int32_t player) {
  return player == c.sender ? SendersCreature(player) : nullptr;
}

Creature* SendersOwnCreature(const CheckedCommand& c) {
  Creature* creature = CreatureOf(c);
  return creature != nullptr && creature->OwnerNumber() == c.sender ? creature : nullptr;
}

// A lesson button: feedback of the value x 0.001 for the player's creature.
void FeedbackRow(const CheckedCommand& c, void*) {
  if (Creature* creature = NamedPlayersCreature(c, c.record->Int16(8))) {
    creature->ReceivePlayerFeedback(static_cast<float>(c.record->Int32(12)) * 0.001f);
    CurrentGame().Display().LessonFeedbackArrived();
  }
}

// The lesson chooser opens or closes (55): the creature stops practising and
// its body stops its animations and action, on every machine; the owner's
// machine opens its panel or closes the open one.
void LessonChooserRow(const CheckedCommand& c, void*) {
  if (Creature* creature = SendersOwnCreature(c)) {
    creature->mind.learning.canPractise = 0;
    creature->body.ResetBody();
    CurrentGame().Display().ToggleLessonChooser(creature);
  }
}

// The lesson chooser closes: the creature practises again.
void MindControlRow(const CheckedCommand& c, void*) {
  if (Creature* creature = SendersOwnCreature(c)) creature->mind.learning.canPractise = 1;
}

// The chooser's older deed (66) and newer deed (67) of the player's creature.
void LearningOlderRow(const CheckedCommand& c, void*) {
  if (Creature* creature = NamedPlayersCreature(c, c.record->Int32(8))) {
    CreatureLearning& l = creature->mind.learning;
    if (l.lessons.Get(l.chooserIndex + 1) != nullptr) ++l.chooserIndex;
  }
}

void LearningNewerRow(const CheckedCommand& c, void*) {
  if (Creature* creature = NamedPlayersCreature(c, c.record->Int32(8))) {
    CreatureLearning& l = creature->mind.learning;
    if (l.chooserIndex > 0) --l.chooserIndex;
  }
}

void SlappedRow(const CheckedCommand& c, void*) {
  Creature* creature = SendersCreature(c.sender);
  if (creature == nullptr || c.record->Byte(kSlapLengthAt) < kSlapBytes) return;
  uint8_t bytes[kSlapBytes];
  for (uint32_t i = 0; i < kSlapBytes; ++i) bytes[i] = c.record->Byte(kSlapAt + i);
  int32_t first = 0, second = 0;
  std::memcpy(&first, bytes + 40, 4);
  std::memcpy(&second, bytes + 44, 4);
  const float life = creature->GetLife();
  if (life > kSlapLife) creature->SetLife(std::max(life - kSlapLife, kSlapLife));
  creature->body.AddSlapRecord(bytes, first, second);
}

// The creature's command data: five values of four bytes at 16; the first
// is the flag word, the second the mood amount.
void CommandDataRow(const CheckedCommand& c, void*) {
  if (Creature* creature = CreatureOf(c)) creature->OnMoodCommand(c.record->Float(16) != 0.0f ? 1 : 0, c.record->Float(20));
}

// The sender's own creature swaps minds with the referenced one: the player
// named must be the sender (no machine swaps another player's creature), and
// both creatures must be there and differ.
void SwapMindsRow(const CheckedCommand& c, void*) {
  Creature* target = CreatureOf(c);
  const int32_t player = c.record->Int32(20);
  if (target == nullptr || player != c.sender) return;
  Creature* own = SendersCreature(player);
  if (own == nullptr || own == target) return;
  Creature::SwapMinds(own, target);
}

// The sender's own creature starts a fight with the nearest other creature
// or ends its fight; a command naming any other creature is refused.
void ToggleFightRow(const CheckedCommand& c, void*) {
  Creature* creature = CreatureOf(c);
  if (creature == nullptr || !CreatureFightCommandAllowed(*creature, c.sender)) return;
  creature->FightCommand();
}

// A spell move queued on the sender's own creature's body while it fights;
// named out of the arena (its fight over by the time the command runs), the
// creature's queue and fight control stay as they are.
void SpellMoveRow(const CheckedCommand& c, void*) {
  Creature* creature = CreatureOf(c);
  if (creature == nullptr || !CreatureFightCommandAllowed(*creature, c.sender) || creature->IsFighting() == 0) return;
  creature->body.QueueFightMove(c.record->Int32(kValueD) | kFightMoveSpell, false);
}

// The developer's fight queue length of the sender's creature.
void QueueLongerRow(const CheckedCommand& c, void*) {
  if (Creature* creature = SendersCreature(c.sender)) creature->body.FightQueueLonger();
}

void QueueShorterRow(const CheckedCommand& c, void*) {
  if (Creature* creature = SendersCreature(c.sender)) creature->body.FightQueueShorter();
}

// 93 and 104: the sender's creature directed at the thing; 94 and 105: at
// the point (the command's world point). The creature's own refusals apply
// alike on every machine.
void DirectToObjectRow(const CheckedCommand& c, void*) {
  Creature* creature = SendersCreature(c.sender);
  if (creature != nullptr && c.thing != nullptr && c.thing != creature) CreatureDirectAtObject(*creature, c.thing);
}

// The pull of the sender's leash: toward the referenced thing, or (none)
// toward the leash's end.
void LeashPullRow(const CheckedCommand& c, void*) {
  Creature* creature = SendersCreature(c.sender);
  if (creature == nullptr || c.thing == creature) return;
  CreatureLeashPull(*creature, dynamic_cast<Object*>(c.thing));
}

void DirectToPointRow(const CheckedCommand& c, void*) {
  Creature* creature = SendersCreature(c.sender);
  const CommandVector v = c.record->Vector(8);
  if (creature == nullptr || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  CreatureDirectAtPosition(*creature, TW3DVector{v.x, v.y, v.z});
}

// A creature of a kind for the sender at a map cell, or (kind -1) the
// sender's creature removed. A player keeps at most one creature: a second
// is refused by the making itself. In a networked game the new creature
// starts grown, at stage 13.
void CreateCreatureRow(const CheckedCommand& c, void*) {
  PlayerWorld* world = ThePlayerWorld();
  GPlayer* player = world != nullptr && c.sender >= 0 && c.sender < kPlayerRecords ? world->PlayerRecord(c.sender) : nullptr;
  if (player == nullptr) return;
  const int32_t kind = c.record->Int32(12);
  if (kind == -1) {
    if (player->creature != nullptr) player->creature->Remove(true);
    return;
  }
  CreatureInfo* info = CreatureKindRecord(kind);
  if (info == nullptr) return;
  const MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(c.record->Int16(8)), static_cast<uint16_t>(c.record->Int16(10)));
  Creature* made = Creature::CreateForPlayer(at, info, player);
  if (made != nullptr && CurrentGame().World().NetworkGame()) made->SetDevelopmentStage(kNetworkCreatureStage);
}

// One code point of strict UTF-8 at `at` (advanced past it); false for a
// broken, over-long or surrogate sequence.
bool NextUtf8(const uint8_t* text, size_t size, size_t* at, uint32_t* point) {
  const uint8_t lead = text[*at];
  size_t extra = 0;
  uint32_t value = 0, least = 0;
  if (lead < 0x80) {
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07u, least = 0x10000;
  } else {
    return false;
  }
  if (size - *at <= extra) return false;
  for (size_t i = 1; i <= extra; ++i) {
    const uint8_t next = text[*at + i];
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *at += extra + 1;
  *point = value;
  return true;
}

// The creature made from the clan's text form: of its kind, every stage
// from 0 to 12 gone through in order, named, and marked as the clan's.
Creature* MakeClanCreature(const MapCoords& at, GPlayer* player, int32_t kind, const std::u16string& name) {
  Creature* creature = Creature::CreateForPlayer(at, CreatureKindRecord(kind), player);
  if (creature == nullptr) return nullptr;
  for (int32_t stage = 0; stage < kNetworkCreatureStage; ++stage) creature->SetDevelopmentStage(stage);
  std::fill(std::begin(creature->name), std::end(creature->name), u'\0');
  std::copy(name.begin(), name.end(), creature->name);
  creature->clanCreature = 1;
  return creature;
}

// The sender's creature at the cell, from the mind its player brought (the
// same bytes on every machine), once: the mind is used up. It takes the
// place of a creature the land gave the player. A player that brought no
// mind keeps what it has: the mind folder's files differ between the
// machines, so none of them may stand in. A mind the reader refuses, or a
// damaged clan text, changes nothing, alike everywhere (the land's creature
// stays). Whatever made it, the creature has its network words set and
// starts at the network stage.
void SessionCreatureRow(const CheckedCommand& c, void* context) {
  auto* minds = static_cast<SessionMinds*>(context);
  PlayerWorld* world = ThePlayerWorld();
  if (minds == nullptr || world == nullptr || c.sender < 0 || c.sender >= kSessionMindPlayers) return;
  GPlayer* player = world->PlayerRecord(c.sender);
  std::vector<uint8_t>& mind = (*minds)[static_cast<size_t>(c.sender)];
  if (player == nullptr || mind.empty()) return;
  const std::vector<uint8_t> bytes = std::move(mind);
  mind.clear();
  const MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(c.record->Int16(8)),
                                           static_cast<uint16_t>(c.record->Int16(10)));
  std::string why;
  Creature* creature = nullptr;
  if (IsClanCreatureText(bytes.data(), bytes.size())) {
    int32_t kind = 0;
    std::u16string name;
    if (!ReadClanCreatureText(bytes.data(), bytes.size(), &kind, &name, &why)) {
      DebugPrintf("The clan creature of player %d is refused: %s\n", c.sender, why.c_str());
      return;
    }
    if (player->creature != nullptr) player->creature->Remove(false);
    creature = MakeClanCreature(at, player, kind, name);
  } else {
    MindFileData data;
    if (!ReadMindFileBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), &data, &why)) {
      DebugPrintf("The creature mind of player %d is refused: %s\n", c.sender, why.c_str());
      return;
    }
    if (player->creature != nullptr) player->creature->Remove(false);
    creature = CreatureCreateFromMind({}, at, player, bytes.data(), static_cast<uint32_t>(bytes.size()), &why);
  }
  if (creature == nullptr) return;
  for (uint32_t& flag : creature->networkFlags) flag = 1;
  creature->SetDevelopmentStage(kNetworkCreatureStage);
}

}  // namespace

bool IsClanCreatureText(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kClanCreatureTextPrefixLength) return false;
  for (size_t i = 0; i < kClanCreatureTextPrefixLength; ++i) {
    uint8_t b = bytes[i];
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
    if (b != static_cast<uint8_t>(kClanCreatureTextPrefix[i])) return false;
  }
  return true;
}

bool ReadClanCreatureText(const uint8_t* bytes, size_t size, int32_t* kind, std::u16string* name, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (!IsClanCreatureText(bytes, size)) return refuse("it does not begin with the clan creature word");
  size_t at = kClanCreatureTextPrefixLength;
  if (size - at < 2 || bytes[at] < '0' || bytes[at] > '9' || bytes[at + 1] < '0' || bytes[at + 1] > '9')
    return refuse("its kind is not two decimal digits");
  const int32_t k = (bytes[at] - '0') * 10 + (bytes[at + 1] - '0');
  if (CreatureKindRecord(k) == nullptr) return refuse("its kind is no kind of creature");
  at += 2;
  std::u16string text;
  while (at < size && bytes[at] != 0) {
    uint32_t point = 0;
    if (!NextUtf8(bytes, size, &at, &point)) return refuse("its name is not UTF-8");
    if (point < 0x20 || point == 0x7F) return refuse("its name holds a control character");
    if (point >= 0x10000) {
      point -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(point));
    }
  }
  if (at < size && at + 1 != size) return refuse("bytes follow its terminator");
  if (text.empty()) return refuse("its name is empty");
  if (text.size() >= static_cast<size_t>(kCreatureNameSize)) return refuse("its name is too long for a creature");
  *kind = k;
  *name = std::move(text);
  return true;
}

void InstallCreatureCommands(CommandDispatcher& dispatcher, SessionMinds* sessionMinds) {
  dispatcher.SetHandler(kCmdCreateCreature, &CreateCreatureRow, nullptr);
  dispatcher.SetHandler(kCmdSessionCreature, &SessionCreatureRow, sessionMinds);
  dispatcher.SetHandler(kCmdCreatureReaction, &ReactionRow, nullptr);
  dispatcher.SetHandler(kCmdCreatureStroked, &StrokedRow, nullptr);
  dispatcher.SetHandler(kCmdCreatureFeedback, &FeedbackRow, nullptr);
  dispatcher.SetHandler(kCmdCreatureSlapped, &SlappedRow, nullptr);
  dispatcher.SetHandler(kCmdMindControl, &MindControlRow, nullptr);
  dispatcher.SetHandler(kCmdLessonChooser, &LessonChooserRow, nullptr);
  dispatcher.SetHandler(kCmdLearningNext, &LearningOlderRow, nullptr);
  dispatcher.SetHandler(kCmdLearningPrevious, &LearningNewerRow, nullptr);
  dispatcher.SetHandler(kCmdCreatureCommandData, &CommandDataRow, nullptr);
  dispatcher.SetHandler(kCmdPlayerDebug, &SwapMindsRow, nullptr);
  dispatcher.SetHandler(kCmdToggleFight, &ToggleFightRow, nullptr);
  dispatcher.SetHandler(kCmdQueueFightMove, &SpellMoveRow, nullptr);
  dispatcher.SetHandler(kCmdFightQueueLonger, &QueueLongerRow, nullptr);
  dispatcher.SetHandler(kCmdFightQueueShorter, &QueueShorterRow, nullptr);
  dispatcher.SetHandler(kCmdCreatureToObject, &DirectToObjectRow, nullptr);
  dispatcher.SetHandler(kCmdLeashPull, &LeashPullRow, nullptr);
  dispatcher.SetHandler(kCmdCreatureToPoint, &DirectToPointRow, nullptr);
  dispatcher.SetHandler(kCmdDirectToObject, &DirectToObjectRow, nullptr);
  dispatcher.SetHandler(kCmdDirectToPoint, &DirectToPointRow, nullptr);
}
