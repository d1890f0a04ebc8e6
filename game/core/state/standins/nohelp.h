// NoHelp: the explicit "none" of HelpSystem (game/core/kernel/systems/help.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/help.h"

// None: no guidance, tip or help text; no dialog hides the help bubbles, no locked-target caption, no town hint; the
// camera's help events are its `HelpEvent`. Replaced by: the help system and advisers.
class NoHelp : public HelpSystem {
 public:
  void VillagerRestGuidance(Living* /*villager*/, PhysicsThrower* /*thrower*/) override {}
  void DeliveryGuidance(Object* /*store*/, GameThing* /*giver*/) override {}
  void CountHandRelease(GPlayer* /*player*/) override {}
  void NotePlayerToGuidance(const GPlayer& /*player*/) override {}
  void SpeakMultiplayerPhrase(int32_t /*text*/) override {}
  uint32_t HelpProfileCounter(int32_t /*entry*/) override { return 0; }
  void HelpEvent(int32_t /*event*/) override {}
  void ShowToolTip(const ToolTip& /*tip*/) override {}
  void TownChangedHands(Town* /*town*/, GameThing* /*from*/, GameThing* /*to*/) override {}
  void TownNeedGuidance(Town* /*town*/, int32_t /*need*/, float /*strength*/) override {}
  void BeliefGuidance(int32_t /*player*/, float /*share*/, const MapCoords& /*at*/, int32_t /*cue*/) override {}
  void TownThreatened(Town* /*town*/) override {}
  uint32_t TipTraits(Object* /*thing*/) override { return 0; }
  int32_t InteractHelpText(Object* /*thing*/) override { return 0; }
  int32_t LockHelpText(Object* /*thing*/) override { return 0; }
  int32_t HeldHelpText(Object* /*thing*/) override { return 0; }
  int32_t NeedText(Object* /*thing*/) override { return 0; }
  bool HighlightsSomething(Object* /*thing*/) override { return false; }
  void Start() override {}
  void Stop() override {}
  bool Exists() const override { return false; }
  void ProcessTurn() override {}
  bool HoldsInput() const override { return false; }
  void ConsiderObjectInView(GameThing* /*thing*/, float /*distance*/) override {}
  bool DialogHidesHelp() override { return false; }
  const char16_t* LockedTargetCaption(bool /*shorter*/) override { return u""; }
};
