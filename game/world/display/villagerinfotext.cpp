/*
 * Turns one villager's state into a few lines of text and floats them over it as a name label.
 * Show is the entry: FactsOf reads the villager into plain values, Compose turns those into one
 * string with line breaks, and VillagerName::Show splits and lays it out. Nothing is kept here
 * between calls, so the bubble has to be asked for again each frame.
 */
#include "game/world/display/villagerinfotext.h"

#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/display/villagername.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/displayobject.h"

namespace {

constexpr float kRise = 1.75f;

// Each byte becomes the character of the same value. The step through unsigned char matters: where
// char is signed, a byte such as 0xE9 would otherwise widen to 0xFFE9. Null gives an empty string.
std::u16string Widen(const char* text) {
  std::u16string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

std::u16string Number(const char* format, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return Widen(buffer);
}

std::u16string Whole(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u", value);
  return Widen(buffer);
}

// Rounded to a whole number without a sign: 0.456 gives "46".
std::u16string Percent(float fraction) { return Number("%.0f", static_cast<double>(fraction) * 100.0); }

}  // namespace

namespace VillagerInfoText {

// With age 30, 0.5 and 0.25, the pattern "%d: %.0f%% %.0f%%" becomes "30: 50% 25%". Each match
// moves i by one less than its length, since the loop adds the last step. A third "%.0f" is
// swallowed and adds nothing.
std::u16string FillPattern(const std::u16string& pattern, uint32_t age, float first, float second) {
  const std::u16string percents[2] = {Percent(first), Percent(second)};
  int used = 0;
  std::u16string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'%') {
      out += pattern[i];
      continue;
    }
    const std::u16string rest = pattern.substr(i);
    if (rest.rfind(u"%%", 0) == 0) {
      out += u'%';
      i += 1;
    } else if (rest.rfind(u"%d", 0) == 0) {
      out += Whole(age);
      i += 1;
    } else if (rest.rfind(u"%.0f", 0) == 0) {
      if (used < 2) out += percents[used++];
      i += 3;
    } else {
      out += u'%';  // any other sign stands as written
    }
  }
  return out;
}

std::u16string Compose(const Facts& f, TextLookup text) {
  // Without a lookup every text is empty: the labelled form keeps its numbers, while the pattern
  // form shrinks to the state's name and the marks.
  auto t = [text](int32_t n) { return text != nullptr ? text(n) : std::u16string(); };
  std::u16string out;
  if (!f.specialName.empty()) out += f.specialName + u"\n";
  if (f.stateNameIsText) {
    out += f.stateName + u"\n" + t(6113) + Whole(f.age) + u" " + t(6111) + Percent(f.life) + u"% " + t(6112) +
           Percent(f.hunger) + u"%";
    if (f.tired) out += t(6115);
    if (f.glowing) out += t(6114);
  } else {
    out += f.stateName + u"\n" + FillPattern(t(6709), f.age, f.life, f.hunger);
    if (f.tired) out += u" P";
    if (f.glowing) out += u" S";
  }
  return out;
}

Facts FactsOf(Villager& v) {
  Facts f;
  if (auto* special = dynamic_cast<SpecialVillager*>(&v); special != nullptr && special->IsNameShowable())
    f.specialName = Widen(special->GetSpecialName());
  // The state table names each state in its row; it holds no text number.
  const int32_t state = v.GetEffectiveState();
  // A state outside the table leaves the name empty instead of reading past the rows.
  if (state >= 0 && state < kVillagerStateCount) f.stateName = Widen(VillagerStateTableInfoTable()[state].StateName());
  f.age = v.GetAge();
  f.life = v.GetLife();
  f.hunger = v.GetHungerUrge();
  f.tired = v.GetTiredness() >= 1.0f;
  f.glowing = v.IsGlowing() != 0;
  return f;
}

bool Show(Villager* v, bool shown, TextLookup text) {
  if (v == nullptr || !shown) return false;
  const std::u16string line = Compose(FactsOf(*v), text);
  TW3DVector at{0.0f, 0.0f, 0.0f};
  if (const DisplayObject* display = v->GetDisplayObject(); display != nullptr) {
    const DisplayMatrix& m = display->DrawnMatrix();
    at = TW3DVector{m.t[0], m.t[1], m.t[2]};
  } else {
    v->position.ToWorld(&at);
  }
  at.y += kRise;
  // A local copy, because the label code writes its tint back through the pointer.
  uint32_t colour = 0xFFFFFFFFu;
  Town* town = v->GetTown();
  if (town != nullptr && town->GetPlayer() != nullptr) colour = CurrentGame().World().PlayerColour(town->OwnerNumber());
  // The label copies the characters into its own record, so `line` may end with this call.
  return VillagerName::Show(1.0f, at, line.c_str(), &colour) != nullptr;
}

}  // namespace VillagerInfoText
