// The tool tip's live values: the text of a tip with the value of the thing
// under the hand put in (a building's progress or life, a workshop's
// scaffold, a worship icon's charge, a thing's life, a needs display's
// level, a pile's resource, a town's belief and people, a store's food and
// wood), and the traits by which the interface picks the tip of a thing.
// Contract: main (game) thread. LOCAL-ONLY: it reads the world and changes
// nothing; the tips' owner (the drawn game's tip side) hands it the thing
// under the local hand and what it reads of the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Object;

// What a tip's value reads beside the thing.
struct ToolTipReadings {
  int32_t localPlayer = -1;
  int32_t scriptMessages = 0;
  // The game text table's text of an id.
  std::function<std::u16string(int32_t)> text;
};

// The tips these rows answer.
inline constexpr int32_t kTipBuildingProgress = 3828;
inline constexpr int32_t kTipWorkLeft = 3835;
inline constexpr int32_t kTipLife = 3816;
inline constexpr int32_t kTipMessages = 3815;
inline constexpr int32_t kTipNeed = 3790;
inline constexpr int32_t kTipNeed2 = 3839;
inline constexpr int32_t kTipFood = 3837;
inline constexpr int32_t kTipWood = 3838;
inline constexpr int32_t kTipTotemValue = 3720;
inline constexpr int32_t kTipBelief = 3788;
inline constexpr int32_t kTipOtherBelief = 3808;
inline constexpr int32_t kTipPeople = 3836;
inline constexpr int32_t kTipStore = 3833;

// What the interface's tips tell of a thing (ToolTipTrait bits of the help
// system's interface): its kind of building, display or creature and
// whether it is complete.
uint32_t ThingTipTraits(Object* thing);

// The needs records: a worship site's food, rest and worshippers, a
// workshop's wood.
inline constexpr int32_t kNeedFood = 0;
inline constexpr int32_t kNeedWorkshopWood = 3;

// The tip of the need a needs display shows (kTipNeed for a worship site's
// food, kTipNeed2 for its rest and worshippers, kTipWorkLeft for a
// workshop's wood); 0 for any other thing.
int32_t NeedToolTipText(Object* thing);

// Whether a script highlight is lit (active and shown); false for any other
// thing.
bool HighlightsSomething(Object* thing);

// The text of tip `textId` (its table text `text`) with the value of `thing`
// (null: nothing under the hand). False when no row gives it a value: the
// text is then shown as it is.
bool ThingToolTipText(int32_t textId, const std::u16string& text, Object* thing, const ToolTipReadings& readings,
                      std::u16string* out);
