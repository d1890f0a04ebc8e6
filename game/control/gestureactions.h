// Gesture actions: after every input step the local controller decides which
// gestures mean something now (a held spell seed's spell, a held worship
// seed's spells, the temple's spell icons, the player's gesture spell,
// creature commands and fight moves, drop and cancel), acts on the first one
// that was drawn, and fills the 24 gesture offers the hint display shows.
//
// Contract: main (game) thread, the LOCAL controller only. The trail and its
// recogniser (`GestureRecogniser`, game/player/gestureneighbours.h) are local; everything the dispatch changes
// in the world goes out as commands, which every machine runs alike. What it
// asks of the spell, temple, creature, leash and help subsystems comes from
// their providers in the game's context (the stand-ins answer "none", so
// only the drop and cancel gestures act until those exist).
#pragma once

#include <cstdint>

#include "game/player/gestureneighbours.h"
#include "tw3dlib/maths/vector.h"

class InterfaceController;
class Object;

class GestureActions {
 public:
  void Reset();
  // The per-step dispatch; `inTurn` when the input step runs in a turn.
  void DispatchGestures(InterfaceController& face, bool inTurn);
  void FeedGesturePoint(InterfaceController& face, int32_t x, int32_t y);
  bool IsGestureRecognised(int32_t gesture);
  void GesturePause(const InterfaceController& face, bool success);
  bool ComputeWorshipChoices(InterfaceController& face);
  void OnWorshipSpellChosen(InterfaceController& face, int32_t slot);
  bool HeldSeedHasChoices(InterfaceController& face);
  int32_t GetChosenWorshipGesture(InterfaceController& face);
  bool SpellChosenByGesture(InterfaceController& face);
  bool StartIconSelection(InterfaceController& face, int32_t gesture);
  bool IconSelectionActive(InterfaceController& face);
  bool CreatureCommandActive(InterfaceController& face);
  void StartCreatureCommand(bool unowned);
  void OpenIconSelection(InterfaceController& face);
  void CastPlayerSpellByKey(InterfaceController& face);

  const GestureOffer& Offer(int32_t gesture) const { return offers_[gesture >= 0 && gesture < kGestureCount ? gesture : 0]; }
  float PauseLeft() const { return pause_; }
  bool SpellGesturePending() const { return spellPending_; }
  int32_t PendingGesture() const { return pendingGesture_; }
  const TW3DVector& PendingPlace() const { return pendingPlace_; }
  int32_t IconStep() const { return iconStep_; }
  int32_t ChosenWorshipGesture() const { return chosenWorship_; }
  bool creatureCommandUnowned = false;

 private:
  bool Offered(int32_t gesture) const { return gesture > 0 && gesture < kGestureCount; }
  void EndIconSelection() { iconActive_ = false; }
  bool WorshipGestures(InterfaceController& face);
  bool IconGestures(InterfaceController& face, float frame);
  bool CreatureCommandGestures(InterfaceController& face, float frame);
  bool CreatureFightGestures(InterfaceController& face);
  bool DropOrCancel(InterfaceController& face);
  bool HeldWorshipSeed(InterfaceController& face, WorshipSeed* seed);

  GestureOffer offers_[kGestureCount];
  float pause_ = 0.0f;
  bool spellPending_ = false;
  float spellTimer_ = 0.0f;
  int32_t pendingGesture_ = 0;
  TW3DVector pendingPlace_{};
  float pendingSize_ = 0.0f;
  // Worship choices.
  int32_t worshipChoices_[3] = {0, 0, 0};
  int32_t chosenWorship_ = 0;
  // Icon selection.
  bool iconActive_ = false;
  int32_t iconStep_ = 0;
  float iconTimer_ = 0.0f;
  int32_t iconOpening_ = 0;
  bool iconOffered_[kGestureCount] = {};
  struct IconEntry {
    bool inSelection = false;
    int32_t gestures[3] = {0, 0, 0};
  };
  IconEntry icons_[kSpellSeedKinds];
  // Creature command.
  bool commandActive_ = false;
  float commandTimer_ = 0.0f;
};
