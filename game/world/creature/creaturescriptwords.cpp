/*
 * Keeps and updates the script-facing values stored on a creature. Saving and loading share one
 * routine, and loaded values are checked before they are accepted. The creed setter compares the
 * effect's state before and after a change, so its sound follows the switch between on and off and
 * not each new value.
 */
#include "game/world/creature/creaturescriptwords.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"

void CreatureScriptWords::Archive(GameArchive& ar) {
  ar.Fields(performed);
  ar.Fields(actionCounts);
  ar.Field(reaction);
  ar.Field(reactionWord);
  ar.Field(inDevelopmentScript);
  ar.Field(spellReversion);
  ar.Field(animationModify);
  ar.ThingList(friends, "creature script friends");
  ar.Field(creed.made);
  ar.Field(creed.handKind);
  ar.Field(creed.scale);
  ar.Field(creed.power);
  ar.Field(creed.duration);
  // The checks below apply to loaded data alone, and are skipped once the archive has already
  // failed.
  if (!ar.Reading() || !ar.Ok()) return;
  for (float v : performed)
    if (!std::isfinite(v)) {
      ar.Fail("creature performed-action counter is not a number");
      return;
    }
  for (int32_t n : actionCounts)
    if (n < 0) {
      ar.Fail("creature action count is negative");
      return;
    }
  if (animationModify > 1 || !std::isfinite(creed.scale) || !std::isfinite(creed.power) ||
      !std::isfinite(creed.duration)) {
    ar.Fail("creature script words are out of range");
    return;
  }
}

void CreatureScriptWords::ForgetRemoved() {
  // Erasing in place keeps the remaining friends in newest-first order.
  std::erase_if(friends, [](Creature* f) { return f == nullptr || f->IsActive() == 0; });
}

void CreatureNoteActionPerformed(Creature& c, int32_t action) {
  CreatureScriptWords& w = c.scriptWords;
  // All the performed counters advance even for an action outside the table; only the row count
  // needs a valid index, and it stops at INT32_MAX instead of overflowing.
  for (float& n : w.performed) n += 1.0f;
  if (action >= 0 && action < kCreatureActionCount && w.actionCounts[action] < INT32_MAX) ++w.actionCounts[action];
}

bool CreatureAddScriptFriend(Creature& c, Creature* other) {
  // A creature cannot be its own friend, so false also covers null and itself.
  if (other == nullptr || other == &c) return false;
  std::vector<Creature*>& list = c.scriptWords.friends;
  if (std::find(list.begin(), list.end(), other) != list.end()) return false;
  list.insert(list.begin(), other);
  return true;
}

void CreatureSetCreedProperties(Creature& c, int32_t handKind, float scale, float power, float duration) {
  CreatureCreed& creed = c.scriptWords.creed;
  const bool wasOn = creed.On();
  creed.made = 1;
  creed.handKind = handKind;
  creed.scale = std::isfinite(scale) ? scale : 0.0f;
  creed.power = std::isfinite(power) ? power : 0.0f;
  creed.duration = std::isfinite(duration) ? duration : 0.0f;
  const bool on = creed.On();
  // Changing a scale from 1 to 2 while the effect is on ends here, so the sound is not started
  // again.
  if (on == wasOn) return;
  GameSound& sound = CurrentGame().Sound();
  if (on) {
    TW3DVector at{};
    c.position.ToWorld(&at);
    sound.PlayOwnedSample(kCreedSoundBank, kCreedSoundSample, at, &creed, true);
  } else {
    // The record's address identifies the sound, so it must match the one given at the start.
    sound.StopOwnedSample(&creed);
  }
}

void Creature::SetOwner(GPlayer* owner) {
  owner_ = owner;
  // The number is stored beside the pointer, with -1 for no owner, so the two must change
  // together.
  ownerNumber_ = owner != nullptr ? CurrentGame().World().PlayerNumber(owner) : -1;
}
