#include "game/world/things/globallists.h"

#include "game/world/things/streetlantern.h"

#include <cstdio>
#include <set>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/features/townartifact.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/fixed.h"
#include "game/world/things/footpath.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/listhooks.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/whale.h"
#include "game/world/rocks/fragment.h"
#include "game/world/weather/weatherthing.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/pot.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/waypoint.h"
#include "game/world/weather/storm.h"

const int32_t kGlobalListSaveOrder[kSavedListCount] = {17, 18, 37, 1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14,
                                                       45, 46, 31, 32, 16, 19, 20, 21, 22, 30, 29, 23, 26, 24, 25,
                                                       27, 28, 33, 34, 35, 38, 39, 40, 42, 43, 44, 48, 49, 9};

namespace {

struct GlobalListsState {
  GlobalGameLists ownLists;
  GlobalGameLists* lists = &ownLists;
  bool allObjectsDeleted = false;
  bool deletingAll = false;
  GlobalListsWipeHooks wipeHooks;
  GlobalListClassHooks classHooks[kGlobalListCount + 1];
};
const PerGame<GlobalListsState> kPerGame;

const GlobalListClassHooks* HooksOf(int32_t list) {
  auto& own = *kPerGame;
  if (list < 1 || list > kGlobalListCount || own.classHooks[list].count == nullptr) return nullptr;
  return &own.classHooks[list];
}

}  // namespace

void NoteAllObjectsDeleted() { kPerGame->allObjectsDeleted = true; }
bool TakeAllObjectsDeleted() {
  auto& own = *kPerGame;
  const bool was = own.allObjectsDeleted;
  own.allObjectsDeleted = false;
  return was;
}
void SetGlobalListsWipeHooks(const GlobalListsWipeHooks& hooks) { kPerGame->wipeHooks = hooks; }
void SetGlobalListClassHooks(int32_t list, const GlobalListClassHooks& hooks) {
  if (list >= 1 && list <= kGlobalListCount) kPerGame->classHooks[list] = hooks;
}

GlobalGameLists& TheGlobalLists() { return *kPerGame->lists; }
void SetTheGlobalLists(GlobalGameLists* lists) { kPerGame->lists = lists != nullptr ? lists : &kPerGame->ownLists; }

bool ListAccepts(int32_t list, GameThing* thing) {
  if (const GlobalListClassHooks* hooks = HooksOf(list)) return hooks->accepts(thing);
  switch (list) {
    case kGlobalListLiving: return dynamic_cast<Living*>(thing) != nullptr;
    case kGlobalListReaction: return dynamic_cast<Reaction*>(thing) != nullptr;
    case kGlobalListMobileObject:
    case kGlobalListPathFollower: return dynamic_cast<MobileObject*>(thing) != nullptr;
    case kGlobalListMist: return dynamic_cast<Mist*>(thing) != nullptr;
    case kGlobalListBaseOnly: return dynamic_cast<GBaseOnly*>(thing) != nullptr;
    case kGlobalListMultiMapFixed: return dynamic_cast<MultiMapFixed*>(thing) != nullptr;
    case kGlobalListField: return dynamic_cast<Field*>(thing) != nullptr;
    case kGlobalListFishFarm: return dynamic_cast<FishFarm*>(thing) != nullptr;
    case kGlobalListTownCentre: return dynamic_cast<TownCentre*>(thing) != nullptr;
    case kGlobalListDance: return dynamic_cast<Dance*>(thing) != nullptr;
    case kGlobalListFootpathFinder: return dynamic_cast<GFootpathFinder*>(thing) != nullptr;
    case kGlobalListFootpath: return dynamic_cast<GFootpath*>(thing) != nullptr;
    case kGlobalListWayPoint: return dynamic_cast<WayPoint*>(thing) != nullptr;
    case kGlobalListParticleContainer: return dynamic_cast<GParticleContainer*>(thing) != nullptr;
    case kGlobalListWeatherThing: return dynamic_cast<WeatherThing*>(thing) != nullptr;
    case kGlobalListWhale: return dynamic_cast<Whale*>(thing) != nullptr;
    case kGlobalListFragment: return dynamic_cast<Fragment*>(thing) != nullptr;
    case kGlobalListTownArtifact: return dynamic_cast<TownArtifact*>(thing) != nullptr;
    case kGlobalListStreetLight: return dynamic_cast<GStreetLight*>(thing) != nullptr;
    case kGlobalListStreetLantern: return dynamic_cast<GStreetLantern*>(thing) != nullptr;
    default: return false;  // the list's class is not built yet
  }
}

void GlobalGameLists::PushMist(Mist* mist) {
  if (mist->listed) return;
  mist->next = mistHead;
  mistHead = mist;
  mist->listed = true;
  ++mistCount;
}

void GlobalGameLists::UnlinkMist(Mist* mist) {
  for (Mist** link = &mistHead; *link != nullptr; link = &(*link)->next) {
    if (*link == mist) {
      *link = mist->next;
      mist->next = nullptr;
      mist->listed = false;
      --mistCount;
      return;
    }
  }
}

int32_t GlobalGameLists::Count(int32_t list) const {
  if (const GlobalListClassHooks* hooks = HooksOf(list)) return hooks->count();
  switch (list) {
    case kGlobalListLiving: return livingCount;
    // The reactions keep their own list.
    case kGlobalListReaction: return Reaction::Count();
    case kGlobalListMist: return mistCount;
    case kGlobalListBaseOnly: return baseOnlyCount;
    // The movement lists keep their own heads (dances, footpaths, their
    // finders, way points).
    case kGlobalListDance: return GroupBehaviourCount();
    case kGlobalListFootpathFinder: return FootpathFinderCount();
    case kGlobalListFootpath: return FootpathCount();
    case kGlobalListWayPoint: return WayPointCount();
    default: return list >= 1 && list <= kGlobalListCount ? nodes[list].count : 0;
  }
}

int32_t GlobalGameLists::Collect(int32_t list, GameThing** out, int32_t capacity) const {
  int32_t n = 0;
  auto put = [&](GameThing* thing) {
    if (n < capacity && out != nullptr) out[n] = thing;
    ++n;
  };
  if (const GlobalListClassHooks* hooks = HooksOf(list)) return hooks->collect(out, capacity);
  switch (list) {
    case kGlobalListLiving:
      for (Living* l = livingHead; l != nullptr; l = l->nextLiving) put(l);
      break;
    case kGlobalListReaction:
      return Reaction::CollectList(out, out != nullptr ? capacity : 0);
    case kGlobalListMist:
      for (Mist* m = mistHead; m != nullptr; m = m->next) put(m);
      break;
    case kGlobalListBaseOnly:
      for (GBaseOnly* b = baseOnlyHead; b != nullptr; b = b->next) put(b);
      break;
    case kGlobalListDance:
      for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour) put(b);
      break;
    case kGlobalListFootpathFinder:
      for (GFootpathFinder* f = FootpathFinderListHead(); f != nullptr; f = f->nextFinder) put(f);
      break;
    case kGlobalListFootpath:
      for (GFootpath* f = FootpathListHead(); f != nullptr; f = f->nextFootpath) put(f);
      break;
    case kGlobalListWayPoint:
      for (WayPoint* w = WayPointListHead(); w != nullptr; w = w->next) put(w);
      break;
    default:
      if (list < 1 || list > kGlobalListCount) break;
      for (const ThingListNode* node = nodes[list].head; node != nullptr; node = node->next) put(node->thing);
      break;
  }
  return n;
}

void GlobalGameLists::ProcessAll() {
  // Every field's turn, then every fish farm's.
  StepListed(nodes[kGlobalListField], [](GameThing* thing) { static_cast<Field*>(thing)->ProcessFieldTurn(); });
  StepListed(nodes[kGlobalListFishFarm], [](GameThing* thing) { static_cast<Object*>(thing)->ProcessTurn(); });
  // Every other abode's turn, on the multi-cell list.
  StepListed(nodes[kGlobalListMultiMapFixed], [](GameThing* thing) {
    Abode* abode = thing->AsAbode();
    if (abode != nullptr && dynamic_cast<Field*>(abode) == nullptr) abode->ProcessTurn();
  });
  ProcessPathFollowers();
  Mist::UpdateAll();
  ProcessFoodPiles();
  // The puzzles take their turn after these lists (PuzzleGame::ProcessAll,
  // the game state's step 9).
  ProcessFootpathFinders();
  // Every town artifact whose thing has gone removes itself.
  ArtifactsRemoveIfObjectGone();
}

GameThing* GlobalGameLists::FirstStanding(int32_t list) const {
  auto standing = [](GameThing* thing) { return (thing->flags & kThingRemoved) == 0; };
  if (const GlobalListClassHooks* hooks = HooksOf(list)) {
    std::vector<GameThing*> things(static_cast<size_t>(hooks->count()));
    const int32_t n = hooks->collect(things.data(), static_cast<int32_t>(things.size()));
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(things.size()); ++i)
      if (standing(things[static_cast<size_t>(i)])) return things[static_cast<size_t>(i)];
    return nullptr;
  }
  switch (list) {
    case kGlobalListLiving:
      for (Living* l = livingHead; l != nullptr; l = l->nextLiving)
        if (standing(l)) return l;
      return nullptr;
    case kGlobalListMist:
      for (Mist* m = mistHead; m != nullptr; m = m->next)
        if (standing(m)) return m;
      return nullptr;
    case kGlobalListBaseOnly:
      for (GBaseOnly* b = baseOnlyHead; b != nullptr; b = b->next)
        if (standing(b)) return b;
      return nullptr;
    case kGlobalListDance:
      for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour)
        if (standing(b)) return b;
      return nullptr;
    case kGlobalListFootpathFinder:
      for (GFootpathFinder* f = FootpathFinderListHead(); f != nullptr; f = f->nextFinder)
        if (standing(f)) return f;
      return nullptr;
    case kGlobalListFootpath:
      for (GFootpath* f = FootpathListHead(); f != nullptr; f = f->nextFootpath)
        if (standing(f)) return f;
      return nullptr;
    case kGlobalListWayPoint:
      for (WayPoint* w = WayPointListHead(); w != nullptr; w = w->next)
        if (standing(w)) return w;
      return nullptr;
    default:
      if (list < 1 || list > kGlobalListCount) return nullptr;
      for (const ThingListNode* node = nodes[list].head; node != nullptr; node = node->next)
        if (standing(node->thing)) return node->thing;
      return nullptr;
  }
}

void GlobalGameLists::RemoveList(int32_t list) {
  // The list is walked again from its head after every removal: a thing's
  // removal may take others of the same list with it (even deleted at once),
  // so no successor read beforehand is safe to keep. A thing already removed
  // is passed over on every list (removing it twice would unlink it twice).
  for (GameThing* thing = FirstStanding(list); thing != nullptr; thing = FirstStanding(list)) {
    thing->Remove(false);
  }
}

void GlobalGameLists::RemoveActive(int32_t list) {
  // Walked again from the head after each removal, as RemoveList: a thing
  // that is not active stays listed and is passed over.
  for (bool again = true; again;) {
    again = false;
    for (const ThingListNode* node = nodes[list].head; node != nullptr; node = node->next) {
      if ((node->thing->flags & kThingRemoved) == 0 && node->thing->IsActive() != 0) {
        node->thing->Remove(false);
        again = true;
        break;
      }
    }
  }
}

void GlobalGameLists::DeleteListNow(int32_t list) {
  // Taken off the list first: a thing's destructor may look for its node.
  std::vector<GameThing*> things;
  for (const ThingListNode* node = nodes[list].head; node != nullptr; node = node->next) things.push_back(node->thing);
  nodes[list].Clear();
  for (GameThing* thing : things) delete thing;
}

// The lists in the order the world is wiped: the living first, then the
// trees, forests, towns and sites, footpaths and the multi-cell buildings,
// down to the lists whose things others hold (flocks, mobile objects,
// rewards, climates) and the footpath finders last. Lists whose classes are
// not built yet are walked all the same (they hold nothing).
const int32_t kGlobalListDeleteOrder[kDeleteOrderCount] = {
    3,  39, 2,  28, 33, 24, 34,                                              // steps 1-7
    7,  14, 35, 1,  4,  5,  6,  27, 11, 12, 13, 45, 46, 31, 32,              // steps 8-22
    15,                                                                      // step 23
    16, 17, 18, 19, 21, 22,                                                  // steps 24-29
    48, 49,                                                                  // steps 30, 31
    30, 29, 23,                                                              // steps 33-35
    26, 25, 40,                                                              // steps 36-38
    20, 8,  37, 38, 42,                                                      // steps 39-43
    9};                                                                      // step 46

void GlobalGameLists::DeleteAll() {
  auto& own = *kPerGame;
  NoteAllObjectsDeleted();
  own.deletingAll = true;
  for (int32_t list : kGlobalListDeleteOrder) {
    switch (list) {
      case kGlobalListFootpath:
        // A building's footpath link goes with the footpaths it joins.
        for (ThingListNode* n = nodes[kGlobalListMultiMapFixed].head; n != nullptr; n = n->next) {
          auto* m = static_cast<MultiMapFixed*>(n->thing);
          if (m->footpathLink != nullptr) {
            if ((m->footpathLink->flags & kThingRemoved) == 0) m->footpathLink->Remove(false);
            m->footpathLink = nullptr;
          }
        }
        RemoveList(list);
        break;
      case kGlobalListReaction:
        // The reactions' stand-in keeps its own list and deletes at once.
        Reaction::RemoveAll();
        RemoveList(list);
        break;
      case kGlobalListDance:
        // A group behaviour is deleted at once (it unlinks itself so).
        DeleteAllGroupBehaviours();
        break;
      case kGlobalListSoundTag:
        // Sound tags are rebuilt by their owners: deleted, never removed.
        DeleteListNow(list);
        break;
      case kGlobalListTownArtifact:
      case kGlobalListFragment: RemoveActive(list); break;
      case kGlobalListScriptHighlight:
        // The scripts let go of the things they hold first.
        if (own.wipeHooks.releaseScriptThings != nullptr) own.wipeHooks.releaseScriptThings();
        RemoveList(list);
        break;
      default: RemoveList(list); break;
    }
    if (list == kGlobalListClimate) {
      if (own.wipeHooks.clearCurrentClimate != nullptr) own.wipeHooks.clearCurrentClimate();
      TW3DStorm::DeleteAll();
    }
  }
  // No other list is left holding a standing thing, whatever its class (an
  // artifact or fragment that is not active stays where it is).
  for (int32_t list = 1; list <= kGlobalListCount; ++list) {
    if (list != kGlobalListTownArtifact && list != kGlobalListFragment) RemoveList(list);
  }
  own.deletingAll = false;
}

bool GlobalGameLists::DeletingAll() const { return kPerGame->deletingAll; }

void GlobalGameLists::Archive(GameArchive& ar) {
  std::vector<GameThing*> things;
  for (int32_t list : kGlobalListSaveOrder) {
    if (!ar.Ok()) return;
    char what[64];
    std::snprintf(what, sizeof what, "global list %d", list);
    int32_t count = 0;
    if (!ar.Reading()) {
      count = Count(list);
      things.assign(static_cast<size_t>(count), nullptr);
      if (Collect(list, things.data(), count) != count) {
        // The list and its count disagree: the save stops here.
        ar.Fail("a global list disagrees with its count");
        return;
      }
    }
    // Every record takes at least a 4-byte reference: no count can pass
    // the file's own size.
    ar.Count(count, ar.EntryLimit(4), what);
    if (!ar.Reading()) {
      for (GameThing* thing : things) ar.Thing(thing);
      continue;
    }
    things.clear();
    std::set<const GameThing*> seen;
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      GameThing* thing = nullptr;
      ar.Thing(thing);
      if (!ar.Ok()) break;
      // A removed thing has already left every list: one listed is a damaged file,
      // and linking it would leave the list pointing at it once it is deleted.
      if (thing == nullptr || (thing->flags & kThingRemoved) != 0 || !ListAccepts(list, thing) ||
          !seen.insert(thing).second) {
        std::snprintf(what, sizeof what, "global list %d holds a thing it cannot hold", list);
        ar.Fail(what);
        break;
      }
      things.push_back(thing);
    }
    if (!ar.Ok()) return;
    if (Count(list) != 0) {
      ar.Fail("a global list was not empty before the load");
      return;
    }
    AppendAll(list, things);
  }
}

void GlobalGameLists::AppendAll(int32_t list, const std::vector<GameThing*>& things) {
  // The list is empty: link the things in order behind one another.
  if (const GlobalListClassHooks* hooks = HooksOf(list)) {
    for (GameThing* thing : things) hooks->appendLoaded(thing);
    return;
  }
  switch (list) {
    case kGlobalListReaction:
      for (GameThing* thing : things) Reaction::AppendLoaded(static_cast<Reaction*>(thing));
      return;
    case kGlobalListLiving: {
      Living** link = &livingHead;
      for (GameThing* thing : things) {
        auto* l = static_cast<Living*>(thing);
        l->nextLiving = nullptr;
        *link = l;
        link = &l->nextLiving;
        ++livingCount;
      }
      return;
    }
    case kGlobalListMist: {
      Mist** link = &mistHead;
      for (GameThing* thing : things) {
        auto* m = static_cast<Mist*>(thing);
        m->next = nullptr;
        m->listed = true;
        *link = m;
        link = &m->next;
        ++mistCount;
      }
      return;
    }
    case kGlobalListBaseOnly: {
      GBaseOnly** link = &baseOnlyHead;
      for (GameThing* thing : things) {
        auto* b = static_cast<GBaseOnly*>(thing);
        b->next = nullptr;
        b->listed = true;
        *link = b;
        link = &b->next;
        ++baseOnlyCount;
      }
      GBaseOnly::NoteListChanged();
      return;
    }
    case kGlobalListDance:
      for (GameThing* thing : things) static_cast<GroupBehaviour*>(thing)->AppendLoaded();
      return;
    case kGlobalListFootpathFinder:
      for (GameThing* thing : things) GFootpathFinder::AppendLoaded(static_cast<GFootpathFinder*>(thing));
      return;
    case kGlobalListFootpath:
      for (GameThing* thing : things) GFootpath::AppendLoaded(static_cast<GFootpath*>(thing));
      return;
    case kGlobalListWayPoint:
      for (GameThing* thing : things) WayPoint::AppendLoaded(static_cast<WayPoint*>(thing));
      return;
    default:
      nodes[list].AppendInOrder(things.data(), static_cast<int32_t>(things.size()));
      return;
  }
}
