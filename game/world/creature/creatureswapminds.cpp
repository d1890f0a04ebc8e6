// Two creatures exchange minds: each body keeps its name, scale and
// alignment; the minds travel through the mind file format, written into a
// folder of this process's own and read back crosswise, then the owners
// exchange creatures so that each player keeps the mind it trained.
#include "game/world/creature/creatureswapminds.h"

#include <algorithm>
#include <cstring>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

// The plan both creatures start after the exchange.
constexpr int32_t kSwapDesire = 24;
constexpr int32_t kSwapAction = 187;  // SwapMindWithOtherCreature

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// What a body keeps across the exchange, and what its mind saw of the body.
struct KeptBody {
  char16_t name[kCreatureNameSize] = {};
  float scale = 1.0f;
  float alignment = 0.0f;
  // The size and alignment beneath any spells acting on it.
  float currentScale = 1.0f;
  float currentAlignment = 0.0f;
};

KeptBody Keep(const Creature& c) {
  KeptBody k;
  std::memcpy(k.name, c.name, sizeof k.name);
  k.scale = c.physique.scale;
  k.alignment = c.alignment.value;
  k.currentScale = c.receivedSpells.GetUnderlyingSize(c);
  k.currentAlignment = c.receivedSpells.GetUnderlyingAlignment(c);
  return k;
}

void PutBack(Creature* c, const KeptBody& k) {
  std::memcpy(c->name, k.name, sizeof k.name);
  c->physique.scale = k.scale;
  c->alignment.value = Clamp(k.alignment, -1.0f, 1.0f);
}

}  // namespace

SwapMindFolder::SwapMindFolder() {
  if (!platform::MakePrivateTempFolder("veldmark-swap-", &folder_)) folder_.clear();
}

SwapMindFolder::~SwapMindFolder() {
  if (folder_.empty()) return;
  for (const char* name : {kSwapMindFileA, kSwapMindFileB}) platform::FileDelete(File(name).c_str());
  platform::RemoveFolder(folder_.c_str());
}

std::string SwapMindFolder::File(const char* name) const { return folder_ + "/" + name; }

GInterfaceStatus* Creature::GetOwnerNetPlayer() {
  return Owner() != nullptr ? CurrentGame().Leash().LeashHolder(this) : nullptr;
}

void Creature::SwapMinds(Creature* a, Creature* b) {
  if (a == nullptr || b == nullptr || a == b) return;
  // 1. Off their owners' leashes.
  for (Creature* c : {a, b})
    if (c->GetOwnerNetPlayer() != nullptr) CurrentGame().Leash().ReleaseCreatureFromLeash(c);
  // 2.
  const KeptBody keptA = Keep(*a);
  const KeptBody keptB = Keep(*b);
  // 3, 4. The minds cross through their files; a file that cannot be
  // written or read back leaves that creature its own mind.
  {
    SwapMindFolder folder;
    if (folder.Ok()) {
      const std::string fileA = folder.File(kSwapMindFileA);
      const std::string fileB = folder.File(kSwapMindFileB);
      const bool wroteA = a->mind.SaveMindFile(fileA);
      const bool wroteB = b->mind.SaveMindFile(fileB);
      if (wroteB) a->mind.LoadMindFile(fileB);
      if (wroteA) b->mind.LoadMindFile(fileA);
    }
  }
  // 5.
  PutBack(a, keptA);
  PutBack(b, keptB);
  // 6.
  a->mind.previousBodyScale = keptB.currentScale;
  a->mind.previousBodyAlignment = keptB.currentAlignment;
  b->mind.previousBodyScale = keptA.currentScale;
  b->mind.previousBodyAlignment = keptA.currentAlignment;
  // 7. (The drawn mesh follows the weights when the display next draws it.)
  a->UpdateMorphWeights();
  b->UpdateMorphWeights();
  // 8. Each starts the swap's plan about the other, naming itself as the
  // desire's object so that the plan is valid whatever the desire's record
  // asks.
  a->StartPlan(CreaturePlan(kSwapDesire, kSwapAction, a, b, nullptr, 1.0f), 1, 1);
  a->mind.forced = 1;
  b->StartPlan(CreaturePlan(kSwapDesire, kSwapAction, b, a, nullptr, 1.0f), 1, 1);
  b->mind.forced = 1;
  // 9. The owners exchange creatures.
  GameWorld& world = CurrentGame().World();
  GPlayer* ownerA = a->owner_;
  GPlayer* ownerB = b->owner_;
  const int32_t numberA = a->ownerNumber_;
  const int32_t numberB = b->ownerNumber_;
  if (ownerA != nullptr) world.SetPlayerCreature(ownerA, b);
  if (ownerB != nullptr) world.SetPlayerCreature(ownerB, a);
  a->owner_ = ownerB;
  a->ownerNumber_ = numberB;
  b->owner_ = ownerA;
  b->ownerNumber_ = numberA;
  // 10. b's charges rescaled for its new body (a's stay).
  for (int32_t t = 1; t <= kMindMagicTypes; ++t) {
    const float valueA = a->GetMagicTypeValue(t);
    const float ratio = valueA > 0.0f ? b->GetMagicTypeValue(t) / valueA : 1.0f;
    b->mind.magicCharges[t] = static_cast<int32_t>(static_cast<float>(b->mind.magicCharges[t]) * ratio);
  }
  // 11.
  b->reactionReady = 1;
  a->reactionReady = 0;
}
