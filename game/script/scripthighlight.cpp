/*
 * Keeps each game's script highlights in a singly linked list with a count, and runs their turn
 * step, saving and list hooks. Highlights made by Create link themselves at the head, while loaded
 * ones start unlisted and are appended through the hooks. Self-activating ones ask the installed
 * id lists, at creation and then on some turns, whether their id has been listed.
 */
#include "game/script/scripthighlight.h"

#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/globallists.h"
#include "game/world/things/listhooks.h"

namespace {

// Link, Unlink and Append change the chain and the count together; code that alters one must alter
// the other, since the count is reported without a walk.
struct HighlightState {
  ScriptHighlight* first = nullptr;
  int32_t count = 0;
};
const PerGame<HighlightState> kPerGame;

ScriptHighlightIdLists g_noLists;
// Never null, because the setter puts g_noLists in place of null; IdListed relies on that. It is
// one pointer for the process, not one per game.
ScriptHighlightIdLists* g_lists = &g_noLists;

// Id 0 means no id and is never listed. The list number is checked before the call, so an
// implementation only sees 0 to 4.
bool IdListed(int32_t list, int32_t id) {
  return id != 0 && list >= 0 && list < kScriptHighlightLists && g_lists->IdInList(list, id);
}

}  // namespace

void SetScriptHighlightIdLists(ScriptHighlightIdLists* lists) { g_lists = lists != nullptr ? lists : &g_noLists; }

ScriptHighlight* FirstScriptHighlight() { return kPerGame->first; }
int32_t ScriptHighlightCount() { return kPerGame->count; }

ScriptHighlight::ScriptHighlight() = default;

ScriptHighlight::ScriptHighlight(const MapCoords& at, GScriptHighlightInfo* record, float newAngle, float newScale)
    : SingleMapFixed(at, record, newAngle, newScale) {
  Link();
}

ScriptHighlight::~ScriptHighlight() { Unlink(); }

void ScriptHighlight::Link() {
  if (listed_) return;
  auto& own = *kPerGame;
  nextHighlight = own.first;
  own.first = this;
  ++own.count;
  listed_ = true;
}

// Walks by the address of each link, so the head needs no case of its own. listed_ makes a second
// call harmless, as when the destructor runs after Remove.
void ScriptHighlight::Unlink() {
  if (!listed_) return;
  auto& own = *kPerGame;
  for (ScriptHighlight** at = &own.first; *at != nullptr; at = &(*at)->nextHighlight) {
    if (*at == this) {
      *at = nextHighlight;
      --own.count;
      break;
    }
  }
  nextHighlight = nullptr;
  listed_ = false;
}

ScriptHighlight* ScriptHighlight::Create(const MapCoords& at, int32_t kind, int32_t newId, float newAngle, float newScale) {
  // The kind indexes the four highlight records; scripts that name another
  // make nothing rather than read past the table.
  if (kind < 0 || kind >= kScriptHighlightKinds) return nullptr;
  if (!std::isfinite(newAngle)) newAngle = 0.0f;
  if (!std::isfinite(newScale)) newScale = 1.0f;
  auto* h = new (__FILE__, __LINE__) ScriptHighlight(at, &ScriptHighlightInfoTable()[kind], newAngle, newScale);
  if (h == nullptr) return nullptr;
  h->id = newId;
  // `list` is still its initial 0 here, so this asks list 0; a list given later through
  // SetProperties is asked by HighlightTurn.
  if (h->IsSelfActivating() && IdListed(h->list, h->id)) h->active = 1;
  h->InitDisplay(at);
  return h;
}

// Found by comparing record addresses, so `info` must point into the table itself; a copy of a
// record would count as kind 0.
int32_t ScriptHighlight::Kind() const {
  for (int32_t k = 0; k < kScriptHighlightKinds; ++k)
    if (info == &ScriptHighlightInfoTable()[k]) return k;
  return 0;
}

int32_t ScriptHighlight::GetHelpTextId() { return Kind() == kScriptHighlightSelfActivating ? kScriptHighlightHelpText : 0; }

void ScriptHighlight::SetProperties(int32_t newId, int32_t newList) {
  id = newId;
  list = newList;
}

void ScriptHighlight::SetFixedHeight(float height) {
  fixedHeightFlag = 1;
  // Archive refuses a height that is not finite when loading, so none is let in here.
  fixedHeight = std::isfinite(height) ? height : 0.0f;
  position.height = fixedHeight;
}

void ScriptHighlight::SetActive(bool on) { active = on ? 1 : 0; }

bool ScriptHighlight::IsDone() const {
  if (Kind() == kScriptHighlightSelfActivating) return id != 0;
  return active != 0 && id != 0;
}

void ScriptHighlight::HighlightTurn(int32_t gameTurn) {
  position.height = fixedHeightFlag != 0 ? fixedHeight : 0.0f;
  // Once active, a highlight stops asking and is not switched off here if its id leaves the list.
  if (!IsSelfActivating() || active != 0) return;
  // One turn in eight per highlight, spread by its serial so that many
  // highlights do not all ask in the same turn.
  if (((static_cast<uint32_t>(gameTurn) + serial) & 7u) != 0) return;
  // A highlight with serial 13 gets here on turns 3, 11 and 19, where the sum is 16, 24 and 32.
  if (IdListed(list, id)) SetActive(true);
}

void ScriptHighlight::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // Taken off the list before the base class acts, so the list does not hold it whatever happens
  // to the object there.
  Unlink();
  SingleMapFixed::Remove(deleteNow);
}

// The order of the fields is the save format. The link and listed_ are not written; Append
// rebuilds them on loading.
void ScriptHighlight::Archive(GameArchive& ar) {
  Fixed::Archive(ar);
  ar.Field(displayOff);
  ar.Field(active);
  ar.Field(fixedHeightFlag);
  ar.Field(fixedHeight);
  ar.Field(id);
  ar.Field(list);
  if (ar.Reading() && (active < 0 || active > 1 || !std::isfinite(fixedHeight)))
    ar.Fail("a script highlight's active switch or fixed height is damaged");
}

void UpdateScriptHighlights(int32_t gameTurn) {
  for (ScriptHighlight* h = kPerGame->first; h != nullptr;) {
    // Read before the step, so the walk goes on even if the step changes this highlight's link.
    ScriptHighlight* next = h->nextHighlight;
    if (h->IsActive() != 0) h->HighlightTurn(gameTurn);
    h = next;
  }
}

// ---- the game's list of highlights ----

struct HighlightListAccess {
  static int32_t Count() { return kPerGame->count; }
  // Returns the full number even when `out` is too small: with three highlights and room for two,
  // it writes two and answers 3.
  static int32_t Collect(GameThing** out, int32_t capacity) {
    int32_t n = 0;
    for (ScriptHighlight* h = kPerGame->first; h != nullptr; h = h->nextHighlight) {
      if (n < capacity) out[n] = h;
      ++n;
    }
    return n;
  }
  // Refuses a highlight that is already listed, since appending it again would cut the chain or
  // link it to itself.
  static bool Accepts(GameThing* thing) {
    auto* h = dynamic_cast<ScriptHighlight*>(thing);
    return h != nullptr && !h->listed_;
  }
  // Loaded highlights join at the end: the list keeps the saved order.
  static void Append(GameThing* thing) {
    // The unchecked cast relies on Accepts having passed this thing first.
    auto* h = static_cast<ScriptHighlight*>(thing);
    auto& own = *kPerGame;
    ScriptHighlight** at = &own.first;
    while (*at != nullptr) at = &(*at)->nextHighlight;
    *at = h;
    h->nextHighlight = nullptr;
    h->listed_ = true;
    ++own.count;
  }
};

void ScriptHighlight::InstallListHooks() {
  SetGlobalListClassHooks(kGlobalListScriptHighlight, {&HighlightListAccess::Count, &HighlightListAccess::Collect,
                                                       &HighlightListAccess::Accepts, &HighlightListAccess::Append});
}

void ScriptHighlight::UninstallListHooks() { SetGlobalListClassHooks(kGlobalListScriptHighlight, {}); }
