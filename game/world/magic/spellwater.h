// The water miracles' spell: each turn it drops water at a random point
// under the hand, waters the things there (a burning thing makes it post
// that magic water is putting the fire out; trees grow) and now and then
// throws a coloured splash.
// Contract: main (game) thread, inside the turn. GAME STATE: the drop point,
// the splash's angle and colour are drawn from the synchronised generator
// every turn alike (the splash itself is this machine's display only).
#pragma once

#include <cstdint>

#include "game/world/magic/spell.h"

class SpellWater : public Spell {
 public:
  static constexpr int32_t kSaveType = 12;
  // The splash colours (alpha, red, green, blue), one drawn per splash.
  static constexpr uint32_t kSplashColours[5] = {0xFF80CBC5u, 0xFF8599C5u, 0xFFBA97B2u, 0xFFB9CA86u, 0xFFBD9C8Au};
  static constexpr int32_t kSplashLifetime = 48;

  SpellWater() = default;
  SpellWater(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellWater:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The spell's own turn, then (unless stopped) one drop of water; the
  // spell's answer.
  int Process() override;
  void Archive(GameArchive& ar) override;
  // The fire reaction the spell posted comes back with the reactions; the
  // spell finds it again, or it would post a second one at the next fire.
  void AfterLoad() override;

  // The world point of the last drop (set by each turn's drop).
  TW3DVector lastDrop{0, 0, 0};
  float lastSplash = 0.0f;  // the age at the last splash (seconds)
  // The last splash's angle and colour and the splashes thrown since the
  // spell was made or loaded; not saved.
  float splashAngle = 0.0f;
  uint32_t splashColour = 0;
  int32_t splashes = 0;
  GameThing* fireReaction = nullptr;  // not saved: found again after a load

 private:
  void WaterAround(const TW3DVector& drop);
};
