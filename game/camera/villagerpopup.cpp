/*
 * Composes a villager's details as one text of several lines and hangs it over the place where the
 * villager is drawn. ShowForPointed tries Show first and turns to the special villager's name
 * label when that answers false. No state is kept here between calls.
 */
#include "game/camera/villagerpopup.h"

#include <cstdio>

#include "game/camera/villagerspeech.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/display/villagername.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/displayobject.h"

namespace {

// The same rise as the name label in villagerspeech.cpp; change both together or the two labels
// will sit at different heights.
constexpr float kLabelRise = 1.75f;

// Appends a narrow text; false when the room ran out.
bool Append(char16_t* out, int32_t capacity, int32_t* n, const char* text) {
  for (; text != nullptr && *text != 0; ++text) {
    if (*n >= capacity - 1) return false;
    // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    out[(*n)++] = static_cast<char16_t>(static_cast<unsigned char>(*text));
  }
  out[*n] = 0;
  return true;
}

}  // namespace

namespace VillagerPopup {

int32_t ComposeText(Villager& v, char16_t* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  int32_t n = 0;
  out[0] = 0;
  if (auto* special = dynamic_cast<SpecialVillager*>(&v); special != nullptr && special->IsNameShowable()) {
    Append(out, capacity, &n, special->GetSpecialName());
    Append(out, capacity, &n, "\n");
  }
  Append(out, capacity, &n, v.GetTypeName().c_str());
  char line[64];
  // Adding 0.5 rounds life to the nearest percent: 0.256 gives 26.
  std::snprintf(line, sizeof line, "\nAge %u\nLife %d%%", v.GetAge(), static_cast<int>(v.GetLife() * 100.0f + 0.5f));
  Append(out, capacity, &n, line);
  const int32_t state = v.GetEffectiveState();
  // Guards the table index; a state outside the table just leaves its line out.
  if (state >= 0 && state < kVillagerStateCount) {
    Append(out, capacity, &n, "\n");
    Append(out, capacity, &n, VillagerStateTableInfoTable()[state].StateName());
  }
  return n;
}

bool Show(Villager* v, bool popUpMode) {
  if (v == nullptr || !popUpMode) return false;
  char16_t text[256];
  if (ComposeText(*v, text, 256) == 0) return false;
  TW3DVector at = VillagerSpeech::DrawnPlace(v);
  at.y += kLabelRise;
  uint32_t colour = 0xFFFFFFFFu;
  // The label is white unless the villager's town has a player, whose colour it then takes.
  Town* town = v->GetTown();
  if (town != nullptr && town->GetPlayer() != nullptr) colour = CurrentGame().World().PlayerColour(town->OwnerNumber());
  return VillagerName::Show(1.0f, at, text, &colour) != nullptr;
}

// ShowNameLabel declines in pop-up mode, so the name label can appear here only while the mode is
// off.
void ShowForPointed(Villager* v, bool popUpMode) {
  if (v == nullptr) return;
  if (Show(v, popUpMode)) return;
  if (auto* special = dynamic_cast<SpecialVillager*>(v))
    VillagerSpeech::ShowNameLabel(special, 1.0f, false, popUpMode);
}

}  // namespace VillagerPopup
