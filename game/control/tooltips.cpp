/*
 * Chooses the pointer's tool tip from the pointer state and passes it to the help system.
 * ShowPointerToolTip picks one function per state, or falls back on the state's table row. The
 * functions test their cases in order of priority and stop at the first match, though a few cases
 * show two tips and some show none. NormalTip is the common fallback when a more specific function
 * finds nothing to say. Several functions ask LeashTip first, because its tip replaces theirs.
 */
#include "game/control/tooltips.h"

#include "game/control/interfacecontroller.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/environment.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"

namespace {

GameContext& Game() { return CurrentGame(); }
HelpSystem& Help() { return CurrentGame().Help(); }
CameraSystem& Camera() { return CurrentGame().Camera(); }

// Returns void, so callers can write "return Show(...)" to show a tip and stop in one statement.
void Show(int32_t text, int32_t kind, int32_t flags, int32_t extra, bool forced = false) {
  ToolTip tip;
  tip.text = text;
  tip.kind = kind;
  tip.flags = flags;
  tip.extra = extra;
  tip.forced = forced;
  Help().ShowToolTip(tip);
}

int32_t LocalPlayer() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->LocalPlayer() : -1;
}

// The owner's number, -1 for none (the neutral player owns what nobody does).
int32_t OwnerOf(Object* thing) {
  GPlayer* owner = thing->GetPlayer();
  if (owner == nullptr || owner->IsNeutral()) return -1;
  return owner->GetPlayerNumber();
}

// A thing that needs no influence passes anywhere; any other passes only while the controller is
// inside influence.
bool InInfluenceOrFree(InterfaceController& face, Object* thing) {
  return face.inInfluence != 0 || HandNeedsInfluence(thing) == 0;
}

}  // namespace

bool LeashTip(InterfaceController& face) {
  GInterfaceStatus* status = face.Status();
  if (status == nullptr || !Game().Leash().LeashAttached(status)) return false;
  Object* target = face.Pick().target;
  Object* leashed = Game().Leash().LeashedThing(status);
  if (leashed != nullptr) {
    // A leash tied to something else gives no leash tip, so the caller goes on to its own.
    if (leashed != target) return false;
    Show(3747, 2, 0, 41);
    return true;
  }
  if (target == nullptr) {
    Show(3746, 2, 0, 47);
    Help().HelpEvent(47);
    return true;
  }
  // Without a creature the stage stays 0 and the test below fails. With one, the stage must be 4
  // or more, and the target must be a hand target other than the creature itself, neither a
  // one-off seed nor a spell icon.
  Object* creature = Game().Creatures().PlayerCreature(face.PlayerNumber());
  const int32_t stage = creature != nullptr ? Game().Creatures().CreatureGrowthStage(creature) : 0;
  const uint32_t traits = Help().TipTraits(target);
  if (creature != nullptr && stage > 3 && target != creature && HandIsHandTarget(target) != 0 &&
      (traits & (kTipOneOffSeed | kTipSpellIcon)) == 0) {
    Show(3748, 2, 0, 40);
    return true;
  }
  return false;
}

void NormalTip(InterfaceController& face) {
  // Some callers have already asked this and got false. Asking again cannot double a tip, since
  // LeashTip shows nothing when it answers false.
  if (LeashTip(face)) return;
  CameraSystem& camera = Camera();
  EnvironmentSystem& environment = Game().Environment();
  const int32_t control = camera.CameraControlFlags();
  if (camera.MainCameraOnTop()) {
    const int32_t hover = camera.HoverKinds();
    // The bits pair crosswise: hover 0x2 needs control 0x1, and hover 0x1 needs control 0x2. When
    // both pairs hold, this first one wins.
    if ((hover & 0x2) != 0 && (control & 0x1) != 0) return Show(3702, 1, 768, 28);
    if ((hover & 0x1) != 0 && (control & 0x2) != 0) return Show(3703, 1, 3840, 25);
  }
  const MapCoords& land = face.PreviousPick().land;
  if (environment.IsWater(land) && face.inInfluence != 0 && environment.FishShoalNear(land, 2.0f)) return Show(3699, 2, 0, 0);
  if (camera.MainCameraOnTop() && camera.CentreRayHitsLand()) {
    // Sent whenever the centre ray hits land, even if the distance, pitch or control test below
    // then rejects the tip.
    Help().HelpEvent(44);
    if (camera.ViewDistance() < 15.0f && camera.ViewPitch() > 0.55f && (control & 0x4) != 0) return Show(3723, 4, 0, 29);
  }
  Show(3710, 1, 3840, 33);
}

void MagicTip(InterfaceController& face) {
  if (face.inInfluence == 0) return NormalTip(face);
  GInterfaceStatus* status = face.Status();
  Object* held = status != nullptr ? status->GetHeldObject() : nullptr;
  // An empty hand, or a held thing that is no spell seed, shows nothing at all rather than the
  // normal tip.
  if (held == nullptr || (Help().TipTraits(held) & kTipSpellSeed) == 0) return;
  const int32_t spell = Game().Magic().SeedSpellKind(held, face.Gestures().GetChosenWorshipGesture(face));
  if (spell < 0) return;  // a seed without its info record shows nothing
  Object* target = face.Pick().target;
  if (target != nullptr) {
    // A target settles the matter: if the seed cannot be applied to it, the land beneath is not
    // tried.
    if (HandCanApplyTo(held, status, target) != 0) return Show(3713, 2, 0, 9);
    return NormalTip(face);
  }
  // Kinds 16 to 20 have their own text over bare land only: kind 18 shows 3825 here but 3713 over
  // a target.
  if (HandCanApplyAt(held, status, face.Pick().land) != 0)
    return Show(spell >= 16 && spell <= 20 ? 3825 : 3713, 2, 0, 9);
  NormalTip(face);
}

void PickUpTip(InterfaceController& face) {
  if ((face.interfaceFlags & kInterfaceRestricted) != 0) return NormalTip(face);
  Object* target = face.Pick().target;
  if (target == nullptr) return NormalTip(face);
  // Tested before the busy and leash checks, so a flying thing at height 0 or above shows this tip
  // even when one of those would have ended the function.
  if ((target->mapFlags & kHandFlagFlying) != 0 && target->position.height >= 0.0f) return Show(3712, 2, 0, 3);
  if (HandIsBusy(target) != 0) return;
  if (LeashTip(face)) return;
  // A one-off seed's text is shown forced and skips the range check below.
  if ((Help().TipTraits(target) & kTipOneOffSeed) != 0) return Show(target->GetHelpTextId(), 2, 0, 2, true);
  // A thing whose help text is no tip (its explanation's text) shows the
  // pick-up tip.
  const int32_t help = target->GetHelpTextId();
  // Both ends of the range count: 3868 is shown as it is, while 3869 becomes 3699. There is no
  // return here, so a thing the hand can interact with gets a second tip after this one.
  Show(help >= 3699 && help <= 3868 ? help : 3699, 2, 0, 2);
  if (face.Status() != nullptr && HandCanInteract(target, face.Status()) != 0) {
    const int32_t interact = Help().InteractHelpText(target);
    Show(interact != 0 ? interact : 3706, 2, 0, 8);
  }
}

void HeldTip(InterfaceController& face) {
  if (face.inInfluence == 0) return NormalTip(face);
  GInterfaceStatus* status = face.Status();
  Object* held = status != nullptr ? status->GetHeldObject() : nullptr;
  Object* target = face.Pick().target;
  if (target != nullptr && held != nullptr) {
    // Two scaffolds are judged only by whether one can be applied to the other. If not, the accept
    // test is skipped and the held thing's own tips follow.
    const bool scaffolds = (Help().TipTraits(target) & kTipScaffold) != 0 && (Help().TipTraits(held) & kTipScaffold) != 0;
    if (scaffolds) {
      if (HandCanApplyTo(held, status, target) != 0) return Show(3749, 2, 0, 0);
    } else if (HandAcceptsFromHand(target, status, held) == 1) {
      return Show(3719, 2, 0, 5);
    } else if (HandCanApplyTo(held, status, target) != 0) {
      // Reached only when the target did not accept the held thing with an answer of exactly 1; a
      // worship totem then gets its own text.
      if ((Help().TipTraits(target) & kTipWorshipTotem) != 0) return Show(3725, 2, 0, 7);
      return Show(3726, 2, 0, 6);
    }
  }
  // Reached when nothing under the pointer takes the held thing, or when there is no target. Two
  // tips are shown: the held thing's text, or 3822 if it has none, and then 3700.
  const int32_t heldText = held != nullptr ? Help().HeldHelpText(held) : 0;
  Show(heldText != 0 ? heldText : 3822, 2, 0, 0);
  Show(3700, 2, 3840, 4);
}

void ObjectTip(InterfaceController& face) {
  if (LeashTip(face)) return;
  Object* target = face.Pick().target;
  if (target == nullptr) return NormalTip(face);
  HelpSystem& help = Help();
  const uint32_t traits = help.TipTraits(target);
  const int32_t owner = OwnerOf(target);
  const int32_t local = LocalPlayer();
  int32_t kind = 2;
  // An unfinished building of nobody's or this player's.
  if ((traits & kTipMultiCellFixed) != 0 && (traits & kTipIconWithBuilding) == 0 && (traits & kTipComplete) == 0 &&
      (traits & kTipDecoration) == 0 && (owner < 0 || owner == local)) {
    // If control bit 0x1 is clear, the function carries on with kind at -1, so the later tips that
    // pass kind use -1 instead of 2.
    kind = -1;
    if ((Camera().CameraControlFlags() & 0x1) != 0) {
      Show(3835, kind, 0, 0);
      Show(3828, kind, 0, 0);
      return;
    }
  }
  if ((traits & kTipNeedsDisplay) != 0) {
    const int32_t need = help.NeedText(target);
    // Only these three need texts are shown as they are; any other answer becomes 3699.
    return Show(need == 3835 || need == 3790 || need == 3839 ? need : 3699, kind, 0, 0);
  }
  // This tip and the town centre's come before the influence test, so they show outside influence
  // too.
  if ((traits & kTipTempleHeart) != 0) return Show(3816, kind, 0, 0);
  if ((traits & (kTipTownCentre | kTipTotemStatue)) != 0) {
    Show(3788, kind, 0, 0);
    Show(3836, kind, 0, 0);
    return;
  }
  if ((traits & kTipCreature) == 0) {
    if (!InInfluenceOrFree(face, target)) return NormalTip(face);
    if ((traits & kTipSpellIcon) != 0) return Show(help.InteractHelpText(target), kind, 0, 0, true);
    const bool complete = (traits & kTipComplete) != 0;
    if ((traits & kTipWorkshop) != 0 && complete) return Show(3827, kind, 0, 0);
    if ((traits & kTipTempleDoor) != 0 && complete) {
      // Another player's finished temple door shows nothing, not even the normal tip.
      if (owner == local) Show(3787, 2, 0, 0);
      return;
    }
    if ((traits & kTipServiceBuilding) != 0) return Show(3833, -1, 0, 0);
    if ((traits & kTipWorshipTotem) != 0) return Show(3817, kind, 0, 0);
    if ((traits & kTipTownDesireFlag) != 0) return Show(3720, -1, 0, 0);
    if ((traits & kTipScriptHighlight) != 0) {
      if (help.HighlightsSomething(target)) return Show(3744, 2, 0, 34);
      return Show(3715, 2, 0, 35);
    }
    // A busy thing, or one the hand cannot interact with, gets the normal tip.
    if (face.Status() != nullptr && HandCanInteract(target, face.Status()) != 0 && HandIsBusy(target) == 0) {
      const int32_t interact = help.InteractHelpText(target);
      return Show(interact != 0 ? interact : 3706, 2, 0, 8);
    }
    return NormalTip(face);
  }
  // Only creatures get this far. The player's own shows 3717 anywhere, another player's only
  // inside influence; one without an owner, or with the no-give flag, gets the normal tip.
  if (owner >= 0 && (target->mapFlags & kHandFlagNoGive) == 0) {
    if (owner != local && face.inInfluence == 0) return NormalTip(face);
    return Show(3717, kind, 0, 0);
  }
  NormalTip(face);
}

void LockTip(InterfaceController& face) {
  if (LeashTip(face)) return;
  Object* target = face.Pick().target;
  if (target == nullptr) return NormalTip(face);
  const uint32_t traits = Help().TipTraits(target);
  if ((traits & (kTipTownCentre | kTipTotemStatue)) != 0) {
    Show(3788, 2, 0, 0);
    Show(3836, 2, 0, 0);
    return;
  }
  // The lock text is offered only while the target is not yet locked; a locked one gets the normal
  // tip.
  if ((target->mapFlags & kHandFlagLocked) == 0) {
    const int32_t text = Help().LockHelpText(target);
    return Show(text != 0 ? text : 3717, 2, 0, 0);
  }
  NormalTip(face);
}

void FightTip(InterfaceController& face) {
  Object* target = face.Pick().target;
  if (target != nullptr && (Help().TipTraits(target) & kTipCreature) != 0) {
    const int32_t local = LocalPlayer();
    // A creature that is neither the local player's nor an opponent falls through to 3745, as does
    // a pointer over no creature.
    if (OwnerOf(target) == local) return Show(3721, 2, 0, 36);
    if (Game().Creatures().IsOpponentOfCreature(local, target)) return Show(3722, 2, 0, 37);
  }
  Show(3745, 2, 0, 39);
}

void ShowPointerToolTip(InterfaceController& face) {
  switch (face.PointerStateNow()) {
    case kPtrNormal:
    case kPtrGripLandscape:
      return NormalTip(face);
    case kPtrHasMagic:
      return MagicTip(face);
    case kPtrCanPickUp:
      return PickUpTip(face);
    case kPtrCanSelectLock:
      return LockTip(face);
    case kPtrOverObject:
      return ObjectTip(face);
    case kPtrObjectInHand:
      return HeldTip(face);
    case kPtrFight:
      return FightTip(face);
    case kPtrInsideCitadel:
      return Game().Rooms().ShowTempleRoomTip();
    default:
      break;
  }
  // Only states without a case above reach their table row; a row whose text is 0 shows nothing.
  const PointerStateRow& row = PointerStateInfo(face.PointerStateNow());
  if (row.tipText != 0) Show(row.tipText, row.tipKind, row.tipFlags, 0);
}
