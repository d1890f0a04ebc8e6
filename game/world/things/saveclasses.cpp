/*
 * Ties each listed world class to the number that stands for it in a saved game, so the object
 * factory can make an object of the right class when it meets that number.
 */
#include "game/world/things/saveclasses.h"

#include "game/core/kernel/savefactory.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/footpath.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/things/scriptremind.h"
#include "game/world/things/waypoint.h"

// One line per saved class: its save type and its class. A class added to
// the world adds its line here (and its list's test in globallists.cpp).
void RegisterWorldSaveClasses() {
  // A saved game holds the number in place of the class, so it has to stay unique and unchanged
  // for saved games to load. A gap in this list is not a free number: Pot, for one, answers 88.
  VELDMARK_SAVE_CLASS(1, GFootpath);
  VELDMARK_SAVE_CLASS(2, GFootpathLink);
  VELDMARK_SAVE_CLASS(3, GFootpathNode);
  VELDMARK_SAVE_CLASS(4, GFootpathLinkSave);
  VELDMARK_SAVE_CLASS(5, GFootpathFinder);
  // A named constant keeps this line and the class's own save type in step. Where a bare number
  // stands, both sides have to be changed together by hand.
  VELDMARK_SAVE_CLASS(Villager::kSaveType, Villager);
  VELDMARK_SAVE_CLASS(7, Abode);
  VELDMARK_SAVE_CLASS(8, StoragePit);
  VELDMARK_SAVE_CLASS(39, Dance);
  VELDMARK_SAVE_CLASS(Town::kSaveType, Town);
  VELDMARK_SAVE_CLASS(FireEffect::kSaveType, FireEffect);
  VELDMARK_SAVE_CLASS(kPlannedMultiMapFixedSaveType, PlannedMultiMapFixed);
  VELDMARK_SAVE_CLASS(43, Totem);
  VELDMARK_SAVE_CLASS(50, Field);
  VELDMARK_SAVE_CLASS(69, Football);
  VELDMARK_SAVE_CLASS(72, Mist);
  VELDMARK_SAVE_CLASS(80, Creche);
  VELDMARK_SAVE_CLASS(81, Graveyard);
  VELDMARK_SAVE_CLASS(82, Workshop);
  VELDMARK_SAVE_CLASS(83, MobileObject);
  VELDMARK_SAVE_CLASS(84, MobileStatic);
  VELDMARK_SAVE_CLASS(96, TownCentre);
  VELDMARK_SAVE_CLASS(107, Poo);
  VELDMARK_SAVE_CLASS(108, FieldCrop);
  VELDMARK_SAVE_CLASS(111, Rock);
  VELDMARK_SAVE_CLASS(114, Bonfire);
  VELDMARK_SAVE_CLASS(kParticleContainerSaveType, GParticleContainer);
  VELDMARK_SAVE_CLASS(121, DanceKeyAction);
  VELDMARK_SAVE_CLASS(122, DanceKeyFrame);
  VELDMARK_SAVE_CLASS(123, DanceGroup);
  VELDMARK_SAVE_CLASS(128, Wonder);
  VELDMARK_SAVE_CLASS(153, DataPath);
  VELDMARK_SAVE_CLASS(161, WayPoint);
  VELDMARK_SAVE_CLASS(246, GBaseOnly);
  VELDMARK_SAVE_CLASS(248, Windmill);
  VELDMARK_SAVE_CLASS(kScriptRemindSaveType, DataForScriptRemind);
  VELDMARK_SAVE_CLASS(267, SpellDispenser);
}
