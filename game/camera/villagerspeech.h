// What special villagers show: the name label over a special villager the
// player points at, and the floating panel of the one special villager that
// speaks (at most one at a time; a new speaker takes the panel over).
// Contract: main thread, the frame's display step. LOCAL ONLY: the speaker,
// its text and its panel are this machine's and feed nothing shared; the
// panel is made on first use and kept until Forget. A removed speaker is
// forgotten through the special villagers' removal hook.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class SpecialVillager;
class Villager;

namespace VillagerSpeech {

inline constexpr int32_t kMaxSpeechChars = 1023;
inline constexpr float kSpeechSeconds = 6.0f;

// With a text: `villager` becomes the speaker (the text cut to 1023
// characters) and the panel opens. With null: the panel closes when
// `villager` is the speaker, else nothing.
void Say(SpecialVillager* villager, const char16_t* text);
SpecialVillager* Speaker();
const char16_t* SpokenText();
float RemainingTime();

// The speaker's panel once a frame (`seconds` the frame's time): hung 1.5
// over the speaker's drawn place, closed when its time is out or the
// speaker has gone into its home.
void Frame(float seconds);

// The name label of a special villager (its own pop-up text not shown):
// none while it speaks, while labels are faint (strength at most 0.01) and
// not always on, in the pop-up text mode, or when its name is not showable.
// True when it showed one.
bool ShowNameLabel(SpecialVillager* villager, float labelStrength, bool labelsAlways, bool popUpMode);

// Where a villager is drawn this frame (its drawn matrix's place; its world
// place when it has no display object): labels and panels hang over it.
TW3DVector DrawnPlace(Villager* villager);

// Forgets the speaker and frees the panel (the game's display reset).
void Forget();

}  // namespace VillagerSpeech
