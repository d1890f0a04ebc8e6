// The food and wood miracles' spell: each effect event pours a portion of
// food or wood into the piles and stores around its point, paid for out of
// the spell's power (the first portion and every later one by the record).
// Contract: main (game) thread, inside the turn. GAME STATE: the payment
// and the pouring follow the events in their order on every machine.
#pragma once

#include <cstdint>

#include "game/world/magic/spell.h"

class GMagicResourceInfo;

class SpellResource : public Spell {
 public:
  static constexpr int32_t kSaveType = 10;
  SpellResource() = default;
  SpellResource(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {}

  // Food and wood alike.
  const char* GetDebugName() override { return "SpellFood:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Worth resuming while the power covers one first portion.
  bool CanResume() override;
  // The spell's own handling, then (not for a kind-1 event nor a stopped
  // spell) the portion paid and, on land above the sea with strength left,
  // poured; the answer is the spell's own.
  int ApplyEvent(const SpellEvent& event) override;
  void Archive(GameArchive& ar) override;

  const GMagicResourceInfo* GetResourceInfo() const;

  uint8_t firstMade = 0;  // 1 once the first portion has been paid for
};
