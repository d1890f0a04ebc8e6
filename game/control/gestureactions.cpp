/*
 * Turns drawn gestures into local mode changes and outgoing commands, and fills the offer table
 * that the hint display is given. DispatchGestures drives it: it ages the timers, empties offers_,
 * then tries the branches in a fixed order, with `done` keeping later ones from using the same
 * drawing. A branch first puts its offer and then asks the recogniser; on a match it usually calls
 * GesturePause, which empties the trail, and sends a command if a packet exists. The icon
 * selection and the creature command are timed modes kept in iconActive_ and commandActive_, and
 * opening one closes the other. Worship choices are rebuilt from the held seed, so chosenWorship_
 * must be set after ComputeWorshipChoices, not before.
 */
#include "game/control/gestureactions.h"

#include <cmath>
#include <cstring>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/gameheap.h"
#include "game/control/forcefeedback.h"
#include "game/control/interfacecontroller.h"
#include "game/player/interfacestatus.h"
#include "game/player/playerworld.h"
#include "game/world/things/object.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/templerooms.h"

namespace {

// Upper bound on the temple icons read in one go; StartIconSelection stops here even if the temple
// reports a larger count.
constexpr int32_t kIconRoomSize = 6 * kSpellSeedKinds;

// Null while there is no player world. Callers test the result, so a gesture's local part (pause,
// mode change, help event) still happens when no command can go out.
GCommandPacket* Packet() {
  PlayerWorld* world = ThePlayerWorld();
  return world != nullptr ? world->CommandPacket() : nullptr;
}

// Stores the number in the record's first four bytes, lowest byte first whatever the machine's
// byte order: 0x0102 becomes 02 01 00 00. InterfaceController::ApplyToObject sends this record
// along with its command.
void SetApplyIndex(InterfaceController& face, int32_t gesture) {
  const uint32_t v = static_cast<uint32_t>(gesture);
  for (int i = 0; i < 4; ++i) face.applyRecord[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each gesture has one slot, so a later offer for the same gesture in a step replaces the earlier
// one. Numbers outside the table are dropped, which lets callers pass values read from seeds and
// meanings unchecked.
void PutOffer(GestureOffer* offers, int32_t gesture, int32_t kind, int32_t a = -1) {
  if (gesture < 0 || gesture >= kGestureCount) return;
  offers[gesture].kind = kind;
  offers[gesture].a = a;
}

}  // namespace

// Assigning a fresh object returns every field to its initialiser, the public
// creatureCommandUnowned included. The recogniser's trail lives elsewhere and is not cleared by
// this.
void GestureActions::Reset() { *this = GestureActions(); }

bool GestureActions::IsGestureRecognised(int32_t gesture) {
  if (gesture < 0 || gesture >= kGestureCount) return false;
  return TheGestureRecogniser().IsRecognised(gesture);
}

// Marks a drawing as used. The reset keeps the same trail from matching again on the next step,
// and pause_ makes FeedGesturePoint ignore points until DispatchGestures has counted it down.
// Whatever is needed from the trail, such as ResultPlace, must be read before this call.
void GestureActions::GesturePause(const InterfaceController& face, bool success) {
  if (success) {
    TheGestureRecogniser().ShowSuccess();
    StartForceEffect(&face, kForceGestureSuccess);
  }
  TheGestureRecogniser().Reset();
  pause_ = kGesturePauseSeconds;
}

// A trail can begin only on the world: away from it a bare screen point is added only when the
// recogniser already holds points, so a stroke may run off the land but not start there.
void GestureActions::FeedGesturePoint(InterfaceController& face, int32_t x, int32_t y) {
  if (face.Paused() || pause_ > 0.0f) return;
  const TW3DVector world = face.LandWorldPoint();
  // A land point within 0.0001 of the origin on all three axes counts as no point. (0, 0, 5)
  // passes; (0, 0, 0) does not, whatever the pick distance says.
  const bool onWorld = face.pick_.landDistance < kNoPickDistance &&
                       (std::fabs(world.x) > 0.0001f || std::fabs(world.y) > 0.0001f || std::fabs(world.z) > 0.0001f);
  if (onWorld) TheGestureRecogniser().AddPoint(world, x, y);
  else if (TheGestureRecogniser().Count() > 0) TheGestureRecogniser().AddScreenPoint(x, y);
}

// With an empty hand the temple is not asked and *seed keeps what the caller put in it.
bool GestureActions::HeldWorshipSeed(InterfaceController& face, WorshipSeed* seed) {
  Object* held = face.HeldObject();
  return held != nullptr && CurrentGame().Temple().WorshipSeedOf(held, face.PlayerNumber(), seed);
}

// Rebuilds the choices from the seed in the hand and forgets a pending seed spell. It also zeroes
// chosenWorship_ when a worship seed is held, so a caller that wants a choice to stand assigns it
// afterwards.
bool GestureActions::ComputeWorshipChoices(InterfaceController& face) {
  spellPending_ = false;
  spellTimer_ = 0.0f;
  WorshipSeed seed;
  bool any = false;
  for (int32_t& c : worshipChoices_) c = 0;
  if (HeldWorshipSeed(face, &seed)) {
    chosenWorship_ = 0;
    for (int i = 0; i < 3; ++i) {
      // Choices keep the seed's slot numbers and are not packed: gestures {5, 7, 9} with the
      // second spell unavailable give {5, 0, 9}. The slot number is what kCmdWorshipIcon carries,
      // so closing the gap would name the wrong spell.
      if (seed.gestures[i] == 0) continue;
      if (CurrentGame().Magic().IsSpellAvailable(face.PlayerNumber(), seed.spells[i]) && seed.canCast[i]) {
        worshipChoices_[i] = seed.gestures[i];
        any = true;
      }
    }
  }
  return any;
}

// The rebuild runs first because it clears chosenWorship_. A slot outside 0..2 still sets
// kHeldSeedChosen but picks no gesture.
void GestureActions::OnWorshipSpellChosen(InterfaceController& face, int32_t slot) {
  ComputeWorshipChoices(face);
  face.held |= kHeldSeedChosen;
  WorshipSeed seed;
  if (slot >= 0 && slot < 3 && HeldWorshipSeed(face, &seed)) chosenWorship_ = seed.gestures[slot];
}

bool GestureActions::HeldSeedHasChoices(InterfaceController& face) {
  WorshipSeed seed;
  return HeldWorshipSeed(face, &seed);
}

// Answers 0 as soon as no worship seed is in the hand, even though the field may still hold the
// last choice; ChosenWorshipGesture() returns that raw field.
int32_t GestureActions::GetChosenWorshipGesture(InterfaceController& face) {
  return HeldSeedHasChoices(face) ? chosenWorship_ : 0;
}

bool GestureActions::SpellChosenByGesture(InterfaceController& face) {
  Object* held = face.HeldObject();
  return held != nullptr && CurrentGame().Magic().SeedRow(held) >= 0 && (face.held & kHeldSeedChosen) != 0;
}

// Asking can also close the selection: once the player cannot interact, iconActive_ is cleared,
// and it does not come back when interaction is allowed again.
bool GestureActions::IconSelectionActive(InterfaceController& face) {
  if (face.Status() == nullptr || !face.Status()->CanInteract()) iconActive_ = false;
  return iconActive_;
}

// Like IconSelectionActive, this closes the mode as it answers. The unowned flag waives the
// ownership test, but losing the creature ends the mode either way.
bool GestureActions::CreatureCommandActive(InterfaceController& face) {
  const int32_t player = face.PlayerNumber();
  if (!CurrentGame().Creatures().HasCreature(player) ||
      (!creatureCommandUnowned && CurrentGame().Creatures().CreatureOwner(player) != player)) {
    commandActive_ = false;
  }
  return commandActive_;
}

// The timer restarts so the mode gets its full time limit. The icon selection is closed because
// DispatchGestures looks at it first, and while open it would keep the creature branch from
// running.
void GestureActions::StartCreatureCommand(bool unowned) {
  commandTimer_ = 0.0f;
  iconActive_ = false;
  commandActive_ = true;
  creatureCommandUnowned = unowned;
}

// Opens a selection of the usable temple icons whose first gesture is the given one, and offers
// their second gestures. Returns whether there was such an icon; if not, a selection that was
// already open is closed too.
bool GestureActions::StartIconSelection(InterfaceController& face, int32_t gesture) {
  for (bool& o : iconOffered_) o = false;
  for (IconEntry& e : icons_) e = IconEntry{};
  GestureIcon room[kIconRoomSize];
  const int32_t n = CurrentGame().Temple().TempleIcons(face.PlayerNumber(), room, kIconRoomSize);
  bool any = false;
  for (int32_t i = 0; i < n && i < kIconRoomSize; ++i) {
    const GestureIcon& icon = room[i];
    if (icon.gestures[0] != gesture || !icon.usable || icon.seedKind < 0 || icon.seedKind >= kSpellSeedKinds) continue;
    // There is one entry for each seed kind, so of two matching icons of the same kind the later
    // one's gestures stand.
    IconEntry& e = icons_[icon.seedKind];
    e.inSelection = true;
    for (int k = 0; k < 3; ++k) e.gestures[k] = icon.gestures[k];
    if (icon.gestures[1] > 0 && icon.gestures[1] < kGestureCount) iconOffered_[icon.gestures[1]] = true;
    any = true;
  }
  // Gesture 0 of each icon was spent on opening, so matching goes on at index 1. An icon {4, 7, 0}
  // opened with 4 waits for 7 and is then complete.
  iconStep_ = 1;
  iconTimer_ = 0.0f;
  iconOpening_ = gesture;
  chosenWorship_ = 0;
  iconActive_ = any;
  if (any) commandActive_ = false;
  return any;
}

// Opens the selection as if the first icon gesture had been drawn, but without the pause and help
// event that the drawing brings.
void GestureActions::OpenIconSelection(InterfaceController& face) {
  if (IconSelectionActive(face) || face.Status() == nullptr || !face.Status()->CanInteract()) return;
  StartIconSelection(face, CurrentGame().Magic().GestureMeaningsOf().iconGestures[0]);
}

void GestureActions::CastPlayerSpellByKey(InterfaceController& face) {
  if (IconSelectionActive(face) || face.Status() == nullptr || !face.Status()->CanInteract()) return;
  if (GCommandPacket* p = Packet()) p->SendCommandForm5(kCmdCastGestureSpell, 0, 0);
}

// The drop gesture works in two stages: with a spell chosen it takes the choice back and keeps the
// seed, and with none chosen it lets the seed go. Returns true when a gesture was used.
bool GestureActions::WorshipGestures(InterfaceController& face) {
  WorshipSeed seed;
  HeldWorshipSeed(face, &seed);
  GCommandPacket* packet = Packet();
  if (chosenWorship_ != 0) {
    PutOffer(offers_, kGestureDropCancel, kOfferCancelWorship);
    if (IsGestureRecognised(kGestureDropCancel)) {
      CurrentGame().Control().StopHandEffects();
      GesturePause(face, false);
      // This sets chosenWorship_ back to 0; the -1 in the command below stands where a slot number
      // 0..2 goes when a spell is picked.
      ComputeWorshipChoices(face);
      CurrentGame().Help().HelpEvent(20);
      if (packet != nullptr) packet->SendThingAndValue(kCmdWorshipIcon, seed.iconThing, -1);
      return true;
    }
  } else {
    PutOffer(offers_, kGestureDropCancel, kOfferNone);
    if (IsGestureRecognised(kGestureDropCancel)) {
      CurrentGame().Control().StopHandEffects();
      CurrentGame().Help().HelpEvent(22);
      face.DropHeldGently();
      return true;
    }
  }
  // Offers are put in a pass of their own because the pass below returns at the first match, which
  // would leave later slots without an offer.
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t g = worshipChoices_[i];
    if (g == 0 || g == chosenWorship_) continue;
    PutOffer(offers_, g, kOfferWorship0 + i);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t g = worshipChoices_[i];
    if (g == 0 || g == chosenWorship_ || !IsGestureRecognised(g) || seed.iconThing == 0) continue;
    GesturePause(face, true);
    // Must come before the assignment to chosenWorship_, which it would otherwise wipe.
    ComputeWorshipChoices(face);
    CurrentGame().Help().HelpEvent(18);
    chosenWorship_ = g;
    if (packet != nullptr) packet->SendThingAndValue(kCmdWorshipIcon, seed.iconThing, i);
    SetApplyIndex(face, g);
    return true;
  }
  return false;
}

// Runs one step of an open icon selection. True means a gesture was used; false lets the later
// branches of DispatchGestures have their turn, also when time has just run out. An accepted
// gesture sets iconTimer_ back to zero, so the limit applies to each gesture, not to the whole
// sequence.
bool GestureActions::IconGestures(InterfaceController& face, float frame) {
  const GestureMeanings m = CurrentGame().Magic().GestureMeaningsOf();
  iconTimer_ += frame;
  if (iconTimer_ > m.iconTimeLimit) {
    EndIconSelection();
    return false;
  }
  PutOffer(offers_, kGestureDropCancel, kOfferNone);
  if (IsGestureRecognised(kGestureDropCancel)) {
    CurrentGame().Control().StopHandEffects();
    GesturePause(face, false);
    CurrentGame().Help().HelpEvent(21);
    EndIconSelection();
    SetApplyIndex(face, 0);
    return true;
  }
  bool anyOffered = false;
  for (int32_t g = 1; g < kGestureCount; ++g) {
    if (!iconOffered_[g]) continue;
    anyOffered = true;
    PutOffer(offers_, g, kOfferSpell);
  }
  for (int32_t g = 1; g < kGestureCount; ++g) {
    if (!iconOffered_[g] || !IsGestureRecognised(g)) continue;
    const int32_t step = iconStep_;
    for (int32_t kind = 0; kind < kSpellSeedKinds; ++kind) {
      IconEntry& e = icons_[kind];
      if (!e.inSelection || step > 2 || e.gestures[step] != g) continue;
      // A kind the player cannot cast leaves the selection, and the search goes on to other kinds
      // that share the gesture.
      if (!CurrentGame().Magic().PlayerCanCastIconSpell(face.PlayerNumber(), kind)) {
        e.inSelection = false;
        continue;
      }
      GesturePause(face, true);
      CurrentGame().Help().HelpEvent(16);
      SetApplyIndex(face, 0);
      iconTimer_ = 0.0f;
      // The sequence is complete at the third gesture or when the next one is 0. The order of the
      // test matters: at step 2 the right side would read past the three gestures.
      if (step == 2 || e.gestures[step + 1] == 0) {
        CurrentGame().Help().HelpEvent(17);
        EndIconSelection();
        if (GCommandPacket* p = Packet()) p->SendCommandForm5(kCmdChooseSpell, kind, 0);
        return true;
      }
      break;
    }
    // The step advances: icons that did not go on with this gesture leave.
    for (IconEntry& e : icons_) {
      if (e.inSelection && (step > 2 || e.gestures[step] != g)) e.inSelection = false;
    }
    iconStep_ = step + 1;
    for (bool& o : iconOffered_) o = false;
    bool remaining = false;
    for (const IconEntry& e : icons_) {
      if (!e.inSelection || iconStep_ > 2) continue;
      // With icons {4, 7, 9} and {4, 8, 0} open, drawing 7 drops the second, moves iconStep_ to 2
      // and leaves 9 as the sole offer.
      const int32_t next = e.gestures[iconStep_];
      if (next > 0 && next < kGestureCount) iconOffered_[next] = true;
      remaining = true;
    }
    if (!remaining) EndIconSelection();
    return true;
  }
  // An icon can be in the selection with no further gesture, such as {4, 0, 0}. With nothing left
  // to draw the selection ends here and does not wait for the time limit.
  if (!anyOffered) {
    EndIconSelection();
    return false;
  }
  // Adds the seed kind to each offer; where several kinds share the next gesture, the highest kind
  // is the one shown.
  for (int32_t kind = 0; kind < kSpellSeedKinds; ++kind) {
    const IconEntry& e = icons_[kind];
    if (!e.inSelection || iconStep_ > 2) continue;
    const int32_t next = e.gestures[iconStep_];
    if (next > 0 && next < kGestureCount) offers_[next].a = kind;
  }
  return false;
}

bool GestureActions::CreatureCommandGestures(InterfaceController& face, float frame) {
  const int32_t player = face.PlayerNumber();
  if (!CurrentGame().Creatures().HasCreature(player)) {
    commandActive_ = false;
    return true;
  }
  const GestureMeanings m = CurrentGame().Magic().GestureMeaningsOf();
  commandTimer_ += frame;
  if (commandTimer_ > m.commandTimeLimit) {
    commandActive_ = false;
    return false;
  }
  // Ownership is checked on each step because the creature may change hands while the mode is
  // open; a mode begun on an unowned creature skips this.
  if (!creatureCommandUnowned && CurrentGame().Creatures().CreatureOwner(player) != player) return false;
  PutOffer(offers_, kGestureDropCancel, kOfferNone);
  if (IsGestureRecognised(kGestureDropCancel)) {
    CurrentGame().Control().StopHandEffects();
    GesturePause(face, false);
    commandActive_ = false;
    SetApplyIndex(face, 0);
    return true;
  }
  // No offer is put for this gesture, so the hints do not reveal it. The command mode stays open
  // afterwards.
  if (CurrentGame().Control().HiddenGestureAllowed() && IsGestureRecognised(kGestureHidden)) {
    TheGestureRecogniser().Reset();
    CurrentGame().Control().StartHiddenScript();
    return true;
  }
  const int32_t current = CurrentGame().Leash().LeashMode(player);
  // Modes 1 to 3 use leashGestures[0] to [2] and offer kinds 4 to 6. The mode already in force is
  // neither offered nor accepted.
  for (int32_t mode = 1; mode <= 3; ++mode) {
    const int32_t g = m.leashGestures[mode - 1];
    if (mode == current || !CurrentGame().Leash().CreatureAllowsLeashMode(player, mode) || !Offered(g)) continue;
    PutOffer(offers_, g, mode + 3, mode);
    if (IsGestureRecognised(g)) {
      GesturePause(face, true);
      SetApplyIndex(face, 0);
      if (GCommandPacket* p = Packet()) p->SendCommandForm6(kCmdLeashMode, static_cast<int16_t>(mode), 0);
      commandActive_ = false;
      return true;
    }
  }
  return false;
}

bool GestureActions::CreatureFightGestures(InterfaceController& face) {
  const int32_t player = face.PlayerNumber();
  // No gesture is offered once twelve moves are queued or when there is no opponent.
  if (CurrentGame().Creatures().CreatureQueuedFightMoves(player) >= 12 || !CurrentGame().Creatures().CreatureHasOpponent(player)) return false;
  const GestureMeanings m = CurrentGame().Magic().GestureMeaningsOf();
  GCommandPacket* packet = Packet();
  if (Offered(m.creatureFightGesture)) {
    PutOffer(offers_, m.creatureFightGesture, kOfferFightMove);
    if (IsGestureRecognised(m.creatureFightGesture)) {
      GesturePause(face, true);
      CurrentGame().Help().HelpEvent(19);
      CurrentGame().Creatures().AimFightMove(player, -1);
      if (packet != nullptr) packet->SendThingAndValue(kCmdInterfaceThingMove, CurrentGame().Creatures().CreatureThing(player), 4);
      return true;
    }
  }
  // Three parallel arrays: the row goes to the offer and to AimFightMove, while the command
  // carries the spell number at the same index.
  int32_t rows[kSpellSeedKinds], gestures[kSpellSeedKinds], spells[kSpellSeedKinds];
  const int32_t n = CurrentGame().Creatures().CreatureSpellRows(player, rows, gestures, spells, kSpellSeedKinds);
  for (int32_t i = 0; i < n && i < kSpellSeedKinds; ++i) {
    if (Offered(gestures[i])) PutOffer(offers_, gestures[i], kOfferSpell, rows[i]);
  }
  for (int32_t i = 0; i < n && i < kSpellSeedKinds; ++i) {
    if (!Offered(gestures[i]) || !IsGestureRecognised(gestures[i])) continue;
    // If the spell cannot be aimed the step ends before GesturePause, so nothing is sent and the
    // trail is left as it is.
    if (!CurrentGame().Creatures().AimFightMove(player, rows[i])) return false;
    GesturePause(face, true);
    if (packet != nullptr) packet->SendThingAndValue(kCmdQueueFightMove, CurrentGame().Creatures().CreatureThing(player), spells[i]);
    return true;
  }
  return false;
}

// Tries three meanings in order: put down the held thing, release the creature from the empty
// leash, stop charging. The first that applies settles the answer even if nothing was drawn, so
// with a full hand the leash and the charge are not considered.
bool GestureActions::DropOrCancel(InterfaceController& face) {
  const int32_t player = face.PlayerNumber();
  Object* held = face.HeldObject();
  if (held != nullptr) {
    if (face.inInfluence == 0 || !CurrentGame().Magic().AllowsGestureDrop(held)) return false;
    PutOffer(offers_, kGestureDropCancel, kOfferNone);
    if (!IsGestureRecognised(kGestureDropCancel)) return false;
    CurrentGame().Control().StopHandEffects();
    GesturePause(face, false);
    face.DropHeldGently();
    return true;
  }
  GCommandPacket* packet = Packet();
  if (CurrentGame().Leash().LeashAttachedEmpty(player)) {
    PutOffer(offers_, kGestureDropCancel, kOfferNone);
    if (!IsGestureRecognised(kGestureDropCancel)) return false;
    GesturePause(face, false);
    if (packet != nullptr) packet->SendCommand(kCmdReleaseCreature);
    return true;
  }
  if (CurrentGame().Magic().CanReleaseByGesture(player)) {
    PutOffer(offers_, kGestureDropCancel, kOfferNone);
    if (!IsGestureRecognised(kGestureDropCancel)) return false;
    GesturePause(face, false);
    if (packet != nullptr) packet->SendCommand(kCmdStopCharging);
    return true;
  }
  return false;
}

void GestureActions::DispatchGestures(InterfaceController& face, bool inTurn) {
  const int32_t player = face.PlayerNumber();
  GInterfaceStatus* status = face.Status();
  // 1. Where no gesture can be drawn the trail is emptied.
  if (CurrentGame().Rooms().TempleShown() || status == nullptr || (status->mapFlags & 0x20) != 0 || !face.IsEnabled() ||
      status->LockedObject() != nullptr || CurrentGame().Control().PointerOverPanel()) {
    // Returning here also holds the pause, icon and command timers still, because they are
    // advanced further down.
    TheGestureRecogniser().Reset();
    return;
  }
  Object* held = face.HeldObject();
  // 2. A fireball seed held over a magic fireball.
  if (held != nullptr && CurrentGame().Magic().SeedRow(held) == 2 && face.pick_.target != nullptr && CurrentGame().Magic().IsMagicFireball(face.pick_.target))
    face.ApplyToObject();
  // 3. A moving camera smears the trail.
  if (CurrentGame().Camera().CameraMovedUnfollowed()) TheGestureRecogniser().Reset();
  // An input step run inside a turn adds no time; counting the frame there as well would make the
  // timers run fast.
  const float frame = inTurn ? 0.0f : face.FrameSecondsNow();
  // 4, 5.
  if (pause_ > 0.0f) pause_ = pause_ > frame ? pause_ - frame : 0.0f;
  // Offers last one step: what no branch offers again below disappears from the hints.
  for (GestureOffer& o : offers_) o = GestureOffer{};
  if (spellPending_) {
    spellTimer_ += frame;
    if (spellTimer_ > kSpellGestureLifetime) {
      spellPending_ = false;
      spellTimer_ = 0.0f;
    }
  }
  bool done = false;
  // 6. The held seed's own gesture aims its spell.
  const int32_t seedGesture = held != nullptr ? CurrentGame().Magic().SeedGestureOf(held) : 0;
  if ((face.events & kEventActionPress) != 0 && seedGesture > 0 && seedGesture < kGestureCount && !spellPending_) {
    PutOffer(offers_, seedGesture, kOfferHeldSeedSpell);
    if (IsGestureRecognised(seedGesture)) {
      // The place and size are read before GesturePause empties the trail they come from.
      TheGestureRecogniser().ResultPlace(seedGesture, &pendingPlace_, &pendingSize_);
      pendingGesture_ = seedGesture;
      SetApplyIndex(face, seedGesture);
      spellPending_ = true;
      spellTimer_ = 0.0f;
      GesturePause(face, true);
      done = true;
    }
  }
  const bool fighting = CurrentGame().Creatures().CreatureFighting(player);
  // Kept for the drop step as well. WorshipGestures handles the drop gesture itself, and
  // DropOrCancel would write a plain drop offer over its cancel offer.
  const bool worship = HeldSeedHasChoices(face);
  if (!done) {
    if (fighting) {
      // 7.
      if (face.State() == kStateCreatureFight && CurrentGame().Control().FirstButtonActive()) {
        // Shows the offer table just emptied, so the hints vanish while the button is in use
        // during a fight.
        TheGestureRecogniser().Reset();
        CurrentGame().Control().ShowOffers(offers_);
        return;
      }
      // A fight closes both modes, so neither reappears when it is over.
      commandActive_ = false;
      iconActive_ = false;
      done = CreatureFightGestures(face);
    } else {
      // 8.
      if (worship) {
        commandActive_ = false;
        iconActive_ = false;
        done = WorshipGestures(face);
      } else if (IconSelectionActive(face)) {
        commandActive_ = false;
        done = IconGestures(face, frame);
      } else if (CreatureCommandActive(face)) {
        done = CreatureCommandGestures(face, frame);
      }
    }
  }
  // 9. Drop and cancel.
  if (!done && !worship) done = DropOrCancel(face);
  const GestureMeanings m = CurrentGame().Magic().GestureMeaningsOf();
  const bool mayAct = status->CanInteract();
  // 10. The icon-opening gestures.
  if (!done && !fighting && mayAct) {
    for (int32_t i = 0; i < 2 && !done; ++i) {
      const int32_t g = m.iconGestures[i];
      // The gesture that opened the current selection is not offered again, but the other opening
      // gesture may switch to its own set.
      if (!Offered(g) || !CurrentGame().Temple().CanOpenIconSelection(player, g) || (iconActive_ && g == iconOpening_)) continue;
      PutOffer(offers_, g, i == 0 ? kOfferIconOpen1 : kOfferIconOpen2);
      if (IsGestureRecognised(g)) {
        if (StartIconSelection(face, g)) {
          GesturePause(face, true);
          CurrentGame().Help().HelpEvent(15);
          SetApplyIndex(face, 0);
        }
        // Set even when no icon matched, so that no later branch takes the same gesture for
        // something else.
        done = true;
      }
    }
  }
  // 11. The player's gesture spell.
  if (!done && !fighting && Offered(m.playerSpellGesture) && !IconSelectionActive(face) && mayAct &&
      CurrentGame().Magic().PlayerCanCastGestureSpell(player)) {
    PutOffer(offers_, m.playerSpellGesture, kOfferPlayerSpell, status->SpellValue());
    if (IsGestureRecognised(m.playerSpellGesture)) {
      GesturePause(face, true);
      CurrentGame().Help().HelpEvent(14);
      SetApplyIndex(face, 0);
      if (GCommandPacket* p = Packet()) p->SendCommandForm5(kCmdCastGestureSpell, 0, 0);
      done = true;
    }
  }
  // 12. The creature command gesture.
  if (!done && !fighting && CurrentGame().Creatures().HasCreature(player) && !CreatureCommandActive(face) && !IconSelectionActive(face) &&
      Offered(m.creatureCommandGesture)) {
    const int32_t owner = CurrentGame().Creatures().CreatureOwner(player);
    const int32_t options = CurrentGame().Creatures().CreatureCommandCount(player);
    // One's own creature needs a choice of at least two commands, while an unowned one is offered
    // with a single command. With exactly one, drawing the gesture sends the release and opens no
    // command mode.
    if ((owner == player && options > 1) || (owner < 0 && options >= 1)) {
      PutOffer(offers_, m.creatureCommandGesture, kOfferCreatureCommand, CurrentGame().Leash().LeashMode(player));
      if (IsGestureRecognised(m.creatureCommandGesture)) {
        GesturePause(face, true);
        SetApplyIndex(face, 0);
        const bool unowned = owner < 0;
        if (unowned) {
          if (GCommandPacket* p = Packet()) p->SendCommand(kCmdReleaseCreature);
        }
        creatureCommandUnowned = unowned;
        if (options > 1) StartCreatureCommand(unowned);
      }
    }
  }
  // 13.
  CurrentGame().Control().ShowOffers(offers_);
}
