// GMagicHand: the held entry of an interface status: a slot that holds at
// most one thing, marks it held (flag 0x4), carries it along with the hand
// each turn and lets it go again. Its record is written inside its status's
// record (never on its own), so only a status reads one.
// Contract: main (game) thread; owned by its GInterfaceStatus. GAME STATE:
// changed only by the status's command handlers and per-turn update.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class GInterfaceStatus;
class Object;

inline constexpr int32_t kMagicHandSaveType = 253;

class GMagicHand : public GameThing {
 public:
  const char* GetDebugName() override { return "MagicHand:"; }
  int32_t GetSaveType() override { return kMagicHandSaveType; }
  // The count and the held thing; a read refuses (Fail) a count above 1 or
  // one that disagrees with the reference, and a reference that names a
  // thing that is not an Object.
  void Archive(GameArchive& ar) override;

  // Takes the thing: at the status's hand point (height 0), marked held and
  // told its holder. 0 when the slot is full (the thing is left alone).
  int Add(Object* thing, GInterfaceStatus* status);
  Object* GetHeld() const { return count_ != 0 ? held_[0] : nullptr; }
  uint8_t Count() const { return count_; }
  // Lets the thing go (held mark cleared, its release hook called); null
  // when empty.
  Object* Pop(GInterfaceStatus* status);
  // Lets this thing go when it is the one held: 1, else 0.
  int Release(Object* thing, GInterfaceStatus* status);
  // Lets go of a held thing that may no longer stay in the hand: 1 when one
  // went.
  int DropInvalid(GInterfaceStatus* status);
  // The turn's check: the held thing follows the hand point (its height
  // above the ground there); a thing whose in-hand step or activity fails
  // is checked by DropInvalid. 1 when one was dropped.
  int Update(GInterfaceStatus* status);
  // Before a save: an empty slot forgets its entry, so it saves null.
  void Tidy();
  // Forgets the thing without telling it (it has stopped being active).
  void Forget();

 private:
  uint8_t count_ = 0;
  Object* held_[1] = {};
};
