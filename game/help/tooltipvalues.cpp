/*
 * Works out the figures a thing's tooltip shows and writes them into the tip's text.
 * ThingTipTraits sorts a thing into flag bits, NeedToolTipText picks the text for a needs display,
 * and ThingToolTipText fills a chosen text from the thing's current state. The helpers share one
 * convention: true means the output was written, false means the thing has no such value and the
 * output is untouched, so they can be tried one after another.
 */
#include "game/help/tooltipvalues.h"

#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/systems/help.h"
#include "game/help/helptooltips.h"
#include "game/script/scripthighlight.h"
#include "game/world/magic/spellseed.h"
#include "game/world/creature/creature.h"
#include "game/world/features/feature.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/towndesireflags.h"
#include "game/world/people/townspellicon.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/leashobj.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/scaffold.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/abode.h"
#include "game/world/things/fixed.h"
#include "game/world/things/pot.h"

namespace {

std::u16string One(const std::u16string& text, float value) { return FormatToolTip(text, value, u""); }

std::u16string Two(const std::u16string& text, float a, float b) {
  const float values[2] = {a, b};
  return FormatToolTipValues(text, values, 2, u"");
}

// A building's progress while it is being built, its life once built.
bool BuildingProgress(Object* thing, const std::u16string& text, std::u16string* out) {
  MultiMapFixed* building = thing != nullptr ? thing->AsMultiMapFixed() : nullptr;
  if (building == nullptr) return false;
  // Both readings are fractions scaled to percent: a half-built house with progress 0.5 shows 50,
  // and once built the same text shows its life instead.
  const float value = building->IsBuilt() != 0 ? building->GetLife() : building->GetBuildProgress();
  *out = One(text, value * 100.0f);
  return true;
}

// A workshop's scaffold in the making, in percent (0 while it makes none).
bool WorkshopValue(Object* thing, const std::u16string& text, std::u16string* out) {
  auto* workshop = dynamic_cast<Workshop*>(thing);
  // An unbuilt or damaged workshop answers false, so the caller goes on to the value the text
  // itself asks for, such as its life.
  if (workshop == nullptr || workshop->IsBuilt() == 0 || workshop->IsUndamaged() == 0) return false;
  const int32_t total = workshop->BuildTurns();
  // With 200 turns in total and 50 left, 100 - 50 * 100 / 200 gives 75. A countdown of 0 gives
  // 100, which the remainder by 100 below turns into 0; a total of 0 takes the same way and avoids
  // the division.
  const float made = total > 0 ? 100.0f - static_cast<float>(workshop->buildCountdown) * 100.0f / static_cast<float>(total)
                               : 100.0f;
  *out = One(text, static_cast<float>(static_cast<int32_t>(made) % 100));
  return true;
}

// A worship icon's charge against its cost: "text nn%", the bare text at none.
bool WorshipIconValue(Object* thing, const std::u16string& text, std::u16string* out) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(thing);
  if (icon == nullptr) return false;
  const float cost = icon->GetCost();
  // A charge of 30 against a cost of 40 is 75 percent. A cost of zero or less counts as no charge,
  // which avoids dividing by it.
  const float share = cost > 0.0f ? icon->storedCharge / cost * 100.0f : 0.0f;
  // Just an exact zero drops the number; a share of 0.2 still prints as 0%.
  if (share == 0.0f) {
    *out = text.substr(0, 128);
    return true;
  }
  char buffer[32] = {};
  std::snprintf(buffer, sizeof buffer, " %3.0f%%", static_cast<double>(share));
  *out = text;
  // The buffer holds plain ASCII, so each char widens to one UTF-16 unit.
  for (const char* p = buffer; *p != '\0'; ++p) out->push_back(static_cast<char16_t>(*p));
  // The limit of 128 units is applied after the number is added, so a very long text loses the
  // number first.
  if (out->size() > 128) out->resize(128);
  return true;
}

Town* TownOf(Object* thing) { return thing != nullptr ? thing->GetTown() : nullptr; }

}  // namespace

// The bits are not exclusive: each test is made on its own, and a totem statue, for example, is
// both a decoration and a totem statue.
uint32_t ThingTipTraits(Object* thing) {
  if (thing == nullptr) return 0;
  uint32_t traits = 0;
  // The null pointer passed in carries just a type for the cast. dynamic_cast also accepts derived
  // classes, so a thing sets the bits of its base classes too.
  const auto is = [thing](auto* type) { return dynamic_cast<decltype(type)>(thing) != nullptr; };
  if (is(static_cast<SpellSeed*>(nullptr))) traits |= kTipSpellSeed;
  if (is(static_cast<OneOffSpellSeed*>(nullptr))) traits |= kTipOneOffSeed;
  if (is(static_cast<ScriptHighlight*>(nullptr))) traits |= kTipScriptHighlight;
  if (is(static_cast<SpellIcon*>(nullptr))) traits |= kTipSpellIcon;
  // A town's spell icon stands by its town centre.
  if (is(static_cast<TownSpellIcon*>(nullptr))) traits |= kTipIconWithBuilding;
  if (is(static_cast<Scaffold*>(nullptr))) traits |= kTipScaffold;
  if (is(static_cast<WorshipTotem*>(nullptr))) traits |= kTipWorshipTotem;
  if (MultiMapFixed* building = thing->AsMultiMapFixed()) {
    traits |= kTipMultiCellFixed;
    // Being built is not enough: progress must have reached 1 as well.
    if (building->IsBuilt() != 0 && building->GetBuildProgress() >= 1.0f) traits |= kTipComplete;
  }
  if (is(static_cast<Feature*>(nullptr)) || is(static_cast<TotemStatue*>(nullptr))) traits |= kTipDecoration;
  if (is(static_cast<ShowNeedsVisuals*>(nullptr))) traits |= kTipNeedsDisplay;
  if (is(static_cast<CitadelHeart*>(nullptr))) traits |= kTipTempleHeart;
  if (is(static_cast<TownCentre*>(nullptr))) traits |= kTipTownCentre | kTipServiceBuilding;
  if (is(static_cast<TotemStatue*>(nullptr))) traits |= kTipTotemStatue;
  if (is(static_cast<Workshop*>(nullptr))) traits |= kTipWorkshop | kTipServiceBuilding;
  // A temple door counts as complete without a look at its building progress.
  if (is(static_cast<CitadelEntrance*>(nullptr))) traits |= kTipTempleDoor | kTipComplete;
  if (is(static_cast<Creche*>(nullptr)) || is(static_cast<Wonder*>(nullptr)) || is(static_cast<Graveyard*>(nullptr)) ||
      is(static_cast<StoragePit*>(nullptr)))
    traits |= kTipServiceBuilding;
  if (is(static_cast<TownDesireFlags*>(nullptr))) traits |= kTipTownDesireFlag;
  if (is(static_cast<Creature*>(nullptr))) traits |= kTipCreature;
  return traits;
}

int32_t NeedToolTipText(Object* thing) {
  auto* needs = dynamic_cast<ShowNeedsVisuals*>(thing);
  if (needs == nullptr || needs->info == nullptr) return 0;
  const GShowNeedsInfo* table = ShowNeedsInfoTable();
  for (int32_t i = 0; i < kShowNeedsInfoCount; ++i) {
    // The record is recognised by its address in the table, not by its contents, so a copy of a
    // record would find no text and give 0.
    if (needs->info != &table[i]) continue;
    // A workshop's wood is work still to be done; a worship site's food is
    // the village's first need, its rest and worshippers the others.
    if (i == kNeedWorkshopWood) return kTipWorkLeft;
    return i == kNeedFood ? kTipNeed : kTipNeed2;
  }
  return 0;
}

bool HighlightsSomething(Object* thing) {
  auto* highlight = dynamic_cast<ScriptHighlight*>(thing);
  // A null thing ends here as false, since dynamic_cast of null gives null.
  return highlight != nullptr && highlight->active != 0 && highlight->displayOff == 0;
}

bool ThingToolTipText(int32_t textId, const std::u16string& text, Object* thing, const ToolTipReadings& readings,
                      std::u16string* out) {
  // The progress and work-left texts are settled before the workshop and worship icon values,
  // which would otherwise take them over.
  if (textId == kTipBuildingProgress) return BuildingProgress(thing, text, out);
  if (textId == kTipWorkLeft) {
    // The work a building's site still wants, or the value of a needs display.
    if (auto* needs = dynamic_cast<ShowNeedsVisuals*>(thing)) {
      *out = One(text, needs->value);
      return true;
    }
    MultiMapFixed* building = thing != nullptr ? thing->AsMultiMapFixed() : nullptr;
    // A site at progress 0.7 has 30 percent of its work left. A building without a site falls
    // through to its life or progress.
    if (building != nullptr && building->HasBuildingSite() != 0) {
      *out = One(text, (1.0f - building->GetBuildProgress()) * 100.0f);
      return true;
    }
    return BuildingProgress(thing, text, out);
  }
  // These two answer whatever the text id is: a built, undamaged workshop asked for its life shows
  // its scaffold percentage instead.
  if (WorkshopValue(thing, text, out) || WorshipIconValue(thing, text, out)) return true;
  switch (textId) {
    case kTipLife:
      if (thing == nullptr) return false;
      *out = One(text, thing->GetLife() * 100.0f);
      return true;
    case kTipMessages:
      *out = One(text, static_cast<float>(readings.scriptMessages));
      return true;
    case kTipNeed:
    case kTipNeed2:
      if (auto* needs = dynamic_cast<ShowNeedsVisuals*>(thing)) {
        *out = One(text, needs->GetFillRatio() * 100.0f);
        return true;
      }
      return false;
    case kTipFood:
    case kTipWood:
      if (auto* pot = dynamic_cast<Pot*>(thing)) {
        *out = One(text, pot->AmountOf(textId == kTipFood ? 0 : 1));
        return true;
      }
      return false;
    case kTipTotemValue:
      if (auto* totem = dynamic_cast<WorshipTotem*>(thing)) {
        *out = One(text, totem->GetEffectStrength());
        return true;
      }
      return false;
    case kTipBelief: {
      Town* town = TownOf(thing);
      if (town == nullptr) return false;
      // Belief is shown in thousandths: 0.25 reads as 250.
      const float belief = town->GetBeliefIn(readings.localPlayer) * 1000.0f;
      // A negative belief switches to the other text with the sign removed, so -0.25 shows 250
      // there. If no text lookup is supplied, the negative number goes into the given text.
      if (belief < 0.0f && readings.text) {
        *out = One(readings.text(kTipOtherBelief), -belief);
      } else {
        *out = One(text, belief);
      }
      return true;
    }
    case kTipPeople: {
      // The two values are heads and room for them: 12 adults and 5 children with capacities of 20
      // and 8 give 17 and 28.
      Town* town = TownOf(thing);
      if (town == nullptr) return false;
      *out = Two(text, static_cast<float>(town->stats.adults + town->stats.children),
                 static_cast<float>(town->stats.adultCapacity + town->stats.childCapacity));
      return true;
    }
    case kTipStore:
      // The amounts of resources 0 and 1 fill the text's two places in that order.
      if (auto* pit = dynamic_cast<StoragePit*>(thing)) {
        *out = Two(text, pit->GetResourceAmountOf(0), pit->GetResourceAmountOf(1));
        return true;
      }
      return false;
    default:
      return false;
  }
}
