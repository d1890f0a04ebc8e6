/*
 * Keeps the list of things switched to high detail, with a flags word for each, and passes changes
 * on to the installed display. Lookups go through Find, which prunes first, so a thing that has
 * gone can't match. The list is edited before the display is told. Flags are written through the
 * pointer from FlagsOf, and the display learns of it only when FlagsChanged is called.
 */
#include "game/script/highdetail.h"

#include <vector>

#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"

namespace {

struct Instance {
  BaseInfo thing;
  int32_t flags = 0;
};

HighDetailDisplay g_nullDisplay;
// Never null, so callers use it without a check.
HighDetailDisplay* g_display = &g_nullDisplay;
struct HighDetailState {
  std::vector<Instance> instances;
};
const PerGame<HighDetailState> kPerGame;

// Drops the instances whose thing has gone.
void Prune() {
  std::erase_if(kPerGame->instances, [](const Instance& i) { return !i.thing.IsValid(); });
}

Instance* Find(GameThingWithPos* thing) {
  if (thing == nullptr) return nullptr;
  Prune();
  for (Instance& i : kPerGame->instances)
    if (i.thing.Get() == static_cast<void*>(thing)) return &i;
  return nullptr;
}

}  // namespace

void SetHighDetailDisplay(HighDetailDisplay* display) { g_display = display != nullptr ? display : &g_nullDisplay; }

namespace HighDetail {

bool SwitchOn(GameThingWithPos* thing) {
  if (thing == nullptr) return false;
  if (Find(thing) != nullptr) {
    // Already on: the display shows it again if its own record went (the
    // scene's widescreen ended); nothing here changes.
    g_display->Show(thing);
    return false;
  }
  Instance made;
  made.thing.Set(thing);
  kPerGame->instances.push_back(made);
  g_display->Show(thing);
  return true;
}

void SwitchOff(GameThingWithPos* thing) {
  // A thing without an instance returns here, so the display gets no Hide for it.
  if (Find(thing) == nullptr) return;
  std::erase_if(kPerGame->instances, [thing](const Instance& i) { return i.thing.Get() == static_cast<void*>(thing); });
  g_display->Hide(thing);
}

// The pointer leads into the vector: use it at once, since a later SwitchOn or prune can move the
// elements.
int32_t* FlagsOf(GameThingWithPos* thing) {
  Instance* i = Find(thing);
  return i != nullptr ? &i->flags : nullptr;
}

void FlagsChanged(GameThingWithPos* thing) {
  if (const Instance* i = Find(thing); i != nullptr) g_display->SetFlags(thing, i->flags);
}

void HideModel(GameThingWithPos* thing) {
  if (thing != nullptr) g_display->HideModel(thing);
}

void ReleaseAll() {
  kPerGame->instances.clear();
  g_display->HideAll();
}

int32_t Count() {
  Prune();
  return static_cast<int32_t>(kPerGame->instances.size());
}

}  // namespace HighDetail
